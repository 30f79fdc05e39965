/*
 * Checks which closing moment the bar around a given moment gets, for a code and a period. Session
 * text goes in through initKLineUtilsConfig, initKlineTime cuts the sessions into bars for one
 * period, and getKlineTime finds the bar and turns its end into Unix seconds on the right day. The
 * steps must run in that order, since bars are built from the sessions known at that time. The
 * answer is -1 where no bar fits.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "tickwire/time/kline_utils.h"
#include "tickwire/time/tests/time_fixture.h"

namespace tickwire {
namespace {

using namespace tickwire::testing;

constexpr int kMinutes = 1;
// Periods built for every fixture test. 60 is left out so that a test can see the null result
// before it is built, and 7 is absent so that a query can ask for a period without bars.
constexpr int32_t kPeriods[] = {2, 3, 4, 10, 15, 20, 120, 180, 240, 360, 480, 720};

// The second field is the product, and sessions start at the fourth. Three rows hold edge cases:
// one session without '-', a row that ends before its sessions, and a trailing comma.
constexpr std::string_view kFuturesSessions =
    "1,ag,SHFE,21:00:00-01:00:00,09:00:00-10:15:00,10:30:00-11:30:00,13:30:00-15:00:00\r\n"
    "2,rb,SHFE,21:00:00-23:00:00,09:00:00,13:30:00-15:00:00\r\n"
    "3,zz,SHFE\r\n"
    "4,ss,SHFE,09:00:00-10:00:00,\r\n";

class BarTime : public ::testing::Test {
  protected:
    BarTime() {
        utils_.initKLineUtilsConfig(kFuturesSessions);
        for (int32_t period : kPeriods)
            utils_.initKlineTime(period);
    }
    int32_t closeOf(std::string_view code, int64_t moment, int32_t period) const {
        return utils_.getKlineTime(code, moment, period, kMinutes);
    }
    KLineUtils utils_;
};

struct Case {
    std::string_view code;
    int64_t moment;
    int32_t period;
    int64_t close;  // -1: no bar
    std::string_view what;
};

void expectCloses(const KLineUtils& utils, std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        EXPECT_EQ(utils.getKlineTime(c.code, c.moment, c.period, kMinutes),
                  static_cast<int32_t>(c.close))
            << c.code << " period " << c.period << ": " << c.what;
    }
}

// 21 * 3600 = 75600, and 9 * 3600 + 30 * 60 + 15 = 34215. A one-digit hour makes the text seven
// characters long and gives -1.
TEST(BarTimeText, ConvertsOnlyEightCharacterTimes) {
    EXPECT_EQ(timeTextSeconds("21:00:00"), 75600);
    EXPECT_EQ(timeTextSeconds("09-30-15"), 34215);  // separators are not examined
    EXPECT_EQ(timeTextSeconds("9:00:00"), -1);
    EXPECT_EQ(timeTextSeconds(""), -1);
}

TEST_F(BarTime, ExchangeBarsSpanPausesAndEndWithAShortBar) {
    // Bars are pairs of start and end in seconds of the day, in trading order with the night
    // first. A bar counts traded minutes only: the one from 36000 takes 10:00-10:15 and
    // 10:30-11:15, so it ends at 40500. The last has just the 45 minutes from 14:15 to 15:00.
    const std::vector<Bar> hourly = {{75600, 79200}, {79200, 82800}, {32400, 36000},
                                     {36000, 40500}, {40500, 51300}, {51300, 54000}};
    EXPECT_EQ(utils_.barsOf("DCE", kMinutes, 60), nullptr);  // not built yet
    utils_.initKlineTime(60);
    ASSERT_NE(utils_.barsOf("DCE", kMinutes, 60), nullptr);
    EXPECT_EQ(*utils_.barsOf("DCE", kMinutes, 60), hourly);
}

TEST_F(BarTime, FindsTheClosingMomentForSeveralPeriods) {
    utils_.initKlineTime(60);
    const int64_t tue = july(kTue);
    const int64_t wed = july(kWed);
    // A bar holds its start, and its end goes to the next bar: 21:02 closes at 21:04 for 2
    // minutes, while 15:00 has no successor and stays in the last bar. For 240 minutes the night
    // gives 120 and the morning up to 10:15 another 75, so 45 more from 10:30 lead to 11:15. The
    // night part of such a bar must close on the next trading day, which after Friday is Monday.
    expectCloses(
        utils_,
        {
            {"m2409.DCE", tue + hms(21, 7), 15, tue + hms(21, 15), "inside the first bar"},
            {"m2409.DCE", tue + hms(10, 20), 15, -1, "the pause belongs to no 15-minute bar"},
            {"m2409.DCE", tue + hms(10, 20), 60, tue + hms(11, 15), "the hour spans the pause"},
            {"m2409.DCE", tue + hms(15, 0), 60, tue + hms(15, 0), "last close, end included"},
            {"m2409.DCE", tue + hms(21, 0), 2, tue + hms(21, 2), "bar start"},
            {"m2409.DCE", tue + hms(21, 1, 59), 2, tue + hms(21, 2), "seconds are dropped"},
            {"m2409.DCE", tue + hms(21, 2), 2, tue + hms(21, 4), "next bar"},
            {"m2409.DCE", tue + hms(10, 14), 3, tue + hms(10, 15), "session ends on a bar"},
            {"m2409.DCE", tue + hms(10, 12), 10, tue + hms(10, 35), "10 minutes over the pause"},
            {"m2409.DCE", tue + hms(10, 31), 10, tue + hms(10, 35), "after the pause"},
            {"m2409.DCE", tue + hms(14, 50), 20, tue + hms(14, 55), "20 minutes over two pauses"},
            {"m2409.DCE", tue + hms(14, 56), 20, tue + hms(15, 0), "short last bar"},
            {"m2409.DCE", tue + hms(22, 0), 240, wed + hms(11, 15), "night bar into the morning"},
            {"m2409.DCE", wed + hms(10, 0), 240, wed + hms(11, 15), "its morning part"},
            {"m2409.DCE", july(kFri) + hms(22, 0), 240, july(kMon) + 7 * kDay + hms(11, 15),
             "Friday night closes on Monday"},
            {"m2409.DCE", tue + hms(22, 0), 480, wed + hms(15, 0), "whole day in one bar"},
            {"m2409.DCE", tue + hms(22, 0), 720, wed + hms(15, 0), "whole day in one bar"},
            {"SR409.CZC", tue + hms(9, 5), 4, tue + hms(9, 8), "CZC shares the sessions"},
            {"m2409.DCE", tue + hms(10, 0), 7, -1, "a period never built"},
        });
}

TEST_F(BarTime, NightBarsAcrossMidnightCloseOnTheRightDay) {
    // The second 120-minute bar runs from 23:00 to 01:00, so its end is a smaller second of the
    // day than its start. Before midnight the close lies on the next weekday, Monday after a
    // Friday; after midnight it lies on the same date.
    expectCloses(
        utils_,
        {
            {"ag2412.SHF", july(kTue) + hms(23, 30), 120, july(kWed) + hms(1, 0), "Tuesday"},
            {"ag2412.SHF", july(kFri) + hms(23, 30), 120, july(kMon) + 7 * kDay + hms(1, 0),
             "Friday night closes on Monday"},
            {"ag2412.SHF", july(kMon) + hms(0, 30), 120, july(kMon) + hms(1, 0), "Monday morning"},
            {"ag2412.SHF", july(kTue) + hms(21, 30), 120, july(kTue) + hms(23, 0),
             "before midnight"},
            {"ag2412.SHF", july(kWed) + hms(0, 59, 59), 15, july(kWed) + hms(1, 0), "last minute"},
            {"ag2412.SHF", july(kWed) + hms(1, 0), 15, july(kWed) + hms(1, 0), "night close"},
        });
}

TEST_F(BarTime, PreOpenMinuteJoinsTheFirstBar) {
    const int64_t tue = july(kTue);
    // The minute before an opening lies outside the sessions and is handled apart. With period 1
    // the answer is the opening itself, 20:59:30 giving 21:00; longer periods use the first bar's
    // close. 20:58:59 is one second too early.
    expectCloses(
        utils_,
        {
            {"ag2412.SHF", tue + hms(20, 59, 30), 15, tue + hms(21, 15), "joins the first bar"},
            {"ag2412.SHF", tue + hms(20, 59, 30), 1, tue + hms(21, 0), "a bar of its own"},
            {"m2409.DCE", tue + hms(8, 59), 1, tue + hms(9, 0), "morning pre-open"},
            {"m2409.DCE", tue + hms(8, 59), 15, tue + hms(9, 15), "morning pre-open"},
            {"600000.SH", tue + hms(9, 29, 10), 120, tue + hms(11, 30), "stock pre-open"},
            {"ag2412.SHF", tue + hms(20, 58, 59), 15, -1, "earlier minutes are no bar"},
        });
}

TEST_F(BarTime, ProductsComeFromTheTextAndStocksFromBuiltInSessions) {
    const int64_t tue = july(kTue);
    // The product is the code's leading letters, so 600000.SH has an empty one and uses built-in
    // sessions. A product missing from the text gets no bars even when others of its exchange have
    // them.
    expectCloses(
        utils_,
        {
            {"600000.SH", tue + hms(10, 0), 120, tue + hms(11, 30), "SH, empty product key"},
            {"600000.SH", tue + hms(11, 30), 120, tue + hms(11, 30), "end included"},
            {"000001.SZ", tue + hms(14, 0), 120, tue + hms(15, 0), "SZ"},
            {"rb2501.SHF", tue + hms(13, 40), 15, tue + hms(13, 45), "rb day session"},
            {"rb2501.SHF", tue + hms(9, 30), 15, -1, "its field without '-' was skipped"},
            {"zz2501.SHF", tue + hms(21, 5), 15, -1, "three fields: no sessions"},
            {"ss2501.SHF", tue + hms(9, 5), 15, tue + hms(9, 15), "trailing comma"},
            {"xx2501.SHF", tue + hms(9, 5), 15, -1, "unknown product"},
        });
}

TEST_F(BarTime, RebuildingAPeriodReplacesItsBars) {
    // A copy, because the rebuild may replace the bars behind the pointer.
    const auto before = *utils_.barsOf("DCE", kMinutes, 15);
    utils_.initKlineTime(15);
    EXPECT_EQ(*utils_.barsOf("DCE", kMinutes, 15), before);

    // New sessions for a product, built again: the new bars answer, not the old ones.
    utils_.initKLineUtilsConfig("1,rb,SHFE,09:00:00-11:00:00\r\n");
    utils_.initKlineTime(60);
    utils_.initKLineUtilsConfig("1,rb,SHFE,09:30:00-11:30:00\r\n");
    utils_.initKlineTime(60);
    const int64_t tue = july(kTue);
    // The old 60-minute bars 09:00-10:00 and 10:00-11:00 would answer 11:00; the new ones start at
    // 09:30 and give 10:30.
    expectCloses(utils_, {{"rb2501.SHF", tue + hms(10, 15), 60, tue + hms(10, 30), "new bars"}});

    // Periods of zero or less build nothing, so both lookups below find no bars.
    utils_.initKlineTime(0);
    utils_.initKlineTime(-5);
    EXPECT_EQ(utils_.barsOf("DCE", kMinutes, 0), nullptr);
    EXPECT_EQ(utils_.getKlineTime("m2409.DCE", tue + hms(9, 5), 0, kMinutes), -1);
}

TEST(BarTimeEmpty, AnswersNoBarBeforeAnyConfiguration) {
    KLineUtils utils;
    // Without a configuration call even an exchange with built-in sessions gets no bars from this.
    utils.initKlineTime(15);
    EXPECT_EQ(utils.getKlineTime("m2409.DCE", july(kTue) + hms(9, 5), 15, kMinutes), -1);
    EXPECT_EQ(utils.getKlineTime("", 0, 15, kMinutes), -1);
    // The pre-open minute needs no table.
    EXPECT_EQ(utils.getKlineTime("m2409.DCE", july(kTue) + hms(8, 59), 1, kMinutes),
              static_cast<int32_t>(july(kTue) + hms(9, 0)));
}

}  // namespace
}  // namespace tickwire
