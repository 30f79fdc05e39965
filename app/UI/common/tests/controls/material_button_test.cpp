/*
 * Checks how MyMaterialButton turns its callback, options, platform and UI scale into state, size
 * and colour. Mouse events mostly go to the inner MyInkWell, and the tests then read the button's
 * hovered, pressed and elevation values. A button without a press callback counts as disabled and
 * must ignore the same events. Scale, platform and skin are set before a button is built, as the
 * button takes its size or colour from them.
 */
#include <QImage>
#include <QLabel>
#include <cstdlib>

#include "app/UI/common/buttons/my_material_button.h"
#include "app/UI/common/tests/controls/controls_fixture.h"

namespace quillon {
namespace {

using testing::ControlsTest;

class MaterialButtonTest : public ControlsTest {
  protected:
    // No layout manages the button, so it is given its size hint by hand. A null onPressed builds
    // a disabled button.
    MyMaterialButton* make(std::function<void()> onPressed, MaterialButtonOptions options = {}) {
        auto* button =
            new MyMaterialButton(new QLabel("OK"), std::move(onPressed), std::move(options), host_);
        button->resize(button->sizeHint());
        button->show();
        return button;
    }
};

// Walks through the states in order: 0 at rest, 4 when hovered, 8 when pressed, back to 4 after
// the release because the mouse is still over it, and 0 after leaving.
TEST_F(MaterialButtonTest, ElevationFollowsTheInteractionStates) {
    int presses = 0;
    std::vector<bool> hovers;
    MyMaterialButton* button =
        make([&] { ++presses; },
             {.color = SkinMgr::Orange(), .onHover = [&](bool v) { hovers.push_back(v); }});
    EXPECT_DOUBLE_EQ(button->effectiveElevation(), 0);
    MyInkWell* ink = button->inkWell();
    enter(ink);
    EXPECT_TRUE(button->hovered());
    EXPECT_DOUBLE_EQ(button->effectiveElevation(), 4);
    // A second enter report changes nothing and calls nobody.
    enter(ink);
    EXPECT_EQ(hovers, std::vector<bool>{true});
    QTest::mousePress(ink, Qt::LeftButton, {}, ink->rect().center());
    EXPECT_TRUE(button->pressed());
    EXPECT_DOUBLE_EQ(button->effectiveElevation(), 8);
    QTest::mouseRelease(ink, Qt::LeftButton, {}, ink->rect().center());
    EXPECT_FALSE(button->pressed());
    EXPECT_EQ(presses, 1);
    EXPECT_DOUBLE_EQ(button->effectiveElevation(), 4);
    // The effective elevation changes at once, while the painted one follows by animation and has
    // to be waited for.
    EXPECT_TRUE(engine::testing::pumpUntil([&] { return button->paintedElevation() == 4; }));
    leave(ink);
    EXPECT_EQ(hovers, (std::vector<bool>{true, false}));
    EXPECT_DOUBLE_EQ(button->effectiveElevation(), 0);
}

TEST_F(MaterialButtonTest, WithoutOnPressedTheButtonIsInert) {
    int secondary = 0;
    std::vector<bool> hovers;
    MyMaterialButton* button = make(nullptr, {.color = SkinMgr::Orange(),
                                              .onHover = [&](bool v) { hovers.push_back(v); },
                                              .onSecondaryTap = [&] { ++secondary; }});
    MyInkWell* ink = button->inkWell();
    EXPECT_TRUE(button->disabled());
    // The orange given in the options is dropped while the button is disabled, so neither fill nor
    // text looks active.
    EXPECT_FALSE(button->config().fillColor.has_value());
    EXPECT_EQ(button->resolvedTextColor(), SkinMgr::DisableFont());
    enter(ink);
    QTest::mouseClick(ink, Qt::RightButton, {}, ink->rect().center());
    QTest::mousePress(ink, Qt::LeftButton, {}, ink->rect().center());
    EXPECT_FALSE(button->pressed());
    EXPECT_TRUE(ink->splashes().empty());
    EXPECT_DOUBLE_EQ(button->effectiveElevation(), 0);
    EXPECT_EQ(secondary, 0);
    EXPECT_TRUE(hovers.empty());
}

TEST_F(MaterialButtonTest, LosingOnPressedWhilePressedEndsThePress) {
    int presses = 0;
    MyMaterialButton* button = make([&] { ++presses; });
    MyInkWell* ink = button->inkWell();
    QTest::mousePress(ink, Qt::LeftButton, {}, ink->rect().center());
    ASSERT_TRUE(button->pressed());
    // Removing the callback must end the press at once, not at the release. The release that
    // follows then finds no press to complete, and the old callback stays uncalled.
    button->setOnPressed(nullptr);
    EXPECT_FALSE(button->pressed());
    QTest::mouseRelease(ink, Qt::LeftButton, {}, ink->rect().center());
    EXPECT_EQ(presses, 0);
}

TEST_F(MaterialButtonTest, MinimumSizeFollowsTheUiScale) {
    struct Row {
        int setting;
        QSize expected;
    };
    // Settings 0, 1 and 2 scale by 1, 1.25 and 1.5, so 120 by 40 becomes 150 by 50 and then 180 by
    // 60.
    for (const Row& row : {Row{0, {120, 40}}, Row{1, {150, 50}}, Row{2, {180, 60}}}) {
        setScale(row.setting);
        MyMaterialButton* button = make([] {}, {.minWidth = 120, .height = 40});
        EXPECT_EQ(button->config().minSize, row.expected) << row.setting;
        EXPECT_EQ(button->sizeHint(), row.expected) << row.setting;
        delete button;
    }
}

TEST_F(MaterialButtonTest, PaddedTapTargetTakesPressesAnywhereInIt) {
    TargetPlatform::GetInstance().setKind(TargetPlatform::Kind::android);
    int presses = 0;
    auto* child = new QWidget;
    child->setFixedSize(30, 20);
    auto* button = new MyMaterialButton(
        child, [&] { ++presses; }, {.minWidth = 0, .height = 0, .padding = QMargins()}, host_);
    button->resize(button->sizeHint());
    button->show();
    // On Android the button grows to a 48 by 48 tap target, while the visible surface keeps the
    // child's 30 by 20.
    EXPECT_EQ(button->size(), QSize(48, 48));
    EXPECT_EQ(button->surface()->size(), QSize(30, 20));
    // The click goes to the button itself near its corner, not to the ink surface, and must still
    // count as a press.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(presses, 1);

    // The platform is one shared setting, so it is switched before the second button is built.
    // With the desktop kind nothing is padded and the hint stays at 30 by 20.
    TargetPlatform::GetInstance().setKind(TargetPlatform::Kind::linux);
    auto* desktop = new MyMaterialButton(
        new QWidget, [] {}, {.minWidth = 30, .height = 20, .padding = QMargins()}, host_);
    EXPECT_EQ(desktop->sizeHint(), QSize(30, 20));
}

// A hovered accent button stays an accent with readable text: the highlight darkens it.
TEST_F(MaterialButtonTest, AHoveredFilledButtonKeepsItsAccent) {
    for (int skin : {0, 1}) {
        SkinMgr::setSkinIndex(skin);
        MyMaterialButton* button = make([] {}, {.color = SkinMgr::Orange(), .minWidth = 120});
        button->resize(120, 40);
        MyInkWell* ink = button->inkWell();
        enter(ink);
        // Sampling before the highlight is at full opacity would measure a colour partway through
        // the fade.
        EXPECT_TRUE(engine::testing::pumpUntil(
            [&] { return ink->highlightOpacity(InkResponse::HighlightType::hover) >= 1.0; }));
        const QImage shot = button->grab().toImage();
        // Taken 6 px from the left edge at mid height, clear of the label in the middle of a
        // button 120 wide.
        const QColor fill = shot.pixelColor(6, shot.height() / 2);
        const QColor accent = SkinMgr::Orange();
        EXPECT_GT(fill.red(), fill.green() + 60)
            << "skin " << skin << " " << fill.name().toStdString();
        EXPECT_LE(fill.red(), accent.red()) << "skin " << skin;
        // With the check above, this allows darkening by at most a quarter: an accent red of 200
        // would accept 150 to 200.
        EXPECT_GE(fill.red(), accent.red() * 3 / 4) << "skin " << skin;
        if (const char* dir = std::getenv("QUILLON_SHOT_DIR"))
            shot.save(QString("%1/hovered_button_skin%2.png").arg(dir).arg(skin));
        leave(ink);
        delete button;
    }
    // The skin index is static and outlives the test, so it is left at 1 whatever the loop set
    // last.
    SkinMgr::setSkinIndex(1);
}

}  // namespace
}  // namespace quillon
