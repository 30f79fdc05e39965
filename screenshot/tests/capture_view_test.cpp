/*
 * Drives a CaptureView inside the test process with synthetic mouse and key events, on screens
 * that a fake grabber supplies. The fixture's open() builds the grabber and the view, records the
 * finished signal and waits until the view covers the desktop. Tests then compare the selection,
 * the cut-out pixels, the clipboard, the saved files and the outcome. HOME points to a temporary
 * folder, which must be set before anything is saved.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include "screenshot/capture_view.h"
#include "screenshot/tests/fake_grabber.h"
#include "screenshot/tests/shot_test_util.h"

namespace quillon::screenshot {
namespace {

using testing::FakeGrabber;
using testing::LogCapture;
using testing::paintedScreen;
using testing::pumpUntil;

// A red box at (50, 40), 100 × 60, on a 400 × 300 screen; the terminal offers it as an area.
const QRect kViewBox(50, 40, 100, 60);

class ShotCaptureView : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        // Saved pictures go to this test's own desktop.
        oldHome_ = qgetenv("HOME");
        qputenv("HOME", home_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home_.filePath("config").toUtf8());
    }
    void TearDown() override {
        // The view goes while grabber_ is still alive and before HOME changes back.
        view_.reset();
        qputenv("HOME", oldHome_);
        qunsetenv("XDG_CONFIG_HOME");
    }

    CaptureView& open(std::vector<std::string> arguments, std::vector<ScreenGrab> screens) {
        // The second part of a GrabResult is the reason for a failure; here it is empty, as the
        // grab succeeds.
        grabber_ = std::make_unique<FakeGrabber>(GrabResult{std::move(screens), {}});
        view_ = std::make_unique<CaptureView>(arguments, *grabber_);
        listen();
        // As in its host window: no frame, so the view lies exactly over the desktop.
        view_->setWindowFlag(Qt::FramelessWindowHint);
        view_->show();
        // The resize may need some turns of the event loop. Once the view covers a desktop that
        // starts at (0, 0), a point in the view is the same point on the desktop, which the mouse
        // positions in the tests rely on.
        EXPECT_TRUE(pumpUntil([&] { return view_->geometry() == view_->desktop(); }));
        return *view_;
    }
    CaptureView& openOneScreen() {
        // The text holds left, top, right and bottom, so 50 + 100 = 150 and 40 + 60 = 100 describe
        // kViewBox.
        return open({"--shot", "[[50.0,40.0,150.0,100.0]]"},
                    {paintedScreen({QRect(0, 0, 400, 300), 1.0}, kViewBox, Qt::red)});
    }
    void listen() {
        // Cleared so that a view opened later in the same test starts with an empty record. Every
        // signal is kept, so a capture that finished twice would show up as two entries.
        finishes_.clear();
        QObject::connect(view_.get(), &CaptureView::finished,
                         [this](CaptureOutcome outcome) { finishes_.push_back(outcome); });
    }
    std::vector<CaptureOutcome> finishes() const { return finishes_; }
    QStringList saved() const {
        return QDir(home_.filePath("Desktop/澜策截图")).entryList({"*.png"}, QDir::Files);
    }

    QTemporaryDir home_;
    QByteArray oldHome_;
    // The view gets the grabber by reference, so the grabber has to stay alive as long as the view
    // uses it.
    std::unique_ptr<FakeGrabber> grabber_;
    std::unique_ptr<CaptureView> view_;
    std::vector<CaptureOutcome> finishes_;
};

TEST_F(ShotCaptureView, ThePointerHighlightsAnAreaAndAClickSelectsIt) {
    CaptureView& view = openOneScreen();
    EXPECT_EQ(grabber_->grabs, 1);
    EXPECT_EQ(view.desktop(), QRect(0, 0, 400, 300));
    ASSERT_EQ(view.areas(), std::vector<QRect>{kViewBox});

    // The box covers x 50 to 149 and y 40 to 99, so (300, 250) hits no area, which is index -1,
    // and (60, 50) hits area 0.
    QTest::mouseMove(&view, QPoint(300, 250));
    EXPECT_EQ(view.hoveredArea(), -1);
    QTest::mouseMove(&view, QPoint(60, 50));
    EXPECT_EQ(view.hoveredArea(), 0);

    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(60, 50));
    EXPECT_EQ(view.selection(), kViewBox);
    const QImage picture = view.selectedPicture();
    ASSERT_EQ(picture.size(), kViewBox.size());
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::red));
    // (99, 59) is the last pixel of a 100 × 60 picture; together with (0, 0) it shows that the cut
    // is not shifted.
    EXPECT_EQ(picture.pixelColor(99, 59), QColor(Qt::red));
    EXPECT_TRUE(view.findChild<QWidget*>("captureToolbar")->isVisible());

    // A click outside every area leaves the selection as it is.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(300, 250));
    EXPECT_EQ(view.selection(), kViewBox);
    EXPECT_TRUE(finishes().empty());
}

TEST_F(ShotCaptureView, DraggingSelectsAnyRectangle) {
    CaptureView& view = openOneScreen();
    // The press lies inside the offered area, yet the movement makes it a drag, so the result is
    // the dragged rectangle and not kViewBox.
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(140, 90));
    QTest::mouseMove(&view, QPoint(170, 130));
    EXPECT_FALSE(view.findChild<QWidget*>("captureToolbar")->isVisible())
        << "hidden while dragging";
    QTest::mouseMove(&view, QPoint(200, 150));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(200, 150));
    // The release point is not part of the selection: from 140 to 200 gives a width of 60,
    // covering x 140 to 199.
    EXPECT_EQ(view.selection(), QRect(140, 90, 60, 60));
    const QImage picture = view.selectedPicture();
    ASSERT_EQ(picture.size(), QSize(60, 60));
    // Picture pixel (0, 0) is desktop (140, 90), still inside the box, which ends at (149, 99).
    // Pixel (30, 30) is desktop (170, 120), outside it, so it is white.
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::red)) << "the box's corner";
    EXPECT_EQ(picture.pixelColor(30, 30), QColor(Qt::white));
}

TEST_F(ShotCaptureView, EscapeDropsTheSelectionThenEndsTheCapture) {
    CaptureView& view = openOneScreen();
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(60, 50));
    // Escape works in two steps: with a selection it only drops that and the capture keeps
    // running; without one it cancels. The single entry at the end shows that the first press sent
    // no signal.
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(view.selection(), std::nullopt);
    EXPECT_EQ(view.outcome(), CaptureOutcome::Running);
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(finishes(), std::vector<CaptureOutcome>{CaptureOutcome::Cancelled});
}

TEST_F(ShotCaptureView, CopyPutsTheSelectedPixelsOnTheClipboard) {
    CaptureView& view = openOneScreen();
    // Without a selection the shortcut must not end the capture, or the user would lose it with
    // nothing on the clipboard.
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(finishes().empty()) << "nothing selected, nothing copied";

    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(60, 50));
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(finishes(), std::vector<CaptureOutcome>{CaptureOutcome::Captured});
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_EQ(copied.size(), kViewBox.size());
    EXPECT_EQ(copied.pixelColor(50, 30), QColor(Qt::red));
}

TEST_F(ShotCaptureView, SaveWritesAPngIntoTheScreenshotFolderOfTheDesktop) {
    CaptureView& view = openOneScreen();
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(60, 50));
    // The first save goes through the shortcut and ends the capture; the second below calls
    // saveSelection() directly to check its result.
    QTest::keyClick(&view, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(finishes(), std::vector<CaptureOutcome>{CaptureOutcome::Captured});
    ASSERT_EQ(saved().size(), 1);
    EXPECT_TRUE(saved()[0].startsWith("截图_"));
    const QImage picture(home_.filePath("Desktop/澜策截图/" + saved()[0]));
    ASSERT_EQ(picture.size(), kViewBox.size());
    EXPECT_EQ(picture.pixelColor(10, 10), QColor(Qt::red));

    // A second picture within the same second gets a name of its own.
    CaptureView& next = openOneScreen();
    // openOneScreen() has replaced view_, so the reference named view is dead from here on and
    // only next may be used.
    QTest::mouseClick(&next, Qt::LeftButton, {}, QPoint(60, 50));
    ASSERT_TRUE(next.saveSelection());
    // Two files are expected whether or not the clock moved on between the saves, so the test does
    // not depend on timing.
    EXPECT_EQ(saved().size(), 2);
}

TEST_F(ShotCaptureView, ASaveThatFailsKeepsTheCaptureOpen) {
    // A plain file named Desktop stands where the folder should be, so the screenshot folder
    // cannot be created below it and the save has to fail.
    QFile blocker(home_.filePath("Desktop"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    CaptureView& view = openOneScreen();
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(60, 50));
    LogCapture log;
    EXPECT_FALSE(view.saveSelection());
    EXPECT_TRUE(log.contains("cannot save the picture"));
    // The outcome stays Running, so the selection is still there for another attempt, and the hint
    // tells the user about the failure.
    EXPECT_EQ(view.outcome(), CaptureOutcome::Running);
    const auto* hint = view.findChild<QLabel*>("captureHint");
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(), QString("截图失败!"));
    // The picture can still be copied.
    EXPECT_TRUE(view.copySelection());
}

TEST_F(ShotCaptureView, AreasOnAFinerScreenAreMappedAndCapturedAtItsRatio) {
    // The left screen is painted with an empty box and stays white. The right one starts at x 400
    // and has two device pixels per logical pixel.
    const ScreenFrame left{QRect(0, 0, 400, 300), 1.0};
    const ScreenFrame right{QRect(400, 0, 400, 300), 2.0};
    // The terminal's rectangle on the right screen: logical (450, 20) to (550, 120), times 2.
    CaptureView& view = open({"--shot", "[[900.0,40.0,1100.0,240.0]]"},
                             {paintedScreen(left, QRect(), Qt::white),
                              paintedScreen(right, QRect(450, 20, 100, 100), Qt::blue)});
    EXPECT_EQ(view.desktop(), QRect(0, 0, 800, 300));
    ASSERT_EQ(view.areas(), std::vector<QRect>{QRect(450, 20, 100, 100)});
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(500, 70));
    const QImage picture = view.selectedPicture();
    // The areas are in logical pixels but the picture is in device pixels: 100 × 100 at ratio 2
    // gives 200 × 200, without scaling the grab down.
    ASSERT_EQ(picture.size(), QSize(200, 200));
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(picture.pixelColor(199, 199), QColor(Qt::blue));
}

TEST_F(ShotCaptureView, ASecondStartsAreasReplaceTheseUnlessTheyCannotBeRead) {
    CaptureView& view = openOneScreen();
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(60, 50));
    LogCapture log;
    // New areas replace the old ones and drop the selection, which was made on the old list. The
    // second area, 20 to 40 in both directions, becomes a 20 × 20 rectangle.
    EXPECT_TRUE(view.takeArguments({"--shot", "[[0.0,0.0,10.0,10.0],[20.0,20.0,40.0,40.0]]"}));
    EXPECT_EQ(view.areas(), (std::vector<QRect>{QRect(0, 0, 10, 10), QRect(20, 20, 20, 20)}));
    EXPECT_EQ(view.selection(), std::nullopt);
    EXPECT_TRUE(log.contains("took the arguments of a second start: 2 capturable area(s)"));

    // The list breaks off in the middle; it is refused as a whole, so the two areas from before
    // remain.
    EXPECT_FALSE(view.takeArguments({"--shot", "[[0,0"}));
    EXPECT_EQ(view.areas().size(), 2u) << "an unreadable list changes nothing";

    view.cancel();
    EXPECT_FALSE(view.takeArguments({"--shot", "[]"})) << "an ended capture takes nothing";
}

TEST_F(ShotCaptureView, WithoutAGrabTheCaptureEndsAndSaysWhy) {
    LogCapture log;
    grabber_ = std::make_unique<FakeGrabber>(GrabResult{{}, "the display has no screen"});
    view_ = std::make_unique<CaptureView>(std::vector<std::string>{"--shot", "[]"}, *grabber_);
    // The grab has already failed in the constructor, before anything could be connected to the
    // signal. The outcome is readable at once, but finished has to come later from the event loop,
    // or this listener would miss it.
    listen();
    EXPECT_EQ(view_->outcome(), CaptureOutcome::NoScreenGrab);
    EXPECT_TRUE(log.contains("cannot capture the screen: the display has no screen"));
    ASSERT_TRUE(pumpUntil([&] { return !finishes().empty(); }));
    EXPECT_EQ(finishes(), std::vector<CaptureOutcome>{CaptureOutcome::NoScreenGrab});
}

}  // namespace
}  // namespace quillon::screenshot
