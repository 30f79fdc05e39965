/*
 * Builds a scrolling column of tappable rows from one of two type lists in `InitData`, leaving out
 * the first `skip_` entries. Row numbers start at 0 after the skip, and `itemType` turns them back
 * into list positions. A row keeps its number and not its type, so the type is looked up again at
 * the tap; the list must keep its order while the pop-up is open for the drawn name and the added
 * type to agree.
 */
#include "app/UI/Indicator/indicator_more_pop.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/Indicator/indicator_init_data.h"
#include "app/UI/Indicator/indicator_manager.h"
#include "app/UI/Indicator/indicator_page_style.h"
#include "app/UI/Indicator/indicator_tap_box.h"

namespace quillon {
namespace {

using indicator_style::px;

// One row: the name left-aligned on the panel background, shrunk down to 12 to fit.
QWidget* moreRow(const QString& name, std::function<void()> onTap) {
    return new IndicatorTapBox(
        QSize(px(IndicatorMorePop::kWidth), px(IndicatorMorePop::kRowHeight)),
        [name](QPainter& p, const QRectF& r, bool) {
            p.fillRect(r, SkinMgr::Panel());
            QFont font = Font::Font_DefaultSize_NormalWeight().font();
            const QRectF area = r.adjusted(px(8), 0, -px(4), 0);
            // The loop ends at 12 even if the name is still too wide. At scale 1 the row is 108
            // wide, which leaves 108 - 8 - 4 = 96 for the text.
            while (font.pixelSize() > 12 &&
                   QFontMetricsF(font).horizontalAdvance(name) > area.width())
                font.setPixelSize(font.pixelSize() - 1);
            p.setFont(font);
            p.setPen(SkinMgr::Font());
            p.drawText(area, Qt::AlignVCenter | Qt::AlignLeft, name);
        },
        std::move(onTap));
}

}  // namespace

IndicatorMorePop::IndicatorMorePop(int skip, bool mainChart, IndicatorManager& chart,
                                   QWidget* parent)
    : BasePopupPanel(parent), skip_(skip), main_(mainChart), chart_(chart.ref()) {
    const int count = itemCount();
    // Five rows need 5 * 28 + 10 = 150. Six would give 178, which is `kMaxHeight`, so from six
    // rows on the default stands and longer lists scroll.
    if (count < 6) height_ = count * kRowHeight + 10;
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (int i = 0; i < count; ++i) {
        QWidget* row = moreRow(QString::fromStdString(itemName(i)), [this, i] { onTapRow(i); });
        rows_.push_back(row);
        column->addWidget(row);
    }
    column->addStretch();
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rows must be in the layout before this call: the scroll area sizes the list from its
    // size hint here. It also takes ownership of the list.
    scroll->setWidget(list);
    scroll->setFixedSize(px(kWidth), px(height_));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(contentsMargins());
    outer->addWidget(scroll);
    adjustSize();
}

const std::vector<IndicatorType>& IndicatorMorePop::getData() const {
    InitData& data = InitData::GetInstance();
    return main_ ? data.vtDrawInNormalKLine : data.vtDrawOutNormalKLine;
}

int IndicatorMorePop::itemCount() const {
    // The size becomes an int before the subtraction, so a skip beyond the end gives a negative
    // number that is raised to 0: 5 entries with 8 skipped make no rows.
    return std::max(0, static_cast<int>(getData().size()) - skip_);
}

IndicatorType IndicatorMorePop::itemType(int row) const {
    // `row` must lie in 0 to `itemCount()` - 1; it is not checked here.
    return getData()[static_cast<std::size_t>(row + skip_)];
}

std::string IndicatorMorePop::itemName(int row) const {
    return shownShortName(itemType(row));
}

void IndicatorMorePop::onTapRow(int row) {
    const IndicatorType type = itemType(row);
    // The pop-up is one more road of an add: it holds the pane limit and the admission too.
    IndicatorManager* manager = chart_.get();
    // The limit is asked first, and `onPress` runs only if the limit lets the type through. The
    // change is posted after the switch, so that observers find the chart already changed. The
    // pop-up hides whether or not the type was added.
    if (manager && !manager->judgeOutIndicatorLimit(type) && manager->onPress(type)) {
        manager->switchIndicator(type);
        post(topics::kChangeIndicator, manager->chart()->model());
    }
    hide();
}

}  // namespace quillon
