#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/packages/global_shortcuts/global_shortcuts.h"
#include "app/packages/window_size/tests/native_fake.h"
#include "engine/channels/method_channel.h"
#include "engine/core/application.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::Application;
using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
using engine::Engine;
using engine::MethodCall;
using engine::MethodChannel;
using engine::MethodReply;
using testing::await;
using testing::NativeFake;

class GlobalShortcutsTest : public ::testing::Test {
  protected:
    void SetUp() override { qunsetenv("DISPLAY"); }
    void TearDown() override { delete &engine_; }

    // A call from the native side to the application side, as a key press sends it.
    engine::Result<EncodableValue> nativeCalls(const std::string& method) {
        return await(
            MethodChannel(engine_.platformMessenger(), "global_shortcuts").invokeMethod(method));
    }

    Engine& engine_ = Application::instance()->createEngine({.key = "main"});
    Engine::Scope scope_{engine_};
};

TEST_F(GlobalShortcutsTest, KeyComboBeforeAnyRegisterIsNotImplemented) {
    auto answer = nativeCalls("onKeyCombo");
    ASSERT_FALSE(answer.ok());
    EXPECT_TRUE(answer.failure().isNotImplemented());
}

TEST_F(GlobalShortcutsTest, SecondRegisterReplacesTheCallback) {
    NativeFake native(engine_, "global_shortcuts",
                      [](const MethodCall&, MethodReply& reply) { reply.success(true); });
    std::vector<std::string> pressed;
    EXPECT_EQ(await(GlobalShortcuts::registerShortcut("A", {"control"},
                                                      [&] { pressed.push_back("first"); }))
                  .value(),
              std::optional<bool>(true));
    EXPECT_EQ(
        await(GlobalShortcuts::registerShortcut("F5", {}, [&] { pressed.push_back("second"); }))
            .value(),
        std::optional<bool>(true));

    auto answer = nativeCalls("onKeyCombo");
    ASSERT_TRUE(answer.ok());
    EXPECT_TRUE(answer.value().isNull());
    EXPECT_EQ(pressed, std::vector<std::string>{"second"});

    auto other = nativeCalls("onKeyRelease");
    ASSERT_FALSE(other.ok());
    EXPECT_TRUE(other.failure().isNotImplemented());
    EXPECT_EQ(pressed.size(), 1u);

    ASSERT_EQ(native.calls.size(), 2u);
    EXPECT_EQ(native.calls[0].method, "register");
    EXPECT_EQ(native.calls[0].arguments,
              EncodableValue(EncodableMap{{"key", "A"}, {"modifiers", EncodableList{"control"}}}));
    EXPECT_EQ(native.calls[1].arguments,
              EncodableValue(EncodableMap{{"key", "F5"}, {"modifiers", EncodableList{}}}));
}

TEST_F(GlobalShortcutsTest, RegisterCompletesWithTheNativeAnswer) {
    struct Case {
        const char* name;
        std::function<void(MethodReply&)> answer;
        std::optional<std::optional<bool>> expected;  // outer absent: the call fails
    };
    const std::vector<Case> cases{
        {"true", [](MethodReply& r) { r.success(true); }, std::optional<bool>(true)},
        {"false", [](MethodReply& r) { r.success(false); }, std::optional<bool>(false)},
        {"nothing", [](MethodReply& r) { r.success(); }, std::optional<bool>()},
        {"an error", [](MethodReply& r) { r.error("E_GRAB"); }, std::nullopt},
        {"not implemented", [](MethodReply& r) { r.notImplemented(); }, std::nullopt},
        {"a text", [](MethodReply& r) { r.success("yes"); }, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NativeFake native(engine_, "global_shortcuts",
                          [&](const MethodCall&, MethodReply& reply) { c.answer(reply); });
        auto result = await(GlobalShortcuts::registerShortcut("B", {"shift"}, [] {}));
        ASSERT_EQ(result.ok(), c.expected.has_value());
        if (c.expected) {
            EXPECT_EQ(result.value(), *c.expected);
        }
    }
}

TEST_F(GlobalShortcutsTest, UnregisterCompletesWhenAnsweredAndPassesFailures) {
    NativeFake quiet(engine_, "global_shortcuts");  // holds the reply
    auto pending = GlobalShortcuts::unregister();
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return quiet.held.size() == 1; }));
    EXPECT_FALSE(pending.isReady());
    quiet.held[0]->success();
    EXPECT_TRUE(await(pending).ok());
    EXPECT_EQ(quiet.methods(), std::vector<std::string>{"unregister"});

    NativeFake failing(engine_, "global_shortcuts",
                       [](const MethodCall&, MethodReply& reply) { reply.error("E_UNGRAB"); });
    auto failed = await(GlobalShortcuts::unregister());
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.failure().code, "E_UNGRAB");
}

TEST_F(GlobalShortcutsTest, StandInAnswersFalseWhenTheKeyCannotBeGrabbed) {
    // Through the real native side: there is no X display here, and "Pause" names no key the
    // settings can give.
    EXPECT_EQ(await(GlobalShortcuts::registerShortcut("A", {"option"}, [] {})).value(),
              std::optional<bool>(false));
    EXPECT_EQ(await(GlobalShortcuts::registerShortcut("Pause", {}, [] {})).value(),
              std::optional<bool>(false));
    EXPECT_EQ(await(GlobalShortcuts::registerShortcut("A", {"hyper"}, [] {})).value(),
              std::optional<bool>(false));
    EXPECT_TRUE(await(GlobalShortcuts::unregister()).ok());

    auto bad = await(MethodChannel(engine_.messenger(), "global_shortcuts")
                         .invokeMethod("register", EncodableMap{{"modifiers", EncodableList{}}}));
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.failure().code, "badArguments");
}

}  // namespace
}  // namespace quillon
