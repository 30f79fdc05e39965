/*
 * Checks an underline tab indicator and the tab bar that draws it. The indicator tests need no
 * window: they compare rectangles, strokes, blended values and pixels in an image. The bar tests
 * build a strip of tabs under the fixture's host widget, tie it to a TabController, and then act
 * through a tap, the wheel, a page offset or a resize. What they read back is the strip's scroll
 * offset, the indicator's rectangle and the label colours, which have to move together because
 * they follow the same controller.
 */
#include <QApplication>
#include <QPainter>
#include <QWheelEvent>
#include <cstdlib>

#include "app/UI/common/buttons/ink_response.h"
#include "app/UI/common/controls/my_tab_bar.h"
#include "app/UI/common/controls/my_underline_tab_indicator.h"
#include "app/UI/common/tests/controls/controls_fixture.h"

namespace quillon {
namespace {

using testing::ControlsTest;

// Insets shrink the tab first, the bar is then centred on what is left, and its lower edge meets
// the tab's lower edge. Its length is fixed and does not depend on the tab's width.
TEST(UnderlineTabIndicatorTest, BarIsCentredOnTheTabsBottomEdge) {
    struct Row {
        const char* name;
        QRectF tab;
        IndicatorInsets insets;
        double borderWidth;
        double length;
        QRectF bar;
    };
    // Traced for "right only": the tab 0..100 less 32 on the right leaves 0..68 with its centre at
    // 34, so a 26 long bar starts at 34 - 13 = 21, and a 3 thick one starts at 46 - 3 = 43. The
    // overhang row has its centre at 20 and starts at 20 - 15 = 5, left of the tab itself at 10.
    const Row rows[] = {
        {"plain", {0, 0, 100, 46}, {}, 2, 28, {36, 44, 28, 2}},
        {"both sides", {0, 0, 100, 46}, {QMarginsF(16, 0, 16, 0)}, 2, 28, {36, 44, 28, 2}},
        {"right only", {0, 0, 100, 46}, {QMarginsF(0, 0, 32, 0)}, 3, 26, {21, 43, 26, 3}},
        {"end follows direction", {0, 0, 100, 46}, {{}, 0, 32}, 3, 26, {21, 43, 26, 3}},
        // A narrow tab gets a bar wider than itself.
        {"overhang", {10, 0, 20, 30}, {}, 2, 30, {5, 28, 30, 2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const MyUnderlineTabIndicator indicator({QColor(0xFFFE7241), row.borderWidth}, row.insets,
                                                row.length);
        EXPECT_EQ(indicator._indicatorRectFor(row.tab, Qt::LeftToRight), row.bar);
        EXPECT_EQ(indicator.getClipPath(row.tab, Qt::LeftToRight).boundingRect(), row.bar);
    }
    // Read right to left, the end inset of 32 is taken from the left side: 32..100 remains, with
    // its centre at 66 instead of 34.
    const MyUnderlineTabIndicator ends({QColor(0xFFFE7241), 2}, {{}, 0, 32}, 26);
    EXPECT_EQ(ends._indicatorRectFor({0, 0, 100, 46}, Qt::RightToLeft).center().x(), 66);

    // The stroke runs half a border width in from each end, on the bar's middle line.
    const MyUnderlineTabIndicator plain({QColor(0xFFFE7241), 2}, {}, 28);
    EXPECT_EQ(plain.strokeFor({0, 0, 100, 46}, Qt::LeftToRight), QLineF(37, 45, 63, 45));
}

TEST(UnderlineTabIndicatorTest, PaintsARoundEndedBarOnly) {
    QImage image(100, 46, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixels are read, so the drawing on the image
        // is finished by then.
        QPainter painter(&image);
        MyUnderlineTabIndicator({QColor(0xFFFE7241), 2}, {}, 28)
            .paint(painter, {0, 0, 100, 46}, Qt::LeftToRight);
    }
    // The bar covers x 36..64 and y 44..46. The three pixels lie inside it, left of it and above
    // it; the last two prove that the rest of the tab is left unpainted.
    EXPECT_EQ(QColor(image.pixel(50, 44)), QColor(0xFFFE7241));
    EXPECT_EQ(QColor(image.pixel(30, 44)), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(50, 40)), QColor(Qt::white));
    // Round caps: the corner pixels of the bar are only partly covered.
    EXPECT_NE(QColor(image.pixel(36, 44)), QColor(0xFFFE7241));
}

// Border width and insets are interpolated, but the length is not: bars of 26 and 30 blend to 20
// at both ends and in between. Code that needs its own length has to set it again after a blend.
TEST(UnderlineTabIndicatorTest, BlendingTakesTheDefaultLength) {
    const MyUnderlineTabIndicator a({QColor(Qt::black), 2}, {}, 26);
    const MyUnderlineTabIndicator b({QColor(Qt::white), 4}, {QMarginsF(16, 0, 16, 0)}, 30);
    for (double t : {0.0, 0.5, 1.0}) {
        const auto blended = a.lerpTo(&b, t);
        ASSERT_TRUE(blended.has_value());
        EXPECT_EQ(blended->width(), 20);
        EXPECT_DOUBLE_EQ(blended->borderSide().width, 2 + 2 * t);
        EXPECT_DOUBLE_EQ(blended->insets().absolute.left(), 16 * t);
        EXPECT_EQ(b.lerpFrom(&a, t)->width(), 20);
    }
    // An indicator of another type cannot be blended with this one, and the empty result tells the
    // caller so in both directions.
    const BoxTabIndicator box(Qt::red);
    EXPECT_FALSE(a.lerpTo(&box, 0.5).has_value());
    EXPECT_FALSE(a.lerpFrom(&box, 0.5).has_value());
}

// Bars made here become children of host_, so the tests keep plain pointers and delete nothing.
// The controller belongs to the test and is passed by pointer.
class TabBarTest : public ControlsTest {
  protected:
    // Tabs of fixed widths so the offsets are known.
    MyTabBar* make(std::vector<int> widths, TabController* controller, int viewport = 300,
                   std::function<void(int)> onTap = {}) {
        std::vector<QWidget*> tabs;
        for (int w : widths) {
            auto* tab = new QWidget;
            tab->setFixedSize(w, 20);
            tabs.push_back(tab);
        }
        TabBarOptions options;
        options.indicatorWeight = 2;
        options.indicator = std::make_shared<MyUnderlineTabIndicator>(
            BorderSide{QColor(0xFFFE7241), 2}, IndicatorInsets{}, 28);
        options.labelColor = QColor(0xFFFE7241);
        options.unselectedLabelColor = QColor(0xFF000000);
        options.onTap = std::move(onTap);
        auto* bar = new MyTabBar(std::move(tabs), controller, options, host_);
        // The viewport width is set by hand, since the scroll range is the tabs' total width less
        // this width. The height is the preferred one, which gives the 48 that later rectangles
        // expect.
        bar->resize(viewport, bar->sizeHint().height());
        bar->show();
        return bar;
    }
    // Sends one vertical wheel step straight to the widget. sendEvent returns after the event was
    // handled, so the new offset can be read at once. In Qt an angle delta of 120 is one notch of
    // a common mouse wheel.
    static void wheel(QWidget* w, int qtDelta) {
        QWheelEvent event(QPointF(10, 10), w->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, qtDelta),
                          Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w, &event);
    }
};

TEST_F(TabBarTest, EmptyBarKeepsItsHeight) {
    TabController controller(0);
    MyTabBar* bar = make({}, &controller);
    // 46 for the tab row plus the indicator weight of 2 set in make(). The 20 high tabs do not
    // lower it, and neither does having no tabs.
    EXPECT_EQ(bar->sizeHint().height(), 46 + 2);
    EXPECT_TRUE(bar->tabOffsets().empty());
    TabController three(3);
    EXPECT_EQ(make({80, 80, 80}, &three)->sizeHint().height(), 48);
}

// A row lower than the preferred height (the news strip is 36 high, the group tabs 32) keeps
// the indicator on its own bottom edge, not on the bottom of a preferred height it lacks.
TEST_F(TabBarTest, ALowerBarPutsTheIndicatorOnItsOwnBottomEdge) {
    TabController controller(3);
    MyTabBar* bar = make({80, 80, 80}, &controller);
    for (const int height : {36, 32, 60}) {
        bar->resize(300, height);
        // The rectangle spans the whole tab, 80 wide, although the drawn bar is 28 long: it is the
        // area from which the indicator works out its bar.
        EXPECT_EQ(bar->currentIndicatorRect(), QRectF(0, 0, 80, height)) << height;
        EXPECT_EQ(bar->tabBox(0)->height(), height) << height;
    }
    EXPECT_EQ(bar->sizeHint().height(), 48) << "the preferred height stays";
}

TEST_F(TabBarTest, WheelMovesTheStripTwentyPixels) {
    TabController controller(10);
    MyTabBar* bar = make(std::vector<int>(10, 100), &controller);
    // Ten tabs of 100 make 1000, less the viewport of 300.
    ASSERT_EQ(bar->maxScrollExtent(), 700);
    struct Row {
        double start;
        int qtDelta;
        double expected;
    };
    // Qt's positive delta turns the wheel away from the user: the strip goes back.
    const Row rows[] = {{0, 120, 0},
                        {0, -120, 20},
                        {695, -120, 700},
                        {100, 120, 80},
                        // A wheel event without a vertical part moves back as well.
                        {100, 0, 80}};
    for (const Row& row : rows) {
        // Each row sets its own start, so no row depends on the one before. From 695 a step of 20
        // would reach 715 and is held at 700; from 0 a step back stays at 0.
        bar->jumpTo(row.start);
        wheel(bar, row.qtDelta);
        EXPECT_EQ(bar->scrollOffset(), row.expected) << row.start << " " << row.qtDelta;
    }
}

TEST_F(TabBarTest, CentredOffsetIsClampedToTheExtents) {
    TabController controller(4);
    MyTabBar* bar = make({200, 200, 200, 300}, &controller);
    // The offset is the tab's centre less half the viewport: 500 - 150 = 350. For tab 0 this gives
    // -50, raised to 0. Tab 3 has its centre at 750 and lands exactly on the upper limit of 600.
    EXPECT_EQ(bar->_tabScrollOffset(2, 300, 0, 600), 350);  // tab 2 is centred at 500
    EXPECT_EQ(bar->_tabScrollOffset(0, 300, 0, 600), 0);    // tab 0 is centred at 100
    EXPECT_EQ(bar->_tabScrollOffset(3, 300, 0, 600), 600);
}

TEST_F(TabBarTest, TapSlidesTheIndicatorAndCentresTheTab) {
    TabController controller(6);
    std::vector<int> taps;
    MyTabBar* bar =
        make(std::vector<int>(6, 100), &controller, 300, [&](int i) { taps.push_back(i); });
    EXPECT_EQ(bar->currentIndicatorRect(), QRectF(0, 0, 100, 48));
    EXPECT_EQ(bar->tabLabelColor(0), QColor(0xFFFE7241));
    // The click goes directly to the tab's box, so it works although tab 3 starts at x 300, just
    // past the visible part of the strip.
    QTest::mouseClick(bar->tabBox(3), Qt::LeftButton, {}, QPoint(50, 10));
    EXPECT_EQ(taps, std::vector<int>{3});
    // The index is already the new one while the slide is still running, so code that needs the
    // finished state has to ask indexIsChanging() as well.
    EXPECT_TRUE(controller.indexIsChanging());
    EXPECT_EQ(bar->currentIndex(), 3);
    wait(120);
    // Half-way through: the indicator lies between the tabs, both labels are blended.
    const QRectF moving = bar->currentIndicatorRect();
    EXPECT_GT(moving.left(), 0);
    EXPECT_LT(moving.left(), 300);
    EXPECT_DOUBLE_EQ(moving.width(), 100);
    EXPECT_NE(bar->tabLabelColor(3), QColor(0xFFFE7241));
    EXPECT_NE(bar->tabLabelColor(3), QColor(0xFF000000));
    EXPECT_GT(bar->scrollOffset(), 0);
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return !controller.indexIsChanging(); }));
    wait(50);
    EXPECT_EQ(bar->currentIndicatorRect(), QRectF(300, 0, 100, 48));
    EXPECT_EQ(bar->tabLabelColor(3), QColor(0xFFFE7241));
    EXPECT_EQ(bar->tabLabelColor(0), QColor(0xFF000000));
    EXPECT_DOUBLE_EQ(bar->scrollOffset(), 200);  // tab 3 centred at 350
}

TEST_F(TabBarTest, DraggingALinkedPageMovesIndicatorAndStripAlong) {
    TabController controller(6, 1);
    MyTabBar* bar = make(std::vector<int>(6, 100), &controller);
    // A page offset of 0.5 acts without any animation: the indicator goes half-way from 100 to 200
    // and the strip follows within the same call, so nothing is awaited here.
    controller.setOffset(0.5);
    EXPECT_EQ(bar->currentIndicatorRect(), QRectF(150, 0, 100, 48));
    // Half-way between the centred offsets of tabs 1 (0) and 2 (100).
    EXPECT_DOUBLE_EQ(bar->scrollOffset(), 50);
    const QColor half = bar->tabLabelColor(1);
    // At the midpoint the label losing the selection and the one gaining it have the same mix of
    // the two colours.
    EXPECT_EQ(half, bar->tabLabelColor(2));
    EXPECT_NE(half, QColor(0xFFFE7241));
    EXPECT_NE(half, QColor(0xFF000000));
}

TEST_F(TabBarTest, GrowingKeepsTheFirstTabBoxes) {
    // The controller has the length of the later set of five tabs from the start.
    TabController controller(5);
    MyTabBar* bar = make({80, 80, 80}, &controller);
    std::vector<QWidget*> before{bar->tabBox(0), bar->tabBox(1), bar->tabBox(2)};
    std::vector<QWidget*> tabs;
    for (int i = 0; i < 5; ++i)
        tabs.push_back(new QWidget);
    bar->setTabs(tabs);
    ASSERT_EQ(bar->tabCount(), 5);
    // Boxes are compared by address: replacing the tabs must reuse the existing boxes for the
    // indexes that remain.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(bar->tabBox(i), before[static_cast<std::size_t>(i)]);
    // There is one offset more than there are tabs, while a bar without tabs has none at all.
    EXPECT_EQ(bar->tabOffsets().size(), 6u);
}

// The page's own keyboard node keeps the window's first focus; a tab shows its focus only
// when the keyboard brought it there.
TEST_F(TabBarTest, TabsDoNotTakeTheWindowsFirstFocus) {
    TabController controller(3);
    MyTabBar* bar = make({80, 80, 80}, &controller);
    auto* shortcuts = new QWidget(host_);
    shortcuts->setFocusPolicy(Qt::ClickFocus);
    shortcuts->show();
    QWidget* window = &engine_->window();
    // Hiding and showing the window again makes it hand out its first focus with the bar and the
    // extra widget in place.
    window->hide();
    window->show();
    window->activateWindow();
    engine::testing::pumpUntil([&] { return QApplication::activeWindow() == window; });
    engine::testing::drainEvents();
    // focusWidget() may be null, which counts as no tab having the focus.
    const auto onATab = [&] {
        QWidget* focus = QApplication::focusWidget();
        return focus != nullptr && bar->isAncestorOf(focus);
    };
    EXPECT_FALSE(onATab());
    const auto inks = bar->findChildren<InkResponse*>();
    for (InkResponse* ink : inks)
        EXPECT_FALSE(ink->highlightActive(InkResponse::HighlightType::focus));
    // Keyboard navigation brings the focus to a tab, and its highlight with it.
    ASSERT_FALSE(inks.isEmpty());
    // The focus reason matters: the tab reason marks this as keyboard navigation, which is what
    // brings the highlight.
    inks.front()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return onATab(); }));
    EXPECT_TRUE(engine::testing::pumpUntil(
        [&] { return inks.front()->highlightActive(InkResponse::HighlightType::focus); }));
    // A picture is written only when the variable names a directory; the checks above do not
    // depend on it.
    if (const char* dir = std::getenv("QUILLON_SHOT_DIR"))
        bar->grab().save(QString("%1/tabs_keyboard_focus.png").arg(dir));
}

}  // namespace
}  // namespace quillon
