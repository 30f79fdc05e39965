// The chart's pointer handlers: the crosshair, the taps handed to the drawings, indicators,
// overlays and order markers, and the drag modes.

#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/platform_data.h"
#include "app/UI/ChartWindow/Section/section_manager.h"
#include "app/UI/ChartWindow/chart_viewport.h"
#include "app/UI/ChartWindow/kline_gesture_detector.h"
#include "app/UI/ChartWindow/overlay_manager.h"
#include "app/UI/Indicator/indicator_manager.h"
#include "engine/core/singleton.h"

namespace quillon {
namespace {

// The window's charts share whether a tap went to a drawing.
struct DrawToolTap : engine::Singleton<DrawToolTap> {
    bool taken = false;
};

// The cast gives null both when the chart has no such manager and when another kind of manager
// sits in the slot, so callers test the result before using it.
IndicatorManager* indicatorsOf(const KLineParse& chart) {
    return dynamic_cast<IndicatorManager*>(chart.managers.indicator.get());
}

OverlayManager* overlaysOf(const KLineParse& chart) {
    return dynamic_cast<OverlayManager*>(chart.managers.overlay.get());
}

}  // namespace

bool ChartViewport::isDragDrawTool() {
    return DrawToolTap::GetInstance().taken;
}

void ChartViewport::setDragDrawTool(bool value) {
    DrawToolTap::GetInstance().taken = value;
}

QPointF ChartViewport::getLocalPosByGlobal(QPointF global) const {
    return repaintTarget_ ? repaintTarget_->canvasPosOfWindowPos(global) : global;
}

// The crosshair's x snaps to the bar while its y stays with the pointer: index 4 with spacing 10
// and offset 30 puts it at x 70, wherever over that bar the pointer stands. The node keeps the
// window position too, so that replaceCross can build it again later.
std::shared_ptr<const CrossNode> ChartViewport::crossAt(QPointF global) const {
    const QPointF local = getLocalPosByGlobal(global);
    const std::int64_t index = getKlineIndexByPos(local.x());
    const std::int64_t time = getKLineTimeByIndex(index);
    return std::make_shared<const CrossNode>(
        CrossNode{QPointF(static_cast<double>(index) * chart_.fSpaceX + chart_.fOffsetX, local.y()),
                  global, local, time});
}

const KLineNode* ChartViewport::crossKLineNode() const {
    return pCrossNode ? chart_.getKLineNode(pCrossNode->iKLineTime) : nullptr;
}

// The stored window position is the fixed point: after a scroll the crosshair remains under the
// pointer and names the bar that has moved there.
void ChartViewport::replaceCross() {
    if (!pCrossNode) return;
    pCrossNode = crossAt(pCrossNode->globalPos);
    crossStream.add(pCrossNode);
}

// The flag is cleared before the early return, so bShowCross ends false even when no crosshair
// exists. Listeners get a null only if there was one to drop.
void ChartViewport::dropCross() {
    chart_.bShowCross = false;
    if (!pCrossNode) return;
    pCrossNode.reset();
    crossStream.add(nullptr);
}

// An event goes out in both cases, so listeners of crossStream hear of a new bar even while the
// crosshair is hidden.
void ChartViewport::onBarAdded() {
    if (pCrossNode)
        replaceCross();
    else
        crossStream.add(nullptr);
}

// The node is replaced before the drawings and order markers are told, because the local position
// they get is read from it. While a drawing holds the tap the crosshair stays where it was.
void ChartViewport::moveCross(QPointF global, bool bRepaint) {
    if (!ready() || isDragDrawTool()) return;
    pCrossNode = crossAt(global);
    crossStream.add(pCrossNode);
    chart_.managers.drawing->onMouseMove(pCrossNode->localPos);
    chart_.managers.orders->onMouseMove(pCrossNode->localPos, global);
    if (bRepaint) repaint();
}

void ChartViewport::showCross(QPointF global) {
    // A pinch or a scroll in progress refuses the crosshair. The reverse holds as well: once
    // bShowCross is set, scaleByTouch and scaleByValue leave the zoom alone.
    if (!ready() || bScaling || bDragKLine || isDragDrawTool()) return;
    chart_.bShowCross = true;
    moveCross(global);
}

void ChartViewport::hideCross() {
    // On a touch screen only showCross sets the flag, so a tap-up without a long press sends
    // nothing. On a PC the crosshair follows the hover without the flag, hence no early return
    // there.
    if (!PlatformData::isPC() && !chart_.bShowCross) return;
    chart_.bShowCross = false;
    pCrossNode.reset();
    crossStream.add(nullptr);
}

void ChartViewport::onMouseEnter() {
    bMouseIn = true;
    hoverStream.add(true);
}

void ChartViewport::onMouseExit() {
    bMouseIn = false;
    hideCross();
    hoverStream.add(false);
    repaint();
}

void ChartViewport::onTap(QPointF global) {
    if (!ready()) return;
    const QPointF local = getLocalPosByGlobal(global);
    // The answer decides where the next moves go: true sends them to the drawing in onMoveUpdate
    // until onTapUp. Indicators and overlays get the tap in either case.
    setDragDrawTool(chart_.managers.drawing->onTap(local));
    if (IndicatorManager* indicators = indicatorsOf(chart_)) indicators->onTap(local);
    if (OverlayManager* overlays = overlaysOf(chart_)) overlays->onTap(local);
    // A tap stops the inertia of an earlier drag.
    stopDragKLineTimer();
    post(topics::kChartTap, ChartPointerNote{&chart_, local, global});
}

// There is no ready() check here, so the shared flag is released even if the chart lost its
// history between press and release; otherwise moves in the window's charts would stay routed to a
// drawing.
void ChartViewport::onTapUp(QPointF global) {
    const QPointF local = getLocalPosByGlobal(global);
    chart_.managers.drawing->onTapUp();
    chart_.managers.orders->onTapUp(local, global);
    setDragDrawTool(false);
    post(topics::kChartTapUp, ChartPointerNote{&chart_, local, {}});
    if (!PlatformData::isPC()) hideCross();
}

void ChartViewport::onDoubleTap() {
    if (!ready()) return;
    if (chart_.managers.drawing->onDoubleTap()) return;
    // Flipped in place: no change callback and no save, only the other windows are told.
    auto& showCross = SettingData::GetInstance().showCross;
    showCross.value(!showCross.get());
    repaint();
}

void ChartViewport::onDragStart(const MoveEvent& event) {
    if (!ready()) return;
    const QPointF at = event.position;
    // The modes exclude one another in a fixed order: price axis, pane border, section edge. A
    // press that fits two of them takes the earlier one, and the later checks are not even called.
    bDragAutoScale = checkAutoScale(at);
    IndicatorManager* indicators = indicatorsOf(chart_);
    bDragIndicatorResize = !bDragAutoScale && indicators && indicators->checkIndicatorResize(at);
    bDragSection = !bDragAutoScale && !bDragIndicatorResize && section_->checkResize(at);
    // Otherwise the lock stays as the crosshair painter's tap may have set it for a line drag.
    if (bDragAutoScale || bDragIndicatorResize || bDragSection) bLockMove = true;
}

// This sets the node without moveCross, so crossStream and the hover handlers of drawings and
// orders are not told; the position goes out in the posted note instead.
void ChartViewport::onDragWarn(QPointF global) {
    pCrossNode = crossAt(global);
    post(topics::kChartMoveUpdate, ChartPointerNote{&chart_, pCrossNode->localPos, {}});
    repaint();
}

void ChartViewport::onDragDrawTool(const MoveEvent& event) {
    if (!ready() || bDragKLine) return;
    chart_.managers.drawing->onDrag(event.localPosition);
}

void ChartViewport::onDragIndicatorResizeEnd() {
    bDragIndicatorResize = false;
    bLockMove = false;
    bDragSection = false;
    section_->onDragEnd();
    // Saving waits for the end of the drag, after the section manager has finished its own part,
    // instead of writing on each move.
    ChartManager::GetInstance().saveDataToLocal();
}

// The order of the branches is the priority. A drawing comes first, then the plain scroll; the
// mode flags below count only while bLockMove is set, so a mode that forgets the lock would scroll
// the chart.
void ChartViewport::onMoveUpdate(const MoveEvent& event) {
    if (isDragDrawTool()) {
        onDragDrawTool(event);
    } else if (!bLockMove) {
        onDragKLine(event.delta);
    } else if (bDragWarn) {
        onDragWarn(event.position);
    } else if (bDragAutoScale) {
        onDragAutoScale(event.delta.y());
    } else if (bDragIndicatorResize) {
        if (IndicatorManager* indicators = indicatorsOf(chart_))
            indicators->onDragIndicatorResize(event.delta.y());
        repaint();
    } else if (bDragSection) {
        section_->onDrag(event.localPosition.x());
        repaint();
    } else if (bDragCondition) {
        onDragCondition(event.position);
    }
}

void ChartViewport::onMoveEnd(const MoveEvent& event) {
    if (bDragAutoScale) {
        onDragAutoScaleEnd();
    } else if (bDragIndicatorResize || bDragSection) {
        // A section drag ends here too, or its move lock would hold the chart still for good.
        onDragIndicatorResizeEnd();
    } else {
        // An alert or condition line drag ends here as well; bLockMove then keeps onDragKLineEnd
        // from starting a fling.
        onDragKLineEnd(event.velocity);
        onTapUp(event.position);
    }
}

}  // namespace quillon
