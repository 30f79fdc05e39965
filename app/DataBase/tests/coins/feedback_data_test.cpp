// The feedback store: the unread count and its notifications, the ticket list with each
// ticket's pictures, against the sandbox's feedback service over loopback.
#include <gtest/gtest.h>

#include "app/DataBase/account/account_scope.h"
#include "app/DataBase/account/user_data.h"
#include "app/DataBase/feedback/feedback_data.h"
#include "app/DataBase/quotes/data_http.h"
#include "app/DataBase/tests/sandbox_http_window.h"
#include "app/NetModule/events/notify_center.h"
#include "app/generated/l10n/language_switch.h"
#include "sandbox/services/feedback/feedback_service.h"

namespace quillon {
namespace {

using Json = FeedbackData::Json;
using engine::testing::pumpUntil;

class FeedbackWindow : public testing::SandboxHttpWindow<sandbox::FeedbackService> {
  protected:
    void SetUp() override {
        service_.linkAccounts([](const std::string& token) -> std::optional<std::string> {
            if (token == "token-b") return "bob";
            return std::nullopt;
        });
        SandboxHttpWindow::SetUp();
        engine::Engine::Scope scope(window());
        // In Simplified Chinese, as a fresh setting has it.
        intl::applyLanguage(1);
        UserData::GetInstance().setToken("token-b");
        posts_ = std::make_unique<net_test::Posts>(std::initializer_list<TopicName>{
            topics::kFeedbackUnread, topics::kFeedbackHistory, topics::kAddRemindInfo});
    }
    void TearDown() override {
        posts_.reset();
        SandboxHttpWindow::TearDown();
    }
    // Posts a new feedback as the panel sends it and waits for the service's answer.
    void submit(const Json& body) {
        bool done = false;
        {
            engine::Engine::Scope scope(window());
            FeedbackData::send({.method = DataRequest::Method::post,
                                .url = FeedbackData::newFeedbackUrl(),
                                .body = body.dump()},
                               alive_, [&done](int status, std::vector<std::uint8_t>) {
                                   EXPECT_EQ(status, 200);
                                   done = true;
                               });
        }
        ASSERT_TRUE(pumpUntil([&] { return done; }));
    }
    std::unique_ptr<net_test::Posts> posts_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

TEST_F(FeedbackWindow, UnreadPostsOnlyWhenTheCountChanges) {
    {
        engine::Engine::Scope scope(window());
        FeedbackData& store = FeedbackData::GetInstance();
        // The same total twice posts once; an empty list after a count posts false.
        store.onUnreadReply(200, R"({"status":200,"data":[{"unread":1},{"unread":2}]})");
        store.onUnreadReply(200, R"({"status":200,"data":[{"unread":3}]})");
        EXPECT_EQ(store.unreadCount(), 3);
        store.onUnreadReply(200, R"({"status":200,"data":[]})");
        store.onUnreadReply(200, R"({"status":200,"data":[]})");
        // A reply that does not read whole leaves the count as it was.
        store.onUnreadReply(200, R"({"status":200,"data":[{"unread":4},{"unread":"x"}]})");
        store.onUnreadReply(500, R"({"status":200,"data":[{"unread":4}]})");
        store.onUnreadReply(200, R"({"status":401,"data":[{"unread":4}]})");
        EXPECT_EQ(store.unreadCount(), 0);
        store.clear();
    }
    EXPECT_EQ(posts_->count(topics::kFeedbackUnread), 3);
    EXPECT_EQ(posts_->lastAs<bool>(topics::kFeedbackUnread), false);
}

TEST_F(FeedbackWindow, AnUnreadCountAskedBeforeAClearOrAnAccountsEndLightsNothing) {
    const struct {
        const char* name;
        std::function<void()> between;
    } cases[] = {
        {"the login's clear", [] { FeedbackData::GetInstance().clear(); }},
        {"the account's end", [] { endAccount(topics::AccountEnd::User); }},
    };
    submit({{"text", "行情刷新太慢了"}, {"type", "建议"}, {"system", "trader"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        http_.holdReplies([](const httplib::Request& r) { return r.method == "GET"; });
        {
            engine::Engine::Scope scope(window());
            FeedbackData::GetInstance().requestUnreadFeedback();
        }
        ASSERT_TRUE(pumpUntil([&] { return http_.heldReplies() == 1; }));
        {
            engine::Engine::Scope scope(window());
            c.between();
        }
        const int lit = posts_->count(topics::kFeedbackUnread);
        http_.releaseReplies();
        // The answer's way back to the window.
        pumpUntil([] { return false; }, std::chrono::milliseconds(500));
        engine::Engine::Scope scope(window());
        EXPECT_EQ(FeedbackData::GetInstance().unreadCount(), 0);
        EXPECT_EQ(posts_->count(topics::kFeedbackUnread), lit);
    }
    // The next poll counts the ticket again.
    {
        engine::Engine::Scope scope(window());
        FeedbackData::GetInstance().requestUnreadFeedback();
    }
    EXPECT_TRUE(pumpUntil([&] {
        engine::Engine::Scope scope(window());
        return FeedbackData::GetInstance().unreadCount() == 1;
    }));
}

TEST_F(FeedbackWindow, UnreadCountsWithoutA64BitValueOrSummedPastItDoNotRead) {
    engine::Engine::Scope scope(window());
    FeedbackData& store = FeedbackData::GetInstance();
    store.onUnreadReply(200, R"({"status":200,"data":[{"unread":2}]})");
    for (const char* body : {
             R"({"status":200,"data":[{"unread":1e300}]})",
             R"({"status":200,"data":[{"unread":-1e300}]})",
             R"({"status":200,"data":[{"unread":18446744073709551615}]})",
             R"({"status":200,"data":[{"unread":9223372036854775807},{"unread":1}]})",
             R"({"status":200,"data":[{"unread":-9223372036854775808},{"unread":-1}]})",
         })
        store.onUnreadReply(200, body);
    EXPECT_EQ(store.unreadCount(), 2);
    // A whole count given as a double still reads.
    store.onUnreadReply(200, R"({"status":200,"data":[{"unread":4.0}]})");
    EXPECT_EQ(store.unreadCount(), 4);
    store.clear();
}

TEST_F(FeedbackWindow, ListsTheTicketsWithTheirPicturesAndTheAnswerIsUnreadUntilOpened) {
    Json feedback = {{"type", "1"},
                     {"contacts", "bob@example.com"},
                     {"text", "行情刷新太慢了"},
                     {"system", "trader"},
                     {"data", {"https://oss.example/feedback/a.png"}},
                     {"data_type", "image"}};
    submit(feedback);
    {
        engine::Engine::Scope scope(window());
        FeedbackData::GetInstance().requestUnreadFeedback();
        FeedbackData::GetInstance().requestHistory();
    }
    ASSERT_TRUE(pumpUntil([&] {
        engine::Engine::Scope scope(window());
        const auto& list = FeedbackData::GetInstance().list();
        return FeedbackData::GetInstance().unreadCount() == 1 && list.size() == 1 &&
               !list.front().data.empty();
    }));
    {
        engine::Engine::Scope scope(window());
        const FeedbackHistoryItem& ticket = FeedbackData::GetInstance().list().front();
        EXPECT_EQ(ticket.text, "行情刷新太慢了");
        EXPECT_EQ(ticket.status, 1);
        EXPECT_EQ(ticket.data, std::vector<std::string>{"https://oss.example/feedback/a.png"});
        EXPECT_EQ(posts_->lastAs<bool>(topics::kFeedbackUnread), true);
        // Collecting the pictures left the answer unread; reading the thread marks it read,
        // and the count is asked for once the thread has loaded, as the thread page does.
        FeedbackData::GetInstance().requestData(*ticket.id);
    }
    const int loaded = posts_->count(topics::kFeedbackHistory);
    ASSERT_TRUE(pumpUntil([&] { return posts_->count(topics::kFeedbackHistory) > loaded; }));
    {
        engine::Engine::Scope scope(window());
        FeedbackData::GetInstance().requestUnreadFeedback();
    }
    ASSERT_TRUE(pumpUntil([&] { return posts_->lastAs<bool>(topics::kFeedbackUnread) == false; }));
    EXPECT_EQ(service_.tickets("bob").front().submitted, feedback);
}

TEST_F(FeedbackWindow, AFailedListSaysWhyAndAnEarlierListReplyIsDropped) {
    {
        engine::Engine::Scope scope(window());
        FeedbackData& store = FeedbackData::GetInstance();
        store.onHistoryReply(200, R"({"status":500,"message":"维护中"})", 0);
        store.requestHistory();
        const std::string one = R"({"status":200,"data":{"list":[{"id":1,"serial_number":"A"}]}})";
        // Two list requests out: only the later one's reply fills the list.
        store.requestHistory();
        store.onHistoryReply(200, one, 1);
        EXPECT_TRUE(store.list().empty());
        store.onHistoryReply(200, one, 2);
        ASSERT_EQ(store.list().size(), 1u);
        // Content of a ticket without pictures still rebuilds the panel.
        const int before = posts_->count(topics::kFeedbackHistory);
        store.onContentReply(200, R"({"status":200,"data":{"comm":{"serial_number":"A"}}})");
        EXPECT_EQ(posts_->count(topics::kFeedbackHistory), before + 1);
        EXPECT_TRUE(store.list().front().data.empty());
        // A second content reply of a ticket (a late one of an earlier list, or the thread's own)
        // replaces its pictures.
        const std::string pictured =
            R"({"status":200,"data":{"comm":{"serial_number":"A","data":["https://oss/p.png"]}}})";
        store.onContentReply(200, pictured);
        store.onContentReply(200, pictured);
        EXPECT_EQ(store.list().front().data, std::vector<std::string>{"https://oss/p.png"});
        store.onContentReply(200, R"({"status":404,"message":"工单不存在"})");
    }
    EXPECT_EQ(posts_->errors(), (std::vector<std::string>{"请求历史数据出错：维护中",
                                                          "请求工单数据出错:工单不存在"}));
}

}  // namespace
}  // namespace quillon
