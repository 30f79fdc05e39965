// The chart's pointer handlers: the crosshair position, the taps handed to the drawings, the
// drag modes and the routing of every drag step.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/UI/ChartWindow/Section/section_manager.h"
#include "app/UI/ChartWindow/cross_node.h"
#include "app/UI/ChartWindow/kline_gesture_detector.h"
#include "app/UI/ChartWindow/tests/viewport/viewport_fixture.h"

namespace quillon::viewport_test {
namespace {

// The canvas stands at (10, 20) in its window.
class OffsetCanvas final : public ChartRepaintTarget {
  public:
    void repaint(bool) override { ++repaints; }
    // Takes off the origin that window() and moveAt() add, so canvas (100, 50) is window (110, 70)
    // and comes back as (100, 50).
    QPointF canvasPosOfWindowPos(QPointF windowPos) const override { return windowPos - kOrigin; }
    // The two coordinates differ from zero and from each other, so a handler that skips the
    // conversion or swaps the axes yields a wrong position in the checks.
    static constexpr QPointF kOrigin{10, 20};
    int repaints = 0;
};

// A drawing layer that takes taps while `takes` is set and records what reached it.
class RecordingDrawings final : public DrawToolManagerBase {
  public:
    // Answers with the flag and records nothing; a test sees a taken tap through
    // ChartViewport::isDragDrawTool() and the calls that follow.
    bool onTap(const QPointF&) override { return takes; }
    void onTapUp() override { ++tapUps; }
    bool onDoubleTap() override { return takes; }
    void onMouseMove(const QPointF& position) override { moves.push_back(position); }
    void onDrag(const QPointF& position) override { drags.push_back(position); }

    bool takes = false;
    int tapUps = 0;
    std::vector<QPointF> moves;
    std::vector<QPointF> drags;
};

// What the crosshair painter hears.
struct PointerNotes {
    // The callbacks capture this, so an instance has to stay where it was built. Notes published
    // before its construction are not in the lists, which lets a test arrange the chart first and
    // then count from zero.
    PointerNotes() {
        subs.push_back(
            observe(topics::kChartTap, [this](const ChartPointerNote& n) { taps.push_back(n); }));
        subs.push_back(observe(topics::kChartTapUp,
                               [this](const ChartPointerNote& n) { tapUps.push_back(n); }));
        subs.push_back(observe(topics::kChartMoveUpdate,
                               [this](const ChartPointerNote& n) { moves.push_back(n); }));
    }
    std::vector<ChartPointerNote> taps, tapUps, moves;
    // Declared last and so destroyed first, while the vectors the callbacks push into still exist.
    std::vector<engine::Subscription> subs;
};

// A pointer step at a canvas point: (200, 150) gives localPosition (200, 150) and position (210,
// 170). The delta is taken as given and not worked out from an earlier point, so a test has to
// pass one that fits its steps.
MoveEvent moveAt(QPointF canvas, QPointF delta = {}) {
    MoveEvent e;
    e.localPosition = canvas;
    e.position = canvas + OffsetCanvas::kOrigin;
    e.delta = delta;
    return e;
}

// The move start carries the canvas position in both fields.
MoveEvent startAt(QPointF canvas) {
    MoveEvent e = moveAt(canvas);
    // Undoes the window offset moveAt() added: (495, 100) stays (495, 100) instead of becoming
    // (505, 120).
    e.position = canvas;
    return e;
}

// A loaded chart of 200 bars whose viewport repaints onto a counting canvas and whose drawing
// layer is the recording one, so that a test can call the pointer handlers directly and read what
// came out.
class ChartPointer : public ViewportTest {
  protected:
    void SetUp() override {
        ViewportTest::SetUp();
        makeChart();
        load(risingBars(200));
        // Attached after the load, so repaints caused by building and filling the chart are not in
        // the count that the crosshair test expects to be exactly 1.
        view().setRepaintTarget(&canvas_);
        auto drawings = std::make_unique<RecordingDrawings>();
        // The pointer is taken before the move, which leaves the unique_ptr empty. From then on
        // the chart's managers own the object.
        drawings_ = drawings.get();
        chart().managers.drawing = std::move(drawings);
        // The flag is set and read through static functions, not through one viewport, so a value
        // left by an earlier test in the same process would make moveCross() and the drags go to
        // the drawings here.
        ChartViewport::setDragDrawTool(false);
    }
    void TearDown() override {
        // Detached before the base fixture is torn down: canvas_ belongs to this class and is
        // destroyed before the base class's members, so the view must not keep a pointer to it.
        view().setRepaintTarget(nullptr);
        ViewportTest::TearDown();
    }
    // The window position of a canvas point.
    static QPointF window(QPointF canvas) { return canvas + OffsetCanvas::kOrigin; }
    // Bar 0 is centred at fOffsetX and the others follow at fSpaceX: with an offset of 5 and a
    // spacing of 10, bar 3 is at 35. Both values are read at the time of the call, so a result
    // kept from before a scroll no longer fits.
    double centreOf(std::size_t bar) const {
        return chart_->fOffsetX + static_cast<double>(bar) * chart_->fSpaceX;
    }

    OffsetCanvas canvas_;
    // Not owned; valid as long as the chart's managers keep the drawing layer set in SetUp().
    RecordingDrawings* drawings_ = nullptr;
};

// ---- The crosshair position ----

struct CrossCase {
    const char* name;
    // From the centre of the newest shown bar, in bars and pixels.
    int bars;
    // Has to stay within half a bar's spacing, because the expected crosshair centre leaves it
    // out.
    double pixels;
    // Whether crossKLineNode() finds a bar there; the position and the time are expected in either
    // case.
    bool onABar;
};

class CrossNodeTable : public ChartPointer, public ::testing::WithParamInterface<CrossCase> {};

TEST_P(CrossNodeTable, SnapsToTheBarUnderThePointer) {
    const CrossCase& c = GetParam();
    const std::size_t newest = chart().vtKLineNode.size() - 1;
    // For {-3, 1} this is one pixel right of the centre three bars before the newest. The
    // crosshair is then expected on that centre without the pixel, and its time 180 below the
    // newest bar's.
    const double x = centreOf(newest) + c.bars * chart().fSpaceX + c.pixels;
    const QPointF global = window({x, 123.5});
    std::vector<std::shared_ptr<const CrossNode>> sent;
    auto sub = view().crossStream.stream().listen([&](auto node) { sent.push_back(node); });

    view().moveCross(global);

    const auto& node = view().pCrossNode;
    ASSERT_TRUE(node);
    EXPECT_DOUBLE_EQ(node->crossPos.x(), centreOf(newest) + c.bars * chart().fSpaceX);
    EXPECT_DOUBLE_EQ(node->crossPos.y(), 123.5);
    EXPECT_EQ(node->globalPos, global);
    // The local position keeps the pointer's own x, whereas crossPos above holds the bar's centre;
    // only y is the same in both.
    EXPECT_EQ(node->localPos, QPointF(x, 123.5));
    EXPECT_EQ(node->iKLineTime, chart().vtKLineNode[newest].iTime + c.bars * 60);
    EXPECT_EQ(view().crossKLineNode() != nullptr, c.onABar);
    if (c.onABar) {
        EXPECT_EQ(view().crossKLineNode()->iTime, node->iKLineTime);
    }
    // One move sends one node, and it is the very object the view keeps, not an equal copy.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.front(), node);
    ASSERT_EQ(drawings_->moves.size(), 1u);
    // The drawings get the canvas position before snapping, so a drawing can follow the pointer
    // between two bar centres.
    EXPECT_EQ(drawings_->moves.front(), QPointF(x, 123.5));
    EXPECT_EQ(canvas_.repaints, 1);
}

INSTANTIATE_TEST_SUITE_P(Positions, CrossNodeTable,
                         ::testing::Values(CrossCase{"OnTheCentre", 0, 0, true},
                                           CrossCase{"JustLeftOfIt", 0, -4, true},
                                           CrossCase{"JustRightOfIt", 0, 4, true},
                                           CrossCase{"ThreeBarsBack", -3, 1, true},
                                           // Past the newest bar the time runs on by the period.
                                           CrossCase{"TwoBarsPastTheNewest", 2, 0, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ChartPointer, TheMouseLeavingHidesTheCrosshair) {
    std::vector<bool> hover;
    std::vector<bool> crossShown;
    auto h = view().hoverStream.stream().listen([&](bool in) { hover.push_back(in); });
    auto c = view().crossStream.stream().listen(
        [&](auto node) { crossShown.push_back(node != nullptr); });
    view().onMouseEnter();
    EXPECT_TRUE(view().bMouseIn);
    view().moveCross(window({100, 100}));
    view().onMouseExit();
    EXPECT_FALSE(view().bMouseIn);
    EXPECT_FALSE(view().pCrossNode);
    EXPECT_EQ(hover, (std::vector<bool>{true, false}));
    // The move sends a node and the exit sends null; entering sends nothing on this stream.
    EXPECT_EQ(crossShown, (std::vector<bool>{true, false}));
}

TEST_F(ChartPointer, BeforeTheHistoryLoadedOnlyTheTapUpAndTheExitAct) {
    // The bars from SetUp() are still there, so what holds the handlers back below is this flag
    // and not an empty chart.
    chart().bLoadFinish = false;
    PointerNotes notes;
    const double offset = chart().fOffsetX;
    // Put in by hand, since moveCross() places none in this state; without it the exit at the end
    // would have nothing to clear.
    view().pCrossNode = std::make_shared<const CrossNode>();

    view().onTap(window({100, 100}));
    // At x = 495 a start would otherwise begin a price axis drag, so bDragAutoScale staying false
    // shows that the start was ignored.
    view().onDragStart(startAt({495, 100}));
    view().onMoveUpdate(moveAt({120, 100}, {20, 0}));
    view().showCross(window({100, 100}));
    view().moveCross(window({110, 100}));
    EXPECT_TRUE(notes.taps.empty());
    EXPECT_FALSE(view().bDragAutoScale);
    EXPECT_EQ(chart().fOffsetX, offset);
    EXPECT_FALSE(chart().bShowCross);
    EXPECT_TRUE(drawings_->moves.empty());

    view().onTapUp(window({100, 100}));
    EXPECT_EQ(notes.tapUps.size(), 1u);
    view().onMouseExit();
    EXPECT_FALSE(view().pCrossNode);
}

// ---- The crosshair while the bars change ----

TEST_F(ChartPointer, ANewBarPlacesTheCrosshairAgainUnderThePointer) {
    const QPointF global = window({300, 100});
    view().moveCross(global);
    const std::int64_t timeBefore = view().pCrossNode->iKLineTime;
    std::vector<std::shared_ptr<const CrossNode>> sent;
    // Listens after the first moveCross(), so the list holds just what the new bar causes.
    auto sub = view().crossStream.stream().listen([&](auto node) { sent.push_back(node); });

    // Never scrolled: the bars move one place left under the pointer.
    chart().addKLine(bar(chart().getLastKLineITime() + 60, 400, 402, 398, 401));
    ASSERT_TRUE(view().pCrossNode);
    EXPECT_EQ(view().pCrossNode->globalPos, global);
    // The pointer stays at the same window position while the bars shift by one place, so the bar
    // now under it is one period of 60 later.
    EXPECT_EQ(view().pCrossNode->iKLineTime, timeBefore + 60);
    ASSERT_NE(view().crossKLineNode(), nullptr);
    EXPECT_EQ(view().crossKLineNode()->iTime, timeBefore + 60);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], view().pCrossNode);
}

TEST_F(ChartPointer, WithoutACrosshairANewBarTellsTheLegendsToShowTheNewest) {
    std::vector<std::shared_ptr<const CrossNode>> sent;
    auto sub = view().crossStream.stream().listen([&](auto node) { sent.push_back(node); });
    chart().addKLine(bar(chart().getLastKLineITime() + 60, 400, 402, 398, 401));
    // One null entry, not an empty list: the null is sent although there was no crosshair to take
    // away.
    EXPECT_EQ(sent, (std::vector<std::shared_ptr<const CrossNode>>{nullptr}));
}

TEST_F(ChartPointer, AHistoryBatchAndAClearHideTheCrosshair) {
    // The unary plus turns the lambdas into plain function pointers of one type. Two closures have
    // different types, and auto could not deduce a list from them.
    const auto cases = {
        +[](KLineParse& chart) { chart.insertHistoryKLine(risingBars(5, 1'600'000'000), 1); },
        +[](KLineParse& chart) { chart.clear(true); },
    };
    for (auto change : cases) {
        view().moveCross(window({300, 100}));
        // Set directly so that the check below sees the change itself turn it off.
        chart().bShowCross = true;
        std::vector<bool> shown;
        auto sub = view().crossStream.stream().listen(
            [&](auto node) { shown.push_back(node != nullptr); });
        change(chart());
        EXPECT_FALSE(view().pCrossNode);
        EXPECT_FALSE(chart().bShowCross);
        EXPECT_EQ(view().crossKLineNode(), nullptr);
        EXPECT_EQ(shown, (std::vector<bool>{false}));
        // The next pass places a crosshair again and needs bars for it, whatever the change did to
        // them.
        load(risingBars(200));
    }
}

TEST_F(ChartPointer, AKeyboardScrollPlacesTheCrosshairAgain) {
    const QPointF global = window({300, 100});
    view().moveCross(global);
    const std::int64_t timeBefore = view().pCrossNode->iKLineTime;
    view().onDragKLineByCount(3, 1);
    ASSERT_TRUE(view().pCrossNode);
    EXPECT_EQ(view().pCrossNode->globalPos, global);
    // Three older bars' worth of scrolling brings a bar 3 * 60 = 180 earlier under the same window
    // position.
    EXPECT_EQ(view().pCrossNode->iKLineTime, timeBefore - 3 * 60);
}

// ---- Taps ----

TEST_F(ChartPointer, ATapAndItsTapUpReachTheCrosshairPainterWithTheirChart) {
    PointerNotes notes;
    view().onTap(window({100, 50}));
    // One pixel away from the tap, so the checks can tell that the tap-up carries its own position
    // and not the tap's.
    view().onTapUp(window({101, 51}));
    ASSERT_EQ(notes.taps.size(), 1u);
    EXPECT_EQ(notes.taps[0].chart, &chart());
    EXPECT_EQ(notes.taps[0].local, QPointF(100, 50));
    EXPECT_EQ(notes.taps[0].global, window({100, 50}));
    ASSERT_EQ(notes.tapUps.size(), 1u);
    EXPECT_EQ(notes.tapUps[0].chart, &chart());
    EXPECT_EQ(notes.tapUps[0].local, QPointF(101, 51));
    EXPECT_EQ(drawings_->tapUps, 1);
}

TEST_F(ChartPointer, ATapStopsTheInertiaOfAnEarlierDrag) {
    view().onDragKLine({30, 0});
    view().onDragKLineEnd(3000);
    // Without this check the test would also pass if the timer had not started at all.
    ASSERT_TRUE(view().isDragTimerRunning());
    view().onTap(window({100, 50}));
    EXPECT_FALSE(view().isDragTimerRunning());
}

TEST_F(ChartPointer, ADrawingTakenByATapMovesInsteadOfTheChartUntilTheTapUp) {
    drawings_->takes = true;
    const double offset = chart().fOffsetX;
    view().moveCross(window({50, 60}));
    // Holding the pointer keeps the old node alive, so a new node cannot get the same address and
    // the comparisons below truly tell the two apart.
    const auto before = view().pCrossNode;

    view().onTap(window({100, 100}));
    EXPECT_TRUE(ChartViewport::isDragDrawTool());
    view().moveCross(window({150, 100}));
    view().onDragStart(startAt({100, 100}));
    view().onMoveUpdate(moveAt({130, 100}, {30, 0}));
    EXPECT_EQ(chart().fOffsetX, offset);
    EXPECT_EQ(view().pCrossNode, before);
    // The drawing gets the position of the step, not its delta, and the start adds no entry of its
    // own.
    EXPECT_EQ(drawings_->drags, (std::vector<QPointF>{{130, 100}}));

    // In this sequence the end of the move releases the drawing; onTapUp() is not called.
    view().onMoveEnd(moveAt({130, 100}));
    EXPECT_FALSE(ChartViewport::isDragDrawTool());
    view().moveCross(window({150, 100}));
    EXPECT_NE(view().pCrossNode, before);
}

TEST_F(ChartPointer, ADoubleTapTurnsTheCrosshairLinesOffAndOnUnlessADrawingTakesIt) {
    // The setting lives in a singleton and outlasts the test. The two double taps switch it off
    // and on again, and the third is taken by the drawing, so it ends as it began.
    auto& showCross = SettingData::GetInstance().showCross;
    ASSERT_TRUE(showCross.get());
    view().onDoubleTap();
    EXPECT_FALSE(showCross.get());
    view().onDoubleTap();
    EXPECT_TRUE(showCross.get());
    drawings_->takes = true;
    view().onDoubleTap();
    EXPECT_TRUE(showCross.get());
}

TEST_F(ChartPointer, ALongPressDuringTheInertiaShowsNoCrosshair) {
    view().onDragKLine({30, 0});
    // The drag has not been ended yet, and that is enough for the call to be refused. After
    // onDragKLineEnd(0) the same call shows the crosshair.
    view().showCross(window({100, 100}));
    EXPECT_FALSE(chart().bShowCross);
    EXPECT_FALSE(view().pCrossNode);
    view().onDragKLineEnd(0);
    view().showCross(window({100, 100}));
    EXPECT_TRUE(chart().bShowCross);
    EXPECT_TRUE(view().pCrossNode);
}

// ---- Drag modes and routing ----

struct DragCase {
    const char* name;
    // Sets the mode flags directly on the view, without going through onDragStart(), so a row can
    // combine flags at will. It is a plain function pointer, so the lambdas in the table cannot
    // capture.
    void (*arrange)(ChartViewport&);
    bool scrolls;
    bool movesTheCrosshair;
    bool scalesTheHeight;
};

class DragRouting : public ChartPointer, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragRouting, EachStepGoesToTheFirstModeThatApplies) {
    const DragCase& c = GetParam();
    c.arrange(view());
    PointerNotes notes;
    // Both values are read after arrange(), so the comparisons below measure the one step and not
    // the set-up.
    const double offset = chart().fOffsetX;
    const double share = view().fPriceRatio;

    // The delta has a part in both directions, 25 across and 40 down, so a scroll and a change of
    // height would each show if the step went to the wrong mode.
    view().onMoveUpdate(moveAt({200, 150}, {25, 40}));

    EXPECT_EQ(chart().fOffsetX != offset, c.scrolls);
    EXPECT_EQ(!notes.moves.empty(), c.movesTheCrosshair);
    if (c.movesTheCrosshair) {
        EXPECT_EQ(notes.moves[0].local, QPointF(200, 150));
        ASSERT_TRUE(view().pCrossNode);
        EXPECT_EQ(view().pCrossNode->localPos, QPointF(200, 150));
    }
    EXPECT_EQ(view().fPriceRatio != share, c.scalesTheHeight);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, DragRouting,
    ::testing::Values(DragCase{"Unlocked", [](ChartViewport&) {}, true, false, false},
                      DragCase{"AlertLine",
                               [](ChartViewport& v) {
                                   v.bLockMove = true;
                                   v.bDragWarn = true;
                               },
                               false, true, false},
                      DragCase{"ConditionLine",
                               [](ChartViewport& v) {
                                   v.bLockMove = true;
                                   v.bDragCondition = true;
                               },
                               false, true, false},
                      DragCase{"PriceAxis",
                               [](ChartViewport& v) {
                                   v.bLockMove = true;
                                   v.bDragAutoScale = true;
                               },
                               false, false, true},
                      // An alert line comes before the price axis.
                      DragCase{"AlertLineBeforeAxis",
                               [](ChartViewport& v) {
                                   v.bLockMove = true;
                                   v.bDragWarn = true;
                                   v.bDragAutoScale = true;
                               },
                               false, true, false},
                      DragCase{"LockedWithoutAMode", [](ChartViewport& v) { v.bLockMove = true; },
                               false, false, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ChartPointer, ADragFromThePriceAxisStripScalesAndNeverScrolls) {
    const double offset = chart().fOffsetX;
    view().onDragStart(startAt({495, 100}));
    EXPECT_TRUE(view().bDragAutoScale);
    EXPECT_TRUE(view().bLockMove);
    // The 30 across would scroll an unlocked chart; the lock set by the start is what keeps the
    // offset.
    view().onMoveUpdate(moveAt({495, 140}, {30, 40}));
    EXPECT_EQ(chart().fOffsetX, offset);
    view().onMoveEnd(moveAt({495, 140}));
    EXPECT_FALSE(view().bDragAutoScale);
    EXPECT_FALSE(view().bLockMove);
    // The two drag flags are reset by the end of the move, but automatic scaling is off
    // afterwards.
    EXPECT_FALSE(view().bAutoScale);
}

TEST_F(ChartPointer, ADragInThePlotLeavesTheLockAsTheTapSetIt) {
    view().onDragStart(startAt({200, 100}));
    // False only when none of the three modes was started.
    EXPECT_FALSE(view().bDragAutoScale || view().bDragIndicatorResize || view().bDragSection);
    EXPECT_FALSE(view().bLockMove);
    // A line drag the crosshair painter's tap started stays locked.
    view().bLockMove = true;
    view().onDragStart(startAt({200, 100}));
    EXPECT_TRUE(view().bLockMove);
}

TEST_F(ChartPointer, ASectionEdgeDragReleasesTheChartWhenItEnds) {
    SectionManager& section = view().klineSectionManager();
    const double left = centreOf(chart().vtDrawNode[5]);
    const double right = centreOf(chart().vtDrawNode[20]);
    // Gives the section its two edges at the centres of shown bars, so that the start at the right
    // one below falls exactly on an edge.
    section.resetRightRect(QPointF(left, 0), QPointF(right, 0), true);
    view().onDragStart(startAt({right, 100}));
    ASSERT_TRUE(view().bDragSection);
    ASSERT_TRUE(view().bLockMove);
    const double offset = chart().fOffsetX;
    view().onMoveUpdate(moveAt({right - 30, 100}, {-30, 0}));
    EXPECT_EQ(chart().fOffsetX, offset);
    EXPECT_NE(section.dragType(), SectionDragType::Drag_NONE);

    view().onMoveEnd(moveAt({right - 30, 100}));
    EXPECT_FALSE(view().bDragSection);
    // A lock left on here would keep the next drag from scrolling, as in the table's row with the
    // lock alone.
    EXPECT_FALSE(view().bLockMove);
    // The chart scrolls again with the next drag.
    view().onDragStart(startAt({200, 100}));
    view().onMoveUpdate(moveAt({230, 100}, {30, 0}));
    EXPECT_NE(chart().fOffsetX, offset);
}

TEST_F(ChartPointer, AScrollEndsWithATapUpForTheCrosshairPainter) {
    PointerNotes notes;
    view().onDragStart(startAt({200, 100}));
    view().onMoveUpdate(moveAt({230, 100}, {30, 0}));
    view().onMoveEnd(moveAt({230, 100}));
    // No onTapUp() was called: the end of the move publishes the note, with window (240, 120)
    // turned back into canvas (230, 100).
    ASSERT_EQ(notes.tapUps.size(), 1u);
    EXPECT_EQ(notes.tapUps[0].local, QPointF(230, 100));
    EXPECT_FALSE(view().bDragKLine);
}

}  // namespace
}  // namespace quillon::viewport_test
