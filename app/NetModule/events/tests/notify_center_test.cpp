/*
 * Exercises the notification centre of one engine, where a post calls its observers directly, in
 * the order they were added, before it returns. Tests therefore post and compare the record at
 * once, with no event loop to pump. Names and typed topics meet in the same centre: addObserver
 * registers under a name until the id or the name is removed, while observe and observeRaw
 * register for a topic until the returned Subscription ends. Callbacks that add, remove, post or
 * throw while a post runs are the delicate part, and several tests trace the exact order of calls
 * for them.
 */
#include <gtest/gtest.h>

#include <QObject>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/NetModule/events/notify_center.h"
#include "engine/core/application.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

// A Topic stores only its name, the payload being a type parameter, so even the one for
// std::string can be constexpr.
constexpr Topic<bool> kFlag{"flag"};
constexpr Topic<std::string> kText{"text"};
constexpr Topic<void> kPlain{"plain"};

class NotifyCenterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine_ = &engine::Application::instance()->createEngine({.key = "notify-a"});
    }
    // Subscriptions held as locals of a test body have ended by now, before the engine goes.
    void TearDown() override { delete engine_; }

    NotifyCenter& center() {
        // Only the lookup needs a current engine; tests go on using the returned reference after
        // this scope has ended.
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
    // With ids a, a+1 and a+2 given out and the last one removed, the next is a+3. Reuse would let
    // a late removal by an old id take out an unrelated observer.
    EXPECT_EQ(c.addObserver("advQuote", [](const NotifyData&) {}), d + 1);
}

TEST_F(NotifyCenterTest, PostCallsEveryObserverOfTheNameInOrderWithTheData) {
    NotifyCenter& c = center();
    auto record = [this](std::string tag) {
        return [this, tag](const NotifyData& data) {
            // This form of any_cast throws on another type, so posts to these observers carry an
            // int or nothing.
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
    // Leaves a name that was once registered but has no observers, the second way for a post to
    // find nobody.
    c.removeNotification("x");
    EXPECT_NO_THROW(c.postNotification("x"));
    EXPECT_TRUE(calls_.empty());
}

TEST_F(NotifyCenterTest, APostCallsTheListAsItBeganMinusThoseRemovedOnTheWay) {
    NotifyCenter& c = center();
    // Declared ahead because the callbacks need ids that exist only after registration; they read
    // them by reference when the post runs.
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
    // First removes an id that is already gone and adds another observer, which has to wait; the
    // "added" seen here is the one from the first post.
    c.postNotification("closePanel");
    // The removed ones are gone; the first adds one more each time.
    EXPECT_EQ(calls_, (std::vector<std::string>{"first", "added"}));
}

TEST_F(NotifyCenterTest, AListenerDestroyedByAnEarlierCallbackIsNotCalled) {
    NotifyCenter& c = center();
    auto owner = std::make_unique<std::string>("panel");
    std::int64_t id = -1;
    c.addObserver("closePanel", [&](const NotifyData&) {
        // The removal has to take effect within the running post: the second callback dereferences
        // owner, which is empty from the next line on.
        c.removeCallback(id);
        owner.reset();
    });
    id = c.addObserver("closePanel", [&](const NotifyData&) { calls_.push_back(*owner); });
    c.postNotification("closePanel");
    EXPECT_TRUE(calls_.empty());
}

// The outer post has no data and the nested one carries 1, which stops further nesting. First logs
// "outer" and posts, giving "outer", "nested", "third"; then the outer post goes on with "second",
// which removes the name, so its own "third" is skipped.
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
    // Neither -1, the placeholder before a registration, nor an id not given out may disturb the
    // observers present.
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
    // The callback runs inside the post, so its exception passes straight through to the poster,
    // and the observer behind it loses its turn.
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
        // Proves that the observer was live all along and that only the engine of the post kept it
        // silent.
        engine::Engine::Scope scope(other);
        NotifyCenter::GetInstance().postNotification("showLog");
    }
    EXPECT_EQ(calls_, (std::vector<std::string>{"other window"}));
    delete &other;
}

// ---- Topics

TEST_F(NotifyCenterTest, EachTopicDeliversItsPayloadToItsOwnObservers) {
    NotifyCenter& c = center();
    // The subscriptions are kept in named variables because a discarded one would end at once,
    // before the posts.
    const auto flag = c.observe(kFlag, [this](bool on) { calls_.push_back(on ? "on" : "off"); });
    const auto text = c.observe(kText, [this](const std::string& s) { calls_.push_back(s); });
    const auto plain = c.observe(kPlain, [this] { calls_.push_back("plain"); });
    // A handler may leave the payload aside.
    const auto bare = c.observe(kFlag, [this] { calls_.push_back("bare"); });
    c.post(kFlag, true);
    c.post(kText, "line");
    c.post(kPlain);
    c.post(kFlag, false);
    EXPECT_EQ(calls_, (std::vector<std::string>{"on", "bare", "line", "plain", "off", "bare"}));
}

TEST_F(NotifyCenterTest, TheTopicNameIsTheKeyOfThePost) {
    NotifyCenter& c = center();
    std::vector<bool> seen;
    // Of the four posts two arrive: the bool by name and the typed false. The int 1 is not
    // converted to true, and a post without data has no bool to give.
    const auto sub = c.observe(topics::kClosePanel, [&](bool now) { seen.push_back(now); });
    // Posts by name still reach typed observers; a payload of another type is skipped.
    c.postNotification("closePanel", true);
    c.postNotification("closePanel", 1);
    c.postNotification("closePanel");
    c.post(topics::kClosePanel, false);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(NotifyCenterTest, EndingTheSubscriptionStopsDelivery) {
    NotifyCenter& c = center();
    engine::Subscription sub = c.observe(kPlain, [this] { calls_.push_back("held"); });
    {
        const auto scoped = c.observe(kPlain, [this] { calls_.push_back("scoped"); });
        // Reaches both observers; the scoped one ends with its block, so the next post finds only
        // "held".
        c.post(kPlain);
    }
    c.post(kPlain);
    sub.cancel();
    c.post(kPlain);
    sub = c.observe(kPlain, [this] { calls_.push_back("again"); });
    // Moving ends the subscription moved over.
    sub = c.observe(kPlain, [this] { calls_.push_back("last"); });
    c.post(kPlain);
    EXPECT_EQ(calls_, (std::vector<std::string>{"held", "scoped", "held", "last"}));
}

TEST_F(NotifyCenterTest, EndingASubscriptionDuringAPostSkipsItsTurnAndFinishesTheRunningOne) {
    NotifyCenter& c = center();
    engine::Subscription later;
    engine::Subscription self;
    const auto first = c.observe(kPlain, [&] {
        calls_.push_back("first");
        later.cancel();
    });
    self = c.observe(kPlain, [&] {
        // Cancelling comes first on purpose: the line after it still works through the captures,
        // so a running callback has to survive the end of its own subscription.
        self.cancel();
        calls_.push_back("self");
    });
    later = c.observe(kPlain, [this] { calls_.push_back("later"); });
    c.post(kPlain);
    // Finds only the first observer left, which cancels an already ended subscription again
    // without effect.
    c.post(kPlain);
    EXPECT_EQ(calls_, (std::vector<std::string>{"first", "self", "first"}));
}

TEST_F(NotifyCenterTest, AGoneContextIsNotCalled) {
    NotifyCenter& c = center();
    auto owner = std::make_unique<QObject>();
    // The context object ends delivery on its own: the subscription is still held when the second
    // post passes the observer over.
    const auto sub = c.observe(kPlain, owner.get(), [this] { calls_.push_back("owner"); });
    c.post(kPlain);
    owner.reset();
    c.post(kPlain);
    EXPECT_EQ(calls_, (std::vector<std::string>{"owner"}));
}

TEST_F(NotifyCenterTest, ASubscriptionOutlivingItsWindowEndsQuietly) {
    engine::Engine* other = &engine::Application::instance()->createEngine({.key = "notify-c"});
    engine::Subscription sub;
    {
        engine::Engine::Scope scope(*other);
        sub = NotifyCenter::GetInstance().observe(kPlain, [this] { calls_.push_back("x"); });
    }
    delete other;
    // The handle is not told that its engine has gone and still reads as active, so cancel has to
    // cope with a centre that no longer exists.
    EXPECT_TRUE(sub);
    sub.cancel();
    EXPECT_TRUE(calls_.empty());
}

TEST_F(NotifyCenterTest, RawObserversSeeThePayloadAsPosted) {
    NotifyCenter& c = center();
    std::vector<std::string> seen;
    const auto sub = c.observeRaw(kText, [&](const NotifyData& d) {
        // A post without data, which a typed observer would not get, arrives here as an empty
        // value.
        seen.push_back(d.has_value() ? std::any_cast<std::string>(d) : "-");
    });
    c.post(kText, "a");
    c.postNotification("text");
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "-"}));
}

// Counts its copies: a typed post lends its value, and boxes it once for raw observers.
struct Counted {
    int* copies = nullptr;
    Counted(int* c) : copies(c) {}
    // The one way to copy, as copy assignment is deleted, so the counter misses no copy. Moves are
    // not counted.
    Counted(const Counted& o) : copies(o.copies) { ++*copies; }
    Counted(Counted&&) = default;
    Counted& operator=(const Counted&) = delete;
    Counted& operator=(Counted&&) = default;
};
constexpr Topic<Counted> kCounted{"counted"};

TEST_F(NotifyCenterTest, TypedPostsLendTheirValueAndBoxItOnceForRawObservers) {
    NotifyCenter& c = center();
    int copies = 0;
    int typed = 0, raw = 0;
    const auto a = c.observe(kCounted, [&](const Counted& v) { typed += v.copies == &copies; });
    const auto b = c.observe(kCounted, [&](const Counted&) { ++typed; });
    // Without raw observers nothing needs boxing, so both typed observers see the value with no
    // copy made.
    c.post(kCounted, Counted(&copies));
    EXPECT_EQ(typed, 2);
    EXPECT_EQ(copies, 0);

    // The pointer form of any_cast looks into the box without copying; the value form would raise
    // the counter and spoil the check.
    const auto r1 = c.observeRaw(
        kCounted, [&](const NotifyData& d) { raw += std::any_cast<Counted>(&d) != nullptr; });
    const auto r2 = c.observeRaw(
        kCounted, [&](const NotifyData& d) { raw += std::any_cast<Counted>(&d) != nullptr; });
    // Two raw observers share one box, hence one copy and not two, while the typed count goes from
    // 2 to 4.
    c.post(kCounted, Counted(&copies));
    EXPECT_EQ(typed, 4);
    EXPECT_EQ(raw, 2);
    EXPECT_EQ(copies, 1);
}

}  // namespace
}  // namespace quillon
