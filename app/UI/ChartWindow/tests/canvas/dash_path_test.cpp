/*
 * Checks how DashPath::dashPath cuts a path into dashes, with lengths drawn from a
 * CircularIntervalList as dash, gap, dash and so on. The parameterised cases build a line with
 * polyline, read the result back as corner points through dashesOf and compare them in
 * expectDashes. Further tests cover closed shapes, several contours in one path, curves and the
 * empty path. The last group feeds in lists that cannot be used and expects the path back
 * unchanged.
 */
#include <gtest/gtest.h>

#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <limits>
#include <vector>

#include "app/UI/ChartWindow/dash_path.h"
#include "app/UI/common/tests/controls/controls_fixture.h"

namespace quillon {
namespace {

using Points = std::vector<QPointF>;

// The dashes of a result, each as the corner points it runs through.
std::vector<Points> dashesOf(const QPainterPath& path) {
    // toSubpathPolygons splits the path at its moves, so a dash shows up separately when it starts
    // with a moveTo of its own. Curves come out flattened into short line segments.
    std::vector<Points> out;
    for (const QPolygonF& polygon : path.toSubpathPolygons())
        out.emplace_back(polygon.begin(), polygon.end());
    return out;
}

// Needs at least one point, as front() of an empty vector is undefined. A single point gives a
// path that holds a move and no line.
QPainterPath polyline(const Points& points) {
    QPainterPath path;
    path.moveTo(points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    return path;
}

void expectDashes(const std::vector<Points>& actual, const std::vector<Points>& expected) {
    // ASSERT returns from this helper alone, not from the calling test; it keeps the indexing
    // below in range when the counts differ.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t d = 0; d < expected.size(); ++d) {
        ASSERT_EQ(actual[d].size(), expected[d].size()) << "dash " << d;
        for (std::size_t p = 0; p < expected[d].size(); ++p) {
            EXPECT_NEAR(actual[d][p].x(), expected[d][p].x(), 1e-9) << "dash " << d << " pt " << p;
            EXPECT_NEAR(actual[d][p].y(), expected[d][p].y(), 1e-9) << "dash " << d << " pt " << p;
        }
    }
}

// One contour, the lengths to cut it with, and the dashes expected. With {5, 2.5} on a 20 long
// line the dashes run 0 to 5, 7.5 to 12.5 and 15 to 20.
struct DashCase {
    const char* name;
    Points source;
    std::vector<double> intervals;
    std::vector<Points> dashes;
};

class DashPathTest : public testing::ControlsTest,
                     public ::testing::WithParamInterface<DashCase> {};

TEST_P(DashPathTest, CutsTheContourIntoDashes) {
    const DashCase& c = GetParam();
    expectDashes(
        dashesOf(DashPath::dashPath(polyline(c.source), CircularIntervalList(c.intervals))),
        c.dashes);
}

// Lengths are measured along the contour, not per axis or per edge. The diagonal to (6, 8) is 10
// long: the dash of 5 ends at (3, 4), the gap of 2 leads to 7 tenths of the way, (4.2, 5.6), and
// the next dash is cut at the end. In GapOverACorner the gap of 4 spends 2 on the first edge and 2
// on the second, so drawing resumes at (10, 2).
INSTANTIATE_TEST_SUITE_P(
    Lines, DashPathTest,
    ::testing::Values(
        DashCase{"DashAndHalfGap",
                 {{0, 0}, {20, 0}},
                 {5, 2.5},
                 {{{0, 0}, {5, 0}}, {{7.5, 0}, {12.5, 0}}, {{15, 0}, {20, 0}}}},
        // The last dash is cut at the end of the line.
        DashCase{"PatternDoesNotDivide",
                 {{0, 0}, {20, 0}},
                 {6, 3},
                 {{{0, 0}, {6, 0}}, {{9, 0}, {15, 0}}, {{18, 0}, {20, 0}}}},
        DashCase{"EndsInAGap", {{0, 0}, {0, 10}}, {4, 8}, {{{0, 0}, {0, 4}}}},
        DashCase{
            "OneValueIsDashAndGap", {{0, 0}, {10, 0}}, {3}, {{{0, 0}, {3, 0}}, {{6, 0}, {9, 0}}}},
        DashCase{"DashLongerThanTheLine", {{0, 0}, {10, 0}}, {50, 1}, {{{0, 0}, {10, 0}}}},
        DashCase{
            "DiagonalLine", {{0, 0}, {6, 8}}, {5, 2}, {{{0, 0}, {3, 4}}, {{4.2, 5.6}, {6, 8}}}},
        // A dash across a corner keeps the corner.
        DashCase{"DashRoundsACorner",
                 {{0, 0}, {10, 0}, {10, 10}},
                 {12, 2},
                 {{{0, 0}, {10, 0}, {10, 2}}, {{10, 4}, {10, 10}}}},
        DashCase{"GapOverACorner",
                 {{0, 0}, {10, 0}, {10, 10}},
                 {8, 4},
                 {{{0, 0}, {8, 0}}, {{10, 2}, {10, 10}}}},
        DashCase{"ManyCorners",
                 {{0, 0}, {2, 0}, {2, 2}, {4, 2}},
                 {3, 1},
                 {{{0, 0}, {2, 0}, {2, 1}}, {{2, 2}, {4, 2}}}},
        DashCase{"ZeroLengthLine", {{5, 5}, {5, 5}}, {2, 1}, {}},
        DashCase{"LonePoint", {{5, 5}}, {2, 1}, {}}),
    [](const auto& p) { return std::string(p.param.name); });

class DashPathContours : public testing::ControlsTest {};

// The outline is 40 long and {15, 5} fits it exactly twice: dashes cover 0 to 15 and 20 to 35, and
// the closing gap ends at the start corner.
TEST_F(DashPathContours, PatternRunsOnAroundARectangle) {
    QPainterPath rect;
    rect.addRect(0, 0, 10, 10);
    expectDashes(dashesOf(DashPath::dashPath(rect, CircularIntervalList({15, 5}))),
                 {{{0, 0}, {10, 0}, {10, 5}}, {{10, 10}, {0, 10}, {0, 5}}});
}

// On the second line the gap then takes 4 and the next dash 3, so it ends exactly at x = 10.
TEST_F(DashPathContours, NextContourStartsDrawingWithTheListWhereItStood) {
    QPainterPath two;
    two.moveTo(0, 0);
    two.lineTo(10, 0);
    two.moveTo(0, 5);
    two.lineTo(10, 5);
    // The first line uses 4, 3, 4 (cut); the second starts with a dash of 3.
    expectDashes(dashesOf(DashPath::dashPath(two, CircularIntervalList({4, 3}))),
                 {{{0, 0}, {4, 0}}, {{7, 0}, {10, 0}}, {{0, 5}, {3, 5}}, {{7, 5}, {10, 5}}});
}

TEST_F(DashPathContours, CurvesAreDashedAlongTheirLength) {
    QPainterPath circle;
    circle.addEllipse(QPointF(0, 0), 10, 10);
    const QPainterPath dashed = DashPath::dashPath(circle, CircularIntervalList({5, 5}));
    const auto dashes = dashesOf(dashed);
    // About 62.8 px of circumference: six whole dashes and a short seventh.
    EXPECT_EQ(dashes.size(), 7u);
    // The tolerance absorbs the small error of a circle built from Bézier curves and then
    // flattened into chords.
    for (const Points& dash : dashes) {
        for (const QPointF& p : dash)
            EXPECT_NEAR(std::hypot(p.x(), p.y()), 10, 0.1);
    }
}

TEST_F(DashPathContours, EmptyPathGivesEmptyPath) {
    EXPECT_TRUE(DashPath::dashPath(QPainterPath(), CircularIntervalList({5, 2})).isEmpty());
}

struct BadIntervals {
    const char* name;
    std::vector<double> intervals;
};

class DashPathRefuses : public testing::ControlsTest,
                        public ::testing::WithParamInterface<BadIntervals> {};

// A list that could never cover the path leaves it solid instead of looping.
TEST_P(DashPathRefuses, LeavesThePathSolid) {
    const QPainterPath line = polyline({{0, 0}, {1000, 0}});
    CircularIntervalList list(GetParam().intervals);
    EXPECT_EQ(DashPath::dashPath(line, list), line);
}

// A list of finite, positive values can be refused too: {1e-9, 1e-9} on the 1000 long line would
// ask for about 5 × 10^11 dashes.
INSTANTIATE_TEST_SUITE_P(
    Intervals, DashPathRefuses,
    ::testing::Values(BadIntervals{"Empty", {}}, BadIntervals{"Zero", {0}},
                      BadIntervals{"ZeroGap", {5, 0}}, BadIntervals{"Negative", {5, -2}},
                      BadIntervals{"NotANumber", {std::numeric_limits<double>::quiet_NaN()}},
                      BadIntervals{"Infinite", {std::numeric_limits<double>::infinity(), 1}},
                      BadIntervals{"FinerThanAnyScreen", {1e-9, 1e-9}}),
    [](const auto& p) { return std::string(p.param.name); });

// With an odd number of values a length changes its role from round to round: 1 is a dash the
// first time and a gap the second.
TEST(CircularIntervalList, GivesItsValuesInACircle) {
    CircularIntervalList list({1, 2, 3});
    std::vector<double> got;
    for (int i = 0; i < 7; ++i)
        got.push_back(list.next());
    EXPECT_EQ(got, (std::vector<double>{1, 2, 3, 1, 2, 3, 1}));
}

}  // namespace
}  // namespace quillon
