/*
 * Checks the window that hosts the capture and how its end becomes the program's exit code. Each
 * window gets a fake grabber; one whose grab works opens tiny and hidden and spreads over the
 * grabbed desktop once shown. When the capture ends, the window closes and ends the event loop,
 * and exitCodeAfterLoop() combines the loop's result with the outcome. A window takes arguments
 * only between open() and the end of its capture.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <stdexcept>

#include "screenshot/engine_window.h"
#include "screenshot/program.h"
#include "screenshot/tests/fake_grabber.h"
#include "screenshot/tests/shot_test_util.h"

namespace quillon::screenshot {
namespace {

using testing::FakeGrabber;
using testing::LogCapture;
using testing::paintedScreen;
using testing::pumpUntil;

// A new grabber for each window, as the window takes ownership of it. Its single screen is 320 ×
// 200, the size a shown window grows to.
std::unique_ptr<FakeGrabber> windowGrabber() {
    return std::make_unique<FakeGrabber>(
        GrabResult{{paintedScreen({QRect(0, 0, 320, 200), 1.0}, QRect(), Qt::white)}, {}});
}

// Runs the event loop as the program does; a loop nothing ends comes back with 99.
int runLoop(int patienceMs = 5000) {
    // The guard is local, so it stops when the loop returns and cannot end a later loop. 99 is
    // none of the program's exit codes, so a loop that hangs is not mistaken for a result.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(patienceMs);
    return QCoreApplication::exec();
}

TEST(ShotEngineWindow, OpensTinyHiddenAndTopMostWithTheCaptureInside) {
    EngineWindow window(EngineProject{{"--shot", "[]"}}, windowGrabber());
    // There is no native window before open(); afterwards the handle exists although the window is
    // still hidden.
    EXPECT_EQ(window.handle(), WId(0));
    ASSERT_TRUE(window.open("screenshot", QPoint(0, 0), QSize(2, 2)));
    EXPECT_NE(window.handle(), WId(0));
    EXPECT_EQ(window.windowTitle(), QString("screenshot"));
    EXPECT_EQ(window.geometry(), QRect(0, 0, 2, 2));
    EXPECT_FALSE(window.isVisible());
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    // Window types share bits, and Qt::Tool contains those of other types, so testing single flags
    // would not tell them apart. The masked value has to be compared as a whole.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool) << "tool windows stay off the task bar";
    ASSERT_NE(window.view(), nullptr);
    EXPECT_EQ(window.view()->parentWidget(), &window);
    EXPECT_EQ(window.view()->geometry(), QRect(0, 0, 2, 2));

    // Shown, the capture spreads its window over the desktop it grabbed.
    window.showTopMost();
    EXPECT_TRUE(window.isVisible());
    // The new size arrives through the event loop, hence the pumping.
    ASSERT_TRUE(pumpUntil([&] { return window.geometry() == QRect(0, 0, 320, 200); }));
    EXPECT_EQ(window.view()->geometry(), QRect(0, 0, 320, 200));
    EXPECT_TRUE(window.view()->hasFocus());
}

TEST(ShotEngineWindow, TheEndOfTheCaptureEndsTheLoopOnce) {
    EngineWindow window(EngineProject{{}}, windowGrabber());
    ASSERT_TRUE(window.open("screenshot", QPoint(0, 0), QSize(2, 2)));
    // Set before the window is shown, so that it already applies when the capture ends.
    window.quitWhenClosed(true);
    window.showTopMost();
    // The timer fires only once runLoop() handles events. A quit requested before the loop starts
    // would have no effect, so the cancel has to happen inside it.
    QTimer::singleShot(0, window.view(), [&] { window.view()->cancel(); });
    EXPECT_EQ(runLoop(), 0);
    EXPECT_EQ(window.outcome(), CaptureOutcome::Cancelled);
    EXPECT_EQ(window.view(), nullptr) << "the capture is released with the window";
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.takeArguments({"--shot", "[]"}));

    // A second close posts no second quit.
    window.close();
    // Here 99 is the good result: nothing ended the loop within 300 ms. The wait is short because
    // it is always spent in full.
    EXPECT_EQ(runLoop(300), 99);
}

TEST(ShotEngineWindow, ACaptureWithoutAGrabEndsTheLoopWithItsOwnCode) {
    LogCapture log;
    EngineWindow window(EngineProject{{"--shot", "[]"}},
                        std::make_unique<FakeGrabber>(GrabResult{{}, "no screen here"}));
    ASSERT_TRUE(window.open("screenshot", QPoint(0, 0), QSize(2, 2)));
    window.quitWhenClosed(true);
    window.showTopMost();
    // The loop itself ends normally with 0; the failure is known only from the outcome, which
    // turns it into NoScreenGrab.
    const int loop = runLoop();
    EXPECT_EQ(loop, 0);
    EXPECT_EQ(exitCodeAfterLoop(loop, window.outcome()), ExitCode::NoScreenGrab);
    EXPECT_TRUE(log.contains("cannot capture the screen: no screen here"));
}

TEST(ShotEngineWindow, ForwardedArgumentsReachTheCapture) {
    EngineWindow window(EngineProject{{"--shot", "[]"}}, windowGrabber());
    EXPECT_FALSE(window.takeArguments({"--shot", "[]"})) << "nothing to take them before open";
    ASSERT_TRUE(window.open("screenshot", QPoint(0, 0), QSize(2, 2)));
    EXPECT_TRUE(window.takeArguments({"--shot", "[[1.0,1.0,5.0,5.0]]"}));
    // From 1 to 5 in both directions gives a 4 × 4 rectangle at (1, 1).
    EXPECT_EQ(window.view()->areas(), std::vector<QRect>{QRect(1, 1, 4, 4)});
}

TEST(ShotExitCodes, HowTheProgramEnds) {
    // A loop result other than 0 wins over the outcome: 1 with NoScreenGrab is Failed, and so is
    // -1 with Captured. After a 0 only NoScreenGrab has a code of its own.
    const struct {
        int loop;
        CaptureOutcome outcome;
        ExitCode code;
    } cases[] = {
        {0, CaptureOutcome::Captured, ExitCode::Done},
        {0, CaptureOutcome::Cancelled, ExitCode::Done},
        // The window closed by the system before the capture ended.
        {0, CaptureOutcome::Running, ExitCode::Done},
        {0, CaptureOutcome::NoScreenGrab, ExitCode::NoScreenGrab},
        {1, CaptureOutcome::Running, ExitCode::Failed},
        {1, CaptureOutcome::NoScreenGrab, ExitCode::Failed},
        {-1, CaptureOutcome::Captured, ExitCode::Failed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exitCodeAfterLoop(c.loop, c.outcome), c.code) << c.loop << " " << int(c.outcome);
    // The numbers themselves are checked because the starting process sees only them; reordering
    // the enum would change their meaning for it.
    EXPECT_EQ(int(ExitCode::Done), 0);
    EXPECT_EQ(int(ExitCode::Failed), 1);
    EXPECT_EQ(int(ExitCode::NotForwarded), 2);
    EXPECT_EQ(int(ExitCode::NoScreenGrab), 3);
}

// An event handler that fails.
class ThrowingReceiver final : public QObject {
  public:
    bool event(QEvent* event) override {
        // Fails only for the posted test event; other events take the normal path.
        if (event->type() == QEvent::User) throw std::runtime_error("handler broke");
        return QObject::event(event);
    }
};

TEST(ShotExitCodes, AnErrorInTheEventLoopEndsItWithOne) {
    // Turning an exception into a loop result is the work of ShotApplication, so the test program
    // must have created one. Qt's own application class does not do it.
    ASSERT_NE(dynamic_cast<ShotApplication*>(QCoreApplication::instance()), nullptr);
    LogCapture log;
    ThrowingReceiver receiver;
    // Posted and not sent, so that the handler throws inside the running loop. Qt takes ownership
    // of the event.
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    const int loop = runLoop();
    EXPECT_EQ(loop, 1);
    EXPECT_EQ(exitCodeAfterLoop(loop, CaptureOutcome::Running), ExitCode::Failed);
    EXPECT_TRUE(log.contains("error in the event loop: handler broke"));
}

}  // namespace
}  // namespace quillon::screenshot
