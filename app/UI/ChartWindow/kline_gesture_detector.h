#pragma once

#include <QPointF>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "app/UI/ChartWindow/gesture_clock.h"
#include "app/UI/ChartWindow/velocity_tracker.h"

namespace quillon {

// Indexed by the pressed-button bit set of a pointer down (0 none, 1 primary, 2 secondary,
// 3 both, 4 middle).
enum class MouseButton { Unknow, Left, Right, Unknow2, Middle };

struct TapEvent {
    std::int64_t pointer = 0;
    QPointF localPosition;
    QPointF position;
    MouseButton button = MouseButton::Left;
};

struct MoveEvent : TapEvent {
    QPointF delta;
    // Horizontal, pixels per second; set only at move end.
    double velocity = 0;
};

struct MouseScrollEvent : TapEvent {
    double scrollDelta = 0;
};

struct ScaleEvent {
    double scale = 1;
};

// One raw pointer event as the toolkit reports it, in the detector's and the window's
// coordinates.
struct PointerInput {
    std::int64_t pointer = 0;
    QPointF localPosition;
    QPointF position;
    // Pressed-button bit set; read at pointer down.
    int buttons = 1;
};

struct PointerScroll {
    QPointF localPosition;
    QPointF position;
    QPointF scrollDelta;
};

// What the chart hears from its detector. Every call is optional; an absent one is not reported,
// and some change what the detector does (no long press without onLongPress, no double tap
// without onDoubleTap, a cancel acts as an up without onMoveRightCancel).
struct KLineGestureCallbacks {
    std::function<void(const MoveEvent&)> onHoverMove;
    std::function<void(const TapEvent&)> onTap;
    std::function<void(const TapEvent&)> onTapUp;
    std::function<void(const MoveEvent&)> onMoveStart;
    std::function<void(const MoveEvent&)> onMoveUpdate;
    std::function<void(const MoveEvent&)> onMoveEnd;
    std::function<void(QPointF focalPoint)> onScaleStart;
    std::function<void(const ScaleEvent&)> onScaleUpdate;
    std::function<void()> onScaleEnd;
    std::function<void(const TapEvent&)> onDoubleTap;
    std::function<void(const TapEvent&)> onLongPress;
    std::function<void(const MoveEvent&)> onLongMove;
    std::function<void()> onRightDown;
    std::function<void(QPointF from, QPointF to, bool isRange, const TapEvent&)> onMoveRightUp;
    std::function<void(QPointF from, QPointF to)> onMoveRight;
    std::function<void(const TapEvent&)> onMoveRightCancel;
    std::function<void(const MouseScrollEvent&)> onMouseScroll;
    bool isSwallowMouseScrollEvent = true;
};

// The chart canvas's gesture detector over raw pointer events. It takes no part in any gesture
// competition: one pointer sequence may report several gestures (the tap at pointer down comes
// before the same sequence becomes a drag or a long press).
class KLineGestureDetector {
  public:
    enum class GestureState { Unknown, PointerDown, LongPress, MoveStart, ScaleStart, Scalling };

    static constexpr std::chrono::milliseconds kLongPressDelay{350};
    static constexpr std::chrono::milliseconds kDoubleTapInterval{600};
    static constexpr double kDoubleTapDistanceSquared = 200;
    static constexpr double kMoveSlopSquared = 8;
    static constexpr double kRightRange = 50;
    static constexpr double kMinFlingVelocity = 50;
    static constexpr double kMaxFlingVelocity = 8000;
    static constexpr double kMinFlingDistance = 18;

    // isPC: on desktops every move of a pressed non-right pointer is also a hover move.
    KLineGestureDetector(KLineGestureCallbacks callbacks, GestureClock& clock, bool isPC);
    ~KLineGestureDetector();
    KLineGestureDetector(const KLineGestureDetector&) = delete;
    KLineGestureDetector& operator=(const KLineGestureDetector&) = delete;

    void onPointerDown(const PointerInput& event);
    void onPointerMove(const PointerInput& event);
    void onPointerUp(const PointerInput& event);
    void onPointerCancel(const PointerInput& event);
    void onPointerHover(const PointerInput& event);
    // Whether the detector claims the wheel signal (it then reports it).
    bool onPointerSignal(const PointerScroll& scroll);

    GestureState state() const { return state_; }
    std::size_t touchCount() const { return touches_.size(); }
    const KLineGestureCallbacks& callbacks() const { return callbacks_; }

  private:
    struct Touch {
        std::int64_t pointer = 0;
        QPointF start;
        QPointF current;
        MouseButton button = MouseButton::Left;
    };

    void handleUp(const PointerInput& event, bool cancel);
    void tapUp(const PointerInput& event);
    std::vector<Touch>::iterator findTouch(std::int64_t pointer);
    void setGestureState(GestureState state) { state_ = state; }
    void startLongPressTimer(const TapEvent& down);
    void startDoubleTapTimer();
    void cleanupTimer();
    double getVelocity(std::int64_t pointer);
    void initScaleAndRotate();
    double currentDistance() const;

    KLineGestureCallbacks callbacks_;
    GestureClock& clock_;
    bool isPC_;
    std::vector<Touch> touches_;
    GestureState state_ = GestureState::Unknown;
    std::unique_ptr<GestureClock::Timer> doubleTapTimer_;
    std::unique_ptr<GestureClock::Timer> longPressTimer_;
    QPointF lastTapUp_;
    std::map<std::int64_t, VelocityTracker> trackers_;
    double initialScaleDistance_ = 0;
};

}  // namespace quillon
