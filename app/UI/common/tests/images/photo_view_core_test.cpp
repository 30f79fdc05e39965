#include <QTest>
#include <QWheelEvent>
#include <cmath>

#include "app/UI/common/images/photo_view_core.h"
#include "app/UI/common/tests/controls/controls_fixture.h"
#include "app/UI/common/tests/stepped_clock.h"

namespace quillon {
namespace {

using std::chrono::milliseconds;
using testing::ControlsTest;

QPixmap corePicture(QSize size) {
    QPixmap picture(size);
    picture.fill(Qt::red);
    return picture;
}

// A picture of 200 x 100 in a view of 800 x 600: contained 4, covered 6, at most 9.
class PhotoCoreTest : public ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        clock_.install();
        controller_ = std::make_unique<PhotoViewController>(host_);
        states_ = std::make_unique<PhotoViewScaleStateController>(host_);
        core_ = new PhotoViewCore(
            corePicture({200, 100}), controller_.get(), states_.get(), boundariesFor({800, 600}),
            [this] { ++taps_; }, [this] { ++longPresses_; }, host_);
        core_->setGeometry(0, 0, 800, 600);
        core_->show();
    }
    void TearDown() override {
        delete core_;
        clock_.uninstall();
        ControlsTest::TearDown();
    }
    static ScaleBoundaries boundariesFor(QSizeF view) {
        return {.maxScaleDescription = PhotoViewComputedScale::covered * 1.5,
                .outerSize = view,
                .childSize = {200, 100}};
    }
    void settle() { clock_.advance(milliseconds(2000)); }
    void wheel(QPointF at, int dy, int dx = 0) {
        QWheelEvent event(at, core_->mapToGlobal(at), {}, QPoint(dx, dy), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(core_, &event);
    }
    // Zoomed to the maximum with the picture centred.
    void zoomToMax() {
        controller_->updateMultiple({}, 9);
        ASSERT_DOUBLE_EQ(core_->scale(), 9);
    }

    testing::SteppedClock clock_;
    std::unique_ptr<PhotoViewController> controller_;
    std::unique_ptr<PhotoViewScaleStateController> states_;
    PhotoViewCore* core_ = nullptr;
    int taps_ = 0;
    int longPresses_ = 0;
};

TEST_F(PhotoCoreTest, StartsContainedAndADragAtThatScaleDoesNotMove) {
    EXPECT_DOUBLE_EQ(core_->scale(), 4);
    EXPECT_EQ(core_->pictureRect(), QRectF(0, 100, 800, 400));
    QTest::mousePress(core_, Qt::LeftButton, {}, QPoint(400, 300));
    QTest::mouseMove(core_, QPoint(450, 250));
    QTest::mouseMove(core_, QPoint(500, 200));
    QTest::mouseRelease(core_, Qt::LeftButton, {}, QPoint(500, 200));
    EXPECT_EQ(core_->position(), QPointF());
    EXPECT_EQ(taps_, 0);
    EXPECT_EQ(states_->scaleState(), PhotoViewScaleState::initial);
}

TEST_F(PhotoCoreTest, ReleaseSpringsBackOrGlides) {
    struct Case {
        const char* name;
        double startScale;
        QPointF startPosition;
        double gesture;
        QPointF velocity;
        double endScale;
        QPointF endPosition;
    };
    const Case cases[] = {
        // A pinch to twice the maximum: back to the maximum, the position halved then bounded.
        {"pinch past the maximum", 9, {300, 100}, 2, {}, 9, {250, 75}},
        {"pinch past the maximum from the centre", 9, {}, 2, {}, 9, {}},
        // Below the minimum: back to the contained scale, centred.
        {"pinch below the minimum", 4, {}, 0.5, {}, 4, {}},
        // A flick without zoom glides 100 px, bounded by the picture's edges.
        {"flick of 500 px/s", 9, {}, 1, {500, 0}, 9, {100, 0}},
        {"diagonal flick", 9, {}, 1, {300, 400}, 9, {60, 80}},
        {"flick at the edge", 9, {480, 0}, 1, {500, 0}, 9, {500, 0}},
        {"flick of 399 px/s", 9, {}, 1, {399, 0}, 9, {}},
    };
    for (const Case& c : cases) {
        controller_->updateMultiple(c.startPosition, c.startScale);
        settle();
        const QPointF focal(400, 300);
        core_->onScaleStart(focal);
        core_->onScaleUpdate(focal, c.gesture);
        core_->onScaleEnd(c.velocity);
        settle();
        EXPECT_NEAR(core_->scale(), c.endScale, 1e-9) << c.name;
        EXPECT_NEAR(core_->position().x(), c.endPosition.x(), 1e-6) << c.name;
        EXPECT_NEAR(core_->position().y(), c.endPosition.y(), 1e-6) << c.name;
        EXPECT_FALSE(core_->isAnimating()) << c.name;
    }
}

TEST_F(PhotoCoreTest, SpringBackRunsOnTheClock) {
    zoomToMax();
    core_->onScaleStart({400, 300});
    core_->onScaleUpdate({400, 300}, 2);
    EXPECT_DOUBLE_EQ(core_->scale(), 18);
    core_->onScaleEnd({});
    EXPECT_TRUE(core_->isAnimating());
    clock_.advance(milliseconds(48));
    const double midway = core_->scale();
    EXPECT_LT(midway, 18);
    EXPECT_GT(midway, 9);
    settle();
    EXPECT_DOUBLE_EQ(core_->scale(), 9);
    EXPECT_EQ(states_->scaleState(), PhotoViewScaleState::zoomedIn);
}

TEST_F(PhotoCoreTest, WheelZoomsAboutThePointerAndSpringsBackAtTheLimits) {
    // Towards the user on an unzoomed picture: 0.9 of its size, then back to the minimum.
    wheel({400, 300}, -120);
    EXPECT_DOUBLE_EQ(core_->scale(), 4 * 0.9);
    settle();
    EXPECT_DOUBLE_EQ(core_->scale(), 4);

    // Away from the user at a point right of the centre: the picture point under it stays put.
    const QPointF pointer(600, 300);
    const QRectF before = core_->pictureRect();
    const double u = (pointer.x() - before.left()) / before.width();
    wheel(pointer, 120);
    EXPECT_DOUBLE_EQ(core_->scale(), 4 * 1.1);
    const QRectF after = core_->pictureRect();
    EXPECT_NEAR(after.left() + u * after.width(), pointer.x(), 1e-9);
    EXPECT_NEAR(core_->position().x(), -20, 1e-9);
    EXPECT_EQ(states_->scaleState(), PhotoViewScaleState::zoomedIn);

    // Notch after notch, 1.1 each, until the maximum; the notch that passes it springs back.
    double expected = 4 * 1.1;
    while (expected * 1.1 <= 9) {
        wheel(pointer, 120);
        expected *= 1.1;
        EXPECT_NEAR(core_->scale(), expected, 1e-9);
    }
    wheel(pointer, 120);
    EXPECT_GT(core_->scale(), 9);
    settle();
    EXPECT_DOUBLE_EQ(core_->scale(), 9);
    // The bounds hold at every scale: the picture's edge never comes inside the view.
    EXPECT_LE(core_->pictureRect().left(), 0);
    EXPECT_GE(core_->pictureRect().right(), 800);
}

TEST_F(PhotoCoreTest, FineWheelStepsAddUpToNotchesAndASidewaysSwipeDoesNotZoom) {
    // A touchpad's notch in eight steps of 15 zooms as one notch, a little at each step.
    wheel({400, 300}, 15);
    EXPECT_NEAR(core_->scale(), 4 * std::pow(1.1, 1.0 / 8), 1e-9);
    for (int i = 1; i < 8; ++i)
        wheel({400, 300}, 15);
    EXPECT_NEAR(core_->scale(), 4 * 1.1, 1e-9);
    // Back towards the user in fine steps: 0.9 for the whole notch.
    for (int i = 0; i < 4; ++i)
        wheel({400, 300}, -30);
    EXPECT_NEAR(core_->scale(), 4 * 1.1 * 0.9, 1e-9);
    // Purely sideways: nothing changes.
    const double scale = core_->scale();
    wheel({400, 300}, 0, -120);
    wheel({400, 300}, 0, 120);
    EXPECT_DOUBLE_EQ(core_->scale(), scale);
}

TEST_F(PhotoCoreTest, TwoFingersPinchAboutTheirMiddle) {
    QPointingDevice* touch = QTest::createTouchDevice();
    // Each frame of touches goes through the window system's queue, delivered as the loop does.
    auto frame = [&](const std::function<void(QTest::QTouchEventWidgetSequence&)>& fingers) {
        QTest::QTouchEventWidgetSequence sequence = QTest::touchEvent(core_, touch, false);
        fingers(sequence);
        sequence.commit(false);
        engine::testing::deliverPending();
    };
    frame([](auto& s) { s.press(0, QPoint(300, 300)).press(1, QPoint(500, 300)); });
    frame([](auto& s) { s.move(0, QPoint(200, 300)).move(1, QPoint(600, 300)); });
    // The fingers spread to twice their distance: twice the scale, the middle stays put.
    EXPECT_NEAR(core_->scale(), 8, 1e-9);
    EXPECT_EQ(core_->position(), QPointF());
    frame([](auto& s) { s.release(0, QPoint(200, 300)).release(1, QPoint(600, 300)); });
    settle();
    EXPECT_NEAR(core_->scale(), 8, 1e-9);
    EXPECT_EQ(states_->scaleState(), PhotoViewScaleState::zoomedIn);
    EXPECT_EQ(taps_, 0);
}

TEST_F(PhotoCoreTest, ResizingRecomputesTheScaleOnlyWhenNotZoomed) {
    core_->setBoundaries(boundariesFor({400, 600}));
    EXPECT_DOUBLE_EQ(core_->scale(), 2);
    controller_->updateMultiple({}, 5);
    EXPECT_EQ(states_->scaleState(), PhotoViewScaleState::zoomedIn);
    core_->setBoundaries(boundariesFor({800, 600}));
    EXPECT_DOUBLE_EQ(core_->scale(), 5);
}

TEST_F(PhotoCoreTest, TapsAndLongPressesReachTheOwner) {
    QTest::mouseClick(core_, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(taps_, 1);
    // A double click is two taps.
    QTest::mouseDClick(core_, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseClick(core_, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_GE(taps_, 2);
    const int taps = taps_;
    QTest::mousePress(core_, Qt::LeftButton, {}, QPoint(100, 100));
    clock_.advance(milliseconds(500));
    EXPECT_EQ(longPresses_, 1);
    QTest::mouseRelease(core_, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(taps_, taps);
}

TEST_F(PhotoCoreTest, DragPansAZoomedPictureAndAFlickGlides) {
    zoomToMax();
    QTest::mousePress(core_, Qt::LeftButton, {}, QPoint(400, 300));
    QTest::mouseMove(core_, QPoint(420, 310));
    QTest::mouseMove(core_, QPoint(450, 320));
    EXPECT_EQ(core_->position(), QPointF(50, 20));
    QTest::mouseRelease(core_, Qt::LeftButton, {}, QPoint(450, 320));
    settle();
    // The pointer moved slowly (a few px per ms at most): no glide, or one of 100 px.
    const QPointF p = core_->position();
    EXPECT_TRUE(p == QPointF(50, 20) || std::abs(std::hypot(p.x() - 50, p.y() - 20) - 100) < 1e-6);
}

}  // namespace
}  // namespace quillon
