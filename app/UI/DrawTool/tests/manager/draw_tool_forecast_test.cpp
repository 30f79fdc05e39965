// The forecast sketched with pointer input on an offscreen chart canvas, confirmed twice into
// virtual bars and a result box, edited, undone, locked and limited to one per chart.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "app/UI/DrawTool/draw_tool_forecast.h"
#include "app/UI/DrawTool/tests/drawing_chart_fixture.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"

namespace quillon::drawtool_test {
namespace {

using T = DrawingType;
using B = DrawToolBarType;

// The chart's bars rise by one a minute from 100 (open), closing one above the open; the
// newest, bar 39, closes at 140.
class ForecastDrawing : public VisitorDrawingTest {
  protected:
    DrawToolForecast& start() {
        manager().createByType(T::eDrawingType_forecast);
        return static_cast<DrawToolForecast&>(*manager().drawTools.back());
    }
    // Path points as bar indexes and prices, each tapped after the pointer moved there.
    void sketch(std::vector<std::pair<double, double>> path) {
        for (const auto& [bar, price] : path) {
            hover(at(bar, price));
            tap(at(bar, price));
        }
    }
    static std::size_t placed(const DrawToolForecast& f) {
        return static_cast<std::size_t>(std::count_if(
            f.points.begin(), f.points.end(), [](const DrawPoint& p) { return p.isPlaced; }));
    }
};

TEST_F(ForecastDrawing, IsSketchedConfirmedEditedAndConfirmedAgain) {
    DrawToolForecast& f = start();
    ASSERT_EQ(f.points.size(), 1u) << "it starts at the newest bar";
    EXPECT_EQ(f.points[0].time, kStart + 39 * 60);
    EXPECT_DOUBLE_EQ(f.points[0].price, 140);
    EXPECT_EQ(f.barType, B::End);
    EXPECT_TRUE(view().bLockMove) << "the chart does not pan while the path is sketched";
    EXPECT_NEAR(f.points[0].pos.x(), 0.3 * chart().fChartWidth, chart().fSpaceX)
        << "the newest bar sits at 30 % of the width";

    sketch({{45, 146}, {43, 150}, {57, 132}, {60, 138}});
    EXPECT_EQ(placed(f), 4u);
    EXPECT_EQ(std::count(seen_->toasts.begin(), seen_->toasts.end(),
                         Own().forecastLeftOfKnown().toStdString()),
              1)
        << "a point left of the path is refused";
    EXPECT_EQ(manager().drawState, DrawToolState::eDrawToolState_drawing);
    hover(at(64, 142));
    grab("forecast_sketching");

    // First confirmation: the provisional box, the chart free again.
    EXPECT_TRUE(manager().onKeyFinishDraw());
    EXPECT_EQ(f.barType, B::Complete);
    EXPECT_EQ(f.points.size(), 4u) << "the preview point went";
    EXPECT_EQ(manager().drawState, DrawToolState::eDrawToolState_null);
    EXPECT_FALSE(view().bLockMove);
    ASSERT_EQ(f.plPoints.size(), 4u);
    const ChartGeometry g = manager().geometry();
    EXPECT_NEAR(f.plPoints[2].price - 140, 0.3 * (g.highestPrice - g.lowestPrice), 1e-9);
    EXPECT_NEAR(f.plPoints[3].price - 140, -0.3 * (g.highestPrice - g.lowestPrice), 1e-9);
    EXPECT_EQ(f.plPoints[1].time, f.points.back().time);
    EXPECT_TRUE(f.isTempFinished());
    grab("forecast_complete");

    // Deselected it stays; a path point is dragged within its neighbours' times.
    tap({3, 3});
    ASSERT_EQ(manager().drawTools.size(), 1u);
    const QPoint second = f.points[1].pos.toPoint();
    tap(second);
    ASSERT_TRUE(f.isSelected);
    ASSERT_EQ(f.selPoint, std::optional<std::size_t>(1));
    drag(second, at(48, 152));
    EXPECT_EQ(f.points[1].time, kStart + 48 * 60);
    EXPECT_NEAR(f.points[1].price, 152, 0.5);
    // Onto or past a neighbour's time, or the start at all: ignored.
    const DrawPoint moved = f.points[1];
    for (const auto& [point, bar] : std::vector<std::pair<std::size_t, int>>{
             {1, 57}, {1, 58}, {1, 39}, {1, 30}, {0, 41}, {0, 30}}) {
        f.selPoint = point;
        f.moveSelectPoint(kStart + bar * 60, 120);
    }
    f.selPoint.reset();
    EXPECT_EQ(f.points[1].time, moved.time);
    EXPECT_DOUBLE_EQ(f.points[1].price, moved.price);
    EXPECT_EQ(f.points[0].time, kStart + 39 * 60);
    EXPECT_DOUBLE_EQ(f.points[0].price, 140);

    // Undo takes the dragged point back.
    tap(f.points[1].pos.toPoint());
    manager().recoverSelHistory();
    EXPECT_EQ(f.points[1].time, kStart + 45 * 60);
    EXPECT_NEAR(f.points[1].price, 146, 0.5);
    EXPECT_EQ(f.barType, B::Complete) << "undo keeps the phase";

    // Second confirmation: one virtual bar per whole period of each segment.
    f.finish();
    EXPECT_EQ(f.barType, B::finished);
    EXPECT_TRUE(f.isFinished());
    EXPECT_TRUE(f.isFinish);
    EXPECT_EQ(manager().selectTool, nullptr);
    EXPECT_FALSE(f.isSelected);
    ASSERT_EQ(f.virtualKLines.size(), 6u + 12u + 3u);
    EXPECT_EQ(f.virtualKLines.front().iIndex, 40) << "right of the newest real bar";
    EXPECT_EQ(f.virtualKLines.front().iTime, kStart + 39 * 60);
    EXPECT_FALSE(f.needDrawKLines.empty());
    EXPECT_DOUBLE_EQ(f.plPoints[2].price, f.points[1].price) << "the highest path price";
    EXPECT_DOUBLE_EQ(f.plPoints[3].price, f.points[2].price) << "the lowest";
    EXPECT_EQ(f.direction, std::optional<double>(-1)) << "the path ends below its start";
    EXPECT_TRUE(f.hasResult) << "the newest bar trades through the entry at once";
    EXPECT_TRUE(manager().store()->records().empty()) << "never stored";
    grab("forecast_finished");

    // A second forecast is refused while this one stands.
    manager().createByType(T::eDrawingType_forecast);
    EXPECT_EQ(manager().drawTools.size(), 1u);
    EXPECT_EQ(seen_->toasts.back(), S().delForecastFirst().toStdString());

    // Finished, it is selected by a tap in its box but cannot be moved.
    const QPointF inBox = (f.plPoints[0].pos + f.plPoints[1].pos) / 2 + QPointF(0, -10);
    tap(inBox.toPoint());
    ASSERT_TRUE(f.isSelected);
    const std::vector<DrawPoint> before = f.points;
    drag(inBox.toPoint(), inBox.toPoint() + QPoint(60, 20));
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(f.points[i].time, before[i].time) << i;

    // Recoloured and undone, as the toolbar does it; still finished, bars kept.
    manager().saveSelHistory();
    manager().setSelectToolColor(4);
    EXPECT_EQ(f.color, DrawToolBase::palette()[4]);
    manager().recoverSelHistory();
    EXPECT_NE(f.color, DrawToolBase::palette()[4]);
    EXPECT_EQ(f.barType, B::finished);
    EXPECT_EQ(f.virtualKLines.size(), 21u);

    // Locked, a drag scrolls the chart instead.
    manager().setSelectToolIsLock(true);
    tap({3, 3});
    drag(inBox.toPoint(), inBox.toPoint() + QPoint(60, 0));
    EXPECT_FALSE(canvas_->dragsDrawing);
    DrawToolBase::defaults() = {};
}

TEST_F(ForecastDrawing, TheVirtualBarsStayAfterTheNewestBarWhereverTheChartIsScrolled) {
    // More bars than the canvas shows: the newest, bar 199, closes at 300.
    makeCanvas(QuoteType::QuoteType_MINUTE, 200);
    DrawToolForecast& f = start();
    sketch({{204, 310}, {210, 302}});
    manager().onKeyFinishDraw();
    // Scrolled back so that an older bar is the last one on screen.
    chart().fOffsetX += 0.8 * chart().fChartWidth;
    view().getNeedDrawKLine();
    ASSERT_NE(view().lastDrawNode(), &chart().vtKLineNode.back());
    f.finish();
    ASSERT_EQ(f.virtualKLines.size(), 11u);
    manager().afterAddGroupKLine(0);
    EXPECT_EQ(f.virtualKLines.front().iIndex, 200);
    EXPECT_EQ(f.virtualKLines.back().iIndex, 210);
    view().horizontalJumpStart2();
    grab("forecast_scrolled_back");
}

// A forecast above the bars: the price scale is fitted again over its virtual bars, so none is
// cut at the top; a hidden one no longer holds the scale.
TEST_F(ForecastDrawing, ThePriceScaleFitsTheVirtualBarsOnScreen) {
    const auto realRange = [this] {
        std::pair range{std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest()};
        for (std::size_t at : chart().vtDrawNode) {
            range.first = std::min(range.first, chart().vtKLineNode[at].fLow);
            range.second = std::max(range.second, chart().vtKLineNode[at].fHight);
        }
        return range;
    };
    DrawToolForecast& f = start();
    const auto [lowAtStart, highAtStart] = realRange();
    // The top of the path lies 20 % of the shown range above the highest bar.
    const double top = highAtStart + 0.2 * (highAtStart - lowAtStart);
    sketch({{45, top}, {52, 128}});
    manager().onKeyFinishDraw();
    f.finish();
    // The bars shown once the forecast is done.
    const auto [low, high] = realRange();
    ASSERT_FALSE(f.needDrawKLines.empty());
    double virtualHigh = std::numeric_limits<double>::lowest();
    double virtualLow = std::numeric_limits<double>::max();
    for (std::size_t at : f.needDrawKLines) {
        virtualHigh = std::max(virtualHigh, f.virtualKLines[at].fHight);
        virtualLow = std::min(virtualLow, f.virtualKLines[at].fLow);
    }
    ASSERT_GT(virtualHigh, high);
    EXPECT_DOUBLE_EQ(chart().fMaxValue, virtualHigh);
    EXPECT_DOUBLE_EQ(chart().fMinValue, std::min(low, virtualLow));
    for (std::size_t at : f.needDrawKLines) {
        const KLineNode& bar = f.virtualKLines[at];
        EXPECT_GE(bar.vtPoint[4].y, 0) << "virtual bar " << at << " is cut at the top";
        EXPECT_LE(bar.vtPoint[5].y, chart().fChartHeight) << "virtual bar " << at;
    }
    grab("forecast_above_the_bars");

    f.isVisible = false;
    view().getNeedDrawKLine();
    EXPECT_DOUBLE_EQ(chart().fMaxValue, high);
    EXPECT_DOUBLE_EQ(chart().fMinValue, low);
}

TEST_F(ForecastDrawing, SegmentsGiveOneBarPerWholePeriod) {
    struct Case {
        std::int64_t seconds;
        std::size_t bars;
    };
    DrawToolForecast& f = start();
    for (const Case& c : {Case{30, 0}, Case{60, 1}, Case{179, 2}, Case{600, 10}}) {
        f.virtualKLines.clear();
        DrawPoint from = f.points[0];
        DrawPoint to = from;
        to.time += c.seconds;
        to.price += 10;
        f.addVirtualKLine(from, to);
        EXPECT_EQ(f.virtualKLines.size(), c.bars) << c.seconds;
        for (std::size_t i = 0; i < f.virtualKLines.size(); ++i) {
            const KLineNode& bar = f.virtualKLines[i];
            // The middle runs from the low of the bar before along the segment's slope.
            const double slope = 10.0 / static_cast<double>(c.bars);
            EXPECT_NEAR((bar.fHight + bar.fLow) / 2, 137 + slope * static_cast<double>(i), 1e-9);
            EXPECT_EQ(bar.iIndex, 40 + static_cast<int>(i));
            EXPECT_EQ(bar.iTime, from.time + 60 * static_cast<std::int64_t>(i));
            EXPECT_EQ(bar.iVolume, 0);
        }
    }
}

TEST_F(ForecastDrawing, ThePathIsLimitedAndNeedsASecondPoint) {
    DrawToolForecast& f = start();
    EXPECT_TRUE(manager().onKeyFinishDraw());
    EXPECT_EQ(f.barType, B::End) << "only the start point";
    EXPECT_EQ(seen_->toasts.back(), Own().forecastLeastPoint().toStdString());
    std::vector<std::pair<double, double>> path;
    for (int i = 1; i <= 14; ++i)
        path.emplace_back(39 + i, 140 + (i % 3));
    sketch(path);
    EXPECT_EQ(placed(f), 15u);
    EXPECT_EQ(seen_->toasts.back(), Own().forecastMostPoints().toStdString());
    EXPECT_EQ(manager().drawState, DrawToolState::eDrawToolState_null) << "placing ended";
    EXPECT_EQ(f.barType, B::End) << "until its finishing button";
    tap(at(58, 140));
    EXPECT_EQ(placed(f), 15u);
    f.finish();
    EXPECT_EQ(f.barType, B::Complete);
}

TEST_F(ForecastDrawing, AnUnfinishedForecastGoesWhenAnotherDrawingStarts) {
    DrawToolForecast& f = start();
    sketch({{45, 146}});
    manager().onKeyFinishDraw();
    ASSERT_EQ(f.barType, B::Complete);
    manager().createByType(T::eDrawingType_forecast);
    ASSERT_EQ(manager().drawTools.size(), 1u) << "the unfinished one made way";
    EXPECT_EQ(manager().drawTools.back()->barType, B::End);
    EXPECT_TRUE(view().bLockMove);
    manager().createByType(T::eDrawingType_rect);
    ASSERT_EQ(manager().drawTools.size(), 1u);
    EXPECT_EQ(manager().drawTools.back()->drawingType, T::eDrawingType_rect);
    EXPECT_FALSE(view().bLockMove) << "removing it frees the chart";
}

TEST_F(ForecastDrawing, NewBarsExtendTheResultScan) {
    DrawToolForecast& f = start();
    // Levels at 150 and 130: the newest bar reaches neither and leaves at its close.
    sketch({{44, 150}, {52, 130}});
    manager().onKeyFinishDraw();
    f.finish();
    ASSERT_TRUE(f.hasResult);
    const QPointF exitBefore = f.resultPos[1];
    // A bar that reaches the upper level (150) arrives after the newest one.
    chart().vtKLineNode.push_back(chart().vtKLineNode.back());
    KLineNode& bar = chart().vtKLineNode.back();
    bar.iTime += 60;
    bar.iIndex += 1;
    bar.fOpen = 141;
    bar.fHight = 151;
    bar.fLow = 140;
    bar.fClose = 149;
    manager().afterAddGroupKLine(1);
    ASSERT_TRUE(f.hasResult);
    EXPECT_EQ(f.virtualKLines.front().iIndex, 40) << "the anchor bar keeps its index";
    EXPECT_NE(f.resultPos[1], exitBefore);
    EXPECT_NEAR(f.resultPos[1].y(), f.plPoints[2].pos.y(), 1e-6)
        << "the new bar leaves at the upper level";
}

class ChartWithoutPeriod : public DrawingChartTest {};

TEST_F(ChartWithoutPeriod, TakesNoDrawingOfAnyKind) {
    makeCanvas(QuoteType::QuoteType_TICK);
    chart().iTimeValue = 0;
    for (const T kind : {T::eDrawingType_forecast, T::eDrawingType_text, T::eDrawingType_note,
                         T::eDrawingType_anchoredText}) {
        manager().createByType(kind);
        EXPECT_TRUE(manager().drawTools.empty()) << typeByte(kind);
        EXPECT_FALSE(view().bLockMove) << typeByte(kind);
    }
}

}  // namespace
}  // namespace quillon::drawtool_test
