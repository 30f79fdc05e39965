/*
 * Turns the detector's callbacks into lines of text, so a test can compare a whole gesture, order
 * included, with a list of strings. Each line holds a label and the values worth checking, with
 * points and buttons formatted by shared helpers. Positions are printed as received, which tells
 * local from window coordinates.
 */
#pragma once

#include <fmt/format.h>
#include <string>
#include <vector>

#include "app/UI/ChartWindow/kline_gesture_detector.h"

namespace quillon::testing {

using Log = std::vector<std::string>;

// Window positions sit this far from local ones, so a report shows which one it carries.
inline const QPointF kWindowOffset(100, 200);

// {:g} prints whole numbers without decimals and keeps six significant digits of others, so (5, 0)
// gives "5,0".
inline std::string pt(QPointF p) {
    return fmt::format("{:g},{:g}", p.x(), p.y());
}

// The enum value is the index, so this order must match MouseButton and the values must stay
// within 0 to 4.
inline const char* buttonName(MouseButton b) {
    constexpr const char* names[] = {"U", "L", "R", "U2", "M"};
    return names[static_cast<int>(b)];
}

// Every callback writes one line.
inline KLineGestureCallbacks recording(Log& log) {
    // The lambdas hold a reference to the caller's log, which must outlive every copy of these
    // callbacks.
    KLineGestureCallbacks c;
    c.onHoverMove = [&](const MoveEvent& e) { log.push_back("hover " + pt(e.localPosition)); };
    c.onTap = [&](const TapEvent& e) {
        log.push_back(fmt::format("tap {} {}", pt(e.localPosition), buttonName(e.button)));
    };
    c.onTapUp = [&](const TapEvent& e) {
        log.push_back(fmt::format("tapUp {} {}", pt(e.localPosition), buttonName(e.button)));
    };
    // pos stands beside the local point because the two can differ: the cases expect pos=5,0 for a
    // start at 5,0 but pos=110,200 for an update at 10,0.
    c.onMoveStart = [&](const MoveEvent& e) {
        log.push_back(fmt::format("moveStart {} pos={}", pt(e.localPosition), pt(e.position)));
    };
    c.onMoveUpdate = [&](const MoveEvent& e) {
        log.push_back(fmt::format("moveUpdate {} pos={} d={}", pt(e.localPosition), pt(e.position),
                                  pt(e.delta)));
    };
    // Rounded to a whole number, so a tiny floating-point error around a value such as 2000
    // doesn't show in the string.
    c.onMoveEnd = [&](const MoveEvent& e) {
        log.push_back(fmt::format("moveEnd {} v={:.0f}", pt(e.localPosition), e.velocity));
    };
    c.onScaleStart = [&](QPointF focal) { log.push_back("scaleStart " + pt(focal)); };
    c.onScaleUpdate = [&](const ScaleEvent& e) {
        log.push_back(fmt::format("scale {:g}", e.scale));
    };
    c.onScaleEnd = [&] { log.push_back("scaleEnd"); };
    c.onDoubleTap = [&](const TapEvent& e) { log.push_back("doubleTap " + pt(e.localPosition)); };
    c.onLongPress = [&](const TapEvent& e) { log.push_back("longPress " + pt(e.localPosition)); };
    c.onLongMove = [&](const MoveEvent& e) { log.push_back("longMove " + pt(e.localPosition)); };
    c.onRightDown = [&] { log.push_back("rightDown"); };
    c.onMoveRight = [&](QPointF from, QPointF to) {
        log.push_back(fmt::format("moveRight {}->{}", pt(from), pt(to)));
    };
    c.onMoveRightUp = [&](QPointF from, QPointF to, bool isRange, const TapEvent& e) {
        log.push_back(fmt::format("rightUp {}->{} range={} {}", pt(from), pt(to), isRange ? 1 : 0,
                                  buttonName(e.button)));
    };
    c.onMoveRightCancel = [&](const TapEvent& e) {
        log.push_back(fmt::format("cancel {} {}", pt(e.localPosition), buttonName(e.button)));
    };
    c.onMouseScroll = [&](const MouseScrollEvent& e) {
        log.push_back(fmt::format("scroll {} pos={} {:g} {}", pt(e.localPosition), pt(e.position),
                                  e.scrollDelta, buttonName(e.button)));
    };
    return c;
}

}  // namespace quillon::testing
