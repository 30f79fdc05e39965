/*
 * Checks the cell arithmetic and the drag-to-reorder behaviour of ReorderableGridView with
 * simulated mouse events and a hand-stepped clock. The first test calls GridCells and
 * gridOffsetInDrag without a widget. The others use a fixture that presses, holds, moves and
 * releases on an item's label and records reported moves in reorders_. Hold delays, slides and
 * scrolling follow the stepped clock, so their results can be compared exactly. The grid reports a
 * move but leaves the order to its owner: a test changes names_ and passes it back through
 * setChildren. The last test saves pictures of a running drag.
 */
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <functional>

#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/grid/reorderable_grid_view.h"
#include "app/UI/common/tests/controls/controls_fixture.h"
#include "app/UI/common/tests/gallery_support.h"
#include "app/UI/common/tests/pointer_input.h"
#include "app/UI/common/tests/stepped_clock.h"

namespace quillon {
namespace {

using std::chrono::milliseconds;
using testing::ControlsTest;

TEST(GridCellsTest, CellsComeFromWidthColumnsSpacingsAndAspect) {
    // The period menu: three columns, 12 apart, 84 by 30.
    const GridCells menu{.width = 276,
                         .crossAxisCount = 3,
                         .mainAxisSpacing = 12,
                         .crossAxisSpacing = 12,
                         .childAspectRatio = 84.0 / 30,
                         .count = 7};
    // The two gaps come off the width first, (276 - 2 * 12) / 3 = 84, and the aspect ratio 84 / 30
    // then gives the height 30.
    EXPECT_EQ(menu.cellSize(), QSizeF(84, 30));
    struct Case {
        int index;
        QPointF position;
    };
    // One step is a cell plus its spacing, 96 across and 42 down, so item 6 starts row 2 at y 84.
    // An index outside the items is clamped: -3 takes cell 0 and 40 takes cell 6, the last of
    // seven.
    for (const Case& c : {Case{0, {0, 0}}, Case{1, {96, 0}}, Case{2, {192, 0}}, Case{3, {0, 42}},
                          Case{6, {0, 84}}, Case{-3, {0, 0}}, Case{40, {0, 84}}})
        EXPECT_EQ(menu.position(c.index), c.position) << c.index;
    // Seven items fill two rows and start a third; spacing counts between rows but not after the
    // last one, which gives 114.
    EXPECT_DOUBLE_EQ(menu.contentHeight(), 3 * 30 + 2 * 12);

    // The indicator list: one column, 1 apart, 60 / 7.
    const GridCells list{.width = 300,
                         .crossAxisCount = 1,
                         .mainAxisSpacing = 1,
                         .crossAxisSpacing = 1,
                         .childAspectRatio = 60.0 / 7,
                         .count = 6};
    // 300 / (60 / 7) = 35, so rows repeat every 36 px, the shift expected below.
    EXPECT_DOUBLE_EQ(list.cellSize().height(), 35);
    struct Shift {
        int drag;
        int drop;
        int index;
        QPointF offset;
    };
    const Shift shifts[] = {
        // Item 1 over cell 4: 2, 3 and 4 move one cell up, the others stay.
        {1, 4, 0, {0, 0}},
        {1, 4, 2, {0, -36}},
        {1, 4, 4, {0, -36}},
        {1, 4, 5, {0, 0}},
        // Item 4 over cell 1: 1, 2 and 3 move one cell down.
        {4, 1, 1, {0, 36}},
        {4, 1, 3, {0, 36}},
        {4, 1, 0, {0, 0}},
        {2, 2, 2, {0, 0}},
    };
    for (const Shift& s : shifts)
        EXPECT_EQ(gridOffsetInDrag(list, s.drag, s.drop, s.index), s.offset)
            << s.drag << "->" << s.drop << " item " << s.index;
    // Without a drop cell nothing makes room, even for an item after the dragged one. The check
    // after this one moves item 3 into cell 2: (192, 0) - (0, 42) = (192, -42).
    EXPECT_EQ(gridOffsetInDrag(list, 1, std::nullopt, 2), QPointF());
    // Across rows of three columns the neighbour's cell is the one before in reading order.
    EXPECT_EQ(gridOffsetInDrag(menu, 0, 3, 3), QPointF(192, -42));
}

// Drives one grid inside the base fixture's host_. The position helpers count on the geometry from
// makeGrid, where row n starts at n * 41, and on a viewport that is not scrolled when the press is
// made.
class GridTest : public ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // Installed before a grid exists, so that the grid's timing runs on the stepped clock from
        // the start.
        clock_.install();
    }
    void TearDown() override {
        // The grid is a child of host_, so it goes before the base fixture is torn down; deleting
        // it after its parent had destroyed it would free it twice. A null grid_ is fine here.
        delete grid_;
        clock_.uninstall();
        ControlsTest::TearDown();
    }
    // Items "0".."n-1" in one column of 300 x 40 cells, 1 apart, in a viewport `height` high.
    void makeGrid(int n, int height = 400, milliseconds delay = milliseconds(180)) {
        // Names are appended, so a second call within one test would repeat the keys.
        for (int i = 0; i < n; ++i)
            names_.push_back(QString::number(i));
        grid_ = new ReorderableGridView(
            children(),
            [this](int from, int to) {
                reorders_.emplace_back(from, to);
                // The move is recorded before the hook runs, so a hook may replace the grid's
                // children from inside the callback without losing the record.
                if (onReorder_) onReorder_(from, to);
            },
            [](int, QWidget* child) {
                auto* copy = new QLabel(static_cast<QLabel*>(child)->text() + " (moving)");
                copy->setAutoFillBackground(true);
                return copy;
            },
            {.crossAxisCount = 1,
             .mainAxisSpacing = 1,
             .crossAxisSpacing = 1,
             .childAspectRatio = 7.5,
             .delayDragTime = delay},
            host_);
        grid_->setGeometry(0, 0, 300, height);
        grid_->show();
        engine::testing::drainEvents();
    }
    // Pairs each name, which serves as the item's key, with its label, in the order of names_. A
    // label is made on first use and reused afterwards, so a changed order hands the same controls
    // back to the grid. Clearing labels_ first yields new controls for the same keys.
    std::vector<ReorderableGridView::Child> children() {
        std::vector<ReorderableGridView::Child> out;
        for (const QString& name : names_) {
            if (!labels_.count(name)) labels_[name] = new QLabel(name);
            out.push_back({name, labels_[name]});
        }
        return out;
    }
    // Asks the grid rather than labels_, so it tells which control stands at an index now. The
    // cast holds because children() supplies only labels.
    QLabel* label(int index) { return static_cast<QLabel*>(grid_->item(index)->child()); }
    // The cell height is 300 / 7.5 = 40, so row 2 is centred at 2 * 41 + 20 = 102.
    QPoint centreOf(int row) const { return {150, row * 41 + 20}; }
    // Presses the item of `row`, holds it for `hold` and moves by `dy` in steps.
    void pressHoldMove(int row, milliseconds hold, int dy, int steps = 10) {
        // Positions are kept in global coordinates because the label itself may move during the
        // drag. The clock runs only between the press and the first move; the moves follow with no
        // time between them. A dy of 123 in 10 steps gives 12, 24, 36 and so on, ending at exactly
        // 123. The button stays down until release().
        QLabel* target = label(row);
        const QPoint at = target->mapFromGlobal(grid_->viewport()->mapToGlobal(centreOf(row)));
        const QPoint start = target->mapToGlobal(at);
        QTest::mousePress(target, Qt::LeftButton, {}, at);
        clock_.advance(hold);
        for (int i = 1; i <= steps; ++i)
            testing::dragMove(target, start + QPoint(0, dy * i / steps));
        last_ = {target, start + QPoint(0, dy)};
    }
    // Releases where the last move left the pointer.
    void release() {
        // The position is mapped only now, since scrolling may have moved the label after the
        // press.
        QTest::mouseRelease(last_.first, Qt::LeftButton, {},
                            last_.first->mapFromGlobal(last_.second));
    }

    testing::SteppedClock clock_;
    ReorderableGridView* grid_ = nullptr;
    std::vector<QString> names_;
    std::map<QString, QLabel*> labels_;
    std::vector<std::pair<int, int>> reorders_;
    std::function<void(int, int)> onReorder_;
    // The pressed label and the global position of the last move. A test that moves the pointer
    // without pressHoldMove has to update it before release().
    std::pair<QLabel*, QPoint> last_;
};

// An owner that answers a drop with new controls for the same keys, from inside the release
// on the dragged item: the release finishes on the old control, which goes afterwards.
TEST_F(GridTest, NewControlsHandedBackOnADropReplaceTheOldAfterTheRelease) {
    makeGrid(4);
    // The target index counts after the item is taken out, so erasing comes first: moving 0 to 2
    // turns 0 1 2 3 into 1 2 3 and then into 1 2 0 3.
    onReorder_ = [this](int from, int to) {
        const QString moved = names_[static_cast<std::size_t>(from)];
        names_.erase(names_.begin() + from);
        names_.insert(names_.begin() + to, moved);
        labels_.clear();
        grid_->setChildren(children());
    };
    // A QPointer turns null when its object is destroyed, so the end of the old label can be
    // observed without touching freed memory.
    QPointer<QLabel> old = label(0);
    pressHoldMove(0, milliseconds(180), 2 * 41);
    release();
    ASSERT_EQ(reorders_.size(), 1u);
    EXPECT_EQ(reorders_[0], std::make_pair(0, 2));
    ASSERT_EQ(grid_->count(), 4);
    const std::vector<QString> expected = {"1", "2", "0", "3"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(label(i)->text(), expected[static_cast<std::size_t>(i)]);
        EXPECT_NE(label(i), old.data());
        EXPECT_EQ(grid_->item(i)->geometry().top(), i * 41);
    }
    // Destroying the old label may wait for the event loop, so pending events run before the
    // check.
    engine::testing::drainEvents();
    EXPECT_TRUE(old.isNull());
}

TEST_F(GridTest, HoldAndDragOpensAGapAndReportsTheMove) {
    makeGrid(6);
    // From the centre of row 1 at y 61 the pointer goes down 123 to y 184, inside cell 4, which
    // spans 164 to 204.
    pressHoldMove(1, milliseconds(180), 3 * 41);
    ASSERT_TRUE(grid_->isDragging());
    ASSERT_NE(grid_->proxy(), nullptr);
    EXPECT_TRUE(grid_->proxy()->isVisible());
    // The dragged cell keeps its place and shows nothing.
    EXPECT_TRUE(grid_->item(1)->dragging());
    EXPECT_NE(label(1)->graphicsEffect(), nullptr);
    EXPECT_EQ(grid_->dropIndex(), 4);
    // Items 2, 3 and 4 slide one cell up over 250 ms, easing in and out.
    clock_.advance(milliseconds(125));
    // Half the time has passed; the bounds rule out both a jump straight to -41 and a slide that
    // has not begun.
    const double half = grid_->item(3)->offset().y();
    EXPECT_GT(half, -36);
    EXPECT_LT(half, -5);
    // This makes 325 ms in all, past the end of the slide, so the offsets must now be exact.
    clock_.advance(milliseconds(200));
    for (int i : {2, 3, 4})
        EXPECT_EQ(grid_->item(i)->offset(), QPointF(0, -41)) << i;
    EXPECT_EQ(grid_->item(5)->offset(), QPointF());
    // The geometry includes the offset: the cell of item 2 starts at 82, and 82 - 41 = 41.
    EXPECT_EQ(grid_->item(2)->geometry().top(), 41);
    release();
    ASSERT_EQ(reorders_.size(), 1u);
    EXPECT_EQ(reorders_[0], std::make_pair(1, 4));
    EXPECT_FALSE(grid_->isDragging());
    EXPECT_EQ(grid_->proxy(), nullptr);
    // The owner moves the item; the grid then shows exactly the order seen during the drag.
    const QString moved = names_[1];
    // Without item 1 the list reads 0 2 3 4 5, and inserting at index 4 puts it just before 5.
    names_.erase(names_.begin() + 1);
    names_.insert(names_.begin() + 4, moved);
    grid_->setChildren(children());
    const std::vector<QString> expected = {"0", "2", "3", "4", "1", "5"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(label(i)->text(), expected[static_cast<std::size_t>(i)]);
        EXPECT_EQ(grid_->item(i)->geometry().top(), i * 41);
        EXPECT_FALSE(grid_->item(i)->dragging());
    }
}

TEST_F(GridTest, DraggingUpSlidesItemsDownAndOwnCellReportsItself) {
    makeGrid(6);
    // The centre of row 4 at y 184 minus 123 gives 61, the centre of cell 1.
    pressHoldMove(4, milliseconds(180), -3 * 41);
    clock_.advance(milliseconds(300));
    for (int i : {1, 2, 3})
        EXPECT_EQ(grid_->item(i)->offset(), QPointF(0, 41)) << i;
    release();
    ASSERT_EQ(reorders_.size(), 1u);
    EXPECT_EQ(reorders_[0], std::make_pair(4, 1));
    // Dropping on its own cell still reports the move.
    pressHoldMove(2, milliseconds(180), 5);
    // At y 107 the pointer is still inside cell 2, which spans 82 to 122. No new children were set
    // after the first drop, so row 2 still holds item 2.
    release();
    ASSERT_EQ(reorders_.size(), 2u);
    EXPECT_EQ(reorders_[1], std::make_pair(2, 2));
}

TEST_F(GridTest, ShortPressOrEarlyMoveStartsNoDrag) {
    makeGrid(4);
    // Held 100 ms of the 180 and released.
    QLabel* target = label(1);
    QTest::mousePress(target, Qt::LeftButton, {}, QPoint(20, 10));
    clock_.advance(milliseconds(100));
    QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(20, 10));
    // Passes the 180 ms mark with the button up, so a hold that the release failed to cancel would
    // show as a drag.
    clock_.advance(milliseconds(200));
    EXPECT_FALSE(grid_->isDragging());
    // Moved beyond the slop before the delay is over.
    QTest::mousePress(target, Qt::LeftButton, {}, QPoint(20, 10));
    // A move of 30 px with no time gone since the press; holding on for 200 ms afterwards must not
    // start a drag either.
    testing::dragMove(target, target->mapToGlobal(QPoint(20, 40)));
    clock_.advance(milliseconds(200));
    EXPECT_FALSE(grid_->isDragging());
    QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(20, 40));
    EXPECT_TRUE(reorders_.empty());
}

TEST_F(GridTest, DropTestIsStrictAndAGapKeepsTheLastCell) {
    makeGrid(4);
    const QPoint origin = grid_->viewport()->mapToGlobal(QPoint(0, 0));
    struct Case {
        QPointF at;
        int expected;
    };
    // No cell of this grid has index 9, so a returned 9 can only be the fallback. The four rows
    // end at y 163, which leaves y 500 below them all.
    const Case cases[] = {
        {{150, 20}, 0},
        {{150, 61}, 1},
        // Exactly on an edge, or in the 1-px gap: no cell, the fallback stays.
        {{150, 40}, 9},
        {{150, 40.5}, 9},
        {{0, 20}, 9},
        {{300, 20}, 9},
        {{150, 41}, 9},
        {{150, 41.5}, 1},
        {{150, 500}, 9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid_->calcDropIndex(QPointF(origin) + c.at, 9), c.expected) << c.at.y();
    // Dragging item 0 down by half a cell plus the gap's middle keeps cell 0 as the target.
    pressHoldMove(0, milliseconds(180), 20);
    // The centre stands at 20 + 20 = 40, the edge that belongs to no cell, so the earlier target
    // remains.
    EXPECT_EQ(grid_->dropIndex(), 0);
    release();
}

TEST_F(GridTest, RetargetingMidSlideRestartsFromWhereItemsStand) {
    makeGrid(6);
    pressHoldMove(1, milliseconds(180), 3 * 41);
    clock_.advance(milliseconds(100));
    const QPointF before = grid_->item(4)->offset();
    ASSERT_LT(before.y(), 0);
    // Back over cell 3: item 4 slides home from where it stands.
    testing::dragMove(last_.first, last_.second - QPoint(0, 41));
    EXPECT_EQ(grid_->dropIndex(), 3);
    // The clock has not moved since the target changed, so a difference here would be a visible
    // jump.
    EXPECT_EQ(grid_->item(4)->offset(), before);
    clock_.advance(milliseconds(300));
    EXPECT_EQ(grid_->item(4)->offset(), QPointF());
    EXPECT_EQ(grid_->item(3)->offset(), QPointF(0, -41));
    // The last move did not go through pressHoldMove, so last_ is brought up to date for
    // release().
    last_.second -= QPoint(0, 41);
    release();
    EXPECT_EQ(reorders_.back(), std::make_pair(1, 3));
}

TEST_F(GridTest, APressDuringADragResetsIt) {
    makeGrid(6);
    pressHoldMove(1, milliseconds(180), 2 * 41);
    ASSERT_TRUE(grid_->isDragging());
    // Calls the handler directly, as a second press while the first button is still down. The
    // clock stands still from here on, so the offsets have to return to zero at once, without a
    // slide, and the new hold cannot grow into a drag.
    grid_->itemPressed(grid_->item(4), QPointF(grid_->viewport()->mapToGlobal(centreOf(4))));
    EXPECT_FALSE(grid_->isDragging());
    EXPECT_FALSE(grid_->item(1)->dragging());
    EXPECT_EQ(grid_->item(2)->offset(), QPointF());
    grid_->itemReleased();
    EXPECT_TRUE(reorders_.empty());
}

TEST_F(GridTest, HoldingTheCopyPastTheBottomScrollsInSmallSteps) {
    // The content is 20 * 40 + 19 = 819 px high, far more than the 200 px shown.
    makeGrid(20, 200);
    QScrollBar* bar = grid_->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), 0);
    // A single move, so the scrolling that follows comes from time alone while the pointer rests.
    pressHoldMove(3, milliseconds(180), 60, 1);
    // The copy's bottom lies 3 * 41 + 60 + 40 - 200 = 23 px past the viewport: 5 px per 14 ms.
    clock_.advance(milliseconds(14));
    EXPECT_EQ(bar->value(), 5);
    clock_.advance(milliseconds(14 * 3));
    EXPECT_EQ(bar->value(), 20);
    // Another 400 steps would add 2000 px, more than the content has, so the value must stop at
    // the maximum.
    clock_.advance(milliseconds(14 * 400));
    EXPECT_EQ(bar->value(), bar->maximum());
    release();
    // The drop follows the cells that scrolled under the copy.
    ASSERT_EQ(reorders_.size(), 1u);
    // The pointer rests at y 203 of the viewport, which would be cell 4 without scrolling; a
    // target beyond 10 shows that the scroll position counts.
    EXPECT_GT(reorders_[0].second, 10);
}

TEST_F(GridTest, RendersADragInBothSkinsAndScales) {
    for (int skin : {0, 1}) {
        for (const testing::GalleryScale& scale : testing::kGalleryScales) {
            // Skin and scale are set before the widgets are built, because the labels and sizes
            // below take their colours, fonts and pixel values when they are made.
            SkinMgr::setSkinIndex(skin);
            setScale(scale.setting);
            delete grid_;
            grid_ = nullptr;
            // Names kept from the last round would repeat keys, and kept labels would belong to
            // the previous skin and scale.
            names_.clear();
            labels_.clear();
            testing::paintGalleryGround(*host_);
            for (int i = 0; i < 9; ++i) {
                const QString name = QString("Period %1").arg(i);
                names_.push_back(name);
                auto* cell = testing::galleryText(name);
                cell->setAlignment(Qt::AlignCenter);
                cell->setAutoFillBackground(true);
                QPalette p = cell->palette();
                p.setColor(QPalette::Window, SkinMgr::Panel());
                cell->setPalette(p);
                labels_[name] = cell;
            }
            const double gap = UiScale::pxF(12);
            grid_ = new ReorderableGridView(
                children(), {},
                [](int, QWidget* child) {
                    auto* copy = testing::galleryText(static_cast<QLabel*>(child)->text(),
                                                      Font::White_DefaultSize_NormalWeight());
                    copy->setAlignment(Qt::AlignCenter);
                    copy->setAutoFillBackground(true);
                    QPalette p = copy->palette();
                    p.setColor(QPalette::Window, SkinMgr::Orange());
                    copy->setPalette(p);
                    return copy;
                },
                {.crossAxisCount = 3,
                 .mainAxisSpacing = gap,
                 .crossAxisSpacing = gap,
                 .childAspectRatio = 84.0 / 30},
                host_);
            grid_->setGeometry(UiScale::px(10), UiScale::px(10), UiScale::px(276),
                               UiScale::px(200));
            grid_->show();
            engine::testing::drainEvents();
            QLabel* first = label(0);
            const QPoint start = first->mapToGlobal(QPoint(10, 10));
            QTest::mousePress(first, Qt::LeftButton, {}, QPoint(10, 10));
            // No delayDragTime is given above, so the default applies, and 40 ms must be enough to
            // pass it for the drag to start.
            clock_.advance(milliseconds(40));
            // Six steps of 16 and 7 add up to 96 and 42 before scaling, one column right and one
            // row down, which leads from cell 0 to cell 4.
            for (int i = 1; i <= 6; ++i)
                testing::dragMove(first, start + QPoint(i * UiScale::px(16), i * UiScale::px(7)));
            // Longer than the 250 ms slide, so the picture shows the other cells at rest while the
            // copy is still held.
            clock_.advance(milliseconds(300));
            ASSERT_TRUE(grid_->isDragging());
            const QImage image = testing::renderGallery(engine_->window(), scale.pixelRatio);
            ASSERT_TRUE(image.save(testing::galleryFile(QUILLON_GALLERY_DIR, "grid", skin, scale)));
            // Ends the drag before the next round deletes the grid.
            QTest::mouseRelease(first, Qt::LeftButton, {}, first->mapFromGlobal(start));
        }
    }
}

}  // namespace
}  // namespace quillon
