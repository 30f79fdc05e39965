#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/async/future.h"
#include "engine/async/stream.h"

namespace quillon::engine {
namespace {

TEST(Futures, ContinuationsRunOnCompletionOrAtOnce) {
    Promise<int> p;
    std::vector<int> seen;
    p.future().then([&](const Result<int>& r) { seen.push_back(r.value()); });
    EXPECT_TRUE(seen.empty());
    p.complete(4);
    p.complete(5);  // the first outcome stands
    p.future().map([](int v) { return v * 10; }).then([&](const Result<int>& r) {
        seen.push_back(r.value());
    });
    EXPECT_EQ(seen, (std::vector<int>{4, 40}));

    auto failed = Future<int>::failed({"E", "m", {}}).map([](int v) { return v + 1; });
    ASSERT_TRUE(failed.isReady());
    EXPECT_EQ(failed.result().failure().code, "E");
}

// The last reader takes a result that cannot be copied, after the readers attached before it,
// whether the future completes later or already has; later readers are refused.
TEST(Futures, TheTakerGetsTheResultMovedAfterTheOtherContinuations) {
    for (const bool readyFirst : {false, true}) {
        Promise<std::unique_ptr<int>> p;
        if (readyFirst) p.complete(std::make_unique<int>(7));
        std::vector<std::string> log;
        p.future().then([&](const Result<std::unique_ptr<int>>& r) {
            log.push_back("read " + std::to_string(*r.value()));
        });
        p.future().thenTake([&](Result<std::unique_ptr<int>> r) {
            std::unique_ptr<int> taken = std::move(r.value());
            log.push_back("took " + std::to_string(*taken));
        });
        p.future().thenTake([&](Result<std::unique_ptr<int>>) { log.push_back("second taker"); });
        if (!readyFirst) p.complete(std::make_unique<int>(7));
        p.future().then([&](const Result<std::unique_ptr<int>>&) { log.push_back("late"); });
        EXPECT_EQ(log, (std::vector<std::string>{"read 7", "took 7"})) << readyFirst;
    }
}

TEST(Streams, SingleSubscriptionRefusesASecondListener) {
    StreamController<int> controller;
    auto stream = controller.stream();
    std::vector<int> seen;
    auto first = stream.listen([&](int v) { seen.push_back(v); });
    auto second = stream.listen([&](int v) { seen.push_back(-v); });
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    controller.add(1);
    first.cancel();
    controller.add(2);
    EXPECT_EQ(seen, (std::vector<int>{1}));
    // Even after the first listener left, the stream stays single-subscription.
    EXPECT_FALSE(stream.listen([](int) {}));
}

TEST(Streams, BroadcastTellsFirstListenAndLastCancel) {
    StreamController<std::string> controller(true);
    std::vector<std::string> log;
    controller.setOnListen([&] { log.push_back("listen"); });
    controller.setOnCancel([&] { log.push_back("cancel"); });
    {
        auto a = controller.stream().listen([&](const std::string& s) { log.push_back("a:" + s); });
        auto b = controller.stream().listen([&](const std::string& s) { log.push_back("b:" + s); });
        controller.add("x");
    }
    EXPECT_EQ(log, (std::vector<std::string>{"listen", "a:x", "b:x", "cancel"}));
}

}  // namespace
}  // namespace quillon::engine
