#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>

#include "app/UI/common/horizontal_data_table.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

QLabel* cell(const QString& text, int width) {
    auto* l = new QLabel(text);
    l->setFixedSize(width, 30);
    return l;
}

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

TEST(HorizontalDataTable, FixedColumnStaysPutWhileTheRestScrollsSideways) {
    HorizontalDataTable table(params(50));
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

TEST(HorizontalDataTable, ShadowRuleFollowsTheOffsets) {
    struct Case {
        double offset;
        double width;
        int alpha;
    };
    const Case cases[] = {{0, 0, 0}, {1, 1, 3}, {1.5, 1.5, 5}, {2, 2, 6}, {3, 3, 10}, {40, 3, 10}};
    for (const Case& c : cases) {
        const double w = ScrollShadowModel::elevation(c.offset, 3);
        EXPECT_DOUBLE_EQ(w, c.width);
        EXPECT_EQ(ScrollShadowModel::alpha(w, 3), c.alpha) << c.offset;
    }
    EXPECT_EQ(ScrollShadowModel::alpha(2, 0), 0);
}

TEST(HorizontalDataTable, WheelingEitherListMovesTheOtherWithoutEcho) {
    HorizontalDataTable table(params(100));
    table.resize(400, 300);
    table.show();
    for (bool wheelLeft : {true, false}) {
        QTableView* lead = wheelLeft ? table.leftList() : table.rightList();
        QTableView* follow = wheelLeft ? table.rightList() : table.leftList();
        QWheelEvent wheel(QPointF(10, 10), lead->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(lead->viewport(), &wheel);
        EXPECT_GT(lead->verticalScrollBar()->value(), 0);
        EXPECT_EQ(follow->verticalScrollBar()->value(), lead->verticalScrollBar()->value());
        engine::testing::wait(200);  // the wheel scroll ends after a short pause
        lead->verticalScrollBar()->setValue(0);
        follow->verticalScrollBar()->setValue(0);
    }
    EXPECT_GT(table.leftHeaderShadow()->height(), 0);
}

TEST(HorizontalDataTable, RowsAreBuiltOnlyWhenShownAndEmptyTableKeepsItsHeaders) {
    int built = 0;
    auto p = params(1000);
    p.firstColumnRowBuilder = [&](int r) {
        ++built;
        return cell(QString::number(r), 120);
    };
    HorizontalDataTable table(p);
    table.resize(400, 300);
    table.show();
    EXPECT_LT(built, 30);
    EXPECT_NE(table.builtCell(true, 0), nullptr);
    EXPECT_EQ(table.builtCell(true, 900), nullptr);

    HorizontalDataTable empty(params(0));
    empty.resize(400, 300);
    empty.show();
    EXPECT_EQ(empty.leftList()->model()->rowCount(), 0);
    EXPECT_GT(empty.leftList()->mapTo(&empty, QPoint(0, 0)).y(), 0);
}

// Cell builders colour their own text (rise red, fall green); the table must not repaint it.
TEST(HorizontalDataTable, CellsKeepTheTextColourTheirBuilderGave) {
    HorizontalDataTable::Params p = params(3);
    const QColor rise(0xE5, 0x3E, 0x3E);
    p.firstColumnRowBuilder = [rise](int) {
        QLabel* l = cell(QString(8, QChar(0x2588)), 120);  // solid blocks: plenty of text pixels
        QPalette palette = l->palette();
        palette.setColor(QPalette::WindowText, rise);
        l->setPalette(palette);
        return l;
    };
    HorizontalDataTable table(p);
    table.resize(400, 300);
    table.show();
    QWidget* built = table.builtCell(true, 0);
    ASSERT_NE(built, nullptr);
    const QImage image = built->grab().toImage();
    int risePixels = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).rgb() == rise.rgb()) ++risePixels;
    EXPECT_GT(risePixels, 50);
}

}  // namespace
}  // namespace quillon
