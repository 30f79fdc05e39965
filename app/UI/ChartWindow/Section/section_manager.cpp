/*
 * Holds an interval of the chart as two corner points, paints it and lets the pointer resize or
 * move it. While enable_ is false the points span a free rectangle that follows the pointer;
 * fixToShownBars turns it into a section as high as the chart, clamped to the shown bars. For a
 * drag, checkResize must come first, since it picks the drag type and the offsets that onDrag then
 * works with, and onDragEnd clears them. The dashed outline is cached between paints by
 * refreshPath.
 */
#include "app/UI/ChartWindow/Section/section_manager.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "app/DataBase/kline/kline_parse.h"
#include "app/NetModule/events/notify_center.h"
#include "app/UI/ChartWindow/chart_viewport.h"
#include "app/UI/ChartWindow/dash_path.h"

namespace quillon {
namespace {

// The first byte is the alpha: 0x1A is 26 of 255, so the bars stay visible through the fill, while
// the lines use the same colour opaque.
const QColor kFill = QColor::fromRgba(0x1A617AF2);
const QColor kLine = QColor::fromRgba(0xFF617AF2);
constexpr double kDash = 5.0;
constexpr double kGap = 2.5;
constexpr double kHandleRadius = 5;

double bodyLeft(const KLineNode& node) {
    return node.vtPoint[0].x;
}

double bodyRight(const KLineNode& node) {
    return node.vtPoint[1].x;
}

}  // namespace

// Clearing either point hides the section, as paint needs both.
void SectionManager::resetRightRect(std::optional<QPointF> start, std::optional<QPointF> end,
                                    bool enable) {
    startPos_ = start;
    endPos_ = end;
    enable_ = enable;
    viewport_.repaint();
}

bool SectionManager::fixToShownBars() {
    const KLineNode* first = viewport_.firstDrawNode();
    const KLineNode* last = viewport_.lastDrawNode();
    if (!startPos_ || !endPos_ || !first || !last) {
        resetRightRect(std::nullopt, std::nullopt);
        return false;
    }
    // The band may have been drawn from right to left, so the edges are ordered before clamping. A
    // band from 300 back to 50 over bars spanning 80 to 250 becomes 80 to 250; one wholly beside
    // the bars leaves left >= right and is dropped.
    const double lo = std::min(startPos_->x(), endPos_->x());
    const double hi = std::max(startPos_->x(), endPos_->x());
    const double left = std::max(lo, bodyLeft(*first));
    const double right = std::min(hi, bodyRight(*last));
    if (left >= right) {
        resetRightRect(std::nullopt, std::nullopt);
        return false;
    }
    KLineParse& chart = viewport_.chart();
    resetRightRect(QPointF(left, 0), QPointF(right, chart.fChartHeight), true);
    chart.fLastDragX = 1;
    viewport_.setIsLockMove(true);
    return true;
}

// The cache is keyed on height and form only, not on the points, so a caller that moves an edge of
// an enabled section must pass reset.
void SectionManager::refreshPath(bool reset) {
    const double height = viewport_.chart().fChartHeight;
    if (!reset && fPathHeight_ == height && bPathEnable_ == enable_) return;
    bPathEnable_ = enable_;
    // Infinity never equals a finite chart height, so the early return is not taken again unless
    // the enabled branch stores the real height.
    fPathHeight_ = std::numeric_limits<double>::infinity();
    if (startPos_ && endPos_) {
        ++pathBuilds_;
        QPainterPath outline;
        if (enable_) {
            // Kept while the height and the form stay.
            fPathHeight_ = height;
            outline.moveTo(startPos_->x(), 0);
            outline.lineTo(startPos_->x(), height);
            outline.moveTo(endPos_->x(), 0);
            outline.lineTo(endPos_->x(), height);
            QPainterPath dashed = DashPath::dashPath(outline, CircularIntervalList({kDash, kGap}));
            // Added after the dashing, so the top and bottom edges stay solid and only the sides
            // are dashed.
            dashed.moveTo(startPos_->x(), 0);
            dashed.lineTo(endPos_->x(), 0);
            dashed.moveTo(startPos_->x(), height);
            dashed.lineTo(endPos_->x(), height);
            dashPath_ = std::move(dashed);
        } else {
            // The rubber band changes with every pointer move: rebuilt at each paint.
            outline.moveTo(*startPos_);
            outline.lineTo(startPos_->x(), endPos_->y());
            outline.lineTo(*endPos_);
            outline.lineTo(endPos_->x(), startPos_->y());
            outline.lineTo(*startPos_);
            dashPath_ = DashPath::dashPath(outline, CircularIntervalList({kDash, kGap}));
        }
    }
    // Listeners hear of forced rebuilds only, not of those made while painting.
    if (reset) post(topics::kUpdateSectionShow);
}

void SectionManager::paint(QPainter& painter) {
    if (!startPos_ || !endPos_) return;
    refreshPath();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Normalized because the end point may lie left of or above the start, which would give a
    // negative size.
    painter.fillRect(QRectF(*startPos_, *endPos_).normalized(), kFill);
    QPen pen(kLine);
    pen.setWidthF(0);  // hairline
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (dashPath_) painter.drawPath(*dashPath_);
    if (enable_) {
        const double middle = viewport_.chart().fChartHeight / 2;
        painter.setPen(Qt::NoPen);
        painter.setBrush(kLine);
        painter.drawEllipse(QPointF(startPos_->x(), middle), kHandleRadius, kHandleRadius);
        painter.drawEllipse(QPointF(endPos_->x(), middle), kHandleRadius, kHandleRadius);
    }
    painter.restore();
}

// Returns whether the pointer grabbed an edge or the inside; a section that is not enabled can't
// be grabbed.
bool SectionManager::checkResize(QPointF pointer) {
    dragType_ = SectionDragType::Drag_NONE;
    fMoveLeft_ = fMoveRight_ = 0;
    if (!enable_ || !startPos_ || !endPos_) return false;
    // Edges may have crossed in the last resize.
    if (startPos_->x() > endPos_->x()) {
        const double startX = startPos_->x();
        startPos_->setX(endPos_->x());
        endPos_->setX(startX);
    }
    const double px = pointer.x();
    const double left = startPos_->x();
    const double right = endPos_->x();
    // The left edge wins when both are near.
    if (std::abs(px - left) < kGrabDistance) {
        dragType_ = SectionDragType::Drag_LEFT_RESIZE;
    } else if (std::abs(px - right) < kGrabDistance) {
        dragType_ = SectionDragType::Drag_RIGHT_RESIZE;
    } else if (left < px && px < right) {
        dragType_ = SectionDragType::Drag_MOVE;
        // Offsets from pointer to edges keep the section from jumping. With edges 100 and 160
        // grabbed at 120 they are -20 and 40, so a pointer at 150 gives 130 and 190.
        fMoveLeft_ = left - px;
        fMoveRight_ = right - px;
    } else {
        return false;
    }
    return true;
}

void SectionManager::onDrag(double x) {
    const KLineNode* first = viewport_.firstDrawNode();
    const KLineNode* last = viewport_.lastDrawNode();
    // Keeps a resized edge within the shown bars, but does not stop it from passing the other
    // edge.
    const auto limit = [&](double px) {
        if (first) px = std::max(px, bodyLeft(*first));
        if (last) px = std::min(px, bodyRight(*last));
        return px;
    };
    switch (dragType_) {
        case SectionDragType::Drag_LEFT_RESIZE:
            if (!startPos_) return;
            startPos_->setX(limit(x));
            break;
        case SectionDragType::Drag_RIGHT_RESIZE:
            if (!endPos_) return;
            endPos_->setX(limit(x));
            break;
        case SectionDragType::Drag_MOVE: {
            if (!startPos_ || !endPos_ || !first || !last) return;
            const double width = endPos_->x() - startPos_->x();
            double left = fMoveLeft_ + x;
            double right = fMoveRight_ + x;
            // At a limit both edges shift together, so a move keeps the width: 90 to 150 with the
            // first bar at 100 becomes 100 to 160.
            if (left < bodyLeft(*first)) {
                left = bodyLeft(*first);
                right = left + width;
            }
            if (right > bodyRight(*last)) {
                right = bodyRight(*last);
                left = right - width;
            }
            startPos_->setX(left);
            endPos_->setX(right);
            break;
        }
        case SectionDragType::Drag_NONE:
            return;
    }
    refreshPath(true);
    viewport_.repaint();
}

void SectionManager::onDragEnd() {
    dragType_ = SectionDragType::Drag_NONE;
    fMoveLeft_ = fMoveRight_ = 0;
}

}  // namespace quillon
