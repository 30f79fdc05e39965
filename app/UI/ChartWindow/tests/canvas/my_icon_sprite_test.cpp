/*
 * Checks the small icon that is drawn on the chart and can be tapped: its hit rectangle, its
 * callback, its glyph settings and its painting. The hit rectangle comes from the position and the
 * sprite's own size, while the paragraph holds what is drawn, so setIcon can change the drawing
 * and leave the hit area alone. The painting test renders into an image and inspects the pixels.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include "app/PCData/font.h"
#include "app/UI/ChartWindow/my_icon_sprite.h"
#include "app/UI/common/tests/controls/controls_fixture.h"

namespace quillon {
namespace {

using testing::ControlsTest;

constexpr char32_t kClose = 0xE53C;

struct HitCase {
    QPointF point;
    bool hit;
};

class MyIconSpriteTest : public ControlsTest, public ::testing::WithParamInterface<HitCase> {};

// Placed at (10, 20) with a side of 16: [10, 26) x [20, 36).
TEST_P(MyIconSpriteTest, HitsInsideItsRectangleOnly) {
    MyIconSprite sprite({kClose}, 16, Qt::red);
    int taps = 0;
    sprite.setTagCallback([&] { ++taps; });
    sprite.setPos({10, 20});
    EXPECT_EQ(sprite.onHitTest(GetParam().point), GetParam().hit);
    EXPECT_EQ(sprite.onTap(GetParam().point), GetParam().hit);
    EXPECT_EQ(taps, GetParam().hit ? 1 : 0);
}

// The left and top edges belong to the rectangle, the right and bottom ones do not: x = 10 hits,
// while x = 10 + 16 = 26 misses.
INSTANTIATE_TEST_SUITE_P(Points, MyIconSpriteTest,
                         ::testing::Values(HitCase{{10, 20}, true}, HitCase{{18, 28}, true},
                                           HitCase{{25.9, 35.9}, true}, HitCase{{26, 28}, false},
                                           HitCase{{18, 36}, false}, HitCase{{9.9, 28}, false},
                                           HitCase{{18, 19.9}, false}, HitCase{{0, 0}, false}));

class MyIconSpriteState : public ControlsTest {};

// Without a setPos the rectangle starts at the origin.
TEST_F(MyIconSpriteState, TapWithoutCallbackStillCountsAsHit) {
    MyIconSprite sprite({kClose}, 16, Qt::red);
    EXPECT_EQ(sprite.rect(), QRectF(0, 0, 16, 16));
    EXPECT_TRUE(sprite.onTap({1, 1}));
}

TEST_F(MyIconSpriteState, AnotherGlyphKeepsTheSpritesOwnIconColourAndSize) {
    MyIconSprite sprite({kClose}, 16, Qt::red);
    EXPECT_EQ(sprite.paragraph().icon.codePoint, kClose);
    EXPECT_EQ(sprite.paragraph().color, QColor(Qt::red));
    EXPECT_EQ(sprite.paragraph().layoutWidth, 16);
    EXPECT_EQ(sprite.paragraph().fontSize, Font::BIG_FONT_SIZE());

    sprite.setIcon({0xE536}, QColor(Qt::blue));
    EXPECT_EQ(sprite.paragraph().icon.codePoint, 0xE536u);
    EXPECT_EQ(sprite.paragraph().color, QColor(Qt::blue));
    EXPECT_EQ(sprite.paragraph().layoutWidth, 16);
    // An omitted colour falls back to the sprite's own red, not to the blue of the previous call.
    // The 30 goes to the layout width and leaves fSize at 16.
    sprite.setIcon({0xE538}, std::nullopt, 30);
    EXPECT_EQ(sprite.paragraph().color, QColor(Qt::red));
    EXPECT_EQ(sprite.paragraph().layoutWidth, 30);
    EXPECT_EQ(sprite.icon().codePoint, kClose);
    EXPECT_EQ(sprite.color(), QColor(Qt::red));
    EXPECT_EQ(sprite.fSize(), 16);
    // The hit rectangle keeps the sprite's own size.
    sprite.setPos({0, 0});
    // x = 20 would lie inside the 30 wide layout but is outside the 16 wide hit rectangle.
    EXPECT_FALSE(sprite.onHitTest({20, 5}));
}

// Paints the glyph a little right of and below its position, in its colour.
TEST_F(MyIconSpriteState, PaintsItsGlyphAtThePosition) {
    QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    MyIconSprite sprite({kClose}, 16, Qt::red);
    sprite.setPos({20, 20});
    {
        // The painter has to end before the pixels are read, hence its own block.
        QPainter painter(&image);
        sprite.paint(painter);
    }
    const double big = Font::BIG_FONT_SIZE();
    // The glyph box starts 3 right of and 1 below the position (20, 20). toAlignedRect rounds
    // outwards, so pixels the box covers in part still count as inside.
    const QRect glyph = QRectF(QPointF(23, 21), QSizeF(big, big)).toAlignedRect();
    int inside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() == 0) continue;
            ASSERT_TRUE(glyph.contains(x, y)) << x << "," << y;
            EXPECT_GT(c.red(), c.blue());
            ++inside;
        }
    }
    // Keeps a blank image from passing, since the loop checks nothing where no pixel was painted.
    EXPECT_GT(inside, 10);
    QDir().mkpath(QUILLON_GALLERY_DIR);
    image.scaled(240, 240).save(QStringLiteral(QUILLON_GALLERY_DIR "/my_icon_sprite.png"));
}

}  // namespace
}  // namespace quillon
