/*
 * Opens the indicator panel and builds the two-tab page inside it. `openIndicatorPanel` first
 * stores the chart's reference in `IndicatorDef`, then pushes the panel; the page takes the chart
 * from there each time `redraw` builds a body. `IndicatorPageMemory` outlives the page and carries
 * the last tab and the two transition flags from one opening to the next. When the opening
 * transition ends, `popCompleted` sets the flags and has the page build its body again.
 */
#include "app/UI/Indicator/indicator_page.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <cmath>

#include "app/PCData/font.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/Indicator/indicator_add_panel.h"
#include "app/UI/Indicator/indicator_def.h"
#include "app/UI/Indicator/indicator_manager.h"
#include "app/UI/Indicator/indicator_manager_panel.h"
#include "app/UI/Indicator/indicator_page_style.h"
#include "app/UI/Indicator/indicator_tap_box.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/popup_panel.h"
#include "app/UI/common/routes/navigator.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

using indicator_style::px;

constexpr QRgb kAccent = 0xFFFE7241;
constexpr char32_t kCloseGlyph = 58681;

class IndicatorPanel : public PopupPanel {
  public:
    IndicatorPanel() : PopupPanel({}) {}

    QWidget* singleContainer(QWidget*) override {
        auto* page = new IndicatorPage([this] { hide(); },
                                       [this](QWidget* header) { return singleMove(header); });
        page_ = page;
        page->setFixedSize(px(720), px(640));
        return BasePageState::singleBg(page, {.height = 640, .width = 720});
    }
    void popCompleted() override {
        IndicatorPageMemory& memory = IndicatorPageMemory::GetInstance();
        // Both flags must be set before `redraw`, which reads them: `firstPop` decides whether the
        // catalogue is built at all, and `popTag` is handed to it.
        memory.popTag = true;
        memory.firstPop = false;
        if (page_) page_->redraw();
    }

  private:
    // Guarded, because the page may already be deleted when the transition completes.
    QPointer<IndicatorPage> page_;
};

}  // namespace

IndicatorPage::IndicatorPage(std::function<void()> onClose,
                             std::function<QWidget*(QWidget*)> wrapHeader, QWidget* parent)
    : QWidget(parent),
      onClose_(std::move(onClose)),
      selected_(IndicatorPageMemory::GetInstance().lastSelIndex) {
    setObjectName(QString::fromLatin1(kObjectName));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QWidget;
    header->setFixedHeight(px(44));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(px(20), 0, px(12), 0);
    row->setSpacing(px(24));
    // The order here must follow the values of `IndicatorPageType`, since `tab` uses the value as
    // an index into `tabs_`.
    for (IndicatorPageType type : {IndicatorPageType::ManagerPanel, IndicatorPageType::AddPanel}) {
        const QString title = S().messageByName(
            type == IndicatorPageType::ManagerPanel ? "indicator_tips_3" : "indicator_tips_39");
        // The tab's width is fixed, so it is measured in the bold font that the selected state
        // draws with; otherwise the title might not fit once selected.
        const QFont bold = Font::Font_DefaultSize_BoldWeight().font();
        const int width = static_cast<int>(std::ceil(QFontMetricsF(bold).horizontalAdvance(title)));
        QWidget* tab = new IndicatorTapBox(
            QSize(width, px(44)),
            [this, type, title](QPainter& p, const QRectF& r, bool) {
                // Read at each paint, so `select` only has to change `selected_` and ask the tabs
                // to repaint.
                const bool selected = selected_ == type;
                p.setFont(selected ? Font::Font_DefaultSize_BoldWeight().font()
                                   : Font::Font_DefaultSize_NormalWeight().font());
                p.setPen(selected ? QColor::fromRgba(kAccent) : SkinMgr::Font());
                p.drawText(r, Qt::AlignCenter, title);
                if (selected)
                    p.fillRect(QRectF(r.left(), r.bottom() - 2, r.width(), 2),
                               QColor::fromRgba(kAccent));
            },
            [this, type] { select(type); });
        tabs_.push_back(tab);
        row->addWidget(tab);
    }
    row->addStretch();
    close_ = indicatorGlyphButton(kCloseGlyph, QSize(px(20), px(20)), [this] {
        if (onClose_) onClose_();
    });
    row->addWidget(close_);
    column->addWidget(wrapHeader ? wrapHeader(header) : header);
    QWidget* divider = indicator_style::line();
    column->addWidget(divider);
    // Comes last because `redraw` appends the body to the end of the column, below the header and
    // the divider.
    redraw();
}

// `popTag` goes back to false so that the next opening starts as not yet completed. `firstPop`
// stays false: only the first opening shows an empty catalogue, while later ones build it at once
// with `popTag` false and again with true after the transition.
IndicatorPage::~IndicatorPage() {
    IndicatorPageMemory& memory = IndicatorPageMemory::GetInstance();
    memory.popTag = false;
    memory.firstPop = false;
}

QWidget* IndicatorPage::tab(IndicatorPageType type) const {
    return tabs_[static_cast<std::size_t>(type)];
}

void IndicatorPage::select(IndicatorPageType type) {
    IndicatorPageMemory::GetInstance().lastSelIndex = type;
    if (type == selected_) return;
    selected_ = type;
    for (QWidget* t : tabs_)
        t->update();
    redraw();
}

void IndicatorPage::redraw() {
    // Deletion waits for the event loop, so the old body is hidden first; a hidden widget takes no
    // room in the layout beside the new one.
    if (body_) {
        body_->hide();
        body_->deleteLater();
    }
    const IndicatorPageMemory& memory = IndicatorPageMemory::GetInstance();
    // May be null if no chart was given or the chart has gone; both panels receive the pointer as
    // it is.
    IndicatorManager* chart = IndicatorDef::GetInstance().kLineParse.get();
    if (selected_ == IndicatorPageType::AddPanel)
        body_ = new IndicatorAddPanel(chart);
    else if (memory.firstPop)
        body_ = new QWidget;
    else
        body_ = new IndicatorManagerPanel(chart, memory.popTag);
    // The cast holds because the constructor installs a `QVBoxLayout`. The stretch of 1 gives the
    // body all the height left under the header.
    static_cast<QVBoxLayout*>(layout())->addWidget(body_, 1);
}

void openIndicatorPanel(QWidget* context, IndicatorManager* chart) {
    Navigator* navigator = context ? Navigator::of(context) : nullptr;
    if (!navigator) {
        LogUtils::e("indicators: no window to open the indicator panel in");
        return;
    }
    // Must be set before the page is built, as its constructor already reads it through `redraw`.
    // A null chart stores an empty reference, so the chart of an earlier opening is not picked up
    // again.
    IndicatorDef::GetInstance().kLineParse = chart ? chart->ref() : LiveRef<IndicatorManager>();
    navigator->push(std::make_unique<IndicatorPanel>());
}

}  // namespace quillon
