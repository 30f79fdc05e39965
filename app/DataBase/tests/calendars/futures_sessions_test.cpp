// The futures session table: reading the text, minutes per day and the last opening.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/DataBase/calendars/futu_trade_time.h"
#include "app/DataBase/calendars/trade_time.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/global_files.h"
#include "app/PCData/global_startup.h"

namespace quillon {
namespace {

constexpr const char* kTable =
    "1,rb,rb888,21:00:00-23:00:00,09:00:00-10:15:00,10:30:00-11:30:00,13:30:00-15:00:00\r\n"
    "2,ag,ag888,21:00-02:30\r\n"
    "3,a,a9888,09:00-09:00\r\n"
    "\r\n"
    "4,IF,IF888,09:30-11:30,13:00-15:00\r\n"
    "5,x,x888,,notasession,9-10-11\r\n"
    "short,line\r\n"
    "6,b,b9888,0900-1000,09:00-10:00\r\n";

// China time: 2027-03-01 is a Monday; midnight there is 16:00 UTC the day before.
constexpr std::int64_t kMonday = 1'803'859'200 - 8 * 3600;
constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 86'400;

class FuturesSessions : public net_test::Windows {
  protected:
    void SetUp() override {
        engine::Engine::Scope scope(open("main"));
        table().decode(kTable);
    }
    FutuTradeTime& table() { return FutuTradeTime::GetInstance(); }
    int minutes(const char* code, const char* market = "SHF") {
        return table().getTotalKLineCount(StockInfo(code, market));
    }
};

TEST_F(FuturesSessions, ProductsTradeTheSumOfTheirSessions) {
    engine::Engine::Scope scope(*engines_.front());
    struct Case {
        const char* code;
        int minutes;
    } cases[] = {
        {"rb2405", 345},                // four sessions, the night one included
        {"ag2412", 330},                // past midnight
        {"a2405", 1440},                // an end equal to the start is a whole day
        {"IF2412", 240}, {"x2412", 0},  // no field is a session
        {"b2501", 60},  // a bound without a colon is no session; the line's others stay
        {"cu2405", 0},  // not in the table
        {"2405", 0},    // no product key
    };
    for (const Case& c : cases)
        EXPECT_EQ(minutes(c.code), c.minutes) << c.code;
    EXPECT_EQ(table().sessions().at("rb888").front(), (TimeRange{{21, 0}, {23, 0}}));
    EXPECT_FALSE(table().sessions().contains("line"));
}

TEST_F(FuturesSessions, ALaterTextReplacesTheProductsItNamesAndLineFeedsAloneAreOneLine) {
    engine::Engine::Scope scope(*engines_.front());
    table().decode("7,rb,rb888,09:00-10:00\r\n");
    EXPECT_EQ(minutes("rb2405"), 60);
    EXPECT_EQ(minutes("ag2412"), 330);  // not named: kept
    // One line: its key is the third field, its sessions every field with one "-".
    table().decode("8,cu,cu888,09:00-10:00\n9,zn,zn888,10:00-11:00");
    EXPECT_EQ(minutes("cu2405"), 60 + 60);
    EXPECT_EQ(minutes("zn2405"), 0);
}

TEST_F(FuturesSessions, TheLastOpeningStepsBackOverNightsWeekendsAndHolidays) {
    engine::Engine::Scope scope(*engines_.front());
    // The Friday before kMonday is a holiday of the Dalian exchange.
    GlobalFiles::SaveToString("natives/tradetime.csv",
                              "code,market,sessions,type\n,SHF,9:00-15:00,2\n");
    GlobalFiles::SaveToString("natives/holiday.conf",
                              "[Holiday]\ncount=1\ntyps1=DCE\ndays1=20270226\n");
    ASSERT_TRUE(SocketHelper::initTradeTimeConfig(GlobalStartup::getWritablePath() + "/natives"));

    StockInfo rb("rb2405", "SHF");
    StockInfo soy("a2405", "DCE");
    table().decode("1,a,a9888,09:00-11:30\r\n");
    struct Case {
        const char* name;
        const StockInfo& stock;
        std::int64_t moment;
        std::int64_t opened;
    } cases[] = {
        // rb opens at 21:00: at 10:00 on Monday the last opening was Friday night's.
        {"rb Monday 10:00", rb, kMonday + 10 * kHour, kMonday - 3 * kDay + 21 * kHour},
        {"rb Monday 21:30", rb, kMonday + 21 * kHour + 1800, kMonday + 21 * kHour},
        {"rb Monday 21:00 exactly", rb, kMonday + 21 * kHour, kMonday + 21 * kHour},
        // a opens at 09:00 and Friday is a holiday of its exchange: back to Thursday.
        {"a Monday 08:00", soy, kMonday + 8 * kHour, kMonday - 4 * kDay + 9 * kHour},
        {"a Tuesday 09:30", soy, kMonday + kDay + 9 * kHour + 1800, kMonday + kDay + 9 * kHour},
        {"a Sunday 12:00", soy, kMonday - kDay + 12 * kHour, kMonday - 4 * kDay + 9 * kHour},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table().getLastOpenTime(c.stock, c.moment), c.opened) << c.name;

    // Without a moment: the instrument's last quote time.
    soy.iQuoteTime = kMonday + kDay + 10 * kHour;
    EXPECT_EQ(table().getLastOpenTime(soy), kMonday + kDay + 9 * kHour);
    EXPECT_EQ(table().getLastOpenTime(StockInfo("cu2405", "SHF"), kMonday), 0);
    table().decode("2,x,x888,nothing\r\n");
    EXPECT_EQ(table().getLastOpenTime(StockInfo("x2405", "SHF"), kMonday), 0);
}

TEST_F(FuturesSessions, MarketsOtherThanDomesticFuturesHaveFixedDays) {
    engine::Engine::Scope scope(*engines_.front());
    TradeTime& calendars = TradeTime::GetInstance();
    EXPECT_EQ(calendars.getTotalKLineCount(StockInfo("rb2405", "SHF")), 345);
    EXPECT_EQ(calendars.getTotalKLineCount(StockInfo("600000", "SH")), 240);
    EXPECT_EQ(calendars.getTotalKLineCount(StockInfo("EURUSD", "FXCM")), 1440);
}

// The time-share chart places the session of the instrument's data: a chart of last week's
// quotes must not look for bars of a session that opened today.
TEST_F(FuturesSessions, WithoutAMomentOtherMarketsOpenedAtTheirLastQuote) {
    engine::Engine::Scope scope(*engines_.front());
    GlobalFiles::SaveToString("natives/tradetime.csv",
                              "code,market,sessions,type\n,NYM,9:00-15:00,1\n");
    GlobalFiles::SaveToString("natives/holiday.conf", "[Holiday]\ncount=0\n");
    ASSERT_TRUE(SocketHelper::initTradeTimeConfig(GlobalStartup::getWritablePath() + "/natives"));
    TradeTime& calendars = TradeTime::GetInstance();
    StockInfo oil("CL", "NYM");
    // 2024-06-11, long before the clock of any run of this test.
    oil.iQuoteTime = 1'718'064'000;
    const std::int64_t atQuote = calendars.getLastOpenTime(oil, oil.iQuoteTime);
    ASSERT_GT(atQuote, 0);
    ASSERT_LE(atQuote, oil.iQuoteTime);
    EXPECT_EQ(calendars.getLastOpenTime(oil), atQuote);
    oil.iQuoteTime = 0;
    EXPECT_GT(calendars.getLastOpenTime(oil), atQuote) << "no quote yet: the clock decides";
}

TEST_F(FuturesSessions, AChartWindowReadsTheTableTheMainWindowSaved) {
    {
        engine::Engine::Scope scope(*engines_.front());
        GlobalFiles::SaveToString(FutuTradeTime::kFileName, "1,rb,rb888,09:00-10:00\r\n");
    }
    engine::Engine::Scope scope(open("chart2", 2));
    FutuTradeTime& chart = FutuTradeTime::GetInstance();
    EXPECT_TRUE(chart.sessions().empty());
    chart.initToMultiWindow();
    EXPECT_EQ(chart.getTotalKLineCount(StockInfo("rb2405", "SHF")), 60);
}

}  // namespace
}  // namespace quillon
