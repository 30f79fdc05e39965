/*
 * Checks the popup menu at three levels: the arithmetic of its opening animation, the arithmetic
 * of its placement, and real buttons in the fixture's window that open it. The window tests get
 * their button from make(), which ties the callbacks to one shared set of counts, then send mouse
 * input and reach the open menu through the navigator's top route. Geometry and entries are read
 * after waitOpened(), since the card still grows while the menu opens. Counts and navigator
 * outlive a single case, so the loops close the menu before they go on to the next one.
 */
#include <QLabel>

#include "app/UI/common/buttons/my_ink_well.h"
#include "app/UI/common/popups/custom_popup_menu_button.h"
#include "app/UI/common/tests/popup/popup_fixture.h"
#include "app/packages/platform/target_platform.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::testing::pumpUntil;

TEST(PopupMenuTimeline, EntriesFadeInOneAfterAnother) {
    const _PopupMenuTimeline three{3};
    // For three entries a unit is 2/9 of the whole time, that is 1 / 4.5. In the cases below entry
    // i starts after i + 1 units and fades for 1.5 units: entry 0 runs from 2/9 to 5/9 and entry 2
    // from 6/9 to 1, so at 5/6 entry 2 is half visible.
    EXPECT_DOUBLE_EQ(three.unit(), 2.0 / 9.0);
    struct Case {
        int index;
        double t;
        double opacity;
    };
    const Case cases[] = {
        {0, 2.0 / 9.0, 0},   {0, 5.0 / 9.0, 1}, {2, 2.0 / 3.0, 0},
        {2, 5.0 / 6.0, 0.5}, {2, 1.0, 1},       {1, 0.3, 0},
    };
    // Ninths and thirds have no exact binary form, hence the small tolerance.
    for (const Case& c : cases)
        EXPECT_NEAR(three.itemOpacity(c.index, c.t), c.opacity, 1e-9) << c.index << "@" << c.t;
    // The card is fully opaque after a third and wide after one unit; its height takes n units.
    EXPECT_DOUBLE_EQ(three.surfaceOpacity(1.0 / 6.0), 0.5);
    // Half of the 2/9 unit has passed at 1/9.
    EXPECT_DOUBLE_EQ(three.widthFactor(1.0 / 9.0), 0.5);
    // Three units are 6/9, so the height is half done at 1/3 and complete at 2/3.
    EXPECT_DOUBLE_EQ(three.heightFactor(1.0 / 3.0), 0.5);
    EXPECT_DOUBLE_EQ(three.heightFactor(2.0 / 3.0), 1.0);
}

TEST(PopupMenuRouteLayout, PlacesTheMenuByTheAnchorInsideAn8PxMargin) {
    struct Case {
        // For the button anchors these are distances from the left, top, right and bottom edges of
        // the overlay: {100, 50, 600, 520} in 800 x 600 is a 100 x 30 button at (100, 50).
        RelativeRect anchor;
        Qt::LayoutDirection direction;
        QPointF expected;
    };
    const QSizeF overlay(800, 600);
    const QSizeF menu(130, 100);
    // The smaller of the left and right distances picks the side: 600 against 100 gives x = 800 -
    // 100 - 130 = 570. On a tie the text direction decides, and right to left gives 800 - 300 -
    // 130 = 370. Positions are then kept inside the margin: 790 becomes 800 - 130 - 8 = 662 and
    // 590 becomes 600 - 100 - 8 = 492.
    const Case cases[] = {
        // Nearer the left edge: left-aligned with the button; nearer the right: right-aligned.
        {{100, 50, 600, 520}, Qt::LeftToRight, {100, 50}},
        {{600, 50, 100, 520}, Qt::LeftToRight, {570, 50}},
        {{300, 50, 300, 520}, Qt::LeftToRight, {300, 50}},
        {{300, 50, 300, 520}, Qt::RightToLeft, {370, 50}},
        // Pointer anchors near the edges are pushed inside.
        {{790, 100, 920, 136}, Qt::LeftToRight, {662, 100}},
        {{400, 590, 530, 626}, Qt::LeftToRight, {400, 492}},
        {{2, 3, 132, 39}, Qt::LeftToRight, {8, 8}},
    };
    for (const Case& c : cases) {
        const _PopupMenuRouteLayout layout{c.anchor, {}, c.direction, {}};
        EXPECT_EQ(layout.getPositionForChild(overlay, menu), c.expected)
            << c.anchor.left << "," << c.anchor.top;
    }
    const _PopupMenuRouteLayout layout{{}, {}, Qt::LeftToRight, {}};
    // The margin is taken off on both sides: 800 - 16 and 600 - 16.
    EXPECT_EQ(layout.getConstraintsForChild(overlay), QSizeF(784, 584));
    _PopupMenuRouteLayout moved = layout;
    // An identical copy asks for no new layout; a change of the item sizes alone is enough to ask
    // for one.
    EXPECT_FALSE(moved.shouldRelayout(layout));
    moved.itemSizes = {QSizeF(112, 36)};
    EXPECT_TRUE(moved.shouldRelayout(layout));
}

class MenuButtonTest : public testing::PopupTest {
  protected:
    struct Counts {
        int taps = 0;
        int doubleTaps = 0;
        int secondaryTaps = 0;
        int builds = 0;
        std::vector<QVariant> selected;
    };

    // Colour, shape, callbacks and builder are overwritten here, so a test sets the tap flags and
    // the size through the options it passes. The callbacks capture the fixture, and the button is
    // a child of screen_, which TearDown deletes while the fixture still exists.
    CustomPopupMenuButton* make(QRect geometry, CustomPopupMenuButton::Options options = {},
                                int entries = 3) {
        options.color = SkinMgr::Panel();
        options.shape = {4, 0.5, SkinMgr::Line()};
        options.customTap = [this] { ++counts.taps; };
        options.customDoubleTap = [this] { ++counts.doubleTaps; };
        options.customSecondaryTap = [this] { ++counts.secondaryTaps; };
        options.onMenuSelected = [this](const QVariant& v) { counts.selected.push_back(v); };
        // The builder runs when a menu is about to open, long after make() has returned, so the
        // number of entries is captured by value.
        options.menuItemsBuilder = [this, entries](QWidget*) {
            ++counts.builds;
            MenuItemList items;
            for (int i = 0; i < entries; ++i) {
                // The values are 0, 10, 20 and so on, so a reported value cannot be confused with
                // the index of the entry.
                items.push_back(std::make_unique<CustomPopupMenuItem>(
                    i * 10, new QLabel(QString("Entry %1").arg(i)),
                    CustomPopupMenuItem::Options{.height = 36}));
            }
            return items;
        };
        auto* button = new CustomPopupMenuButton(new QLabel("button"), options, screen_);
        button->setGeometry(geometry);
        button->show();
        return button;
    }
    // Null when the top route is not a menu, which is how menuOpen() tells the two apart.
    _PopupMenuRoute* menuRoute() const { return dynamic_cast<_PopupMenuRoute*>(nav_->top()); }
    bool menuOpen() const { return menuRoute() != nullptr; }
    // Returns void because ASSERT_TRUE leaves the function with a plain return.
    void waitOpened() {
        ASSERT_TRUE(pumpUntil([&] {
            return menuOpen() && menuRoute()->controller()->status() == AnimationStatus::completed;
        }));
    }
    // The card of the open menu in window coordinates.
    QRect menuRect() const {
        // Needs an open menu. The card's rectangle is in the menu's own coordinates, so its corner
        // is mapped to the window while its size is taken as it is.
        _PopupMenu* menu = menuRoute()->menu();
        const QRect card = menu->surfaceRect();
        return QRect(menu->mapTo(window_, card.topLeft()), card.size());
    }
    // Works with no menu open as well: the loop then does nothing and the history is already
    // empty.
    void closeMenu() {
        while (nav_->canPop())
            nav_->pop();
        ASSERT_TRUE(pumpUntil([&] { return nav_->history().empty(); }));
        engine::testing::wait(120);
    }

    Counts counts;
};

TEST_F(MenuButtonTest, TapOptionsDecideWhichInputOpensTheMenu) {
    enum class Input { primary, secondary, doubleTap };
    struct Case {
        bool isSecondaryTap;
        bool isShowMenu;
        Input input;
        // A count of -1 for taps means that the number is not checked.
        int taps, secondaryTaps, doubleTaps;
        bool opens;
    };
    // isSecondaryTap chooses which mouse button opens the menu, and isShowMenu set to false stops
    // it from opening at all. The tap callbacks run either way: the last secondary case counts one
    // tap and opens nothing.
    const Case cases[] = {
        {true, true, Input::primary, 1, 0, 0, false},
        {true, true, Input::secondary, 0, 1, 0, true},
        {false, true, Input::primary, 1, 0, 0, true},
        {false, true, Input::secondary, 0, 1, 0, false},
        {false, false, Input::primary, 1, 0, 0, false},
        {true, false, Input::secondary, 0, 1, 0, false},
        // Whether the presses of a double click also count as taps is the input system's call.
        {true, true, Input::doubleTap, -1, 0, 1, false},
    };
    for (const Case& c : cases) {
        counts = {};
        CustomPopupMenuButton* button = make(
            {100, 100, 120, 30}, {.isSecondaryTap = c.isSecondaryTap, .isShowMenu = c.isShowMenu});
        const QPoint at(10, 10);
        switch (c.input) {
            case Input::primary:
                // The menu opens on the press, before any release.
                QTest::mousePress(button, Qt::LeftButton, {}, at);
                EXPECT_EQ(menuOpen(), c.opens);
                QTest::mouseRelease(button, Qt::LeftButton, {}, at);
                break;
            case Input::secondary:
                QTest::mouseClick(button, Qt::RightButton, {}, at);
                break;
            case Input::doubleTap:
                QTest::mouseDClick(button, Qt::LeftButton, {}, at);
                break;
        }
        // The index of the case, found from the address of c; this works because c is a reference
        // into the array and not a copy.
        const std::string label = std::to_string(&c - cases);
        if (c.taps >= 0) {
            EXPECT_EQ(counts.taps, c.taps) << label;
        }
        EXPECT_EQ(counts.secondaryTaps, c.secondaryTaps) << label;
        EXPECT_EQ(counts.doubleTaps, c.doubleTaps) << label;
        EXPECT_EQ(menuOpen(), c.opens) << label;
        closeMenu();
        delete button;
    }
}

TEST_F(MenuButtonTest, ButtonMenuCoversTheButtonAlignedWithItsNearerEdge) {
    struct Case {
        QRect button;
        bool rightAligned;
    };
    // The first button leaves 100 px on its left and 580 on its right, the second 600 on its left
    // and 50 on its right, so the second is nearer the right edge.
    const Case cases[] = {{{100, 100, 120, 30}, false}, {{600, 100, 150, 30}, true}};
    for (const Case& c : cases) {
        CustomPopupMenuButton* button = make(c.button, {.isSecondaryTap = false});
        // With isSecondaryTap off the press alone opens the menu, so the release can wait until
        // the menu has been measured.
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
        waitOpened();
        const QRect menu = menuRect();
        EXPECT_EQ(menu.top(), c.button.top());
        if (c.rightAligned) {
            // QRect::right() is left + width - 1 on both sides of the comparison, so equal values
            // mean flush edges.
            EXPECT_EQ(menu.right(), c.button.right());
        } else {
            EXPECT_EQ(menu.left(), c.button.left());
        }
        // At least 112 wide, and as tall as three 36 px entries with 8 px above and below.
        EXPECT_GE(menu.width(), 112);
        EXPECT_EQ(menu.height(), 3 * 36 + 16);
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
        closeMenu();
        delete button;
    }
}

TEST_F(MenuButtonTest, PointerMenuKeeps8PxFromTheWindowEdges) {
    struct Case {
        QPoint click;  // in the window
        QPoint expectedTopLeft;
    };
    // The button fills the window, so a click position in the button is also a position in the
    // window.
    CustomPopupMenuButton* button = make({0, 0, 800, 600}, {.dPopSize = QSizeF(130, 3 * 36)});
    button->lower();
    // The card is 3 * 36 + 16 = 124 high, so a click at y 590 is moved up to 600 - 8 - 124 = 468.
    const Case cases[] = {
        {{300, 200}, {300, 200}},
        {{790, 200}, {800 - 8 - 0, 200}},  // x fixed below once the width is known
        {{300, 590}, {300, 600 - 8 - 124}},
    };
    for (const Case& c : cases) {
        QTest::mouseClick(button, Qt::RightButton, {}, c.click);
        waitOpened();
        const QRect menu = menuRect();
        QPoint expected = c.expectedTopLeft;
        // The width comes from the laid-out menu, so the pushed-in x can be worked out only now.
        if (c.click.x() == 790) expected.setX(800 - 8 - menu.width());
        EXPECT_EQ(menu.topLeft(), expected) << c.click.x() << "," << c.click.y();
        // right() and bottom() name the last pixel inside, hence the extra 1: 791 and 591 are the
        // largest values that keep the margin.
        EXPECT_LE(menu.right(), 800 - 8 - 1);
        EXPECT_LE(menu.bottom(), 600 - 8 - 1);
        closeMenu();
    }
}

TEST_F(MenuButtonTest, ChoosingAnEntryReportsItsValueAndClosing) {
    CustomPopupMenuButton* button = make({100, 100, 120, 30});
    QTest::mouseClick(button, Qt::RightButton, {}, QPoint(5, 5));
    waitOpened();
    _PopupMenu* menu = menuRoute()->menu();
    ASSERT_EQ(menu->items().size(), 3u);
    CustomPopupMenuItem* second = menu->items()[1];
    // Half of the 36 px height, so the click lands in the middle of the row.
    clickAt(second->mapTo(window_, QPoint(20, 18)));
    ASSERT_EQ(counts.selected.size(), 1u);
    EXPECT_EQ(counts.selected[0], QVariant(10));
    // The first menu has to be gone before the button is clicked again for the second half.
    ASSERT_TRUE(pumpUntil([&] { return nav_->history().empty(); }));

    // A click outside closes without a choice and does not reach the screen below.
    QTest::mouseClick(button, Qt::RightButton, {}, QPoint(5, 5));
    waitOpened();
    // This point is over the fixture's counting button, so a click passed on by the menu would
    // show up in belowPresses().
    clickAt({20, 580});
    EXPECT_FALSE(menuOpen());
    EXPECT_EQ(belowPresses(), 0);
    EXPECT_EQ(counts.selected.size(), 1u);
}

TEST_F(MenuButtonTest, NoEntriesOpenNothing) {
    CustomPopupMenuButton* button = make({100, 100, 120, 30}, {}, 0);
    QTest::mouseClick(button, Qt::RightButton, {}, QPoint(5, 5));
    // The builder was asked once, so it is the empty list that keeps the menu closed.
    EXPECT_EQ(counts.builds, 1);
    EXPECT_FALSE(menuOpen());
}

TEST_F(MenuButtonTest, AChoiceAfterTheButtonIsGoneCallsNothing) {
    CustomPopupMenuButton* button = make({100, 100, 120, 30});
    QTest::mouseClick(button, Qt::RightButton, {}, QPoint(5, 5));
    waitOpened();
    // The entry belongs to the open menu and not to the button, so this pointer stays usable after
    // the button is deleted.
    CustomPopupMenuItem* first = menuRoute()->menu()->items()[0];
    delete button;
    // Called directly, so the choice is certain to come after the deletion; the button's
    // onMenuSelected must no longer run.
    first->handleTap();
    EXPECT_TRUE(counts.selected.empty());
}

TEST_F(MenuButtonTest, RebuiltButtonKeepsItsFirstTapOptions) {
    CustomPopupMenuButton* button = make({100, 100, 120, 30});
    CustomPopupMenuButton::Options changed = button->options();
    changed.isSecondaryTap = false;
    changed.isShowMenu = false;
    button->setOptions(changed);
    // Had the new isSecondaryTap been taken over alone, this click would open the menu; had the
    // new isShowMenu been taken over, the right click below would open nothing. Together they show
    // that both first values stay in force.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(menuOpen());
    QTest::mouseClick(button, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_TRUE(menuOpen());
}

TEST_F(MenuButtonTest, LongPressActsAsARightClickOnlyOnPhones) {
    struct Case {
        TargetPlatform::Kind kind;
        bool opens;
    };
    const Case cases[] = {{TargetPlatform::Kind::android, true},
                          {TargetPlatform::Kind::ios, true},
                          {TargetPlatform::Kind::linux, false},
                          {TargetPlatform::Kind::windows, false}};
    for (const Case& c : cases) {
        // Set before the button is made, so the button lives under this platform kind from the
        // start.
        TargetPlatform::GetInstance().setKind(c.kind);
        counts = {};
        CustomPopupMenuButton* button = make({100, 100, 120, 30});
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
        // 100 ms beyond the threshold, with the button still held, so a long press has surely been
        // recognised where it exists.
        engine::testing::wait(CustomPopupMenuButton::kLongPressMs + 100);
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(counts.secondaryTaps, c.opens ? 1 : 0) << static_cast<int>(c.kind);
        EXPECT_EQ(menuOpen(), c.opens) << static_cast<int>(c.kind);
        closeMenu();
        delete button;
    }
    // The platform object is shared by the whole process, so tests that run later find linux here
    // and not the kind of the last case.
    TargetPlatform::GetInstance().setKind(TargetPlatform::Kind::linux);
}

TEST_F(MenuButtonTest, EntriesLightInTheSkinsMinorBackgroundOnHoverAndPress) {
    struct Case {
        int skin;
        QColor hover;
    };
    const Case cases[] = {{0, QColor(0xFFE4E7ED)}, {1, QColor(0xFF2F3A4D)}};
    for (const Case& c : cases) {
        // Chosen before make(), which reads the panel and line colours of the current skin.
        SkinMgr::setSkinIndex(c.skin);
        CustomPopupMenuButton* button = make({100, 100, 120, 30});
        QTest::mouseClick(button, Qt::RightButton, {}, QPoint(5, 5));
        waitOpened();
        MyInkWell* ink = menuRoute()->menu()->items()[0]->inkWell();
        // The enter event is built by hand, with the same point in the ink's, the window's and the
        // screen's coordinates, so the check does not depend on where the real pointer is.
        QEnterEvent enter(QPointF(5, 5), ink->mapTo(window_, QPointF(5, 5)),
                          ink->mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(ink, &enter);
        EXPECT_TRUE(ink->highlightActive(InkResponse::HighlightType::hover));
        EXPECT_EQ(ink->getHighlightColorForType(InkResponse::HighlightType::hover), c.hover);
        QTest::mousePress(ink, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_TRUE(ink->highlightActive(InkResponse::HighlightType::pressed));
        // Pressing only lights the entry; the choice is made on the release.
        EXPECT_TRUE(menuOpen());
        QTest::mouseRelease(ink, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(counts.selected.size(), 1u);
        // The next skin expects exactly one selection again.
        counts = {};
        closeMenu();
        delete button;
    }
}

}  // namespace
}  // namespace quillon
