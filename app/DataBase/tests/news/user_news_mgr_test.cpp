// The notice store: updates by id, unread counts per type after every change, the order.
#include <gtest/gtest.h>

#include "app/DataBase/news/user_news_mgr.h"
#include "app/NetModule/events/notify_center.h"
#include "engine/core/application.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

// Status 0 counts as unread and 1 as read in the tests below. The default type and time let a test
// name only what it varies.
UserNewsInfo notice(const std::string& id, int status, int type = 1, qint64 secs = 100) {
    UserNewsInfo n;
    n.msgID = id;
    n.status = status;
    n.msgType = type;
    n.title = "t" + id;
    n.msgTime = QDateTime::fromSecsSinceEpoch(secs);
    return n;
}

class NoticeStore : public ::testing::Test {
  protected:
    void SetUp() override {
        engine_ = &engine::Application::instance()->createEngine({.key = "notices"});
        scope_.emplace(*engine_);
        // The observer counts into this fixture, so it is ended first in TearDown, while the
        // engine still exists. The scope closes next and only then is the engine deleted.
        dots_ = observe(topics::kUpdateDotNum, [this] { ++posts_; });
    }
    void TearDown() override {
        dots_ = {};
        scope_.reset();
        delete engine_;
        engine::testing::drainEvents();
    }
    UserNewsMgr& mgr() { return UserNewsMgr::getInstance(); }

    engine::Engine* engine_ = nullptr;
    std::optional<engine::Engine::Scope> scope_;
    engine::Subscription dots_;
    int posts_ = 0;
};

// One id is pushed twice per step, so the second push must replace the first: 0 then 1 leaves one
// entry and no unread, while 1 then 0 leaves one entry and one unread. The store lives through the
// whole loop, hence the clearData() before each step.
TEST_F(NoticeStore, CountsFollowEveryChangeOfStatus) {
    struct Step {
        const char* what;
        int first, second;  // statuses pushed one after the other for one id
        int unread;
    };
    const Step steps[] = {
        {"same id, same status", 0, 0, 1},
        {"unread, then read", 0, 1, 0},
        {"read, then unread again", 1, 0, 1},
        {"read twice", 1, 1, 0},
    };
    for (const Step& s : steps) {
        mgr().clearData();
        mgr().pushNews(notice("a", s.first));
        mgr().pushNews(notice("a", s.second));
        EXPECT_EQ(mgr().vtUserNews().size(), 1u) << s.what;
        EXPECT_EQ(mgr().getAllRedDotNum(), s.unread) << s.what;
    }
}

TEST_F(NoticeStore, ATypeChangeMovesTheCountAndRemovalDropsIt) {
    mgr().pushNews(notice("a", 0, 1));
    mgr().pushNews(notice("b", 0, 1));
    // Type 1 holds two unread notices here. Pushing "a" again as type 5 has to take one from type
    // 1 and add one to type 5, giving 1 and 1, not 2 and 1.
    mgr().pushNews(notice("a", 0, 5));
    EXPECT_EQ(mgr().mapRedDotNum().at(1), 1);
    EXPECT_EQ(mgr().mapRedDotNum().at(5), 1);
    mgr().removeUserNews("b");
    EXPECT_EQ(mgr().getAllRedDotNum(), 1);
    mgr().removeUserNews("unknown");
    EXPECT_EQ(mgr().getAllRedDotNum(), 1);
    EXPECT_EQ(posts_, 0);  // pushes and removals post nothing
}

TEST_F(NoticeStore, ReadingPostsEvenWhenNothingWasUnread) {
    EXPECT_EQ(mgr().getAllRedDotNum(), 0);
    mgr().pushNews(notice("a", 0));
    mgr().updateNewsStatus("a");
    EXPECT_EQ(mgr().getUserNews("a")->status, 1);
    EXPECT_EQ(mgr().getAllRedDotNum(), 0);
    mgr().updateNewsStatus("a");
    mgr().updateNewsStatus("none");
    // Posts are delivered through the event queue, so they are counted only after it is drained.
    // The three calls cover an unread notice, one already read and an unknown id, and each posts
    // once.
    engine::testing::drainEvents();
    EXPECT_EQ(posts_, 3);
    EXPECT_EQ(mgr().getAllRedDotNum(), 0);
    EXPECT_EQ(mgr().getUserNews("none"), nullptr);
}

// Three notices share the time 50 and were pushed around a newer one. They must come out as same1,
// same2, same3, which a sort that is not stable could reorder.
TEST_F(NoticeStore, SortsNewestFirstKeepingTheOrderOfEqualTimes) {
    mgr().pushNews(notice("old", 0, 1, 10));
    mgr().pushNews(notice("same1", 0, 1, 50));
    mgr().pushNews(notice("new", 0, 1, 90));
    mgr().pushNews(notice("same2", 0, 1, 50));
    mgr().pushNews(notice("same3", 0, 1, 50));
    mgr().sort();
    std::vector<std::string> ids;
    for (const auto& n : mgr().vtUserNews())
        ids.push_back(n.msgID);
    EXPECT_EQ(ids, (std::vector<std::string>{"new", "same1", "same2", "same3", "old"}));
}

}  // namespace
}  // namespace quillon
