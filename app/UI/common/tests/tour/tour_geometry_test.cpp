#include <gtest/gtest.h>

#include <QWidget>

#include "app/UI/common/tour/show_case_widget.h"
#include "app/UI/common/tour/tour_geometry.h"

namespace quillon {
namespace {

TooltipPlacement tourPlacement(double centre, double textWidth, QSizeF screen = {1920, 1080},
                               double top = 500, double bottom = 530) {
    return {.center = centre,
            .top = top,
            .bottom = bottom,
            .anchor = QPointF(centre, (top + bottom) / 2),
            .screen = screen,
            .textWidth = textWidth};
}

TEST(TourGeometryTest, BubblePlacementAcrossTheWindow) {
    struct Case {
        const char* name;
        double centre;
        double textWidth;
        double width;
        std::optional<double> left;
        std::optional<double> right;
        double arrowInset;
    };
    const Case cases[] = {
        // Near the left edge: a tenth of the bubble left of the centre, held 14 px in.
        {"left edge", 15, 150, 181, 14, std::nullopt, -8},
        {"left third", 300, 150, 181, 300 - 18.1, std::nullopt, 300 - 9 - (300 - 18.1)},
        // The middle third centres the bubble on the target.
        {"middle", 960, 150, 181, 960 - 90.5, std::nullopt, 960 - 9 - (960 - 90.5)},
        // The right third mirrors the left: right edge a tenth of the bubble right of the centre.
        {"right third", 1600, 150, 181, std::nullopt, 1920 - 1618.1,
         1920 - 1600 - (1920 - 1618.1) - 9},
        {"right edge", 1910, 150, 181, std::nullopt, 14, 1920 - 1910 - 14 - 9},
        // Wider than the window less 36: the window's width less 20, no 15 px allowance.
        {"wide text", 15, 1900, 1900, 14, std::nullopt, -8},
    };
    for (const Case& c : cases) {
        const TooltipPlacement p = tourPlacement(c.centre, c.textWidth);
        EXPECT_DOUBLE_EQ(p.tooltipWidth(), c.width) << c.name;
        if (c.left) {
            ASSERT_TRUE(p.left()) << c.name;
            EXPECT_NEAR(*p.left(), *c.left, 1e-9) << c.name;
        } else {
            EXPECT_FALSE(p.left()) << c.name;
        }
        if (c.right) {
            ASSERT_TRUE(p.right()) << c.name;
            EXPECT_NEAR(*p.right(), *c.right, 1e-9) << c.name;
        } else {
            EXPECT_FALSE(p.right()) << c.name;
        }
        EXPECT_NEAR(p.arrowInset(), c.arrowInset, 1e-9) << c.name;
    }
    // A bubble that would leave the window on the left third's right side is pulled in.
    const TooltipPlacement narrow = tourPlacement(100, 400, {330, 800});
    EXPECT_DOUBLE_EQ(narrow.tooltipWidth(), 310);
    EXPECT_DOUBLE_EQ(*narrow.left(), 14);
}

TEST(TourGeometryTest, BubbleGoesAboveOnlyNearTheBottomWithRoomAbove) {
    struct Case {
        const char* name;
        double top;
        double bottom;
        double screenHeight;
        bool above;
        double contentY;
    };
    const Case cases[] = {
        {"room below", 100, 130, 1080, false, 133},
        {"near the bottom, room above", 950, 980, 1080, true, 947},
        // 120 exactly below and above still counts as close.
        {"limits", 120, 140, 260, true, 117},
        {"no room either way", 60, 100, 200, false, 103},
    };
    for (const Case& c : cases) {
        const TooltipPlacement p = tourPlacement(15, 150, {1920, c.screenHeight}, c.top, c.bottom);
        EXPECT_EQ(p.above(), c.above) << c.name;
        EXPECT_EQ(p.arrowUp(), !c.above) << c.name;
        EXPECT_DOUBLE_EQ(p.contentY(), c.contentY) << c.name;
    }
}

TEST(TourGeometryTest, CutOutAndArrowShapes) {
    const RRectClipper clipper{.area = QRectF(100, 100, 50, 20)};
    EXPECT_DOUBLE_EQ(clipper.radius(), 3);
    const QPainterPath clip = clipper.getClip({400, 300});
    EXPECT_TRUE(clip.contains(QPointF(10, 10)));
    EXPECT_FALSE(clip.contains(QPointF(125, 110)));
    // The rounded corner stays dimmed.
    EXPECT_TRUE(clip.contains(QPointF(100.2, 100.2)));
    EXPECT_TRUE((RRectClipper{.isCircle = true, .area = QRectF(0, 0, 50, 20)}.radius() == 20));
    RRectClipper padded = clipper;
    padded.padding = QMarginsF(5, 5, 5, 5);
    EXPECT_FALSE(padded.getClip({400, 300}).contains(QPointF(97, 97)));
    EXPECT_TRUE(padded.shouldReclip(clipper));
    EXPECT_FALSE(clipper.shouldReclip(clipper));

    const QPainterPath up = ToolTipWidget::trianglePath({18, 9}, true);
    EXPECT_TRUE(up.contains(QPointF(9, 5)));
    EXPECT_FALSE(up.contains(QPointF(2, 1)));
    const QPainterPath down = ToolTipWidget::trianglePath({18, 9}, false);
    EXPECT_TRUE(down.contains(QPointF(2, 1)));
    EXPECT_FALSE(down.contains(QPointF(2, 8)));
}

TEST(TourGeometryTest, TargetPositionInWindowCoordinates) {
    QWidget window;
    window.resize(400, 300);
    auto* target = new QWidget(&window);
    target->setGeometry(30, 40, 100, 20);
    const GetPosition position(target, QMarginsF(2, 3, 4, 5));
    EXPECT_DOUBLE_EQ(position.getTop(), 37);
    EXPECT_DOUBLE_EQ(position.getBottom(), 65);
    EXPECT_DOUBLE_EQ(position.getLeft(), 28);
    EXPECT_DOUBLE_EQ(position.getRight(), 134);
    EXPECT_DOUBLE_EQ(position.getHeight(), 28);
    EXPECT_DOUBLE_EQ(position.getCenter(), 81);
    // A target that is gone reads as the padding alone.
    delete target;
    EXPECT_DOUBLE_EQ(position.getTop(), -3);
}

}  // namespace
}  // namespace quillon
