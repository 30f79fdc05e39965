/*
 * Records a free-hand stroke while the chart is held still, then repaints it from offsets to a
 * single anchor. The constructor locks chart movement, onDragCall() gathers the points, and
 * finish() or removeCall() releases the lock. Once finished and not selected, the stroke keeps its
 * place on the canvas instead of following the bars; while selected it follows the base class's
 * position updates again. For undo, loadHistoryCall() has to run before afterRecover(), which puts
 * the anchor back.
 */
#include "app/UI/DrawTool/draw_tool_highlighter.h"

#include <QPainter>

#include "app/PCData/NetModule/byte_data_reader.h"
#include "app/PCData/NetModule/byte_data_writer.h"
#include "app/UI/ChartWindow/chart_viewport.h"
#include "app/UI/DrawTool/draw_tool_manager.h"

namespace quillon {

DrawToolHighlighter::DrawToolHighlighter(DrawToolManager& manager)
    : DrawToolBase(manager, DrawingType::eDrawingType_highlighter, 1) {
    isSave = false;
    barType = DrawToolBarType::Complete;
    isDragDraw = true;
    // The scale is sampled once here and reused for the anchor in onDragCall().
    const ChartGeometry g = manager.geometry();
    fCKLineSpaceX = g.spacing;
    fCScaleY = g.scaleY;
    fCMinValue = g.lowestPrice;
    lockChart(true);
}

void DrawToolHighlighter::lockChart(bool locked) {
    if (ChartViewport* view = ChartViewport::of(manager.kLineParse)) view->setIsLockMove(locked);
}

// Ignores its arguments, as the points of a stroke arrive through onDragCall().
bool DrawToolHighlighter::addDrawPoint(std::int64_t /*time*/, double /*price*/, bool /*bTip*/) {
    return isFinish;
}

bool DrawToolHighlighter::onDragCall(std::int64_t time, double price, const QPointF& position,
                                     TouchType tag) {
    strokePoints.push_back({position, tag});
    if (points.empty()) {
        newDrawPointEx(time, price);
        const ChartGeometry g = manager.geometry();
        DrawPoint& anchor = points.back();
        // With firstX 100, spacing 8 and bar index 5, x is 140. With height 400, bottomOffset 20,
        // scale 50 and a price 2 above the lowest, y is 400 - (100 + 20) = 280.
        anchor.pos = QPointF(g.firstX + anchor.kIndex * fCKLineSpaceX,
                             g.height - ((price - fCMinValue) * fCScaleY + g.bottomOffset));
        centerPos = anchor.pos;
    }
    // Pushed once per stroke point, so both lists share an index. A touch at (143, 282) with the
    // anchor at (140, 280) is kept as (3, 2).
    strokeOffsets.push_back(position - points.back().pos);
    manager.repaint();
    return false;
}

void DrawToolHighlighter::finish() {
    lockChart(false);
    isFinish = true;
    DrawToolBase::finish();
    // Last: deselecting may delete the drawing.
    manager.switchSelDrawTool(nullptr);
}

void DrawToolHighlighter::removeCall() {
    DrawToolBase::removeCall();
    // A stroke removed before finish() would otherwise leave the chart locked.
    lockChart(false);
}

void DrawToolHighlighter::updateDrawPoint() {
    for (std::size_t i = 0; i < strokePoints.size() && i < strokeOffsets.size(); ++i)
        strokePoints[i].pos = strokeOffsets[i] + centerPos;
}

void DrawToolHighlighter::changeArPos(const QSizeF& size) {
    // Besides needing an anchor, the fractions below divide by the size. An anchor at (200, 150)
    // on an 800 by 600 canvas becomes (0.25, 0.25).
    if (points.empty() || size.width() <= 0 || size.height() <= 0) return;
    arSize = size;
    const QPointF anchor = points.back().pos;
    arPos = QPointF(anchor.x() / size.width(), anchor.y() / size.height());
    centerPos = QPointF(arPos->x() * size.width(), arPos->y() * size.height());
}

void DrawToolHighlighter::updateCenterPos() {
    if (points.empty()) return;
    // Once painted and deselected, centerPos keeps its last value, which is what pins the stroke
    // to the canvas.
    if (!arPos || isSelected || !arSize) DrawToolBase::updateCenterPos();
    updateDrawPoint();
}

void DrawToolHighlighter::updatePosX(double firstX, double spacing) {
    // The base moves the anchor only while drawing or selected; the points are rebuilt from
    // centerPos in either case.
    if (isSelected || !isFinish) DrawToolBase::updatePosX(firstX, spacing);
    updateDrawPoint();
}

void DrawToolHighlighter::updatePosY(double scaleY, double bottomOffset, double lowestPrice,
                                     double height) {
    if (isSelected || !isFinish)
        DrawToolBase::updatePosY(scaleY, bottomOffset, lowestPrice, height);
    updateDrawPoint();
}

void DrawToolHighlighter::paint(QPainter& canvas, const QSizeF& size) {
    arSize = size;
    if (isVisible) {
        if (!arPos) changeArPos(size);
        QPen pen(color);
        pen.setWidthF(lineWeight);
        canvas.setPen(pen);
        canvas.setBrush(Qt::NoBrush);
        for (std::size_t i = 0; i + 1 < strokePoints.size(); ++i) {
            // The later point's tag decides. For move, move, tap, move the result is a line, a dot
            // at the second point and another line, so separate strokes are not joined.
            if (strokePoints[i + 1].type == TouchType::move)
                canvas.drawLine(strokePoints[i].pos, strokePoints[i + 1].pos);
            else
                canvas.drawEllipse(strokePoints[i].pos, lineWeight / 2, lineWeight / 2);
        }
    }
    if (isSelected) {
        paintCenterPoint(canvas);
        changeArPos(size);
    }
}

bool DrawToolHighlighter::checkCenterPoint(const QPointF& point) {
    if (DrawToolBase::checkCenterPoint(point)) return true;
    for (const CMPoint& p : strokePoints) {
        const QPointF d = p.pos - point;
        // 400 is 20 squared: a touch less than 20 units from a recorded point selects the drawing.
        // An offset of (12, 16) gives exactly 400 and misses. Lines between points are not tested.
        if (d.x() * d.x() + d.y() * d.y() < 400) {
            isSelected = true;
            setSelCenter(true, point);
            selPoint.reset();
            return true;
        }
    }
    return false;
}

std::optional<std::vector<std::uint8_t>> DrawToolHighlighter::saveHistoryCall() {
    if (points.empty()) return std::nullopt;
    ByteDataWriter writer;
    // Ten bytes of anchor and count, then nine per point, so three points take 37. Positions are
    // stored as canvas positions, not offsets, and loadHistoryCall() must read the same fields in
    // the same order.
    writer.writeInt32(points.front().time);
    writer.writeFloat32(points.front().price);
    writer.writeInt16(static_cast<std::int64_t>(strokePoints.size()));
    for (const CMPoint& p : strokePoints) {
        writer.writeFloat32(p.pos.x());
        writer.writeFloat32(p.pos.y());
        writer.writeUint8(static_cast<int>(p.type));
    }
    return writer.toBytes().toVector();
}

int DrawToolHighlighter::loadHistoryCall(std::span<const std::uint8_t> snapshot) {
    ByteDataReader reader;
    reader.add(std::vector<std::uint8_t>(snapshot.begin(), snapshot.end()));
    historyPoint = DrawPoint{};
    // One read per statement: the order of a call's arguments is the compiler's choice.
    const std::int64_t time = reader.readInt32();
    const double price = reader.readFloat32();
    historyPoint.setPos(time, price);
    const int count = reader.readInt16();
    strokePoints.clear();
    for (int i = 0; i < count; ++i) {
        CMPoint p;
        const double x = reader.readFloat32();
        const double y = reader.readFloat32();
        p.pos = QPointF(x, y);
        p.type = reader.readUint8() == 0 ? TouchType::tap : TouchType::move;
        strokePoints.push_back(p);
    }
    // The number of bytes used, which tells the caller where the following data begins.
    return reader.offsetInBytes();
}

void DrawToolHighlighter::afterRecover() {
    // The snapshot holds no bar index, so it is looked up from the time among the current bars.
    historyPoint.kIndex = manager.getKlineIndex(historyPoint.time);
    points.push_back(historyPoint);
}

}  // namespace quillon
