/*
 * Sends synthetic mouse, wheel and touch events to a canvas wrapped by the gesture detector and
 * compares the recorded gestures with exact lines of text. Mouse and touch input goes to the
 * canvas and wheels go to the detector widget itself, and both paths end in one shared log whose
 * order is part of each expectation. Once the buttons or fingers are up, the tests also check that
 * the detector holds no touch or is back in its Unknown state.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QWheelEvent>

#include "app/UI/ChartWindow/kline_gesture_widget.h"
#include "app/UI/ChartWindow/tests/gesture/gesture_recorder.h"
#include "app/UI/common/tests/controls/controls_fixture.h"

namespace quillon {
namespace {

// A plain canvas inside the detector, placed off the window's corner.
class KLineGestureWidgetTest : public testing::ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // Created without a parent: the detector adopts the canvas, which the first test asserts,
        // so Qt deletes it together with the detector.
        canvas_ = new QWidget;
        view_ = new KLineGestureWidget(canvas_, testing::recording(log_), host_);
        view_->setGeometry(20, 30, 300, 200);
        view_->show();
    }
    // The fling speed depends on the real clock; only the end itself is checked here.
    testing::Log reported() const {
        testing::Log out;
        // "moveEnd 60,10 v=..." becomes "moveEnd 60,10"; a moveEnd line without " v=" stays whole,
        // because find then returns npos.
        for (const std::string& line : log_)
            out.push_back(line.starts_with("moveEnd") ? line.substr(0, line.find(" v=")) : line);
        return out;
    }
    // Maps from the detector's coordinates although the test passes a canvas point, so it relies
    // on both widgets sharing one origin.
    std::string windowPos(QPoint local) const {
        return testing::pt(QPointF(view_->mapTo(view_->window(), local)));
    }
    // A wheel the canvas left to its parent, as the toolkit hands it on.
    bool sendWheel(QPoint at, QPoint angle) {
        // The empty third argument is the pixel delta; the notches travel in the angle delta, 120
        // for each.
        QWheelEvent wheel(at, view_->mapToGlobal(at), {}, angle, Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view_, &wheel);
        // sendEvent delivers synchronously, so the accepted flag already holds the detector's
        // answer here.
        return wheel.isAccepted();
    }
    // Both button arguments are NoButton, which makes this a hover and not a drag.
    void hoverAt(QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, canvas_->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, {});
        QCoreApplication::sendEvent(canvas_, &move);
    }

    testing::Log log_;
    QWidget* canvas_ = nullptr;
    KLineGestureWidget* view_ = nullptr;
};

// The move from 10,10 to 40,10 starts the drag, and the next one reports d=20,0, the step since
// 40,10 and not the 50 px since the press. The dragged left press ends in moveEnd without a tapUp.
// The right click stays in place, so its range is 0 and a tapUp follows.
TEST_F(KLineGestureWidgetTest, TurnsTheCanvasInputIntoGestures) {
    ASSERT_EQ(canvas_->parentWidget(), view_);
    hoverAt({5, 6});
    QTest::mousePress(canvas_, Qt::LeftButton, {}, {10, 10});
    QTest::mouseMove(canvas_, {40, 10});
    QTest::mouseMove(canvas_, {60, 10});
    QTest::mouseRelease(canvas_, Qt::LeftButton, {}, {60, 10});
    QTest::mouseClick(canvas_, Qt::RightButton, {}, {70, 20});
    // One notch towards the user scrolls down.
    EXPECT_TRUE(sendWheel({50, 40}, {0, -120}));
    // A purely horizontal wheel is left unaccepted and adds no line to the log.
    EXPECT_FALSE(sendWheel({50, 40}, {120, 0}));
    EXPECT_EQ(
        reported(),
        (testing::Log{"hover 5,6", "tap 10,10 L", "hover 40,10", "moveStart 40,10 pos=40,10",
                      "hover 60,10", "moveUpdate 60,10 pos=" + windowPos({60, 10}) + " d=20,0",
                      "moveEnd 60,10", "rightDown", "rightUp 70,20->70,20 range=0 R",
                      "tapUp 70,20 R", "scroll 50,40 pos=50,40 53 U"}));
    EXPECT_EQ(view_->detector().touchCount(), 0u);
}

// The second click logs one tap, and its doubleTap follows the tapUp on release. The click at
// 100,10 comes right after but lies far from 11,10, so it is a plain tap again.
TEST_F(KLineGestureWidgetTest, DoubleClickIsOneDownAndADoubleTap) {
    QTest::mouseClick(canvas_, Qt::LeftButton, {}, {10, 10});
    // The second press of a double click comes as a press and a double-click event.
    QTest::mouseDClick(canvas_, Qt::LeftButton, {}, {11, 10});
    QTest::mouseRelease(canvas_, Qt::LeftButton, {}, {11, 10});
    // A second button on the held mouse is no second pointer.
    QTest::mousePress(canvas_, Qt::LeftButton, {}, {100, 10});
    QTest::mousePress(canvas_, Qt::RightButton, {}, {100, 10});
    QTest::mouseRelease(canvas_, Qt::RightButton, {}, {100, 10});
    QTest::mouseRelease(canvas_, Qt::LeftButton, {}, {100, 10});
    EXPECT_EQ(log_, (testing::Log{"tap 10,10 L", "tapUp 10,10 L", "tap 11,10 L", "tapUp 11,10 L",
                                  "doubleTap 11,10", "tap 100,10 L", "tapUp 100,10 L"}));
    EXPECT_EQ(view_->detector().touchCount(), 0u);
}

// A release that never reached the canvas does not leave the mouse down for good.
TEST_F(KLineGestureWidgetTest, PressAfterALostReleaseStartsAgain) {
    // The second press finds the first still down: it cancels that one, at the new position 20,10,
    // and only then logs its own tap.
    QTest::mousePress(canvas_, Qt::LeftButton, {}, {10, 10});
    QTest::mousePress(canvas_, Qt::LeftButton, {}, {20, 10});
    QTest::mouseRelease(canvas_, Qt::LeftButton, {}, {20, 10});
    EXPECT_EQ(log_,
              (testing::Log{"tap 10,10 L", "cancel 20,10 L", "tap 20,10 L", "tapUp 20,10 L"}));
    EXPECT_EQ(view_->detector().touchCount(), 0u);
}

TEST_F(KLineGestureWidgetTest, LongPressComesFromTheEngineTimer) {
    QTest::mousePress(canvas_, Qt::LeftButton, {}, {10, 10});
    // Two entries are the tap and the longPress. The release after them adds no tapUp, so the log
    // still has two lines at the end.
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return log_.size() == 2; }));
    QTest::mouseRelease(canvas_, Qt::LeftButton, {}, {10, 10});
    EXPECT_EQ(log_, (testing::Log{"tap 10,10 L", "longPress 10,10"}));
    EXPECT_EQ(view_->detector().state(), KLineGestureDetector::GestureState::Unknown);
}

TEST_F(KLineGestureWidgetTest, TwoTouchesPinch) {
    QPointingDevice* screen = QTest::createTouchDevice();
    enum Act { Press, Move, Release, Still };
    struct Finger {
        int id;
        Act act;
        QPoint at = {};
    };
    // One touch frame of the screen.
    const auto frame = [&](std::initializer_list<Finger> fingers) {
        // Auto-commit is off because the frame is committed by hand below; otherwise the sequence
        // would commit once more on destruction.
        auto sequence = QTest::touchEvent(canvas_, screen, false);
        for (const Finger& f : fingers) {
            switch (f.act) {
                case Press:
                    sequence.press(f.id, f.at, canvas_);
                    break;
                case Move:
                    sequence.move(f.id, f.at, canvas_);
                    break;
                case Release:
                    sequence.release(f.id, f.at, canvas_);
                    break;
                case Still:
                    sequence.stationary(f.id);
                    break;
            }
        }
        sequence.commit(false);
        engine::testing::deliverPending();
    };
    frame({{0, Press, {10, 10}}});
    frame({{0, Still}, {1, Press, {30, 10}}});
    frame({{0, Still}, {1, Move, {50, 10}}});
    // The pinch starts with the fingers at 10 and 50, 40 px apart with their middle at 30,10. At
    // 90 they are 80 px apart, and 80 / 40 gives "scale 2"; the 20 px at touch-down are not the
    // base.
    frame({{0, Still}, {1, Move, {90, 10}}});
    frame({{0, Still}, {1, Release, {90, 10}}});
    frame({{0, Release, {10, 10}}});
    // On a desktop a pressed pointer's moves are hover moves too.
    EXPECT_EQ(log_, (testing::Log{"tap 10,10 L", "hover 50,10", "scaleStart 30,10", "hover 90,10",
                                  "scale 2", "scaleEnd"}));
    EXPECT_EQ(view_->detector().touchCount(), 0u);
}

}  // namespace
}  // namespace quillon
