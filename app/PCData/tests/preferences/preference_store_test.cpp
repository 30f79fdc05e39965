/*
 * Runs the preference store inside real engines that share one temporary folder, and checks what a
 * window keeps in memory, what it forwards and what reaches the file. A test enters an engine's
 * Scope before it calls UserDefault, because the calls act for the window in scope. The main
 * window writes the file; a chart window loads it at its start and sends its writes to the main
 * window as JSON text. After the first write the file lags behind memory, so tests pump the event
 * loop, call flush() or end the window before they compare its text.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/PCData/global_startup.h"
#include "app/PCData/user_default.h"
#include "app/packages/multi_window/multi_window.h"
#include "app/packages/platform/target_platform.h"
#include "engine/core/application.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::Application;
using engine::EncodableValue;
using engine::Engine;
using engine::testing::drainEvents;
using engine::testing::pumpUntil;
using Json = nlohmann::ordered_json;
using Kind = TargetPlatform::Kind;

// A file that does not exist or cannot be opened reads as empty bytes, so a caller that must tell
// the two apart checks QFile::exists as well.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT leaves this helper but not the test that called it. The file closes when f goes out
// of scope, so the bytes are on disk before the next engine starts.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Windows share one application-support folder; each starts the way the entry routine starts
// it: identity from its arguments, then the preference store.
class PreferenceStore : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    // An engine may still write waiting values while it is deleted. The temporary folder is a
    // member of the fixture and goes away after TearDown, so that last write still finds its
    // place.
    void TearDown() override {
        for (Engine* e : opened_)
            delete e;
        drainEvents();
    }

    // Starts a window and returns with its scope closed again; the caller opens its own. The main
    // window gets no arguments, while open("chart2", 2) passes {"key":"chart2","index":2}. The key
    // is pasted into the JSON unescaped, so it must hold no quote or backslash.
    Engine& open(const std::string& key, int index, Kind kind = Kind::linux) {
        std::vector<std::string> args;
        if (key != "main")
            args.push_back(R"({"key":")" + key + R"(","index":)" + std::to_string(index) + "}");
        Engine& e =
            Application::instance()->createEngine({.key = key, .index = index, .arguments = args});
        // Recorded before the start-up calls, so TearDown deletes the engine even if a later step
        // fails the test.
        opened_.push_back(&e);
        Engine::Scope scope(e);
        TargetPlatform::GetInstance().setKind(kind);
        // The folder and the window's identity must be set before Init: the first says where the
        // file is, the second whether this window writes it or forwards.
        GlobalStartup::setWritablePath(dir_.path().toStdString());
        MultiWindow::init(e.arguments());
        UserDefault::Init();
        return e;
    }
    QString storePath() const { return dir_.filePath("shared_preferences.json"); }

    QTemporaryDir dir_;
    // Owns the engines. A test that deletes one itself has to take it out of this list first, or
    // TearDown would delete it a second time.
    std::vector<Engine*> opened_;
};

// One row serves both directions: write runs in the chart window and must produce message, and the
// same message is later applied in the main window and must produce the value.
struct ForwardCase {
    const char* name;
    std::function<void()> write;
    const char* message;
};

TEST_F(PreferenceStore, AChartWindowsWriteReachesTheMainWindowAsItsWindowMessage) {
    // The messages are compared as text, so the order op, key, type, data and the lack of spaces
    // count too. The 2.0 must not shrink to 2, and the empty string must survive as a list
    // element.
    const std::vector<ForwardCase> cases = {
        {"int", [] { UserDefault::SetIntForKey("globalScale", 2); },
         R"({"op":"setDefault","key":"globalScale","type":"int","data":2})"},
        {"bool", [] { UserDefault::SetBoolForKey("autoLogin", false); },
         R"({"op":"setDefault","key":"autoLogin","type":"bool","data":false})"},
        {"double stays a real", [] { UserDefault::SetDoubleForKey("ratio", 2.0); },
         R"({"op":"setDefault","key":"ratio","type":"double","data":2.0})"},
        {"string as UTF-8", [] { UserDefault::SetStringForKey("name", "澜策 \"q\""); },
         R"({"op":"setDefault","key":"name","type":"string","data":"澜策 \"q\""})"},
        {"list",
         [] {
             UserDefault::SetStringListForKey("codes", {"XAUUSD.GOODS", ""});
         },
         R"({"op":"setDefault","key":"codes","type":"list","data":["XAUUSD.GOODS",""]})"},
    };
    Engine& main = open("main", 0);
    {
        Engine::Scope scope(main);
        UserDefault::SetIntForKey("globalScale", 1);
    }
    // The chart loads its copy after the main window stored the old value.
    Engine& chart = open("chart2", 2);
    // Declared outside the scope block so that the listener is still there while the rows run.
    std::shared_ptr<MultiWindow> chartInMain;
    std::vector<DataEvent> received;
    engine::Subscription subscription;
    {
        Engine::Scope scope(main);
        // Built in the main window's scope but named after the chart: this is the main window's
        // handle on chart2, and its events are what that chart sends.
        chartInMain = std::make_shared<MultiWindow>("chart2", 2);
        auto events = chartInMain->events();
        ASSERT_TRUE(events.ok()) << events.failure().message;
        subscription = events->listen([&](const DataEvent& e) { received.push_back(e); });
    }
    // Lets work queued by the two starts finish first, so the snapshot of the file is a settled
    // one.
    drainEvents();
    const QByteArray fileBefore = readFile(storePath());

    for (const ForwardCase& c : cases) {
        received.clear();
        {
            Engine::Scope scope(chart);
            c.write();
        }
        ASSERT_TRUE(pumpUntil([&] { return !received.empty(); })) << c.name;
        // The wait stops at the first message. Draining once more gives a duplicate the chance to
        // arrive, which is what makes the count of exactly one meaningful.
        drainEvents();
        ASSERT_EQ(received.size(), 1u) << c.name;
        EXPECT_EQ(received[0].type, DataEventType::user) << c.name;
        EXPECT_EQ(received[0].from, "chart2") << c.name;
        // The payload is one JSON string, not a decoded map; the receiver has to parse it before
        // applying it.
        EXPECT_EQ(received[0].data, EncodableValue(std::string(c.message))) << c.name;
    }
    EXPECT_EQ(readFile(storePath()), fileBefore) << "only the main window writes the file";
    {
        Engine::Scope scope(chart);
        // Forwarding does not touch the sender's own copy: the chart has sent 2 but still reads
        // the 1 it loaded, and a name it has just sent still gives the default.
        EXPECT_EQ(UserDefault::GetIntForKey("globalScale"), 1) << "the chart's copy is unchanged";
        EXPECT_EQ(UserDefault::GetStringForKey("name", "none"), "none");
    }
    {
        Engine::Scope scope(main);
        EXPECT_EQ(UserDefault::GetIntForKey("globalScale"), 1) << "nothing written until handled";
        // The listener above merely records, so the values enter the main store here, through an
        // explicit call for each message.
        for (const ForwardCase& c : cases)
            UserDefault::applyForwardedWrite(Json::parse(c.message));
        EXPECT_EQ(UserDefault::GetIntForKey("globalScale"), 2);
        // The default is the opposite of the stored value, so a lost write would show up as true.
        EXPECT_EQ(UserDefault::GetBoolForKey("autoLogin", true), false);
        EXPECT_EQ(UserDefault::GetDoubleForKey("ratio"), 2.0);
        EXPECT_EQ(UserDefault::GetStringForKey("name"), "澜策 \"q\"");
        EXPECT_EQ(UserDefault::GetStringListForKey("codes"),
                  (std::vector<std::string>{"XAUUSD.GOODS", ""}));
    }
    // The file already holds globalScale 1, so the wait is for the new value and not for the file
    // to appear.
    ASSERT_TRUE(pumpUntil([&] {
        return Json::parse(readFile(storePath()).toStdString(), nullptr, false)["globalScale"] ==
               Json(2);
    }));
}

// A message must be an object with the right op, a key, a known type and data that fits it.
// Nothing is converted: 2.5 sent as int does not become 2, and one number among the strings
// rejects the whole list. The calls stand outside any try block, so a bad message must not throw
// either.
TEST_F(PreferenceStore, ForwardedWritesOfUnknownOrMismatchedTypesAreIgnored) {
    Engine& main = open("main", 0);
    Engine::Scope scope(main);
    UserDefault::SetIntForKey("k", 1);
    for (const char* message : {
             R"({"op":"setDefault","key":"k","type":"float","data":2.5})",
             R"({"op":"setDefault","key":"k","type":"int","data":"2"})",
             R"({"op":"setDefault","key":"k","type":"int","data":2.5})",
             R"({"op":"setDefault","key":"k","type":"list","data":["a",1]})",
             R"({"op":"setDefault","type":"int","data":2})",
             R"({"op":"other","key":"k","type":"int","data":2})",
             R"([1,2])",
         })
        UserDefault::applyForwardedWrite(Json::parse(message));
    EXPECT_EQ(UserDefault::GetIntForKey("k"), 1);
}

// The second engine starts from the file the first one wrote, so a value that lost its type in the
// JSON would come back as the default.
TEST_F(PreferenceStore, TheMainWindowsValuesComeBackWithTheirTypesInTheNextRun) {
    {
        Engine& main = open("main", 0);
        Engine::Scope scope(main);
        // The first value is written at once, so its answer is known.
        EXPECT_TRUE(UserDefault::SetBoolForKey("b", true));
        // This text is 10 bytes long; the wait below looks for a longer file to know that the
        // second write has happened.
        EXPECT_EQ(readFile(storePath()), R"({"b":true})");
        // This is 2^53 + 1, the first whole number a double cannot hold. Passed through a double
        // it would come back as 9007199254740992.
        UserDefault::SetIntForKey("i", 9007199254740993LL);
        // A whole-valued double has to be written as 16.0. Written as 16 it would be read back as
        // an integer, and the double getter does not take another type for granted.
        UserDefault::SetDoubleForKey("d", 16.0);
        EXPECT_TRUE(UserDefault::SetStringForKey("s", "text"));
        UserDefault::SetStringListForKey("l", {"x", "y"});
        // Set and removed before the delayed write, so the key never shows in the file.
        UserDefault::SetIntForKey("gone", 1);
        UserDefault::removeKey("gone");
        EXPECT_EQ(readFile(storePath()), R"({"b":true})") << "the rest together, a moment later";
    }
    // One write for all of them, from the window's loop.
    ASSERT_TRUE(pumpUntil([&] { return readFile(storePath()).size() > 10; }));
    // Keys stand in the order they were first set, which lets the test compare the complete text.
    EXPECT_EQ(readFile(storePath()),
              R"({"b":true,"i":9007199254740993,"d":16.0,"s":"text","l":["x","y"]})");
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).size() == 1) << "no temporary file left";

    Engine& next = open("main", 0);
    Engine::Scope scope(next);
    EXPECT_TRUE(UserDefault::GetBoolForKey("b"));
    EXPECT_EQ(UserDefault::GetIntForKey("i"), 9007199254740993LL);
    EXPECT_EQ(UserDefault::GetDoubleForKey("d"), 16.0);
    EXPECT_EQ(UserDefault::GetStringForKey("s"), "text");
    EXPECT_EQ(UserDefault::GetStringListForKey("l"), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(UserDefault::GetIntForKey("gone", -1), -1);
}

// A key or text that is not UTF-8 cannot go into the file; refused, it leaves the store and
// every later write as they were.
TEST_F(PreferenceStore, KeysAndTextsThatAreNotUtf8AreRefused) {
    // B3 is a UTF-8 continuation byte with no lead byte before it, so the key as a whole is
    // invalid.
    const std::string bad = "noticeRead_id\xB3";
    // A chart window refuses before forwarding: a forwarded write says true.
    for (const auto& [window, index] : {std::pair{"main", 0}, std::pair{"chart2", 2}}) {
        SCOPED_TRACE(window);
        Engine& e = open(window, index);
        Engine::Scope scope(e);
        // The result is left unchecked here; the read of the same key below, which gives -1, shows
        // that nothing was stored.
        UserDefault::SetIntForKey(bad, 1);
        EXPECT_FALSE(UserDefault::SetStringForKey(bad, "text"));
        EXPECT_FALSE(UserDefault::SetStringForKey("s", "\xE0\x80\xAF"));      // overlong "/"
        EXPECT_FALSE(UserDefault::SetStringForKey("s", "\xED\xA0\x80"));      // a surrogate
        EXPECT_FALSE(UserDefault::SetStringForKey("s", "\xF4\x90\x80\x80"));  // past U+10FFFF
        EXPECT_FALSE(UserDefault::SetStringForKey("s", "ab\xE8\x9E"));        // cut short
        // One bad element refuses the complete list: "ok" is not kept either, and the key reads as
        // an empty list.
        UserDefault::SetStringListForKey("l", {"ok", "\xC3"});
        EXPECT_EQ(UserDefault::GetIntForKey(bad, -1), -1);
        EXPECT_EQ(UserDefault::GetStringListForKey("l"), std::vector<std::string>{});
    }
    // A refused write does not even create the file, in either window.
    EXPECT_FALSE(QFile::exists(storePath()));
    Engine& main = open("main", 0);
    Engine::Scope scope(main);
    EXPECT_TRUE(UserDefault::SetStringForKey("s", "螺纹钢 \xF0\x9F\x93\x88"));
    EXPECT_TRUE(UserDefault::flush());
    EXPECT_EQ(readFile(storePath()), R"({"s":"螺纹钢 📈"})");
}

TEST_F(PreferenceStore, AbsentKeysAndValuesOfAnotherTypeGiveTheDefault) {
    Engine& main = open("main", 0);
    Engine::Scope scope(main);
    EXPECT_EQ(UserDefault::GetIntForKey("globalScale"), 0);
    EXPECT_EQ(UserDefault::GetIntForKey("globalScale", 5), 5);
    EXPECT_TRUE(UserDefault::GetStringListForKey("none").empty());
    UserDefault::SetDoubleForKey("real", 1.5);
    UserDefault::SetStringForKey("text", "1");
    // 1.5 is not cut down to 1: a value of another type counts as absent.
    EXPECT_EQ(UserDefault::GetIntForKey("real", 7), 7);
    EXPECT_EQ(UserDefault::GetBoolForKey("text", true), true);
    EXPECT_TRUE(UserDefault::GetStringListForKey("text").empty());
    EXPECT_EQ(UserDefault::GetStringForKey("real", "d"), "d");
}

// For three elements the valid indexes are 0 to 2. An absent key behaves like an empty list, and
// nullopt keeps "no such element" apart from an element that is an empty string.
TEST_F(PreferenceStore, ListElementByIndexIsAbsentOutsideTheList) {
    Engine& main = open("main", 0);
    Engine::Scope scope(main);
    UserDefault::SetStringListForKey("three", {"a", "b", "c"});
    UserDefault::SetStringListForKey("empty", {});
    struct Case {
        const char* key;
        int index;
        std::optional<std::string> expected;
    };
    for (const Case& c : std::vector<Case>{{"three", 0, "a"},
                                           {"three", 2, "c"},
                                           {"three", -1, std::nullopt},
                                           {"three", 3, std::nullopt},
                                           {"empty", 0, std::nullopt},
                                           {"absent", 0, std::nullopt}})
        EXPECT_EQ(UserDefault::GetStringListForKey2Tag(c.key, c.index), c.expected)
            << c.key << " " << c.index;
}

TEST_F(PreferenceStore, ADamagedFileIsKeptAsideAndTheStartGoesOn) {
    struct Case {
        const char* name;
        QByteArray content;
        Kind kind;
    };
    // An empty file counts as damaged as well, and so does valid JSON whose top level is not an
    // object.
    const std::vector<Case> cases = {
        {"truncated", R"({"globalScale":2,"web_uuid":"ab)", Kind::linux},
        {"not JSON", "\x01\x02garbage", Kind::windows},
        {"empty", "", Kind::linux},
        {"not an object", "[1,2]", Kind::macos},
    };
    for (const Case& c : cases) {
        // Starts each row with an empty folder; otherwise the file set aside by the row before
        // would be counted again.
        QDir(dir_.path()).removeRecursively();
        QDir().mkpath(dir_.path());
        writeFile(storePath(), c.content);
        Engine& main = open("main", 0, c.kind);
        Engine::Scope scope(main);
        // The truncated row contains globalScale 2, yet the default 5 comes back: nothing is
        // salvaged from a damaged file.
        EXPECT_EQ(UserDefault::GetIntForKey("globalScale", 5), 5) << c.name;

        const QStringList aside =
            QDir(dir_.path()).entryList({"shared_preferences.json.corrupt-*"}, QDir::Files);
        // Must stop the test on failure, since the next line reads the first entry.
        ASSERT_EQ(aside.size(), 1) << c.name;
        EXPECT_EQ(readFile(dir_.filePath(aside[0])), c.content) << c.name;
        // The damaged file is moved, not copied, so the name is free for the next write.
        EXPECT_FALSE(QFile::exists(storePath())) << c.name;

        UserDefault::SetIntForKey("globalScale", 1);
        EXPECT_TRUE(UserDefault::flush());
        EXPECT_EQ(readFile(storePath()), R"({"globalScale":1})") << c.name;
    }
}

TEST_F(PreferenceStore, RemovingAKeyInAChartWindowStaysInThatWindow) {
    {
        Engine& main = open("main", 0);
        Engine::Scope scope(main);
        UserDefault::SetStringForKey("web_uuid", "u1");
        // The chart loads the file when it opens, so the value has to be on disk by then.
        ASSERT_TRUE(UserDefault::flush());
    }
    const QByteArray file = readFile(storePath());
    Engine& chart = open("chart3", 3);
    Engine::Scope scope(chart);
    EXPECT_EQ(UserDefault::GetStringForKey("web_uuid"), "u1");
    UserDefault::removeKey("web_uuid");
    EXPECT_EQ(UserDefault::GetStringForKey("web_uuid", "none"), "none");
    // The removal changes the chart's copy but not the shared file, so a window that loads the
    // file later finds the key again.
    EXPECT_EQ(readFile(storePath()), file);
}

// A write that cannot reach the file says so, from then on until a write succeeds again; what
// waits is written when the window ends.
TEST_F(PreferenceStore, AFailedWriteIsReportedAndTheLastValuesReachTheFileAtTheEnd) {
    Engine& main = open("main", 0);
    {
        Engine::Scope scope(main);
        // A folder where the file should be: no file can take its place.
        ASSERT_TRUE(QDir().mkpath(storePath()));
        EXPECT_FALSE(UserDefault::SetIntForKey("a", 1)) << "the first write is tried at once";
        EXPECT_FALSE(UserDefault::flush());
        // The results speak of the file, not of memory: the value is kept although the answer is
        // false, and the setters of the other types answer the same way.
        EXPECT_FALSE(UserDefault::SetIntForKey("a", 2));
        EXPECT_FALSE(UserDefault::SetStringForKey("s", "x"));
        EXPECT_FALSE(UserDefault::SetBoolForKey("b", true));
        EXPECT_FALSE(UserDefault::SetDoubleForKey("d", 1.5));
        EXPECT_FALSE(UserDefault::SetStringListForKey("l", {"x"}));
        EXPECT_EQ(UserDefault::GetIntForKey("a"), 2) << "kept in memory";

        ASSERT_TRUE(QDir(storePath()).removeRecursively());
        EXPECT_TRUE(UserDefault::flush());
        // True here means that the last attempt to write succeeded. The 3 itself is still waiting
        // and reaches the file when the engine is deleted below.
        EXPECT_TRUE(UserDefault::SetIntForKey("a", 3));
    }
    // Takes the engine away from TearDown, because the test deletes it itself. The scope has ended
    // by now, so the engine is not current while it goes.
    opened_.clear();
    delete &main;
    // The 3 proves the write at the end. The key a keeps its first place although it was set three
    // times.
    EXPECT_EQ(readFile(storePath()), R"({"a":3,"s":"x","b":true,"d":1.5,"l":["x"]})");
}

}  // namespace
}  // namespace quillon
