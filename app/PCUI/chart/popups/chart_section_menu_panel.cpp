/*
 * Shows a two-row menu for a range selected on a chart, one row opening statistics and the other
 * passing the range to the viewport. pop replaces the menu held in a shared holder, and a tapped
 * row runs its action before the panel hides. The removal callback given to pop travels with the
 * panel and runs at most once, from a row's action, hideP or the destructor. Opening the
 * statistics discards it instead, so the selection outlives the menu.
 */
#include "app/PCUI/chart/popups/chart_section_menu_panel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/DataBase/kline/kline_parse.h"
#include "app/PCData/font.h"
#include "app/PCData/platform_data.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/chart/popups/kline_section_pop.h"
#include "app/UI/ChartWindow/Section/section_manager.h"
#include "app/UI/ChartWindow/chart_viewport.h"
#include "app/UI/ChartWindow/controls/chart_hover_box.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/pictures/icon_glyphs.h"
#include "app/generated/l10n.h"
#include "engine/core/singleton.h"

namespace quillon {
namespace {

constexpr char32_t kStatisticsGlyph = 0xE5A2;
constexpr char32_t kAmplifyGlyph = 0xE5B2;
constexpr char32_t kSubArrow = 0xE52E;

// The range menu open in the window.
class SectionMenuHolder : public engine::Singleton<SectionMenuHolder> {
  public:
    // QPointer turns null when the panel is destroyed by another route, so hideP and inst don't
    // meet a dangling pointer.
    QPointer<ChartSectionMenuPanel> menu;
};

}  // namespace

// One row: glyph, text and, with sub-items, the arrow; the primary background under the pointer.
class ChartSectionMenuPanel::Row : public ChartHoverBox {
  public:
    // The row keeps only its index and reads its data from the menu at each paint or tap, so row
    // order must match vtData_.
    Row(ChartSectionMenuPanel* menu, int index)
        : ChartHoverBox([menu, index] { menu->onTapRow(index); }), menu_(menu), index_(index) {
        setObjectName(QStringLiteral("sectionMenuRow%1").arg(index));
        setFixedSize(UiScale::size(kRowWidth, kRowHeight));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const ChartMenuItem2Data& data = menu_->vtData_[static_cast<std::size_t>(index_)];
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), hovering() ? SkinMgr::PrimaryBg() : SkinMgr::Panel());
        const double icon = UiScale::pxF(16);
        const double left = UiScale::pxF(12);
        IconGlyphs::paint(p, data.iIcon, QRectF(left, (height() - icon) / 2, icon, icon),
                          SkinMgr::Font());
        // Text starts at 12 + 16 + 8 = 36 units before scaling: left margin, glyph, gap.
        const double textLeft = left + icon + UiScale::pxF(8);
        const TextStyle& style = Font::Font_DefaultSize_NormalWeight();
        p.setFont(style.font());
        p.setPen(style.color);
        p.drawText(QRectF(textLeft, 0, width() - textLeft, height()),
                   Qt::AlignVCenter | Qt::AlignLeft, data.strLabel);
        if (!data.vtMenu.empty())
            IconGlyphs::paint(p, kSubArrow,
                              QRectF(width() - left - icon, (height() - icon) / 2, icon, icon),
                              SkinMgr::LightFont());
    }

  private:
    ChartSectionMenuPanel* menu_;
    int index_;
};

// Closing the earlier menu first runs its removal callback before the new panel exists. If show
// leaves the panel not floating, it is deleted here, and its destructor still runs onRemoved.
void ChartSectionMenuPanel::pop(QWidget* context, KLineParse& chart, QPointF point,
                                std::function<void()> onRemoved) {
    hideP();
    auto* menu = new ChartSectionMenuPanel(chart, point, std::move(onRemoved), context);
    SectionMenuHolder::GetInstance().menu = menu;
    menu->show(context, point, kRowWidth, kRowHeight * 2 + 2);
    if (!menu->isFloating()) delete menu;
}

void ChartSectionMenuPanel::hideP() {
    SectionMenuHolder& holder = SectionMenuHolder::GetInstance();
    QPointer<ChartSectionMenuPanel> menu = holder.menu;
    // The holder is emptied before the callback runs, so a nested hideP finds no menu and returns.
    holder.menu = nullptr;
    if (!menu) return;
    menu->runCall();
    menu->removeOverlay();
}

ChartSectionMenuPanel* ChartSectionMenuPanel::inst() {
    return SectionMenuHolder::GetInstance().menu;
}

ChartSectionMenuPanel::ChartSectionMenuPanel(KLineParse& chart, QPointF point,
                                             std::function<void()> onRemoved, QWidget* context)
    : BasePopupPanel(nullptr),
      BasePageState(this),
      chart_(chart),
      point_(point),
      call_(std::move(onRemoved)),
      context_(context) {
    setObjectName(QStringLiteral("chartSectionMenu"));
    vtData_.push_back({S().section_0(), kStatisticsGlyph, {}, [this](int) { onStatistics(); }});
    vtData_.push_back({S().section_1(), kAmplifyGlyph, {}, [this](int) { onAmplification(); }});
    auto* column = new QWidget;
    // The height is fixed for two rows, with the extra 2 for the margins of 1 above and below.
    // Another row needs this size and the one in pop changed too.
    column->setFixedSize(UiScale::size(kRowWidth, kRowHeight * 2 + 2));
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 1, 0, 1);
    rows->setSpacing(0);
    for (std::size_t i = 0; i < vtData_.size(); ++i) {
        auto* row = new Row(this, static_cast<int>(i));
        rows_.push_back(row);
        rows->addWidget(row);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(contentsMargins());
    layout->addWidget(singleBg(column, {}));
    initState();
}

ChartSectionMenuPanel::~ChartSectionMenuPanel() {
    // Every way of closing ends here: the selection goes unless a row kept it.
    runCall();
}

void ChartSectionMenuPanel::runCall() {
    // The exchange empties call_ before calling it, so a repeated or nested runCall does nothing.
    if (auto call = std::exchange(call_, nullptr)) call();
}

QWidget* ChartSectionMenuPanel::rowWidget(int i) const {
    return i >= 0 && i < static_cast<int>(rows_.size()) ? rows_[static_cast<std::size_t>(i)]
                                                        : nullptr;
}

void ChartSectionMenuPanel::onTapRow(int row) {
    if (row < 0 || row >= static_cast<int>(vtData_.size())) return;
    const ChartMenuItem2Data& data = vtData_[static_cast<std::size_t>(row)];
    if (!data.vtMenu.empty()) return;
    if (data.onSelect) data.onSelect(0);
    // Clears the entry only if it is still this panel, so a menu registered during the action
    // keeps its place.
    if (SectionMenuHolder::GetInstance().menu == this)
        SectionMenuHolder::GetInstance().menu = nullptr;
    hide();
}

void ChartSectionMenuPanel::onAmplification() {
    ChartViewport* view = ChartViewport::of(chart_);
    if (!view) return;
    SectionManager& section = view->klineSectionManager();
    if (!section.startPos() || !section.endPos()) return;
    QPointF a = *section.startPos();
    QPointF b = *section.endPos();
    // Whole points are swapped to pass the left one first: a drag from x 300 to x 120 gives a.x
    // 120 and b.x 300, each with its own y.
    if (a.x() > b.x()) std::swap(a, b);
    view->sectionChart(a, b);
    runCall();
}

void ChartSectionMenuPanel::onStatistics() {
    ChartViewport* view = ChartViewport::of(chart_);
    if (!view || chart_.eViewType == KLineViewType::trend) return;
    SectionManager& section = view->klineSectionManager();
    if (!section.startPos() || !section.endPos()) return;
    const QPointF a = *section.startPos();
    const QPointF b = *section.endPos();
    // These are copies taken before fixToShownBars. For (300, 40) and (120, 90), left is (120, 90)
    // and right is (300, 40).
    const QPointF left = a.x() <= b.x() ? a : b;
    const QPointF right = a.x() <= b.x() ? b : a;
    // On failure call_ stays set, so the selection is still removed when the menu closes.
    if (!section.fixToShownBars()) {
        view->repaint(true);
        return;
    }
    // The fixed band stays on screen while the statistics are open.
    call_ = nullptr;
    view->repaint(true);
    // The x values are read again after the fixing, while the y values come from the earlier
    // copies.
    const double l = section.startPos()->x();
    const double r = section.endPos()->x();
    // The pop-up's callback may run after the viewport is gone, so it checks this weak pointer
    // before using the raw view.
    std::weak_ptr<const void> alive = view->lifetime();
    openKlineSectionPop(chart_, QPointF(l, left.y()), QPointF(r, right.y()),
                        context_ ? context_ : this, [view, alive] {
                            if (!alive.expired()) view->setIsLockMove(false);
                        });
}

}  // namespace quillon
