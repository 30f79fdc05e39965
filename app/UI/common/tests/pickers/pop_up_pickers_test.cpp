/*
 * Tests two controls that open their choices as a route of the fixture's navigator: a drop-down
 * menu and a colour button. Most tests click the control, wait for settled(), inspect the route's
 * panel or click inside it, and wait for closed() before they delete the control or open it again.
 * The panel is not a child of the control, so positions are compared and clicked in window
 * coordinates. Each fixture class makes its control and records what the callback reports. The
 * menu leaves the selection to its owner, while the colour button takes over the pick itself.
 */
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include "app/PCData/font.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/select_color_button.h"
#include "app/UI/common/popups/ql_drop_down_menu.h"
#include "app/UI/common/tests/pickers/pickers_fixture.h"

namespace quillon {
namespace {

using testing::PickersTest;

class DropDownTest : public PickersTest {
  protected:
    QlDropDownMenu* menu(QStringList items, int selected, double listHeight,
                         QlDropDownMenu::Options options = {}) {
        auto* m = new QlDropDownMenu(
            SkinMgr::InputBg(),
            [this](int i) {
                picks.push_back(i);
                // The list has closed before the owner hears the pick.
                openAtPick.push_back(nav_->top() != nullptr && nav_->top()->isCurrent() &&
                                     dynamic_cast<_DropDownMenuRoute*>(nav_->top()) != nullptr);
            },
            listHeight, selected, std::move(items), SkinMgr::OutLine(), options);
        // The width is scaled here and the height is the one the box gave itself, so setScale()
        // has to be called before menu().
        return place(m, QRect(QPoint(100, 50), QSize(UiScale::px(120), m->height())));
    }
    // Picked rows in the order reported, with one entry in openAtPick for each.
    std::vector<int> picks;
    // True for a pick that arrived while a drop-down route was still the current one on top of the
    // navigator.
    std::vector<bool> openAtPick;
};

TEST_F(DropDownTest, ShowsTheSelectedItemAndKeepsTheLastValidText) {
    struct Case {
        const char* name;
        int initial;
        int next;
        QString afterInitial;
        QString afterNext;
    };
    // With two items, index 2 is already past the end: the box then keeps the text it showed.
    // Index 5 at the start leaves no earlier text to keep, so it shows "---" until a valid index
    // comes.
    const Case cases[] = {
        {"valid then valid", 1, 0, "Limit", "Market"},
        {"valid then past the end", 1, 2, "Limit", "Limit"},
        {"past the end at first", 5, 1, "---", "Limit"},
    };
    for (const Case& c : cases) {
        QlDropDownMenu* box = menu({"Market", "Limit"}, c.initial, 64);
        EXPECT_EQ(box->shownText(), c.afterInitial) << c.name;
        box->setSelectedIndex(c.next);
        EXPECT_EQ(box->shownText(), c.afterNext) << c.name;
        delete box;
    }
}

TEST_F(DropDownTest, ReadOnlyBoxHasNoArrowNoCursorAndOpensNothing) {
    QlDropDownMenu* box = menu({"Market", "Limit"}, 0, 64, {.bTouch = false});
    EXPECT_FALSE(box->hasArrow());
    EXPECT_EQ(box->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(20, 10));
    // Nothing to pop means that the click pushed no route.
    EXPECT_FALSE(nav_->canPop());
    // The same box with default options, to show that the missing arrow and the plain cursor come
    // from bTouch.
    QlDropDownMenu* touch = menu({"Market", "Limit"}, 0, 64);
    EXPECT_TRUE(touch->hasArrow());
    EXPECT_EQ(touch->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(DropDownTest, ListOpensBelowTheBoxAsWideAsItAtEveryScale) {
    for (int setting : {0, 2}) {
        setScale(setting);
        QlDropDownMenu* box = menu({"Market", "Limit"}, 0, 64);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(20, 10));
        _DropDownMenuRoute* route = box->route();
        ASSERT_NE(route, nullptr);
        // As many milliseconds as the list is high.
        EXPECT_EQ(route->transitionDuration(), 64);
        ASSERT_TRUE(settled());
        // Both rectangles are mapped to the window, the one coordinate system the list and the box
        // share.
        const QRect panel(route->panel()->mapTo(window_, QPoint(0, 0)), route->panel()->size());
        const QRect control(box->mapTo(window_, QPoint(0, 0)), box->size());
        EXPECT_EQ(panel.left(), control.left()) << setting;
        EXPECT_EQ(panel.width(), control.width()) << setting;
        // One pixel below the control's lower margin.
        EXPECT_EQ(panel.top(), control.top() + control.height() + 1) << setting;
        // The height follows the scale, 64 becoming 96 at 150 %, while the duration checked above
        // stays at 64.
        EXPECT_EQ(panel.height(), UiScale::px(64)) << setting;
        nav_->pop();
        ASSERT_TRUE(closed());
        // The box must forget its route once the list has closed, or it would hold on to a route
        // that is gone.
        EXPECT_EQ(box->route(), nullptr);
        delete box;
    }
}

// A box that goes while its list is open takes the list with it: no pick can reach an owner
// that is gone.
TEST_F(DropDownTest, AnOpenListGoesWithItsBox) {
    QlDropDownMenu* box = menu({"Market", "Limit"}, 0, 64);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(20, 10));
    ASSERT_NE(box->route(), nullptr);
    ASSERT_TRUE(settled());
    ASSERT_TRUE(nav_->canPop());
    delete box;
    // Checked without running any events in between: the route has to leave the navigator during
    // the deletion itself. Only the clean-up of the overlay may take longer, which closed() waits
    // for.
    EXPECT_FALSE(nav_->canPop());
    EXPECT_EQ(nav_->top(), nullptr);
    ASSERT_TRUE(closed());
    EXPECT_TRUE(picks.empty());
}

TEST_F(DropDownTest, ListGrowsFromNoHeightWhileItOpens) {
    QlDropDownMenu* box = menu({"a", "b", "c", "d"}, 0, 128);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(20, 10));
    _DropDownMenuRoute* route = box->route();
    // The reveal masks the panel's parent and not the panel, so the mask is read there.
    QWidget* page = route->panel()->parentWidget();
    // Held halfway: on a busy machine the real clock may jump past the middle.
    route->controller()->stop();
    route->controller()->setValue(0.5);
    // Revealed from the top: part of the panel is masked off.
    EXPECT_FALSE(page->mask().isEmpty());
    EXPECT_LT(page->mask().boundingRect().height(), page->height());
    // Picks up again from the middle. A stopped animation would never reach the completed status
    // that settled() waits for.
    route->controller()->forward();
    ASSERT_TRUE(settled());
    // QWidget returns an empty region when no mask is set, so empty here means that the whole list
    // is visible.
    EXPECT_TRUE(page->mask().isEmpty());
}

TEST_F(DropDownTest, ShortListScrollsAndAnEmptyListOpensEmpty) {
    struct Case {
        const char* name;
        QStringList items;
        double listHeight;
        bool scrolls;
    };
    // Rows are 32 high, so four need 128 and overflow a list of 64 by about two rows, while two
    // rows fill it. A list without items still gets its full 96.
    const Case cases[] = {
        {"four rows in the room of two", {"a", "b", "c", "d"}, 64, true},
        {"all rows fit", {"a", "b"}, 64, false},
        {"no items", {}, 96, false},
    };
    for (const Case& c : cases) {
        QlDropDownMenu* box = menu(c.items, 0, c.listHeight);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(20, 10));
        ASSERT_TRUE(settled()) << c.name;
        QWidget* panel = box->route()->panel();
        // The scale is 100 % here, so the height given is the height in pixels.
        EXPECT_EQ(panel->height(), static_cast<int>(c.listHeight)) << c.name;
        auto* scroll = panel->findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr) << c.name;
        // A row or more out of sight; the panel's 1-px border alone hides nothing that matters.
        EXPECT_EQ(scroll->verticalScrollBar()->maximum() >= UiScale::px(32), c.scrolls) << c.name;
        nav_->pop();
        ASSERT_TRUE(closed()) << c.name;
        delete box;
    }
}

TEST_F(DropDownTest, PickClosesTheListThenReportsEvenTheSelectedItem) {
    QlDropDownMenu* box = menu({"Market", "Limit", "Stop"}, 1, 96);
    // Row 1 is the one already selected, so the first pass proves that picking it again is still
    // reported.
    for (int row : {1, 2}) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(20, 10));
        ASSERT_TRUE(settled());
        QWidget* panel = box->route()->panel();
        // Aims at the middle of a row: 32 x 1 + 16 = 48 and 32 x 2 + 16 = 80 below the top of the
        // panel.
        const QPoint inRow = panel->mapTo(window_, QPoint(20, 32 * row + 16));
        clickAt(inRow);
        // The box is clicked again in the next pass, so the first list has to be gone by then.
        ASSERT_TRUE(closed());
    }
    EXPECT_EQ(picks, (std::vector<int>{1, 2}));
    EXPECT_EQ(openAtPick, (std::vector<bool>{false, false}));
    // The owner keeps the selection; the box shows what it is given back.
    EXPECT_EQ(box->shownText(), "Limit");
}

TEST_F(DropDownTest, ClickOutsideTheListClosesItWithoutAPick) {
    QlDropDownMenu* box = menu({"Market", "Limit"}, 0, 64);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(20, 10));
    ASSERT_TRUE(settled());
    // The box stands at (100, 50), 120 wide with the list of 64 right below it, so this point is
    // far from both.
    clickAt({700, 500});
    ASSERT_TRUE(closed());
    EXPECT_TRUE(picks.empty());
}

TEST_F(DropDownTest, LongTextShrinksButNeverBelowTwelve) {
    QlDropDownMenu* box =
        menu({"Short", "A rather long name of a condition type", QString(80, 'W')}, 0, 96);
    EXPECT_DOUBLE_EQ(box->shownFontSize(), Font::DEFAULT_FONT_SIZE());
    box->setSelectedIndex(1);
    EXPECT_LT(box->shownFontSize(), Font::DEFAULT_FONT_SIZE());
    EXPECT_GE(box->shownFontSize(), 12);
    box->setSelectedIndex(2);
    // Eighty wide letters do not fit at any permitted size, so the font stops exactly at the lower
    // limit.
    EXPECT_DOUBLE_EQ(box->shownFontSize(), 12);
}

class ColorButtonTest : public PickersTest {
  protected:
    SelectColorButton* button(int index, double width, QPoint at = {200, 100}) {
        auto* b = new SelectColorButton([this](QColor c, int i) { changes.emplace_back(c, i); },
                                        index, width);
        return place(b, QRect(at, b->size()));
    }
    // The colour and index of each pick, in the order reported.
    std::vector<std::pair<QColor, int>> changes;
};

TEST_F(ColorButtonTest, PaletteIsTwelveColoursInTwoRowsOfSevenAndFive) {
    for (int setting : {0, 2}) {
        setScale(setting);
        SelectColorButton* b = button(0, 32);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
        ASSERT_TRUE(settled());
        const auto rects = b->route()->swatchRects();
        ASSERT_EQ(rects.size(), 12u);
        // Counts the swatches level with the first one, which gives the length of the top row.
        // Swatch 7 must then start a lower row and swatch 11 share it, which makes 12 - 7 = 5.
        int first = 0;
        for (const QRectF& r : rects)
            if (r.top() == rects[0].top()) ++first;
        EXPECT_EQ(first, 7) << setting;
        EXPECT_GT(rects[7].top(), rects[0].top()) << setting;
        EXPECT_EQ(rects[11].top(), rects[7].top()) << setting;
        // Every swatch lies inside the panel.
        const QRectF panel(QPointF(), QSizeF(b->route()->panel()->size()));
        for (const QRectF& r : rects)
            EXPECT_TRUE(panel.contains(r)) << setting;
        nav_->pop();
        ASSERT_TRUE(closed());
        delete b;
    }
    // Pins both ends of the palette, so a change in its order or its outer colours is noticed.
    EXPECT_EQ(SelectColorButton::palette()[0], QColor::fromRgba(0xFFEA4654));
    EXPECT_EQ(SelectColorButton::palette()[11], QColor::fromRgba(0xFF0123FF));
}

TEST_F(ColorButtonTest, PaletteCentresUnderTheBoxOnlyAtOneHundredPercent) {
    struct Case {
        const char* name;
        int setting;
        double widthAfterScale;
    };
    // The panel's width scales, 272 x 1.5 = 408, but its offset does not: it starts 136 left of
    // the box's centre at both scales. At 100 % that is half its width; at 150 % it reaches 136 to
    // the left and 272 to the right.
    for (const Case& c : {Case{"100 %", 0, 272}, Case{"150 %", 2, 408}}) {
        setScale(c.setting);
        SelectColorButton* b = button(0, 56);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
        ASSERT_TRUE(settled());
        const QRectF rest = b->route()->restingRect();
        // Dividing by 2.0 keeps the half pixel of an odd width.
        const double centre = b->mapTo(window_, QPoint(0, 0)).x() + b->width() / 2.0;
        EXPECT_DOUBLE_EQ(rest.width(), c.widthAfterScale) << c.name;
        // Half the unscaled width left of the box's centre.
        EXPECT_DOUBLE_EQ(rest.left(), centre - 136) << c.name;
        EXPECT_DOUBLE_EQ(rest.top(), b->mapTo(window_, QPoint(0, 0)).y() + b->height()) << c.name;
        // Compares where the panel really stands with the rectangle the route reports, rounded to
        // whole pixels.
        const QPoint panel = b->route()->panel()->mapTo(window_, QPoint(0, 0));
        EXPECT_EQ(panel, rest.topLeft().toPoint()) << c.name;
        nav_->pop();
        ASSERT_TRUE(closed());
        delete b;
    }
}

TEST_F(ColorButtonTest, PickReportsColourAndIndexAlsoForTheShownOneAndCloses) {
    SelectColorButton* b = button(SelectColorButton::indexOf(QColor(1, 2, 3)), 32);
    // A colour the palette lacks shows as the first one.
    EXPECT_EQ(b->selectTag(), 0);
    EXPECT_EQ(b->shownColor(), QColor::fromRgba(0xFFEA4654));
    // The same swatch twice: the first pass changes the colour, the second picks the one already
    // shown, which must still be reported and close the palette.
    for (int index : {3, 3}) {
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
        ASSERT_TRUE(settled());
        // The route is fetched anew in each pass because the last one has closed. Its swatch
        // rectangles are relative to the panel, so the centre is mapped to the window for the
        // click.
        const QRectF swatch = b->route()->swatchRects()[index];
        clickAt(b->route()->panel()->mapTo(window_, swatch.center().toPoint()));
        ASSERT_TRUE(closed());
    }
    ASSERT_EQ(changes.size(), 2u);
    for (const auto& [colour, index] : changes) {
        EXPECT_EQ(colour, SelectColorButton::palette()[3]);
        EXPECT_EQ(index, 3);
    }
    // Nobody hands the index back to the button, so it has stored the pick itself, unlike the
    // drop-down menu.
    EXPECT_EQ(b->selectTag(), 3);
    // The middle pixel shows that the new colour is painted as well as stored.
    EXPECT_EQ(QColor(b->grab().toImage().pixel(b->width() / 2, b->height() / 2)),
              SelectColorButton::palette()[3]);
}

}  // namespace
}  // namespace quillon
