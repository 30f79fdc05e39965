// The analysis chart's arithmetic: the scale texts, where points and grid labels go, the window
// kept valid, the cursor under the pointer and the time bar's drags.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>

#include "app/PCUI/chart/side/analyse_chart_maths.h"
#include "app/PCUI/chart/side/chart_analyse_painter.h"
#include "app/UI/common/tests/controls/controls_fixture.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/locale_id.h"

namespace quillon {
namespace {

// Builds a chart from plain numbers, one inner vector for each line, with nullopt as a gap. The
// labels are counted from the first series, so the others should have the same length. The first
// line is on the left axis and later ones on secondAxis. The window [start, end) is stored as
// given, without clamping, so that tests can pass invalid ones.
ChartAnalyseData chartOf(std::vector<std::vector<std::optional<double>>> series, int start, int end,
                         ChartYAxis secondAxis = ChartYAxis::Left) {
    ChartAnalyseData chart;
    const std::size_t n = series.empty() ? 0 : series.front().size();
    for (std::size_t i = 0; i < n; ++i)
        chart.xLabels.push_back("d" + std::to_string(i));
    for (std::size_t s = 0; s < series.size(); ++s) {
        ChartAnalyseLine line;
        line.name = "s" + std::to_string(s);
        line.axis = s == 0 ? ChartYAxis::Left : secondAxis;
        for (const auto& v : series[s])
            line.nodes.push_back({v, 0, 0});
        chart.lines.push_back(line);
    }
    chart.startIndex = start;
    chart.endIndex = end;
    // The cursor starts on the last label; a chart without labels gets -1.
    chart.selectIndex = static_cast<int>(n) - 1;
    return chart;
}

// With its only line hidden, the axis falls back to zero and a range of 1. The five labels start
// at 0.125 and fall by 0.3125 each, so their four steps cover 1.25 ranges and end at -1.125.
TEST(AnalyseScale, AnAxisWithoutVisiblePointsRunsFromZeroOverARangeOfOne) {
    ChartAnalyseData chart = chartOf({{1.0, 2.0, 3.0}}, 0, 3);
    chart.lines[0].visible = false;
    const AnalyseLayout layout =
        AnalyseLayout::compute(chart, AnalyseWindow::clamp(0, 3, 2, 3), QSizeF(288, 200));
    const auto& axis = layout.axis(ChartYAxis::Left);
    const std::vector<double> expected = {0.125, -0.1875, -0.5, -0.8125, -1.125};
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(axis.labelValue(i), expected[static_cast<std::size_t>(i)]) << i;
    // One decimal, rounded: -0.1875 reads -0.2 and 0.125 reads 0.1.
    const std::vector<std::string> texts = {"0.1", "-0.2", "-0.5", "-0.8", "-1.1"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(analysePriceStr(axis.labelValue(i)).toStdString(),
                  texts[static_cast<std::size_t>(i)]);
}

// The plot starts at x 40 and y 30. Of the 288 by 200 size, 248 by 146 is left for it, and four
// labels share the width at 62 each. Index i is at 40 + i * 62, so the last point, at 226, stays
// one space short of the right edge.
TEST(AnalyseScale, PointsSpreadOverThePlotWithTheSmallestAtNinetyPercent) {
    const ChartAnalyseData chart = chartOf({{5.0, std::nullopt, 15.0, 10.0}}, 0, 4);
    const QSizeF size(288, 200);
    const AnalyseLayout layout =
        AnalyseLayout::compute(chart, AnalyseWindow::clamp(0, 4, 3, 4), size);
    EXPECT_DOUBLE_EQ(layout.plotWidth, 248);
    EXPECT_DOUBLE_EQ(layout.plotHeight, 146);
    EXPECT_DOUBLE_EQ(layout.pointSpace, 62);
    const auto& points = layout.points[0];
    ASSERT_TRUE(points[0] && points[2] && points[3]);
    EXPECT_FALSE(points[1]) << "a gap has no point";
    EXPECT_DOUBLE_EQ(points[0]->x(), 40);
    EXPECT_DOUBLE_EQ(points[3]->x(), 40 + 3 * 62);
    // The values take the middle 80 % of the height: 5 is at 30 + 131.4 = 161.4 and 15 at 30 +
    // 14.6 = 44.6. A tenth is left free above and below.
    EXPECT_DOUBLE_EQ(points[0]->y(), 30 + 0.9 * 146) << "smallest";
    EXPECT_DOUBLE_EQ(points[2]->y(), 30 + 0.1 * 146) << "largest";

    // A flat series: range 1, at 90 % of the plot.
    const ChartAnalyseData flat = chartOf({{7.0, 7.0}}, 0, 2);
    // Equal values have a range of zero, which can't be divided by, so 1 stands in for it and both
    // points go where the smallest value goes.
    const AnalyseLayout f = AnalyseLayout::compute(flat, AnalyseWindow::clamp(0, 2, 1, 2), size);
    EXPECT_DOUBLE_EQ(f.points[0][1]->y(), 30 + 0.9 * 146);
    EXPECT_DOUBLE_EQ(f.axis(ChartYAxis::Left).labelValue(0), 7.125);
    EXPECT_DOUBLE_EQ(f.axis(ChartYAxis::Left).labelValue(4), 7 - 1.125);
}

// Two separate rules: a right-axis line takes another 40 from the width, 288 - 40 - 40 = 208,
// whether shown or not, so the plot keeps its width when a series is toggled. The axis range
// counts visible lines only, so 100 to 300 is ignored here and the range is 1.
TEST(AnalyseScale, ARightAxisSeriesNarrowsThePlotEvenWhenHidden) {
    ChartAnalyseData chart = chartOf({{1.0, 2.0}, {100.0, 300.0}}, 0, 2, ChartYAxis::Right);
    chart.lines[1].visible = false;
    const AnalyseLayout layout =
        AnalyseLayout::compute(chart, AnalyseWindow::clamp(0, 2, 1, 2), QSizeF(288, 200));
    EXPECT_DOUBLE_EQ(layout.plotWidth, 208);
    EXPECT_DOUBLE_EQ(layout.axis(ChartYAxis::Right).range, 1) << "hidden: not counted";
}

// Whatever goes in, clamp returns 0 <= start < end <= n for n of at least 1. When start isn't
// below end, the end stands and start moves to one before it: (4, 2) becomes (1, 2). Only when the
// end is 0 does it rise to 1. The cursor is kept within the labels, not within the window: in that
// same case it stays at 0, left of the window.
TEST(AnalyseWindowTest, TheWindowAlwaysHoldsAtLeastOneIndex) {
    struct Case {
        const char* name;
        int start, end, cursor, n;
        int expectedStart, expectedEnd, expectedCursor;
    };
    const std::vector<Case> cases = {
        {"a store's first half of one label", 0, 0, 0, 1, 0, 1, 0},
        {"start at the end", 5, 5, 4, 5, 4, 5, 4},
        {"end past the labels", 2, 9, 3, 5, 2, 5, 3},
        {"start after end", 4, 2, 0, 5, 1, 2, 0},
        {"cursor below zero", 0, 3, -1, 5, 0, 3, 0},
        {"a normal window", 1, 4, 2, 5, 1, 4, 2},
    };
    for (const Case& c : cases) {
        const AnalyseWindow w = AnalyseWindow::clamp(c.start, c.end, c.cursor, c.n);
        EXPECT_EQ(w.start, c.expectedStart) << c.name;
        EXPECT_EQ(w.end, c.expectedEnd) << c.name;
        EXPECT_EQ(w.cursor, c.expectedCursor) << c.name;
    }
}

using AnalysePainting = testing::ControlsTest;

// The chart is handed over with the window [0, 0), whose width of zero would make the spacing
// infinite. The painter has to clamp it to [0, 1) first, which gives the one point all 248 pixels.
TEST_F(AnalysePainting, AOneLabelChartWithAnEmptyWindowSpacesItsPoint) {
    const ChartAnalyseData chart = chartOf({{3.0}}, 0, 0);
    ChartAnalysePainter painter(chart, QSizeF(288, 200));
    QImage image(288, 200, QImage::Format_ARGB32);
    QPainter p(&image);
    painter.paint(p);
    EXPECT_TRUE(std::isfinite(painter.layout().pointSpace));
    EXPECT_DOUBLE_EQ(painter.layout().pointSpace, 248);
    ASSERT_TRUE(painter.layout().points[0][0]);
    EXPECT_DOUBLE_EQ(painter.layout().points[0][0]->x(), 40);
}

// The scale texts by magnitude, the large-number units as the window's language writes them:
// thousands, millions and billions in English, 萬 and 億 in Traditional, with the scale's digits.
TEST_F(AnalysePainting, ScaleTextsByMagnitudeInTheWindowsLanguage) {
    struct Case {
        double value;
        const char* en;
        const char* zhCN;
        const char* zhTW;
    };
    // Values above 10 keep two significant digits at most and are cut, not rounded, as 12.7 shows.
    // Those up to 10, negative ones included, get one rounded decimal, so 9.96 reads 10.0. The
    // limits belong to the lower form: exactly 10 reads 10.0, and exactly 100000000 is still
    // counted in 万, as 10000万.
    const Case cases[] = {
        {123456789, "120M", "1.2亿", "1.2億"},
        {1234567890, "1.2B", "12亿", "12億"},
        {100000000, "100M", "10000万", "10000萬"},
        {54321, "54K", "5.4万", "5.4萬"},
        {123456, "120K", "12万", "12萬"},
        {12.7, "12", "12", "12"},
        {9.96, "10.0", "10.0", "10.0"},
        {-25000, "-25000.0", "-25000.0", "-25000.0"},
        {10, "10.0", "10.0", "10.0"},
        {0, "0.0", "0.0", "0.0"},
    };
    for (const std::size_t language : {0u, 1u, 2u}) {
        // The loaded language is shared state that analysePriceStr reads, so it has to be set
        // before the texts of that language are compared.
        S::load(intl::supportedLocales()[language]);
        for (const Case& c : cases) {
            const char* expected = language == 0 ? c.en : language == 1 ? c.zhCN : c.zhTW;
            EXPECT_EQ(analysePriceStr(c.value).toStdString(), expected)
                << c.value << " in " << language;
        }
    }
    // Puts Simplified Chinese back for the tests that follow. The checks above are EXPECTs, which
    // don't return early, so this line is reached even after a mismatch.
    S::load(intl::supportedLocales()[1]);
}

// The index is the window's start plus (x - 40) / 50, rounded to the nearest. 24.9 pixels in stays
// on 10 and 25 moves on to 11. At x 0 the result is 10 - 0.8, so 9: the pointer may leave the
// window and is held only to the labels, 0 to 29.
TEST(AnalyseCursor, ThePointerPicksTheNearestIndexInsideTheLabels) {
    const AnalyseWindow w = AnalyseWindow::clamp(10, 20, 0, 30);
    struct Case {
        double x;
        int cursor;
    };
    const std::vector<Case> cases = {
        {40, 10}, {40 + 24.9, 10}, {40 + 25, 11}, {40 + 74, 11}, {0, 9}, {-1000, 0}, {5000, 29},
    };
    for (const Case& c : cases)
        EXPECT_EQ(analyseCursorAt(c.x, w, 50, 30), c.cursor) << c.x;
}

TEST(AnalyseTimeBarTest, HandlesFollowTheWindowAndKeepTheirGap) {
    // Width 288: track from 40, 248 wide; positions 32 to 280.
    AnalyseTimeBar bar(288, 100, false);
    EXPECT_DOUBLE_EQ(bar.minPos(), 32);
    EXPECT_DOUBLE_EQ(bar.maxPos(), 280);
    EXPECT_DOUBLE_EQ(bar.trackWidth(), 248);
    // Start 50 of 100 labels is half of the track: 32 + 248 / 2 = 156. The end, 100, is at the far
    // right, 280.
    bar.place(AnalyseWindow::clamp(50, 100, 99, 100));
    EXPECT_DOUBLE_EQ(bar.leftPos(), 32 + 124);
    EXPECT_DOUBLE_EQ(bar.rightPos(), 280);

    bar.dragLeft(500);
    EXPECT_DOUBLE_EQ(bar.leftPos(), 280 - 16) << "never closer than 16";
    bar.dragRight(-500);
    EXPECT_DOUBLE_EQ(bar.rightPos(), 280) << "the right handle stays 16 right of the left";
    bar.dragLeft(-1000);
    EXPECT_DOUBLE_EQ(bar.leftPos(), 32);
    // The positions are turned back into indices: 32 is the start of the track and reads 0, 280 is
    // its end and reads 100.
    const AnalyseWindow all = bar.window(99);
    EXPECT_EQ(all.start, 0);
    EXPECT_EQ(all.end, 100);
}

// Twenty of 100 labels take 248 * 0.2 = 49.6 pixels. Dragging the whole window has to stop both
// handles together; holding only the one that reaches the end would squeeze the window and change
// the range.
TEST(AnalyseTimeBarTest, TheWindowStopsAtEitherEndWithoutChangingItsWidth) {
    AnalyseTimeBar bar(288, 100, false);
    bar.place(AnalyseWindow::clamp(20, 40, 30, 100));
    const double width = bar.rightPos() - bar.leftPos();
    bar.dragWindow(1000);
    EXPECT_DOUBLE_EQ(bar.rightPos(), 280);
    EXPECT_DOUBLE_EQ(bar.rightPos() - bar.leftPos(), width);
    bar.dragWindow(5);
    EXPECT_DOUBLE_EQ(bar.rightPos(), 280) << "a push at the end is ignored";
    bar.dragWindow(-1000);
    EXPECT_DOUBLE_EQ(bar.leftPos(), 32);
    EXPECT_DOUBLE_EQ(bar.rightPos() - bar.leftPos(), width);
    const AnalyseWindow w = bar.window(30);
    EXPECT_EQ(w.start, 0);
    EXPECT_EQ(w.end, 20);
}

// The track loses the same 40 pixels as the plot does for a right axis: 288 - 40 - 40 = 208, and
// the last position is 32 + 208 = 240.
TEST(AnalyseTimeBarTest, ARightAxisShortensTheTrackByForty) {
    AnalyseTimeBar bar(288, 10, true);
    EXPECT_DOUBLE_EQ(bar.trackWidth(), 208);
    EXPECT_DOUBLE_EQ(bar.maxPos(), 240);
    bar.place(AnalyseWindow::clamp(0, 10, 9, 10));
    EXPECT_DOUBLE_EQ(bar.rightPos(), 240) << "the track ends under the plot's right edge";
}

TEST(AnalyseTimeBarTest, ANarrowWindowOnFewLabelsStillHoldsOneIndex) {
    // Two labels over 248 pixels: a 16-pixel window at the start reads as [0, 0).
    AnalyseTimeBar bar(288, 2, false);
    bar.place(AnalyseWindow::clamp(0, 2, 1, 2));
    // The right handle stops 16 pixels from the left one. That is 16 / 248 * 2 = 0.13 labels,
    // which reads as index 0, so window has to widen the result to [0, 1).
    bar.dragRight(-1000);
    const AnalyseWindow w = bar.window(1);
    EXPECT_EQ(w.start, 0);
    EXPECT_EQ(w.end, 1);
}

}  // namespace
}  // namespace quillon
