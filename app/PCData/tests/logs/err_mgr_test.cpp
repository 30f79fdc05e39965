/*
 * Checks how errors from different sources end up in the log: Qt messages, exceptions leaving
 * event handlers, failures nobody waited for, and crashes. The first fixture works in the running
 * process and collects each entry from the log topic, with a fixed clock so that whole entries can
 * be compared. The second one crashes a child process and then reads the log file it left, because
 * nothing in memory survives that. An ordinary error appears as a group of entries between a start
 * and an end marker, whereas a toolkit error is one entry with the markers inside.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QLoggingCategory>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/NetModule/events/notify_center.h"
#include "app/PCData/err_mgr.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/tests/logs/window_fixture.h"
#include "engine/core/ports.h"
#include "engine/core/unawaited.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::testing::pumpUntil;

class ErrMgrTest : public testing::WindowFixture {
  protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // Every entry then carries the same time stamp, which body() removes as a fixed text.
        LogUtils::setClockForTesting([] { return at(2024, 3, 5, 9, 15, 2); });
        LogUtils::Init();
        ErrMgr::install();
        // Subscribed last, so entries_ starts with what the test itself causes.
        logs_ = NotifyCenter::GetInstance().observeRaw(
            topics::kShowLog, [this](const NotifyData& data) {
                entries_.push_back(std::any_cast<std::string>(data));
            });
    }

    // An entry without its time stamp and level.
    static std::string body(const std::string& entry) {
        // Also pins the level: an entry logged as anything but an error fails here.
        const std::string head = "2024-03-05 09:15:02 [E] ";
        EXPECT_EQ(entry.rfind(head, 0), 0u) << entry;
        // Drops the head and the final line break. For the 24 characters of the head, "boom" and a
        // line break, that is 29 - 24 - 1 = 4 characters.
        return entry.substr(head.size(), entry.size() - head.size() - 1);
    }

    // Checks the five entries of a zone error and returns its stack text.
    std::string expectZoneEntries(const std::string& error) {
        EXPECT_EQ(entries_.size(), 5u);
        // ASSERT macros cannot be used in a function that returns a value, so this check keeps the
        // indexes below in range.
        if (entries_.size() != 5) return {};
        EXPECT_EQ(body(entries_[0]), "AppErr >>>> start");
        EXPECT_EQ(body(entries_[1]), error);
        EXPECT_EQ(body(entries_[2]), "---------------");
        EXPECT_EQ(body(entries_[4]), "AppErr >>>> end");
        // The fourth entry is the stack. It differs from run to run, so the caller decides what to
        // look for in it.
        return body(entries_[3]);
    }

    std::vector<std::string> entries_;
    engine::Subscription logs_;
};

// One category carries the application's prefix and the other does not; otherwise the cases below
// use them alike.
Q_LOGGING_CATEGORY(lcAppTest, "quillon.preferences")
Q_LOGGING_CATEGORY(lcForeign, "qt.foreign")

TEST_F(ErrMgrTest, WarningsOfTheApplicationsCategoriesReachTheLog) {
    struct Case {
        const char* name;
        std::function<void()> emit;
        std::string entry;  // empty: none
    };
    // Warnings and critical messages of the application are both logged as errors, with the
    // category's name in front. Debug output and other categories leave no entry.
    const Case cases[] = {
        {"application warning", [] { qCWarning(lcAppTest, "file %s was damaged", "prefs.json"); },
         "quillon.preferences: file prefs.json was damaged"},
        {"application critical", [] { qCCritical(lcAppTest, "cannot write"); },
         "quillon.preferences: cannot write"},
        {"application debug", [] { qCDebug(lcAppTest, "chatter"); }, ""},
        {"other category", [] { qCWarning(lcForeign, "not ours"); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so entries of the previous case must go first.
        entries_.clear();
        c.emit();
        if (c.entry.empty()) {
            EXPECT_TRUE(entries_.empty());
        } else {
            ASSERT_EQ(entries_.size(), 1u);
            EXPECT_EQ(body(entries_[0]), c.entry);
        }
    }
}

TEST_F(ErrMgrTest, AnErrorEscapingAnEventHandlerIsLoggedBetweenMarkersWithAStack) {
    // Read before the error, so the file compared at the end is the one in use when it happened.
    const std::string file = LogUtils::logFilePath();
    // Posted, not called directly, so that the exception leaves a handler while the event loop is
    // delivering the event.
    engine_->post([] { throw std::runtime_error("boom in a handler"); });
    ASSERT_TRUE(pumpUntil([&] { return entries_.size() >= 5; }));
    const std::string stack = expectZoneEntries("boom in a handler");
    // Headed as the catch site, then one frame a line, most recent first; the delivery of the
    // event is on it.
    EXPECT_EQ(stack.rfind("caught at (not where it was thrown):\n#0  ", 0), 0u) << stack;
    EXPECT_NE(stack.find("\n#1  "), std::string::npos);
    // Qt hands events over through functions named notify, so that name in the stack shows that it
    // includes the delivery.
    EXPECT_NE(stack.find("notify"), std::string::npos) << stack;
    // Flushed at once, without waiting for the timer.
    std::string expected;
    // The file must equal the entries joined together: nothing missing, nothing extra, and in the
    // same order.
    for (const std::string& e : entries_)
        expected += e;
    EXPECT_EQ(readFile(file), expected);
}

TEST_F(ErrMgrTest, AnUnawaitedFailureReachesTheZoneHandler) {
    engine_->post([] {
        // The entry is built from the operation, the error code and the message: "<operation>
        // failed: <code>: <message>".
        engine::reportUnawaited("MultiWindow.emit", {"channelError", "no window", {}});
    });
    ASSERT_TRUE(pumpUntil([&] { return entries_.size() >= 5; }));
    expectZoneEntries("MultiWindow.emit failed: channelError: no window");
}

TEST_F(ErrMgrTest, ZonedRunCatchesWhatTheBodyThrows) {
    bool ran = false;
    ErrMgr::zonedRun([&] {
        ran = true;
        // Neither an exception object nor a string, so no text can be taken from it. zonedRun
        // returns normally all the same, and the entries are there without pumping events.
        throw 7;
    });
    EXPECT_TRUE(ran);
    expectZoneEntries("an error of an unknown kind");
}

TEST_F(ErrMgrTest, TheStackGoesToTheHomePageDialogOnlyOnceItIsSet) {
    std::vector<std::string> dialogs;
    // A null stack leaves out the stack entry, so this error makes four entries instead of five.
    ErrMgr::zoneError("before home", nullptr);
    const std::vector<std::string> frames{"frame a", "frame b"};
    // Has a stack, but no StackDialog is installed yet: it is logged in full and shown nowhere.
    ErrMgr::zoneError("login page showing", &frames);
    EXPECT_TRUE(dialogs.empty());
    // Records the text it is asked to show, so the test can tell how often and with what it was
    // called.
    struct Dialog final : StackDialog {
        explicit Dialog(std::vector<std::string>& shown) : shown(shown) {}
        void showStack(const std::string& text) override { shown.push_back(text); }
        std::vector<std::string>& shown;
    };
    engine::PortRegistry::current().install<StackDialog>(std::make_shared<Dialog>(dialogs));
    ErrMgr::zoneError("home built", &frames);
    // Only the error raised after the installation is shown; earlier ones are not delivered later.
    // Frames are numbered from 0 and joined without a final line break.
    EXPECT_EQ(dialogs, (std::vector<std::string>{"#0  frame a\n#1  frame b"}));
    // Without a stack: four entries and no dialog.
    ASSERT_EQ(entries_.size(), 4u + 5u + 5u);
    EXPECT_EQ(body(entries_[1]), "before home");
    EXPECT_EQ(body(entries_[3]), "AppErr >>>> end");
    // Index 7 is the stack of the second error: four entries of the first, then the fourth of its
    // own five.
    EXPECT_EQ(body(entries_[7]), "#0  frame a\n#1  frame b");
}

// The markers, the message and the stack are joined by " \r\n " into a single entry, while the
// frames within the stack are separated by a plain line break.
TEST_F(ErrMgrTest, ToolkitErrorsAreOneEntry) {
    struct Case {
        const char* name;
        ErrMgr::ErrorDetails details;
        const char* expected;
    };
    const std::vector<Case> cases{
        {"without a stack",
         {"layout overflow", std::nullopt},
         "TovelErr >>>> start \r\n layout overflow \r\n TovelErr >>>> end"},
        {"with a stack",
         {"paint failed", std::vector<std::string>{"paint", "update"}},
         "TovelErr >>>> start \r\n paint failed \r\n #0  paint\n#1  update\r\n TovelErr >>>> end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        entries_.clear();
        ErrMgr::CatchErr(c.details);
        ASSERT_EQ(entries_.size(), 1u);
        EXPECT_EQ(body(entries_[0]), c.expected);
    }
}

// An exception is described by its what() text and a thrown std::string by itself. Any other type
// gets a fixed text, and a null pointer a different one.
TEST_F(ErrMgrTest, ErrorObjectsAreDescribedByTheirText) {
    EXPECT_EQ(ErrMgr::describe(std::make_exception_ptr(std::logic_error("bad state"))),
              "bad state");
    EXPECT_EQ(ErrMgr::describe(std::make_exception_ptr(std::string("a text"))), "a text");
    EXPECT_EQ(ErrMgr::describe(std::make_exception_ptr(3.5)), "an error of an unknown kind");
    EXPECT_EQ(ErrMgr::describe(nullptr), "unknown error");
}

// A crash report must survive the process: the child writes it, the parent reads the file.
class ErrMgrDeathTest : public ::testing::Test {
  protected:
    // The name is fixed, not random, because the child process runs the test again from its start
    // and has to arrive at the same folder as the parent. Emptying it removes the log of an
    // earlier run, which would break the count in logText().
    static std::string folder(const char* name) {
        const QString path = QDir(QString::fromStdString(::testing::TempDir()))
                                 .filePath(QStringLiteral("quillon_errmgr_") + name);
        QDir(path).removeRecursively();
        QDir().mkpath(path);
        return path.toStdString();
    }

    // Runs in the child: a window with its log, the handlers, then the crash.
    static void crashIn(const std::string& dir, const std::function<void()>& crash) {
        // Not deleted here, since crash() is expected to end the process.
        engine::Engine& window = engine::Application::instance()->createEngine({.key = "main"});
        engine::Engine::Scope scope(window);
        GlobalStartup::setWritablePath(dir);
        LogUtils::Init();
        ErrMgr::install();
        // Still waiting in memory when the crash comes, so finding it in the file proves that the
        // crash handler wrote out the pending lines.
        LogUtils::i("before the crash");
        crash();
    }

    static std::string logText(const std::string& dir) {
        const QStringList files = QDir(QString::fromStdString(dir + "/log")).entryList(QDir::Files);
        // No file or several give an empty text, which makes the searches in the calling test
        // fail.
        if (files.size() != 1) return {};
        return testing::WindowFixture::readFile(dir + "/log/" + files.front().toStdString());
    }
};

TEST_F(ErrMgrDeathTest, TerminateWritesTheMarkersAndTheWaitingLines) {
    // In this style the child is a fresh start of the test program, not a bare fork, so it does
    // not inherit a half-copied state of the parent's threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string dir = folder("terminate");
    // The empty pattern accepts any error output; the point is that the process dies. The log is
    // examined afterwards.
    EXPECT_DEATH(crashIn(dir, [] { std::terminate(); }), "");
    const std::string text = logText(dir);
    const auto before = text.find("[I] before the crash\n");
    const auto start = text.find("[E] AppErr >>>> start\n");
    // std::terminate() is called with no exception in flight, hence this text in place of a
    // description.
    const auto error = text.find("[E] terminate: no active error\n");
    const auto stack = text.find("[E] #0  ");
    const auto end = text.find("[E] AppErr >>>> end\n");
    // find() returns npos, the largest value, for text that is absent. With the end marker known
    // to be found, the chain of comparisons below also fails if any earlier piece is missing.
    ASSERT_NE(end, std::string::npos) << text;
    EXPECT_LT(before, start);
    EXPECT_LT(start, error);
    EXPECT_LT(error, stack);
    EXPECT_LT(stack, end);
    // Not reached when the assertion above fails, so the folder then stays for inspection.
    QDir(QString::fromStdString(dir)).removeRecursively();
}

TEST_F(ErrMgrDeathTest, AFatalToolkitMessageIsLoggedBeforeTheAbort) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string dir = folder("fatal");
    // Qt prints the message to the error output before it aborts, and the pattern checks that as
    // well.
    EXPECT_DEATH(crashIn(dir, [] { qFatal("toolkit gave up"); }), "toolkit gave up");
    const std::string text = logText(dir);
    EXPECT_NE(text.find("[I] before the crash\n"), std::string::npos) << text;
    // A fatal message takes the form of a toolkit error, here with a stack starting at frame 0.
    EXPECT_NE(text.find("[E] TovelErr >>>> start \r\n toolkit gave up \r\n #0  "),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\r\n TovelErr >>>> end\n"), std::string::npos);
    QDir(QString::fromStdString(dir)).removeRecursively();
}

// An abort before the next flush: the lines that led to it still reach the file, which did not
// exist until then.
TEST_F(ErrMgrDeathTest, AnAbortWritesTheWaitingLinesBeforeTheProcessEnds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string dir = folder("abort");
    EXPECT_DEATH(crashIn(dir,
                         [] {
                             // Logged immediately before the abort, so no timer has had a chance
                             // to write it.
                             LogUtils::e("the cause");
                             std::abort();
                         }),
                 "");
    const std::string text = logText(dir);
    const auto before = text.find("[I] before the crash\n");
    const auto cause = text.find("[E] the cause\n");
    // The abort handler adds this line after the waiting ones, so the log shows where the process
    // ended. As above, the order checks rely on npos being the largest value.
    const auto marker = text.find("AppErr >>>> abort (SIGABRT): the process ends here\n");
    ASSERT_NE(marker, std::string::npos) << text;
    EXPECT_LT(before, cause);
    EXPECT_LT(cause, marker);
    QDir(QString::fromStdString(dir)).removeRecursively();
}

}  // namespace
}  // namespace quillon
