/*
 * Checks the simulator's seeded price walk, its rounding to ticks and its bars by stepping it and
 * comparing what its own methods return. No clock is set, so time starts at startTime and moves by
 * stepSeconds with each step(), which keeps the results repeatable. Several tests play one view
 * against another, such as the quote against today's bars. closedBars() stops at the last finished
 * bar, so a test that needs the whole day adds currentBar() itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "sandbox/services/market/market_simulator.h"

namespace quillon::sandbox {
namespace {

// Each entry starts with code, tick and start price. The last three start off their tick, so the
// simulator has to round them: c.DCE goes from 820'300'000 to 820'500'000 on a tick of 500'000.
std::vector<SimInstrument> instruments() {
    return {{"a.SHF", 1 * kPriceUnit, 3650 * kPriceUnit, 3},
            {"b.SHF", 20'000, 560'010'000, 3},  // between two ticks
            {"c.DCE", 500'000, 820'300'000, 3},
            {"d.FX", 10, 1'085'004, 0}};
}

// Goes through the codes of a and reads each from both markets, so b must hold all of them. Open,
// bid and ask are not compared.
bool sameQuotes(const MarketSimulator& a, const MarketSimulator& b) {
    for (const auto& code : a.codes()) {
        const auto qa = *a.quote(code);
        const auto qb = *b.quote(code);
        if (qa.last != qb.last || qa.volume != qb.volume || qa.high != qb.high ||
            qa.low != qb.low || qa.prevClose != qb.prevClose)
            return false;
    }
    return true;
}

TEST(MarketSimulator, TheSameSeedGivesTheSamePrices) {
    MarketSettings settings;
    settings.seed = 7;
    MarketSimulator first(instruments(), settings);
    MarketSimulator second(instruments(), settings);
    settings.seed = 8;
    MarketSimulator other(instruments(), settings);
    bool differed = false;
    for (int i = 0; i < 300; ++i) {
        first.step();
        second.step();
        other.step();
        ASSERT_TRUE(sameQuotes(first, second)) << "step " << i;
        // Two seeds may agree at a given step, so one difference in 300 steps is enough, while
        // equal seeds must agree at every step.
        differed = differed || !sameQuotes(first, other);
    }
    EXPECT_TRUE(differed);
    EXPECT_EQ(first.firstBars("a.SHF", 1, 50), second.firstBars("a.SHF", 1, 50));
    EXPECT_EQ(first.now(), settings.startTime + 300);
}

TEST(MarketSimulator, AnInstrumentsWalkDoesNotDependOnTheOthers) {
    MarketSimulator all(instruments());
    // c.DCE is third in one market and first in the other, so its walk may depend neither on its
    // place in the list nor on what the other instruments draw.
    MarketSimulator alone({instruments()[2]});
    for (int i = 0; i < 100; ++i) {
        all.step();
        alone.step();
        ASSERT_EQ(all.quote("c.DCE")->last, alone.quote("c.DCE")->last);
    }
}

TEST(MarketSimulator, EveryPriceStaysOnTheInstrumentsTick) {
    MarketSimulator market(instruments());
    const auto onTick = [](std::int64_t price, std::int64_t tick) { return price % tick == 0; };
    for (int i = 0; i < 500; ++i) {
        market.step();
        for (const auto& code : market.codes()) {
            const SimQuote q = *market.quote(code);
            ASSERT_TRUE(onTick(q.last, q.tick) && onTick(q.bid, q.tick) && onTick(q.ask, q.tick) &&
                        onTick(q.high, q.tick) && onTick(q.low, q.tick) &&
                        onTick(q.prevClose, q.tick))
                << code << " step " << i;
            ASSERT_GE(q.last, q.tick);
            ASSERT_EQ(q.ask - q.bid, 2 * q.tick);
        }
    }
    for (const auto& code : market.codes()) {
        const std::int64_t tick = market.quote(code)->tick;
        // 500 one-second steps cross a 5-minute boundary, so these bars hold history, a bar
        // finished while stepping and the live one.
        for (const SimBar& bar : market.firstBars(code, 2, 100)) {
            ASSERT_TRUE(onTick(bar.open, tick) && onTick(bar.high, tick) && onTick(bar.low, tick) &&
                        onTick(bar.close, tick))
                << code;
            ASSERT_LE(bar.low, std::min(bar.open, bar.close));
            ASSERT_GE(bar.high, std::max(bar.open, bar.close));
        }
    }
}

TEST(MarketSimulator, StartPricesRoundToTheNearestTick) {
    struct Case {
        std::int64_t price, tick, expected;
    };
    // 560'010'000 is 28000.5 ticks of 20'000 and rounds up to 28001 ticks. Results under one tick
    // are raised to it, which also covers negative prices, and a tick of 0 gives the price back
    // unchanged.
    const Case cases[] = {
        {560'010'000, 20'000, 560'020'000},  // exactly half way: away from zero
        {560'009'999, 20'000, 560'000'000},
        {820'300'000, 500'000, 820'500'000},
        {1'085'004, 10, 1'085'000},
        {3, 1'000'000, 1'000'000},  // never below one tick
        {-5, 10, 10},
        {1234, 0, 1234},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarketSimulator::onTick(c.price, c.tick), c.expected) << c.price << "/" << c.tick;
    MarketSimulator market(instruments());
    EXPECT_EQ(market.quote("b.SHF")->last, 560'020'000);
}

TEST(MarketSimulator, AStepMovesAPriceByAtMostTheSetTicks) {
    MarketSettings settings;
    settings.maxTicksPerStep = 3;
    MarketSimulator market(instruments(), settings);
    bool moved = false;
    for (int i = 0; i < 300; ++i) {
        const auto before = *market.quote("a.SHF");
        market.step();
        const auto after = *market.quote("a.SHF");
        // The bound holds in both directions, and a step may leave the price where it is, hence
        // the separate check that it moved at all. Volume has to grow with every step.
        ASSERT_LE(std::abs(after.last - before.last), 3 * before.tick);
        ASSERT_GT(after.volume, before.volume);
        moved = moved || after.last != before.last;
    }
    EXPECT_TRUE(moved);
}

TEST(MarketSimulator, BarsOpenOnPeriodBoundariesInChinaStandardTime) {
    // 2024-06-11 00:00:00 UTC is 08:00 in Beijing; the day bar opened at 16:00 UTC the day
    // before.
    const std::int64_t t = 1718064000;
    EXPECT_EQ(MarketSimulator::barOpenTime(t + 59, 1), t);
    EXPECT_EQ(MarketSimulator::barOpenTime(t + 299, 2), t);
    EXPECT_EQ(MarketSimulator::barOpenTime(t + 301, 2), t + 300);
    EXPECT_EQ(MarketSimulator::barOpenTime(t, 5), t - 8 * 3600);
    // Period numbers 0 and 10 have length 0 instead of failing.
    EXPECT_EQ(MarketSimulator::periodSeconds(0), 0);
    EXPECT_EQ(MarketSimulator::periodSeconds(10), 0);

    MarketSettings settings;
    // Starting 50 seconds into a minute with steps of 5 seconds puts the minute's end exactly on
    // the second step.
    settings.startTime = t + 50;
    settings.stepSeconds = 5;
    MarketSimulator market(instruments(), settings);
    // The live bar is stamped with the start of its minute, t, though the market began at t + 50.
    const SimBar opened = *market.currentBar("a.SHF", 1);
    EXPECT_EQ(opened.time, t);
    market.step();  // t + 55: same minute
    const SimBar same = *market.currentBar("a.SHF", 1);
    EXPECT_EQ(same.time, t);
    EXPECT_EQ(same.close, market.quote("a.SHF")->last);
    EXPECT_GE(same.high, std::max(same.open, same.close));
    market.step();  // t + 60: a new minute opens at the current price
    const SimBar next = *market.currentBar("a.SHF", 1);
    EXPECT_EQ(next.time, t + 60);
    EXPECT_EQ(next.open, market.quote("a.SHF")->last);

    const auto bars = market.firstBars("a.SHF", 1, 10);
    ASSERT_EQ(bars.size(), 10u);
    EXPECT_EQ(bars.back(), next);
    for (std::size_t i = 1; i < bars.size(); ++i)
        EXPECT_EQ(bars[i].time - bars[i - 1].time, 60);
    // History joins up with the bar that was live at the start (the last but one here); a bar
    // opening later opens at its first price.
    for (std::size_t i = 1; i + 1 < bars.size(); ++i)
        EXPECT_EQ(bars[i - 1].close, bars[i].open) << i;
    // An unknown code or period yields no bars.
    EXPECT_TRUE(market.firstBars("zz.X", 1, 10).empty());
    EXPECT_TRUE(market.firstBars("a.SHF", 0, 10).empty());
}

TEST(MarketSimulator, FinishedBarsAreTheHistoryThenTheBarsClosedSinceTheStart) {
    MarketSettings settings;
    // With steps of 20 seconds, nine steps pass three minute boundaries wherever in a minute the
    // market starts.
    settings.stepSeconds = 20;
    MarketSimulator market(instruments(), settings);
    const auto atStart = market.closedBars("a.SHF", 1);
    ASSERT_EQ(atStart.size(), MarketSimulator::kHistoryBars);
    // History ends right before the live bar: 60 seconds earlier, and closing at the price the
    // live bar opens with.
    EXPECT_EQ(atStart.back().time + 60, market.currentBar("a.SHF", 1)->time);
    EXPECT_EQ(atStart.back().close, market.currentBar("a.SHF", 1)->open);

    MarketSettings deep = settings;
    deep.historyBars = 100000;
    EXPECT_EQ(MarketSimulator(instruments(), deep).closedBars("a.SHF", 1).size(), 100000u);

    std::vector<SimBar> live;
    for (int i = 0; i < 9; ++i) {
        // Copied before the step, because a step that opens a new minute replaces the live bar.
        // The copy must then equal the closed bar, so that step adds nothing to the old minute.
        const SimBar before = *market.currentBar("a.SHF", 1);
        market.step();
        if (market.currentBar("a.SHF", 1)->time != before.time) live.push_back(before);
    }
    ASSERT_EQ(live.size(), 3u);  // three minutes passed
    const auto closed = market.closedBars("a.SHF", 1);
    ASSERT_EQ(closed.size(), atStart.size() + live.size());
    EXPECT_TRUE(std::equal(atStart.begin(), atStart.end(), closed.begin()));
    EXPECT_TRUE(std::equal(live.begin(), live.end(), closed.end() - 3));

    // The first bars are the newest finished bars, then the live one.
    const auto first = market.firstBars("a.SHF", 1, 5);
    ASSERT_EQ(first.size(), 5u);
    EXPECT_TRUE(std::equal(first.begin(), first.end() - 1, closed.end() - 4));
    EXPECT_EQ(first.back(), *market.currentBar("a.SHF", 1));

    // Long periods reach back only to the floor, about 24 bars for a year chart.
    const auto years = market.closedBars("a.SHF", 9);
    ASSERT_FALSE(years.empty());
    EXPECT_GE(years.front().time, MarketSimulator::kHistoryFloor);
    // One more year bar of 365 days would begin before the floor, so the history goes back as far
    // as it may.
    EXPECT_LT(years.front().time - 365 * 86400, MarketSimulator::kHistoryFloor);
    EXPECT_TRUE(market.closedBars("a.SHF", 0).empty());
    EXPECT_TRUE(market.closedBars("zz.X", 1).empty());
}

// Over two months of daily bars, or about a year of weekly ones, a price moves by several
// percent; over the same number of minutes by much less.
TEST(MarketSimulator, HistoryBarsMoveAsMuchAsTheirPeriodImplies) {
    MarketSimulator market(instruments(), MarketSettings{});
    // Highest high less lowest low over the last bars of a period, as a share of the start price
    // of 3650. There must be at least that many closed bars, since the loop counts back from the
    // end.
    auto rangeShare = [&](int period, std::size_t bars) {
        const auto closed = market.closedBars("a.SHF", period);
        std::int64_t high = 0, low = std::numeric_limits<std::int64_t>::max();
        for (auto it = closed.end() - static_cast<std::ptrdiff_t>(bars); it != closed.end(); ++it) {
            high = std::max(high, it->high);
            low = std::min(low, it->low);
        }
        return static_cast<double>(high - low) / static_cast<double>(3650 * kPriceUnit);
    };
    const double minutes = rangeShare(1, 44), days = rangeShare(5, 44), weeks = rangeShare(6, 52);
    // Three percent of 3650 is 109.5 and five percent 182.5. The run is fixed by the default
    // settings, so a change to the walk or the seed can shift these figures across the bounds.
    EXPECT_LT(minutes, 0.03);
    EXPECT_GT(days, 0.05);
    EXPECT_GT(days, 3 * minutes);
    EXPECT_GT(weeks, days);
    for (const SimBar& bar : market.closedBars("a.SHF", 6)) {
        EXPECT_GT(bar.low, 0);
        EXPECT_LE(bar.low, std::min(bar.open, bar.close));
        EXPECT_GE(bar.high, std::max(bar.open, bar.close));
    }
}

// The quote's day figures are those of the day's minute bars, so a side panel and the chart agree.
TEST(MarketSimulator, TheQuotesOpenHighAndLowAreThoseOfTodaysMinuteBars) {
    MarketSettings settings;
    settings.startTime = 1718064000 + 5 * 3600;  // 13:00 in China, some hours into the day
    MarketSimulator market(instruments(), settings);
    // Period 5 is the day, which opens at midnight in China, 13 hours before the start here.
    const std::int64_t dayOpen = MarketSimulator::barOpenTime(settings.startTime, 5);
    std::vector<SimBar> today;
    for (const SimBar& bar : market.closedBars("a.SHF", 1))
        if (bar.time >= dayOpen) today.push_back(bar);
    // The quote already counts the minute in progress, and closedBars() leaves it out.
    today.push_back(*market.currentBar("a.SHF", 1));
    ASSERT_GT(today.size(), 60u);
    std::int64_t high = 0, low = std::numeric_limits<std::int64_t>::max();
    for (const SimBar& bar : today) {
        high = std::max(high, bar.high);
        low = std::min(low, bar.low);
    }
    const SimQuote q = *market.quote("a.SHF");
    EXPECT_EQ(q.open, today.front().open);
    EXPECT_EQ(q.high, high);
    EXPECT_EQ(q.low, low);
    const SimBar day = *market.currentBar("a.SHF", 5);
    EXPECT_EQ(day.open, q.open);
    EXPECT_EQ(day.high, q.high);
    EXPECT_EQ(day.low, q.low);
}

// Bars of every period up to a day are made of the same minutes: today's bars of each hold the
// quote's open, high and low, and a longer bar spans exactly the minutes it covers.
TEST(MarketSimulator, EveryPeriodUpToADayTellsTheMinutesPrices) {
    MarketSettings settings;
    // At 13:17 a bar of each tested period is in progress: the 5-minute one opened at 13:15, the
    // 30- and 60-minute ones at 13:00 and the day's at midnight.
    settings.startTime = 1718064000 + 5 * 3600 + 17 * 60;  // 13:17 in China
    MarketSimulator market(instruments(), settings);
    const SimQuote q = *market.quote("a.SHF");
    const std::int64_t dayOpen = MarketSimulator::barOpenTime(settings.startTime, 5);
    const auto minutes = market.closedBars("a.SHF", 1);
    struct Case {
        int period;
        const char* name;
    };
    for (const Case c :
         {Case{2, "5 minutes"}, Case{3, "30 minutes"}, Case{4, "60 minutes"}, Case{5, "a day"}}) {
        std::vector<SimBar> today;
        for (const SimBar& bar : market.closedBars("a.SHF", c.period))
            if (bar.time >= dayOpen) today.push_back(bar);
        today.push_back(*market.currentBar("a.SHF", c.period));
        std::int64_t high = 0, low = std::numeric_limits<std::int64_t>::max();
        for (const SimBar& bar : today) {
            high = std::max(high, bar.high);
            low = std::min(low, bar.low);
        }
        EXPECT_EQ(today.front().open, q.open) << c.name;
        EXPECT_EQ(high, q.high) << c.name;
        EXPECT_EQ(low, q.low) << c.name;
        const auto closed = market.closedBars("a.SHF", c.period);
        ASSERT_EQ(closed.size(), MarketSimulator::kHistoryBars) << c.name;
        for (std::size_t i = 1; i < closed.size(); ++i) {
            // Neighbouring bars join in price and in time, without a gap.
            ASSERT_EQ(closed[i - 1].close, closed[i].open) << c.name << " " << i;
            ASSERT_EQ(closed[i].time - closed[i - 1].time, MarketSimulator::periodSeconds(c.period))
                << c.name << " " << i;
        }
        // The newest finished bar against the minutes it spans, when they reach back to it.
        const SimBar& last = closed.back();
        // Yesterday's bar opened 37 hours and 17 minutes before the start, 2237 minutes back, so
        // its comparison is skipped if the minute history is shorter.
        if (last.time < minutes.front().time) continue;
        std::int64_t lastHigh = 0, volume = 0;
        // The span is half open: a minute that starts where the long bar ends belongs to the next
        // one.
        for (const SimBar& minute : minutes)
            if (minute.time >= last.time &&
                minute.time < last.time + MarketSimulator::periodSeconds(c.period)) {
                lastHigh = std::max(lastHigh, minute.high);
                volume += minute.volume;
            }
        EXPECT_EQ(last.high, lastHigh) << c.name;
        EXPECT_EQ(last.volume, volume) << c.name;
    }
}

TEST(MarketSimulator, FuturesAndMainlandStocksStampTheirBarsWithThePeriodsEnd) {
    struct Case {
        const char* code;
        int period;
        std::int64_t expected;
    };
    const std::int64_t open = 1718064000;
    // The market after the dot decides. The first eight cases add one period to the open, such as
    // 300 seconds for SR405.CZC at period 2; the other five, among them a code with no dot, keep
    // the opening time.
    const Case cases[] = {
        {"rb2410.SHF", 1, open + 60},   {"SR405.CZC", 2, open + 300}, {"i2409.DCE", 4, open + 3600},
        {"sc2409.INE", 1, open + 60},   {"IF2406.CF", 1, open + 60},  {"si2409.GFEX", 1, open + 60},
        {"600519.SH", 5, open + 86400}, {"000001.SZ", 1, open + 60},  {"CL.NYM", 1, open},
        {"EURUSD.FX", 4, open},         {"Au(T+D).ICBCM", 1, open},   {"00700.HK", 1, open},
        {"noMarket", 1, open},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarketSimulator::wireBarTime(c.code, open, c.period), c.expected) << c.code;
}

}  // namespace
}  // namespace quillon::sandbox
