/*
 * Tests a pull-to-refresh control from header geometry up to rendered pictures. A pull moves the
 * scroll position below zero, the refresher passes it to its header, and the header's status
 * reaches the controller and its listeners. The fixture runs on a stepped clock, so tests state
 * exact milliseconds and no real time passes. Each test calls build() before it touches the
 * refresher, then alternates pulls, releases and clock steps. The last test saves images for
 * different skins and scales.
 */
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>

#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/refresh/smart_refresher.h"
#include "app/UI/common/refresh/water_drop_header.h"
#include "app/UI/common/tests/controls/controls_fixture.h"
#include "app/UI/common/tests/gallery_support.h"
#include "app/UI/common/tests/pointer_input.h"
#include "app/UI/common/tests/stepped_clock.h"

namespace quillon {
namespace {

using std::chrono::milliseconds;
using testing::ControlsTest;

TEST(RefreshGeometryTest, HeaderPlacesAndTexts) {
    struct Case {
        RefreshStyle style;
        double contentTop;
        double top;
    };
    // With a header 60 high, Follow keeps its foot on the content's top: 100 - 60 = 40. UnFollow
    // does the same but stops at 0, so content at 100 gives 0 while content at 30 still gives -30.
    // The Behind and Front cases expect 0 with the content away from 0.
    const Case cases[] = {
        {RefreshStyle::Follow, 30, -30},   {RefreshStyle::Follow, 100, 40},
        {RefreshStyle::UnFollow, 30, -30}, {RefreshStyle::UnFollow, 100, 0},
        {RefreshStyle::Behind, 30, 0},     {RefreshStyle::Front, 100, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(refreshHeaderTop(c.style, c.contentTop, 60), c.top)
            << toString(c.style).toStdString() << " " << c.contentTop;
    EXPECT_EQ(toString(RefreshStatus::twoLevelOpening), "RefreshStatus.twoLevelOpening");
    EXPECT_EQ(toString(RefreshStyle::UnFollow), "RefreshStyle.UnFollow");

    // Unstretched, only the circle of radius 12 shows; stretched, the tail reaches 20 + v and
    // narrows to 24 - 4d at its foot.
    const QRectF round = WaterDropHeader::dropPath(100, 0).boundingRect();
    EXPECT_NEAR(round.top(), 8, 1e-6);
    EXPECT_NEAR(round.bottom(), 32, 1e-6);
    EXPECT_NEAR(round.width(), 24, 1e-6);
    const QPainterPath full = WaterDropHeader::dropPath(100, 50);
    // The foot lies at 20 + 50 = 70. The rest is the depth of an arc of radius 5 over a chord of
    // half-width 2, 5 - sqrt(25 - 4), about 0.42, which fits a foot 4 wide.
    EXPECT_NEAR(full.boundingRect().bottom(), 70 + 5 - std::sqrt(21.0), 1e-6);
    EXPECT_TRUE(full.contains(QPointF(50, 68)));
    // x = 46 is well inside the 24 wide circle but outside the narrowed tail, so this fails if the
    // tail keeps the circle's width.
    EXPECT_FALSE(full.contains(QPointF(50 - 4, 66)));
    EXPECT_TRUE(full.contains(QPointF(50, 40)));
}

// A refresher with the water-drop header over a column of rows, on the test's clock.
class RefreshTest : public ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        clock_.install();
    }
    // The refresher was built with controller_, host_ and the installed clock, so it goes before
    // the clock is taken away and the base fixture ends. A test that has deleted it already must
    // leave refresher_ null.
    void TearDown() override {
        delete refresher_;
        clock_.uninstall();
        ControlsTest::TearDown();
    }
    // The header goes to the refresher, and header_ stays behind as a plain pointer for reading.
    // Building again needs the old refresher deleted and the old listener removed first, because
    // controller_ lives on and would otherwise record each status twice.
    void build(RefreshIndicator* header = nullptr) {
        auto* rows = new QWidget;
        testing::paintGalleryGround(*rows);
        auto* column = new QVBoxLayout(rows);
        for (int i = 0; i < 12; ++i)
            column->addWidget(testing::galleryText(QString("Row %1").arg(i)));
        header_ = header ? header : new WaterDropHeader;
        refresher_ = new SmartRefresher(
            &controller_, header_, rows, [this] { ++refreshes_; }, {}, host_);
        refresher_->setGeometry(0, 0, UiScale::px(300), UiScale::px(400));
        testing::paintGalleryGround(*refresher_);
        refresher_->show();
        statusId_ = controller_.addStatusListener(
            [this] { statuses_.push_back(*controller_.headerStatus()); });
        engine::testing::drainEvents();
    }
    // Valid only after build() without an argument, since the cast is unchecked and any other
    // header would be misread.
    WaterDropHeader* drop() const { return static_cast<WaterDropHeader*>(header_); }
    RefreshScrollPosition& position() { return refresher_->position(); }
    // The distance is absolute, not added to the current pull: at -80, pull(120) drags by -120 +
    // 80 = -40 and ends at -120. The drag stays open until the test calls endDrag().
    void pull(double distance) {
        position().beginDrag();
        position().dragBy(-distance - position().pixels());
    }
    // Moving the clock alone runs nothing that waits in the event queue, so the events are drained
    // after it and the checks that follow see the finished frame.
    void frames(milliseconds time) {
        clock_.advance(time);
        engine::testing::drainEvents();
    }

    testing::SteppedClock clock_;
    RefreshController controller_;
    RefreshIndicator* header_ = nullptr;
    SmartRefresher* refresher_ = nullptr;
    int refreshes_ = 0;
    std::vector<RefreshStatus> statuses_;
    // Kept so that a test which builds more than once can take the old listener off.
    RefreshController::Id statusId_ = -1;
};

TEST_F(RefreshTest, PullPastTheTriggerAndReleaseRefreshesAfterTheHeaderIsReady) {
    build();
    EXPECT_EQ(controller_.headerStatus(), RefreshStatus::idle);
    // The trigger lies at exactly 80: 79.9 must leave the header idle and 80 must arm it.
    pull(79.9);
    EXPECT_EQ(controller_.headerStatus(), RefreshStatus::idle);
    position().jumpTo(0);
    pull(80);
    EXPECT_EQ(controller_.headerStatus(), RefreshStatus::canRefresh);
    pull(120);
    // The same status again tells nobody.
    EXPECT_EQ(std::count(statuses_.begin(), statuses_.end(), RefreshStatus::canRefresh), 1);
    position().endDrag();
    // The first frame of the settle: the header takes its room, the pull it sees stays.
    frames(milliseconds(16));
    EXPECT_TRUE(header_->floating());
    EXPECT_GT(header_->offset(), 100);
    EXPECT_LE(header_->offset(), 120);
    EXPECT_EQ(controller_.headerStatus(), RefreshStatus::canRefresh);
    // 16 + 390 = 406 ms after the release the callback has not run; the next 20 ms, up to 426,
    // must bring both the status and a single call.
    frames(milliseconds(390));
    EXPECT_EQ(controller_.headerStatus(), RefreshStatus::canRefresh);
    EXPECT_EQ(refreshes_, 0);
    frames(milliseconds(20));
    EXPECT_EQ(controller_.headerStatus(), RefreshStatus::refreshing);
    EXPECT_EQ(refreshes_, 1);
    // The content settles with the header shown above it.
    frames(milliseconds(500));
    // Position 0 now means the content rests below the floating header, hence y = 60, the header's
    // height, and not 0.
    EXPECT_DOUBLE_EQ(position().pixels(), 0);
    EXPECT_EQ(refresher_->content()->y(), 60);
    // A floating header's status ignores the pull.
    pull(150);
    EXPECT_EQ(controller_.headerStatus(), RefreshStatus::refreshing);
    position().endDrag();
    frames(milliseconds(500));

    // Completed: the result line for 600 ms, then the content settles and the header goes idle.
    controller_.refreshCompleted();
    frames(milliseconds(590));
    EXPECT_TRUE(header_->floating());
    frames(milliseconds(20));
    EXPECT_FALSE(header_->floating());
    EXPECT_EQ(controller_.headerStatus(), RefreshStatus::completed);
    EXPECT_FALSE(refresher_->canDrag());
    // The header has just given up its room, yet the content is not at rest: the position is below
    // zero and still has to settle. Drags are refused until it has.
    EXPECT_LT(position().pixels(), 0);
    frames(milliseconds(500));
    EXPECT_DOUBLE_EQ(position().pixels(), 0);
    EXPECT_EQ(controller_.headerStatus(), RefreshStatus::idle);
    EXPECT_TRUE(refresher_->canDrag());
    // The drop must be back in its starting form, or the next pull would begin with a shrunken or
    // faded header.
    EXPECT_DOUBLE_EQ(drop()->stretch(), 0);
    EXPECT_DOUBLE_EQ(drop()->idleOpacity(), 1);
}

TEST_F(RefreshTest, DropStretchesWithThePullOnlyWhileNotAnimating) {
    build();
    struct Case {
        double pull;
        double stretch;
    };
    // The stretch is the pull less 44, held between 0 and 50: 69 gives 25, 94 gives 50, and 200
    // stays at 50.
    for (const Case& c : {Case{30, 0}, Case{44, 0}, Case{69, 25}, Case{94, 50}, Case{200, 50}}) {
        pull(c.pull);
        EXPECT_DOUBLE_EQ(drop()->stretch(), c.stretch) << c.pull;
    }
    position().endDrag();
    frames(milliseconds(16));
    ASSERT_TRUE(drop()->stretchAnimating());
    // Released at 200, the drop shrinks by its own animation and no longer by the pull, so two
    // samples 100 ms apart must fall.
    const double shrinking = drop()->stretch();
    frames(milliseconds(100));
    EXPECT_LT(drop()->stretch(), shrinking);
    EXPECT_LT(drop()->idleOpacity(), 1);
    frames(milliseconds(400));
    EXPECT_EQ(controller_.headerStatus(), RefreshStatus::refreshing);
    EXPECT_DOUBLE_EQ(drop()->idleOpacity(), 0);
}

TEST_F(RefreshTest, FailedRefreshAlsoEndsIdleAndAShortPullDoesNothing) {
    build();
    // 50 is short of the trigger at 80, so the release only lets the content settle back.
    pull(50);
    position().endDrag();
    frames(milliseconds(500));
    EXPECT_EQ(controller_.headerStatus(), RefreshStatus::idle);
    EXPECT_EQ(refreshes_, 0);
    pull(100);
    position().endDrag();
    frames(milliseconds(1000));
    ASSERT_EQ(controller_.headerStatus(), RefreshStatus::refreshing);
    controller_.refreshFailed();
    // One step covers both the time the failure is shown and the settling, which together take
    // about 1100 ms in the completed run above.
    frames(milliseconds(1200));
    EXPECT_EQ(controller_.headerStatus(), RefreshStatus::idle);
    EXPECT_FALSE(header_->floating());
}

TEST_F(RefreshTest, TwoLevelCloseEndsIdleEvenWhenInterrupted) {
    build();
    controller_.twoLevelComplete();
    EXPECT_EQ(controller_.headerStatus(), RefreshStatus::twoLevelClosing);
    frames(milliseconds(200));
    // A drag cuts the closing animation off after 200 ms. The status must turn idle at once, since
    // the animation's normal end will not come to do it.
    position().beginDrag();
    EXPECT_EQ(controller_.headerStatus(), RefreshStatus::idle);
    position().endDrag();
    controller_.twoLevelComplete();
    frames(milliseconds(600));
    EXPECT_EQ(controller_.headerStatus(), RefreshStatus::idle);
}

TEST_F(RefreshTest, AMouseDragPullsTheContentAtHalfThePointer) {
    build();
    QWidget* row = refresher_->content()->childAt(20, 30);
    ASSERT_NE(row, nullptr);
    // The row moves down with the content during the drag, so the pointer's path is kept in global
    // coordinates.
    const QPointF start = row->mapToGlobal(QPointF(5, 5));
    QTest::mousePress(row, Qt::LeftButton, {}, QPoint(5, 5));
    for (int dy = 20; dy <= 200; dy += 20)
        testing::dragMove(row, start + QPointF(0, dy));
    // All 200 pixels from the press count, halved to 100; nothing is held back for recognising the
    // drag.
    EXPECT_DOUBLE_EQ(position().pixels(), -100);
    EXPECT_EQ(refresher_->content()->y(), 100);
    EXPECT_EQ(controller_.headerStatus(), RefreshStatus::canRefresh);
    // Content at 100 would put a Follow header of height 60 at 40, so 0 shows that this header
    // stops at the top.
    EXPECT_EQ(header_->geometry().top(), 0);
    // The row has moved 100 down by now, so the release lands at 5 + 200 - 100 = 105 in its own
    // coordinates.
    QTest::mouseRelease(row, Qt::LeftButton, {},
                        row->mapFromGlobal(start + QPointF(0, 200)).toPoint());
    frames(milliseconds(500));
    EXPECT_EQ(controller_.headerStatus(), RefreshStatus::refreshing);
    EXPECT_EQ(refreshes_, 1);
}

TEST_F(RefreshTest, ClassicHeaderSlidesInAndShrinksAway) {
    auto* classic = new MaterialClassicHeader;
    build(classic);
    pull(40);
    // Both values are the pull over the trigger distance, 40 / 80.
    EXPECT_DOUBLE_EQ(classic->slide(), 0.5);
    EXPECT_DOUBLE_EQ(classic->progress(), 0.5);
    // In front of the content: it takes no room.
    EXPECT_EQ(refresher_->content()->y(), 40);
    pull(100);
    position().endDrag();
    frames(milliseconds(800));
    ASSERT_EQ(controller_.headerStatus(), RefreshStatus::refreshing);
    // While refreshing the header rests at 50 of the 80 pixels, although the pull was 100 and the
    // content is back at 0.
    EXPECT_DOUBLE_EQ(classic->slide(), 50.0 / 80);
    EXPECT_EQ(refresher_->content()->y(), 0);
    controller_.refreshCompleted();
    frames(milliseconds(600));
    EXPECT_EQ(controller_.headerStatus(), RefreshStatus::idle);
    EXPECT_DOUBLE_EQ(classic->scaleFactor(), 1);
    EXPECT_DOUBLE_EQ(classic->slide(), 0);
}

TEST_F(RefreshTest, GalleryPageShowsTheHeadersAtWork) {
    for (int skin : {0, 1}) {
        for (const testing::GalleryScale& scale : testing::kGalleryScales) {
            // Skin and scale are set before build(), which sizes the refresher through
            // UiScale::px.
            SkinMgr::setSkinIndex(skin);
            setScale(scale.setting);
            struct Stage {
                const char* name;
                std::function<void()> reach;
            };
            delete refresher_;
            controller_.removeStatusListener(statusId_);
            build();
            // The stages run in this order on one refresher, each from the state the last one
            // left: "refreshing" releases the drag that "pulling" opened, and "completed" ends
            // that refresh.
            const Stage stages[] = {
                {"pulling", [&] { pull(90); }},
                {"refreshing",
                 [&] {
                     position().endDrag();
                     frames(milliseconds(800));
                 }},
                {"completed",
                 [&] {
                     controller_.refreshCompleted();
                     // 100 ms falls inside the 600 ms for which the result line stands.
                     frames(milliseconds(100));
                 }},
                {"failed",
                 [&] {
                     // The completed run has to end and the header turn idle before a new pull can
                     // be made.
                     frames(milliseconds(2000));
                     pull(100);
                     position().endDrag();
                     frames(milliseconds(800));
                     controller_.refreshFailed();
                     frames(milliseconds(100));
                 }},
            };
            for (const Stage& stage : stages) {
                stage.reach();
                const QImage image = testing::renderGallery(*refresher_, scale.pixelRatio);
                ASSERT_TRUE(image.save(testing::galleryFile(
                    QUILLON_GALLERY_DIR, QString("refresh_%1").arg(stage.name), skin, scale)));
            }
            // Lets the failed run finish, as the same controller serves the next refresher.
            frames(milliseconds(2000));
            delete refresher_;
            controller_.removeStatusListener(statusId_);
            build(new MaterialClassicHeader);
            // 70 stays below the trigger, so the picture shows the header partly slid in.
            pull(70);
            const QImage classic = testing::renderGallery(*refresher_, scale.pixelRatio);
            ASSERT_TRUE(classic.save(
                testing::galleryFile(QUILLON_GALLERY_DIR, "refresh_classic", skin, scale)));
            delete refresher_;
            // Both the next round and TearDown() delete this pointer; null makes that a no-op.
            refresher_ = nullptr;
            controller_.removeStatusListener(statusId_);
        }
    }
}

}  // namespace
}  // namespace quillon
