// The login phase's calendar downloads against the sandbox's configuration host over loopback,
// through the application's HTTP client.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/DataBase/calendars/futu_trade_time.h"
#include "app/DataBase/calendars/trade_time.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/tests/sandbox_http_window.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/PCData/global_files.h"
#include "engine/tests/engine_test_util.h"
#include "sandbox/services/calendar/calendar_service.h"

namespace quillon {
namespace {

using engine::testing::pumpUntil;
using File = sandbox::CalendarService::File;

// Each helper opens the window's scope just for its own lookups, so none is held while the event
// loop is pumped.
class TradingCalendarDownloads : public testing::SandboxHttpWindow<sandbox::CalendarService> {
  protected:
    // Starts the three downloads as the login page does and waits for the sandbox to have
    // answered them all and the answers to have been handled.
    void downloadAll(int answeredBefore) {
        {
            engine::Engine::Scope scope(window());
            TradeTime::GetInstance().download();
            FutuTradeTime::GetInstance().download();
        }
        // The request counts run on over all rounds, so a later round passes the total so far:
        // after three requests it waits for six. They are counted at the service, which is why the
        // tests go on to wait for finishedCount().
        ASSERT_TRUE(pumpUntil([&] { return requests() >= answeredBefore + 3; }));
    }
    int requests() const {
        return service_.requests(File::tradeTime) + service_.requests(File::holidays) +
               service_.requests(File::futuresSessions);
    }
    // The scope is needed only to find this window's instance. The reference is used after it
    // closes, which lets the pump conditions call this directly.
    TradeTime& calendars() {
        engine::Engine::Scope scope(window());
        return TradeTime::GetInstance();
    }
    std::string saved(const char* name) {
        engine::Engine::Scope scope(window());
        return GlobalFiles::GetFileString(name);
    }
};

TEST_F(TradingCalendarDownloads, AllThreeStoredEnterTheHomePageOnceAndTheLibraryLoadsTheTables) {
    std::unique_ptr<net_test::Posts> posts;
    {
        engine::Engine::Scope scope(window());
        // Listening starts before the downloads do, so that no event is missed, and inside the
        // scope, so that it is this window's events that are counted.
        posts = std::make_unique<net_test::Posts>(
            std::initializer_list<TopicName>{topics::kEnterHomePage});
    }
    downloadAll(0);
    ASSERT_TRUE(pumpUntil([&] { return calendars().finishedCount() == 3; }));
    EXPECT_EQ(posts->count(topics::kEnterHomePage), 1);
    // Once both tables are written, every finished download loads them again.
    EXPECT_GE(calendars().nativeLoads(), 1);
    // The files must hold exactly the text the service sent, with nothing converted on the way.
    EXPECT_EQ(saved(TradeTime::kTradeTimeFile), sandbox::CalendarService::defaultTradeTime());
    EXPECT_EQ(saved(TradeTime::kHolidayFile), sandbox::CalendarService::defaultHolidays());
    EXPECT_EQ(saved(FutuTradeTime::kFileName), sandbox::CalendarService::defaultFuturesSessions());
    const std::string holidays = sandbox::CalendarService::defaultHolidays();
    EXPECT_EQ(calendars().holidayBytes(),
              std::vector<std::uint8_t>(holidays.begin(), holidays.end()));
    engine::Engine::Scope scope(window());
    // 555 minutes is a night session from 21:00 to 02:30, 330 minutes, plus 75, 60 and 90 minutes
    // by day.
    EXPECT_EQ(TradeTime::GetInstance().getTotalKLineCount(StockInfo("au2412", "SHF")), 555);
    // The holiday table reached the library: New Year's Day is closed in Shanghai.
    // 2027-01-01 12:00 in China gives 2026-12-31 09:30.
    EXPECT_EQ(
        FutuTradeTime::GetInstance().getLastOpenTime(StockInfo("IF2701", "CF"), 1'798'776'000),
        1'798'680'600);
}

TEST_F(TradingCalendarDownloads, AFailedFuturesTableKeepsTheLoginWaitingUntilTheNextRound) {
    std::unique_ptr<net_test::Posts> posts;
    {
        engine::Engine::Scope scope(window());
        posts = std::make_unique<net_test::Posts>(
            std::initializer_list<TopicName>{topics::kEnterHomePage});
    }
    service_.setFailing(File::futuresSessions, true);
    downloadAll(0);
    ASSERT_TRUE(pumpUntil([&] { return calendars().finishedCount() == 2; }));
    // The library needs just the trading times and the holidays, so the failed futures table does
    // not hold it back.
    EXPECT_GE(calendars().nativeLoads(), 1);
    EXPECT_EQ(posts->count(topics::kEnterHomePage), 0);
    EXPECT_EQ(saved(FutuTradeTime::kFileName), "");

    service_.setFailing(File::futuresSessions, false);
    // The total is read before the new round starts, so the earlier requests, the failed one
    // included, are not taken for new ones.
    downloadAll(requests());
    ASSERT_TRUE(pumpUntil([&] { return calendars().finishedCount() == 5; }));
    // The finished count is not reset between rounds: 2 from the first and 3 from this one. Each
    // finish from the third on posts the event, so counts 3, 4 and 5 make three.
    EXPECT_EQ(posts->count(topics::kEnterHomePage), 3);
}

TEST_F(TradingCalendarDownloads, TheLibraryLoadsOnlyOnceBothTablesAreWritten) {
    service_.setFailing(File::tradeTime, true);
    downloadAll(0);
    ASSERT_TRUE(pumpUntil([&] { return calendars().finishedCount() == 2; }));
    EXPECT_TRUE(calendars().holidaySaved());
    EXPECT_FALSE(calendars().tradeTimeSaved());
    // Two downloads have finished here as well, but they are the holidays and the futures
    // sessions; the load depends on which tables are written, not on how many.
    EXPECT_EQ(calendars().nativeLoads(), 0);
    EXPECT_FALSE(calendars().tradeTimeBytes().has_value());

    // Only the trading-time table arrives now: the holidays were written before.
    service_.setFailing(File::tradeTime, false);
    service_.setFailing(File::holidays, true);
    downloadAll(requests());
    // Two from the first round, plus the trading times and the futures sessions of this one.
    ASSERT_TRUE(pumpUntil([&] { return calendars().finishedCount() == 4; }));
    EXPECT_GE(calendars().nativeLoads(), 1);
}

}  // namespace
}  // namespace quillon
