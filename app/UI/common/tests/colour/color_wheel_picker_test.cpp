/*
 * Tests the colour wheel from its arithmetic up to its pixels. RGB and HSV are converted both
 * ways, and WheelGeometry turns offsets from the centre into hue, saturation and value and back
 * into marker positions. The picker is then driven with mouse events, where the press decides
 * between ring and square and each change is reported through a callback. The last test paints the
 * wheel in both skins and at every gallery scale and reads single pixels back.
 */
#include <QTest>
#include <cmath>

#include "app/NetModule/events/notify_center.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/colour/color_wheel_picker.h"
#include "app/UI/common/colour/hsv_color.h"
#include "app/UI/common/tests/controls/controls_fixture.h"
#include "app/UI/common/tests/gallery_support.h"

namespace quillon {
namespace {

using testing::ControlsTest;

TEST(HsvColorTest, ConvertsBothWaysByTheStandardFormulas) {
    struct Case {
        QRgb rgb;
        Hsv hsv;
    };
    // For 0xFF336699 the channels are 0.2, 0.4 and 0.6. Value is the largest, 0.6, and saturation
    // is the spread over it, 0.4 / 0.6. Blue leads, so the hue is 60 * (4 + (0.2 - 0.4) / 0.4) =
    // 210. Greys have no hue of their own and get 0.
    const Case cases[] = {
        {0xFFFF0000, {0, 1, 1}},           {0xFF00FF00, {120, 1, 1}},
        {0xFF0000FF, {240, 1, 1}},         {0xFFFFFF00, {60, 1, 1}},
        {0xFF00FFFF, {180, 1, 1}},         {0xFFFF00FF, {300, 1, 1}},
        {0xFF808080, {0, 0, 128 / 255.0}}, {0xFFFFFFFF, {0, 0, 1}},
        {0xFF000000, {0, 0, 0}},           {0xFF336699, {210, 0.4 / 0.6, 0.6}},
    };
    for (const Case& c : cases) {
        const Hsv hsv = hsvFromRgb(c.rgb);
        EXPECT_NEAR(hsv.hue, c.hsv.hue, 1e-9) << std::hex << c.rgb;
        EXPECT_NEAR(hsv.saturation, c.hsv.saturation, 1e-9) << std::hex << c.rgb;
        EXPECT_NEAR(hsv.value, c.hsv.value, 1e-9) << std::hex << c.rgb;
        // The way back must give the very same bits, not just a near colour.
        EXPECT_EQ(rgbFromHsv(255, c.hsv), c.rgb) << std::hex << c.rgb;
    }
    // The alpha given is the alpha returned; hues wrap.
    EXPECT_EQ(qAlpha(rgbFromHsv(0x99, {10, 1, 1})), 0x99);
    EXPECT_EQ(rgbFromHsv(255, {360, 1, 1}), 0xFFFF0000u);
}

TEST(WheelGeometryTest, RingSquareAndHuesOfThePaintedArea) {
    const WheelGeometry wheel(QSizeF(152, 152));
    // Half of 152 is 76, and the ring radius is 8 less. The square's corners lie on a circle of
    // radius 60, another 8 further in, so half its side is 60 / sqrt(2), about 42.43.
    EXPECT_DOUBLE_EQ(wheel.ringRadius, 68);
    EXPECT_NEAR(wheel.squareHalfSide, 60 / std::sqrt(2.0), 1e-12);
    struct Case {
        QPointF offset;
        double hue;
    };
    // Screen y grows downwards, so an offset of (0, 10) is below the centre and hues run clockwise
    // from the right.
    for (const Case& c : {Case{{10, 0}, 0}, Case{{0, 10}, 90}, Case{{-10, 0}, 180},
                          Case{{0, -10}, 270}, Case{{10, 10}, 45}})
        EXPECT_NEAR(WheelGeometry::vectorToHue(c.offset), c.hue, 1e-9);
    // The painted edge of the square reads as the ends of saturation and value.
    const double q = wheel.squareHalfSide;
    // Saturation grows from left to right and value from bottom to top, so the lower left corner
    // is (0, 0). Offsets beyond the edge, such as 5 * q, are held at the ends.
    EXPECT_EQ(wheel.saturationValueAt({-q, q}), std::make_pair(0.0, 0.0));
    EXPECT_EQ(wheel.saturationValueAt({q, -q}), std::make_pair(1.0, 1.0));
    EXPECT_EQ(wheel.saturationValueAt({0, 0}), std::make_pair(0.5, 0.5));
    EXPECT_EQ(wheel.saturationValueAt({5 * q, -5 * q}), std::make_pair(1.0, 1.0));
    // Strictly inside only; the ring's diagonals lie outside the square.
    EXPECT_TRUE(wheel.inSquare({q - 0.01, q - 0.01}));
    EXPECT_FALSE(wheel.inSquare({q, 0}));
    // 64 / sqrt(2) is about 45.25, beyond the square's 42.43.
    const double diagonal = (wheel.ringRadius - 4) / std::sqrt(2.0);
    EXPECT_FALSE(wheel.inSquare({diagonal, diagonal}));
    // Markers: hue 0 to the right of the centre, saturation and value at the square's corners.
    EXPECT_NEAR(wheel.hueMarker(0).x(), 76 + 68, 1e-9);
    // Markers are in widget coordinates, with the centre at 76, whereas the offsets above count
    // from the centre.
    EXPECT_NEAR(wheel.hueMarker(90).y(), 76 + 68, 1e-9);
    EXPECT_NEAR(wheel.saturationValueMarker(1, 1).x(), 76 + q, 1e-9);
    EXPECT_NEAR(wheel.saturationValueMarker(1, 1).y(), 76 - q, 1e-9);
}

class ColorWheelTest : public ControlsTest {
  protected:
    // The side of 152 puts the centre at (76, 76), which the mouse positions below rely on. The
    // host owns the wheel, and it is deleted in TearDown while reported_ still exists.
    ColorWheelPicker* makeWheel(QColor color) {
        auto* wheel = new ColorWheelPicker(
            color, [this](QColor c) { reported_.push_back(c); }, host_);
        wheel->setGeometry(20, 20, 152, 152);
        wheel->show();
        return wheel;
    }
    std::vector<QColor> reported_;
};

TEST_F(ColorWheelTest, DragsPickHueOnTheRingAndSaturationValueInTheSquare) {
    ColorWheelPicker* wheel = makeWheel(QColor::fromRgba(0x99FF0000));
    // A press at the centre is a square drag at the middle of both.
    QTest::mousePress(wheel, Qt::LeftButton, {}, QPoint(76, 76));
    ASSERT_EQ(reported_.size(), 1u);
    EXPECT_TRUE(wheel->dragsSquare());
    EXPECT_DOUBLE_EQ(wheel->hsv().saturation, 0.5);
    EXPECT_DOUBLE_EQ(wheel->hsv().value, 0.5);
    EXPECT_EQ(reported_.back().alpha(), 0x99);
    // Leaving the square keeps changing saturation and value, held at their limits.
    QTest::mouseMove(wheel, QPoint(150, 2));
    EXPECT_TRUE(wheel->dragsSquare());
    EXPECT_DOUBLE_EQ(wheel->hsv().saturation, 1);
    EXPECT_DOUBLE_EQ(wheel->hsv().value, 1);
    EXPECT_DOUBLE_EQ(wheel->hsv().hue, 0);
    QTest::mouseRelease(wheel, Qt::LeftButton, {}, QPoint(150, 2));

    // Ring presses right, below, left and above the centre.
    struct Case {
        QPoint at;
        double hue;
    };
    // Each point is 68 from the centre, right on the ring. Every press is released again, so the
    // next one chooses afresh between ring and square.
    for (const Case& c :
         {Case{{144, 76}, 0}, Case{{76, 144}, 90}, Case{{8, 76}, 180}, Case{{76, 8}, 270}}) {
        QTest::mousePress(wheel, Qt::LeftButton, {}, c.at);
        EXPECT_FALSE(wheel->dragsSquare()) << c.hue;
        EXPECT_NEAR(wheel->hsv().hue, c.hue, 1e-9);
        EXPECT_EQ(reported_.back().alpha(), 0x99);
        QTest::mouseRelease(wheel, Qt::LeftButton, {}, c.at);
    }
    // A ring drag crossing the square keeps choosing the hue.
    QTest::mousePress(wheel, Qt::LeftButton, {}, QPoint(144, 76));
    // (76, 90) is 14 below the centre, well inside the square. The kind of drag was settled at the
    // press, so only the hue moves, to 90, and saturation keeps its 1.
    QTest::mouseMove(wheel, QPoint(76, 90));
    EXPECT_FALSE(wheel->dragsSquare());
    EXPECT_NEAR(wheel->hsv().hue, 90, 1e-9);
    EXPECT_DOUBLE_EQ(wheel->hsv().saturation, 1);
    QTest::mouseRelease(wheel, Qt::LeftButton, {}, QPoint(76, 90));
    // Near the ring's diagonal, outside the painted square: the ring.
    QTest::mousePress(wheel, Qt::LeftButton, {}, QPoint(76 + 45, 76 + 45));
    EXPECT_FALSE(wheel->dragsSquare());
    EXPECT_NEAR(wheel->hsv().hue, 45, 1e-9);
    QTest::mouseRelease(wheel, Qt::LeftButton, {}, QPoint(76 + 45, 76 + 45));
}

TEST_F(ColorWheelTest, FollowsChangeColorButNotTheOwnersColour) {
    ColorWheelPicker* wheel = makeWheel(QColor(128, 128, 128));
    // Greys stand at hue 0 with no saturation.
    EXPECT_DOUBLE_EQ(wheel->hsv().hue, 0);
    EXPECT_DOUBLE_EQ(wheel->hsv().saturation, 0);
    // Blue has hue 240, so a hue still at 0 shows that the wheel does not move when its owner sets
    // a colour. Only the topic moves it.
    wheel->setColor(QColor(Qt::blue));
    EXPECT_DOUBLE_EQ(wheel->hsv().hue, 0);
    post(topics::kChangeColor, QColor(Qt::green));
    EXPECT_DOUBLE_EQ(wheel->hsv().hue, 120);
    EXPECT_DOUBLE_EQ(wheel->hsv().saturation, 1);
    // Following the topic does not call the callback, which is kept for the user's own choices.
    EXPECT_TRUE(reported_.empty());
    delete wheel;
    // A post after the wheel is gone reaches nobody.
    post(topics::kChangeColor, QColor(Qt::red));
}

TEST_F(ColorWheelTest, RendersInBothSkinsAndScales) {
    for (int skin : {0, 1}) {
        for (const testing::GalleryScale& scale : testing::kGalleryScales) {
            // Skin and scale are set before the page is built, as colours and sizes are read while
            // building.
            SkinMgr::setSkinIndex(skin);
            setScale(scale.setting);
            QWidget page;
            page.setParent(&engine_->window(), Qt::Window);
            testing::paintGalleryGround(page);
            const int box = UiScale::px(152);
            page.resize(box + 40, box + 40);
            auto* wheel = new ColorWheelPicker(QColor::fromRgba(0xFF3FA34D), {}, &page);
            wheel->setGeometry(20, 20, box, box);
            page.show();
            // Lets the show and its pending events finish before the picture is taken.
            engine::testing::drainEvents();
            const QImage image = testing::renderGallery(page, scale.pixelRatio);
            ASSERT_TRUE(
                image.save(testing::galleryFile(QUILLON_GALLERY_DIR, "wheel", skin, scale)));
            const WheelGeometry geometry = wheel->geometryOfWheel();
            const double r = scale.pixelRatio;
            // Takes a point of the wheel, adds its place (20, 20) on the page and scales to image
            // pixels. (-10, -10) is thus (10, 10) on the page, outside the wheel, where the ground
            // must show.
            auto at = [&](QPointF p) {
                return QColor(image.pixel(((p + QPointF(20, 20)) * r).toPoint()));
            };
            // The ring below the centre is hue 90; the square's top right corner is the pure hue.
            const QColor ring = at(geometry.centre + QPointF(0, geometry.ringRadius));
            EXPECT_NEAR(ring.hueF() * 360, 90, 4) << skin << scale.name;
            const double q = geometry.squareHalfSide;
            // Three pixels inside the corner, to stay clear of the edge. Saturation and value are
            // nearly full there, so the pixel's hue is the chosen one: 60 * (2 + 14 / 100) = 128.4
            // for 0xFF3FA34D.
            const QColor corner = at(geometry.centre + QPointF(q - 3, -q + 3));
            EXPECT_NEAR(corner.hsvHueF() * 360, hsvFromRgb(0xFF3FA34D).hue, 4);
            EXPECT_EQ(at({-10, -10}), SkinMgr::Bg());
        }
    }
}

}  // namespace
}  // namespace quillon
