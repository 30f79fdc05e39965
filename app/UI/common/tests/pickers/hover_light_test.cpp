/*
 * Sends synthetic enter, leave, move and click events to the hover controls, then checks the
 * colours they report, the rectangles they lay out and, in places, the pixels they paint. Controls
 * are put on the fixture's screen widget, which becomes their parent, so one that a test leaves
 * behind goes with the screen. Looped tests delete their control at the end of each pass, before
 * the next one takes its place. The colour constants all differ, so a mix-up of hover and normal,
 * or of icon and background, shows as a failed comparison.
 */
#include <QLabel>

#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/hover_light.h"
#include "app/UI/common/buttons/my_ink_well.h"
#include "app/UI/common/pictures/my_icon.h"
#include "app/UI/common/tests/pickers/pickers_fixture.h"

namespace quillon {
namespace {

using testing::PickersTest;

const QColor kHover(0xFF, 0x00, 0x00);
const QColor kNormal(0x00, 0x00, 0xFF);
const QColor kHoverBg(0x22, 0x22, 0x22);
const QColor kNormalBg(0xEE, 0xEE, 0xEE);
// fromRgba() keeps the alpha byte, while the QColor constructor for a QRgb ignores it; the
// comparisons below include alpha.
const QColor kRed = QColor::fromRgba(MyIconButton::kMissingIconColor);

// Counts presses that reach a widget, to see whether a control lets a click through.
struct PressCounter : QObject {
    int presses = 0;
    // Returning false passes the event on, so counting does not change who handles it. The filter
    // sees presses sent to the watched widget itself, including those that Qt hands up from a
    // child that ignored them.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress) ++presses;
        return false;
    }
};

TEST_F(PickersTest, IconButtonColoursFollowHoverAndTheGivenIconColours) {
    struct Case {
        const char* name;
        std::optional<QColor> nomal;
        std::optional<QColor> hover;
        QColor restingIcon;
        QColor hoveredIcon;
    };
    // A hovered icon uses the hover colour, else the normal colour, else red. At rest the hover
    // colour is no substitute: with hover alone the icon is red until the pointer enters.
    const Case cases[] = {
        {"no icon colour draws red", std::nullopt, std::nullopt, kRed, kRed},
        {"normal colour only stays when hovered", kNormal, std::nullopt, kNormal, kNormal},
        {"both colours swap", kNormal, kHover, kNormal, kHover},
        {"hover colour alone: red at rest", std::nullopt, kHover, kRed, kHover},
    };
    for (const Case& c : cases) {
        auto* button = place(new MyIconButton(24, 24, kHoverBg, kNormalBg, [] {},
                                              {.iconD = 0xE539,
                                               .iconSize = 16,
                                               .iconNomalColor = c.nomal,
                                               .iconHoverColor = c.hover}),
                             {10, 10, 24, 24});
        EXPECT_EQ(button->iconColor(), c.restingIcon) << c.name;
        EXPECT_EQ(button->backgroundColor(), kNormalBg) << c.name;
        enter(button);
        EXPECT_EQ(button->iconColor(), c.hoveredIcon) << c.name;
        EXPECT_EQ(button->backgroundColor(), kHoverBg) << c.name;
        leave(button);
        // A move inside marks it hovered again, as a pointer that never left would.
        move(button, {5, 5});
        EXPECT_TRUE(button->hovering()) << c.name;
        delete button;
    }
}

TEST_F(PickersTest, IconButtonWithoutIconShowsThePacksCloseImageTinted) {
    auto* button = place(new MyIconButton(24, 24, Qt::white, Qt::white, [] {},
                                          {.iconSize = 16, .iconNomalColor = kNormal}),
                         {10, 10, 24, 24});
    // The 16 x 16 close picture, as wide as a glyph of size 16, centred.
    EXPECT_EQ(button->iconRect(), QRectF(4, 4, 16, 16));
    // The pack's close picture is plain black, so blue in the middle proves the tint. The icon
    // starts 4 pixels in, (24 - 16) / 2, which leaves (1, 1) to the background. Image pixels equal
    // widget coordinates here as long as the device pixel ratio is 1.
    const QImage shot = button->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(12, 12)), kNormal);
    EXPECT_EQ(QColor(shot.pixel(1, 1)), QColor(Qt::white));
}

TEST_F(PickersTest, IconButtonSizesIconByItsSizeOrCoversTheButton) {
    struct Case {
        const char* name;
        int scaleSetting;
        std::optional<double> iconSize;
        QRectF expected;
    };
    // At 150 % the button is 42 and the glyph 30, which leaves (42 - 30) / 2 = 6 on each side. A
    // glyph of 40 is cut down to the 28 of the button, so its offset becomes 0 and not negative.
    const Case cases[] = {
        {"glyph of 20 in 28", 0, 20, {4, 4, 20, 20}},
        {"glyph of 20 at 150 %", 2, 20, {6, 6, 30, 30}},
        {"glyph larger than the button shrinks", 0, 40, {0, 0, 28, 28}},
        {"no size covers the button", 0, std::nullopt, {0, 0, 28, 28}},
    };
    for (const Case& c : cases) {
        // The scale is set before the button is built and asked for its size hint, so both follow
        // the setting of this pass.
        setScale(c.scaleSetting);
        auto* button = place(new MyIconButton(28, 28, Qt::white, Qt::white, [] {},
                                              {.iconD = 0xE539, .iconSize = c.iconSize}),
                             {});
        button->resize(button->sizeHint());
        EXPECT_EQ(button->iconRect(), c.expected) << c.name;
        delete button;
    }
}

TEST_F(PickersTest, IconButtonTapsOnlyOnAClickThatEndsInside) {
    int taps = 0;
    auto* button =
        place(new MyIconButton(24, 24, kHoverBg, kNormalBg, [&] { ++taps; }, {.iconD = 0xE539}),
              {10, 10, 24, 24});
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_EQ(taps, 1);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(12, 12));
    // The release goes to the button although (40, 40) lies outside its 24 x 24 area, as it does
    // when a pressed widget holds the mouse. The count must stay at 1.
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_EQ(taps, 1);
}

TEST_F(PickersTest, HoverContainerChangesColourWithOrWithoutClicks) {
    struct Case {
        const char* name;
        bool withTap;
    };
    for (const Case& c : {Case{"plain", false}, Case{"pressable", true}}) {
        int taps = 0;
        std::vector<bool> hovers;
        HoverLightContainer::Options options{.width = 80, .height = 30};
        if (c.withTap) {
            // The callbacks refer to locals of this pass, so the box has to be deleted before the
            // pass ends.
            options.onTap = [&] { ++taps; };
            options.onHover = [&](bool h) { hovers.push_back(h); };
        }
        auto* box = place(new HoverLightContainer(new QLabel("cell"), kHoverBg, kNormalBg, options),
                          {10, 10, 80, 30});
        PressCounter below;
        screen_->installEventFilter(&below);
        EXPECT_EQ(box->currentColor(), kNormalBg) << c.name;
        enter(box);
        EXPECT_EQ(box->currentColor(), kHoverBg) << c.name;
        EXPECT_EQ(QColor(box->grab().toImage().pixel(2, 15)), kHoverBg) << c.name;
        // QTest delivers to the widget it is given and does no hit testing, so the test looks up
        // the child a real click would land on and maps the point into it.
        QWidget* target = box->childAt(40, 25) ? box->childAt(40, 25) : box;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(box, QPoint(40, 25)));
        leave(box);
        EXPECT_EQ(box->currentColor(), kNormalBg) << c.name;
        EXPECT_EQ(box->inkWell() != nullptr, c.withTap) << c.name;
        EXPECT_EQ(taps, c.withTap ? 1 : 0) << c.name;
        // Without callbacks the click is not taken: it reaches the screen below.
        EXPECT_EQ(below.presses, c.withTap ? 0 : 1) << c.name;
        // The counter lives on the stack of this pass, while the screen goes on to serve the next
        // one.
        screen_->removeEventFilter(&below);
        delete box;
    }
}

TEST_F(PickersTest, HoverContainerTakesNewColoursAtOnce) {
    auto* box =
        place(new HoverLightContainer(new QLabel("cell"), kHoverBg, kNormalBg), {10, 10, 80, 30});
    // The pointer is outside, so the new normal colour must show without an enter or leave event.
    box->setColors(kHover, kNormal);
    EXPECT_EQ(box->currentColor(), kNormal);
}

TEST_F(PickersTest, HoverIconTakesNewColoursOnlyOnTheNextEnterOrLeave) {
    int taps = 0;
    auto* icon =
        place(new HoverLightIcon(kHover, kNormal, 0xE539, 20, [&] { ++taps; }), {10, 10, 20, 20});
    enter(icon);
    EXPECT_EQ(icon->curColor(), kHover);
    // Unlike the container, the icon stores the new pair and keeps showing the old hover colour;
    // the leave below is what picks from the new pair.
    icon->setColors(kHoverBg, kNormalBg);
    EXPECT_EQ(icon->curColor(), kHover);
    EXPECT_EQ(icon->icon()->color(), kHover);
    leave(icon);
    EXPECT_EQ(icon->curColor(), kNormalBg);
    QTest::mouseClick(icon, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(taps, 1);
}

TEST_F(PickersTest, HoverIconTextKeepsItsFontSizeWhileTheIconScales) {
    for (int setting : {0, 2}) {
        setScale(setting);
        auto* row = place(new HoverLightIconText(kHover, kNormal, 0xE539, "Rules", 13.0), {});
        // At setting 2 the factor is 1.5, so the icon grows from 16 to 24 while the font stays at
        // 13 pixels.
        EXPECT_DOUBLE_EQ(*row->icon()->iconSize(), 16 * UiScale::factor()) << setting;
        EXPECT_EQ(row->label()->font().pixelSize(), 13) << setting;
        enter(row);
        EXPECT_EQ(row->label()->palette().color(QPalette::WindowText), kHover);
        EXPECT_EQ(row->icon()->color(), kHover);
        // No tap callback was given, so the row makes no ink well.
        EXPECT_EQ(row->inkWell(), nullptr);
        delete row;
    }
}

TEST_F(PickersTest, HoverImageTintsThePackPictureAndTakesTheHoverColourUnderThePointer) {
    auto* image = place(new HoverLightImage(kHover, kNormal, "img/logo.png", 16, 64, 0), {});
    image->resize(image->sizeHint());
    EXPECT_EQ(image->size(), QSize(16, 64));
    // The pack's logo is orange, so blue at the centre comes from the tint.
    EXPECT_EQ(QColor(image->grab().toImage().pixel(8, 32)), kNormal);
    enter(image);
    EXPECT_EQ(QColor(image->grab().toImage().pixel(8, 32)), kHover);
    leave(image);
    EXPECT_EQ(image->currentColor(), kNormal);
}

}  // namespace
}  // namespace quillon
