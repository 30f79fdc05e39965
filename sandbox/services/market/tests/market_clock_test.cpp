#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "sandbox/services/calendar/trading_day.h"
#include "sandbox/services/full_sandbox.h"
#include "sandbox/services/market/market_simulator.h"

namespace quillon::sandbox {
namespace {

// Unix seconds of a China wall-clock time.
std::int64_t china(int y, unsigned m, unsigned d, int hour, int minute) {
    using namespace std::chrono;
    const sys_days date{year{y} / month{m} / day{d}};
    return date.time_since_epoch() / seconds(1) + (hour - 8) * 3600 + minute * 60;
}

TEST(MarketClock, TheSandboxMarketStandsOnTheMachinesClock) {
    const std::int64_t before = std::chrono::duration_cast<std::chrono::seconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count();
    const std::int64_t clock = FullSandbox::marketClock();
    EXPECT_GE(clock, before);
    EXPECT_LE(clock, before + 5);
}

TEST(MarketClock, AMarketGivenAClockFollowsItAndNeverGoesBack) {
    std::int64_t now = china(2026, 12, 28, 10, 0);
    MarketSettings settings;
    settings.clock = [&now] { return now; };
    MarketSimulator market({{"rb2410.SHF", 1'000'000, 3650'000'000, 3}}, settings);
    EXPECT_EQ(market.now(), now);
    now += 7;
    market.step();
    EXPECT_EQ(market.now(), now);
    now -= 60;
    market.step();
    EXPECT_EQ(market.now(), now + 60) << "a clock set back leaves the market where it was";
    // The history ends where the market started.
    const auto bars = market.closedBars("rb2410.SHF", 1);
    ASSERT_FALSE(bars.empty());
    EXPECT_EQ(bars.back().time, china(2026, 12, 28, 9, 59));
}

TEST(MarketClock, TheTradingDayIsTodayOrTheLastDayWithSessions) {
    struct Case {
        const char* name;
        std::int64_t at;
        const char* day;
    };
    const std::vector<Case> cases = {
        {"a Monday morning", china(2026, 12, 28, 10, 0), "20261228"},
        {"a Monday just after midnight in Beijing (Sunday in UTC)", china(2026, 12, 28, 0, 30),
         "20261228"},
        {"a Friday night", china(2027, 1, 8, 23, 30), "20270108"},
        {"a Saturday", china(2026, 12, 26, 12, 0), "20261225"},
        {"a Sunday", china(2026, 12, 27, 23, 59), "20261225"},
        {"a holiday on a Friday", china(2027, 1, 1, 10, 0), "20261231"},
        {"the weekend after it", china(2027, 1, 3, 10, 0), "20261231"},
        {"two holidays in a row, then the weekend", china(2027, 2, 14, 10, 0), "20270210"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tradingDay(c.at), c.day) << c.name;
}

// The day figures a quote carries are those of the clock's day, whatever day the simulated
// market would start on.
TEST(MarketClock, TheQuotesDayFiguresAreThoseOfTheClocksDay) {
    const std::int64_t now = china(2026, 12, 29, 13, 0);
    MarketSettings settings;
    settings.clock = [now] { return now; };
    MarketSimulator market({{"rb2410.SHF", 1'000'000, 3650'000'000, 3}}, settings);
    const std::int64_t midnight = china(2026, 12, 29, 0, 0);
    std::vector<SimBar> today;
    for (const SimBar& bar : market.closedBars("rb2410.SHF", 1))
        if (bar.time >= midnight) today.push_back(bar);
    ASSERT_EQ(today.size(), 13u * 60);
    const SimQuote q = *market.quote("rb2410.SHF");
    EXPECT_EQ(q.open, today.front().open);
    std::int64_t high = q.last, low = q.last;
    for (const SimBar& bar : today) {
        high = std::max(high, bar.high);
        low = std::min(low, bar.low);
    }
    EXPECT_EQ(q.high, high);
    EXPECT_EQ(q.low, low);
}

// For an instrument with sessions, the day figures are those of its trading day: a night session
// opens the next day, and a day session's figures last through the evening until it opens.
TEST(MarketClock, ASessionsDayFiguresAreThoseOfItsTradingDay) {
    // Sessions by the time of day: 21:00 to 23:00 and 9:00 to 15:00.
    const auto inSession = [](std::int64_t time) {
        const std::int64_t local = ((time + 8 * 3600) % 86400 + 86400) % 86400;
        return (local >= 21 * 3600 && local < 23 * 3600) ||
               (local >= 9 * 3600 && local < 15 * 3600);
    };
    struct Case {
        const char* name;
        std::int64_t at;
        std::int64_t dayFrom;
    };
    const std::vector<Case> cases = {
        {"after the night session", china(2026, 12, 30, 3, 0), china(2026, 12, 29, 21, 0)},
        {"in the day session", china(2026, 12, 30, 10, 0), china(2026, 12, 29, 21, 0)},
        {"in the evening before the night", china(2026, 12, 30, 20, 30),
         china(2026, 12, 29, 21, 0)},
        {"in the night session", china(2026, 12, 30, 21, 30), china(2026, 12, 30, 21, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MarketSettings settings;
        settings.clock = [&c] { return c.at; };
        settings.tradingHours = [&](std::string_view) -> TradingHours { return inSession; };
        MarketSimulator market({{"rb2410.SHF", 1'000'000, 3650'000'000, 3}}, settings);
        const SimQuote q = *market.quote("rb2410.SHF");
        std::vector<SimBar> day;
        for (const SimBar& bar : market.closedBars("rb2410.SHF", 1))
            if (bar.time >= c.dayFrom) day.push_back(bar);
        ASSERT_FALSE(day.empty());
        std::int64_t high = q.last, low = q.last;
        for (const SimBar& bar : day) {
            high = std::max(high, bar.high);
            low = std::min(low, bar.low);
        }
        EXPECT_EQ(q.open, day.front().open);
        EXPECT_EQ(q.high, high);
        EXPECT_EQ(q.low, low);
    }
}

// Out of its sessions an instrument has no bars and stands where its last traded bar closed; its
// day figures hold only the minutes traded.
TEST(MarketClock, AnInstrumentOutOfItsSessionsStandsWhereItsLastBarClosed) {
    std::int64_t now = china(2026, 12, 29, 13, 30);
    // Sessions by the time of day: 9:00 to 13:02, and 14:00 to midnight.
    const auto inSession = [](std::int64_t time) {
        const std::int64_t local = ((time + 8 * 3600) % 86400 + 86400) % 86400;
        return (local >= 9 * 3600 && local < 13 * 3600 + 120) || local >= 14 * 3600;
    };
    MarketSettings settings;
    settings.clock = [&now] { return now; };
    settings.tradingHours = [&](std::string_view code) -> TradingHours {
        if (code != "rb2410.SHF") return {};
        return inSession;
    };
    MarketSimulator market(
        {{"rb2410.SHF", 1'000'000, 3650'000'000, 3}, {"GC.CMX", 100'000, 2330'000'000, 4}},
        settings);
    const SimQuote start = *market.quote("rb2410.SHF");
    const auto minutes = market.closedBars("rb2410.SHF", 1);
    ASSERT_FALSE(minutes.empty());
    std::vector<SimBar> today;
    for (const SimBar& bar : minutes) {
        ASSERT_TRUE(inSession(bar.time)) << bar.time;
        // Its trading day began with the first trade after 20:00 the evening before.
        if (bar.time >= china(2026, 12, 28, 20, 0)) today.push_back(bar);
    }
    ASSERT_EQ(today.size(), 4u * 60 + 242);
    std::int64_t high = start.last, low = start.last;
    for (const SimBar& bar : today) {
        high = std::max(high, bar.high);
        low = std::min(low, bar.low);
    }
    EXPECT_EQ(minutes.back().close, start.last);
    EXPECT_EQ(start.open, today.front().open);
    EXPECT_EQ(start.high, high);
    EXPECT_EQ(start.low, low);
    // Beyond the minutes too, every 5-minute and hourly bar holds a traded minute, and the
    // price runs on from bar to bar across the closed hours.
    for (const int period : {2, 4}) {
        const auto bars = market.closedBars("rb2410.SHF", period);
        ASSERT_EQ(bars.back().close,
                  period == 2 ? start.last : market.currentBar("rb2410.SHF", period)->open)
            << period;
        const std::int64_t length = MarketSimulator::periodSeconds(period);
        for (std::size_t i = 0; i < bars.size(); ++i) {
            bool traded = false;
            for (std::int64_t t = bars[i].time; t < bars[i].time + length; t += 60)
                traded = traded || inSession(t);
            ASSERT_TRUE(traded) << period << " " << i;
            if (i > 0) {
                ASSERT_EQ(bars[i - 1].close, bars[i].open) << period << " " << i;
            }
        }
    }
    // Closed, it stands in no 5-minute bar: its first bars end with the last one it traded in.
    EXPECT_FALSE(market.currentBar("rb2410.SHF", 2));
    const auto first = market.firstBars("rb2410.SHF", 2, 10);
    ASSERT_EQ(first.size(), 10u);
    EXPECT_EQ(first.back().time, china(2026, 12, 29, 13, 0));
    EXPECT_EQ(first.back().close, start.last);
    ASSERT_TRUE(market.currentBar("rb2410.SHF", 5));
    for (int i = 0; i < 300; ++i) {
        now += 1;
        market.step();
    }
    EXPECT_EQ(market.quote("rb2410.SHF")->last, start.last);
    EXPECT_EQ(market.quote("rb2410.SHF")->volume, start.volume);
    EXPECT_FALSE(market.currentBar("rb2410.SHF", 2));
    EXPECT_TRUE(market.closedBars("rb2410.SHF", 1) == minutes);
    EXPECT_GT(market.quote("GC.CMX")->volume, 0) << "the other instrument trades on";
    // When it trades again, the bar it stood in while closed is no bar of its history.
    now = china(2026, 12, 29, 14, 0);
    market.step();
    EXPECT_LT(market.closedBars("rb2410.SHF", 2).back().time, china(2026, 12, 29, 13, 2));
    EXPECT_EQ(market.currentBar("rb2410.SHF", 2)->time, now);
}
}  // namespace
}  // namespace quillon::sandbox
