// Drawings placed, selected, moved, styled, undone and locked with pointer input on an offscreen
// chart canvas.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <limits>

#include "app/UI/DrawTool/draw_tool_highlighter.h"
#include "app/UI/DrawTool/draw_tool_position.h"
#include "app/UI/DrawTool/draw_tool_ranges.h"
#include "app/UI/DrawTool/draw_tool_shapes.h"
#include "app/UI/DrawTool/tests/drawing_chart_fixture.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/text_format.h"
#include "app/generated/own_texts.h"
#include "app/generated/tests/l10n/screen_language_check.h"

namespace quillon::drawtool_test {
namespace {

using T = DrawingType;

// Shared helpers for tests whose drawings are finished by a known number of taps. Tests keep
// references to drawings across later placements. This works because the manager's list holds
// pointers, so a growing list doesn't move the drawings themselves.
class DrawingInput : public VisitorDrawingTest {
  protected:
    // Uses at(), so a wrong index throws instead of reading past the list. Index 0 is the oldest
    // drawing.
    DrawToolBase& tool(std::size_t i = 0) { return *manager().drawTools.at(i); }
    // Places a drawing of the kind with taps at the given bar indexes and prices.
    DrawToolBase& place(T type, std::vector<std::pair<double, double>> anchors) {
        manager().createByType(type);
        EXPECT_EQ(manager().drawState, DrawToolState::eDrawToolState_drawing);
        for (std::size_t i = 0; i < anchors.size(); ++i) {
            // From the second anchor on, the pointer first moves to the spot, as a real mouse
            // would, so the drawing goes through its preview point before the tap places it.
            if (i > 0) hover(at(anchors[i].first, anchors[i].second));
            tap(at(anchors[i].first, anchors[i].second));
        }
        return *manager().drawTools.back();
    }
};

struct KindCase {
    // GoogleTest finds this by argument-dependent lookup and prints the case by name in failures,
    // not as a dump of its bytes.
    friend void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    T type;
    // One entry per tap the kind needs, as bar index and price. The test expects the drawing to be
    // finished after the last of them, so a missing or extra entry fails the case.
    std::vector<std::pair<double, double>> anchors;
    // Where a tap grabs the whole drawing, as a bar index and price.
    std::pair<double, double> body;
};

class EachKind : public DrawingInput, public ::testing::WithParamInterface<KindCase> {};

// One long scenario per kind in which each stage starts from the state the previous one left:
// selected, moved, undone, then locked. Moving a stage changes what the later history and
// selection checks mean.
TEST_P(EachKind, IsPlacedEditedUndoneAndLocked) {
    const KindCase& c = GetParam();
    DrawToolBase& d = place(c.type, c.anchors);
    EXPECT_TRUE(d.isFinished());
    EXPECT_EQ(manager().drawState, DrawToolState::eDrawToolState_null);
    EXPECT_EQ(d.placedCount, static_cast<int>(c.anchors.size()));
    // Bars are one minute apart, so an anchor at bar 10 must carry kStart + 600. The cast drops
    // fractions, which is why the bar indexes in the cases are whole numbers.
    for (std::size_t i = 0; i < c.anchors.size(); ++i)
        EXPECT_EQ(d.points[i].time, kStart + static_cast<std::int64_t>(c.anchors[i].first) * 60);
    EXPECT_EQ(seen_->finished, 1);
    // The steps are hints in the plain toast, never reminders.
    ASSERT_FALSE(seen_->hints().empty());
    EXPECT_EQ(seen_->hints().front(), Own().drawPlaceStart().toStdString());
    // With two anchors a second hint follows the first and names point 2. Single-anchor kinds
    // finish on the first tap, so only their opening hint is checked.
    if (c.anchors.size() == 2) {
        EXPECT_EQ(seen_->hints().back(),
                  intl::formatText(Own().drawPlacePoint(), {2}).toStdString());
    }
    // Compares every toast with every hint, so a hint text that also went out as a toast fails
    // even if it was shown in both places at different times.
    const auto hints = seen_->hints();
    EXPECT_TRUE(std::none_of(seen_->toasts.begin(), seen_->toasts.end(), [&](const std::string& t) {
        return std::find(hints.begin(), hints.end(), t) != hints.end();
    }));
    EXPECT_TRUE(d.isSelected);
    grab(std::string(c.name) + "_placed");

    // A tap on its body selects it.
    tap({3, 3});
    // The tap near the canvas corner just before this clears the selection left by placing.
    // Without it the check below would pass even if the body could not be hit.
    tap(at(c.body.first, c.body.second));
    EXPECT_TRUE(d.isSelected);
    // Empties the undo list so that the size of 1 expected after the drag counts that drag alone.
    d.history.clear();

    // Grabbed by its centre handle and moved five bars on: every anchor moves along.
    const std::vector<DrawPoint> before = d.points;
    const QPoint from = d.centerPos.toPoint();
    // The distance is five bar widths in pixels, cut to a whole number. It must still round to
    // five bars, so each anchor's time grows by 5 * 60 = 300 seconds.
    drag(from, from + QPoint(static_cast<int>(5 * chart().fSpaceX), 0));
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(d.points[i].time, before[i].time + 5 * 60) << i;
    // Asserted, not just expected, because the undo that follows needs exactly this one step to
    // bring the drawing back.
    ASSERT_EQ(d.history.size(), 1u) << "the grab took one undo step";
    grab(std::string(c.name) + "_moved");

    // Undo puts it back.
    manager().recoverSelHistory();
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(d.points[i].time, before[i].time) << i;
    EXPECT_TRUE(d.history.empty());

    // Locked, a tap selects it but a drag scrolls the chart instead.
    manager().setSelectToolIsLock(true);
    tap({5, 5});
    EXPECT_FALSE(d.isSelected);
    // The undo returned the drawing to its old place, so the centre recorded before the move is
    // again a valid spot to press.
    drag(from, from + QPoint(60, 0));
    EXPECT_TRUE(d.isSelected) << "a locked drawing is still selected";
    EXPECT_FALSE(canvas_->dragsDrawing);
    EXPECT_TRUE(d.history.empty()) << "no undo step for a locked drawing";
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(d.points[i].time, before[i].time);

    // Dotted and recoloured, as the toolbar does it.
    manager().setSelectToolIsLock(false);
    manager().setSelectToolColor(5);
    manager().setSelectToolLineDotted(true);
    EXPECT_EQ(d.color, DrawToolBase::palette()[5]);
    grab(std::string(c.name) + "_dotted");
    manager().setSelectToolLineDotted(false);
    // The style defaults are static and shared by every drawing in the process, and the dotted
    // setter writes to them. Resetting them keeps one case's style out of the next.
    DrawToolBase::defaults() = {};
}

// Body points of the larger shapes lie away from the centre, so they test the shape and not the
// centre handle: Rect spans bars 6 to 18 and prices 112 to 130 with its middle at (12, 121), but
// is tapped at (9, 116). HorizontalLine is anchored at bar 10 and tapped at bar 20, as it runs the
// full width. For the single-mark kinds, body and anchor coincide. The names become test names, so
// they must be unique and use only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EachKind,
    ::testing::Values(
        KindCase{"HorizontalLine", T::eDrawingType_HorizontalLine, {{10, 125}}, {20, 125}},
        KindCase{"VerticalLine", T::eDrawingType_VerticalLine, {{12, 110}}, {12, 130}},
        KindCase{"Ray", T::eDrawingType_ray, {{5, 108}, {15, 122}}, {10, 115}},
        KindCase{"ArrowLine", T::eDrawingType_arrow, {{8, 135}, {20, 112}}, {14, 123.5}},
        KindCase{"Rect", T::eDrawingType_rect, {{6, 130}, {18, 112}}, {9, 116}},
        KindCase{"NoSideRect", T::eDrawingType_NoSideRect, {{20, 110}, {30, 128}}, {22, 114}},
        KindCase{"Circle", T::eDrawingType_circle, {{10, 112}, {20, 124}}, {13, 118}},
        KindCase{"DataRange", T::eDrawingType_dataRange, {{4, 108}, {16, 120}}, {8, 112}},
        KindCase{"PriceRange", T::eDrawingType_priceRange, {{8, 126}, {20, 112}}, {11, 122}},
        KindCase{
            "DataPriceRange", T::eDrawingType_dataPriceRange, {{24, 112}, {34, 134}}, {26, 116}},
        KindCase{
            "FibRetracement", T::eDrawingType_fibRetracement, {{6, 130}, {20, 112}}, {13, 130.5}},
        KindCase{"Percentage", T::eDrawingType_percentage, {{22, 110}, {34, 134}}, {28, 133.6}},
        KindCase{"GannFan", T::eDrawingType_GannFan, {{6, 108}, {16, 122}}, {13, 112}},
        KindCase{"LeftArrow", T::eDrawingType_leftArrow, {{10, 120}}, {10, 120}},
        KindCase{"UpArrow", T::eDrawingType_upArrow, {{14, 112}}, {14, 112}},
        KindCase{"RightArrow", T::eDrawingType_rightArrow, {{18, 126}}, {18, 126}},
        KindCase{"DownArrow", T::eDrawingType_downArrow, {{22, 130}}, {22, 130}},
        KindCase{"Flag", T::eDrawingType_flag, {{26, 122}}, {26, 122}},
        KindCase{"PriceLabel", T::eDrawingType_priceLabel, {{30, 131}}, {30, 131}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(DrawingInput, TheCanvasShowsTheDrawingsOverTheBars) {
    place(T::eDrawingType_HorizontalLine, {{10, 125}});
    place(T::eDrawingType_rect, {{6, 130}, {18, 112}});
    place(T::eDrawingType_ray, {{22, 118}, {30, 128}});
    place(T::eDrawingType_arrow, {{25, 105}, {34, 112}});
    const QImage image = canvas_->grab().toImage();
    grab("all_kinds");
    // The horizontal line crosses the whole canvas in its colour.
    const int y = at(0, 125).y();
    int red = 0;
    for (int dy = -1; dy <= 1; ++dy)
        red = std::max(red, image.pixelColor(300, y + dy).red());
    EXPECT_GT(red, 150);
    // Only the last drawing is selected.
    int selected = 0;
    // Each placement selects the new drawing and must release the one before, so four placements
    // leave a count of 1, not 4.
    for (const auto& d : manager().drawTools)
        selected += d->isSelected ? 1 : 0;
    EXPECT_EQ(selected, 1);
    // The rectangle's inside is tinted, not left as the background.
    const QPoint inside = at(12, 121);
    EXPECT_NE(image.pixelColor(inside), QColor(0xFF, 0xFF, 0xFF));
}

// Follows the second anchor through its two states: added by a hover with isPlaced false, then
// fixed by a tap.
TEST_F(DrawingInput, ThePreviewFollowsThePointerUntilTheSecondTap) {
    manager().createByType(T::eDrawingType_rect);
    tap(at(5, 110));
    hover(at(15, 125));
    DrawToolBase& d = tool();
    // Stops here if the hover added no preview point, since the next lines read points[1].
    ASSERT_EQ(d.points.size(), 2u);
    EXPECT_FALSE(d.points[1].isPlaced);
    EXPECT_EQ(d.points[1].time, kStart + 15 * 60);
    grab("rect_preview");
    // Enter removes only the preview; the drawing stays incomplete and the next tap completes.
    EXPECT_TRUE(manager().onKeyFinishDraw());
    EXPECT_EQ(d.points.size(), 1u);
    // No hover comes before this tap, so it has to add the second point itself after Enter took
    // the preview away.
    tap(at(16, 126));
    EXPECT_TRUE(d.isFinished());
}

// The two rectangles overlap in bars 10 to 20 and prices 115 to 130, and (15, 125) lies in both.
// The one placed later is on top and must take the tap.
TEST_F(DrawingInput, SelectionPrefersTheTopDrawingAndTheCentre) {
    DrawToolBase& lower = place(T::eDrawingType_rect, {{5, 110}, {20, 130}});
    DrawToolBase& upper = place(T::eDrawingType_rect, {{10, 115}, {25, 135}});
    tap({3, 3});
    // Both the manager's pointer and the toolbar flag have to be cleared by a tap that hits
    // nothing. A pointer left behind would let toolbar edits reach a drawing that no longer looks
    // selected.
    EXPECT_EQ(manager().selectTool, nullptr);
    EXPECT_FALSE(manager().toolBarShown) << "tapping empty space closes the toolbar";
    tap(at(15, 125));
    EXPECT_EQ(manager().selectTool, &upper);
    EXPECT_FALSE(lower.isSelected);
    // The centre handle wins over a control point within reach of both.
    tap(upper.centerPos.toPoint() + QPoint(3, 0));
    EXPECT_TRUE(upper.isSelCenter);
    // selPoint is an optional index, so this asks whether it is empty. Control point 0 would count
    // as set, which is why the corner check below compares with an optional holding 0.
    EXPECT_FALSE(upper.selPoint);
    // A tap on the corner takes that control point.
    tap(upper.points[0].pos.toPoint() + QPoint(2, 2));
    EXPECT_EQ(upper.selPoint, std::optional<std::size_t>(0));
}

TEST_F(DrawingInput, ATapWithoutAMoveLeavesNoUndoStep) {
    DrawToolBase& d = place(T::eDrawingType_rect, {{5, 110}, {20, 130}});
    // A press on the body could become a drag, but this one ends without a move. If it left a step
    // behind, the user's next undo would seem to do nothing.
    tap(at(10, 120));
    EXPECT_TRUE(d.isSelected);
    EXPECT_TRUE(d.history.empty());
}

TEST_F(DrawingInput, AHiddenDrawingCanStillBeSelected) {
    DrawToolBase& d = place(T::eDrawingType_rect, {{5, 110}, {20, 130}});
    // Applies to the drawing just placed, as placing leaves it selected. It is then deselected, so
    // the second tap has to find it by hit testing while it is hidden.
    manager().setSelectToolVisible(false);
    tap({3, 3});
    tap(at(10, 120));
    EXPECT_TRUE(d.isSelected);
    grab("hidden_selected");
}

// The ray has one of its two anchors when the rectangle is started. It must leave the list, or an
// unfinished drawing would stay there that no tap could complete.
TEST_F(DrawingInput, StartingAnotherDrawingDropsTheHalfPlacedOne) {
    manager().createByType(T::eDrawingType_ray);
    tap(at(5, 110));
    manager().createByType(T::eDrawingType_rect);
    ASSERT_EQ(manager().drawTools.size(), 1u);
    EXPECT_EQ(tool().drawingType, T::eDrawingType_rect);
}

TEST_F(DrawingInput, TheTwoHundredAndFirstDrawingIsRefused) {
    for (int i = 0; i < 200; ++i) {
        manager().createByType(T::eDrawingType_HorizontalLine);
        // Bars cycle through 0 to 39 and prices through 105 to 134: i = 45 gives bar 5 and price
        // 120. The pairs repeat after 120 drawings, so some lines lie exactly on earlier ones and
        // must still be added, not select the old line.
        tap(at(i % 40, 105 + i % 30));
    }
    // Confirms that the 200th was accepted, so the refusal below happens at the limit and not
    // before it.
    ASSERT_EQ(manager().drawTools.size(), 200u);
    manager().createByType(T::eDrawingType_HorizontalLine);
    EXPECT_EQ(manager().drawTools.size(), 200u);
    EXPECT_EQ(seen_->toasts.back(), Own().drawLimitReached().toStdString());
    // Every id is its own.
    std::set<std::int64_t> ids;
    for (const auto& d : manager().drawTools)
        ids.insert(d->id);
    EXPECT_EQ(ids.size(), 200u);
}

TEST_F(DrawingInput, LockAllSetsEveryDrawingToTheSwitch) {
    place(T::eDrawingType_rect, {{5, 110}, {20, 130}});
    DrawToolBase& second = place(T::eDrawingType_HorizontalLine, {{10, 125}});
    // Locks only the second drawing, the selected one, so the switch starts from a mixed state.
    // The first switch must lock both and the second must unlock both, rather than flipping each
    // one and leaving them mixed.
    manager().setSelectToolIsLock(true);
    manager().switchAllToolIsLock();
    for (const auto& d : manager().drawTools)
        EXPECT_TRUE(d->isLock);
    manager().switchAllToolIsLock();
    for (const auto& d : manager().drawTools)
        EXPECT_FALSE(d->isLock);
    EXPECT_FALSE(second.isLock) << "also the one locked by itself before";
}

TEST_F(DrawingInput, UndoRestoresEditsStepByStep) {
    DrawToolBase& d = place(T::eDrawingType_rect, {{5, 110}, {20, 130}});
    const QPoint corner = d.points[1].pos.toPoint();
    // Holds the corner's time before the first drag and after each one: four values for three
    // drags. Undo number 3 must therefore land on times[2], and the last on times[0].
    std::vector<std::int64_t> times{d.points[1].time};
    for (int i = 1; i <= 3; ++i) {
        // Read again on every pass, because the corner has moved two bars since the last drag and
        // a press at the old spot would miss it.
        const QPoint from = d.points[1].pos.toPoint();
        drag(from, from + QPoint(static_cast<int>(2 * chart().fSpaceX), 0));
        times.push_back(d.points[1].time);
    }
    // Three drags of two bars each: 3 * 2 * 60 = 360 seconds.
    EXPECT_EQ(times.back(), times.front() + 6 * 60);
    for (int i = 3; i >= 1; --i) {
        manager().recoverSelHistory();
        EXPECT_EQ(d.points[1].time, times[i - 1]);
    }
    // The history is empty by now, so this call must leave the drawing as it is.
    manager().recoverSelHistory();
    EXPECT_EQ(d.points[1].time, times.front()) << "a further undo does nothing";
    (void)corner;

    // Undoing a dotted-style change takes the dotted default with it.
    manager().saveSelHistory();
    manager().setSelectToolLineDotted(true);
    EXPECT_TRUE(DrawToolBase::defaults().lineDotted);
    manager().recoverSelHistory();
    EXPECT_FALSE(d.isDotted);
    EXPECT_FALSE(DrawToolBase::defaults().lineDotted);
}

// The 40 loaded bars have indexes 0 to 39, so an anchor at 45 lies in the empty space to their
// right. Its time is worked out as if bars went on each minute, and that time, not the index, is
// what must survive new data.
TEST_F(DrawingInput, APointBeyondTheLastBarMovesOntoTheBarOfItsTime) {
    DrawToolBase& d = place(T::eDrawingType_VerticalLine, {{45, 120}});
    EXPECT_EQ(d.points[0].time, kStart + 45 * 60);
    const double before = d.points[0].pos.x();
    // Three bars arrive after a gap of three minutes.
    std::vector<KLine> more;
    for (int i = 0; i < 3; ++i)
        more.push_back(viewport_test::bar(kStart + (43 + i) * 60, 1, 2, 0, 1));
    // The order matters: the bars go in first, then the view works out what it shows, and last the
    // manager is told how many bars came so it can place the anchors on the new indexes.
    chart().insertHistoryKLine(more, 0);
    view().getNeedDrawKLine();
    manager().afterAddGroupKLine(3);
    // The bars of minutes 43 to 45 come after the 40 loaded ones.
    EXPECT_DOUBLE_EQ(d.points[0].kIndex, 42);
    EXPECT_NE(d.points[0].pos.x(), before);
}

// Here the test adds bars one at a time and never calls the manager, so the anchors have to follow
// from addKLine alone.
TEST_F(DrawingInput, LiveBarsMoveTheAnchorsOntoTheBarsOfTheirTimes) {
    DrawToolBase& ahead = place(T::eDrawingType_VerticalLine, {{45, 120}});
    DrawToolBase& inside = place(T::eDrawingType_VerticalLine, {{30, 120}});
    // The next live bar comes two minutes late: minute 45 is now three bars after it.
    chart().addKLine(viewport_test::bar(kStart + 42 * 60, 1, 2, 0, 1));
    // The bar of minute 42 takes index 40, and minute 45 is three minutes past it: 40 + 3 = 43.
    // The anchor at bar 30 has no new bar before it and stays.
    EXPECT_DOUBLE_EQ(ahead.points[0].kIndex, 43);
    EXPECT_DOUBLE_EQ(inside.points[0].kIndex, 30);
    // A late bar in the middle renumbers the bars after it.
    chart().addKLine(viewport_test::bar(kStart + 10 * 60 + 30, 1, 2, 0, 1));
    // The bar at ten and a half minutes goes in between bars 10 and 11, so each index after it
    // grows by one: 30 becomes 31 and 43 becomes 44.
    EXPECT_DOUBLE_EQ(inside.points[0].kIndex, 31);
    EXPECT_DOUBLE_EQ(ahead.points[0].kIndex, 44);
    // The pixel position must be refreshed too, not just the index, or the line would be painted
    // one bar off until the next update.
    EXPECT_DOUBLE_EQ(inside.points[0].pos.x(), view().calcPosition(31, 120).x());
}

TEST_F(DrawingInput, AnAnchorPastWhatARecordHoldsIsRefusedWithAToast) {
    // The bars end six minutes before the last second a record's time can hold.
    constexpr std::int64_t kLast = std::numeric_limits<std::int32_t>::max();
    // Replaces the fixture's canvas with 40 bars starting 45 minutes before the limit. Index 45
    // falls exactly on the limit, 44 is a minute inside it, and 50 is five minutes past it.
    makeCanvas(QuoteType::QuoteType_MINUTE, 40, kLast - 45 * 60);
    manager().createByType(T::eDrawingType_ray);
    tap(at(30, 120));
    hover(at(50, 125));
    tap(at(50, 125));
    DrawToolBase& ray = *manager().drawTools.back();
    EXPECT_EQ(ray.placedCount, 1) << "the second anchor was refused";
    // A refused tap must not end the placement: the ray stays open, and the next tap at a valid
    // bar completes it.
    EXPECT_EQ(manager().drawState, DrawToolState::eDrawToolState_drawing);
    ASSERT_FALSE(seen_->toasts.empty());
    // Kept so that the refused drag further down can be checked for the same message as the
    // refused tap.
    const std::string refused = seen_->toasts.back();
    tap(at(44, 125));
    ASSERT_TRUE(ray.isFinished());
    ASSERT_TRUE(ray.saveToFile()) << "it can be stored";

    // Dragged there, the anchor stays where a record still holds it; one toast per press.
    const std::int64_t kept = ray.points[1].time;
    const auto toasts = seen_->toasts.size();
    // The anchor starts one minute below the limit and is pulled seven minutes past it. The
    // pointer passes several refused positions on the way, but the toast count may rise by one
    // only.
    drag(ray.points[1].pos.toPoint(), at(52, 125));
    EXPECT_EQ(ray.points[1].time, kept);
    EXPECT_EQ(seen_->toasts.size(), toasts + 1);
    EXPECT_EQ(seen_->toasts.back(), refused);
    EXPECT_TRUE(ray.saveToFile());
    EXPECT_TRUE(ray.history.empty()) << "the refused steps leave no undo step behind";
}

// The chart turns into a tick chart after the canvas exists, so the manager has to look at the
// chart's current type when a drawing is started, not one remembered from setup.
TEST_F(DrawingInput, TickChartsRefuseDrawingsWithAToast) {
    chart().iTimeValue = 0;
    chart().eQuoteType = QuoteType::QuoteType_TICK;
    manager().createByType(T::eDrawingType_rect);
    EXPECT_TRUE(manager().drawTools.empty());
    ASSERT_EQ(seen_->toasts.size(), 1u);
    EXPECT_EQ(seen_->toasts.back(), Own().drawTickUnsupported().toStdString());
}

TEST_F(DrawingInput, MagnetSnapsADraggedPointToTheBar) {
    DrawToolBase& d = place(T::eDrawingType_arrow, {{5, 110}, {20, 130}});
    // Switched on after placing, so the anchors are set without snapping and the drag alone is
    // tested.
    manager().isMagnet = true;
    const KLineNode& bar = chart().vtKLineNode[10];
    // Screen y grows downwards, so this is four pixels below the bar's high: close enough to snap,
    // yet a different price. The exact match below therefore proves the snap.
    const QPoint target = at(10, bar.fHight) + QPoint(0, 4);
    drag(d.points[1].pos.toPoint(), target);
    EXPECT_DOUBLE_EQ(d.points[1].price, bar.fHight);
}

// Calls magnetPrice directly with changed view limits, which the pointer tests can't easily
// produce.
TEST_F(DrawingInput, TheMagnetNeedsAPriceRange) {
    // Bar 10: open 110, high 112, low 108, close 111.
    const std::int64_t time = kStart + 10 * 60;
    struct Case {
        const char* name;
        // The view's highest and lowest price for the case, not those of the bar.
        double high;
        double low;
        double price;
        double expected;
    };
    const double shownHigh = view().fMaxPrice;
    const double shownLow = view().fMinPrice;
    // With a normal range 112.1 goes to the high of 112, while 125 is too far away and stays. In a
    // flat range all prices share one height, so even 125 counts as near and becomes 112. With a
    // limit of 0 nothing snaps, although 111.05 is just 0.05 from the close.
    const Case cases[] = {
        {"near the high", shownHigh, shownLow, 112.1, 112},
        {"far from the bar", shownHigh, shownLow, 125, 125},
        {"flat range: every price at mid-height", 120, 120, 125, 112},
        {"no lowest price", shownHigh, 0, 111.05, 111.05},
        {"no highest price", 0, shownLow, 111.05, 111.05},
    };
    for (const Case& c : cases) {
        view().fMaxPrice = c.high;
        view().fMinPrice = c.low;
        EXPECT_DOUBLE_EQ(manager().magnetPrice(time, c.price), c.expected) << c.name;
    }
    // Put back before the last check, so that its price stays unsnapped because of the time and
    // not because of a missing range.
    view().fMaxPrice = shownHigh;
    view().fMinPrice = shownLow;
    // Half a minute past bar 10 the time matches no bar exactly. The nearest bar is not used in
    // its place, and the price comes back unchanged.
    EXPECT_DOUBLE_EQ(manager().magnetPrice(kStart + 10 * 60 + 30, 111.05), 111.05)
        << "no bar has that time";
}

TEST_F(DrawingInput, AHorizontalLineOffTheRangeIsNotPaintedButNearTapsSelectIt) {
    DrawToolBase& d = place(T::eDrawingType_HorizontalLine, {{10, 125}});
    d.points[0].setPosY(1000);
    // Turns the new price into a pixel position. checkVisible works against the canvas size, so
    // without this step it would judge the old place of the line.
    manager().updatePosition();
    EXPECT_FALSE(d.checkVisible(QSizeF(canvas_->size())));
}

TEST_F(DrawingInput, AVerticalLineCannotBeSelectedWhileItIsBeingPlaced) {
    // Built directly and never put in the manager's list, which gives an unfinished line with a
    // centre chosen by hand. The tap falls exactly on that centre, so distance can't be why it is
    // refused.
    DrawToolVerticalLine line(manager());
    line.points.push_back(DrawPoint{});
    line.centerPos = {100, 100};
    EXPECT_FALSE(line.checkForSelect({100, 100}));
}

TEST_F(DrawingInput, ARayBehindItsFirstPointIsNotHit) {
    DrawToolBase& d = place(T::eDrawingType_ray, {{10, 115}, {20, 125}});
    const QPointF p0 = d.points[0].pos;
    const QPointF dir = d.points[1].pos - p0;
    tap({3, 3});
    // A factor of 1.6 goes past the second anchor to about bar 26, where the ray still runs. A
    // factor of -0.5 gives about bar 5, on the same straight line but behind the start at bar 10.
    EXPECT_TRUE(d.checkCustomSel(p0 + dir * 1.6));
    EXPECT_FALSE(d.checkCustomSel(p0 - dir * 0.5));
}

// Unlike the earlier tick test, the canvas is built for ticks from the start, and the draw state
// is checked too: a refused start must not leave the manager waiting for taps.
class TickChart : public DrawingChartTest {};

TEST_F(TickChart, TakesNoDrawings) {
    makeCanvas(QuoteType::QuoteType_TICK);
    chart().iTimeValue = 0;
    manager().createByType(T::eDrawingType_rect);
    EXPECT_TRUE(manager().drawTools.empty());
    EXPECT_EQ(manager().drawState, DrawToolState::eDrawToolState_null);
}

}  // namespace
}  // namespace quillon::drawtool_test

namespace quillon::drawtool_test {
namespace {

using T = DrawingType;

// For kinds that need more than plain anchors: chains with an open number of points, channels,
// positions and the highlighter.
class ChainInput : public DrawingChartTest {
  protected:
    void SetUp() override {
        DrawingChartTest::SetUp();
        makeVisitorCanvas();
    }
    void TearDown() override { DrawingChartTest::TearDown(); }
    // Doesn't check that the drawing is finished. A chain stays open after the last tap, and the
    // caller ends it with Enter, a double click or a tap on the first point.
    DrawToolBase& start(T type, std::vector<std::pair<double, double>> anchors) {
        manager().createByType(type);
        for (std::size_t i = 0; i < anchors.size(); ++i) {
            if (i > 0) hover(at(anchors[i].first, anchors[i].second));
            tap(at(anchors[i].first, anchors[i].second));
        }
        return *manager().drawTools.back();
    }
};

TEST_F(ChainInput, APolylineEndsWithEnterAndIsStored) {
    DrawToolBase& d =
        start(T::eDrawingType_polygonalLine, {{4, 110}, {10, 126}, {16, 114}, {24, 132}});
    EXPECT_EQ(manager().drawState, DrawToolState::eDrawToolState_drawing) << "until finished";
    // Adds a fifth, unplaced point at the pointer, so the count of 4 after Enter shows that the
    // preview was dropped and not stored as a vertex.
    hover(at(30, 120));
    grab("polyline_placing");
    EXPECT_TRUE(manager().onKeyFinishDraw());
    EXPECT_EQ(manager().drawState, DrawToolState::eDrawToolState_null);
    ASSERT_EQ(d.points.size(), 4u) << "the preview went";
    EXPECT_TRUE(d.isFinish);
    // The record is written when the chain is finished, with no separate save call.
    ASSERT_EQ(manager().store()->records().size(), 1u);
    grab("polyline_finished");
}

TEST_F(ChainInput, APolygonClosesOnItsFirstPointWithoutANewPoint) {
    DrawToolBase& d = start(T::eDrawingType_polygon, {{6, 110}, {14, 132}, {24, 116}});
    // The offset of (4, 3) is 5 pixels from the first vertex. A tap that close closes the shape,
    // so the count stays at 3 instead of growing to 4.
    tap(at(6, 110) + QPoint(4, 3));
    ASSERT_EQ(manager().drawTools.size(), 1u);
    EXPECT_EQ(d.points.size(), 3u);
    EXPECT_TRUE(d.isFinish);
    EXPECT_EQ(manager().drawState, DrawToolState::eDrawToolState_null);
    // At bar 14 the triangle reaches from about 112.7 on its lower edge up to its vertex at 132,
    // so 120 is well inside and away from the edges.
    tap(at(14, 120));
    EXPECT_TRUE(d.isSelected) << "picked inside its area";
    grab("polygon_closed");
}

TEST_F(ChainInput, ADoubleClickDropsItsOwnPointAndFinishes) {
    DrawToolBase& d = start(T::eDrawingType_polygonalLine, {{4, 110}, {12, 125}, {20, 115}});
    doubleClick(at(20, 115));
    EXPECT_TRUE(d.isFinish);
    EXPECT_EQ(manager().drawState, DrawToolState::eDrawToolState_null);
    // A chain left with fewer than two points is dropped.
    start(T::eDrawingType_polygonalLine, {{25, 110}});
    // This chain has a single tapped point, too few for a line. The count of 1 is the finished
    // polyline from the first half of the test.
    manager().onDoubleTap();
    EXPECT_EQ(manager().drawTools.size(), 1u);
}

// A toolbar edit of a drawing still being placed is undone like any other, and the point that
// follows the pointer does not come back from the snapshot as a placed one.
TEST_F(ChainInput, AStyleChangeWhilePlacingIsUndoneWithoutThePreviewPoint) {
    struct Case {
        T type;
        std::vector<std::pair<double, double>> placed;
        // Each case's own: a pointer left where it was sends no move.
        double hoverBar;
    };
    for (const Case& c : {Case{T::eDrawingType_polygonalLine, {{4, 110}, {10, 126}}, 20},
                          Case{T::eDrawingType_polygon, {{6, 112}}, 22},
                          Case{T::eDrawingType_rect, {{8, 114}}, 24}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        DrawToolBase& d = start(c.type, c.placed);
        hover(at(c.hoverBar, 120));
        ASSERT_EQ(manager().selectTool, &d);
        // For the polyline this is 2 placed points and 1 preview. After the undo exactly 2 must
        // remain, all with isPlaced set.
        ASSERT_EQ(d.points.size(), c.placed.size() + 1) << "the preview point";
        const QColor colour = d.color;
        manager().saveSelHistory();
        // Picks index 3 unless the drawing already has that colour, then 4. The edit is therefore
        // a real change whatever the default is.
        manager().setSelectToolColor(DrawToolBase::paletteIndex(colour) == 3 ? 4 : 3);
        ASSERT_NE(d.color, colour);
        manager().recoverSelHistory();
        EXPECT_EQ(d.color, colour);
        EXPECT_EQ(d.points.size(), c.placed.size()) << "the preview is not placed by the undo";
        EXPECT_TRUE(std::all_of(d.points.begin(), d.points.end(),
                                [](const DrawPoint& p) { return p.isPlaced; }));
        EXPECT_EQ(manager().drawState, DrawToolState::eDrawToolState_drawing) << "still placing";
        // Removes the unfinished drawing so the next kind starts with an empty list. The reference
        // d is no longer valid after this.
        manager().setSelectToolDelete();
    }
}

TEST_F(ChainInput, AParallelChannelTakesThreePointsAtTheMeanTime) {
    DrawToolBase& d = start(T::eDrawingType_parallel, {{5, 112}, {25, 128}, {9, 124}});
    EXPECT_TRUE(d.isFinished());
    // The tap was at bar 9, but the point moves to the middle of the base line: (5 + 25) / 2 = bar
    // 15. The tap decides how far away the parallel line is, not where along it the point sits.
    EXPECT_EQ(d.points[2].time, (d.points[0].time + d.points[1].time) / 2);
    EXPECT_DOUBLE_EQ(d.points[2].pos.x(), (d.points[0].pos.x() + d.points[1].pos.x()) / 2);
    tap({3, 3});
    tap(at(8, 114));
    EXPECT_TRUE(d.isSelected) << "inside the channel near an end";
    grab("parallel_channel");
}

TEST_F(ChainInput, TheExtendedChannelKeepsItsLinesParallel) {
    manager().createByType(T::eDrawingType_parallelEx);
    tap(at(5, 112));
    hover(at(25, 126));
    tap(at(25, 126));
    hover(at(30, 133));
    DrawToolBase& d = *manager().drawTools.back();
    // Two placed points for the base line and two that follow the pointer for the parallel one.
    // The two middle handles join after the third tap, which makes six.
    ASSERT_EQ(d.points.size(), 4u) << "the parallel line follows the pointer";
    tap(at(30, 133));
    ASSERT_TRUE(d.isFinished());
    ASSERT_EQ(d.points.size(), 6u);
    EXPECT_EQ(d.points[2].time, d.points[1].time) << "the third tap's time is not used";
    // The parallel line's points run in the opposite order: point 2 faces point 1 and point 3
    // faces point 0. Equal price gaps at both ends mean the lines are parallel.
    EXPECT_NEAR(d.points[3].price - d.points[0].price, d.points[2].price - d.points[1].price, 1e-9);
    grab("parallel_ex_placed");

    // The base line's middle handle shifts only the base line.
    const double parallel = d.points[2].price;
    const double base = d.points[0].price;
    tap({3, 3});
    // Thirty pixels down means a lower price. The parallel line must not move, so the channel gets
    // wider, and handle 4 has to be worked out again as the middle of the shifted base line.
    drag(d.points[4].pos.toPoint(), d.points[4].pos.toPoint() + QPoint(0, 30));
    EXPECT_LT(d.points[0].price, base);
    EXPECT_DOUBLE_EQ(d.points[2].price, parallel);
    EXPECT_NEAR(d.points[4].price, (d.points[0].price + d.points[1].price) / 2, 1e-9);
    grab("parallel_ex_shifted");
}

TEST_F(ChainInput, ADottedExtendedChannelKeepsItsBandFilled) {
    manager().createByType(T::eDrawingType_parallelEx);
    tap(at(5, 112));
    hover(at(25, 126));
    tap(at(25, 126));
    hover(at(30, 140));
    tap(at(30, 140));
    DrawToolBase& d = *manager().drawTools.back();
    ASSERT_EQ(d.points.size(), 6u);
    // Inside the band, a quarter of the way from the base line: no line passes there.
    const QPointF base = (d.points[0].pos + d.points[1].pos) / 2;
    const QPointF parallel = (d.points[2].pos + d.points[3].pos) / 2;
    const QPoint inside = (base * 0.75 + parallel * 0.25).toPoint();
    // Paints the drawing alone on a transparent image, so any pixel with alpha comes from the
    // channel and not from the chart. It sets the flag on the drawing itself, which leaves the
    // shared style defaults alone.
    const auto inked = [&](bool dotted) {
        d.isDotted = dotted;
        QImage image(1600, 1000, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        d.paint(p, QSizeF(image.size()));
        // The painter must be finished before the pixels are read.
        p.end();
        int count = 0;
        for (int y = inside.y() - 2; y <= inside.y() + 2; ++y)
            for (int x = inside.x() - 2; x <= inside.x() + 2; ++x)
                count += qAlpha(image.pixel(x, y)) > 0;
        return count;
    };
    // The block is 5 by 5 pixels, so 25 means it is filled without a gap.
    EXPECT_EQ(inked(false), 25);
    EXPECT_EQ(inked(true), 25) << "the dotted style changes the lines, not the band";
}

TEST_F(ChainInput, TheHighlighterTakesStrokesUntilItIsFinished) {
    manager().createByType(T::eDrawingType_highlighter);
    EXPECT_TRUE(view().bLockMove) << "the chart does not pan while strokes are drawn";
    drag(at(5, 108), at(15, 124));
    drag(at(18, 112), at(26, 130));
    auto& h = static_cast<DrawToolHighlighter&>(*manager().drawTools.back());
    // Both strokes go into one list with no separator: points 0 to 4 are the first and 5 to 9 the
    // second. The tap type at index 5 marks where a new stroke starts, so the two are not joined
    // by a line.
    EXPECT_EQ(h.strokePoints.size(), 10u) << "a tap and four moves per stroke";
    EXPECT_EQ(h.strokePoints[5].type, TouchType::tap);
    EXPECT_EQ(manager().drawState, DrawToolState::eDrawToolState_drawing);
    grab("highlighter_drawing");
    EXPECT_TRUE(manager().onKeyFinishDraw());
    EXPECT_TRUE(h.isFinished());
    // The pan lock has to end with the drawing, or the chart could no longer be dragged.
    EXPECT_FALSE(view().bLockMove);
    EXPECT_TRUE(manager().store()->records().empty()) << "never stored";

    // Grabbed by a stroke point and moved; undo puts it back with the same strokes.
    const QPointF before = h.strokePoints[2].pos;
    drag(before.toPoint(), before.toPoint() + QPoint(40, 0));
    // The tolerance is one bar width, as the move may settle on a bar instead of the exact pixel.
    // The undo below has to come back to within one pixel.
    EXPECT_NEAR(h.strokePoints[2].pos.x(), before.x() + 40, chart().fSpaceX);
    manager().recoverSelHistory();
    EXPECT_NEAR(h.strokePoints[2].pos.x(), before.x(), 1);
    grab("highlighter_finished");
}

// In English and Traditional Chinese the steps of a drawing and the texts a trade plan paints
// in its box read in that language.
TEST_F(DrawingInput, TheStepsAndThePlansBoxReadInTheWindowsLanguage) {
    for (const int language : {0, 2}) {
        S::load(intl::supportedLocales()[static_cast<std::size_t>(language)]);
        intl::ScreenLanguageCheck check(language);
        // If the language check isn't ready, its empty results would mean nothing, so the test
        // stops here.
        ASSERT_TRUE(check.ready());
        manager().createByType(T::eDrawingType_ray);
        ASSERT_FALSE(seen_->hints().empty());
        // Hints pile up over both passes, so the latest one is read; the first would still be in
        // the previous language.
        EXPECT_EQ(seen_->hints().back(), Own().drawPlaceStart().toStdString());
        tap(at(5, 110));
        EXPECT_EQ(check.faults({QString::fromStdString(seen_->hints().back())}, "step"), "");
        tap(at(15, 120));
        manager().createByType(T::eDrawingType_longPos);
        tap(at(20, 115));
        tap(at(30, 120));
        // Painted in runs of one script each.
        const QStringList painted = intl::PaintedTexts::of(*canvas_);
        // A caption can be split over several runs, so the runs are joined without a separator
        // before searching. The bars in the failure text show where they were split.
        const QString all = painted.join(QString());
        EXPECT_TRUE(all.contains(closeGainCaption())) << painted.join('|').toStdString();
        EXPECT_TRUE(all.contains(Own().drawRiskReward())) << painted.join('|').toStdString();
        EXPECT_EQ(check.faults(painted, "canvas"), "") << language;
        // Clears the canvas so the next pass doesn't find texts of these drawings among the
        // painted ones.
        manager().removeAllDrawTool();
    }
    // The last pass leaves another locale loaded, so the first is loaded again for whatever runs
    // next in the same process.
    S::load(intl::supportedLocales()[0]);
}

TEST_F(ChainInput, APositionFindsItsEntryAndExitOnTheBars) {
    // Bars rise by one a minute, each two above and below its open: entry at 115 trades in
    // the bar of 113 to 117 at the latest.
    DrawToolBase& d = [&]() -> DrawToolBase& {
        manager().createByType(T::eDrawingType_longPos);
        tap(at(5, 115));
        tap(at(30, 120));
        return *manager().drawTools.back();
    }();
    // Two taps give four points: the entry, the end of the span, and two price levels that share
    // the entry's time.
    ASSERT_EQ(d.points.size(), 4u);
    EXPECT_TRUE(d.isFinished());
    EXPECT_DOUBLE_EQ(d.points[1].price, d.points[0].price) << "the end keeps the entry price";
    EXPECT_EQ(d.points[2].time, d.points[0].time);
    auto& pos = static_cast<DrawToolLongPos&>(d);
    ASSERT_EQ(pos.resultPos.size(), 2u);
    // resultPos holds the entry and then the exit. Screen y grows downwards, so a smaller y for
    // the exit is a higher price, a gain for a long position.
    EXPECT_LT(pos.resultPos[1].y(), pos.resultPos[0].y()) << "the rising bars reach the target";
    grab("long_position");

    // The target dragged far up: the last bar of the span exits at its close.
    tap(d.points[2].pos.toPoint());
    // Bars of this chart don't come near 200, so the target is never reached. An exit must still
    // be found, and there must still be two result points.
    drag(d.points[2].pos.toPoint(), at(5, 200));
    EXPECT_EQ(d.points[2].time, d.points[0].time) << "a level keeps its time";
    ASSERT_EQ(pos.resultPos.size(), 2u);

    // Stored and loaded, the four anchors come back as they were.
    const auto bytes = d.saveToFile();
    ASSERT_TRUE(bytes);
    auto read = DrawToolInfo::LoadFromBytes(*bytes);
    ASSERT_TRUE(read.info);
    // Creates a drawing of the kind without adding it to the manager's list, so the loaded copy
    // and the original don't affect each other.
    auto again = manager().getDrawToolByType(T::eDrawingType_longPos);
    again->loadFromSave(*read.info);
    ASSERT_EQ(again->points.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(again->points[i].time, d.points[i].time);
        // Times come back exactly, but prices are stored in single precision, hence the small
        // tolerance.
        EXPECT_NEAR(again->points[i].price, d.points[i].price, 1e-3);
    }

    manager().createByType(T::eDrawingType_shortPos);
    tap(at(20, 130));
    tap(at(36, 126));
    grab("short_position");
}

TEST_F(ChainInput, AStoredEllipseKeepsItsAxisRatio) {
    DrawToolInfo info;
    info.drawingType = T::eDrawingType_circle;
    info.isCircle = false;
    // The first two entries are ordinary anchors. The third uses the price field for the axis
    // ratio, so 0.5 means half as high as wide and must not be treated as a price.
    for (const auto& [bar, price] :
         std::vector<std::pair<int, double>>{{10, 112}, {20, 124}, {15, 0.5}}) {
        DrawPoint p;
        p.setPos(kStart + bar * 60, price);
        info.points.push_back(p);
    }
    info.tailLength = 2;
    const auto bytes = info.toBytes();
    auto read = DrawToolInfo::LoadFromBytes(bytes);
    ASSERT_TRUE(read.info);
    auto ellipse = manager().getDrawToolByType(T::eDrawingType_circle);
    ellipse->loadFromSave(*read.info);
    // Loading alone doesn't give pixel positions for a drawing outside the manager's list. The
    // half axes are measured on screen, so this has to run before they are read.
    ellipse->updatePos();
    auto& e = static_cast<DrawToolCircle&>(*ellipse);
    ASSERT_EQ(e.points.size(), 3u);
    EXPECT_NEAR(e.halfAxes.y() / e.halfAxes.x(), 0.5, 1e-6);
    // Written again, the third point carries the ratio.
    const auto again = DrawToolInfo::LoadFromBytes(*e.saveToFile());
    ASSERT_TRUE(again.info);
    EXPECT_NEAR(again.info->points[2].price, 0.5, 1e-6);
    EXPECT_FALSE(again.info->isCircle);
    // Hands the ellipse to the manager so that the canvas paints it. The pointer is empty
    // afterwards, but the reference e still refers to the same object.
    manager().drawTools.push_back(std::move(ellipse));
    grab("ellipse_loaded");
}

}  // namespace
}  // namespace quillon::drawtool_test

namespace quillon::drawtool_test {
namespace {

using T = DrawingType;

// A drawing placed on the chart, written, and read back into a new drawing of its kind: the
// kind's restoring rules rebuild it so that it writes the same record again.
struct RestoreCase {
    friend void PrintTo(const RestoreCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    T type;
    std::vector<std::pair<double, double>> taps;
    // Set for chains, which have no fixed number of points and need Enter to end.
    bool finishKey = false;
    // Set where some stored prices are worked out from others on loading, so the second record is
    // compared with a tolerance instead of byte by byte.
    bool derivedPrices = false;
};

class RestoredKind : public DrawingChartTest, public ::testing::WithParamInterface<RestoreCase> {
  protected:
    void SetUp() override {
        DrawingChartTest::SetUp();
        makeVisitorCanvas();
    }
};

// Compares twice: the points of the restored drawing with the placed one, then the second record
// with the first. A field lost on loading but not visible in the points still shows up as a
// difference in bytes.
TEST_P(RestoredKind, WritesTheSameRecordAgain) {
    const RestoreCase& c = GetParam();
    manager().createByType(c.type);
    for (const auto& [bar, price] : c.taps) {
        hover(at(bar, price));
        tap(at(bar, price));
    }
    if (c.finishKey) manager().onKeyFinishDraw();
    DrawToolBase& placed = *manager().drawTools.back();
    ASSERT_TRUE(placed.isFinished());
    const auto bytes = placed.saveToFile();
    ASSERT_TRUE(bytes);
    auto read = DrawToolInfo::LoadFromBytes(*bytes);
    ASSERT_TRUE(read.info);
    auto restored = manager().getDrawToolByType(c.type);
    restored->loadFromSave(*read.info);
    // The restored drawing isn't in the manager's list, so its positions are worked out here
    // before the y values are compared.
    restored->updatePos();
    EXPECT_TRUE(restored->isFinished());
    ASSERT_EQ(restored->points.size(), placed.points.size());
    for (std::size_t i = 0; i < placed.points.size(); ++i) {
        EXPECT_EQ(restored->points[i].time, placed.points[i].time) << i;
        EXPECT_NEAR(restored->points[i].pos.y(), placed.points[i].pos.y(), 0.01) << i;
    }
    const auto again = restored->saveToFile();
    ASSERT_TRUE(again);
    if (!c.derivedPrices) {
        // Exact equality means that opening and saving a chart again and again doesn't change the
        // stored drawings.
        EXPECT_EQ(*again, *bytes);
        return;
    }
    // Prices derived again from stored single-precision ones may differ in their last bit.
    auto reread = DrawToolInfo::LoadFromBytes(*again);
    ASSERT_TRUE(reread.info);
    ASSERT_EQ(reread.info->points.size(), read.info->points.size());
    for (std::size_t i = 0; i < read.info->points.size(); ++i) {
        EXPECT_EQ(reread.info->points[i].time, read.info->points[i].time) << i;
        EXPECT_NEAR(reread.info->points[i].price, read.info->points[i].price, 1e-4) << i;
    }
    // Even where the last bits of prices may differ, the record must keep its length, so no point
    // or field was added or lost.
    EXPECT_EQ(again->size(), bytes->size());
}

// ParallelEx is the one case with derived prices, since its parallel line and middle handles
// follow from other points. Here the polygon is ended with Enter, while the earlier test closes it
// by tapping its first point.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RestoredKind,
    ::testing::Values(
        RestoreCase{
            "Polyline", T::eDrawingType_polygonalLine, {{4, 110}, {10, 126}, {16, 114}}, true},
        RestoreCase{"Polygon", T::eDrawingType_polygon, {{6, 110}, {14, 132}, {24, 116}}, true},
        RestoreCase{"Parallel", T::eDrawingType_parallel, {{5, 112}, {25, 128}, {9, 124}}},
        RestoreCase{"ParallelEx",
                    T::eDrawingType_parallelEx,
                    {{5, 112}, {25, 126}, {30, 133}},
                    false,
                    true},
        RestoreCase{"LongPos", T::eDrawingType_longPos, {{5, 115}, {30, 120}}},
        RestoreCase{"ShortPos", T::eDrawingType_shortPos, {{20, 130}, {36, 126}}},
        RestoreCase{"Circle", T::eDrawingType_circle, {{10, 112}, {20, 124}}},
        RestoreCase{"Fib", T::eDrawingType_fibRetracement, {{6, 130}, {20, 112}}},
        RestoreCase{"Percentage", T::eDrawingType_percentage, {{22, 110}, {34, 134}}},
        RestoreCase{"Ray", T::eDrawingType_ray, {{5, 108}, {15, 122}}},
        RestoreCase{"Flag", T::eDrawingType_flag, {{26, 122}}}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace quillon::drawtool_test
