/*
 * Checks the gesture detector by replaying scripted pointer input against a fake clock and
 * comparing the recorded callback lines with the expected ones. Small helpers build the steps, and
 * a table case joins them with its expected log, an optional final state and setup switches. One
 * parameterized test runs the cases, each with a fresh log, clock and detector, so no case depends
 * on another. A separate test covers what happens to a running timer when the detector is
 * destroyed.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/UI/ChartWindow/kline_gesture_detector.h"
#include "app/UI/ChartWindow/tests/gesture/fake_gesture_clock.h"
#include "app/UI/ChartWindow/tests/gesture/gesture_recorder.h"

namespace quillon {
namespace {

using State = KLineGestureDetector::GestureState;
using testing::kWindowOffset;
using testing::Log;
using testing::recording;

// One scripted action. x and y change meaning with the kind: a position for pointer steps,
// milliseconds in x for Wait, and the scroll delta for Wheel.
struct Step {
    enum Kind { Down, Move, Up, Cancel, Hover, Wait, Wheel } kind;
    double x = 0, y = 0;
    std::int64_t pointer = 1;
    // Button bits as the cases use them: 1 left, 2 right, 4 middle. Moves, ups and cancels keep
    // the default 1 even after a right-button down, so an R in the log must come from what the
    // detector remembered at the down.
    int buttons = 1;
};

Step down(double x, double y, int buttons = 1, std::int64_t p = 1) {
    return {Step::Down, x, y, p, buttons};
}
Step move(double x, double y, std::int64_t p = 1) {
    return {Step::Move, x, y, p};
}
Step up(double x, double y, std::int64_t p = 1) {
    return {Step::Up, x, y, p};
}
Step cancel(double x, double y, std::int64_t p = 1) {
    return {Step::Cancel, x, y, p};
}
Step hover(double x, double y) {
    return {Step::Hover, x, y};
}
// Time passes only through these steps; events with no wait between them happen at the same clock
// time.
Step wait(int ms) {
    return {Step::Wait, static_cast<double>(ms)};
}
// A wheel at (40, 30) with the given scroll delta.
Step wheel(double dx, double dy) {
    return {Step::Wheel, dx, dy};
}

// Switches for one case. Clearing longPress, doubleTap, cancel or scroll removes that callback,
// which can change the detection itself and not just the log; isPC goes to the constructor and
// swallow to the callbacks' wheel flag.
struct Setup {
    bool isPC = false;
    bool longPress = true;
    bool doubleTap = true;
    bool cancel = true;
    bool scroll = true;
    bool swallow = true;
};

struct GestureCase {
    // Becomes part of the GoogleTest name, so it must be unique within its suite and hold only
    // letters, digits or underscores.
    const char* name;
    std::vector<Step> steps;
    // The complete log in order: one extra or missing line fails the case.
    Log log;
    // When empty, the final state isn't checked.
    std::optional<State> state = std::nullopt;
    Setup setup = {};
};

// Feeds the steps in order to one detector. Pointer steps call it directly, while Wait advances
// the clock, so due timers call back into the detector between two inputs.
void run(KLineGestureDetector& detector, testing::FakeGestureClock& clock,
         const std::vector<Step>& steps, Log& log) {
    for (const Step& s : steps) {
        // The window position is the local one plus the offset: (10, 0) goes in with (110, 200).
        // Wait and Wheel don't use this input.
        const PointerInput in{s.pointer, {s.x, s.y}, QPointF(s.x, s.y) + kWindowOffset, s.buttons};
        switch (s.kind) {
            case Step::Down:
                detector.onPointerDown(in);
                break;
            case Step::Move:
                detector.onPointerMove(in);
                break;
            case Step::Up:
                detector.onPointerUp(in);
                break;
            case Step::Cancel:
                detector.onPointerCancel(in);
                break;
            case Step::Hover:
                detector.onPointerHover(in);
                break;
            case Step::Wait:
                clock.advance(std::chrono::milliseconds(static_cast<int>(s.x)));
                break;
            case Step::Wheel: {
                const PointerScroll scroll{{40, 30}, QPointF(40, 30) + kWindowOffset, {s.x, s.y}};
                // The detector runs before the push, so a scroll line from its callback lands
                // ahead of this verdict.
                log.push_back(detector.onPointerSignal(scroll) ? "claimed" : "passed");
                break;
            }
        }
    }
}

class GestureTable : public ::testing::TestWithParam<GestureCase> {};

TEST_P(GestureTable, ReportsTheGestures) {
    const GestureCase& c = GetParam();
    // Declared before the detector, as is the clock, so both are destroyed after it.
    Log log;
    KLineGestureCallbacks callbacks = recording(log);
    // Callbacks have to be removed here, before the set is moved into the detector.
    if (!c.setup.longPress) callbacks.onLongPress = nullptr;
    if (!c.setup.doubleTap) callbacks.onDoubleTap = nullptr;
    if (!c.setup.cancel) callbacks.onMoveRightCancel = nullptr;
    if (!c.setup.scroll) callbacks.onMouseScroll = nullptr;
    callbacks.isSwallowMouseScrollEvent = c.setup.swallow;
    testing::FakeGestureClock clock;
    KLineGestureDetector detector(std::move(callbacks), clock, c.setup.isPC);
    run(detector, clock, c.steps, log);
    EXPECT_EQ(log, c.log);
    if (c.state) {
        EXPECT_EQ(detector.state(), *c.state);
    }
}

// 16 ms between the moves of a slow drag.
std::vector<Step> slowDrag() {
    // Ends at 48 ms with the pointer still down at (15, 0); the caller adds the release.
    return {down(0, 0), wait(16), move(5, 0), wait(16), move(10, 0), wait(16), move(15, 0)};
}

// A drag of dx per 10 ms, ending 5 ms after its last move.
std::vector<Step> flick(double dx, double dy, int moves) {
    // flick(20, 0, 4) moves to x = 20, 40, 60 and 80 at 10, 20, 30 and 40 ms and lifts at 45 ms, a
    // speed of 2000 px/s.
    std::vector<Step> steps{down(0, 0)};
    for (int i = 1; i <= moves; ++i) {
        steps.push_back(wait(10));
        steps.push_back(move(dx * i, dy * i));
    }
    steps.push_back(wait(5));
    steps.push_back(up(dx * moves, dy * moves));
    return steps;
}

// A tap is logged at the down, its tapUp at the release, and doubleTap follows the second tapUp.
// While a second tap is awaited the state stays PointerDown; the timer has reset it by 600 ms.
// (10, 10) to (15, 15) is about 7 px and still pairs. In SecondTapTooFarStartsOver the third tap
// is about 1.4 px from the second but 21 px from the first, so the match shows that the second tap
// replaced the first as the reference.
INSTANTIATE_TEST_SUITE_P(
    Taps, GestureTable,
    ::testing::Values(
        GestureCase{"TapAtDownAndTapUp",
                    {down(10, 10), wait(50), up(10, 10)},
                    {"tap 10,10 L", "tapUp 10,10 L"},
                    State::PointerDown},
        GestureCase{"DoubleTapTimerResetsTheState",
                    {down(10, 10), up(10, 10), wait(600)},
                    {"tap 10,10 L", "tapUp 10,10 L"},
                    State::Unknown},
        GestureCase{
            "DoubleTapWithinTheLimit",
            {down(10, 10), up(10, 10), wait(200), down(15, 15), up(15, 15)},
            {"tap 10,10 L", "tapUp 10,10 L", "tap 15,15 L", "tapUp 15,15 L", "doubleTap 15,15"}},
        GestureCase{"SecondTapPastTheInterval",
                    {down(10, 10), up(10, 10), wait(650), down(10, 10), up(10, 10)},
                    {"tap 10,10 L", "tapUp 10,10 L", "tap 10,10 L", "tapUp 10,10 L"}},
        // 20 px apart is too far; the second tap starts a new wait that the third one meets.
        GestureCase{"SecondTapTooFarStartsOver",
                    {down(10, 10), up(10, 10), wait(100), down(30, 10), up(30, 10), wait(100),
                     down(31, 11), up(31, 11)},
                    {"tap 10,10 L", "tapUp 10,10 L", "tap 30,10 L", "tapUp 30,10 L", "tap 31,11 L",
                     "tapUp 31,11 L", "doubleTap 31,11"}},
        GestureCase{"NoDoubleTapWithoutItsCallback",
                    {down(10, 10), up(10, 10), wait(100), down(10, 10), up(10, 10)},
                    {"tap 10,10 L", "tapUp 10,10 L", "tap 10,10 L", "tapUp 10,10 L"},
                    State::PointerDown,
                    {.doubleTap = false}},
        GestureCase{"MiddleButtonTapsAsLeft",
                    {down(10, 10, 4), up(10, 10)},
                    {"tap 10,10 L", "tapUp 10,10 L"}},
        GestureCase{"BothButtonsTapAsLeft",
                    {down(10, 10, 3), up(10, 10)},
                    {"tap 10,10 L", "tapUp 10,10 L"}},
        GestureCase{"OtherButtonsAreIgnored",
                    {down(10, 10, 8), wait(400), move(40, 10), up(40, 10)},
                    {},
                    State::Unknown}),
    [](const auto& p) { return std::string(p.param.name); });

// The long press fires 350 ms after the down: 349 + 1 in the first case, 200 + 150 in the second.
// It reports the down point 10,10, not the later 12,11. Moves inside the slop leave the timer
// running, while a drag or a release stops it. After the press, 14,13 is only 1 px from the
// reported 13,13 and is dropped; 16,13 is 3 px from it and is logged. The release then gives no
// tapUp.
INSTANTIATE_TEST_SUITE_P(
    LongPress, GestureTable,
    ::testing::Values(GestureCase{"HeldStillThenMoved",
                                  {down(10, 10), wait(349), move(12, 11), wait(1), move(13, 13),
                                   move(14, 13), move(16, 13), up(16, 13)},
                                  {"tap 10,10 L", "longPress 10,10", "longMove 13,13",
                                   "longMove 16,13"},
                                  State::Unknown},
                      GestureCase{"SmallMovesKeepTheTimer",
                                  {down(10, 10), wait(200), move(12, 12), wait(150)},
                                  {"tap 10,10 L", "longPress 10,10"},
                                  State::LongPress},
                      GestureCase{"DragBeforeTheDelayStopsIt",
                                  {down(10, 10), wait(200), move(20, 10), wait(200)},
                                  {"tap 10,10 L", "moveStart 20,10 pos=20,10"},
                                  State::MoveStart},
                      GestureCase{"ReleasedBeforeTheDelay",
                                  {down(10, 10), wait(100), up(10, 10), wait(600)},
                                  {"tap 10,10 L", "tapUp 10,10 L"},
                                  State::Unknown},
                      GestureCase{"WithoutItsCallbackAHeldPressDrags",
                                  {down(10, 10), wait(500), move(20, 10)},
                                  {"tap 10,10 L", "moveStart 20,10 pos=20,10"},
                                  State::MoveStart,
                                  {.longPress = false}}),
    [](const auto& p) { return std::string(p.param.name); });

// Lets a case extend a shared script. The first operand is taken by value, so appending leaves the
// caller's vector unchanged.
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The slop is measured from the down point: (2, 2) is about 2.8 px away and is dropped, (3, 0) is
// 3 px away and starts the drag. Velocity is the signed horizontal part of a vector limited to
// 8000: 300,400 in 10 ms is 50000 px/s, and 300/500 of 8000 gives 4800. It is 0 for a vertical
// fling, after a 60 ms pause before release, and for 16 px of travel even at 400 px/s. On desktop
// the hover line precedes the moveStart of the same move.
INSTANTIATE_TEST_SUITE_P(
    Drag, GestureTable,
    ::testing::Values(
        GestureCase{"NoUpdateForTheFirstMove",
                    slowDrag() + std::vector{wait(100), up(15, 0)},
                    {"tap 0,0 L", "moveStart 5,0 pos=5,0", "moveUpdate 10,0 pos=110,200 d=5,0",
                     "moveUpdate 15,0 pos=115,200 d=5,0", "moveEnd 15,0 v=0"},
                    State::Unknown},
        GestureCase{"MovesInsideTheSlopAreDropped",
                    {down(0, 0), move(2, 2), move(1, 2), move(3, 0)},
                    {"tap 0,0 L", "moveStart 3,0 pos=3,0"}},
        GestureCase{"Fling",
                    flick(20, 0, 4),
                    {"tap 0,0 L", "moveStart 20,0 pos=20,0", "moveUpdate 40,0 pos=140,200 d=20,0",
                     "moveUpdate 60,0 pos=160,200 d=20,0", "moveUpdate 80,0 pos=180,200 d=20,0",
                     "moveEnd 80,0 v=2000"}},
        GestureCase{"FlingLeft",
                    flick(-20, 0, 2),
                    {"tap 0,0 L", "moveStart -20,0 pos=-20,0",
                     "moveUpdate -40,0 pos=60,200 d=-20,0", "moveEnd -40,0 v=-2000"}},
        GestureCase{"FastFlingIsClamped",
                    flick(200, 0, 2),
                    {"tap 0,0 L", "moveStart 200,0 pos=200,0",
                     "moveUpdate 400,0 pos=500,200 d=200,0", "moveEnd 400,0 v=8000"}},
        // The clamp is on the whole vector: a diagonal fling keeps its horizontal share.
        GestureCase{"DiagonalFlingClampedAsAVector",
                    flick(300, 400, 1),
                    {"tap 0,0 L", "moveStart 300,400 pos=300,400", "moveEnd 300,400 v=4800"}},
        GestureCase{"ShortTravelIsNoFling",
                    flick(4, 0, 4),
                    {"tap 0,0 L", "moveStart 4,0 pos=4,0", "moveUpdate 8,0 pos=108,200 d=4,0",
                     "moveUpdate 12,0 pos=112,200 d=4,0", "moveUpdate 16,0 pos=116,200 d=4,0",
                     "moveEnd 16,0 v=0"}},
        GestureCase{"VerticalFlingHasNoVelocity",
                    flick(0, 40, 2),
                    {"tap 0,0 L", "moveStart 0,40 pos=0,40", "moveUpdate 0,80 pos=100,280 d=0,40",
                     "moveEnd 0,80 v=0"}},
        GestureCase{"PauseBeforeReleaseIsNoFling",
                    {down(0, 0), wait(10), move(20, 0), wait(10), move(40, 0), wait(60), up(40, 0)},
                    {"tap 0,0 L", "moveStart 20,0 pos=20,0", "moveUpdate 40,0 pos=140,200 d=20,0",
                     "moveEnd 40,0 v=0"}},
        GestureCase{
            "DesktopReportsPressedMovesAsHover",
            {down(0, 0), move(1, 0), move(5, 0), up(5, 0)},
            {"tap 0,0 L", "hover 1,0", "hover 5,0", "moveStart 5,0 pos=5,0", "moveEnd 5,0 v=0"},
            State::Unknown,
            {.isPC = true}}),
    [](const auto& p) { return std::string(p.param.name); });

// Scale is relative to the finger distance at scaleStart, not at the second down. In TwoFingers
// the gap is 20 at the down, 40 at the start and 80 at the next move, which gives 2; the first
// finger's 2 px move then logs nothing. The start waits for a move, so lifting first logs scaleEnd
// without a scaleStart. With three fingers down nothing is logged; once the third lifts, the other
// two start afresh, and the gap grows from sqrt(2000) to sqrt(3200), a ratio of 1.26491.
INSTANTIATE_TEST_SUITE_P(
    Scale, GestureTable,
    ::testing::Values(GestureCase{"TwoFingers",
                                  {down(10, 10, 1, 1), down(30, 10, 1, 2), move(50, 10, 2),
                                   move(90, 10, 2), move(10, 12, 1), up(90, 10, 2)},
                                  {"tap 10,10 L", "scaleStart 30,10", "scale 2", "scaleEnd"},
                                  State::Unknown},
                      GestureCase{"SecondFingerStopsTheLongPress",
                                  {down(10, 10, 1, 1), down(30, 10, 1, 2), wait(400)},
                                  {"tap 10,10 L"},
                                  State::ScaleStart},
                      GestureCase{"LiftBeforeAnyMoveEndsTheScale",
                                  {down(10, 10, 1, 1), down(30, 10, 1, 2), up(30, 10, 2)},
                                  {"tap 10,10 L", "scaleEnd"},
                                  State::Unknown},
                      GestureCase{"ThirdFingerLiftedStartsANewScale",
                                  {down(0, 0, 1, 1), down(40, 0, 1, 2), down(80, 0, 1, 3),
                                   move(90, 0, 3), up(90, 0, 3), move(0, 20, 1), move(0, 40, 1)},
                                  {"tap 0,0 L", "scaleStart 20,10", "scale 1.26491"},
                                  State::Scalling}),
    [](const auto& p) { return std::string(p.param.name); });

// A range needs more than 50 px from the down point: x = 60 is exactly 50 away and logs nothing,
// while 61 logs moveRight. A click, here with 40 px of movement, ends with range=0 and a tapUp; a
// range ends with range=1 and no tapUp. A right press logs rightDown instead of tap, gives no long
// press although 500 ms pass in the last case, and leaves the state at Unknown.
INSTANTIATE_TEST_SUITE_P(
    RightButton, GestureTable,
    ::testing::Values(GestureCase{"Click",
                                  {down(10, 10, 2), move(50, 10), up(50, 10)},
                                  {"rightDown", "rightUp 10,10->50,10 range=0 R", "tapUp 50,10 R"},
                                  State::Unknown},
                      GestureCase{
                          "RangeSelection",
                          {down(10, 10, 2), move(60, 10), move(61, 10), move(62, 10), up(62, 10)},
                          {"rightDown", "moveRight 10,10->61,10", "moveRight 10,10->62,10",
                           "rightUp 10,10->62,10 range=1 R"}},
                      GestureCase{"NeitherTimerNorDrag",
                                  {down(10, 10, 2), wait(500), move(200, 10), wait(700)},
                                  {"rightDown", "moveRight 10,10->200,10"},
                                  State::Unknown}),
    [](const auto& p) { return std::string(p.param.name); });

// After a reported cancel the move to 50,10 logs nothing, yet the state stays MoveStart. Without
// the callback the same cancel ends the drag as an up does, with moveEnd and state Unknown.
// Pointers 7 and 8 were never pressed, so their up and cancel are ignored. Claiming a wheel
// depends on the swallow flag and a vertical delta, not on the scroll callback; a wheel that
// passes logs no scroll line either. Scroll reports carry the local point in pos too: 40,30, not
// 140,230.
INSTANTIATE_TEST_SUITE_P(
    CancelHoverWheel, GestureTable,
    ::testing::Values(
        GestureCase{"CancelIsReportedAndKeepsTheState",
                    {down(10, 10), move(30, 10), cancel(30, 10), move(50, 10)},
                    {"tap 10,10 L", "moveStart 30,10 pos=30,10", "cancel 30,10 L"},
                    State::MoveStart},
        GestureCase{"CancelOfARightButton",
                    {down(10, 10, 2), cancel(10, 10)},
                    {"rightDown", "cancel 10,10 R"}},
        GestureCase{"WithoutItsCallbackACancelIsAnUp",
                    {down(10, 10), move(30, 10), cancel(30, 10)},
                    {"tap 10,10 L", "moveStart 30,10 pos=30,10", "moveEnd 30,10 v=0"},
                    State::Unknown,
                    {.cancel = false}},
        GestureCase{"UpOfAnUnknownPointer", {up(10, 10, 7), cancel(10, 10, 8)}, {}, State::Unknown},
        GestureCase{"Hover", {hover(5, 6), hover(7, 8)}, {"hover 5,6", "hover 7,8"}},
        GestureCase{"PressedMovesAreNoHoverOffDesktop", {down(0, 0), move(1, 0)}, {"tap 0,0 L"}},
        GestureCase{
            "WheelClaimed",
            {wheel(0, 53), wheel(0, -106)},
            {"scroll 40,30 pos=40,30 53 U", "claimed", "scroll 40,30 pos=40,30 -106 U", "claimed"}},
        GestureCase{"HorizontalWheelPasses", {wheel(53, 0)}, {"passed"}},
        GestureCase{
            "WheelNotSwallowed", {wheel(0, 53)}, {"passed"}, std::nullopt, {.swallow = false}},
        GestureCase{"WheelClaimedWithoutItsCallback",
                    {wheel(0, 53)},
                    {"claimed"},
                    std::nullopt,
                    {.scroll = false}}),
    [](const auto& p) { return std::string(p.param.name); });

// A timer that outlives the detector must not reach it.
TEST(KLineGestureDetector, EndingCancelsItsTimers) {
    // Outlives the inner scope, so a late callback would still have a valid log to show up in.
    Log log;
    testing::FakeGestureClock clock;
    {
        KLineGestureDetector detector(recording(log), clock, false);
        // The recorder sets onLongPress, so this down leaves one timer waiting.
        detector.onPointerDown({1, {0, 0}, {0, 0}, 1});
        EXPECT_EQ(clock.pendingCount(), 1u);
    }
    // Destroying the detector drops its timer handle, which clears the flag that pendingCount
    // reads.
    EXPECT_EQ(clock.pendingCount(), 0u);
    // Well past the 350 ms long press, which would add a line if its timer were still live; the
    // tap was logged at the down itself.
    clock.advance(std::chrono::milliseconds(1000));
    EXPECT_EQ(log, Log{"tap 0,0 L"});
}

}  // namespace
}  // namespace quillon
