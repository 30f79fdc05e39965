#include <gtest/gtest.h>

#include <QPainter>

#include "screenshot/screen_grab.h"

namespace quillon::screenshot {
namespace {

TEST(ShotScreens, OnlyPlatformsWithAScreenToGrabAreUsed) {
    const struct {
        const char* platform;
        bool grabs;
        const char* says;
    } cases[] = {
        {"xcb", true, ""},
        {"windows", true, ""},
        {"cocoa", true, ""},
        {"wayland", false, "Wayland does not let a program grab the screen"},
        {"wayland-egl", false, "Wayland"},
        {"offscreen", false, "\"offscreen\" has no screen"},
        {"minimal", false, "\"minimal\" has no screen"},
    };
    for (const auto& c : cases) {
        const std::optional<QString> why = grabRefusal(QString::fromLatin1(c.platform));
        EXPECT_EQ(!why.has_value(), c.grabs) << c.platform;
        if (why) {
            EXPECT_TRUE(why->contains(QString::fromLatin1(c.says))) << c.platform;
        }
    }
}

// Two screens side by side: 1280×800 at ratio 1, then 1280×800 logical at ratio 2 (2560×1600
// device pixels, which start at 2560 device pixels on the terminal's scale).
const std::vector<ScreenFrame> kShotScreens = {{QRect(0, 0, 1280, 800), 1.0},
                                               {QRect(1280, 0, 1280, 800), 2.0}};

TEST(ShotScreens, DeviceRectanglesAreMappedThroughTheirScreensRatio) {
    const struct {
        const char* name;
        QRectF device;
        std::optional<QRect> logical;
    } cases[] = {
        {"first screen, ratio 1", QRectF(QPointF(100, 50), QPointF(908, 540)),
         QRect(100, 50, 808, 490)},
        {"second screen, ratio 2", QRectF(QPointF(2760, 100), QPointF(3760, 1100)),
         QRect(1380, 50, 500, 500)},
        {"half pixels round", QRectF(QPointF(2561, 1), QPointF(2565, 5)), QRect(1281, 1, 2, 2)},
        {"centre decides", QRectF(QPointF(1200, 0), QPointF(1300, 100)), QRect(1200, 0, 100, 100)},
        // Its centre lies in the gap between the two device frames (1280 to 2560).
        {"most overlap decides", QRectF(QPointF(1000, 0), QPointF(2600, 100)),
         QRect(1000, 0, 1600, 100)},
        {"on no screen", QRectF(QPointF(-500, -500), QPointF(-100, -100)), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(logicalFromDevice(c.device, kShotScreens), c.logical) << c.name;
}

// A screen's picture: its device pixels painted with one colour per logical quarter column.
ScreenGrab shotGrab(const ScreenFrame& frame, const QColor& left, const QColor& right) {
    QImage pixels(int(frame.geometry.width() * frame.ratio),
                  int(frame.geometry.height() * frame.ratio), QImage::Format_RGB32);
    QPainter painter(&pixels);
    painter.fillRect(QRect(0, 0, pixels.width() / 2, pixels.height()), left);
    painter.fillRect(
        QRect(pixels.width() / 2, 0, pixels.width() - pixels.width() / 2, pixels.height()), right);
    return {frame, pixels};
}

TEST(ShotScreens, ASelectionKeepsEachScreensOwnPixels) {
    const std::vector<ScreenGrab> grabs = {
        shotGrab({QRect(0, 0, 100, 50), 1.0}, Qt::red, Qt::green),
        shotGrab({QRect(100, 0, 100, 50), 2.0}, Qt::blue, Qt::yellow)};

    // On the first screen: its own pixels, one for one.
    const QImage first = composeSelection(grabs, QRect(40, 10, 20, 10));
    ASSERT_EQ(first.size(), QSize(20, 10));
    EXPECT_EQ(first.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(first.pixelColor(9, 9), QColor(Qt::red));
    EXPECT_EQ(first.pixelColor(10, 0), QColor(Qt::green));
    EXPECT_EQ(first.pixelColor(19, 9), QColor(Qt::green));

    // On the second screen: two device pixels per logical one.
    const QImage second = composeSelection(grabs, QRect(140, 0, 20, 50));
    ASSERT_EQ(second.size(), QSize(40, 100));
    EXPECT_EQ(second.pixelColor(19, 50), QColor(Qt::blue));
    EXPECT_EQ(second.pixelColor(20, 50), QColor(Qt::yellow));

    // Across both: the finer ratio, the first screen's part scaled up to it.
    const QImage across = composeSelection(grabs, QRect(90, 0, 20, 50));
    ASSERT_EQ(across.size(), QSize(40, 100));
    EXPECT_EQ(across.pixelColor(2, 50), QColor(Qt::green));
    EXPECT_EQ(across.pixelColor(37, 50), QColor(Qt::blue));

    // Beyond every screen: black; nothing selected: no picture.
    const QImage beyond = composeSelection(grabs, QRect(190, 40, 20, 20));
    ASSERT_EQ(beyond.size(), QSize(40, 40));
    EXPECT_EQ(beyond.pixelColor(10, 10), QColor(Qt::yellow));
    EXPECT_EQ(beyond.pixelColor(30, 30), QColor(Qt::black));
    EXPECT_TRUE(composeSelection(grabs, QRect(300, 300, 10, 10)).isNull());
    EXPECT_TRUE(composeSelection(grabs, QRect()).isNull());
}

}  // namespace
}  // namespace quillon::screenshot
