// A stopped recording reaches the place the user chose only once the recorder has finished the
// file, whichever of the two answers comes first.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <optional>
#include <string>

#include "app/NetModule/tests/net_test_support.h"
#include "app/PCUI/tools/recording_save.h"
#include "app/PCUI/tools/screen_record_panel.h"
#include "app/UI/common/tests/screen_looks.h"
#include "app/packages/window_size/tests/native_fake.h"
#include "engine/core/engine_window.h"

namespace quillon {
namespace {

using engine::Promise;
using engine::Unit;

// WriteOnly truncates, so a second call on the same path replaces the content rather than adding
// to it: "head" followed by "head+index" leaves only "head+index". A failed ASSERT leaves this
// helper alone, not the test that called it. The bytes are on disk once the QFile closes at the
// end of the function.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that is missing or cannot be opened reads as empty, so comparing the result with
// non-empty text fails cleanly when the file is not there.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One run of the test. pathFirst picks which of the two promises completes first; moved is both
// the value the callback must get and the choice of which file is checked afterwards.
struct Order {
    const char* what;
    bool pathFirst;
    std::optional<std::string> chosen;  // relative to the folder; none for a cancel
    bool moved;
};

TEST(RecordingSave, TheMoveWaitsForTheRecorderToFinishTheFile) {
    const Order orders[] = {
        {"the user picks the place while the recorder still writes", true, "saved.mp4", true},
        {"the recorder finishes before the user picks", false, "saved.mp4", true},
        {"a cancelled dialog keeps the recording where it is", true, std::nullopt, false},
    };
    for (const Order& o : orders) {
        SCOPED_TRACE(o.what);
        QTemporaryDir dir;
        const QString temp = dir.filePath("cap.mp4");
        writeFile(temp, "head");
        Promise<Unit> finished;
        Promise<std::optional<std::string>> chosen;
        // Three states matter here: empty means the callback has not run, false means it ran
        // without moving the file, true means it moved it. A cancel has to end in false, not in
        // silence.
        std::optional<bool> done;
        // Both futures are still pending at this call. The callback writes to done by reference,
        // so both promises are completed while done is still in scope.
        RecordingSave::moveWhenFinished(finished.future(), chosen.future(), temp.toStdString(),
                                        [&](bool moved) { done = moved; });
        // For a cancel this stays empty, and that empty value is what the dialog's promise
        // delivers; otherwise the name becomes a full path inside the temporary folder.
        const std::optional<std::string> target =
            o.chosen ? std::optional<std::string>(
                           dir.filePath(QString::fromStdString(*o.chosen)).toStdString())
                     : std::nullopt;
        if (o.pathFirst) {
            chosen.complete(target);
            EXPECT_FALSE(done.has_value()) << "nothing moves before the recorder has finished";
            EXPECT_TRUE(QFile::exists(temp));
            // The recorder writes the rest of the file as it stops.
            writeFile(temp, "head+index");
            finished.complete(Unit{});
        } else {
            writeFile(temp, "head+index");
            finished.complete(Unit{});
            // The file is complete but has no destination yet, so the callback must still be
            // waiting.
            EXPECT_FALSE(done.has_value());
            chosen.complete(target);
        }
        // No events are pumped between the second complete() and this line, so the callback has to
        // have run by the time that call returned. The ASSERT also guards the dereference below.
        ASSERT_TRUE(done.has_value());
        EXPECT_EQ(*done, o.moved);
        // target holds a value only in the cases that move, so it is dereferenced in this branch
        // alone.
        if (o.moved) {
            EXPECT_FALSE(QFile::exists(temp));
            EXPECT_EQ(readFile(QString::fromStdString(*target)), "head+index") << "the whole file";
        } else {
            EXPECT_EQ(readFile(temp), "head+index");
        }
    }
}

TEST(RecordingSave, AFailedStopStillSavesWhatWasWrittenAndAnExistingFileIsReplaced) {
    QTemporaryDir dir;
    const QString temp = dir.filePath("cap.mp4");
    const QString target = dir.filePath("old.mp4");
    writeFile(temp, "new");
    writeFile(target, "old");
    Promise<Unit> finished;
    std::optional<bool> done;
    // The path is already answered when the call is made, which leaves the recorder's future as
    // the only thing to wait for.
    RecordingSave::moveWhenFinished(
        finished.future(), engine::Future<std::optional<std::string>>::ready(target.toStdString()),
        temp.toStdString(), [&](bool moved) { done = moved; });
    EXPECT_FALSE(done.has_value());
    // A failure ends the wait just as a success does: the move goes ahead with whatever is in the
    // file, here "new".
    finished.complete(engine::Failure{"E_STOP", "busy", {}});
    // Comparing whole optionals fails both for a callback that never ran and for one that reported
    // false.
    ASSERT_EQ(done, std::optional<bool>(true));
    EXPECT_EQ(readFile(target), "new");
    EXPECT_FALSE(RecordingSave::moveFile(temp.toStdString(), target.toStdString()))
        << "nothing left to move";
}

class RecordBar : public net_test::Windows {};

TEST_F(RecordBar, ABarClosedWhileItsStartIsPendingStopsTheRecorderWhenItStarts) {
    engine::Engine& main = open("main");
    // Held in an optional so that the fake can be built and destroyed inside an engine scope,
    // while the test enters and leaves that scope in between.
    std::optional<testing::NativeFake> recorder;
    {
        engine::Engine::Scope scope(main);
        // Without a handler the fake answers nothing by itself: the start call waits in held until
        // the test replies to it.
        recorder.emplace(main, "screen_recorder");
        auto* bar = new ScreenRecordPanel(&main.window());
        bar->onPressPlay();
        bar->onPressClose();
    }
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return recorder->held.size() == 1; }));
    engine::testing::drainEvents();  // the bar is gone
    {
        engine::Engine::Scope scope(main);
        // The reply to start arrives when no bar is left to receive it; the stop expected below
        // must therefore come from something that outlives the bar.
        recorder->held[0]->success(true);
    }
    EXPECT_TRUE(engine::testing::pumpUntil([&] {
        return recorder->methods() == std::vector<std::string>{"start", "stop"};
    }));
    // The fake is reset by hand because locals are destroyed in reverse order: the scope would go
    // first and the fake would then be destroyed outside it.
    engine::Engine::Scope scope(main);
    recorder.reset();
}

// The bar's state reads in the window's language, stopped and while it records, in either
// skin at either scale.
TEST_F(RecordBar, TheStateReadsInTheWindowsLanguage) {
    engine::Engine& main = open("main");
    std::optional<testing::NativeFake> recorder;
    {
        engine::Engine::Scope scope(main);
        // Every start and stop succeeds at once.
        recorder.emplace(
            main, "screen_recorder",
            [](const engine::MethodCall&, engine::MethodReply& reply) { reply.success(true); });
    }
    for (const testing::ScreenLook& look : testing::everyScreenLook()) {
        ScreenRecordPanel* bar = nullptr;
        // The look outlasts the first engine scope: it is set inside that one, stays in force
        // while events are pumped, and is put back inside the second.
        std::optional<testing::ScreenLookScope> inForce;
        {
            engine::Engine::Scope scope(main);
            inForce.emplace(look);
            bar = new ScreenRecordPanel(&main.window());
            // faults() gives an empty string when nothing is wrong, so a failure prints the
            // complaints themselves.
            EXPECT_EQ(inForce->check().faults(*bar, QStringLiteral("stopped")), "");
            bar->onPressPlay();
        }
        // The fake answers start at once, yet the bar may learn of it only through the event loop,
        // so the recording state is waited for with the scope released.
        EXPECT_TRUE(engine::testing::pumpUntil([&] { return bar->recording(); }));
        engine::Engine::Scope scope(main);
        EXPECT_EQ(inForce->check().faults(*bar, QStringLiteral("recording")), "");
        bar->onPressClose();
        // Put back before the scope on this engine ends, for the same destruction order as with
        // the fake.
        inForce.reset();
    }
    engine::Engine::Scope scope(main);
    recorder.reset();
}

}  // namespace
}  // namespace quillon
