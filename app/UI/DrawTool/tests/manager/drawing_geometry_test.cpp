// Anchors in chart terms, the segment geometry and the small geometric helpers of the drawings.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "app/UI/DrawTool/draw_path_data.h"
#include "app/UI/DrawTool/draw_tool_base.h"
#include "app/UI/DrawTool/draw_tool_shapes.h"
#include "app/UI/DrawTool/tests/drawing_chart_fixture.h"

namespace quillon::drawtool_test {
namespace {

using DrawingGeometry = DrawingChartTest;

TEST_F(DrawingGeometry, ScreenAndChartTermsAreInverse) {
    makeCanvas();
    DrawToolManager& m = manager();
    // One snapshot supplies the scale, offset, lowest price and height, so the forward conversion
    // uses a single consistent state of the chart.
    const ChartGeometry g = m.geometry();
    for (const double price : {99.0, 110.5, 139.25}) {
        DrawPoint p;
        p.setPos(kStart, price);
        // Works out pos.y from the price; priceAtY then has to lead back to the price from that
        // pixel.
        p.updataPosY(g.scaleY, g.bottomOffset, g.lowestPrice, g.height);
        EXPECT_NEAR(m.priceAtY(p.pos.y()), price, 1e-9) << price;
    }
    // Bar times: a tap anywhere from half a spacing right of a bar to half a spacing left of
    // it lands on that bar; before the first bar the times run on by the period.
    const double x0 = view().calcPosition(0, 100).x();
    const double s = chart().fSpaceX;
    // Half a spacing is added before the cut to a whole index: 0.49 + 0.5 = 0.99 becomes 0. On the
    // next line -1.49 + 0.5 = -0.99 becomes 0 as well, so the first bar catches taps from a wider
    // stretch on its left.
    EXPECT_EQ(m.timeAtX(x0 + s * 0.49), kStart);
    EXPECT_EQ(m.timeAtX(x0 - s * 1.49), kStart) << "truncated toward zero";
    EXPECT_EQ(m.timeAtX(view().calcPosition(5, 100).x()), kStart + 5 * 60);
    EXPECT_EQ(m.timeAtX(view().calcPosition(42, 100).x()), kStart + 42 * 60) << "a future bar";
    // The index goes on past the first bar at 60 seconds each, so 120 seconds before it is -2.
    // Times between bars are not snapped: 90 seconds give 1.5.
    EXPECT_DOUBLE_EQ(m.getKlineIndex(kStart - 120), -2);
    EXPECT_DOUBLE_EQ(m.getKlineIndex(kStart + 41 * 60), 41);
    EXPECT_DOUBLE_EQ(m.getKlineIndex(kStart + 90), 1.5);
}

TEST(SegmentGeometry, CrossingsOfSegments) {
    const QPointF none = DrawPathData::infinite();
    // Having no crossing is reported as a special infinite point, so callers must test for it
    // before they use the coordinates.
    const auto isNone = [](QPointF p) { return DrawPathData::isInfinite(p); };
    EXPECT_EQ(DrawPathData::getIntersection({0, 0}, {10, 10}, {0, 10}, {10, 0}), QPointF(5, 5));
    EXPECT_TRUE(isNone(DrawPathData::getIntersection({0, 0}, {10, 0}, {0, 5}, {10, 5})))
        << "parallel";
    // These overlap from x = 2 to x = 8, so no single point could be the answer.
    EXPECT_TRUE(isNone(DrawPathData::getIntersection({0, 0}, {10, 0}, {2, 0}, {8, 0})))
        << "collinear";
    // The point (3, 3) does lie on the other segment, but a segment without length never counts as
    // crossing.
    EXPECT_TRUE(isNone(DrawPathData::getIntersection({3, 3}, {3, 3}, {0, 0}, {9, 9})))
        << "zero length";
    // The full lines meet at (5, 5), while the first segment already ends at (1, 1).
    EXPECT_TRUE(isNone(DrawPathData::getIntersection({0, 0}, {1, 1}, {0, 10}, {10, 0})))
        << "the lines cross beyond the segments";
    (void)none;

    // From a toward b, finite first, padded to four.
    const QRectF r(0, 0, 100, 50);
    // With a to the left, the entry at x = 0 comes before the exit at x = 100. The unused places
    // hold the infinite point, so all four can be indexed.
    const auto x = DrawPathData::getIntersectionByRect({-10, 25}, {110, 25}, r);
    ASSERT_EQ(x.size(), 4u);
    EXPECT_EQ(x[0], QPointF(0, 25));
    EXPECT_EQ(x[1], QPointF(100, 25));
    EXPECT_TRUE(isNone(x[2]));
    // The last argument switches the padding off, leaving just the two crossings. As the direction
    // is reversed, the right border comes first.
    const auto back = DrawPathData::getIntersectionByRect({110, 25}, {-10, 25}, r, false);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0], QPointF(100, 25));
}

TEST(SegmentGeometry, ClippingToTheGrownCanvas) {
    const QSizeF size(100, 50);
    auto inside = DrawPathData::asset({10, 10}, {90, 40}, false, size);
    // Both ends lie inside the canvas, so clipping must return them unchanged.
    EXPECT_EQ(*inside.clipStart, QPointF(10, 10));
    EXPECT_EQ(*inside.clipEnd, QPointF(90, 40));

    auto leaving = DrawPathData::asset({50, 25}, {250, 25}, false, size);
    EXPECT_EQ(*leaving.clipEnd, QPointF(101, 25)) << "up to the border grown by 1 px";

    // Both ends lie left of and above the canvas. Dots are asked for, but the path must stay
    // unset, so it has to be tested before it is drawn.
    auto missing = DrawPathData::asset({-50, -50}, {-10, -80}, true, size);
    EXPECT_TRUE(DrawPathData::isInfinite(*missing.clipStart));
    EXPECT_FALSE(missing.dashedPath) << "nothing visible, nothing dashed";

    // A solid segment turned dotted gets its dashes although the segment stayed.
    auto turned = DrawPathData::asset({0, 20}, {60, 20}, false, size);
    EXPECT_FALSE(turned.dashedPath);
    turned.isDotted = true;
    // The end points are the same as before, so comparing them alone would not show that the path
    // has to be rebuilt.
    turned.resetPath({0, 20}, {60, 20}, true, size);
    ASSERT_TRUE(turned.dashedPath);

    // A path stores a move and a line for each dash: 60 / (5 + 5) = 6 dashes make 12 elements.
    auto dotted = DrawPathData::asset({0, 10}, {60, 10}, true, size);
    ASSERT_TRUE(dotted.dashedPath);
    // Dashes of 5 and gaps of 5 over 60 px: six dashes.
    EXPECT_EQ(dotted.dashedPath->elementCount(), 12);
}

TEST(GeometricHelpers, PointInPolygonAndArcCosine) {
    const std::vector<QPointF> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_TRUE(DrawToolBase::isPointInPoly(square, {5, 5}));
    EXPECT_FALSE(DrawToolBase::isPointInPoly(square, {-5, 5}));
    // Two points enclose no area, so the answer is false even though (5, 5) lies on the line
    // between them.
    EXPECT_FALSE(DrawToolBase::isPointInPoly(std::vector<QPointF>{{0, 0}, {10, 10}}, {5, 5}));

    EXPECT_NEAR(DrawToolBase::getArcCos(0), std::numbers::pi / 2, 1e-12);
    // The arc cosine is very steep at the ends of its range: an error of 1e-15 in the cosine
    // already shifts the angle by about 4e-8. That is why 1e-7 is allowed here and 1e-12 in the
    // middle.
    EXPECT_NEAR(DrawToolBase::getArcCos(1), 0, 1e-7);
    EXPECT_NEAR(DrawToolBase::getArcCos(-1), std::numbers::pi, 1e-7);
    EXPECT_NEAR(DrawToolBase::getArcCos(0.5), std::acos(0.5), 1e-12);
    // Outside [-1, 1] the bisection would never end; it is clamped.
    EXPECT_NEAR(DrawToolBase::getArcCos(1.0000001), 0, 1e-7);
    // Clamped to -1, whose angle is pi.
    EXPECT_NEAR(DrawToolBase::getArcCos(-7), std::numbers::pi, 1e-7);
}

TEST(GeometricHelpers, TheRaysFarPointLiesBeyondTheCanvasInEveryDirection) {
    const QSizeF size(600, 400);
    for (const QPointF p1 : {QPointF(400, 100), QPointF(100, 100), QPointF(100, 350),
                             QPointF(300, 10), QPointF(300, 390)}) {
        // The start moves to x = 300 when p1 has x = 100. Otherwise p1 = (100, 100) would fall on
        // the start and the ray would have no direction.
        const QPointF f = DrawToolRay::farPoint({p1.x() == 100 ? 300.0 : 100.0, 100}, p1, size);
        // An infinite coordinate would also count as outside the canvas, so it has to be ruled out
        // separately.
        EXPECT_TRUE(std::isfinite(f.x()) && std::isfinite(f.y()));
        EXPECT_FALSE(QRectF(QPointF(0, 0), size).contains(f));
    }
}

}  // namespace
}  // namespace quillon::drawtool_test

#include "app/UI/DrawTool/draw_tool_ranges.h"

namespace quillon::drawtool_test {
namespace {

TEST(RangeTexts, TimeSpans) {
    struct Case {
        double bars;
        std::int64_t seconds;
        const char* text;
    };
    // No text results when either the bars or the seconds are zero. Units that are zero are left
    // out, as in "1d 2m" for 86400 + 120 seconds, and leftover seconds are dropped: the 5 in the
    // nine-bar case does not show.
    for (const Case& c :
         {Case{0, 30, ""}, Case{4, 0, ""}, Case{59, 59 * 60, "59 bars, 59m"},
          Case{1, 86400, "1 bars, 1d"}, Case{3, 2 * 86400 + 5 * 3600, "3 bars, 2d 5h"},
          Case{2, 3600 + 60, "2 bars, 1h 1m"},
          Case{9, 86400 + 7 * 3600 + 3 * 60 + 5, "9 bars, 1d 7h 3m"},
          Case{2, 86400 + 120, "2 bars, 1d 2m"}}) {
        EXPECT_EQ(DrawToolDataRange::timeText(0, c.bars, 1000, 1000 + c.seconds), c.text);
        // With both ends swapped the text must be the same, so a range drawn from right to left
        // shows no minus sign.
        EXPECT_EQ(DrawToolDataRange::timeText(c.bars, 0, 1000 + c.seconds, 1000), c.text);
    }
}

TEST(RangeTexts, PriceDifferences) {
    // 3559 - 3571.5 = -12.5, and divided by the first price that is -0.35 %. The difference loses
    // its trailing zeros, while the percentage keeps two decimals.
    EXPECT_EQ(DrawToolPriceRange::priceText(3571.5, 3559, 2), "-12.5(-0.35%)");
    EXPECT_EQ(DrawToolPriceRange::priceText(100, 103, 2), "3(3.00%)");
    EXPECT_EQ(DrawToolPriceRange::priceText(100, 100.5, 2), "0.5(0.50%)");
    EXPECT_EQ(DrawToolPriceRange::priceText(100, 100, 2), "0(0.00%)");
}

}  // namespace
}  // namespace quillon::drawtool_test

#include <QImage>
#include <QPainter>

#include "app/UI/DrawTool/draw_tool_gann.h"

namespace quillon::drawtool_test {
namespace {

// The fan's rays on an 800 x 400 canvas for the anchor layouts that change how they are cut.
TEST_F(DrawingGeometry, GannFanRaysAreCutByWhereTheAnchorsLie) {
    makeCanvas();
    DrawToolGannFan fan(manager());
    constexpr double kReach = 9999;
    // Goes kReach pixels from o toward the given point. Below a length of 1e-7 it skips the
    // division, which would otherwise be by zero when both points coincide.
    const auto far = [](QPointF o, QPointF direction) {
        const QPointF v = direction - o;
        const double length = std::hypot(v.x(), v.y());
        return length < 1e-7 ? o + v * kReach : o + v / length * kReach;
    };
    // Expected ends of one of the nine rays, 0 to 8. Ray 4 runs through the anchor; rays 0 and 8
    // cover an eighth of its distance in x and in y. From (100, 300) with the anchor at (200,
    // 200), 100 / 8 = 12.5 leads them through (112.5, 200) and (200, 287.5).
    struct Ray {
        int index;
        QPointF start;
        QPointF end;
    };
    struct Case {
        const char* name;
        QPointF origin;
        QPointF anchor;
        bool originOut;
        bool sortByX;
        int forward;
        std::vector<Ray> rays;
        // Whether a band covers the canvas's top-left corner; unchecked where none is asked.
        std::optional<bool> topLeftTinted;
    };
    const QPointF in(100, 300);
    const QPointF mid(400, 300);
    // Lies 100 px outside the canvas. With the anchor at (0, 200), ray 4 enters there and leaves
    // at (200, 0). Ray 0 is only at x = -62.5 when it reaches y = 0, so it misses the canvas and
    // keeps its far point.
    const QPointF left(-100, 300);
    // In the second case ray 0 goes 12.5 left for every 100 up, so from (400, 300) it meets the
    // top at 400 - 37.5 = 362.5. Ray 4 ends at (100, 0) and ray 5 at (0, 100), on either side of
    // the corner, so the band between them has to cover it.
    const Case cases[] = {
        {"inside, anchor to the right: from the origin to the far points",
         in,
         {200, 200},
         false,
         true,
         1,
         {{0, in, far(in, {112.5, 200})},
          {4, in, in + QPointF(100, -100) * kReach},
          {8, in, far(in, {200, 287.5})}},
         false},
        {"inside, anchor to the left: every ray ends on the border, one band takes the corner",
         mid,
         {300, 200},
         false,
         true,
         0,
         {{0, mid, {362.5, 0}}, {4, mid, {100, 0}}, {5, mid, {0, 100}}, {8, mid, {0, 250}}},
         true},
        {"left of the canvas: entry to exit, a ray that misses runs to its far point",
         left,
         {0, 200},
         true,
         true,
         1,
         {{0, left, far(left, {-87.5, 200})},
          {4, {0, 200}, {200, 0}},
          {8, {0, 287.5}, {800, 187.5}}},
         std::nullopt},
        {"same time: ordered by y, every ray straight up to the top edge",
         mid,
         {400, 100},
         false,
         false,
         0,
         {{0, mid, {400, 0}}, {4, mid, {400, 0}}, {8, mid, {400, 0}}},
         false},
        {"same price: every ray on the horizontal",
         in,
         {300, 300},
         false,
         true,
         1,
         {{0, in, {100 + kReach, 300}},
          {4, in, in + QPointF(200, 0) * kReach},
          {8, in, {100 + kReach, 300}}},
         false},
        {"anchor on the origin: every ray stays on it",
         mid,
         mid,
         false,
         false,
         1,
         {{0, mid, mid}, {4, mid, mid}, {8, mid, mid}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same fan serves all cases, so both points are made anew. Only their pixel positions
        // are set, as the expected rays are given in pixels.
        fan.points.assign(2, DrawPoint{});
        fan.points[0].pos = c.origin;
        fan.points[1].pos = c.anchor;
        QImage image(800, 400, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            // Painting also works out the rays and flags checked below. The block ends the painter
            // before the image is read.
            QPainter painter(&image);
            fan.paint(painter, QSizeF(800, 400));
        }
        // Asserted, because the loop below indexes up to 8 and would read past the end of a
        // shorter list.
        ASSERT_EQ(fan.rayStarts.size(), 9u);
        ASSERT_EQ(fan.rayEnds.size(), 9u);
        EXPECT_EQ(fan.isOriginOut, c.originOut);
        EXPECT_EQ(fan.isSortByX, c.sortByX);
        EXPECT_EQ(fan.isForward, c.forward);
        for (const Ray& ray : c.rays) {
            const auto at = static_cast<std::size_t>(ray.index);
            EXPECT_NEAR(fan.rayStarts[at].x(), ray.start.x(), 1e-6) << "ray " << ray.index;
            EXPECT_NEAR(fan.rayStarts[at].y(), ray.start.y(), 1e-6) << "ray " << ray.index;
            EXPECT_NEAR(fan.rayEnds[at].x(), ray.end.x(), 1e-6) << "ray " << ray.index;
            EXPECT_NEAR(fan.rayEnds[at].y(), ray.end.y(), 1e-6) << "ray " << ray.index;
        }
        // Asks whether an expectation was given, not whether it is true; the value itself is
        // compared in the next line, where any colour but white counts as tinted.
        if (c.topLeftTinted) {
            EXPECT_EQ(image.pixelColor(3, 3) != QColor(Qt::white), *c.topLeftTinted);
        }
    }
}

}  // namespace
}  // namespace quillon::drawtool_test
