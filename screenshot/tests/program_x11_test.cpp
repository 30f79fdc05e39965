#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include "app/packages/window_size/tests/virtual_display.h"
#include "screenshot/program.h"
#include "screenshot/tests/shot_test_util.h"

namespace quillon::screenshot {
namespace {

using quillon::testing::VirtualDisplay;
using testing::pumpUntil;

// A tool's output, or empty when it failed.
QString x11ToolOutput(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(5000) || process.exitCode() != 0) return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The real program on a private X server (640 × 480), driven with xdotool as a user would.
class ShotProgramOnX11 : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!VirtualDisplay::installed({"Xvfb", "xdotool", "xprop"}))
            GTEST_SKIP() << "needs Xvfb, xdotool and xprop (scripts/setup installs them)";
        ASSERT_TRUE(runtime_.isValid());
        ASSERT_TRUE(display_.start());
    }

    // A copy started in the background; its log is read as it comes.
    std::unique_ptr<QProcess> start(const QStringList& arguments) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime_.path());
        env.insert("HOME", runtime_.path());
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", display_.name());
        env.remove("WAYLAND_DISPLAY");
        process->setProcessEnvironment(env);
        process->start(QStringLiteral(QUILLON_SHOT_PROGRAM), arguments);
        EXPECT_TRUE(process->waitForStarted(5000));
        return process;
    }
    bool says(QProcess& process, const QString& line, QString& log) {
        return pumpUntil(
                   [&] {
                       log += QString::fromUtf8(process.readAllStandardError());
                       return log.contains(line) || process.state() == QProcess::NotRunning;
                   },
                   std::chrono::seconds(20)) &&
               log.contains(line);
    }
    int ended(QProcess& process) {
        if (!pumpUntil([&] { return process.state() == QProcess::NotRunning; },
                       std::chrono::seconds(20)))
            return -1;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QTemporaryDir runtime_;
    VirtualDisplay display_;
};

TEST_F(ShotProgramOnX11, TheCaptureWindowIsTopMostOffTheTaskBarAndTakesASecondStart) {
    auto first = start({"--shot", "[[10.0,10.0,110.0,60.0]]"});
    QString firstLog;
    ASSERT_TRUE(says(*first, "ready to capture: 1 capturable area(s) on 1 screen(s)", firstLog))
        << firstLog.toStdString();

    const QString window =
        x11ToolOutput("xdotool", {"search", "--onlyvisible", "--name", "^screenshot$"});
    ASSERT_FALSE(window.isEmpty());
    const QString state = x11ToolOutput("xprop", {"-id", window, "_NET_WM_STATE"});
    EXPECT_TRUE(state.contains("_NET_WM_STATE_ABOVE")) << state.toStdString();
    EXPECT_TRUE(state.contains("_NET_WM_STATE_SKIP_TASKBAR")) << state.toStdString();
    const QString geometry = x11ToolOutput("xdotool", {"getwindowgeometry", window});
    EXPECT_TRUE(geometry.contains("Position: 0,0")) << geometry.toStdString();
    EXPECT_TRUE(geometry.contains("Geometry: 640x480")) << geometry.toStdString();

    // A second start hands its areas over and ends at once.
    auto second = start({"--shot", "[[0.0,0.0,20.0,20.0],[30.0,30.0,60.0,60.0]]"});
    EXPECT_EQ(ended(*second), int(ExitCode::Done)) << second->readAllStandardError().toStdString();
    EXPECT_TRUE(
        says(*first, "took the arguments of a second start: 2 capturable area(s)", firstLog))
        << firstLog.toStdString();

    // Escape ends the capture; a new copy can start at once and is the running one.
    ASSERT_TRUE(display_.press("Escape"));
    EXPECT_EQ(ended(*first), int(ExitCode::Done)) << firstLog.toStdString();
    auto third = start({"--shot", "[]"});
    QString thirdLog;
    ASSERT_TRUE(says(*third, "ready to capture: 0 capturable area(s)", thirdLog))
        << thirdLog.toStdString();
    ASSERT_TRUE(display_.press("Escape"));
    EXPECT_EQ(ended(*third), int(ExitCode::Done)) << thirdLog.toStdString();
}

TEST_F(ShotProgramOnX11, ACopiedPictureStaysOnOfferUntilAnotherProgramTakesTheClipboard) {
    // No clipboard manager runs on the private server: the copy lives in the program.
    const auto copyArea = [&](QProcess& copy, QString& log) {
        EXPECT_TRUE(says(copy, "ready to capture: 1 capturable area(s)", log)) << log.toStdString();
        EXPECT_EQ(QProcess::execute("xdotool", {"mousemove", "50", "30", "click", "1"}), 0);
        EXPECT_TRUE(display_.press("Return"));
        EXPECT_TRUE(says(copy, "stays on offer", log)) << log.toStdString();
    };
    auto first = start({"--shot", "[[10.0,10.0,110.0,60.0]]"});
    QString firstLog;
    copyArea(*first, firstLog);
    EXPECT_FALSE(pumpUntil([&] { return first->state() == QProcess::NotRunning; },
                           std::chrono::milliseconds(1000)));

    // A new start is the running copy at once; its own copy takes the clipboard over.
    auto second = start({"--shot", "[[10.0,10.0,110.0,60.0]]"});
    QString secondLog;
    copyArea(*second, secondLog);
    EXPECT_TRUE(says(*first, "another program took the clipboard", firstLog))
        << firstLog.toStdString();
    EXPECT_EQ(ended(*first), int(ExitCode::Done)) << firstLog.toStdString();
    // Nobody takes the second one's: it ends after its wait.
    EXPECT_EQ(ended(*second), int(ExitCode::Done)) << secondLog.toStdString();
}

}  // namespace
}  // namespace quillon::screenshot
