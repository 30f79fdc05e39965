/*
 * Starts the built program as a child process and judges it by its exit code and its error output.
 * The child and a copy played by the test share one runtime folder, and through it they find the
 * same lock and socket. A played copy must exist before the child starts, or the child would find
 * the lock free. It answers from the test's event loop, which therefore has to run while the child
 * does.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include "screenshot/program.h"
#include "screenshot/single_instance.h"
#include "screenshot/tests/shot_test_util.h"

namespace quillon::screenshot {
namespace {

using testing::pumpUntil;

// The real program, started as the terminal starts it, in a runtime folder of its own.
class ShotProgram : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(runtime_.isValid()); }

    struct Run {
        // Stays -1 for a program that did not end normally, such as after a crash, so it cannot be
        // taken for one of the exit codes.
        int code = -1;
        QString log;
    };
    // Runs the program to its end while this thread's event loop stays free to answer it.
    Run run(const QStringList& arguments, const QProcessEnvironment& extra = {},
            const QString& program = QStringLiteral(QUILLON_SHOT_PROGRAM)) {
        QProcess process;
        // Built in layers: the test's own environment, then the private folder and the offscreen
        // platform, then the case's values, which win. "<unset>" removes a variable, as an empty
        // value would not be the same as a missing one.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime_.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        for (const QString& key : extra.keys()) {
            if (extra.value(key) == "<unset>")
                env.remove(key);
            else
                env.insert(key, extra.value(key));
        }
        process.setProcessEnvironment(env);
        process.start(program, arguments);
        // EXPECT and not ASSERT, as ASSERT can only be used in functions that return nothing.
        EXPECT_TRUE(process.waitForStarted(5000));
        // Waiting with waitForFinished() would block this thread, and a played copy could then not
        // answer the child.
        EXPECT_TRUE(pumpUntil([&] { return process.state() == QProcess::NotRunning; },
                              std::chrono::seconds(30)));
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardError())};
    }
    QProcessEnvironment env(std::initializer_list<std::pair<QString, QString>> values) {
        QProcessEnvironment out;
        for (const auto& [key, value] : values)
            out.insert(key, value);
        return out;
    }

    QTemporaryDir runtime_;
};

// A running copy as the test plays it: it holds the lock and answers as told.
class PlayedRunningCopy final : public ArgumentsTaker {
  public:
    // With listening false the copy holds the lock but opens no socket, like a copy that hangs.
    // With takes false it answers, but with a refusal.
    explicit PlayedRunningCopy(const QString& folder, bool listening, bool takes)
        : lock_(folder), takes_(takes) {
        EXPECT_TRUE(lock_.acquire());
        if (listening) {
            EXPECT_TRUE(server_.listen(lock_.serverName()));
            server_.setTaker(this);
        }
    }
    bool takeArguments(const std::vector<std::string>& arguments) override {
        taken.push_back(arguments);
        return takes_;
    }
    std::vector<std::vector<std::string>> taken;

  private:
    // Members are destroyed in reverse order, so the server stops before the lock is released, and
    // no other copy can hold the lock while this one still listens.
    InstanceLock lock_;
    ArgumentServer server_;
    bool takes_;
};

TEST_F(ShotProgram, ExitCodesOfTheProgram) {
    // The second case replaces the offscreen platform with xcb and removes both display variables.
    // Code 1 means that the program ended by itself; an abort inside Qt would come back from run()
    // as -1.
    const struct {
        const char* name;
        QProcessEnvironment env;
        int code;
        const char* says;
    } cases[] = {
        {"a display without screens to grab", env({}), int(ExitCode::NoScreenGrab),
         "cannot capture the screen: the display platform \"offscreen\" has no screen"},
        {"no display at all",
         env({{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", "<unset>"}, {"WAYLAND_DISPLAY", "<unset>"}}),
         int(ExitCode::Failed), "could not connect to display"},
    };
    for (const auto& c : cases) {
        const Run result = run({"--shot", "[[0.0,0.0,10.0,10.0]]"}, c.env);
        EXPECT_EQ(result.code, c.code) << c.name << "\n" << result.log.toStdString();
        EXPECT_TRUE(result.log.contains(c.says)) << c.name << "\n" << result.log.toStdString();
        EXPECT_TRUE(result.log.contains("screenshot: ")) << "every line names the program";
    }
}

TEST_F(ShotProgram, ASecondStartHandsItsArgumentsToTheRunningCopy) {
    PlayedRunningCopy running(runtime_.path(), /*listening=*/true, /*takes=*/true);
    const Run result = run({"--shot", "[[1.0,2.0,3.0,4.0]]"});
    EXPECT_EQ(result.code, int(ExitCode::Done)) << result.log.toStdString();
    EXPECT_TRUE(result.log.contains("another copy runs; it took the arguments"));
    // The taken list starts with "--shot": the program's own path is not forwarded.
    EXPECT_EQ(running.taken,
              (std::vector<std::vector<std::string>>{{"--shot", "[[1.0,2.0,3.0,4.0]]"}}));
}

TEST_F(ShotProgram, ASecondStartThatIsNotTakenDoesNotEndAsASuccess) {
    {
        // Lives in a block of its own so that its lock is free again when the silent copy below
        // acquires the same one.
        PlayedRunningCopy refusing(runtime_.path(), /*listening=*/true, /*takes=*/false);
        const Run refused = run({"--shot", "[]"});
        EXPECT_EQ(refused.code, int(ExitCode::NotForwarded)) << refused.log.toStdString();
        EXPECT_TRUE(refused.log.contains("refused the arguments"));
        // One entry: the refusal was final and the program did not send the arguments again.
        EXPECT_EQ(refusing.taken.size(), 1u);
    }
    // The running copy holds the lock but never answers.
    PlayedRunningCopy silent(runtime_.path(), /*listening=*/false, /*takes=*/true);
    // The program has to give up by itself here, within the 30 seconds that run() allows.
    const Run unanswered = run({"--shot", "[]"});
    EXPECT_EQ(unanswered.code, int(ExitCode::NotForwarded)) << unanswered.log.toStdString();
    EXPECT_TRUE(unanswered.log.contains("did not answer; the arguments were not handed over"));
}

TEST_F(ShotProgram, AnArgumentThatIsNotUtf8ReachesTheRunningCopyEmptyAndIsLogged) {
    // The shell gets the program's path as $0, and exec replaces the shell with the program, so
    // the exit code and the log are the program's own. '\377' is octal for the byte 0xff, which
    // never occurs in valid UTF-8.
    PlayedRunningCopy running(runtime_.path(), /*listening=*/true, /*takes=*/true);
    // Only a shell makes the byte 0xff an argument of its own.
    const Run result = run({"-c", R"sh(exec "$0" --shot "$(printf '\377')" last)sh",
                            QStringLiteral(QUILLON_SHOT_PROGRAM)},
                           {}, QStringLiteral("/bin/sh"));
    EXPECT_EQ(result.code, int(ExitCode::Done)) << result.log.toStdString();
    // Counted from 1 after the program's name: "--shot" is argument 1, the bad byte argument 2.
    EXPECT_TRUE(result.log.contains("argument 2 is not valid UTF-8"));
    // The bad argument becomes an empty text and is not dropped, so "last" keeps its place as the
    // third.
    EXPECT_EQ(running.taken, (std::vector<std::vector<std::string>>{{"--shot", "", "last"}}));
}

}  // namespace
}  // namespace quillon::screenshot
