/*
 * Turns raw pointer events into taps, double taps, long presses, drags with a fling velocity,
 * two-finger scaling, right-button drags, hover and wheel events. touches_ lists the pointers that
 * are down and state_ names the gesture under way. A first press enters PointerDown; from there a
 * move beyond the slop leads to MoveStart, the timer to LongPress and a second touch to
 * ScaleStart, then Scalling. Lifting reports the end of the gesture. A right-button touch takes
 * its own branch in the down, move and up handlers, without changing state_.
 */
#include "app/UI/ChartWindow/kline_gesture_detector.h"

#include <QLineF>
#include <algorithm>
#include <cmath>

namespace quillon {
namespace {

// Left squared so that callers can compare it with squared limits and skip the root.
double squaredDistance(QPointF a, QPointF b) {
    const QPointF d = a - b;
    return QPointF::dotProduct(d, d);
}

double distance(QPointF a, QPointF b) {
    return std::sqrt(squaredDistance(a, b));
}

TapEvent tapOf(const PointerInput& event, MouseButton button) {
    return {event.pointer, event.localPosition, event.position, button};
}

// The tap part is filled through the base class and is always marked Left. velocity keeps its
// default unless handleUp sets it for the end of a drag.
MoveEvent moveOf(const PointerInput& event, QPointF delta = {}) {
    MoveEvent move;
    static_cast<TapEvent&>(move) = tapOf(event, MouseButton::Left);
    move.delta = delta;
    return move;
}

// Indexed by the event's buttons value: 1 gives Left, 2 Right and 4 Middle.
constexpr MouseButton kButtons[] = {MouseButton::Unknow, MouseButton::Left, MouseButton::Right,
                                    MouseButton::Unknow2, MouseButton::Middle};

}  // namespace

KLineGestureDetector::KLineGestureDetector(KLineGestureCallbacks callbacks, GestureClock& clock,
                                           bool isPC)
    : callbacks_(std::move(callbacks)), clock_(clock), isPC_(isPC) {}

KLineGestureDetector::~KLineGestureDetector() {
    // The pending calls capture this detector; dropping their handles cancels them.
    cleanupTimer();
    trackers_.clear();
}

// The iterator is valid only until touches_ changes, so handleUp copies what it needs before
// erasing.
std::vector<KLineGestureDetector::Touch>::iterator KLineGestureDetector::findTouch(
    std::int64_t pointer) {
    return std::find_if(touches_.begin(), touches_.end(),
                        [pointer](const Touch& t) { return t.pointer == pointer; });
}

void KLineGestureDetector::onPointerDown(const PointerInput& event) {
    // Keeps the table index in range. A refused press is not recorded, so it starts no gesture.
    if (event.buttons < 0 || event.buttons >= static_cast<int>(std::size(kButtons))) return;
    const MouseButton button = kButtons[event.buttons];
    touches_.push_back({event.pointer, event.localPosition, event.localPosition, button});
    if (button == MouseButton::Right) {
        if (callbacks_.onRightDown) callbacks_.onRightDown();
        return;
    }
    // A fresh tracker drops the samples of an earlier gesture that used the same pointer id, which
    // would distort the velocity.
    trackers_[event.pointer] = VelocityTracker();
    trackers_[event.pointer].addPosition(clock_.now(), event.position);

    if (touches_.size() == 1) {
        const TapEvent tap = tapOf(event, MouseButton::Left);
        // onTap is called on the press itself; onTapUp follows on release.
        if (callbacks_.onTap) callbacks_.onTap(tap);
        setGestureState(GestureState::PointerDown);
        startLongPressTimer(tap);
    } else if (touches_.size() == 2) {
        // The second finger only prepares the scale, which begins with the next move beyond the
        // slop.
        setGestureState(GestureState::ScaleStart);
    } else {
        setGestureState(GestureState::Unknown);
    }
}

void KLineGestureDetector::startLongPressTimer(const TapEvent& down) {
    if (!callbacks_.onLongPress) return;
    longPressTimer_.reset();
    longPressTimer_ = clock_.start(kLongPressDelay, [this, down] {
        // The timer can outlast its press, as neither a second finger nor the lift of a first tap
        // stops it. It therefore checks that the same pointer is still down, and alone.
        if (touches_.size() != 1 || touches_.front().pointer != down.pointer) return;
        setGestureState(GestureState::LongPress);
        callbacks_.onLongPress(down);
        // This drops the running timer's own handle, which GestureClock allows from inside the
        // call.
        cleanupTimer();
    });
}

// A live doubleTapTimer_ marks that a first tap is waiting for its second. When the interval runs
// out the handle is cleared, and the next tap counts as a first one again.
void KLineGestureDetector::startDoubleTapTimer() {
    doubleTapTimer_ = clock_.start(kDoubleTapInterval, [this] {
        setGestureState(GestureState::Unknown);
        cleanupTimer();
    });
}

void KLineGestureDetector::cleanupTimer() {
    doubleTapTimer_.reset();
    longPressTimer_.reset();
}

void KLineGestureDetector::onPointerMove(const PointerInput& event) {
    const auto it = findTouch(event.pointer);
    if (it == touches_.end()) return;
    Touch& touch = *it;
    if (touch.button == MouseButton::Right) {
        if (distance(touch.start, event.localPosition) > kRightRange && callbacks_.onMoveRight)
            callbacks_.onMoveRight(touch.start, event.localPosition);
        return;
    }
    // The delta runs from the previous event, so current is updated even for moves that the slop
    // check then drops.
    const QPointF delta = event.localPosition - touch.current;
    touch.current = event.localPosition;
    // Called before the slop check, so with isPC_ set the smallest move with a button held is
    // still reported as hover.
    if (isPC_ && callbacks_.onHoverMove) callbacks_.onHoverMove(moveOf(event));
    if (squaredDistance(touch.start, touch.current) <= kMoveSlopSquared) return;

    if (auto tracker = trackers_.find(event.pointer); tracker != trackers_.end())
        tracker->second.addPosition(clock_.now(), event.position);
    // A real move rules out both a long press and a double tap.
    cleanupTimer();

    switch (state_) {
        case GestureState::LongPress:
            // Moving the start along means the next report waits until the pointer has again gone
            // beyond the slop.
            touch.start = touch.current;
            if (callbacks_.onLongMove) callbacks_.onLongMove(moveOf(event));
            break;
        case GestureState::PointerDown: {
            setGestureState(GestureState::MoveStart);
            // Starts the drag at the previous position, leaving out the travel spent on the slop.
            // After a press at x 100 and an event at 103, an event at 110 has a delta of 7 and a
            // start of 103.
            touch.start = event.localPosition - delta;
            // The drag-start handler reads position as a canvas coordinate.
            MoveEvent start = moveOf(event);
            start.position = event.localPosition;
            if (callbacks_.onMoveStart) callbacks_.onMoveStart(start);
            break;
        }
        case GestureState::MoveStart:
            if (callbacks_.onMoveUpdate && touch.current != touch.start)
                callbacks_.onMoveUpdate(moveOf(event, delta));
            break;
        case GestureState::ScaleStart:
            touch.start = touch.current;
            if (touches_.size() < 2) break;
            setGestureState(GestureState::Scalling);
            initScaleAndRotate();
            if (callbacks_.onScaleStart)
                callbacks_.onScaleStart((touches_[0].current + touches_[1].current) / 2);
            break;
        case GestureState::Scalling:
            // Two fingers on one spot give no ratio to report.
            if (touches_.size() >= 2 && initialScaleDistance_ > 0 && callbacks_.onScaleUpdate)
                callbacks_.onScaleUpdate({currentDistance() / initialScaleDistance_});
            break;
        case GestureState::Unknown:
            touch.start = touch.current;
            break;
    }
}

// Needs at least two touches, which its callers check first. The two earliest presses count; a
// third finger does not.
double KLineGestureDetector::currentDistance() const {
    return distance(touches_[0].current, touches_[1].current);
}

// Ratios refer to this distance, not to the previous event: fingers 100 px apart here and 150 px
// apart later report 1.5.
void KLineGestureDetector::initScaleAndRotate() {
    initialScaleDistance_ = currentDistance();
}

void KLineGestureDetector::onPointerUp(const PointerInput& event) {
    handleUp(event, false);
}

void KLineGestureDetector::onPointerCancel(const PointerInput& event) {
    handleUp(event, true);
}

void KLineGestureDetector::handleUp(const PointerInput& event, bool cancel) {
    const auto it = findTouch(event.pointer);
    const bool found = it != touches_.end();
    // With the handler set, a cancel is reported for any button and skips the tap, scale and drag
    // endings below. Without it, a cancelled pointer ends like a lifted one.
    if (cancel && found && callbacks_.onMoveRightCancel) {
        const TapEvent tap = tapOf(event, it->button);
        touches_.erase(it);
        trackers_.erase(event.pointer);
        callbacks_.onMoveRightCancel(tap);
        return;
    }
    if (found && it->button == MouseButton::Right) {
        const QPointF from = it->start;
        touches_.erase(it);
        // A right press released within the range counts as a click, so onTapUp follows
        // onMoveRightUp. Beyond it only onMoveRightUp is called.
        const bool isRange = distance(from, event.localPosition) > kRightRange;
        const TapEvent tap = tapOf(event, MouseButton::Right);
        if (callbacks_.onMoveRightUp)
            callbacks_.onMoveRightUp(from, event.localPosition, isRange, tap);
        if (!isRange && callbacks_.onTapUp) callbacks_.onTapUp(tap);
        return;
    }
    // Erased before the switch, so the touch count read there is that of the fingers still down.
    if (found) touches_.erase(it);

    switch (state_) {
        case GestureState::PointerDown:
            tapUp(event);
            break;
        case GestureState::ScaleStart:
        case GestureState::Scalling:
            // The first finger lifted ends the scale. The one left behind is in Unknown, so moving
            // it does not start a drag.
            setGestureState(GestureState::Unknown);
            if (callbacks_.onScaleEnd) callbacks_.onScaleEnd();
            break;
        case GestureState::MoveStart:
            setGestureState(GestureState::Unknown);
            if (callbacks_.onMoveEnd) {
                MoveEvent end = moveOf(event);
                end.velocity = getVelocity(event.pointer);
                callbacks_.onMoveEnd(end);
            }
            break;
        default:
            // A third finger lifted: the next accepted move starts a new scale.
            setGestureState(state_ == GestureState::Unknown && touches_.size() == 2
                                ? GestureState::ScaleStart
                                : GestureState::Unknown);
            break;
    }
    // Set after tapUp has run, because tapUp compares this lift with the one before it.
    lastTapUp_ = event.localPosition;
    trackers_.erase(event.pointer);
}

void KLineGestureDetector::tapUp(const PointerInput& event) {
    const TapEvent tap = tapOf(event, MouseButton::Left);
    if (callbacks_.onTapUp) callbacks_.onTapUp(tap);
    if (!callbacks_.onDoubleTap) return;
    if (!doubleTapTimer_) {
        startDoubleTapTimer();
        return;
    }
    cleanupTimer();
    // A second tap too far from the last lift is not lost: it becomes the first tap of a new wait.
    if (squaredDistance(event.localPosition, lastTapUp_) < kDoubleTapDistanceSquared) {
        callbacks_.onDoubleTap(tap);
    } else {
        startDoubleTapTimer();
    }
}

// Gives the horizontal fling velocity, or 0 when there is no tracker, no estimate or no fling.
// Both the speed and the distance along x must exceed their minimum. The tracker is used up by the
// call.
double KLineGestureDetector::getVelocity(std::int64_t pointer) {
    const auto it = trackers_.find(pointer);
    if (it == trackers_.end()) return 0;
    const auto estimate = it->second.estimate(clock_.now());
    trackers_.erase(it);
    if (!estimate) return 0;
    const bool fling = std::abs(estimate->velocity.x()) > kMinFlingVelocity &&
                       std::abs(estimate->offset.x()) > kMinFlingDistance;
    if (!fling) return 0;
    QPointF velocity = estimate->velocity;
    const double magnitude = std::hypot(velocity.x(), velocity.y());
    // Scales the whole vector, keeping its direction: at twice the maximum speed both components
    // are halved.
    if (magnitude > kMaxFlingVelocity) velocity *= kMaxFlingVelocity / magnitude;
    if (magnitude < kMinFlingVelocity) velocity *= kMinFlingVelocity / magnitude;
    return velocity.x();
}

void KLineGestureDetector::onPointerHover(const PointerInput& event) {
    if (callbacks_.onHoverMove) callbacks_.onHoverMove(moveOf(event));
}

bool KLineGestureDetector::onPointerSignal(const PointerScroll& scroll) {
    // The result tells whether the scroll was consumed. One without a vertical part is declined,
    // while a vertical one is consumed even when onMouseScroll is not set.
    if (!callbacks_.isSwallowMouseScrollEvent || scroll.scrollDelta.y() == 0) return false;
    if (callbacks_.onMouseScroll) {
        MouseScrollEvent event;
        event.localPosition = scroll.localPosition;
        // The wheel zoom reads position as a canvas coordinate.
        event.position = scroll.localPosition;
        event.button = MouseButton::Unknow;
        event.scrollDelta = scroll.scrollDelta.y();
        callbacks_.onMouseScroll(event);
    }
    return true;
}

}  // namespace quillon
