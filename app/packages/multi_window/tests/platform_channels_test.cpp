/*
 * Checks which native message each window operation sends on each platform, what the caller gets
 * back and how native failures reach it. The core is a table that pairs an operation with its
 * expected outcome per platform, and two tests walk it. Each table case runs in a fresh engine,
 * because an engine keeps the first implementation installed in it, while FakeNative records the
 * raw messages and plays the native side. The other tests pin the exact bytes of one call, the
 * rule that the first implementation stays, and the refusal to create windows on phones.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/packages/multi_window/multi_window.h"
#include "app/packages/multi_window/tests/multi_window_test_support.h"
#include "app/packages/platform/target_platform.h"
#include "engine/channels/standard_codec.h"
#include "engine/core/application.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::Application;
using engine::ByteSpan;
using engine::EncodableMap;
using engine::EncodableValue;
using engine::Engine;
using engine::Failure;
using engine::Future;
using engine::MethodCall;
using engine::Result;
using engine::StandardMethodCodec;
using engine::Unit;
using Kind = TargetPlatform::Kind;
using multi_window_test::await;

// Used both as the data handed to create and as the data expected on the channel, so the two
// cannot drift apart.
constexpr const char* kChart3 = R"({"key":"chart3","index":3})";

// The default branch means Linux. Phones do not get this far: their table entries are all U(), and
// the test returns before it asks for a channel.
const char* channelOf(Kind kind) {
    switch (kind) {
        case Kind::windows:
            return "multi_window_windows";
        case Kind::macos:
            return "multi_window_macos";
        default:
            return "multi_window_linux";
    }
}

// The native end of the three desktop channels, recording every message byte for byte. It
// answers each call with a canned value, or refuses them all.
class FakeNative {
  public:
    struct Message {
        std::string channel;
        // An owned copy, because the handler receives only a view of the message while the tests
        // read the record after the handler has returned.
        engine::Bytes bytes;
    };

    FakeNative(Engine& host, bool refuse) {
        for (const char* name :
             {"multi_window_windows", "multi_window_macos", "multi_window_linux"}) {
            // All three platforms are covered at once, so a message sent on another platform's
            // channel is recorded and caught too. The event channel is bound for "chart2" alone,
            // the key of the window object that the operations run on.
            for (std::string channel : {std::string(name), std::string(name) + "/events/chart2"})
                host.platformMessenger().setMessageHandler(channel, [this, channel, refuse](
                                                                        ByteSpan message,
                                                                        engine::BinaryReply reply) {
                    messages.push_back({channel, engine::Bytes(message.begin(), message.end())});
                    // Works for the event channels as well, since listening there also arrives as
                    // a method call, named "listen".
                    const auto call = StandardMethodCodec::decodeMethodCall(message);
                    if (refuse) {
                        reply(StandardMethodCodec::encodeError("nativeError", "refused"));
                    } else {
                        reply(StandardMethodCodec::encodeSuccess(answer(call->method)));
                    }
                });
        }
    }

    std::vector<Message> messages;

  private:
    // Methods not listed get a null answer, enough for operations that need only success. The
    // values given here have to agree with the results that the table expects.
    static EncodableValue answer(const std::string& method) {
        if (method == "isCreateMain" || method == "correctPos") return true;
        if (method == "exePath") return "/opt/quillon/quillon";
        return {};
    }
};

// What one operation does on one platform.
struct Expect {
    // With unimplemented the operation fails and sends nothing, with noCall it succeeds and sends
    // nothing, and with call it succeeds after sending exactly one message.
    enum Kind { unimplemented, noCall, call } kind;
    std::string method;
    EncodableValue arguments;
    // The result as the caller sees it, once settle has turned it into an EncodableValue; null
    // when the operation yields only Unit.
    EncodableValue value;
    bool onEventChannel = false;
};
// The test does not compare the remaining fields for this kind, so they stay empty.
Expect U() {
    return {Expect::unimplemented, {}, {}, {}};
}
// The value matters where an operation answers by itself: N(false) is isCreateMainWindow on Linux.
Expect N(EncodableValue value = {}) {
    return {Expect::noCall, {}, {}, std::move(value)};
}
// The value is what the caller ends up with, not the native answer: for create the fake replies
// null, yet the caller gets a window described as "chart3#3".
Expect C(std::string method, EncodableValue arguments = {}, EncodableValue value = {}) {
    return {Expect::call, std::move(method), std::move(arguments), std::move(value)};
}
// The last field sends the check to the event channel, so the message must arrive on a name such
// as "multi_window_linux/events/chart2".
Expect L(std::string listenArgument) {
    return {Expect::call, "listen", std::move(listenArgument), {}, true};
}

// Brings operations with different result types to one type, so that a single table can hold them:
// waits for the answer, passes a failure on, and lets describe convert a value.
template <class T, class F>
Result<EncodableValue> settle(const Future<T>& future, F describe) {
    const Result<T> r = await(future);
    if (!r.ok()) return r.failure();
    return describe(r.value());
}
// Unit has nothing to show, so success becomes null, which matches the default value in C() and
// N().
Result<EncodableValue> settle(const Future<Unit>& future) {
    return settle(future, [](Unit) { return EncodableValue(); });
}
// No waiting is needed because the operation has already returned its result. For a sent call this
// is success before the native side has replied.
Result<EncodableValue> settle(const Result<Unit>& result) {
    if (!result.ok()) return result.failure();
    return EncodableValue();
}

struct Operation {
    const char* name;
    // Run in the main window on its object for chart window "chart2".
    std::function<Result<EncodableValue>(MultiWindow& chart)> run;
    // Whether the caller waits for the native answer (and so sees its failure).
    bool awaited;
    // The last entry serves android, ios and other, which share one expectation.
    Expect windows, macos, linux, elsewhere;
};

// The table is built on the first call and then shared. It holds no window state, because each
// closure gets the chart object of the case being run.
const std::vector<Operation>& operations() {
    // Doubles because QSizeF holds its width and height as doubles, and the test compares encoded
    // bytes, where 800 and 800.0 differ.
    const EncodableValue size = EncodableMap{{"width", 800.0}, {"height", 600.0}};
    static const std::vector<Operation> table = {
        {"create",
         [](MultiWindow&) {
             // Position and maximize are passed on every platform, so the shorter macOS and Linux
             // expectations prove that they are left out there.
             return settle(MultiWindow::create({.key = "chart3",
                                                .index = 3,
                                                .maximize = true,
                                                .data = kChart3,
                                                .size = {800, 600},
                                                .title = "Chart 3",
                                                .x = 10,
                                                .y = -20}),
                           [](const std::shared_ptr<MultiWindow>& w) {
                               // Joins both parts into "chart3#3" to show that the index reaches
                               // the new object although it is not part of the message.
                               return EncodableValue(w->key() + "#" + std::to_string(w->index()));
                           });
         },
         true,
         C("create",
           EncodableMap{{"key", "chart3"},
                        {"size", size},
                        {"title", "Chart 3"},
                        {"data", kChart3},
                        {"x", std::int32_t{10}},
                        {"y", std::int32_t{-20}},
                        {"maximize", true}},
           "chart3#3"),
         C("create",
           EncodableMap{{"key", "chart3"}, {"size", size}, {"title", "Chart 3"}, {"data", kChart3}},
           "chart3#3"),
         C("create",
           EncodableMap{{"key", "chart3"}, {"size", size}, {"title", "Chart 3"}, {"data", kChart3}},
           "chart3#3"),
         U()},
        {"emit", [](MultiWindow& chart) { return settle(chart.emit(R"({"op":"restore"})")); }, true,
         C("emit",
           EncodableMap{{"key", "chart2"}, {"from", "main"}, {"data", R"({"op":"restore"})"}}),
         C("emit",
           EncodableMap{{"key", "chart2"}, {"from", "main"}, {"data", R"({"op":"restore"})"}}),
         C("emit",
           EncodableMap{{"key", "chart2"}, {"from", "main"}, {"data", R"({"op":"restore"})"}}),
         U()},
        {"close",
         [](MultiWindow& chart) {
             // Held in a variable so that the flag can be checked while the answer is still
             // outstanding.
             auto done = chart.close();
             EXPECT_TRUE(chart.isClosed) << "set before the channel call, whatever its outcome";
             return settle(done);
         },
         true, C("close", EncodableMap{{"key", "main"}}), C("close", EncodableMap{{"key", "main"}}),
         C("close", EncodableMap{{"key", "main"}}), U()},
        {"events",
         [](MultiWindow& chart) {
             // Nobody listens to the returned stream: asking for it must be enough to send
             // "listen", because MultiWindow subscribes upstream itself.
             auto stream = chart.events();
             // Only a failure of events itself counts here. A refused listen does not change the
             // result already returned, which is why this row is marked as not awaited.
             if (!stream.ok()) return Result<EncodableValue>(stream.failure());
             return Result<EncodableValue>(EncodableValue());
         },
         false, L("main/chart2"), L("main/chart2"), L("main/chart2"), U()},
        {"removeEventChannel",
         [](MultiWindow& chart) { return settle(chart.removeEventChannel()); }, false, N(), N(),
         U(), U()},
        {"isCreateMainWindow",
         [](MultiWindow& chart) {
             // The fake would answer true, so the false expected on Linux can only have come from
             // the implementation itself.
             return settle(chart.isCreateMainWindow(), [](bool b) { return EncodableValue(b); });
         },
         true, C("isCreateMain", {}, true), C("isCreateMain", {}, true), N(false), U()},
        {"setAutoStart", [](MultiWindow& chart) { return settle(chart.setAutoStart()); }, false,
         C("autoStart", false), N(), N(), U()},
        {"startDragging", [](MultiWindow&) { return settle(MultiWindow::startDragging()); }, false,
         C("startDragging"), U(), U(), U()},
        {"setIconWidth", [](MultiWindow&) { return settle(MultiWindow::setIconWidth(36)); }, false,
         C("iconWidth", std::int32_t{36}), U(), U(), U()},
        {"setDisableResize",
         [](MultiWindow&) { return settle(MultiWindow::setDisableResize(true)); }, false,
         C("disableResize", true), C("disableResize", true), N(), U()},
        {"isCorrectPos",
         [](MultiWindow&) {
             // The negative y shows that the sign survives the encoding. An empty optional becomes
             // null, which would not match the expected true.
             return settle(MultiWindow::isCorrectPos(100, -20), [](const std::optional<bool>& b) {
                 return b ? EncodableValue(*b) : EncodableValue();
             });
         },
         true,
         C("correctPos", EncodableMap{{"x", std::int32_t{100}}, {"y", std::int32_t{-20}}}, true),
         U(), U(), U()},
        {"switchVisible", [](MultiWindow&) { return settle(MultiWindow::switchVisible()); }, false,
         U(), C("switchVisible"), U(), U()},
        {"deleteResourcesFile",
         [](MultiWindow& chart) { return settle(chart.deleteResourcesFile()); }, false, U(),
         C("deleteResources", "/lockFloat"), U(), U()},
        {"setClose", [](MultiWindow&) { return settle(MultiWindow::setClose()); }, false, U(),
         C("closeMain"), U(), U()},
        {"relaunch", [](MultiWindow&) { return settle(MultiWindow::relaunch()); }, false, U(),
         C("relaunch"), U(), U()},
        {"getExePath",
         [](MultiWindow& chart) {
             // A missing path becomes null, so it cannot pass for the path that the fake returns.
             return settle(chart.getExePath(), [](const std::optional<std::string>& path) {
                 return path ? EncodableValue(*path) : EncodableValue();
             });
         },
         true, U(), C("exePath", {}, "/opt/quillon/quillon"), U(), U()},
    };
    return table;
}

const Expect& expectationFor(const Operation& op, Kind kind) {
    switch (kind) {
        case Kind::windows:
            return op.windows;
        case Kind::macos:
            return op.macos;
        case Kind::linux:
            return op.linux;
        default:
            return op.elsewhere;
    }
}

// Used in the failure labels, since a single test loops over many cases and the assertion alone
// would not tell which one failed.
const char* nameOf(Kind kind) {
    switch (kind) {
        case Kind::windows:
            return "windows";
        case Kind::macos:
            return "macos";
        case Kind::linux:
            return "linux";
        case Kind::android:
            return "android";
        case Kind::ios:
            return "ios";
        default:
            return "other";
    }
}

// A main window running on `kind`, with the fake native side in place of the stand-in.
class PlatformChannels : public ::testing::Test {
  protected:
    // Catches engines that a test left open by stopping early, such as a failed ASSERT ahead of
    // the delete in the phone test, so that they do not reach the next test.
    void TearDown() override { multi_window_test::deleteAllEngines(); }

    // Gives the body an engine of its own, so the implementation installed for one kind cannot
    // carry over to the next case.
    template <class Body>
    void inMainWindow(Kind kind, bool refuse, Body body) {
        Engine& e = Application::instance()->createEngine({.key = "main"});
        {
            // Makes this engine the current one, on which the per-engine singletons below depend.
            // The inner block ends the scope before the engine is deleted.
            Engine::Scope scope(e);
            // Must come before init: constructing the running window picks the implementation from
            // this kind, and a later change has no effect.
            TargetPlatform::GetInstance().setKind(kind);
            // With no start arguments the running window is "main", which is where the "main" in
            // the expected messages comes from.
            MultiWindow::init(std::vector<std::string>{});
            FakeNative native(e, refuse);
            // A second window object next to the running one, so that the target key "chart2" and
            // the sender "main" differ in the recorded messages.
            MultiWindow chart("chart2", 2);
            body(chart, native);
        }
        delete &e;
    }
};

TEST_F(PlatformChannels, EachPlatformSendsItsOwnCallsAndRefusesTheRest) {
    for (Kind kind :
         {Kind::windows, Kind::macos, Kind::linux, Kind::android, Kind::ios, Kind::other}) {
        for (const Operation& op : operations()) {
            const std::string label = std::string(nameOf(kind)) + " " + op.name;
            const Expect& expect = expectationFor(op, kind);
            inMainWindow(kind, /*refuse=*/false, [&](MultiWindow& chart, FakeNative& native) {
                const Result<EncodableValue> result = op.run(chart);
                // Sent calls are not awaited, so their messages may still be on the way when run
                // returns. Draining lets them arrive before the record is read.
                engine::testing::drainEvents();
                if (expect.kind == Expect::unimplemented) {
                    // A failed ASSERT, like the returns below, leaves only this lambda, so the
                    // loops go on with the next operation.
                    ASSERT_FALSE(result.ok()) << label;
                    EXPECT_TRUE(result.failure().isNotImplemented()) << label;
                    EXPECT_TRUE(native.messages.empty()) << label << ": nothing may be sent";
                    return;
                }
                ASSERT_TRUE(result.ok()) << label << ": " << result.failure().message;
                EXPECT_EQ(result.value(), expect.value) << label;
                if (expect.kind == Expect::noCall) {
                    EXPECT_TRUE(native.messages.empty()) << label << ": nothing may be sent";
                    return;
                }
                // Rules out duplicates, and stops here on an empty record, where reading
                // messages[0] would be out of range.
                ASSERT_EQ(native.messages.size(), 1u) << label;
                std::string channel = channelOf(kind);
                if (expect.onEventChannel) channel += "/events/chart2";
                EXPECT_EQ(native.messages[0].channel, channel) << label;
                // Comparing bytes covers the types and the order of the arguments as well as their
                // values: an integer 10 and a double 10.0 would not match.
                EXPECT_EQ(native.messages[0].bytes,
                          StandardMethodCodec::encodeMethodCall({expect.method, expect.arguments}))
                    << label;
            });
        }
    }
}

// Runs the same table against a fake that refuses each call, to pin down which operations let the
// caller see that.
TEST_F(PlatformChannels, AwaitedCallsReportNativeFailuresSentCallsDoNot) {
    for (Kind kind : {Kind::windows, Kind::macos, Kind::linux}) {
        for (const Operation& op : operations()) {
            // Entries without a call give the fake nothing to refuse. Phones have no call entries,
            // so the loop above leaves them out.
            if (expectationFor(op, kind).kind != Expect::call) continue;
            const std::string label = std::string(nameOf(kind)) + " " + op.name;
            inMainWindow(kind, /*refuse=*/true, [&](MultiWindow& chart, FakeNative&) {
                const Result<EncodableValue> result = op.run(chart);
                // An awaited operation hands on the native error code unchanged. A sent one, such
                // as startDragging on Windows, has already reported success when the refusal comes
                // back.
                if (op.awaited) {
                    ASSERT_FALSE(result.ok()) << label;
                    EXPECT_EQ(result.failure().code, "nativeError") << label;
                } else {
                    EXPECT_TRUE(result.ok()) << label;
                }
            });
        }
    }
}

// The other tests build their expectations with the codec itself, so a change in the encoding
// would alter both sides alike. The bytes written out here would reveal it.
TEST_F(PlatformChannels, EmitCallIsEncodedByteForByte) {
    inMainWindow(Kind::linux, /*refuse=*/false, [](MultiWindow& chart, FakeNative& native) {
        ASSERT_TRUE(await(chart.emit("hi")).ok());
        ASSERT_EQ(native.messages.size(), 1u);
        // Each text is a 7, its length and its characters, so "chart2" takes 7, 6 and six
        // characters. The three entries follow in the order in which emitMessage lists them.
        const engine::Bytes expected = {
            7,  4, 'e', 'm', 'i', 't',                                   // method name
            13, 3,                                                       // map of three
            7,  3, 'k', 'e', 'y', 7,   6, 'c', 'h', 'a', 'r', 't', '2',  // "key": "chart2"
            7,  4, 'f', 'r', 'o', 'm', 7, 4,   'm', 'a', 'i', 'n',       // "from": "main"
            7,  4, 'd', 'a', 't', 'a', 7, 2,   'h', 'i'};                // "data": "hi"
        EXPECT_EQ(native.messages[0].bytes, expected);
    });
}

TEST_F(PlatformChannels, TheFirstInstalledImplementationStays) {
    inMainWindow(Kind::linux, /*refuse=*/false, [](MultiWindow&, FakeNative& native) {
        // The implementation for Linux was installed during init, so this change comes too late to
        // matter.
        TargetPlatform::GetInstance().setKind(Kind::windows);
        // Constructing another window runs the installation check again, now with the kind set to
        // windows; this is the point where a replacement could happen.
        MultiWindow later("chart3", 3);
        ASSERT_TRUE(await(later.emit("x")).ok());
        ASSERT_EQ(native.messages.size(), 1u);
        EXPECT_EQ(native.messages[0].channel, "multi_window_linux");
        // Only the Windows implementation provides startDragging, so the refusal confirms that the
        // Linux one is still in place.
        EXPECT_TRUE(MultiWindow::startDragging().failure().isNotImplemented());
    });
}

TEST_F(PlatformChannels, CreateOnPhonesFailsWithoutAnyWindowOpening) {
    for (Kind kind : {Kind::android, Kind::ios}) {
        // Set up by hand and not with inMainWindow, which would run init first.
        Engine& e = Application::instance()->createEngine({.key = "main"});
        {
            Engine::Scope scope(e);
            TargetPlatform::GetInstance().setKind(kind);
            // Before init too: create installs the implementation itself.
            auto created = MultiWindow::create(
                {.key = "chart3", .index = 3, .data = kChart3, .size = {800, 600}});
            const auto result = await(created);
            ASSERT_FALSE(result.ok()) << nameOf(kind);
            // Phones match none of the three desktop branches, so create is answered by
            // PlatformNotImplemented.
            EXPECT_TRUE(result.failure().isNotImplemented()) << nameOf(kind);
        }
        // Work still queued is run first, so that an engine opened late would be found by the
        // lookup below.
        engine::testing::drainEvents();
        EXPECT_EQ(Application::instance()->engine("chart3"), nullptr) << nameOf(kind);
        delete &e;
    }
}

}  // namespace
}  // namespace quillon
