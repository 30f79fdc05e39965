/*
 * Checks MyScrollbar wrapped around a real list: when its thumb shows, how big it is, and how
 * mouse input on its strip scrolls or reaches the rows below. The helper builds a list with rows
 * of 20 px in a bar of 200 by 200, so expected positions can be worked out by hand. Tests read the
 * thumb's geometry and opacity from the inner _MaterialScrollbar and the scroll position from the
 * list's own scroll bar, which stays hidden but holds the value.
 */
#include <QListWidget>

#include "app/UI/common/controls/my_scrollbar.h"
#include "app/UI/common/tests/controls/controls_fixture.h"

namespace quillon {
namespace {

using testing::ControlsTest;

class ScrollbarTest : public ControlsTest {
  protected:
    // 100 rows make 2000 px of content and must scroll, while 5 rows make 100 px and fit.
    MyScrollbar* make(int rows, ScrollbarOptions options) {
        auto* list = new QListWidget;
        // Scroll values then count pixels instead of rows, which the drag and paging checks need
        // for fine steps.
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        for (int i = 0; i < rows; ++i) {
            auto* item = new QListWidgetItem(QString::number(i));
            item->setSizeHint(QSize(100, 20));
            list->addItem(item);
        }
        auto* bar = new MyScrollbar(list, options, host_);
        bar->setGeometry(0, 0, 200, 200);
        bar->show();
        // The list lays out its rows through events, so the scroll range and the thumb are not to
        // be relied on before these have run.
        engine::testing::drainEvents();
        return bar;
    }
};

TEST_F(ScrollbarTest, ThumbShowsOnlyWhenThereIsSomethingToScroll) {
    struct Row {
        const char* name;
        int rows;
        bool alwaysShown;
        bool thumb;
        double opacity;
    };
    const Row rows[] = {
        {"always shown", 100, true, true, 1.0},
        {"idle until scrolled", 100, false, true, 0.0},
        {"content fits", 5, true, false, 1.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MyScrollbar* bar = make(row.rows, {.thumbVisibility = row.alwaysShown, .thickness = 4});
        // Size and opacity are separate: an idle thumb has a rectangle but opacity 0, while
        // content that fits leaves the rectangle empty even at opacity 1.
        EXPECT_EQ(!bar->bar()->thumbRect().isEmpty(), row.thumb);
        EXPECT_DOUBLE_EQ(bar->bar()->thumbOpacity(), row.opacity);
        EXPECT_EQ(bar->child()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        delete bar;
    }
}

TEST_F(ScrollbarTest, ThumbFadesInOnScrollAndOutAfterward) {
    MyScrollbar* bar = make(100, {});
    _MaterialScrollbar* thumb = bar->bar();
    EXPECT_DOUBLE_EQ(thumb->thumbOpacity(), 0.0);
    bar->child()->verticalScrollBar()->setValue(100);
    // Faded in after 300 ms, still shown until 600 ms after the scroll.
    wait(_MaterialScrollbar::kFadeMs + 150);
    EXPECT_DOUBLE_EQ(thumb->thumbOpacity(), 1.0);
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return thumb->thumbOpacity() == 0.0; }));
    // 4 thick with a margin of 2 on both sides, at the right edge.
    EXPECT_EQ(thumb->geometry(), QRect(200 - 8, 0, 8, 200));
    EXPECT_DOUBLE_EQ(thumb->thumbRect().width(), 4);
}

TEST_F(ScrollbarTest, LongListsKeepAThumbOf48) {
    MyScrollbar* bar = make(2000, {.thumbVisibility = true});
    // In proportion, a view of 200 over 40000 px of content would give a thumb of about 1 px, so
    // the minimum height applies.
    EXPECT_DOUBLE_EQ(bar->bar()->thumbRect().height(), 48);
    setScale(2);
    MyScrollbar* scaled = make(2000, {.thumbVisibility = true});
    // Setting 2 scales by 1.5: the minimum of 48 becomes 72 and the thickness of 4 becomes 6.
    EXPECT_DOUBLE_EQ(scaled->bar()->thumbRect().height(), 72);
    EXPECT_DOUBLE_EQ(scaled->bar()->thumbRect().width(), 6);
}

TEST_F(ScrollbarTest, DraggingTheThumbAndClickingTheTrackScroll) {
    MyScrollbar* bar = make(100, {.thumbVisibility = true});
    _MaterialScrollbar* thumb = bar->bar();
    QScrollBar* content = bar->child()->verticalScrollBar();
    const int max = content->maximum();
    ASSERT_GT(max, 0);
    const QRectF start = thumb->thumbRect();
    const QPoint grab = start.center().toPoint();
    QTest::mousePress(thumb, Qt::LeftButton, {}, grab);
    EXPECT_TRUE(thumb->dragged());
    // The thumb's top can move by the track height less its own height. Half of that travel must
    // scroll to half the range, with 2 px allowed for rounding. With a thumb of 48 the travel is
    // 152, so the mouse moves 76 px.
    const double travel = 200 - start.height();
    QMouseEvent move(QEvent::MouseMove, QPointF(grab.x(), grab.y() + travel / 2),
                     thumb->mapToGlobal(QPointF(grab.x(), grab.y() + travel / 2)), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(thumb, &move);
    EXPECT_NEAR(content->value(), max / 2, 2);
    QTest::mouseRelease(thumb, Qt::LeftButton, {}, grab);
    EXPECT_FALSE(thumb->dragged());

    // Back at the top, the thumb lies above y = 190, so the next click hits the track below it and
    // scrolls down one page.
    content->setValue(0);
    const int page = content->pageStep();
    QTest::mouseClick(thumb, Qt::LeftButton, {}, QPoint(6, 190));
    EXPECT_EQ(content->value(), page);
    // One page down, the thumb has moved away from the top edge, so y = 2 is track above it and
    // the click pages back up.
    QTest::mouseClick(thumb, Qt::LeftButton, {}, QPoint(6, 2));
    EXPECT_EQ(content->value(), 0);
}

// The strip the bar takes lies over the rows' right edge: while the thumb is hidden, or where it
// is not, a click there is the row's.
TEST_F(ScrollbarTest, ClicksOnTheStripThatTheBarDoesNotTakeReachTheRows) {
    MyScrollbar* bar = make(100, {});
    _MaterialScrollbar* thumb = bar->bar();
    ASSERT_DOUBLE_EQ(thumb->thumbOpacity(), 0.0);
    auto* list = static_cast<QListWidget*>(bar->child());
    // -1 means no click has arrived, which keeps a missed click apart from one on row 0.
    int clicked = -1, doubled = -1;
    QObject::connect(list, &QListWidget::itemClicked,
                     [&](QListWidgetItem* item) { clicked = list->row(item); });
    QObject::connect(list, &QListWidget::itemDoubleClicked,
                     [&](QListWidgetItem* item) { doubled = list->row(item); });
    const QPoint onStrip(thumb->width() / 2, 50);  // the third row, 20 px each
    // The point must lie over the list's viewport as well, or there would be no row under it to
    // receive the click.
    ASSERT_TRUE(list->viewport()->rect().contains(
        list->viewport()->mapFromGlobal(thumb->mapToGlobal(onStrip))));
    // Sent to the strip, not to the list, so the row hears of it only if the strip passes it on.
    // Rows count from 0, so y = 50 is row 2.
    QTest::mouseClick(thumb, Qt::LeftButton, {}, onStrip);
    EXPECT_EQ(clicked, 2);
    QTest::mouseDClick(thumb, Qt::LeftButton, {}, onStrip);
    EXPECT_EQ(doubled, 2);
    EXPECT_EQ(list->verticalScrollBar()->value(), 0) << "nothing scrolled";
}

TEST_F(ScrollbarTest, ThumbTakesTheSkinOutlineColour) {
    MyScrollbar* bar = make(100, {.thumbVisibility = true, .thickness = 6});
    for (int skin : {0, 1}) {
        // The skin changes after the bar is built, so the thumb must pick up the new colour when
        // it is painted again.
        SkinMgr::setSkinIndex(skin);
        const QImage image = bar->grab().toImage();
        // The thumb's rectangle is relative to the strip, so the strip's position is added to get
        // a point in the grabbed image.
        const QPoint centre =
            bar->bar()->geometry().topLeft() + bar->bar()->thumbRect().center().toPoint();
        EXPECT_EQ(QColor(image.pixel(centre)), SkinMgr::OutLine()) << skin;
    }
}

}  // namespace
}  // namespace quillon
