/*
 * Checks a popup menu that opens on a right click on its anchor: first the pure placement
 * calculation, then the live widget in an engine window. The fixture owns one engine per test and
 * sends clicks to whatever widget lies under a point, so anything that covers the page while the
 * menu is open takes part as it would for a user. The menu's content is made by a builder that
 * also records each label, which lets a test follow its lifetime.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <optional>

#include "app/UI/common/buttons/my_material_button.h"
#include "app/UI/common/popups/custom_popup_menu.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/engine_window.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

// Centred below, the left edge is the anchor's centre less half the content, 350 - 100 = 250, and
// the top is 140 - 30 = 110. Where that would cross an edge of the band, the menu lines up with
// the edge instead: 780 - 200 = 580 on the right.
TEST(CustomPopupMenuLayout, PlacesTheMenuByTheAnchorAndTheBandEdges) {
    struct Case {
        QRectF anchor;
        _MenuPosition position;
        QPointF topLeft;
    };
    const QSizeF band(780, 600);
    const QSizeF content(200, 100);
    const Case cases[] = {
        {{300, 100, 100, 40}, _MenuPosition::bottomCenter, {250, 110}},
        {{0, 100, 100, 40}, _MenuPosition::bottomLeft, {0, 110}},
        {{700, 100, 60, 40}, _MenuPosition::bottomRight, {580, 110}},
        // Near the bottom: opens upwards, its bottom 30 px below the anchor's top.
        {{300, 560, 100, 40}, _MenuPosition::topCenter, {250, 490}},
        {{720, 560, 60, 40}, _MenuPosition::topRight, {580, 490}},
        // by - 30 + ch == BH still fits below.
        {{300, 490, 100, 40}, _MenuPosition::bottomCenter, {250, 500}},
    };
    for (const Case& c : cases) {
        // The last argument is the vertical gap. Being negative, it lets the menu overlap its
        // anchor by 30 px, below as well as above: 560 + 30 - 100 = 490.
        const MenuPlacement m = _menuLayout(band, c.anchor, content, -30);
        EXPECT_EQ(m.position, c.position) << c.anchor.x() << "," << c.anchor.y();
        EXPECT_EQ(m.topLeft, c.topLeft) << c.anchor.x() << "," << c.anchor.y();
    }
}

class MenuFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        engine_ = &engine::Application::instance()->createEngine({.key = "menus"});
        scope_.emplace(*engine_);
        // The window's own tree, as every screen of the application is.
        window = &engine_->window();
        window->resize(800, 600);
        window->show();
    }
    void TearDown() override {
        // The scope was built on the engine, so it has to end before the engine is deleted.
        scope_.reset();
        delete engine_;
    }
    // The menu takes the given place in the window at the anchor's size. The builder captures the
    // fixture, so menus must not open after the test has ended.
    CustomPopupMenu* make(QPoint at, CustomPopupMenu::Options options) {
        auto* anchor = new QLabel("row");
        anchor->setFixedSize(100, 40);
        auto* menu = new CustomPopupMenu(
            anchor,
            [this] {
                auto* content = new QLabel("menu");
                content->setFixedSize(200, 100);
                contents.push_back(content);
                return content;
            },
            options, window);
        menu->setGeometry(QRect(at, QSize(100, 40)));
        menu->show();
        return menu;
    }
    // Clicks land on whatever widget is under the point, as a real click would.
    void clickAt(QWidget* w, Qt::MouseButton button) {
        // The point five pixels into w must lie over some child of the window, since childAt
        // returns null otherwise.
        const QPoint at = w->mapTo(window, QPoint(5, 5));
        QWidget* target = window->childAt(at);
        QTest::mouseClick(target, button, {}, target->mapFrom(window, at));
    }
    void rightClick(QWidget* w) { clickAt(w, Qt::RightButton); }

    engine::Engine* engine_ = nullptr;
    std::optional<engine::Engine::Scope> scope_;
    QWidget* window = nullptr;
    // QPointer turns null when its label is destroyed, so entries can outlive the menus they came
    // from.
    std::vector<QPointer<QLabel>> contents;
};

TEST_F(MenuFixture, RightClickOpensLeftClickCallsTheTapCallback) {
    int taps = 0;
    CustomPopupMenu* menu = make({300, 100}, {nullptr, [&] { ++taps; }});
    clickAt(menu->button(), Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(menu->isMenuShowing());
    rightClick(menu->button());
    ASSERT_TRUE(menu->isMenuShowing());
    // Same numbers as the first layout row: 350 - 100 across and 140 - 30 down.
    EXPECT_EQ(menu->menuGeometryInWindow(), QRect(250, 110, 200, 100));
}

TEST_F(MenuFixture, RightEdgeAlignsWithTheMarginBand) {
    // The anchor's centre is at 740, so a centred menu would reach 840. It is pulled back to end
    // at 790 with a margin of 10 and at 800 with none.
    for (double margin : {10.0, 0.0}) {
        CustomPopupMenu* menu = make({690, 100}, {nullptr, {}, margin});
        rightClick(menu->button());
        ASSERT_TRUE(menu->isMenuShowing());
        // QRect::right() is left + width - 1, one less than the true edge.
        EXPECT_EQ(menu->menuGeometryInWindow().right() + 1, 800 - static_cast<int>(margin));
        delete menu;
    }
}

TEST_F(MenuFixture, ClickOutsideClosesWithoutReachingBelowAndInsideDoesNot) {
    int taps = 0;
    CustomPopupMenu* other = make({0, 300}, {nullptr, [&] { ++taps; }});
    CustomPopupMenuController controller;
    CustomPopupMenu* menu = make({300, 100}, {&controller, {}});
    rightClick(menu->button());
    ASSERT_TRUE(menu->isMenuShowing());
    clickAt(menu->menuContent(), Qt::LeftButton);
    EXPECT_TRUE(menu->isMenuShowing());
    // The point lies over the other row. Its callback must stay silent, because the click that
    // closes the menu is used up by closing it.
    QTest::mouseClick(window->childAt(QPoint(5, 305)), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(menu->isMenuShowing());
    EXPECT_EQ(taps, 0);

    // Opened a second time to show that a menu closed from outside can be used again, and that the
    // controller closes it without a click.
    rightClick(menu->button());
    ASSERT_TRUE(menu->isMenuShowing());
    controller.hideMenu();
    EXPECT_FALSE(menu->isMenuShowing());
    (void)other;
}

TEST_F(MenuFixture, RemovingTheAnchorClosesTheMenu) {
    CustomPopupMenu* menu = make({300, 100}, {});
    rightClick(menu->button());
    ASSERT_TRUE(menu->isMenuShowing());
    // Taken before the delete, while the builder's latest label is still alive.
    QPointer<QLabel> content = contents.back();
    delete menu;
    // The content need not be gone the moment delete returns, only once pending work has been
    // delivered.
    engine::testing::deliverPending();
    EXPECT_TRUE(content.isNull());
}

}  // namespace
}  // namespace quillon
