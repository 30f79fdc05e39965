/*
 * Checks how price bars are stored, merged into longer periods and placed on a chart, whether they
 * arrive as history batches or one by one in real time. Most tests build a KLineParse for one
 * instrument and period, feed it through insertHistoryKLine or addKLine, and then read its public
 * state: the bar list, the offset and the requests recorded by the network object. Others go
 * through ChartManager or a posted quote and watch what reaches the chart. The session tables and
 * the chart registry are singletons shared by the whole process, so a test loads the tables it
 * needs and takes its charts out of the registry again.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>

#include <string>
#include <vector>

#include "app/DataBase/calendars/futu_trade_time.h"
#include "app/DataBase/kline/base_bars.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/kline/kline_time_utils.h"
#include "app/DataBase/tests/kline/kline_test_support.h"
#include "app/NetModule/events/notify_center.h"

namespace quillon::kline_test {
namespace {

// Seconds since 1970 of a China (UTC+8) wall-clock time.
std::int64_t china(int y, int m, int d, int h, int mi) {
    // Days from the civil date (proleptic Gregorian), as in Howard Hinnant's algorithm.
    y -= m <= 2;
    // The extra 399 makes the division round down for negative years too, since C++ integer
    // division rounds towards zero. That keeps yoe within 0 to 399.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    // Years run from March here, so a leap day is the last day of its year and needs no special
    // case. For 2 January the month term is (153 * 10 + 2) / 5 = 306, and the day makes it 307.
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days, and 719468 moves day 0 to 1 January 1970. For that date
    // era is 4, doe is 135080 and the sum is 0.
    const std::int64_t days = static_cast<std::int64_t>(era) * 146097 + doe - 719468;
    // Hours and minutes are simply added, without a range check, so minute 60 is the next full
    // hour. 08:00 on 1 January 1970 in China gives 0.
    return days * 86400 + h * 3600 + mi * 60 - 8 * 3600;
}

// The eight-hour offset from UTC is a multiple of every other length in the table, so only the
// 12-hour rows tell China's clock from UTC: blocks counted in UTC would start at 08:00 and 20:00.
// The 1969 row has a negative time, -28860, whose block starts at -57600; a division that rounds
// towards zero would give -28800, the following midnight.
TEST(KLineAlignment, DerivedBarsOfOtherMarketsStartOnChinaClockBoundaries) {
    using Q = QuoteType;
    struct Case {
        std::int64_t time;
        QuoteType type;
        std::int64_t start;
    };
    const Case cases[] = {
        {china(2024, 1, 2, 11, 37) + 42, Q::QuoteType_2hour, china(2024, 1, 2, 10, 0)},
        {china(2024, 1, 2, 23, 59), Q::QuoteType_4hour, china(2024, 1, 2, 20, 0)},
        {china(2024, 1, 2, 3, 59), Q::QuoteType_4hour, china(2024, 1, 2, 0, 0)},
        {china(2024, 1, 2, 11, 59), Q::QuoteType_12hour, china(2024, 1, 2, 0, 0)},
        {china(2024, 1, 2, 12, 0), Q::QuoteType_12hour, china(2024, 1, 2, 12, 0)},
        {china(2024, 1, 2, 10, 44) + 59, Q::QuoteType_15min, china(2024, 1, 2, 10, 30)},
        {china(2024, 1, 2, 10, 5), Q::QuoteType_3min, china(2024, 1, 2, 10, 3)},
        {china(2024, 1, 2, 0, 10), Q::QuoteType_20min, china(2024, 1, 2, 0, 0)},
        {china(1969, 12, 31, 23, 59), Q::QuoteType_8hour, china(1969, 12, 31, 16, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KLineTimeUtils::alignChinaTime(c.time, c.type), c.start) << c.time;
}

// Sessions of two products handed to the socket library as the futures session table does:
// rb trades a night session before midnight, ag one across it.
constexpr const char* kSessions =
    "1,rb,SHF,21:00:00-23:00:00,09:00:00-10:15:00,10:30:00-11:30:00,13:30:00-15:00:00\r\n"
    "2,ag,SHF,21:00:00-02:30:00,09:00:00-10:15:00,10:30:00-11:30:00,13:30:00-15:00:00";

// The same sessions as the futures trading-time table keys them, by product.
constexpr const char* kFuturesSessions =
    "1,rb,rb888,21:00:00-23:00:00,09:00:00-10:15:00,10:30:00-11:30:00,13:30:00-15:00:00";

// Holds one instrument and one chart at a time. Tests that need another view type or chart index
// fill the same two members by hand instead of calling chart().
class KLineBars : public KLineWindow {
  protected:
    // The base fixture is set up first. The table loaded here has rows for rb and ag but none for
    // hc, and the test of bars waiting for their table depends on that gap.
    void SetUp() override {
        KLineWindow::SetUp();
        KLineTimeUtils::GetInstance().initConfig(kSessions);
    }
    // Replaces the chart of any earlier call, so a reference returned before is dead afterwards.
    // The instrument is set before the period because choosing the period can already send a
    // request for it. The width of 800 is what the offset tests calculate with.
    KLineParse& chart(const std::string& code, const std::string& market, QuoteType type) {
        stock_ = std::make_unique<StockInfo>(code, market);
        chart_ = std::make_unique<KLineParse>(type, KLineViewType::normal, 0);
        chart_->fChartWidth = 800;
        chart_->setStockInfo(stock_.get());
        chart_->setKLineTimeType(type);
        return *chart_;
    }
    // The time is the stamp the chart gives the bar: the start of the period for the foreign
    // markets in these tests, its end for SHF.
    struct Expected {
        std::int64_t time;
        double open, high, low, close;
        std::int64_t volume;
    };
    void expectBars(const std::vector<Expected>& expected, const char* what) {
        const auto& bars = chart_->vtKLineNode;
        // A wrong count ends only this helper, which keeps the index below within both lists; the
        // calling test goes on.
        ASSERT_EQ(bars.size(), expected.size()) << what;
        for (std::size_t i = 0; i < bars.size(); ++i) {
            SCOPED_TRACE(std::string(what) + " bar " + std::to_string(i));
            EXPECT_EQ(bars[i].iTime, expected[i].time);
            // Each bar stores its own position, so an insertion in the middle has to renumber
            // everything after it.
            EXPECT_EQ(bars[i].iIndex, static_cast<int>(i));
            EXPECT_DOUBLE_EQ(bars[i].fOpen, expected[i].open);
            EXPECT_DOUBLE_EQ(bars[i].fHight, expected[i].high);
            EXPECT_DOUBLE_EQ(bars[i].fLow, expected[i].low);
            EXPECT_DOUBLE_EQ(bars[i].fClose, expected[i].close);
            EXPECT_EQ(bars[i].iVolume, expected[i].volume);
        }
    }

    // The chart is given a raw pointer to this object. Members are destroyed in reverse order of
    // declaration, so declaring the instrument first lets it outlive the chart at the end of a
    // test.
    std::unique_ptr<StockInfo> stock_;
    std::unique_ptr<KLineParse> chart_;
};

// The derived periods' base bars: batches in any order, late and repeated bars, single bars
// before, between and after the held ones hold exactly what a map by time would.
TEST(BaseBarsStore, HoldsWhatAMapByTimeWouldWhateverTheOrderOfArrival) {
    // The fixed seed makes a failure repeatable with the same standard library; the distributions
    // may give other values with another one.
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        BaseBars bars;
        std::map<std::int64_t, KLine> expected;
        for (int step = 0; step < 30; ++step) {
            // A count of 0 covers the empty batch. With only 301 possible times and about 20 bars
            // a step, times soon repeat, both within a batch and against bars already held.
            std::uniform_int_distribution<int> count(0, 40), time(0, 300);
            std::vector<KLine> batch(static_cast<std::size_t>(count(random)));
            for (KLine& bar : batch) {
                bar.iTime = time(random);
                bar.fClose = std::uniform_real_distribution<double>(1, 2)(random);
            }
            // Every third step goes through the overload for a single bar and the rest through the
            // one for a batch, so both work on the same store in turn.
            if (step % 3 == 0) {
                for (const KLine& bar : batch) {
                    bars.insertOrAssign(bar);
                    expected.insert_or_assign(bar.iTime, bar);
                }
            } else {
                // The batch is neither sorted nor free of repeats. Where a time occurs twice in
                // it, the later element has to win, as it does in the loop that fills the map.
                bars.insertOrAssign(std::span<const KLine>(batch));
                for (const KLine& bar : batch)
                    expected.insert_or_assign(bar.iTime, bar);
            }
            // Equal sizes are required before the walk, or the iterator could run past the end of
            // the store.
            ASSERT_EQ(bars.size(), expected.size());
            auto it = bars.begin();
            for (const auto& [t, bar] : expected) {
                ASSERT_EQ(it->iTime, t);
                // Exact comparison is right here, because the prices are only copied and never
                // calculated.
                ASSERT_EQ(it->fClose, bar.fClose) << "the last bar of a time wins";
                ++it;
            }
            // The probes lie below every possible time, on both ends of the range, in its middle
            // and above it. The two bounds differ by one when the probed time is held and are
            // equal when it is not.
            for (const std::int64_t t : {-1, 0, 150, 300, 301}) {
                EXPECT_EQ(bars.lowerBound(t) - bars.begin(),
                          std::distance(expected.begin(), expected.lower_bound(t)));
                EXPECT_EQ(bars.upperBound(t) - bars.begin(),
                          std::distance(expected.begin(), expected.upper_bound(t)));
            }
        }
        bars.clear();
        EXPECT_TRUE(bars.empty());
    }
}

// Merging takes the open of the first base bar, the close of the last, the extremes of all and the
// sum of the volumes. In the first case 10:00 and 10:05 give open 10, high 13, low 8, close 12 and
// volume 5 + 7 = 12.
TEST_F(KLineBars, DerivedBarsEqualTheBarsAggregatedByHand) {
    using Q = QuoteType;
    struct Case {
        const char* what;
        const char* code;
        const char* market;
        QuoteType type;
        std::vector<KLine> base;
        std::vector<Expected> derived;
    };
    // Foreign bars are stamped at their start, so 10:05 belongs to the 10-minute bar of 10:00. SHF
    // bars are stamped at their end: 9:01 to 9:03 make the bar of 9:03, and 9:04 alone already
    // makes that of 9:06. The bar at 16:00 lies outside the sessions and must vanish, volume
    // included. For ag the two-hour bar after 23:00 ends at 01:00; from Friday 5 January that
    // would be a Saturday, so it carries Monday the 8th.
    const Case cases[] = {
        {"foreign 10 min from 5 min",
         "CL",
         "NYM",
         Q::QuoteType_10min,
         {bar(china(2024, 1, 2, 10, 0), 10, 12, 9, 11, 5),
          bar(china(2024, 1, 2, 10, 5), 11, 13, 8, 12, 7),
          bar(china(2024, 1, 2, 10, 10), 12, 12, 11, 11.5, 1)},
         {{china(2024, 1, 2, 10, 0), 10, 13, 8, 12, 12},
          {china(2024, 1, 2, 10, 10), 12, 12, 11, 11.5, 1}}},
        {"foreign 4 hours across midnight",
         "EURUSD",
         "FXCM",
         Q::QuoteType_4hour,
         {bar(china(2024, 1, 2, 22, 0), 1, 2, 1, 2, 1),
          bar(china(2024, 1, 2, 23, 0), 2, 3, 2, 3, 1),
          bar(china(2024, 1, 3, 0, 0), 3, 3, 1, 1, 1)},
         {{china(2024, 1, 2, 20, 0), 1, 3, 1, 3, 2}, {china(2024, 1, 3, 0, 0), 3, 3, 1, 1, 1}}},
        {"rb 3 min, bars stamped at their end",
         "rb2405",
         "SHF",
         Q::QuoteType_3min,
         {bar(china(2024, 1, 2, 9, 1), 10, 11, 9, 10, 1),
          bar(china(2024, 1, 2, 9, 2), 10, 12, 10, 12, 2),
          bar(china(2024, 1, 2, 9, 3), 12, 12, 7, 8, 3),
          bar(china(2024, 1, 2, 9, 4), 8, 9, 8, 9, 4),
          bar(china(2024, 1, 2, 16, 0), 1, 1, 1, 1, 9)},  // outside the sessions
         {{china(2024, 1, 2, 9, 3), 10, 12, 7, 8, 6}, {china(2024, 1, 2, 9, 6), 8, 9, 8, 9, 4}}},
        {"rb 15 min, night session",
         "rb2405",
         "SHF",
         Q::QuoteType_15min,
         {bar(china(2024, 1, 2, 21, 5), 10, 11, 9, 10, 1),
          bar(china(2024, 1, 2, 21, 15), 10, 12, 10, 12, 2),
          bar(china(2024, 1, 2, 21, 20), 12, 13, 12, 13, 3)},
         {{china(2024, 1, 2, 21, 15), 10, 12, 9, 12, 3},
          {china(2024, 1, 2, 21, 30), 12, 13, 12, 13, 3}}},
        {"ag 2 hours across midnight on a Tuesday",
         "ag2406",
         "SHF",
         Q::QuoteType_2hour,
         {bar(china(2024, 1, 2, 23, 0), 5, 6, 5, 6, 1), bar(china(2024, 1, 3, 0, 0), 6, 7, 4, 4, 2),
          bar(china(2024, 1, 3, 1, 0), 4, 5, 4, 5, 3)},
         {{china(2024, 1, 2, 23, 0), 5, 6, 5, 6, 1}, {china(2024, 1, 3, 1, 0), 6, 7, 4, 5, 5}}},
        {"ag 2 hours on a Friday night closes on Monday",
         "ag2406",
         "SHF",
         Q::QuoteType_2hour,
         {bar(china(2024, 1, 5, 23, 31), 5, 6, 5, 6, 1),
          bar(china(2024, 1, 5, 23, 59), 6, 7, 6, 7, 2)},
         {{china(2024, 1, 8, 1, 0), 5, 7, 5, 7, 3}}},
    };
    for (const Case& c : cases) {
        // The same bars as one history batch and as real-time bars one by one.
        chart(c.code, c.market, c.type).insertHistoryKLine(c.base, 1);
        expectBars(c.derived, c.what);
        // A fresh chart is needed, otherwise the bars of the history batch would still be there
        // and hide a mistake in the real-time path.
        chart(c.code, c.market, c.type);
        for (const KLine& b : c.base)
            chart_->addKLine(b);
        expectBars(c.derived, c.what);
        // As two history files, the newer first, split anywhere: a derived bar that both
        // files share is made from all of its base bars.
        for (std::size_t split = 1; split < c.base.size(); ++split) {
            // Splits run from 1 to one less than the size, so neither file is empty. In the first
            // case a split at 1 makes the 10:00 bar from 10:05 alone, with open 11 and volume 7;
            // the older file must then turn it into open 10 and volume 12.
            chart(c.code, c.market, c.type);
            const auto at = c.base.begin() + static_cast<std::ptrdiff_t>(split);
            chart_->insertHistoryKLine({at, c.base.end()}, 2);
            chart_->insertHistoryKLine({c.base.begin(), at}, 1);
            expectBars(c.derived, c.what);
        }
    }
}

// A newer file makes again only the derived bars its base bars fall into, the one it shares
// with the older bars from all of its base bars; the older ones are left as they were.
// A chart of 100,000 bars holds them in one list: neither a derived period built bar by bar, nor
// a live bar after a history, nor a batch of bars held already leaves it twice their size.
TEST_F(KLineBars, TheBarListKeepsLittleRoomBeyondItsBars) {
    using Q = QuoteType;
    // Makes consecutive five-minute bars. With from set to the length of the history, a single bar
    // follows directly on its last one.
    const auto fiveMinutes = [](int count, int from = 0) {
        std::vector<KLine> bars;
        for (int i = from; i < from + count; ++i)
            bars.push_back(bar(china(2024, 1, 2, 10, 0) + std::int64_t{i} * 300, 10, 11, 9, 10, 1));
        return bars;
    };
    struct Case {
        const char* what;
        QuoteType type;
        bool live;
        bool again;
    };
    const Case cases[] = {
        {"5 min history", Q::QuoteType_Item5MINUTES, false, false},
        {"5 min history and a live bar", Q::QuoteType_Item5MINUTES, true, false},
        {"5 min history sent twice", Q::QuoteType_Item5MINUTES, false, true},
        {"10 min from 5 min", Q::QuoteType_10min, false, false},
        {"10 min and a live bar", Q::QuoteType_10min, true, false},
    };
    // The 10-minute cases end up with half as many bars. The live bar begins 100,000 minutes after
    // the first, a multiple of ten, so it adds a derived bar there as well and forces the list to
    // grow.
    constexpr int kBars = 20000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KLineParse& k = chart("CL", "NYM", c.type);
        k.insertHistoryKLine(fiveMinutes(kBars), 1);
        if (c.again) k.insertHistoryKLine(fiveMinutes(kBars), 1);
        if (c.live) k.addKLine(fiveMinutes(1, kBars).front());
        const std::size_t size = k.vtKLineNode.size();
        // An empty list would pass the limit below without showing anything.
        ASSERT_GT(size, 0u);
        // For 20,000 bars the limit is 20,000 + 2,500 + 64 = 22,564. A full list that doubled for
        // one live bar would have room for 40,000 and fail.
        EXPECT_LE(k.vtKLineNode.capacity(), size + size / 8 + 64) << size;
    }
}

TEST_F(KLineBars, ANewerFileRemakesOnlyTheDerivedBarsItsBaseBarsFallInto) {
    const auto at = [](int hour, int minute) { return china(2024, 1, 2, hour, minute); };
    KLineParse& k = chart("CL", "NYM", QuoteType::QuoteType_10min);
    k.insertHistoryKLine({bar(at(10, 0), 10, 11, 9, 10, 1), bar(at(10, 10), 10, 12, 10, 12, 2),
                          bar(at(10, 20), 12, 14, 12, 13, 3)},
                         1);
    // A mark that making the bar again from its base bar would undo.
    k.vtKLineNode[0].iVolume = 100;
    // The base bar of 10:25 falls into the derived bar of 10:20, which needs the older file's base
    // bar as well: open 12, high 14, low 8, close 9, volume 3 + 4 = 7. The volume of 100 set above
    // survives only if the 10:00 bar is not built again.
    k.insertHistoryKLine({bar(at(10, 25), 13, 13, 8, 9, 4), bar(at(10, 30), 9, 10, 9, 10, 5)}, 2);
    expectBars({{at(10, 0), 10, 11, 9, 10, 100},
                {at(10, 10), 10, 12, 10, 12, 2},
                {at(10, 20), 12, 14, 8, 9, 7},
                {at(10, 30), 9, 10, 9, 10, 5}},
               "two files");
    // The shared bar keeps the file that made it first.
    const int tags[] = {1, 1, 1, 2};
    for (std::size_t i = 0; i < std::size(tags); ++i)
        EXPECT_EQ(k.vtKLineNode[i].iFileTag, tags[i]) << i;
}

TEST_F(KLineBars, RepeatedUpdatesOfOneBaseBarReplaceItsShareAndLateOnesOnlyWiden) {
    KLineParse& k = chart("CL", "NYM", QuoteType::QuoteType_3min);
    const std::int64_t t = china(2024, 1, 2, 10, 0);
    k.addKLine(bar(t, 10, 11, 10, 11, 5));
    k.addKLine(bar(t + 60, 11, 12, 11, 12, 2));
    // The bar replaces what its minute gave before, so the volume is 5 + 4 = 9 and not 5 + 2 + 4 =
    // 11.
    k.addKLine(bar(t + 60, 11, 12.5, 11, 12.2, 4));  // the same minute, later in it
    expectBars({{t, 10, 12.5, 10, 12.2, 9}}, "same base bar again");
    // This minute is no longer the newest, so only the high and low move, to 14 and 6. The close
    // stays 12.2 and the volume 9, despite the 50 that arrives.
    k.addKLine(bar(t, 10, 14, 6, 7, 50));  // a late correction of the first minute
    expectBars({{t, 10, 14, 6, 12.2, 9}}, "older base bar");
}

TEST_F(KLineBars, ALateRealTimeBarTakesItsPlaceAndEveryIndexIsItsPosition) {
    KLineParse& k = chart("CL", "NYM", QuoteType::QuoteType_MINUTE);
    const std::int64_t t = china(2024, 1, 2, 10, 0);
    k.insertHistoryKLine({bar(t, 1, 1, 1, 1, 1), bar(t + 120, 3, 3, 3, 3, 1)}, 2);
    k.addKLine(bar(t + 180, 4, 5, 4, 5, 1));
    // This bar is older than the two behind it and must go in at position 1, which moves both of
    // them up by one index.
    k.addKLine(bar(t + 60, 2, 2, 2, 2, 1));
    ASSERT_EQ(k.vtKLineNode.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(k.vtKLineNode[i].iTime, t + static_cast<std::int64_t>(i) * 60);
        EXPECT_EQ(k.vtKLineNode[i].iIndex, static_cast<int>(i));
    }
    // A real-time bar belongs to no history file and says so by its tag.
    EXPECT_EQ(k.vtKLineNode[1].iFileTag, KLineNode::kNoFileTag);
    EXPECT_EQ(k.getKLineNode(t + 60)->fClose, 2);
    // No bar starts at t + 90, so the answer comes from the one before it, at t + 60. Times before
    // the first bar or past the last one's stamp give 0.
    EXPECT_DOUBLE_EQ(k.getKLineNodeHigh(t + 90), 2);
    EXPECT_DOUBLE_EQ(k.getKLineNodeClose(t - 1), 0);
    EXPECT_DOUBLE_EQ(k.getKLineNodeClose(t + 181), 0);
    EXPECT_EQ(k.getLastKLineITime(), t + 180);
    // An update of the newest bar changes it in place.
    k.addKLine(bar(t + 180, 4, 6, 4, 5.5, 3));
    EXPECT_EQ(k.vtKLineNode.size(), 4u);
    EXPECT_DOUBLE_EQ(k.getLastKLineFClose(), 5.5);
}

TEST_F(KLineBars, NewBarsKeepTheNewestInPlaceUntilTheUserScrolls) {
    KLineParse& k = chart("CL", "NYM", QuoteType::QuoteType_MINUTE);
    const std::int64_t t = china(2024, 1, 2, 10, 0);
    k.insertHistoryKLine({bar(t, 1, 1, 1, 1, 1)}, 2);
    // The newest bar ends at three quarters of the width, and each bar is 10 wide: one bar gives
    // 600 - 10 = 590, two give 580.
    EXPECT_DOUBLE_EQ(k.fOffsetX, 0.75 * 800 - 10);
    k.addKLine(bar(t + 60, 1, 2, 1, 2, 1));
    EXPECT_DOUBLE_EQ(k.fOffsetX, 0.75 * 800 - 20);
    k.addKLine(bar(t + 60, 1, 3, 1, 3, 2));  // an update of the newest bar moves nothing
    EXPECT_DOUBLE_EQ(k.fOffsetX, 0.75 * 800 - 20);
    // A nonzero drag position counts as scrolling by the user. From then on a new bar still adds
    // to the total width, 30 for three bars, but the offset stays at 580.
    k.fLastDragX = 5;
    k.addKLine(bar(t + 120, 1, 2, 1, 2, 1));
    EXPECT_DOUBLE_EQ(k.fOffsetX, 0.75 * 800 - 20);
    EXPECT_DOUBLE_EQ(k.fKLineTotalWidth, 30);
}

TEST_F(KLineBars, ATimeShareKeepsTheSessionsFirstBarAtTheLeftEdgeAsBarsArrive) {
    FutuTradeTime::GetInstance().decode(kFuturesSessions);
    KLineParse& k = chart("rb2405", "SHF", QuoteType::QuoteType_timeShar1min);
    // The end of yesterday's day session, then the first minutes of the night session.
    std::vector<KLine> bars;
    // The last pass asks for minute 60 of hour 14, which china() turns into 15:00, the close of
    // the day session.
    for (int i = 0; i < 5; ++i)
        bars.push_back(bar(china(2024, 1, 2, 14, 56 + i), 1, 1, 1, 1, 1));
    for (int i = 0; i < 3; ++i)
        bars.push_back(bar(china(2024, 1, 2, 21, 1 + i), 1, 1, 1, 1, 1));
    k.insertHistoryKLine(bars, 2);
    // Only the night bars count as today's, although all eight have the same calendar date.
    ASSERT_EQ(k.getTodayKLineCount(), 3);
    const double s = k.fSpaceX;
    // Five bars of the earlier session are pushed out to the left, so 21:01 starts at the edge.
    // The offset depends on those five alone, and a fourth night bar must leave it unchanged.
    EXPECT_DOUBLE_EQ(k.fOffsetX, -5 * s);
    k.addKLine(bar(china(2024, 1, 2, 21, 4), 1, 2, 1, 2, 1));
    EXPECT_EQ(k.getTodayKLineCount(), 4);
    EXPECT_DOUBLE_EQ(k.fOffsetX, -5 * s);
}

TEST_F(KLineBars, FuturesTimeShareSessionsStartByTheFuturesSessionTable) {
    FutuTradeTime::GetInstance().decode(kFuturesSessions);
    KLineParse& k = chart("rb2405", "SHF", QuoteType::QuoteType_timeShar1min);
    k.insertHistoryKLine(
        {bar(china(2024, 1, 2, 14, 59), 1, 1, 1, 1, 1),
         bar(china(2024, 1, 2, 15, 0), 1, 1, 1, 1, 1), bar(china(2024, 1, 2, 21, 1), 1, 1, 1, 1, 1),
         bar(china(2024, 1, 2, 21, 2), 1, 1, 1, 1, 1)},
        2);
    std::vector<bool> starts;
    for (const KLineNode& node : k.vtKLineNode)
        starts.push_back(node.bSessionStart);
    // Only 21:01 opens a session. The first bar of the list does not count as a start merely for
    // being first, since 14:59 lies inside the afternoon session.
    EXPECT_EQ(starts, (std::vector<bool>{false, false, true, false}));
}

TEST_F(KLineBars, DerivedBarsWaitingForTheSessionTableAreMergedWhenItArrives) {
    KLineParse& k = chart("hc2405", "SHF", QuoteType::QuoteType_3min);
    // The test never calls the chart when the table arrives, so the chart has to be registered to
    // be told of it.
    ChartManager::GetInstance().addQuoteWallChart(&k);
    k.insertHistoryKLine({bar(china(2024, 1, 2, 9, 1), 10, 11, 9, 10, 1),
                          bar(china(2024, 1, 2, 9, 2), 10, 12, 10, 12, 2)},
                         2);
    // Without sessions for hc no derived bar can be placed, so none is shown. The base bars must
    // be kept all the same, because the merge below is made from them.
    ASSERT_TRUE(k.vtKLineNode.empty());
    KLineTimeUtils::GetInstance().initConfig(
        std::string(kSessions) +
        "\r\n3,hc,SHF,21:00:00-23:00:00,09:00:00-10:15:00,10:30:00-11:30:00,13:30:00-15:00:00");
    expectBars({{china(2024, 1, 2, 9, 3), 10, 12, 9, 12, 3}}, "after the table");
    // The registry was given the address of a chart the fixture owns, so the chart is taken out
    // before the fixture destroys it.
    ChartManager::GetInstance().removeQuoteWallChart(&k);
}

TEST_F(KLineBars, AQuoteWallChartStaysAtTheLeftEdge) {
    stock_ = std::make_unique<StockInfo>("CL", "NYM");
    chart_ = std::make_unique<KLineParse>(QuoteType::QuoteType_MINUTE, KLineViewType::trend, 101);
    chart_->fChartWidth = 800;
    chart_->setStockInfo(stock_.get());
    chart_->setKLineTimeType(QuoteType::QuoteType_MINUTE);
    const std::int64_t t = china(2024, 1, 2, 10, 0);
    chart_->insertHistoryKLine({bar(t, 1, 1, 1, 1, 1)}, 2);
    // With the same width and a single bar, a normal chart would stand at 590; this view keeps 0
    // however many bars come.
    EXPECT_DOUBLE_EQ(chart_->fOffsetX, 0);
    chart_->addKLine(bar(t + 60, 1, 2, 1, 2, 1));
    EXPECT_DOUBLE_EQ(chart_->fOffsetX, 0);
}

TEST_F(KLineBars, FirstBarsApplyOncePerLoad) {
    KLineParse& k = chart("CL", "NYM", QuoteType::QuoteType_15min);
    ChartManager::GetInstance().addQuoteWallChart(&k);
    FirstKLine first;
    first.strCodeMarket = "CL.NYM";
    first.iQuoteType = quoteTypeIndex(QuoteType::QuoteType_Item5MINUTES);
    first.vtKLine = {bar(china(2024, 1, 2, 10, 0), 1, 2, 1, 2, 1)};
    ChartManager::GetInstance().addFirstKLine(first);
    first.vtKLine = {bar(china(2024, 1, 2, 11, 0), 1, 2, 1, 2, 1)};
    ChartManager::GetInstance().addFirstKLine(first);
    // Bars of 10:00 and 11:00 belong to different 15-minute bars, so a size of 1 shows that the
    // second set was ignored.
    EXPECT_EQ(k.vtKLineNode.size(), 1u);
    // Choosing a period starts a new load, which drops the old bars and lets a first set through
    // once more.
    k.setKLineTimeType(QuoteType::QuoteType_10min);
    ChartManager::GetInstance().addFirstKLine(first);
    EXPECT_EQ(k.vtKLineNode.size(), 1u);
    EXPECT_EQ(k.vtKLineNode[0].iTime, china(2024, 1, 2, 11, 0));
    // Real-time bars of the base period reach it through the registry too.
    ChartManager::GetInstance().updateKline("CL.NYM", bar(china(2024, 1, 2, 11, 5), 2, 3, 2, 3, 1),
                                            first.iQuoteType);
    // The update of 11:05 falls into the 10-minute bar of 11:00, so it changes the close to 3 and
    // adds no bar.
    EXPECT_EQ(k.vtKLineNode.size(), 1u);
    EXPECT_DOUBLE_EQ(k.vtKLineNode[0].fClose, 3);
    ChartManager::GetInstance().removeQuoteWallChart(&k);
}

TEST_F(KLineBars, ATimeShareChartWithoutAQuoteAsksWithItsFirstQuote) {
    stock_ = std::make_unique<StockInfo>("CL", "NYM");
    chart_ =
        std::make_unique<KLineParse>(QuoteType::QuoteType_timeShar1min, KLineViewType::trend, 101);
    chart_->setStockInfo(stock_.get());
    // Requests are counted from here, so the test does not depend on what setting up has already
    // sent.
    const std::size_t before = network_->requests.size();
    chart_->setKLineTimeType(QuoteType::QuoteType_timeShar1min);
    EXPECT_EQ(network_->requests.size(), before);
    // A quote for another instrument must not set off the request.
    StockInfo other("GC", "CMX");
    post(topics::kAdvQuote, &other);
    EXPECT_EQ(network_->requests.size(), before);
    post(topics::kAdvQuote, stock_.get());
    // The second quote of the right instrument must not ask again: one request in all is expected.
    post(topics::kAdvQuote, stock_.get());
    ASSERT_EQ(network_->requests.size(), before + 1);
    EXPECT_EQ(network_->requests.back().chartIndex, 101);
    EXPECT_EQ(network_->requests.back().quoteType, 1);
}

TEST_F(KLineBars, ANewChartIgnoresReconnectionAndAClearAsksForTheLatestAgain) {
    stock_ = std::make_unique<StockInfo>("CL", "NYM");
    KLineParse k(QuoteType::QuoteType_HOUR, KLineViewType::normal, 4);
    k.setStockInfo(stock_.get());
    // No period has been chosen yet, which QuoteType_MAX marks, so there is nothing to ask for.
    k.onReconnect();
    EXPECT_TRUE(network_->requests.empty());
    EXPECT_EQ(k.eBaseQuoteType, QuoteType::QuoteType_MAX);
    k.setKLineTimeType(QuoteType::QuoteType_4hour);
    // An arbitrary scale, set so that the return to candleScaleX on reconnection can be seen.
    k.scaleX = 7;
    k.onReconnect();
    // Choosing the period and reconnecting account for two requests together, and the second asks
    // for the latest bars rather than for a time further back.
    ASSERT_EQ(network_->requests.size(), 2u);
    EXPECT_EQ(network_->requests[1].time, HistoryFiles::kLatestTime);
    EXPECT_EQ(network_->requests[1].quoteType, 4);
    EXPECT_EQ(k.scaleX, k.candleScaleX);
}

}  // namespace
}  // namespace quillon::kline_test
