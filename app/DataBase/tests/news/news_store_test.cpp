/*
 * Checks NewsDataManager: loading tabs, paging back, merging live items and reloading after a
 * reconnect. The fixture listens to every tab's history and live topics and notes what each post
 * carried, so tests compare the posts with the lists in the store. Network tests start with
 * loadChannels and pump events until the expected post arrives. Others feed replies, live messages
 * or tab orders directly, which gives exact control over content and order.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/news/news_data_manager.h"
#include "app/DataBase/tests/news/news_test_util.h"
#include "app/NetModule/events/news_topics.h"
#include "app/NetModule/events/notify_center.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

// Wraps the items in the envelope of a successful reply; a body status other than 200 is tested
// separately.
std::string page(Json data) {
    return Json{{"status", 200}, {"message", "ok"}, {"data", std::move(data)}}.dump();
}

// The id doubles as the content. The default channel 3 is the one tab 3 shows, so an item meant to
// be skipped there must name another.
Json item(const char* id, const char* time, std::vector<int> channel = {3}) {
    return {{"id", id}, {"time", time}, {"channel", channel}, {"data", {{"content", id}}}};
}

// A main window whose news flash reaches the sandbox's news service over loopback.
class NewsStore : public testing::NewsWindow {
  protected:
    void SetUp() override {
        NewsWindow::SetUp();
        engine::Engine::Scope scope(window());
        UserData::GetInstance().setServerTime(QDateTime::currentSecsSinceEpoch());
        // Both topics are keyed by tab, so each tab needs its own pair of subscriptions, and the
        // lambda captures the tab to tell the posts apart.
        for (int tab : {1, 2, 3, 4}) {
            topicNames_.push_back(topics::historyNews(tab));
            subs_.push_back(
                observe(topicNames_.back().topic(), [this, tab](const NewsTypeModel& m) {
                    pages.push_back({tab, m.count});
                }));
            topicNames_.push_back(topics::addNews(tab));
            subs_.push_back(
                observe(topicNames_.back().topic(), [this, tab](const NewsTypeModel& m) {
                    live.push_back({tab, m.index.value_or(-1)});
                }));
        }
        subs_.push_back(observe(topics::kNwsResetShow, [this] { ++resets; }));
        subs_.push_back(observe(topics::kNewsNaBar, [this] { ++navBars; }));
    }
    template <class F>
    auto in(F&& f) {
        return with<NewsDataManager>(std::forward<F>(f));
    }
    std::vector<int> tabIds() {
        return in([](NewsDataManager& m) {
            std::vector<int> ids;
            for (const auto& t : m.navBarList)
                ids.push_back(t.id);
            return ids;
        });
    }
    // Copies the ids out as strings, so the result stays usable after the store changes. The tab
    // must exist, since the pointer is not checked.
    std::vector<std::string> ids(int tab) {
        return in([tab](NewsDataManager& m) {
            std::vector<std::string> out;
            for (const auto& n : m.tabById(tab)->newsList)
                out.push_back(n->id.toStdString());
            return out;
        });
    }
    // Waits for the first history page and not just for the tabs, so callers can rely on tab 1
    // holding its newest items. A failed assertion leaves only this helper, not the test that
    // called it.
    void loadChannels() {
        in([](NewsDataManager& m) { m.requestNewsNavBar(); });
        ASSERT_TRUE(engine::testing::pumpUntil([&] { return !pages.empty(); }));
    }

    std::vector<KeyedTopic<NewsTypeModel>> topicNames_;
    // Pairs of tab and number of items from each history post.
    std::vector<std::pair<int, int>> pages;
    // Pairs of tab and list position from each live post, with -1 when the post carried no
    // position.
    std::vector<std::pair<int, int>> live;
    int resets = 0;
    int navBars = 0;
};

TEST_F(NewsStore, ChannelsArriveAndTheFirstTabLoadsItsNewestPage) {
    loadChannels();
    EXPECT_EQ(navBars, 1);
    EXPECT_EQ(tabIds(), (std::vector<int>{1, 2, 3, 4}));
    in([](NewsDataManager& m) {
        EXPECT_EQ(m.tabById(1)->channels, std::vector<int>{-1});
        EXPECT_EQ(m.tabById(2)->channels, (std::vector<int>{2, 5}));
        // Without "real_channels", or with an empty list, a tab shows its own channel.
        EXPECT_EQ(m.tabById(3)->channels, std::vector<int>{3});
        EXPECT_EQ(m.tabById(4)->channels, std::vector<int>{4});
        EXPECT_EQ(m.limitDurations.at(2), 3 * NewsDataManager::kDay);
        EXPECT_EQ(m.limitDurations.at(3), 60 * NewsDataManager::kDay);
    });
    // Only tab 1 loads by itself, with 20 items; the other tabs stay unloaded until something
    // requests them.
    EXPECT_EQ(pages, (std::vector<std::pair<int, int>>{{1, 20}}));
    EXPECT_EQ(ids(1).front(), "h0");
    // A second call while tabs exist asks for nothing.
    in([](NewsDataManager& m) { m.requestNewsNavBar(); });
    engine::testing::drainEvents();
    EXPECT_EQ(navBars, 1);
}

TEST_F(NewsStore, OlderPagesFollowTheOldestItemAndStopAtTheLimit) {
    loadChannels();
    // Tab 2 (channels 2 and 5) pages back until its three days are used up.
    in([](NewsDataManager& m) { m.requestNewData(QDateTime::currentDateTime(), 2, false); });
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return pages.size() == 2; }));
    int requests = service_.pageRequests();
    // Each round asks for the page older than lastTime. It stops once that time is before the
    // limit or a page adds nothing, and the cap of 40 keeps a store that never finishes from
    // hanging the test.
    for (int round = 0; round < 40; ++round) {
        const bool sent = in([](NewsDataManager& m) {
            const auto last = m.tabById(2)->lastTime;
            if (!last || *last < m.limitOf(2)) return false;
            m.requestNewData(*last, 2, false);
            return true;
        });
        if (!sent) break;
        // Taken after the request was sent, which relies on a page being posted only while events
        // are pumped.
        const std::size_t before = pages.size();
        ASSERT_TRUE(engine::testing::pumpUntil([&] { return pages.size() == before + 1; }));
        if (pages.back().second == 0) break;
    }
    EXPECT_GT(service_.pageRequests(), requests + 2);
    in([](NewsDataManager& m) {
        // Three days at 20 minutes make 216 items, and half of them belong to this tab. The
        // tolerance of 2 covers items at the edges of the span.
        const auto& list = m.tabById(2)->newsList;
        // Items every 20 minutes, every other one on channel 2 or 5: three days hold 108.
        EXPECT_NEAR(static_cast<double>(list.size()), 108, 2);
        for (const auto& n : list)
            EXPECT_GE(n->time, m.limitOf(2));
        EXPECT_EQ(m.tabById(2)->lastTime, list.back()->time);
    });
    // A request before the limit sends nothing.
    requests = service_.pageRequests();
    // One second beyond the limit is enough for the request to be refused. The counter was read
    // again just before, because the loop above raised it.
    in([](NewsDataManager& m) { m.requestNewData(m.limitOf(2).addSecs(-1), 2, false); });
    engine::testing::drainEvents();
    EXPECT_EQ(service_.pageRequests(), requests);
}

TEST_F(NewsStore, APageAppliesTheItemsBeforeTheFirstTooOldOneAndSkipsKnownIds) {
    loadChannels();
    in([](NewsDataManager& m) {
        // Times are set relative to the limit, so each item falls on a known side of it whenever
        // the test runs.
        const QDateTime limit = m.limitOf(3);
        const auto at = [&](int minutesAfter) {
            return limit.addSecs(minutesAfter * 60).toString("yyyy-MM-dd HH:mm:ss").toStdString();
        };
        const std::string s1 = at(50), s2 = at(40), s3 = at(30), s4 = at(20), old = at(-10);
        // Traced in order: a is kept, b is on channel 4, c is kept, the second a is a known id,
        // and d is kept. Item e lies 10 minutes before the limit and ends the page, so f is not
        // taken although it is recent. That leaves three items, and lastTime is d's, 20 minutes
        // after the limit.
        ASSERT_TRUE(m.takePageReply(
            3, false, false,
            testing::toBytes(
                page({item("a", s1.c_str()), item("b", s2.c_str(), {4}), item("c", s3.c_str()),
                      item("a", s3.c_str()), item("d", s4.c_str()), item("e", old.c_str()),
                      item("f", s1.c_str())}))));
        EXPECT_EQ(m.tabById(3)->lastTime->toString("HH:mm:ss").toStdString(),
                  limit.addSecs(20 * 60).toString("HH:mm:ss").toStdString());
    });
    EXPECT_EQ(ids(3), (std::vector<std::string>{"a", "c", "d"}));
    EXPECT_EQ(pages.back(), std::make_pair(3, 3));
    // A bad status changes nothing and tells no list.
    const std::size_t before = pages.size();
    in([](NewsDataManager& m) {
        EXPECT_FALSE(m.takePageReply(
            3, false, false, testing::toBytes(Json{{"status", 500}, {"message", "忙"}}.dump())));
    });
    EXPECT_EQ(pages.size(), before);
}

// A saved id's position in the list is the tab's target position, counted from 0. In {9, 4} the
// unknown 9 uses up position 0, so tab 4 moves to 1 and gives 1, 4, 2, 3. In the five-entry list
// tab 3 would go to position 4, past the four tabs, and is placed last.
TEST_F(NewsStore, SavedTabOrderMovesTabsAndNeverPastTheEnd) {
    struct Case {
        std::vector<int> saved;
        std::vector<int> tabs;
    } cases[] = {
        {{3, 1}, {3, 1, 2, 4}},
        // Saved ids without a tab keep their places; the last lands at the end, not beyond.
        {{7, 8, 9, 10, 3}, {1, 2, 4, 3}},
        {{9, 4}, {1, 4, 2, 3}},
    };
    for (const Case& c : cases) {
        in([&](NewsDataManager& m) {
            // The tabs are rebuilt for each case because resetTitle reorders them in place.
            m.navBarList.clear();
            for (int id : {1, 2, 3, 4})
                m.navBarList.push_back({.id = id, .channels = {id}});
            m.titleOrder = c.saved;
            m.resetTitle();
        });
        EXPECT_EQ(tabIds(), c.tabs);
    }
}

TEST_F(NewsStore, LiveItemsInsertReplaceAndRemove) {
    loadChannels();
    const auto send = [&](const char* json) {
        in([json](NewsDataManager& m) { m.receiveMsg(json); });
    };
    // Tab 3 has not loaded: it takes nothing and hears nothing.
    send(R"({"id":"L1","action":1,"channel":[3],"data":{"content":"新"}})");
    // The item is on channel 3, yet only tab 1 reports it, at position 0, since that tab takes all
    // channels and is already loaded.
    EXPECT_EQ(live, (std::vector<std::pair<int, int>>{{1, 0}}));
    EXPECT_EQ(ids(1).front(), "L1");
    const std::size_t size = ids(1).size();
    // The same id again takes its item's place instead of showing twice.
    send(R"({"id":"h3","action":1,"channel":[3],"data":{"content":"改"}})");
    EXPECT_EQ(ids(1).size(), size);
    // With L1 in front the list runs L1, h0, h1, h2, h3, so h3 is replaced at position 4.
    EXPECT_EQ(live.back(), std::make_pair(1, 4));
    // Action 2 replaces an item where it stands: h2 is at position 3.
    send(R"({"id":"h2","action":2,"channel":[3],"data":{"content":"替"}})");
    EXPECT_EQ(in([](NewsDataManager& m) { return m.tabById(1)->newsList[3]->text.toStdString(); }),
              "替");
    send(R"({"id":"h1","action":3,"channel":[3]})");
    // The post names the position the removed item had: h1 stood at 2, after L1 and h0.
    EXPECT_EQ(live.back(), std::make_pair(1, 2));
    EXPECT_EQ(ids(1).size(), size - 1);
    const std::size_t heard = live.size();
    // Removing an id the tab does not hold, and text that is no JSON, change nothing.
    send(R"({"id":"zz","action":3,"channel":[3]})");
    send("not json");
    EXPECT_EQ(live.size(), heard);
}

TEST_F(NewsStore, AReconnectLeavesTheNewestPageAndPagesOnFromIt) {
    loadChannels();
    in([](NewsDataManager& m) { m.requestNewData(*m.tabById(1)->lastTime, 1, false); });
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return pages.size() == 2; }));
    ASSERT_EQ(ids(1).size(), 40u);
    // Gives the service something newer than the loaded pages, so the front of the list shows
    // whether the page was really fetched again.
    service_.publishLive();
    in([](NewsDataManager& m) { m.onReconnect(); });
    // The reset post must come only after the reload, because the list is read right after it and
    // has to hold one page of 20 in place of the earlier 40.
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return resets == 1; }));
    EXPECT_EQ(ids(1).size(), 20u);
    EXPECT_EQ(ids(1).front(), "live0");
    // The next older page follows the reloaded page, not the page that was dropped.
    in([](NewsDataManager& m) {
        EXPECT_EQ(m.tabById(1)->lastTime, m.tabById(1)->newsList.back()->time);
    });
}

}  // namespace
}  // namespace quillon
