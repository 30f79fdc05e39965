// The reward-coin manager: the week's forecast, replies taken whole or not at all, and the
// balance and check-in record read from the sandbox's reward service over loopback.
#include <gtest/gtest.h>

#include <chrono>

#include <QDateTime>
#include <QTimeZone>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/coins/coin_manager.h"
#include "app/DataBase/tests/sandbox_http_window.h"
#include "app/NetModule/events/notify_center.h"
#include "sandbox/services/rewards/reward_service.h"

namespace quillon {
namespace {

using Json = CoinManager::Json;
using engine::testing::pumpUntil;

// A check-in on a weekday of the week of 2026-12-14 (a Monday).
Json checkin(int weekday, int coins) {
    return {{"create_time",
             QDate(2026, 12, 13 + weekday).toString(Qt::ISODate).toStdString() + " 09:30:00"},
            {"message", "签到获得" + std::to_string(coins) + "金币"}};
}

TEST(CoinWeek, ForecastsTheDaysWithoutACheckIn) {
    struct Case {
        const char* name;
        Json thisWeek;
        int today;
        std::array<std::int64_t, 8> coins;
        std::array<bool, 8> signedIn;
    } cases[] = {
        {"Wednesday, nothing yet", Json::array(), 3, {2, 2, 2, 2, 3, 4, 5, 6}, {}},
        {"Monday, nothing yet: 10 on Sunday", Json::array(), 1, {2, 2, 3, 4, 5, 6, 7, 10}, {}},
        {"Monday and Tuesday, Wednesday open",
         Json::array({checkin(1, 2), checkin(2, 3)}),
         3,
         {2, 2, 3, 4, 5, 6, 7, 10},
         {false, true, true}},
        {"Monday only, Wednesday open: no 10",
         Json::array({checkin(1, 2)}),
         3,
         {2, 2, 2, 3, 4, 5, 6, 7},
         {false, true}},
        {"Sunday with its 10",
         Json::array({checkin(7, 10)}),
         7,
         {2, 2, 2, 2, 2, 2, 2, 10},
         {false, false, false, false, false, false, false, true}},
        {"a time that does not parse is left out",
         Json::array({{{"create_time", "yesterday"}, {"message", "5"}}, checkin(2, 2)}),
         3,
         {2, 2, 2, 3, 4, 5, 6, 7},
         {false, false, true}},
        {"a blank or a T between date and time",
         Json::array({{{"create_time", "2026-12-14T08:00:00"}, {"message", "x2y"}}}),
         1,
         {2, 2, 3, 4, 5, 6, 7, 10},
         {false, true}},
    };
    for (const Case& c : cases) {
        const auto week = CoinManager::readWeek({{"thisWeek", c.thisWeek}, {"total", 9}}, c.today);
        ASSERT_TRUE(week) << c.name;
        EXPECT_EQ(week->vtSignCoin, c.coins) << c.name;
        EXPECT_EQ(week->vtSigned, c.signedIn) << c.name;
        EXPECT_EQ(week->total, 9) << c.name;
    }
}

TEST(CoinWeek, ARecordThatDoesNotReadIsRefusedWhole) {
    EXPECT_FALSE(CoinManager::readWeek({{"thisWeek", "monday"}, {"total", 1}}, 3));
    EXPECT_FALSE(CoinManager::readWeek({{"thisWeek", Json::array({checkin(1, 2), 7})}}, 3));
    EXPECT_FALSE(CoinManager::readWeek({{"thisWeek", Json::array()}, {"total", "many"}}, 3));
    EXPECT_TRUE(CoinManager::readWeek({{"total", nullptr}}, 3));
}

TEST(CoinBalance, AbsentAndNullCountAsZeroAndAnotherTypeDoesNotRead) {
    const auto balance = CoinManager::readBalance({{"coin_remain", nullptr}, {"max", 30}});
    ASSERT_TRUE(balance);
    EXPECT_EQ(balance->remain, 0);
    EXPECT_EQ(balance->max, 30);
    EXPECT_EQ(balance->usage, 0);
    EXPECT_FALSE(CoinManager::readBalance({{"coin_remain", 5}, {"max", "30"}}));
}

class CoinManagerWindow : public testing::SandboxHttpWindow<sandbox::RewardService> {
  protected:
    void SetUp() override {
        service_.linkAccounts(
            [](const std::string& token) -> std::optional<std::string> {
                if (token == "token-a") return "alice";
                return std::nullopt;
            },
            [](std::uint64_t) { return std::optional<std::string>("alice"); });
        SandboxHttpWindow::SetUp();
        engine::Engine::Scope scope(window());
        UserData::GetInstance().setToken("token-a");
        UserData::GetInstance().setServerTime(QDateTime::currentDateTimeUtc().toSecsSinceEpoch());
    }
};

TEST_F(CoinManagerWindow, ReadsTheBalanceAndTheWeekOverLoopbackAndCountsACheckInOnce) {
    const std::int64_t before = service_.balance("alice");
    service_.checkIn("alice");
    EXPECT_EQ(service_.checkIn("alice")["status"], 400);
    std::unique_ptr<net_test::Posts> posts;
    {
        engine::Engine::Scope scope(window());
        posts = std::make_unique<net_test::Posts>(
            std::initializer_list<TopicName>{topics::kUpdateCoinNum, topics::kGetRewardState});
        CoinManager::GetInstance().getCoinData();
    }
    ASSERT_TRUE(pumpUntil([&] {
        return posts->count(topics::kUpdateCoinNum) == 1 &&
               posts->count(topics::kGetRewardState) == 1;
    }));
    engine::Engine::Scope scope(window());
    const CoinManager& coins = CoinManager::GetInstance();
    EXPECT_EQ(coins.iCoinRemain(), before + 2);
    EXPECT_EQ(coins.iCoinRemain(), service_.balance("alice"));
    EXPECT_EQ(coins.iCoinMax() - coins.iCoinUsage(), coins.iCoinRemain());
    EXPECT_TRUE(coins.checkSignedIn());
    EXPECT_EQ(coins.signedInDay(), 1);
    EXPECT_EQ(coins.iSignTotal(), 1);
}

TEST_F(CoinManagerWindow, AReplyWithoutTheUsersTokenChangesNothing) {
    std::unique_ptr<net_test::Posts> posts;
    {
        engine::Engine::Scope scope(window());
        UserData::GetInstance().setToken("someone-else");
        CoinManager::GetInstance().onCoinDataCallback(
            200, R"({"status":200,"data":{"coin_remain":7,"max":9,"usage":2}})");
        posts = std::make_unique<net_test::Posts>(
            std::initializer_list<TopicName>{topics::kUpdateCoinNum, topics::kShowLog});
        CoinManager::GetInstance().getCoinNum();
        // Half a reply is no reply.
        CoinManager::GetInstance().onCoinDataCallback(
            200, R"({"status":200,"data":{"coin_remain":1,"max":"9"}})");
    }
    ASSERT_TRUE(pumpUntil([&] { return posts->logged("error response: "); }));
    engine::Engine::Scope scope(window());
    EXPECT_EQ(posts->count(topics::kUpdateCoinNum), 0);
    EXPECT_EQ(CoinManager::GetInstance().iCoinRemain(), 7);
    EXPECT_EQ(CoinManager::GetInstance().iCoinMax(), 9);
}

// A check-in on each day of one week, early and late in the Beijing day (the computer's own
// zone may still be on the day before or after): the service counts it on that day, the
// terminal reads it as that weekday and as today, and the run grows by one each day.
using CoinWeekWindow = CoinManagerWindow;

TEST_F(CoinWeekWindow, EachDayOfTheWeekIsCheckedInOnItsOwnWeekday) {
    struct Day {
        const char* name;
        int weekday;
        const char* beijing;
    };
    const Day week[] = {
        {"Monday", 1, "2026-12-28T00:30:00"},    {"Tuesday", 2, "2026-12-29T23:30:00"},
        {"Wednesday", 3, "2026-12-30T08:00:00"}, {"Thursday", 4, "2026-12-31T00:05:00"},
        {"Friday", 5, "2027-01-01T16:00:00"},    {"Saturday", 6, "2027-01-02T23:59:00"},
        {"Sunday", 7, "2027-01-03T00:00:30"},
    };
    for (const Day& day : week) {
        SCOPED_TRACE(day.name);
        const std::int64_t at =
            QDateTime::fromString(QString(day.beijing) + "+08:00", Qt::ISODate).toSecsSinceEpoch();
        ASSERT_GT(at, 0);
        service_.setClock(
            [at] { return std::chrono::system_clock::time_point(std::chrono::seconds(at)); });
        EXPECT_EQ(service_.checkIn("alice")["status"], 200);
        std::unique_ptr<net_test::Posts> posts;
        {
            engine::Engine::Scope scope(window());
            UserData::GetInstance().setServerTime(at);
            posts = std::make_unique<net_test::Posts>(
                std::initializer_list<TopicName>{topics::kGetRewardState});
            CoinManager::GetInstance().getCheckInInfo();
        }
        ASSERT_TRUE(pumpUntil([&] { return posts->count(topics::kGetRewardState) == 1; }));
        engine::Engine::Scope scope(window());
        const CoinManager& coins = CoinManager::GetInstance();
        EXPECT_EQ(coins.today(), day.weekday);
        EXPECT_TRUE(coins.checkSignedIn());
        EXPECT_EQ(coins.signedInDay(), day.weekday) << "one check-in on each day so far";
    }
}

// Before the first trade-state reply the clock is the computer's, whose day need not be the
// service's: the record waits for the server clock instead of showing today as not checked in.
using CoinClockWindow = testing::SandboxHttpWindow<sandbox::RewardService>;

TEST_F(CoinClockWindow, ACheckInRecordBeforeTheServerClockWaitsForIt) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString todayText =
        now.toTimeZone(QTimeZone(8 * 3600)).toString(QStringLiteral("yyyy-MM-dd 09:30:00"));
    const std::string body = R"({"status":200,"data":{"thisWeek":[{"create_time":")" +
                             todayText.toStdString() +
                             R"(","message":"签到获得5金币"}],"total":3}})";
    engine::Engine::Scope scope(window());
    ASSERT_FALSE(UserData::GetInstance().serverTimeKnown());
    net_test::Posts posts({topics::kGetRewardState});
    CoinManager& coins = CoinManager::GetInstance();
    coins.onCheckInfoCallback(200, body);
    coins.onServerTime();
    EXPECT_EQ(posts.count(topics::kGetRewardState), 0);
    EXPECT_FALSE(coins.checkSignedIn());
    UserData::GetInstance().setServerTime(now.toSecsSinceEpoch());
    coins.onServerTime();
    EXPECT_EQ(posts.count(topics::kGetRewardState), 1);
    EXPECT_TRUE(coins.checkSignedIn());
    EXPECT_EQ(coins.iSignTotal(), 3);
    // Read once: a later clock tick asks nothing again.
    coins.onServerTime();
    EXPECT_EQ(posts.count(topics::kGetRewardState), 1);
}

}  // namespace
}  // namespace quillon
