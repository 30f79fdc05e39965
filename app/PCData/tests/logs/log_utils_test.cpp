/*
 * Exercises LogUtils from formatting a line, through holding it in memory, to appending it to the
 * window's file and posting it on the kShowLog topic. The fixture opens one engine window with a
 * temporary writable folder and fixes the clock at 2024-03-05 09:15:02, so file names and line
 * prefixes can be compared as literals. Init settles the file name, i and e queue lines, and
 * flush, the timer or the end of the window writes them. The state belongs to the current window,
 * so the order of scopes, Init and logging calls matters in these tests.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <chrono>
#include <vector>

#include "app/NetModule/events/notify_center.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/tests/logs/window_fixture.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::testing::pumpUntil;
using namespace std::chrono_literals;

class LogUtilsTest : public testing::WindowFixture {
  protected:
    // The base opens the window first, so the clock is set while an engine is current. Init is
    // left to the tests, because some of them log before calling it.
    void SetUp() override {
        WindowFixture::SetUp();
        LogUtils::setClockForTesting([] { return at(2024, 3, 5, 9, 15, 2); });
    }
};

TEST_F(LogUtilsTest, FileNameAndLinesFollowTheFixedForm) {
    LogUtils::Init();
    EXPECT_EQ(LogUtils::logFilePath(), dataPath("log/log_20240305_091502.txt"));
    LogUtils::i("hello");
    // The line break inside the message is kept as it is: one call gives two physical lines, and
    // the second has no time or level.
    LogUtils::e("two\nlines");
    LogUtils::i(42);
    LogUtils::e(2.5);
    // The level letter is passed in by the caller here, and the double space in the text must
    // survive.
    LogUtils::_collectLog("E", "WTC range error 7  5");
    LogUtils::flush();
    EXPECT_EQ(readFile(LogUtils::logFilePath()),
              "2024-03-05 09:15:02 [I] hello\n"
              "2024-03-05 09:15:02 [E] two\nlines\n"
              "2024-03-05 09:15:02 [I] 42\n"
              "2024-03-05 09:15:02 [E] 2.5\n"
              "2024-03-05 09:15:02 [E] WTC range error 7  5\n");
}

TEST_F(LogUtilsTest, TimeFieldsKeepTheirLeadingZeros) {
    // Every field below ten shows its padding: 3:04:05 becomes 030405 in the name and 03:04:05 in
    // the line.
    LogUtils::setClockForTesting([] { return at(2031, 1, 2, 3, 4, 5); });
    LogUtils::Init();
    LogUtils::i("x");
    LogUtils::flush();
    EXPECT_EQ(QFileInfo(QString::fromStdString(LogUtils::logFilePath())).fileName(),
              "log_20310102_030405.txt");
    EXPECT_EQ(readFile(LogUtils::logFilePath()), "2031-01-02 03:04:05 [I] x\n");
}

TEST_F(LogUtilsTest, LinesLoggedBeforeInitReachTheFileFirst) {
    // No file name exists yet, so this line has to wait in memory and still come out ahead of the
    // one logged after Init.
    LogUtils::e("early");
    LogUtils::Init();
    LogUtils::i(GlobalStartup::getWritablePath());
    LogUtils::flush();
    EXPECT_EQ(readFile(LogUtils::logFilePath()),
              "2024-03-05 09:15:02 [E] early\n"
              "2024-03-05 09:15:02 [I] " +
                  GlobalStartup::getWritablePath() + "\n");
}

TEST_F(LogUtilsTest, TheTimerWritesPendingLinesAndLeavesTheFileAloneWhenIdle) {
    // At 20 ms several ticks fall into each 100 ms wait below, so the idle checks really cover
    // ticks with nothing to write.
    LogUtils::setFlushIntervalForTesting(20ms);
    LogUtils::Init();
    const QString file = QString::fromStdString(LogUtils::logFilePath());
    // Ticks without lines start no append: the file is not even created.
    engine::testing::pumpUntil([] { return false; }, 100ms);
    EXPECT_FALSE(QFile::exists(file));
    LogUtils::i("first");
    // Logging itself touches no file.
    EXPECT_FALSE(QFile::exists(file));
    ASSERT_TRUE(pumpUntil([&] { return QFile::exists(file); }));
    LogUtils::i("second");
    // The first line is 30 bytes and the second 31, so a size above 40 is reached only once the
    // second has been appended.
    ASSERT_TRUE(pumpUntil([&] { return QFileInfo(file).size() > 40; }));
    const QDateTime modified = QFileInfo(file).lastModified();
    // More ticks pass with nothing pending. An append or rewrite in that time could move the
    // modification time read just before.
    engine::testing::pumpUntil([] { return false; }, 100ms);
    EXPECT_EQ(QFileInfo(file).lastModified(), modified);
    EXPECT_EQ(readFile(file.toStdString()),
              "2024-03-05 09:15:02 [I] first\n2024-03-05 09:15:02 [I] second\n");
}

TEST_F(LogUtilsTest, TheDefaultPeriodKeepsLinesInMemoryForAWhile) {
    LogUtils::Init();
    LogUtils::i("waiting");
    // The predicate stays false, so the event loop runs for the full 300 ms and a short default
    // period would show up as a file.
    engine::testing::pumpUntil([] { return false; }, 300ms);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(LogUtils::logFilePath())));
}

TEST_F(LogUtilsTest, EveryLineIsPostedAsShowLog) {
    std::vector<std::string> posted;
    // The subscription is declared after the vector and is therefore destroyed before it, so the
    // callback does not outlive what it writes to.
    const auto heard = NotifyCenter::GetInstance().observeRaw(
        topics::kShowLog,
        [&](const NotifyData& data) { posted.push_back(std::any_cast<std::string>(data)); });
    LogUtils::i("before init");
    LogUtils::Init();
    LogUtils::e("after");
    // No flush was needed: posting happens with the logging call, even before Init, and the posted
    // text includes the final line break.
    EXPECT_EQ(posted, (std::vector<std::string>{"2024-03-05 09:15:02 [I] before init\n",
                                                "2024-03-05 09:15:02 [E] after\n"}));
}

TEST_F(LogUtilsTest, WaitingLinesAreWrittenWhenTheWindowEnds) {
    LogUtils::Init();
    // The path is copied while the window is still current, because it cannot be asked for once
    // the engine is gone.
    const std::string file = LogUtils::logFilePath();
    LogUtils::e("last words");
    // The scope refers to the engine and has to end first. Setting the pointer to null afterwards
    // turns the delete in TearDown into a no-op.
    scope_.reset();
    delete engine_;
    engine_ = nullptr;
    EXPECT_EQ(readFile(file), "2024-03-05 09:15:02 [E] last words\n");
}

TEST_F(LogUtilsTest, EachWindowWritesOnlyItsOwnLines) {
    QTemporaryDir otherDir;
    // The test owns this second engine and deletes it below, although createEngine hands it out as
    // a reference.
    engine::Engine& chart = engine::Application::instance()->createEngine({.key = "chart2"});
    std::string chartFile;
    {
        // Within this block the chart window is current, so the path, Init and the logged line
        // apply to it; afterwards the main window is current again.
        engine::Engine::Scope scope(chart);
        GlobalStartup::setWritablePath(otherDir.path().toStdString());
        LogUtils::Init();
        LogUtils::i("chart line");
        chartFile = LogUtils::logFilePath();
    }
    LogUtils::Init();
    LogUtils::i("main line");
    LogUtils::flush();
    // The chart line was not flushed explicitly; deleting the engine is what writes it. The folder
    // otherDir is still alive at this point.
    delete &chart;
    EXPECT_EQ(readFile(LogUtils::logFilePath()), "2024-03-05 09:15:02 [I] main line\n");
    EXPECT_NE(readFile(chartFile).find("[I] chart line\n"), std::string::npos);
    EXPECT_EQ(readFile(chartFile).find("main line"), std::string::npos);
}

TEST_F(LogUtilsTest, ExportCopiesWhatWasFlushedAndNothingBeforeInit) {
    const std::string target = dataPath("export.txt");
    LogUtils::i("x");
    LogUtils::exportLog(target);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(target)));
    LogUtils::Init();
    // Not flushed yet: the file does not exist and the copy fails quietly.
    LogUtils::exportLog(target);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(target)));
    LogUtils::flush();
    LogUtils::i("not flushed");
    LogUtils::exportLog(target);
    // The export is a copy of the file, so the line still waiting in memory is absent from it.
    EXPECT_EQ(readFile(target), "2024-03-05 09:15:02 [I] x\n");
    // A second export replaces the first.
    LogUtils::flush();
    LogUtils::exportLog(target);
    EXPECT_EQ(readFile(target), readFile(LogUtils::logFilePath()));
}

TEST_F(LogUtilsTest, WithoutAWritableFolderLinesKeepWaiting) {
    GlobalStartup::setWritablePath("");
    LogUtils::Init();
    // Without a folder Init sets no file name, and the flush below must keep the line instead of
    // discarding it.
    EXPECT_EQ(LogUtils::logFilePath(), "");
    LogUtils::e("kept");
    LogUtils::flush();
    // Once a folder is known, a later Init takes the waiting lines.
    GlobalStartup::setWritablePath(dir_.path().toStdString());
    LogUtils::Init();
    LogUtils::flush();
    EXPECT_EQ(readFile(LogUtils::logFilePath()), "2024-03-05 09:15:02 [E] kept\n");
}

TEST(LogUtilsOutsideWindows, LoggingWithoutAWindowDoesNotCrash) {
    // This is a plain TEST with no fixture, so no engine is current. The assertion guards that
    // precondition, without which the two calls would prove nothing.
    ASSERT_EQ(engine::Engine::current(), nullptr);
    EXPECT_NO_FATAL_FAILURE(LogUtils::e("nobody listens"));
    EXPECT_NO_FATAL_FAILURE(LogUtils::flush());
}

}  // namespace
}  // namespace quillon
