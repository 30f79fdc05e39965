/*
 * Checks the numbers that the main-chart indicators compute, without painting. Small reader
 * functions hide the different record types behind one call that takes a line and a bar, so the
 * same loops serve all of them. The first two tests compare a full pass and a bar-by-bar feed with
 * stored reference values within a tolerance. The last two demand exact equality, between the full
 * pass and the live feed and between PBX and averages computed separately. NaN stands for a bar
 * without a value throughout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "app/UI/Indicator/Main/band_indicators.h"
#include "app/UI/Indicator/Main/main_indicator_support.h"
#include "app/UI/Indicator/Main/moving_average_indicators.h"
#include "app/UI/Indicator/Main/profile_trend_indicators.h"
#include "app/UI/Indicator/Main/sar_indicator.h"
#include "app/UI/Indicator/Main/time_share_indicator.h"
#include "app/UI/Indicator/tests/main/main_test_support.h"

namespace quillon {
namespace {

using main_test::kBars;
using main_test::kStart;
using main_test::MainWindow;
using T = IndicatorType;
using Reference = std::vector<std::vector<double>>;
using Reader = std::function<double(const IndicatorBase&, std::size_t line, std::size_t bar)>;

// K must be the line count the indicator class is built with. The cast is to a reference, so a
// wrong K throws std::bad_cast instead of reading wrong memory.
template <std::size_t K>
Reader series() {
    return [](const IndicatorBase& i, std::size_t line, std::size_t bar) {
        const auto& s = dynamic_cast<const LineSeriesIndicator<K>&>(i);
        // A missing record reads as -1e300, which is neither NaN nor near a price, so it fails
        // against the reference whichever of the two is expected.
        return bar < s.recordCount() ? s.value(line, bar) : -1e300;
    };
}

const Reader kSar = [](const IndicatorBase& i, std::size_t line, std::size_t bar) {
    const auto& s = dynamic_cast<const IndicatorSAR&>(i);
    if (bar >= s.recordCount()) return -1e300;
    if (line == 0) return s.value(bar);
    return s.isUp(bar) ? 1.0 : 0.0;
};

const Reader kSpt = [](const IndicatorBase& i, std::size_t line, std::size_t bar) {
    const auto& records = dynamic_cast<const IndicatorSPT&>(i).records();
    if (bar >= records.size()) return -1e300;
    return line == 0 ? records[bar].fUp : records[bar].fDown;
};

// The line number is ignored because a record has a single value to compare.
const Reader kTimeShare = [](const IndicatorBase& i, std::size_t, std::size_t bar) {
    const auto& records = dynamic_cast<const IndicatorTimeShare&>(i).records();
    return bar < records.size() ? records[bar].fValue : -1e300;
};

// One indicator with its periods, its expected values by line and bar, and the reader that fetches
// the computed ones. The reference is only pointed to, so the table must outlive the case.
struct ValueCase {
    const char* name;
    T type;
    std::vector<std::int64_t> periods;
    const Reference* reference;
    Reader read;
};

// The number given to series is the class's line count, not the number of periods: WMA takes one
// period and has four lines, BBI takes four and has one. The rows copy kSar, kSpt and kTimeShare,
// which must therefore be defined above, as objects in a file are initialised in order of
// definition.
const ValueCase kCases[] = {
    {"MA", T::MA, {5, 10, 20}, &main_test::kMAReference, series<3>()},
    {"EMA", T::EMA, {5, 2}, &main_test::kEMAReference, series<1>()},
    {"SMA", T::SMA, {5, 2}, &main_test::kSMAReference, series<1>()},
    {"EXPMA", T::EXPMA, {5, 10, 20, 30}, &main_test::kEXPMAReference, series<4>()},
    {"SMMA", T::SMMA, {13, 8, 5, 3}, &main_test::kSMMAReference, series<3>()},
    {"WMA", T::WMA, {7}, &main_test::kWMAReference, series<4>()},
    {"RAIL", T::RAIL, {7}, &main_test::kRAILReference, series<3>()},
    {"BOLL", T::BOLL, {20, 2, 2}, &main_test::kBOLLReference, series<3>()},
    {"BBI", T::BBI, {12, 3, 6, 24}, &main_test::kBBIReference, series<1>()},
    {"PBX", T::PBX, {2, 3, 4, 5, 6, 8}, &main_test::kPBXReference, series<6>()},
    {"MMV", T::MMV, {10, 5}, &main_test::kMMVReference, series<1>()},
    {"SAR", T::SAR, {2, 20, 4}, &main_test::kSARReference, kSar},
    {"SPT", T::SPT, {5, 3}, &main_test::kSPTReference, kSpt},
    {"TimeShare", T::TimeShare, {}, &main_test::kTimeShareReference, kTimeShare},
};

// The loops follow the size of the reference, so lines or bars the indicator has beyond it aren't
// compared. The road text tells in a failure which way of computing went wrong.
void expectReference(const ValueCase& c, const IndicatorBase& indicator, const char* road) {
    for (std::size_t line = 0; line < c.reference->size(); ++line)
        for (std::size_t bar = 0; bar < (*c.reference)[line].size(); ++bar) {
            const double want = (*c.reference)[line][bar];
            const double got = c.read(indicator, line, bar);
            // NaN equals nothing, not even itself, so a bar expected to have no value needs its
            // own check.
            if (std::isnan(want)) {
                EXPECT_TRUE(std::isnan(got))
                    << c.name << " " << road << " line " << line << " bar " << bar << ": " << got;
            } else {
                // The tolerance is relative for large values and absolute for small ones: 1.1e-7
                // for 110, but 1e-9 for 0.2.
                EXPECT_NEAR(got, want, 1e-9 * std::max(1.0, std::abs(want)))
                    << c.name << " " << road << " line " << line << " bar " << bar;
            }
        }
}

class MainIndicatorValuesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Bars 0 to 24 belong to the first session and bar 25 opens the second, so values that
        // depend on the session have to cross a border.
        w_.chart.sessions = [](std::int64_t t) {
            const std::int64_t second = kStart + 60 * 25;
            return t >= second ? second : kStart;
        };
    }
    MainWindow w_;
};

TEST_F(MainIndicatorValuesTest, FullComputationMatchesTheReferenceValues) {
    w_.chart.loadFixture();
    for (const ValueCase& c : kCases) {
        // The indicator isn't added to the manager's lists; the test itself calls the update
        // methods on it.
        auto indicator = w_.make(c.type, c.periods);
        ASSERT_TRUE(indicator) << c.name;
        indicator->afterAddGroupKLine();
        expectReference(c, *indicator, "full");
    }
}

// History first, then every later bar as the market delivers it: a first tick that differs,
// then the bar's final values replacing it.
TEST_F(MainIndicatorValuesTest, BarByBarUpdatesGiveTheFullComputationsValues) {
    for (const ValueCase& c : kCases) {
        // Each case cuts the chart back to ten bars, because the case before it left the whole
        // fixture there.
        w_.chart.loadFixture(10);
        auto indicator = w_.make(c.type, c.periods);
        ASSERT_TRUE(indicator) << c.name;
        indicator->afterAddGroupKLine();
        for (std::size_t i = 10; i < std::size(kBars); ++i) {
            // For an open of 100 the tick is 100 / 100.1 / 99.9 / 100 with volume 1. An indicator
            // that keeps any of this in its running state ends with values off the reference.
            main_test::BarRow tick = kBars[i];
            tick.close = tick.open;
            tick.high = tick.open + 0.1;
            tick.low = tick.open - 0.1;
            tick.volume = 1;
            const std::int64_t time = kStart + 60 * static_cast<std::int64_t>(i);
            indicator->afterAddKLine(w_.chart.append(tick, time));
            // The same tick again: a repeated update must replace the newest record and not add
            // another.
            indicator->afterAddKLine(w_.chart.replaceLast(tick));
            indicator->afterAddKLine(w_.chart.replaceLast(kBars[i]));
        }
        expectReference(c, *indicator, "bar by bar");
    }
}

TEST_F(MainIndicatorValuesTest, FastFullPassesGiveTheBarByBarValuesBitForBit) {
    // Bars 20 to 22 carry no price; the sums of eight bars at once meet short histories and
    // the tail of the list.
    const auto barAt = [](std::size_t i) {
        main_test::BarRow row = kBars[i];
        // The open and the volume stay; only high, low and close become NaN.
        if (i >= 20 && i <= 22) row.high = row.low = row.close = std::nan("");
        return row;
    };
    // Reads SPT's inner average instead of its two lines, so a difference there shows even if the
    // lines hide it.
    const Reader sptAverage = [](const IndicatorBase& i, std::size_t, std::size_t bar) {
        return dynamic_cast<const IndicatorSPT&>(i).atr(bar);
    };
    // Here lines is how many line numbers the reader is asked for, which for sptAverage is 1.
    struct Shape {
        T type;
        std::vector<std::int64_t> periods;
        Reader read;
        std::size_t lines;
    };
    // The list mixes periods of 1 with ones longer than the 13-bar history, such as 20 and 55.
    const Shape shapes[] = {
        {T::SPT, {5, 3}, kSpt, 2},
        {T::SPT, {3, 2}, kSpt, 2},
        {T::SPT, {1, 1}, kSpt, 2},
        {T::SPT, {20, 3}, kSpt, 2},
        {T::SPT, {5, 3}, sptAverage, 1},
        {T::SPT, {20, 3}, sptAverage, 1},
        {T::MMV, {10, 5}, series<1>(), 1},
        {T::MMV, {55, 22}, series<1>(), 1},
        {T::MMV, {3, 1}, series<1>(), 1},
        {T::MMV, {4, 19}, series<1>(), 1},
        {T::EXPMA, {5, 10, 20, 30}, series<4>(), 4},
        {T::SAR, {2, 20, 4}, kSar, 2},
        {T::SAR, {5, 9, 1}, kSar, 2},
        {T::SAR, {1, 50, 7}, kSar, 2},
    };
    // Two NaNs count as the same, and anything else must be exactly equal, with no tolerance.
    const auto same = [](double a, double b) { return std::isnan(a) ? std::isnan(b) : a == b; };
    for (const Shape& shape : shapes)
        for (const std::size_t count : {std::size(kBars), std::size_t{1}, std::size_t{13}}) {
            w_.chart.nodes.clear();
            for (std::size_t i = 0; i < count; ++i)
                w_.chart.append(barAt(i), kStart + 60 * static_cast<std::int64_t>(i));
            auto full = w_.make(shape.type, shape.periods);
            ASSERT_TRUE(full);
            full->afterAddGroupKLine();
            // This one gets no full pass: it starts empty and is handed each bar in turn, while
            // the chart already holds them all.
            auto live = w_.make(shape.type, shape.periods);
            for (const KLineNode& node : w_.chart.nodes)
                live->afterAddKLine(node);
            for (std::size_t line = 0; line < shape.lines; ++line)
                for (std::size_t i = 0; i < count; ++i)
                    EXPECT_TRUE(same(shape.read(*full, line, i), shape.read(*live, line, i)))
                        << static_cast<int>(shape.type) << " " << shape.periods[0] << "/" << count
                        << " line " << line << " bar " << i;
        }
}

// A long history is worked through in stretches, each window's averages computed once for all
// the lines that share it: each line is still the mean of the averages of the whole series, bit
// for bit, across the stretch borders, for periods that divide nothing, for lines sharing
// windows or periods, and for histories too short for some lines or all.
TEST_F(MainIndicatorValuesTest, PbxOfALongHistoryIsTheMeanOfTheWholeSeriesAverages) {
    struct Case {
        std::size_t bars;
        std::vector<std::int64_t> periods;
    };
    // A period n uses windows of 4n, 2n and n bars. Periods 3 and 6 give 12, 6, 3 and 24, 12, 6
    // and so share two; 5000 reaches 20000 of the 20011 bars; with 13 bars even period 4 needs 16.
    const Case cases[] = {
        {20'011, {4, 7, 13, 1, 97, 600}}, {20'011, {4, 6, 9, 13, 18, 24}},
        {20'011, {3, 3, 6, 12, 5000, 2}}, {13, {4, 6, 9, 13, 18, 24}},
        {1, {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        w_.chart.nodes.clear();
        double price = 50;
        for (std::size_t i = 0; i < c.bars; ++i) {
            // The price jumps by 3000 at bars 0, 11, 22 and so on and falls back one bar later.
            // Such jumps make rounding depend on the order of adding, so a sum built differently
            // is likely to show in the last bits.
            price += std::sin(static_cast<double>(i) * 0.37) * 0.8 + (i % 11 == 0 ? 3e3 : 0) -
                     (i % 11 == 1 ? 3e3 : 0);
            // Laying out after each append would walk all bars so far, about 200 million steps for
            // 20011 bars.
            w_.chart.append({price, price + 1, price - 1, price, 10},
                            kStart + 60 * static_cast<std::int64_t>(i), false);
        }
        w_.chart.layout();
        auto pbx = w_.make(T::PBX, c.periods);
        ASSERT_TRUE(pbx);
        pbx->afterAddGroupKLine();
        const auto& lines = dynamic_cast<const LineSeriesIndicator<6>&>(*pbx);
        std::vector<double> closes;
        for (const KLineNode& node : w_.chart.nodes)
            closes.push_back(node.fClose);
        const std::size_t count = closes.size();
        for (std::size_t k = 0; k < c.periods.size(); ++k) {
            const std::int64_t n = c.periods[k];
            std::array<std::vector<double>, 3> averages;
            for (std::size_t a = 0; a < 3; ++a) {
                averages[a].resize(count);
                // The shift gives the longest window first: for n = 4 it is 16, then 8, then 4.
                ASSERT_TRUE(mainchart::averageLine(closes, n << (2 - a), averages[a]));
            }
            for (std::size_t i = 0; i < count; ++i) {
                // The order of this sum matters, since floating-point addition in another order
                // can round differently and the comparison below is exact.
                const double want = (averages[0][i] + averages[1][i] + averages[2][i]) / 3;
                const double got = lines.value(k, i);
                if (std::isnan(want))
                    EXPECT_TRUE(std::isnan(got)) << c.bars << " bars, " << n << " bar " << i;
                else
                    ASSERT_EQ(got, want) << c.bars << " bars, " << n << " bar " << i;
            }
        }
    }
}

}  // namespace
}  // namespace quillon
