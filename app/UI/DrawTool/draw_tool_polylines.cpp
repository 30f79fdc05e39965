/*
 * Holds three drawings made of several anchors: a channel laid evenly about an undrawn base line,
 * an open chain of points, and a polygon that is that chain closed. Taps arrive through
 * addDrawPoint, which returns true once no more anchors are taken; the chain can also be ended
 * earlier by a double tap. Finishing ends with deselecting, which may delete the drawing, so
 * nothing may touch its members afterwards. The channel's paint stores its corners for the hit
 * test, while the polygon tests its anchors directly.
 */
#include "app/UI/DrawTool/draw_tool_polylines.h"

#include <QPainter>

#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/topics.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/DrawTool/draw_tool_manager.h"
#include "app/generated/l10n/text_format.h"
#include "app/generated/own_texts.h"

namespace quillon {
namespace {

QColor areaFill() {
    QColor c = SkinMgr::Orange();
    c.setAlpha(25);
    return c;
}

}  // namespace

// ---- Parallel channel ----

bool DrawToolParallelLine::addDrawPoint(std::int64_t time, double price, bool bTip) {
    if (placedCount >= needCount) return true;
    const int before = placedCount;
    // The third anchor gives only a height; its time is moved midway between the first two, so
    // 1000 and 2000 give 1500 wherever the tap fell.
    if (placedCount >= 2) time = (points[0].time + points[1].time) / 2;
    newDrawPoint(time, price);
    placeStep(bTip && before < 3);
    return placedCount >= 3;
}

void DrawToolParallelLine::updatePosX(double firstX, double spacing) {
    for (DrawPoint& p : points)
        p.updatePosX(firstX, spacing);
    // Centred in pixels, because paint measures the anchor's height against the middle of the base
    // line.
    if (points.size() == 3) points[2].resetPosX((points[0].pos.x() + points[1].pos.x()) / 2);
    onFinishedUpdatePos(true);
}

void DrawToolParallelLine::paint(QPainter& canvas, const QSizeF& size) {
    if (isVisible && points.size() == 3) {
        const QPointF p0 = points[0].pos;
        const QPointF p1 = points[1].pos;
        // Signed distance of anchor 2 from the base line's middle. With base heights 100 and 140
        // and the anchor at 150, c is 30: one line runs from 130 to 170, through the anchor, and
        // the other from 70 to 110.
        const double c = points[2].pos.y() - (p0.y() + p1.y()) / 2;
        channelCorners = {
            {p0.x(), p0.y() + c}, {p1.x(), p1.y() + c}, {p0.x(), p0.y() - c}, {p1.x(), p1.y() - c}};
        QPainterPath area;
        area.moveTo(channelCorners[0]);
        area.lineTo(channelCorners[1]);
        // Corner 3 comes before 2, since the corners are stored line by line and taking them in
        // stored order would give a bow tie.
        area.lineTo(channelCorners[3]);
        area.lineTo(channelCorners[2]);
        area.closeSubpath();
        canvas.fillPath(area, areaFill());
        drawCustomLine(canvas, channelCorners[0], channelCorners[1], linePen(), size);
        drawCustomLine(canvas, channelCorners[2], channelCorners[3], linePen(), size);
    }
    if (isSelected) {
        paintCtrlPoint(canvas);
        paintCenterPoint(canvas);
    }
}

bool DrawToolParallelLine::checkCustomSel(const QPointF& point) {
    // The corners are empty until the first paint with three anchors, and until then nothing is
    // hit.
    if (channelCorners.size() != 4) return false;
    const std::array<QPointF, 4> quad{channelCorners[0], channelCorners[1], channelCorners[3],
                                      channelCorners[2]};
    return isPointInPoly(quad, point);
}

void DrawToolParallelLine::finish() {
    isFinish = true;
    DrawToolBase::finish();
    // Last: deselecting deletes a drawing with too few points.
    manager.switchSelDrawTool(nullptr);
}

// ---- Polyline ----

bool DrawToolPolyLine::addDrawPoint(std::int64_t time, double price, bool bTip) {
    if (placedCount >= kMaxPoints) return true;
    const int before = placedCount;
    newDrawPoint(time, price);
    ++placedCount;
    if (placedCount < needCount) {
        // Reached only after the first of the two needed anchors, hence the fixed 2 in the text.
        if (bTip && before <= 1)
            GlobalDialogs::ShowInfo(intl::formatText(Own().drawPlacePoint(), {2}).toStdString(),
                                    false);
    } else {
        updateCenterPos();
        // Sent from the second anchor on, though the chain goes on taking points up to the limit.
        post(topics::kDrawToolFinish);
    }
    return placedCount >= kMaxPoints;
}

void DrawToolPolyLine::finish() {
    isFinish = true;
    DrawToolBase::finish();
    // Last: deselecting deletes a drawing with too few points.
    manager.switchSelDrawTool(nullptr);
}

void DrawToolPolyLine::onDoubleTap2() {
    if (!points.empty()) {
        // The double click's own tap placed the last point.
        removeUnusePoint();
        if (!points.empty()) points.pop_back();
        // The count drops together with the list: after anchors A, B, C and the double tap's D,
        // three remain.
        placedCount = std::max(0, placedCount - 1);
    }
    updateCenterPos();
    // Held in a local because manager is a member and may be gone once finish returns.
    DrawToolManager& owner = manager;
    finish();  // may delete this drawing
    post(topics::kUpdateDrawToolBar, &owner);
}

// Needs at least one anchor; both paint methods check for two before calling.
QPainterPath DrawToolPolyLine::chain() const {
    QPainterPath path;
    path.moveTo(points[0].pos);
    for (std::size_t i = 1; i < points.size(); ++i)
        path.lineTo(points[i].pos);
    return path;
}

void DrawToolPolyLine::paintHandles(QPainter& canvas) {
    if (!isSelected) return;
    paintCtrlPoint(canvas);
    paintCenterPoint(canvas);
}

void DrawToolPolyLine::paint(QPainter& canvas, const QSizeF& /*size*/) {
    if (points.size() >= 2 && isVisible) drawCustomPath(canvas, chain(), linePen());
    paintHandles(canvas);
}

// ---- Polygon ----

void DrawToolPolygon::paint(QPainter& canvas, const QSizeF& /*size*/) {
    if (points.size() >= 2 && isVisible) {
        QPainterPath path = chain();
        // Until it is finished the polygon shows as an open chain without fill. Filling before the
        // stroke keeps the outline on top.
        if (isFinish) {
            path.closeSubpath();
            canvas.fillPath(path, areaFill());
        }
        drawCustomPath(canvas, path, linePen());
    }
    paintHandles(canvas);
}

bool DrawToolPolygon::checkCustomSel(const QPointF& point) {
    if (points.size() < 3) return false;
    std::vector<QPointF> corners;
    for (const DrawPoint& p : points)
        corners.push_back(p.pos);
    return isPointInPoly(corners, point);
}

bool DrawToolPolygon::checkForSelectFinish(const QPointF& point) {
    if (points.size() < 2) return false;
    const QPointF d = points[0].pos - point;
    // Compares squared distances, so the tap must be less than 20 px from the first anchor: an
    // offset of (12, 15) gives 369 and passes, (12, 16) gives exactly 400 and does not.
    return d.x() * d.x() + d.y() * d.y() < 400;
}

}  // namespace quillon
