/*
 * Checks how many seconds remain until the newest bar closes and how they are printed. Each table
 * row puts one bar on a chart at an offset from a fixed clock, asks for the remaining time and
 * compares its text. An empty expected text means that no countdown may be given.
 */
#include <gtest/gtest.h>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/UI/ChartWindow/chart_countdown.h"
#include "app/UI/ChartWindow/tests/viewport/viewport_fixture.h"

namespace quillon::viewport_test {
namespace {

constexpr std::int64_t kClock = 1'700'000'000;

struct CountdownCase {
    const char* name;
    const char* code;
    const char* market;
    QuoteType type;
    std::int64_t newestFromClock;  // the newest bar's time minus the server clock
    const char* text;              // empty: no countdown
};

class Countdown : public ViewportTest, public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(Countdown, CountsToTheEndOfTheNewestBar) {
    const CountdownCase& c = GetParam();
    StockInfo stock(c.code, c.market);
    makeChart(c.type);
    chart().setStockInfo(&stock);
    chart().iTimeValue = quoteTypeMinutes(c.type);
    chart().vtKLineNode.emplace_back(bar(kClock + c.newestFromClock, 1, 2, 0.5, 1.5));
    const auto left = ChartCountdown::remaining(chart(), kClock);
    if (std::string_view(c.text).empty()) {
        EXPECT_FALSE(left);
    } else {
        // Stops here when there is no value, so the dereference below is never reached empty.
        ASSERT_TRUE(left);
        EXPECT_EQ(ChartCountdown::getCountdownString(*left), QString(c.text));
    }
    // The chart holds the address of a local, so it is cleared before stock goes out of scope.
    chart().setStockInfo(nullptr);
}

// Start-stamped bars add their period: -100 + 900 = 800 s, or 00:13:20. End-stamped bars do not:
// 100 s stays 00:01:40. A past end, -600 + 60, gives zero rather than a negative time.
INSTANTIATE_TEST_SUITE_P(
    Bars, Countdown,
    ::testing::Values(
        CountdownCase{"fxStartStamped", "EURUSD", "FX", QuoteType::QuoteType_15min, -100,
                      "00:13:20"},
        CountdownCase{"futuresEndStamped", "rb2405", "SHF", QuoteType::QuoteType_15min, 100,
                      "00:01:40"},
        CountdownCase{"stockEndStamped", "600519", "SH", QuoteType::QuoteType_HOUR, 3599,
                      "00:59:59"},
        CountdownCase{"endInThePast", "EURUSD", "FX", QuoteType::QuoteType_MINUTE, -600,
                      "00:00:00"},
        CountdownCase{"fourHours", "XAUUSD", "FX", QuoteType::QuoteType_4hour, -1, "03:59:59"},
        CountdownCase{"daily", "EURUSD", "FX", QuoteType::QuoteType_DAILY, 0, ""},
        CountdownCase{"timeShare", "EURUSD", "FX", QuoteType::QuoteType_timeShar1min, 0, ""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ViewportTest, ACountdownNeedsBarsAndWrapsAtADay) {
    makeChart(QuoteType::QuoteType_15min);
    EXPECT_FALSE(ChartCountdown::remaining(chart(), kClock));
    EXPECT_EQ(ChartCountdown::getCountdownString(0), QStringLiteral("00:00:00"));
    // Whole days are dropped: 86461 s leaves 61 s.
    EXPECT_EQ(ChartCountdown::getCountdownString(86400 + 61), QStringLiteral("00:01:01"));
}

}  // namespace
}  // namespace quillon::viewport_test
