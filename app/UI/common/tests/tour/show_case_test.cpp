/*
 * Runs a one-step tour over a test window and checks how the step is shown, finished and redrawn.
 * build() lays out the content with its Showcase and puts a ShowCaseWidget over it; startShowCase
 * then activates the step by its key, and a finished step is reported through onComplete into
 * completed_. Taps go through the widget found at a window point, so the overlay's own hit
 * handling is exercised. Timers and animations run on a SteppedClock, so the resize delay and the
 * bubble's motion go forward only when a test advances it.
 */
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/motion/motion_controller.h"
#include "app/UI/common/tests/controls/controls_fixture.h"
#include "app/UI/common/tests/gallery_support.h"
#include "app/UI/common/tests/stepped_clock.h"
#include "app/UI/common/tour/show_case_widget.h"
#include "engine/core/engine_window.h"

namespace quillon {
namespace {

using std::chrono::milliseconds;
using testing::ControlsTest;

// The same key names the step to startShowCase and comes back in onComplete.
const QString kOptionStep = QStringLiteral("FutuOption");

// The window's content under a tour host, with the futures dock's options tab as the one step.
class TourTest : public ControlsTest {
  protected:
    // The base goes first because the clock must be installed with the window's engine current.
    void SetUp() override {
        ControlsTest::SetUp();
        clock_.install();
    }
    // The reverse of SetUp: the tour goes while its clock and engine still exist, then the clock's
    // sources are removed, since they point into clock_, and the engine goes last. Deleting is
    // harmless when no tour was built.
    void TearDown() override {
        delete host_tour_;
        clock_.uninstall();
        ControlsTest::TearDown();
    }
    // Sizes are read from the current scale here, so a test sets skin and scale before calling
    // this. At 100 % the step lies at x 10, y 600 - 100 = 500, and is 60 by 30.
    void build(double blur = 1) {
        auto* content = new QWidget;
        testing::paintGalleryGround(*content);
        auto* tab = testing::galleryText(QStringLiteral("期权"));
        tab->setAlignment(Qt::AlignCenter);
        step_ = new Showcase(kOptionStep, tab,
                             {.description = QStringLiteral("点击此处可切换期权交易"),
                              .descriptionStyle = {.family = QStringLiteral("HanSans"),
                                                   .fontSize = Font::BIG_FONT_SIZE(),
                                                   .color = Qt::white},
                              .overlayOpacity = 0.5},
                             content);
        // Near the window's bottom left corner, as the futures dock's tab sits.
        step_->setGeometry(UiScale::px(10), 600 - UiScale::px(100), UiScale::px(60),
                           UiScale::px(30));
        host_tour_ = new ShowCaseWidget(
            content,
            {.onComplete = [this](int i, const QString& k) { completed_.emplace_back(i, k); },
             .blurValue = blur},
            &engine_->window());
        host_tour_->setGeometry(engine_->window().rect());
        host_tour_->show();
        engine::testing::drainEvents();
    }
    QPoint windowPoint(QPointF p) const { return p.toPoint(); }
    // The point is in window coordinates, while mouseClick wants the target's own. A failed
    // assertion leaves only this helper, and the calling test goes on.
    void tapWindow(QPoint at) {
        QWidget* target = engine_->window().childAt(at);
        ASSERT_NE(target, nullptr);
        const QPoint local = target->mapFrom(&engine_->window(), at);
        QTest::mouseClick(target, Qt::LeftButton, {}, local);
    }
    QImage shot() { return engine_->window().grab().toImage(); }

    testing::SteppedClock clock_;
    // Null until build(). A test that builds twice must delete the first tour itself, as build()
    // just overwrites the pointer.
    ShowCaseWidget* host_tour_ = nullptr;
    Showcase* step_ = nullptr;
    std::vector<std::pair<int, QString>> completed_;
};

TEST_F(TourTest, StepDimsTheWindowCutsOutItsTargetAndCompletesOnATap) {
    build();
    EXPECT_EQ(step_->overlayLayer(), nullptr);
    host_tour_->startShowCase({kOptionStep});
    ASSERT_TRUE(step_->active());
    ASSERT_NE(step_->overlayLayer(), nullptr);
    // Black at the step's opacity of 0.5: 0.5 * 255 = 127.5, rounded up to 128, or 0x80 in the
    // alpha byte.
    EXPECT_EQ(step_->dimColor().rgba(), 0x80000000u);
    engine::testing::drainEvents();
    const QImage image = shot();
    // Dimmed ground far from the target, the target undimmed inside the hole.
    const QColor ground = SkinMgr::Bg();
    const QColor dimmed(image.pixel(700, 100));
    // Half-opaque black halves the ground's colour; the margin of 3 takes up rounding.
    EXPECT_NEAR(dimmed.red(), ground.red() / 2, 3);
    const QRect target(step_->mapTo(&engine_->window(), QPoint(0, 0)), step_->size());
    EXPECT_EQ(QColor(image.pixel(target.topLeft() + QPoint(3, 3))), ground);
    // The target sits near the bottom: the bubble goes above it, orange, its arrow pointing
    // down at the target's centre.
    ToolTipWidget* tip = step_->tooltip();
    ASSERT_NE(tip, nullptr);
    EXPECT_FALSE(tip->arrowUp());
    EXPECT_DOUBLE_EQ(tip->restingRect().bottom(), target.top() - 3);
    const QRectF arrow = tip->arrowRect().translated(tip->pos());
    // QRect::center() counts whole pixels up to the last one inside: from x 10 with width 60 it
    // gives 39, though the true middle is 40. Adding 0.5 gives 39.5, within the margin of 1.
    EXPECT_NEAR(arrow.center().x(), target.center().x() + 0.5, 1);
    const QPoint inBubble = (tip->bubbleRect().center() + tip->pos()).toPoint();
    const QPoint bubbleEdge =
        (QPointF(tip->bubbleRect().left() + 4, tip->bubbleRect().center().y()) + tip->pos())
            .toPoint();
    // The image was taken earlier, but the clock has not moved since, so the bubble's position
    // still matches it. The sample lies 4 px in from the left edge.
    EXPECT_EQ(QColor(image.pixel(bubbleEdge)).rgb(), QColor(0xFE, 0x72, 0x41).rgb());

    // A tap on the bubble changes nothing; one on the dimmed window completes the step.
    tapWindow(inBubble);
    EXPECT_TRUE(completed_.empty());
    tapWindow({700, 100});
    ASSERT_EQ(completed_.size(), 1u);
    EXPECT_EQ(completed_[0], std::make_pair(0, kOptionStep));
    EXPECT_FALSE(step_->active());
    EXPECT_EQ(step_->overlayLayer(), nullptr);
    EXPECT_FALSE(host_tour_->activeKey());
}

TEST_F(TourTest, ResizingTheWindowBlursItAgainOnlyOnceTheSizeSettles) {
    build();
    host_tour_->startShowCase({kOptionStep});
    engine::testing::drainEvents();
    ASSERT_EQ(step_->backdropBlurs(), 1);
    const QSize start = engine_->window().size();
    // Ten resizes 20 ms apart take 200 ms in all, yet no new blur may come: each one must start
    // the wait again.
    for (int i = 1; i <= 10; ++i) {
        engine_->window().resize(start + QSize(8 * i, 4 * i));
        engine::testing::drainEvents();
        clock_.advance(milliseconds(20));
    }
    EXPECT_EQ(step_->backdropBlurs(), 1);
    // The stretched last blur still covers the grown window, and follows it.
    EXPECT_EQ(step_->overlayLayer()->size(), start + QSize(80, 40));
    // One full quiet spell gives exactly one more blur for the whole run of resizes.
    clock_.advance(Showcase::kResizeSettle);
    EXPECT_EQ(step_->backdropBlurs(), 2);
    // The target's own relayout too.
    step_->resize(step_->size() + QSize(1, 0));
    engine::testing::drainEvents();
    EXPECT_EQ(step_->backdropBlurs(), 2);
    clock_.advance(Showcase::kResizeSettle);
    EXPECT_EQ(step_->backdropBlurs(), 3);
}

TEST_F(TourTest, TapsInTheHoleOrItsBandCompleteOtherKeysDoNot) {
    build();
    const QRect target(step_->mapTo(&engine_->window(), QPoint(0, 0)), step_->size());
    // The second point is 6 px right of and below the target's last pixel, so it is outside the
    // step's own rectangle but still counts as a tap on it.
    for (QPoint at : {target.center(), target.bottomRight() + QPoint(6, 6)}) {
        host_tour_->startShowCase({kOptionStep});
        engine::testing::drainEvents();
        tapWindow(at);
        EXPECT_FALSE(step_->active());
    }
    EXPECT_EQ(completed_.size(), 2u);
    // Nothing runs: a completion is ignored; a foreign key too.
    host_tour_->completed(kOptionStep);
    host_tour_->startShowCase({kOptionStep, "Other"});
    // The active key is the first of the two, so completing the second must not move the tour on.
    host_tour_->completed("Other");
    EXPECT_EQ(host_tour_->activeIndex(), 0);
    // Starting again with the active key first keeps the step and its overlay.
    QWidget* layer = step_->overlayLayer();
    host_tour_->startShowCase({kOptionStep});
    EXPECT_EQ(host_tour_->activeIndex(), 0);
    EXPECT_EQ(step_->overlayLayer(), layer);
    host_tour_->completed(kOptionStep);
    // Two taps and the one completion just above make three, which also proves that the ignored
    // calls reported nothing.
    EXPECT_EQ(completed_.size(), 3u);
    host_tour_->startShowCase({});
    EXPECT_FALSE(host_tour_->activeKey());
}

TEST_F(TourTest, BubbleBobsForEverOnTheTourClock) {
    build(0);
    host_tour_->startShowCase({kOptionStep});
    ToolTipWidget* tip = step_->tooltip();
    ASSERT_NE(tip, nullptr);
    // Above the target the bubble runs from a tenth of its height up to a tenth down.
    const double rest = tip->restingRect().top();
    const double tenth = tip->restingRect().height() * 0.1;
    // The slide is a share of the bubble's height and y grows downwards, so -0.1 is a tenth up.
    // One way takes 2000 ms: the middle at 1000, the lowest point at 2000, back up at 4000 and
    // down again at 6000, which shows that it repeats.
    EXPECT_DOUBLE_EQ(tip->slide(), -0.1);
    EXPECT_NEAR(tip->y(), rest - tenth, 1);
    clock_.advance(milliseconds(1000));
    EXPECT_NEAR(tip->y(), rest, 1);
    clock_.advance(milliseconds(1000));
    EXPECT_NEAR(tip->y(), rest + tenth, 1);
    clock_.advance(milliseconds(2000));
    EXPECT_NEAR(tip->y(), rest - tenth, 1);
    clock_.advance(milliseconds(2000));
    EXPECT_NEAR(tip->y(), rest + tenth, 1);
}

TEST_F(TourTest, RendersInBothSkinsAndScales) {
    for (int skin : {0, 1}) {
        for (const testing::GalleryScale& scale : testing::kGalleryScales) {
            SkinMgr::setSkinIndex(skin);
            setScale(scale.setting);
            // The last round's tour must go before build() replaces the pointer; on the first
            // round it is null.
            delete host_tour_;
            build();
            host_tour_->startShowCase({kOptionStep});
            engine::testing::drainEvents();
            const QImage image = testing::renderGallery(engine_->window(), scale.pixelRatio);
            // Only the saving is checked. The pictures are not compared with anything here.
            ASSERT_TRUE(image.save(testing::galleryFile(QUILLON_GALLERY_DIR, "tour", skin, scale)));
        }
    }
}

}  // namespace
}  // namespace quillon
