#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/NetModule/events/notify_center.h"
#include "engine/core/application.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

class NotifyCenterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine_ = &engine::Application::instance()->createEngine({.key = "notify-a"});
    }
    void TearDown() override { delete engine_; }

    NotifyCenter& center() {
        engine::Engine::Scope scope(*engine_);
        return NotifyCenter::GetInstance();
    }

    engine::Engine* engine_ = nullptr;
    std::vector<std::string> calls_;
};

TEST_F(NotifyCenterTest, IdsAreNonNegativeIncreasingAndSharedAcrossNames) {
    NotifyCenter& c = center();
    const auto a = c.addObserver("advQuote", [](const NotifyData&) {});
    const auto b = c.addObserver("shortQuote", [](const NotifyData&) {});
    const auto d = c.addObserver("advQuote", [](const NotifyData&) {});
    EXPECT_GE(a, 0);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(d, b + 1);
    // Removal never frees an id for reuse.
    c.removeCallback(d);
    EXPECT_EQ(c.addObserver("advQuote", [](const NotifyData&) {}), d + 1);
}

TEST_F(NotifyCenterTest, PostCallsEveryObserverOfTheNameInOrderWithTheData) {
    NotifyCenter& c = center();
    auto record = [this](std::string tag) {
        return [this, tag](const NotifyData& data) {
            calls_.push_back(tag + ":" +
                             (data.has_value() ? std::to_string(std::any_cast<int>(data)) : "-"));
        };
    };
    const NotifyCallback same = record("same");
    c.addObserver("getCoin", record("first"));
    c.addObserver("getCoin", same);
    c.addObserver("getCoin", same);  // the same callback twice is two observers
    c.addObserver("other", record("other"));
    c.postNotification("getCoin", 7);
    c.postNotification("getCoin");
    EXPECT_EQ(calls_, (std::vector<std::string>{"first:7", "same:7", "same:7", "first:-", "same:-",
                                                "same:-"}));
}

TEST_F(NotifyCenterTest, PostingANameNobodyRegisteredDoesNothing) {
    NotifyCenter& c = center();
    EXPECT_NO_THROW(c.postNotification("nobody", std::string("x")));
    c.addObserver("x", [this](const NotifyData&) { calls_.push_back("x"); });
    c.removeNotification("x");
    EXPECT_NO_THROW(c.postNotification("x"));
    EXPECT_TRUE(calls_.empty());
}

TEST_F(NotifyCenterTest, APostCallsTheListAsItBeganMinusThoseRemovedOnTheWay) {
    NotifyCenter& c = center();
    std::int64_t second = -1;
    std::int64_t self = -1;
    c.addObserver("closePanel", [&](const NotifyData&) {
        calls_.push_back("first");
        c.removeCallback(second);
        c.addObserver("closePanel", [this](const NotifyData&) { calls_.push_back("added"); });
    });
    second = c.addObserver("closePanel", [this](const NotifyData&) { calls_.push_back("second"); });
    self = c.addObserver("closePanel", [&](const NotifyData&) {
        calls_.push_back("self");
        c.removeCallback(self);
    });
    c.postNotification("closePanel");
    // "second" was removed by "first" before its turn; "added" waits for the next post.
    EXPECT_EQ(calls_, (std::vector<std::string>{"first", "self"}));
    calls_.clear();
    c.postNotification("closePanel");
    // The removed ones are gone; the first adds one more each time.
    EXPECT_EQ(calls_, (std::vector<std::string>{"first", "added"}));
}

TEST_F(NotifyCenterTest, AListenerDestroyedByAnEarlierCallbackIsNotCalled) {
    NotifyCenter& c = center();
    auto owner = std::make_unique<std::string>("panel");
    std::int64_t id = -1;
    c.addObserver("closePanel", [&](const NotifyData&) {
        c.removeCallback(id);
        owner.reset();
    });
    id = c.addObserver("closePanel", [&](const NotifyData&) { calls_.push_back(*owner); });
    c.postNotification("closePanel");
    EXPECT_TRUE(calls_.empty());
}

TEST_F(NotifyCenterTest, RemovingTheNameDuringAPostSkipsTheRestAndANestedPostSeesTheSameList) {
    NotifyCenter& c = center();
    c.addObserver("closePanel", [&](const NotifyData& data) {
        calls_.push_back("outer");
        // A post from inside a post walks the same observers, this one included.
        if (!data.has_value()) c.postNotification("closePanel", 1);
    });
    c.addObserver("closePanel", [&](const NotifyData& data) {
        calls_.push_back(data.has_value() ? "nested" : "second");
        if (!data.has_value()) c.removeNotification("closePanel");
    });
    c.addObserver("closePanel", [this](const NotifyData&) { calls_.push_back("third"); });
    c.postNotification("closePanel");
    EXPECT_EQ(calls_, (std::vector<std::string>{"outer", "outer", "nested", "third", "second"}));
    calls_.clear();
    c.postNotification("closePanel");
    EXPECT_TRUE(calls_.empty());
}

TEST_F(NotifyCenterTest, RemoveCallbackTakesOnlyThatIdAndIgnoresUnknownIds) {
    NotifyCenter& c = center();
    const auto a = c.addObserver("n", [this](const NotifyData&) { calls_.push_back("a"); });
    c.addObserver("n", [this](const NotifyData&) { calls_.push_back("b"); });
    c.addObserver("m", [this](const NotifyData&) { calls_.push_back("m"); });
    c.removeCallback(-1);
    c.removeCallback(12345);
    c.removeCallback(a);
    c.postNotification("n");
    c.postNotification("m");
    EXPECT_EQ(calls_, (std::vector<std::string>{"b", "m"}));
}

TEST_F(NotifyCenterTest, RemoveNotificationDropsOldObserversEvenWhenTheNameReturns) {
    NotifyCenter& c = center();
    c.addObserver("setLanguage", [this](const NotifyData&) { calls_.push_back("old"); });
    c.removeNotification("setLanguage");
    c.removeNotification("never-registered");
    c.addObserver("setLanguage", [this](const NotifyData&) { calls_.push_back("new"); });
    c.postNotification("setLanguage");
    EXPECT_EQ(calls_, (std::vector<std::string>{"new"}));
}

TEST_F(NotifyCenterTest, AFailingCallbackEndsThePostAndReachesThePoster) {
    NotifyCenter& c = center();
    c.addObserver("n", [](const NotifyData&) { throw std::runtime_error("bad"); });
    c.addObserver("n", [this](const NotifyData&) { calls_.push_back("after"); });
    EXPECT_THROW(c.postNotification("n"), std::runtime_error);
    EXPECT_TRUE(calls_.empty());
}

TEST_F(NotifyCenterTest, EachWindowHasItsOwnCentre) {
    engine::Engine& other = engine::Application::instance()->createEngine({.key = "notify-b"});
    {
        engine::Engine::Scope scope(other);
        NotifyCenter::GetInstance().addObserver(
            "showLog", [this](const NotifyData&) { calls_.push_back("other window"); });
    }
    center().postNotification("showLog", std::string("line"));
    EXPECT_TRUE(calls_.empty());
    {
        engine::Engine::Scope scope(other);
        NotifyCenter::GetInstance().postNotification("showLog");
    }
    EXPECT_EQ(calls_, (std::vector<std::string>{"other window"}));
    delete &other;
}

}  // namespace
}  // namespace quillon
