#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/packages/daradedov/daradedov.h"
#include "app/packages/platform/target_platform.h"
#include "engine/channels/method_channel.h"
#include "engine/core/application.h"
#include "engine/tests/engine_test_util.h"
#include "plugins/termprobe_plugin/termprobe_plugin.h"

namespace quillon {
namespace {

using engine::EncodableValue;
using engine::Engine;
using engine::MethodCall;
using engine::MethodChannel;
using engine::MethodReply;
using engine::testing::drainEvents;
using engine::testing::pumpUntil;
using Bytes = std::vector<std::uint8_t>;

class FuturesLogin : public ::testing::Test {
  protected:
    void TearDown() override { delete engine_; }

    void setPlatform(TargetPlatform::Kind kind) {
        Engine::Scope scope(*engine_);
        TargetPlatform::GetInstance().setKind(kind);
    }

    // A native side answering every call with `answer`, counting the calls.
    void answerWith(std::function<void(MethodReply&)> answer) {
        MethodChannel(engine_->platformMessenger(), "daradedov")
            .setMethodCallHandler([this, answer = std::move(answer)](
                                      const MethodCall& call, std::unique_ptr<MethodReply> reply) {
                calls_.push_back(call.method);
                answer(*reply);
            });
    }

    // Runs FuturesLogin and getCollectInfo side by side until the latter completes.
    struct Outcome {
        std::optional<Daradedov::CollectInfo> callback;  // outer absent: callback not called
        std::optional<engine::Result<Daradedov::CollectInfo>> collected;
    };
    Outcome login() {
        Outcome out;
        engine::Future<Daradedov::CollectInfo> future;
        {
            Engine::Scope scope(*engine_);
            Daradedov::FuturesLogin(
                [&](const Daradedov::CollectInfo& info) { out.callback = info; });
            future = Daradedov::getCollectInfo();
        }
        EXPECT_TRUE(pumpUntil([&] { return future.isReady(); }));
        drainEvents();
        if (future.isReady()) out.collected = future.result();
        return out;
    }

    Engine* engine_ = &engine::Application::instance()->createEngine({.key = "main"});
    std::vector<std::string> calls_;
};

TEST_F(FuturesLogin, EmptyAnswerOfThePlugInReachesTheCallbackAsEmptyBytes) {
    setPlatform(TargetPlatform::Kind::linux);
    engine_->registerPlugin(&TermprobePluginRegisterWithRegistrar);
    auto out = login();
    ASSERT_TRUE(out.callback.has_value()) << "the callback runs";
    ASSERT_TRUE(out.callback->has_value()) << "zero bytes are bytes, not an absent answer";
    EXPECT_EQ(**out.callback, Bytes{});
    ASSERT_TRUE(out.collected && out.collected->ok());
    EXPECT_EQ(out.collected->value(), Daradedov::CollectInfo{Bytes{}});
}

TEST_F(FuturesLogin, CallbackGetsTheAnsweredBytesOrAbsent) {
    struct Case {
        const char* name;
        EncodableValue answer;
        Daradedov::CollectInfo expected;
    };
    const Case cases[] = {
        {"bytes", Bytes{0x01, 0x00, 0xff}, Bytes{0x01, 0x00, 0xff}},
        {"empty", Bytes{}, Bytes{}},
        {"null", EncodableValue{}, std::nullopt},
    };
    setPlatform(TargetPlatform::Kind::windows);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answerWith([&](MethodReply& reply) { reply.success(c.answer); });
        auto out = login();
        ASSERT_TRUE(out.callback.has_value());
        EXPECT_EQ(*out.callback, c.expected);
    }
    EXPECT_EQ(calls_, std::vector<std::string>(6, "getCollectInfo"));
}

TEST_F(FuturesLogin, FailingChannelNeverCallsTheCallback) {
    struct Case {
        const char* name;
        std::function<void(MethodReply&)> answer;  // empty: no native handler at all
        const char* code;
    };
    const Case cases[] = {
        {"no handler", {}, engine::Failure::kNotImplemented},
        {"native error", [](MethodReply& r) { r.error("E_COLLECT", "collector broke"); },
         "E_COLLECT"},
        {"not implemented", [](MethodReply& r) { r.notImplemented(); },
         engine::Failure::kNotImplemented},
        {"not bytes", [](MethodReply& r) { r.success("bytes?"); }, "badAnswer"},
    };
    setPlatform(TargetPlatform::Kind::windows);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.answer) {
            answerWith(c.answer);
        } else {
            MethodChannel(engine_->platformMessenger(), "daradedov").setMethodCallHandler({});
        }
        auto out = login();
        EXPECT_FALSE(out.callback.has_value());
        ASSERT_TRUE(out.collected.has_value());
        ASSERT_FALSE(out.collected->ok());
        EXPECT_EQ(out.collected->failure().code, c.code);
    }
}

TEST_F(FuturesLogin, OnIOSEmptyBytesAtOnceWithoutAChannelCall) {
    setPlatform(TargetPlatform::Kind::ios);
    answerWith([](MethodReply& reply) { reply.success(Bytes{0x42}); });
    std::optional<Daradedov::CollectInfo> got;
    engine::Future<Daradedov::CollectInfo> future;
    {
        Engine::Scope scope(*engine_);
        Daradedov::FuturesLogin([&](const Daradedov::CollectInfo& info) { got = info; });
        future = Daradedov::getCollectInfo();
    }
    ASSERT_TRUE(got.has_value()) << "called before any turn of the loop";
    EXPECT_EQ(*got, Daradedov::CollectInfo{Bytes{}});
    ASSERT_TRUE(future.isReady());
    EXPECT_EQ(future.result().value(), Daradedov::CollectInfo{Bytes{}});
    drainEvents();
    EXPECT_TRUE(calls_.empty());
}

}  // namespace
}  // namespace quillon
