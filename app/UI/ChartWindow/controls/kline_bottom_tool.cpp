/*
 * Floats two jump buttons over a chart and keeps them off the candle painter's minimum and maximum
 * marks. placeAt stores the wanted spot, the area and the candle widget, and watches that widget's
 * paint control. A Paint event there queues one pass of standClear, which maps the marks to the
 * parent's coordinates, asks clearOf for a free spot and moves the tool.
 */
#include "app/UI/ChartWindow/controls/kline_bottom_tool.h"

#include <QEvent>
#include <QHBoxLayout>
#include <array>
#include <chrono>
#include <cstdlib>

#include "app/DataBase/kline/kline_parse.h"
#include "app/UI/ChartWindow/Painter/candle_painter.h"
#include "app/UI/ChartWindow/chart_viewport.h"
#include "app/UI/ChartWindow/controls/chart_image_button.h"
#include "app/UI/ChartWindow/kline_candle_widget.h"
#include "app/UI/ChartWindow/my_custom_paint.h"
#include "app/UI/common/basics/ui_scale.h"
#include "engine/core/bound.h"

namespace quillon {

namespace {
// Room kept between the tool and a label.
constexpr double kLabelGap = 4;
}  // namespace

KLineBottomTool::KLineBottomTool(KLineParse& chart, QWidget* parent)
    : QWidget(parent),
      chart_(chart),
      left_(
          new ChartImageButton("img/moveLeft.png", kButton, kButton * 0.6, [this] { toOldest(); })),
      right_(new ChartImageButton("img/moveRight.png", kButton, kButton * 0.6,
                                  [this] { toNewest(); })) {
    setObjectName(QStringLiteral("klineBottomTool"));
    setFocusPolicy(Qt::NoFocus);
    left_->setObjectName(QStringLiteral("klineBottomLeft"));
    right_->setObjectName(QStringLiteral("klineBottomRight"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(left_);
    row->addWidget(right_);
    // clearOf builds its box from size(), so the tool takes its laid-out size before it is first
    // placed.
    adjustSize();
}

void KLineBottomTool::toOldest() {
    ChartViewport* view = ChartViewport::of(chart_);
    if (view && !view->bLockMove) view->horizontalJumpEnd();
}

void KLineBottomTool::toNewest() {
    ChartViewport* view = ChartViewport::of(chart_);
    if (view && !view->bLockMove) view->horizontalJumpStart();
}

void KLineBottomTool::placeAt(QPoint preferred, QRect area, KLineCandleWidget* candles) {
    preferred_ = preferred;
    area_ = area;
    // The filter moves only when the widget changes. candles_ is a QPointer, so a widget destroyed
    // meanwhile reads as null and is not touched.
    if (candles != candles_) {
        if (candles_) candles_->customPaint()->removeEventFilter(this);
        candles_ = candles;
        if (candles_) candles_->customPaint()->installEventFilter(this);
    }
    standClear();
}

// For example, a 64 px wide box at x 100 meets a label covering x 120 to 159. With a gap of 4 the
// candidates are 52 and 164; 52 is nearer (48 against 64) and wins if the area reaches that far
// left.
QPoint KLineBottomTool::clearOf(QPoint preferred, QRect area, std::span<const QRect> labels) const {
    const int gap = UiScale::px(kLabelGap);
    QRect box(preferred, size());
    for (const QRect& label : labels) {
        if (label.isEmpty()) continue;
        const QRect kept = label.adjusted(-gap, -gap, gap, gap);
        if (!box.intersects(kept)) continue;
        const int left = kept.left() - box.width();
        // QRect::right() is the last column inside the rectangle, hence the + 1 here and for the
        // area.
        const int right = kept.right() + 1;
        const bool leftFits = left >= area.left();
        const bool rightFits = right + box.width() <= area.right() + 1;
        if (leftFits && (!rightFits || std::abs(box.x() - left) <= std::abs(right - box.x())))
            box.moveLeft(left);
        else if (rightFits)
            box.moveLeft(right);
        else
            box.moveBottom(kept.top() - 1);
    }
    return box.topLeft();
}

bool KLineBottomTool::eventFilter(QObject* watched, QEvent* event) {
    // The labels move with every frame; the frame's own labels are known once it has painted.
    if (event->type() == QEvent::Paint && isVisible() && !clearing_) {
        clearing_ = true;
        // The filter sees the Paint event before the canvas handles it, so reading the marks at
        // once would give the previous frame's. clearing_ folds further paints into the pass
        // already queued.
        engine::singleShot(std::chrono::milliseconds(0), this, [this] {
            clearing_ = false;
            standClear();
        });
    }
    return QWidget::eventFilter(watched, event);
}

void KLineBottomTool::standClear() {
    // Default rectangles are empty and clearOf skips them, so without a painter or a parent the
    // tool stands at the preferred spot.
    std::array<QRect, 2> labels;
    const CandlePainter* painter = candles_ ? candles_->candlePainter() : nullptr;
    if (painter && parentWidget()) {
        const QPoint origin = candles_->customPaint()->mapTo(parentWidget(), QPoint(0, 0));
        // A label with its dash, up to the bar's own high or low.
        const auto whole = [&](const MinMaxMark& mark) {
            if (mark.textRect.isEmpty()) return QRect();
            const QRectF tip(mark.anchor, QSizeF(1, 1));
            return mark.textRect.united(tip).toAlignedRect().translated(origin);
        };
        labels = {whole(painter->minMark()), whole(painter->maxMark())};
    }
    const QPoint at = clearOf(preferred_, area_, labels);
    // Once the position has settled there is no move, so a repaint caused by moving does not lead
    // to another move.
    if (at != pos()) move(at);
}

}  // namespace quillon
