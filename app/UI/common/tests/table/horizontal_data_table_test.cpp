/*
 * Builds a HorizontalDataTable under a test window and checks it from outside: widget positions,
 * scroll bar values, row counts and grabbed pixels. Each case starts from params(), changes what
 * it needs, then resizes and shows the table, since rows are built for what is in view. Cells are
 * 30 px high and the default separator adds 1, so the cases reckon offsets with a pitch of 31 px
 * per row. The table has a left list that stays put sideways and a right list inside a horizontal
 * view, and much of the checking is that the two keep the same vertical offset.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>

#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/horizontal_data_table.h"
#include "app/UI/common/controls/my_scrollbar.h"
#include "app/UI/common/tests/controls/controls_fixture.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

// The label has no parent, so whoever receives it must take it over. The fixed height of 30 is
// what the row offsets and pixel positions in the cases are reckoned from; change it and those
// numbers change too.
QLabel* cell(const QString& text, int width) {
    auto* l = new QLabel(text);
    l->setFixedSize(width, 30);
    return l;
}

// The table's scroll controllers run engine timers: each case runs in a window's engine.
class TableTest : public testing::ControlsTest {};

// The scrolling side is 900 wide, the sum of its three 300 px headers, and far wider than the 400
// px tables below, so there is room to scroll sideways. The header labels are made here and not by
// a builder, so call this afresh for each table rather than reuse one result.
HorizontalDataTable::Params params(int rows) {
    HorizontalDataTable::Params p;
    p.leftHandSideWidth = 120;
    p.rightHandSideWidth = 900;
    p.headerCells = {cell("name", 120), cell("a", 300), cell("b", 300), cell("c", 300)};
    p.rowCount = rows;
    p.firstColumnRowBuilder = [](int r) { return cell(QString("L%1").arg(r), 120); };
    p.rightHandSideColumnRowBuilder = [](int r) { return cell(QString("R%1").arg(r), 900); };
    p.rowSeparator = {1, Qt::gray};
    return p;
}

// Positions are mapped to the table, which shows how the sideways scroll works: the right list
// itself moves within the horizontal view, by the full 200 px, while the left list stays outside
// that view.
TEST_F(TableTest, FixedColumnStaysPutWhileTheRestScrollsSideways) {
    HorizontalDataTable table(params(50), host_);
    table.resize(400, 300);
    table.show();
    const QPoint leftBefore = table.leftList()->mapTo(&table, QPoint(0, 0));
    const QPoint rightBefore = table.rightList()->mapTo(&table, QPoint(0, 0));
    table.horizontalView()->horizontalScrollBar()->setValue(200);
    EXPECT_EQ(table.leftList()->mapTo(&table, QPoint(0, 0)), leftBefore);
    EXPECT_EQ(table.rightList()->mapTo(&table, QPoint(0, 0)), rightBefore - QPoint(200, 0));
    // The middle strip appears once scrolled: 3 px wide, alpha 10.
    EXPECT_EQ(table.middleShadow()->width(), 3);
}

TEST_F(TableTest, ShadowRuleFollowsTheOffsets) {
    struct Case {
        double offset;
        double width;
        int alpha;
    };
    // The width is the offset capped at 3, and the alpha is that width's share of 10, cut to a
    // whole number: offset 2 gives 10 * 2 / 3 = 6.67, so 6, and offset 40 is capped to 3 and gives
    // 10.
    const Case cases[] = {{0, 0, 0}, {1, 1, 3}, {1.5, 1.5, 5}, {2, 2, 6}, {3, 3, 10}, {40, 3, 10}};
    for (const Case& c : cases) {
        const double w = ScrollShadowModel::elevation(c.offset, 3);
        EXPECT_DOUBLE_EQ(w, c.width);
        EXPECT_EQ(ScrollShadowModel::alpha(w, 3), c.alpha) << c.offset;
    }
    // A limit of zero must give alpha 0, not a division by zero.
    EXPECT_EQ(ScrollShadowModel::alpha(2, 0), 0);
}

TEST_F(TableTest, WheelingEitherListMovesTheOtherWithoutEcho) {
    HorizontalDataTable table(params(100), host_);
    table.resize(400, 300);
    table.show();
    for (bool wheelLeft : {true, false}) {
        QTableView* lead = wheelLeft ? table.leftList() : table.rightList();
        QTableView* follow = wheelLeft ? table.rightList() : table.leftList();
        // An angle delta of -120 is one wheel notch towards the end. The event goes straight to
        // the lead's viewport and is handled before sendEvent returns, so the offsets can be
        // compared at once.
        QWheelEvent wheel(QPointF(10, 10), lead->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(lead->viewport(), &wheel);
        EXPECT_GT(lead->verticalScrollBar()->value(), 0);
        EXPECT_EQ(follow->verticalScrollBar()->value(), lead->verticalScrollBar()->value());
        engine::testing::wait(200);  // the wheel scroll ends after a short pause
        // Both lists go back to the top so that in the second pass an offset above 0 can only come
        // from that pass's own wheel.
        lead->verticalScrollBar()->setValue(0);
        follow->verticalScrollBar()->setValue(0);
    }
    EXPECT_GT(table.leftHeaderShadow()->height(), 0);
}

TEST_F(TableTest, RowsAreBuiltOnlyWhenShownAndEmptyTableKeepsItsHeaders) {
    int built = 0;
    auto p = params(1000);
    p.firstColumnRowBuilder = [&](int r) {
        ++built;
        return cell(QString::number(r), 120);
    };
    HorizontalDataTable table(p, host_);
    table.resize(400, 300);
    table.show();
    // At 31 px a row, 300 px hold fewer than 10 rows; the bound of 30 leaves room for some built
    // beyond the view. No events are drained first, so show() alone must have built row 0.
    EXPECT_LT(built, 30);
    EXPECT_NE(table.builtCell(true, 0), nullptr);
    EXPECT_EQ(table.builtCell(true, 900), nullptr);

    HorizontalDataTable empty(params(0), host_);
    empty.resize(400, 300);
    empty.show();
    EXPECT_EQ(empty.leftList()->model()->rowCount(), 0);
    // A list that starts below the table's top edge shows that the header still takes its room
    // with no rows under it.
    EXPECT_GT(empty.leftList()->mapTo(&empty, QPoint(0, 0)).y(), 0);
}

// Cell builders colour their own text (rise red, fall green); the table must not repaint it.
// The line under each row but the last shows in the room the row leaves for it, on both sides.
TEST_F(TableTest, RowSeparatorsShowUnderEveryRowButTheLast) {
    HorizontalDataTable table(params(3), host_);
    table.resize(400, 300);
    table.show();
    engine::testing::drainEvents();
    for (QTableView* list : {table.leftList(), table.rightList()}) {
        const QImage image = list->viewport()->grab().toImage();
        // With a pitch of 31, row 0 fills y 0 to 29 and its line lies at 30; row 1 fills 31 to 60
        // with its line at 61; row 2 ends at 91, and 92, where its line would be, must not be
        // grey. The sample at 15 is inside row 0.
        const auto grey = [&](int y) {
            return image.pixelColor(5, y).rgb() == QColor(Qt::gray).rgb();
        };
        EXPECT_FALSE(grey(15));
        EXPECT_TRUE(grey(30));
        EXPECT_TRUE(grey(61));
        EXPECT_FALSE(grey(92));
    }
}

TEST_F(TableTest, CellsKeepTheTextColourTheirBuilderGave) {
    HorizontalDataTable::Params p = params(3);
    const QColor rise(0xE5, 0x3E, 0x3E);
    p.firstColumnRowBuilder = [rise](int) {
        QLabel* l = cell(QString(8, QChar(0x2588)), 120);  // solid blocks: plenty of text pixels
        QPalette palette = l->palette();
        palette.setColor(QPalette::WindowText, rise);
        l->setPalette(palette);
        return l;
    };
    HorizontalDataTable table(p, host_);
    table.resize(400, 300);
    table.show();
    QWidget* built = table.builtCell(true, 0);
    ASSERT_NE(built, nullptr);
    const QImage image = built->grab().toImage();
    int risePixels = 0;
    // Only exact matches count. Blended pixels at a glyph's edge differ from the builder's colour,
    // so the insides of the solid blocks have to supply the 50.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).rgb() == rise.rgb()) ++risePixels;
    EXPECT_GT(risePixels, 50);
}

// Any move of one list, not only a wheel over its rows, moves the other to the same offset.
TEST_F(TableTest, EveryOffsetChangeOfOneListMovesTheOther) {
    HorizontalDataTable table(params(200), host_);
    table.resize(400, 300);
    table.show();
    QScrollBar* bar = table.rightList()->verticalScrollBar();
    struct Case {
        const char* how;
        std::function<void()> move;
        QTableView* moved;
    };
    // The cases run in order on one table and each starts from the offset the last one left. They
    // all move towards the end, and 200 rows leave enough range that none is stopped by the
    // maximum, which would make its offset look unchanged.
    const Case cases[] = {
        {"a click on the bar's track",
         [&] { bar->triggerAction(QAbstractSlider::SliderPageStepAdd); }, table.rightList()},
        {"a scroll from code on the prices", [&] { bar->setValue(bar->value() + 95); },
         table.rightList()},
        {"a scroll from code on the names",
         [&] {
             // Here the left list leads, so the link is tried in the other direction as well.
             QScrollBar* names = table.leftList()->verticalScrollBar();
             names->setValue(names->value() + 40);
         },
         table.leftList()},
        {"a wheel over the bar",
         [&] {
             // This wheel goes to the bar itself, not to a list's viewport, so a table that linked
             // its lists only through viewport wheel events would fail here.
             QWheelEvent wheel(QPointF(2, 10), bar->mapToGlobal(QPointF(2, 10)), QPoint(),
                               QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                               false);
             QApplication::sendEvent(bar, &wheel);
         },
         table.rightList()},
    };
    for (const Case& c : cases) {
        const int before = c.moved->verticalScrollBar()->value();
        c.move();
        const int after = c.moved->verticalScrollBar()->value();
        EXPECT_NE(after, before) << c.how;
        EXPECT_EQ(table.leftList()->verticalScrollBar()->value(), after) << c.how;
        EXPECT_EQ(table.rightList()->verticalScrollBar()->value(), after) << c.how;
        // Each name sits beside its prices.
        const int row = table.rightList()->rowAt(5);
        // Equal offsets line up the rows only if both sides give them equal heights, so the row
        // found at the same y is compared too.
        EXPECT_EQ(table.leftList()->rowAt(5), row) << c.how;
    }
}

TEST_F(TableTest, RowsOutOfViewAreFreedAndBuiltAgainWhenTheyReturn) {
    // The builder holds a reference to this counter, so it is declared before the table and
    // outlives it.
    int builds = 0;
    HorizontalDataTable::Params p = params(5000);
    p.firstColumnRowBuilder = [&builds](int r) {
        ++builds;
        return cell(QString("L%1").arg(r), 120);
    };
    HorizontalDataTable table(std::move(p), host_);
    table.resize(400, 300);
    table.show();
    engine::testing::drainEvents();
    const std::size_t inView = table.builtRows();
    EXPECT_GT(inView, 0u);
    EXPECT_LT(inView, 60u);
    // Row 2500 starts at 31 * 2500 = 77500 px provided each row above it counts 31 px, even those
    // never built.
    table.rightList()->verticalScrollBar()->setValue(31 * 2500);
    engine::testing::drainEvents();
    EXPECT_EQ(table.builtCell(true, 0), nullptr);
    EXPECT_NE(table.builtCell(true, 2500), nullptr);
    // The same small set of rows, whatever the position (at the top none are kept above).
    EXPECT_LT(table.builtRows(), 60u);
    table.rightList()->verticalScrollBar()->setValue(0);
    engine::testing::drainEvents();
    EXPECT_NE(table.builtCell(true, 0), nullptr);
    // The count covers the whole trip: top, middle and top again. Three stops of fewer than 60
    // rows come to less than 180, so 200 is passed if the jump builds the rows it skips over.
    EXPECT_LT(builds, 200);
}

TEST_F(TableTest, RefreshRunsTheBuildersForTheNewRowCount) {
    // Captured by reference, so a label's text tells which round of building made it.
    int generation = 0;
    HorizontalDataTable::Params p = params(3);
    p.firstColumnRowBuilder = [&generation](int r) {
        return cell(QString("L%1.%2").arg(r).arg(generation), 120);
    };
    HorizontalDataTable table(std::move(p), host_);
    table.resize(400, 300);
    table.show();
    engine::testing::drainEvents();
    // Row 5 is past the three rows there are; asking for it gives null.
    EXPECT_EQ(table.builtCell(true, 5), nullptr);
    generation = 1;
    // No events are drained between this call and the checks, so the new rows must be built by the
    // time refresh returns.
    table.refresh(8);
    EXPECT_EQ(table.rowCount(), 8);
    ASSERT_NE(table.builtCell(true, 5), nullptr);
    // findChild looks only below the cell, so this also needs the builder's label to sit inside
    // the widget that builtCell returns.
    auto* label = table.builtCell(true, 0)->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    // Row 0 existed before the refresh. "L0.0" here would mean that its old cell was kept.
    EXPECT_EQ(label->text(), "L0.1");
    table.refresh(0);
    EXPECT_EQ(table.builtRows(), 0u);
    EXPECT_EQ(table.leftList()->model()->rowCount(), 0);
}

TEST_F(TableTest, EachRowTakesItsOwnHeightOnBothSides) {
    HorizontalDataTable::Params p = params(6);
    // With no separator a row is exactly as high as its cell, so the heights below need no extra
    // pixel.
    p.rowSeparator = {0, Qt::transparent};
    // Row 2 is a two-line row on the scrolling side only.
    p.rightHandSideColumnRowBuilder = [](int r) {
        auto* l = cell(QString("R%1").arg(r), 900);
        if (r == 2) l->setFixedHeight(60);
        return l;
    };
    HorizontalDataTable table(std::move(p), host_);
    table.resize(400, 400);
    table.show();
    engine::testing::drainEvents();
    for (QTableView* list : {table.leftList(), table.rightList()}) {
        EXPECT_EQ(list->rowHeight(1), 30);
        EXPECT_EQ(list->rowHeight(2), 60);
        // The taller side sets the height for both: row 2 is 30 on the left and 60 on the right,
        // so both lists give it 60 and row 3 starts at 30 + 30 + 60 = 120.
        EXPECT_EQ(list->rowViewportPosition(3), 30 * 2 + 60);
    }
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

// The bars are the application's thin thumbs over the content's edges, not the platform's: the
// outline colour, the style's thickness, shown without scrolling when the style asks, and none
// at all when the table shows no scroll bars.
TEST_F(TableTest, TheBarsAreThinOutlineThumbsThatFollowTheContent) {
    struct Case {
        const char* name;
        bool showScrollbars;
        std::optional<ScrollbarStyle> style;
        std::size_t thumbs;
        double opacityAtRest;
    };
    const Case cases[] = {
        {"always shown, 6 thick", true, ScrollbarStyle{true, 6}, 2, 1.0},
        {"no style: shown while scrolling", true, std::nullopt, 2, 0.0},
        {"no scroll bars", false, ScrollbarStyle{true, 6}, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HorizontalDataTable::Params p = params(500);
        p.showScrollbars = c.showScrollbars;
        p.verticalBarStyle = c.style;
        p.horizontalBarStyle = c.style;
        HorizontalDataTable table(std::move(p), host_);
        table.resize(400, 300);
        table.show();
        engine::testing::drainEvents();
        const auto thumbs = table.findChildren<_MaterialScrollbar*>();
        // One thumb per direction is expected. In the case without bars the loop below has nothing
        // to run over, so this count is what checks it.
        ASSERT_EQ(static_cast<std::size_t>(thumbs.size()), c.thumbs);
        EXPECT_FALSE(table.rightList()->verticalScrollBar()->isVisible()) << "no platform bar";
        EXPECT_FALSE(table.horizontalView()->horizontalScrollBar()->isVisible());
        for (_MaterialScrollbar* thumb : thumbs) {
            const bool vertical = thumb->orientation() == Qt::Vertical;
            SCOPED_TRACE(vertical ? "vertical" : "horizontal");
            // On the second pass the other direction has just been scrolled, so a rest opacity of
            // 0 also shows that a thumb is not revealed by a scroll along the other axis.
            EXPECT_DOUBLE_EQ(thumb->thumbOpacity(), c.opacityAtRest);
            EXPECT_EQ(thumb->_thumbColor(), SkinMgr::OutLine());
            if (c.style) {
                // The style's 6 is a design size and goes through the interface scale before it is
                // compared.
                EXPECT_DOUBLE_EQ(thumb->_thickness(), UiScale::pxF(6));
            }
            QScrollBar* moved = vertical ? table.rightList()->verticalScrollBar()
                                         : table.horizontalView()->horizontalScrollBar();
            // Without a range to scroll, the thumb would have nothing to follow and the checks
            // after this would mean nothing.
            ASSERT_GT(moved->maximum(), 0);
            const QRectF atStart = thumb->thumbRect();
            ASSERT_FALSE(atStart.isEmpty());
            moved->setValue(moved->maximum());
            engine::testing::drainEvents();
            const QRectF atEnd = thumb->thumbRect();
            EXPECT_GT(vertical ? atEnd.top() : atEnd.left(),
                      vertical ? atStart.top() : atStart.left())
                << "the thumb follows the content";
            // At the maximum the thumb must reach the far end of its track, give or take a pixel.
            EXPECT_NEAR(vertical ? atEnd.bottom() : atEnd.right(),
                        vertical ? thumb->height() : thumb->width(), 1.0);
            // The opacity may rise over time rather than at once, so events are pumped until it
            // leaves 0. An always shown thumb passes straight away.
            EXPECT_TRUE(engine::testing::pumpUntil([&] { return thumb->thumbOpacity() > 0; }))
                << "a scroll shows the thumb";
            moved->setValue(0);
            engine::testing::drainEvents();
        }
    }
}

}  // namespace
}  // namespace quillon
