#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/channels/event_channel.h"
#include "engine/channels/method_channel.h"
#include "engine/core/application.h"
#include "engine/tests/engine_test_util.h"

namespace quillon::engine {
namespace {

using testing::pumpUntil;

class Channels : public ::testing::Test {
  protected:
    void TearDown() override { delete engine_; }
    Engine* engine_ = &Application::instance()->createEngine({.key = "main"});
};

template <class T>
Result<T> await(const Future<T>& f) {
    EXPECT_TRUE(pumpUntil([&] { return f.isReady(); }));
    return f.result();
}

TEST_F(Channels, MethodCallsGetValueErrorOrNotImplemented) {
    MethodChannel native(engine_->platformMessenger(), "demo");
    native.setMethodCallHandler([](const MethodCall& call, std::unique_ptr<MethodReply> reply) {
        if (call.method == "echo") {
            reply->success(call.arguments);
        } else if (call.method == "fail") {
            reply->error("E1", "failed", std::int32_t{3});
        } else if (call.method == "later") {
            // Answered by a later event; the reply object travels with it.
            auto* engine = Engine::current();
            engine->post(
                [r = std::shared_ptr<MethodReply>(std::move(reply))] { r->success("late"); });
        }
        // Anything else: the reply object is dropped unanswered.
    });
    MethodChannel app(engine_->messenger(), "demo");
    auto echo = app.invokeMethod("echo", EncodableMap{{"k", std::int64_t{9}}});
    auto fail = app.invokeMethod("fail");
    auto later = app.invokeMethod("later");
    auto dropped = app.invokeMethod("unknown");
    auto nobody = MethodChannel(engine_->messenger(), "nobody").invokeMethod("x");
    EXPECT_FALSE(echo.isReady()) << "answers arrive on a later turn of the loop";

    EXPECT_EQ(await(echo).value(), EncodableValue(EncodableMap{{"k", std::int64_t{9}}}));
    EXPECT_EQ(await(fail).failure().code, "E1");
    EXPECT_EQ(await(fail).failure().details, EncodableValue(std::int32_t{3}));
    EXPECT_EQ(await(later).value(), EncodableValue("late"));
    EXPECT_TRUE(await(dropped).failure().isNotImplemented());
    EXPECT_TRUE(await(nobody).failure().isNotImplemented());
}

TEST_F(Channels, EventChannelDeliversEventsUntilCancelled) {
    std::unique_ptr<EventSink> sink;
    std::vector<std::string> log;
    EventChannel(engine_->platformMessenger(), "events/x")
        .setStreamHandler({.onListen =
                               [&](const EncodableValue& args, std::unique_ptr<EventSink> s) {
                                   log.push_back("listen " + *args.as<std::string>());
                                   sink = std::move(s);
                                   return std::optional<Failure>();
                               },
                           .onCancel =
                               [&](const EncodableValue&) {
                                   log.push_back("cancel");
                                   return std::optional<Failure>();
                               }});
    auto stream = EventChannel(engine_->messenger(), "events/x").receiveBroadcastStream("main/x");
    std::vector<EncodableValue> events;
    std::string error;
    auto sub = stream.listen([&](const EncodableValue& v) { events.push_back(v); },
                             [&](const Failure& f) { error = f.code; });
    ASSERT_TRUE(pumpUntil([&] { return sink != nullptr; }));
    sink->success(std::int32_t{1});
    sink->error("oops");
    sink->success("two");
    ASSERT_TRUE(pumpUntil([&] { return events.size() == 2; }));
    EXPECT_EQ(events[1], EncodableValue("two"));
    EXPECT_EQ(error, "oops");
    sub.cancel();
    ASSERT_TRUE(pumpUntil([&] { return log.size() == 2; }));
    EXPECT_EQ(log, (std::vector<std::string>{"listen main/x", "cancel"}));
}

}  // namespace
}  // namespace quillon::engine
