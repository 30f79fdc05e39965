#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/packages/screen_recorder/screen_recorder.h"
#include "app/packages/window_size/tests/native_fake.h"
#include "app/packages/window_size/tests/virtual_display.h"
#include "engine/channels/method_channel.h"
#include "engine/core/application.h"
#include "engine/core/bound.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::Application;
using engine::Engine;
using engine::MethodChannel;
using engine::testing::pumpUntil;
using testing::await;
using testing::VirtualDisplay;

// The real recorder with ffmpeg on a private X server.
class ScreenRecorderOnX11Test : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!VirtualDisplay::installed({"Xvfb", "ffmpeg"})) GTEST_SKIP() << "needs Xvfb and ffmpeg";
        ASSERT_TRUE(display_.start());
        ASSERT_TRUE(dir_.isValid());
    }
    void TearDown() override { delete &engine_; }

    // The recorder lets ffmpeg take up to 15 s to finish the file; a loaded machine needs it.
    engine::Result<engine::EncodableValue> stop() {
        return await(MethodChannel(engine_.messenger(), "screen_recorder").invokeMethod("stop"),
                     std::chrono::seconds(20));
    }

    QByteArray recorded(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    VirtualDisplay display_;
    QTemporaryDir dir_;
    Engine& engine_ = Application::instance()->createEngine({.key = "main"});
    Engine::Scope scope_{engine_};
};

TEST_F(ScreenRecorderOnX11Test, StopFinishesTheFileBeforeItAnswers) {
    const QString path = dir_.filePath("cap.mp4");
    ASSERT_EQ(await(ScreenRecorder::startRecord(path.toStdString())).value(),
              std::optional<bool>(true));
    EXPECT_EQ(await(ScreenRecorder::startRecord(dir_.filePath("other.mp4").toStdString())).value(),
              std::optional<bool>(false))
        << "one recording at a time";
    pumpUntil([] { return false; }, std::chrono::milliseconds(1500));

    auto stopped = stop();
    ASSERT_TRUE(stopped.ok());
    // A finished MP4 has its index ("moov") written at the end; a killed one lacks it.
    const QByteArray video = recorded(path);
    EXPECT_EQ(video.mid(4, 4), QByteArray("ftyp"));
    EXPECT_TRUE(video.contains("moov"));
    EXPECT_FALSE(QFile::exists(dir_.filePath("other.mp4")));

    // Recording again into the same file works once the first one is done.
    ASSERT_EQ(await(ScreenRecorder::startRecord(path.toStdString())).value(),
              std::optional<bool>(true));
    ScreenRecorder::stopRecord();
    ASSERT_TRUE(stop().ok());
}

TEST_F(ScreenRecorderOnX11Test, APathThatLooksLikeAnOptionIsStillAFile) {
    // Run from the temporary directory so that the relative name lands there.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    ASSERT_EQ(await(ScreenRecorder::startRecord("-version.mp4")).value(),
              std::optional<bool>(true));
    pumpUntil([] { return false; }, std::chrono::milliseconds(800));
    ASSERT_TRUE(stop().ok());
    QDir::setCurrent(previous);
    EXPECT_TRUE(recorded(dir_.filePath("-version.mp4")).contains("moov"));
}

// An ffmpeg that takes its time over the end of the file: the window goes on meanwhile, and the
// answer comes once it has ended.
TEST_F(ScreenRecorderOnX11Test, StopAnswersWhenFfmpegEndsWithoutHoldingTheWindow) {
    const QString bin = dir_.filePath("bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    QFile script(bin + "/ffmpeg");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nread line\nsleep 0.4\nexit 0\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.toLocal8Bit() + ":" + path);
    const auto started = await(ScreenRecorder::startRecord(dir_.filePath("c.mp4").toStdString()));
    qputenv("PATH", path);
    ASSERT_EQ(started.value(), std::optional<bool>(true));

    std::vector<std::string> order;
    engine::singleShot(50, &engine_, [&] { order.push_back("timer"); });
    auto stopping = MethodChannel(engine_.messenger(), "screen_recorder").invokeMethod("stop");
    stopping.then([&](const auto&) { order.push_back("answer"); });
    EXPECT_FALSE(stopping.isReady());
    ASSERT_TRUE(pumpUntil([&] { return stopping.isReady(); }, std::chrono::seconds(10)));
    EXPECT_TRUE(stopping.result().ok());
    EXPECT_EQ(order, (std::vector<std::string>{"timer", "answer"}));
}

// A window closed while it records: the close does not wait for ffmpeg, which still gets its
// request to finish the file and ends under the application while the other windows go on.
TEST_F(ScreenRecorderOnX11Test, ClosingTheRecordingWindowDoesNotWaitForFfmpeg) {
    const QString bin = dir_.filePath("bin");
    const QString finished = dir_.filePath("finished");
    ASSERT_TRUE(QDir().mkpath(bin));
    QFile script(bin + "/ffmpeg");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nread line\nsleep 1\ntouch '" + finished.toLocal8Bit() + "'\nexit 0\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    Engine& chart = Application::instance()->createEngine({.key = "chart"});
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.toLocal8Bit() + ":" + path);
    std::optional<bool> started;
    {
        Engine::Scope scope(chart);
        started = await(ScreenRecorder::startRecord(dir_.filePath("c.mp4").toStdString())).value();
    }
    qputenv("PATH", path);
    ASSERT_EQ(started, std::optional<bool>(true));

    delete &chart;
    EXPECT_FALSE(QFile::exists(finished)) << "the close waited for ffmpeg";
    ASSERT_TRUE(pumpUntil([&] { return QFile::exists(finished); }, std::chrono::seconds(10)))
        << "ffmpeg was asked to finish the file";
}

}  // namespace
}  // namespace quillon
