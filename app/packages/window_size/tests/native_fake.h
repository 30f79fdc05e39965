#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/channels/method_channel.h"
#include "engine/core/engine.h"
#include "engine/tests/engine_test_util.h"

namespace quillon::testing {

// Waits on the engine loop for a future and returns its result.
template <class T>
engine::Result<T> await(const engine::Future<T>& future,
                        std::chrono::milliseconds timeout = std::chrono::seconds(3)) {
    EXPECT_TRUE(engine::testing::pumpUntil([&] { return future.isReady(); }, timeout));
    if (!future.isReady()) return engine::Failure{"timeout", "the future never completed", {}};
    return future.result();
}

// Takes the place of a native plug-in on one channel of an engine: it records every call and
// answers through `answer`; without one it keeps the replies for the test to answer later.
class NativeFake {
  public:
    using Answer = std::function<void(const engine::MethodCall&, engine::MethodReply&)>;

    NativeFake(engine::Engine& engine, std::string channel, Answer answer = {})
        : answer_(std::move(answer)) {
        engine::MethodChannel(engine.platformMessenger(), std::move(channel))
            .setMethodCallHandler(
                [this](const engine::MethodCall& call, std::unique_ptr<engine::MethodReply> reply) {
                    calls.push_back(call);
                    if (answer_) {
                        answer_(call, *reply);
                    } else {
                        held.push_back(std::move(reply));
                    }
                });
    }

    std::vector<std::string> methods() const {
        std::vector<std::string> names;
        for (const auto& c : calls)
            names.push_back(c.method);
        return names;
    }

    std::vector<engine::MethodCall> calls;
    std::vector<std::unique_ptr<engine::MethodReply>> held;

  private:
    Answer answer_;
};

}  // namespace quillon::testing
