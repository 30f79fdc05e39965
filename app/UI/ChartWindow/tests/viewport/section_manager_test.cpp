/*
 * Covers the section band that a user drags across a chart: grabbing, moving and resizing it,
 * limiting it to the shown bars, and painting it. checkResize picks what the pointer holds, onDrag
 * then moves that part and onDragEnd lets go. Two shapes share the code, told apart by the last
 * argument of resetRightRect: a full-height band that can be grabbed, and the rubber band of a
 * right-button drag, which cannot.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include "app/NetModule/events/notify_center.h"
#include "app/UI/ChartWindow/Section/section_manager.h"
#include "app/UI/ChartWindow/tests/viewport/viewport_fixture.h"

namespace quillon::viewport_test {
namespace {

// 100 bars 10 px apart from x 0 on a 500 × 300 canvas (bars 0 to 52 shown): bodies from
// centre − 3 to centre + 3.
class Section : public ViewportTest {
  protected:
    void SetUp() override {
        ViewportTest::SetUp();
        makeChart(QuoteType::QuoteType_MINUTE, KLineViewType::horizonal, 500, 300);
        load(risingBars(100));
        chart().fSpaceX = 10;
        chart().fOffsetX = 0;
        view().getNeedDrawKLine();
        // Built once the bars are laid out, and released in TearDown before the base class cleans
        // up, since it works on the view made there.
        section_.emplace(view());
        updates_ = observe(topics::kUpdateSectionShow, [this] { ++updateCount_; });
    }
    void TearDown() override {
        updates_ = {};
        section_.reset();
        ViewportTest::TearDown();
    }
    void band(double left, double right) {
        section_->resetRightRect(QPointF(left, 0), QPointF(right, 300), true);
    }

    std::optional<SectionManager> section_;
    engine::Subscription updates_;
    int updateCount_ = 0;
};

TEST_F(Section, ADragGrabsAnEdgeTheBandOrNothing) {
    struct Case {
        double left, right, pointer;
        SectionDragType type;
        double moveLeft, moveRight;
    };
    using T = SectionDragType;
    const Case cases[] = {
        {100, 300, 95, T::Drag_LEFT_RESIZE, 0, 0},   {100, 300, 305, T::Drag_RIGHT_RESIZE, 0, 0},
        {100, 300, 200, T::Drag_MOVE, -100, 100},    {100, 300, 400, T::Drag_NONE, 0, 0},
        {100, 105, 104, T::Drag_LEFT_RESIZE, 0, 0},   // the left edge comes first
        {300, 100, 295, T::Drag_RIGHT_RESIZE, 0, 0},  // crossed edges are ordered first
    };
    // The expected offsets are edge minus pointer: at 200 the band 100 to 300 gives −100 and 100,
    // while resizing leaves both at 0. With edges at 100 and 105 the pointer at 104 is nearer the
    // right one, yet takes the left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer);
        band(c.left, c.right);
        EXPECT_EQ(section_->checkResize({c.pointer, 150}), c.type != T::Drag_NONE);
        EXPECT_EQ(section_->dragType(), c.type);
        EXPECT_EQ(section_->fMoveLeft(), c.moveLeft);
        EXPECT_EQ(section_->fMoveRight(), c.moveRight);
        EXPECT_LE(section_->startPos()->x(), section_->endPos()->x());
    }
    // The rubber band of a right-button drag cannot be grabbed.
    section_->resetRightRect(QPointF(100, 10), QPointF(300, 200));
    EXPECT_FALSE(section_->checkResize({200, 100}));
    section_->resetRightRect(std::nullopt, std::nullopt, true);
    EXPECT_FALSE(section_->checkResize({200, 100}));
}

TEST_F(Section, AMovedBandKeepsItsWidthWithinTheShownBars) {
    band(100, 300);
    ASSERT_TRUE(section_->checkResize({200, 150}));
    // Pointer plus the offsets from the grab: 150 − 100 = 50 and 150 + 100 = 250.
    section_->onDrag(150);
    EXPECT_EQ(section_->startPos()->x(), 50);
    EXPECT_EQ(section_->endPos()->x(), 250);
    EXPECT_EQ(updateCount_, 1);
    // The first shown bar's body starts at −3 (bar 0 at x 0, half-width 3).
    section_->onDrag(-500);
    EXPECT_EQ(section_->startPos()->x(), -3);
    // −500 would put the left edge at −600. It stops at −3 and the right one follows at −3 + 200,
    // so the width survives the limit.
    EXPECT_EQ(section_->endPos()->x(), 197);
    // The last shown bar (52) ends at 523.
    section_->onDrag(5000);
    EXPECT_EQ(section_->endPos()->x(), 523);
    EXPECT_EQ(section_->startPos()->x(), 323);
    section_->onDragEnd();
    EXPECT_EQ(section_->dragType(), SectionDragType::Drag_NONE);
    section_->onDrag(0);
    EXPECT_EQ(section_->startPos()->x(), 323);
}

TEST_F(Section, ResizedEdgesStopAtTheShownBarsAndMayCross) {
    band(100, 300);
    ASSERT_TRUE(section_->checkResize({101, 150}));
    section_->onDrag(-40);
    EXPECT_EQ(section_->startPos()->x(), -3);
    section_->onDrag(400);
    // The edge takes the pointer's own x, without the 1 px offset of the grab. It may pass the
    // other edge and stay so until the next checkResize orders the two, after which the edge at
    // 400 counts as the right one.
    EXPECT_EQ(section_->startPos()->x(), 400);
    EXPECT_EQ(section_->endPos()->x(), 300);
    EXPECT_EQ(section_->startPos()->y(), 0);
    ASSERT_TRUE(section_->checkResize({399, 150}));
    EXPECT_EQ(section_->dragType(), SectionDragType::Drag_RIGHT_RESIZE);
    section_->onDrag(900);
    EXPECT_EQ(section_->endPos()->x(), 523);
}

TEST_F(Section, TheStatisticsBandIsLimitedToTheShownBarsAndHoldsTheChart) {
    section_->resetRightRect(QPointF(700, 20), QPointF(200, 250));
    ASSERT_TRUE(section_->fixToShownBars());
    // Corners dragged from right to left are ordered, 700 is cut to 523, the end of bar 52, and y
    // is stretched from 20–250 to the full height.
    EXPECT_EQ(*section_->startPos(), QPointF(200, 0));
    EXPECT_EQ(*section_->endPos(), QPointF(523, 300));
    EXPECT_TRUE(section_->enable());
    EXPECT_TRUE(view().bLockMove);
    EXPECT_EQ(chart().fLastDragX, 1);
    section_->resetRightRect(QPointF(600, 20), QPointF(900, 250));
    // 600 to 900 lies wholly past 523, so no band remains and the corners are dropped.
    EXPECT_FALSE(section_->fixToShownBars());
    EXPECT_FALSE(section_->startPos());
}

TEST_F(Section, TheBandOutlineIsKeptTheRubberBandRebuiltAtEveryPaint) {
    QImage image(1000, 300, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    section_->resetRightRect(QPointF(100, 20), QPointF(300, 200));
    section_->paint(painter);
    section_->paint(painter);
    // Two builds for two paints; the band below adds just one for its two, then one more when the
    // chart height changes.
    EXPECT_EQ(section_->pathBuilds(), 2);
    band(100, 300);
    section_->paint(painter);
    section_->paint(painter);
    EXPECT_EQ(section_->pathBuilds(), 3);
    EXPECT_EQ(updateCount_, 0);
    chart().fChartHeight = 250;
    section_->paint(painter);
    EXPECT_EQ(section_->pathBuilds(), 4);
    // A dragged edge rebuilds it and says so.
    ASSERT_TRUE(section_->checkResize({100, 150}));
    section_->onDrag(120);
    // onDrag rebuilds the outline at once, without waiting for a paint.
    EXPECT_EQ(section_->pathBuilds(), 5);
    EXPECT_EQ(updateCount_, 1);
}

TEST_F(Section, PaintsADashedBandWithHandlesOverATintedStretch) {
    QImage image(600, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    band(150, 400);
    {
        QPainter painter(&image);
        section_->paint(painter);
    }
    const QColor inside = image.pixelColor(275, 60);
    EXPECT_LT(inside.red(), 255);
    EXPECT_GT(inside.blue(), inside.red());
    EXPECT_EQ(image.pixelColor(100, 60), QColor(Qt::white));
    // The handle at the middle of the left edge is solid blue.
    EXPECT_EQ(image.pixelColor(150, 150), QColor::fromRgba(0xFF617AF2));
    // The edge is dashed: 5 drawn, 2.5 skipped.
    int drawn = 0;
    // 100 rows above the handle are counted. 5 of every 7.5 px are drawn, so about 67 match; the
    // bounds leave room for blurred dash ends yet rule out a solid or a missing line.
    for (int y = 20; y < 120; ++y)
        if (image.pixelColor(150, y).blue() > 200 && image.pixelColor(150, y).red() < 200) ++drawn;
    EXPECT_GT(drawn, 40);
    EXPECT_LT(drawn, 90);
    QDir().mkpath(QUILLON_GALLERY_DIR);
    image.save(QStringLiteral(QUILLON_GALLERY_DIR "/section_band.png"));
}

TEST_F(Section, NothingIsPaintedWithoutBothCorners) {
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // A drag whose second corner is still unset: paint has to leave before a path is built.
    section_->resetRightRect(QPointF(10, 10), std::nullopt);
    {
        QPainter painter(&image);
        section_->paint(painter);
    }
    EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::white));
    EXPECT_EQ(section_->pathBuilds(), 0);
}

}  // namespace
}  // namespace quillon::viewport_test
