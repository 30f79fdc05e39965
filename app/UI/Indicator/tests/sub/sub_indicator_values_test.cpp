#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "app/UI/Indicator/Sub/line_indicators.h"
#include "app/UI/Indicator/Sub/macd_indicators.h"
#include "app/UI/Indicator/Sub/own_pane_indicators.h"
#include "app/UI/Indicator/indicator_factory.h"
#include "app/UI/Indicator/tests/sub/sub_reference_values.h"
#include "app/UI/Indicator/tests/sub/sub_test_support.h"
#include "engine/core/application.h"

namespace quillon {
namespace {

using T = IndicatorType;
using testing::kFixtureBars;
using testing::SubHost;
using namespace testing::reference;

// Value k of bar i of any line indicator.
double valueOf(const IndicatorBase& indicator, std::size_t k, std::size_t i) {
    const auto read = [&](const auto* series) {
        return i < series->records.size() ? series->records[i].values[k] : -12345.0;
    };
    if (const auto* s = dynamic_cast<const SeriesIndicator<1>*>(&indicator)) return read(s);
    if (const auto* s = dynamic_cast<const SeriesIndicator<2>*>(&indicator)) return read(s);
    if (const auto* s = dynamic_cast<const SeriesIndicator<3>*>(&indicator)) return read(s);
    if (const auto* s = dynamic_cast<const SeriesIndicator<4>*>(&indicator)) return read(s);
    if (const auto* s = dynamic_cast<const SeriesIndicator<5>*>(&indicator)) return read(s);
    if (const auto* s = dynamic_cast<const SeriesIndicator<6>*>(&indicator)) return read(s);
    if (const auto* w = dynamic_cast<const IndicatorWTC*>(&indicator)) {
        if (i >= w->records.size()) return -12345.0;
        const WTCInfo& r = w->records[i];
        const std::array<const std::optional<double>*, 5> values{&r.fWT, &r.fWTI, &r.fWTI1,
                                                                 &r.fUpCross, &r.fDownCross};
        return k < values.size() ? values[k]->value_or(kUnset) : -12345.0;
    }
    ADD_FAILURE() << "not a line indicator";
    return 0;
}

struct Series {
    std::size_t value;
    const std::vector<double>* expected;
};

struct Case {
    const char* name;
    T type;
    std::vector<std::int64_t> periods;
    std::vector<Series> series;
};

// Where a formula is a standard one, the case says so; the others follow their own rules.
const std::vector<Case> kCases = {
    // Rate of change over N in per cent, and its plain mean.
    {"ROC", T::ROC, {4, 3}, {{0, &ROC}, {1, &ROCMA}}},
    // Triple exponential average whose running state starts afresh at bar 0; TRIX 0 below N.
    {"TRIX", T::TRIX, {4, 3}, {{0, &TRIX}, {1, &TRIXMA}}},
    // Stochastic K and D smoothed as (x + (M − 1) prev) / M from zero, J = 3K − 2D.
    {"KDJ", T::KDJ, {5, 3, 3}, {{0, &K}, {1, &D}, {2, &J}}},
    // The usual Wilder RSI: simple mean of the first p changes, then Wilder's smoothing.
    {"RSI", T::RSI, {3, 6, 14}, {{0, &RSI3}, {1, &RSI6}, {2, &RSI14}}},
    // Average rise over average fall, no smoothing.
    {"RS", T::RS, {3, 5}, {{0, &RS3}, {1, &RS5}}},
    // Rising volume over the other volume of a window that never reaches bar 0.
    {"VR", T::VR, {6}, {{0, &VR}}},
    // Directional movement with window sums (not Wilder's smoothing), sums from 0.
    {"DMI", T::DMI, {5, 3}, {{0, &DI1}, {1, &DI2}, {2, &ADX}, {3, &ADXR}}},
    // Welles Wilder's swing index (limit move K = max(A, B)), summed over a window.
    {"SI", T::SI, {}, {{0, &SI}}},
    {"ASI", T::ASI, {6, 3}, {{0, &ASI}, {1, &ASIMA}}},
    // Shorter less longer simple average, and their mean.
    {"DMA", T::DMA, {3, 6, 4}, {{0, &DMA}, {1, &AMA}}},
    // Two weighted smoothings seeded with the first bar's own values.
    {"DKBY", T::DKBY, {5, 6, 2}, {{0, &BUY}, {1, &SELL}}},
    // Position in the range, S raw, M smoothed 2/5 from zero, L the mean of 19 bars.
    {"RZMA", T::RZMA, {4, 6, 8}, {{0, &RZS}, {1, &RZM}, {2, &RZL}}},
    // The usual MACD, except that bar 1 starts its averages from bar 0's close and DEA from 0.
    {"MACD", T::MACD, {4, 8, 3}, {{0, &DIF}, {1, &DEA}, {2, &MACD}}},
    {"OSMA", T::OSMA, {3, 8, 4}, {{5, &OSMA}}},
    // The conventional CCI over the typical price, constant 0.015.
    {"CCI", T::CCI, {5}, {{0, &CCI}}},
    // The conventional ATR: simple mean of the first N true ranges, then Wilder's recursion.
    {"ATR", T::ATR, {5}, {{0, &ATR}}},
    // The conventional OBV, starting from the first bar's volume.
    {"OBV", T::OBV, {}, {{0, &OBV}}},
    {"ABV", T::ABV, {0, 4, 6}, {{0, &OBV}, {1, &ABV1}, {2, &ABV2}}},
    // Weighted typical price of the 20 bars before, simple average over P.
    {"DKX", T::DKX, {0, 5}, {{0, &DKX}, {1, &MADKX}}},
    // The Williams VIX fix with a recursive band and a range window.
    {"CMW", T::CMW, {5, 4, 8, 2}, {{0, &WVF}, {2, &UPPER}, {3, &RHIGH}, {4, &RLOW}}},
    // Wave trend: channel index of the typical price, 0 while its deviation is 0.
    {"WTC", T::WTC, {3, 4, 60}, {{0, &WT}, {1, &WTI}}},
};

class SubIndicatorValues : public ::testing::TestWithParam<Case> {
  protected:
    std::unique_ptr<IndicatorBase> make(SubHost& host) {
        const Case& c = GetParam();
        return indicatorClassTable().create(c.type, host, testing::settingWith(c.type, c.periods),
                                            0.5);
    }

    void expectReference(const IndicatorBase& indicator, const std::string& road) {
        for (const Series& s : GetParam().series)
            for (std::size_t i = 0; i < s.expected->size(); ++i) {
                const double want = (*s.expected)[i];
                const double got = valueOf(indicator, s.value, i);
                if (std::isnan(want)) {
                    EXPECT_TRUE(std::isnan(got)) << road << " value " << s.value << " bar " << i;
                    continue;
                }
                EXPECT_NEAR(got, want, 1e-7 * std::max(1.0, std::abs(want)))
                    << road << " value " << s.value << " bar " << i;
            }
    }

    engine::Engine* engine_ = &engine::Application::instance()->createEngine({.key = "main"});
    engine::Engine::Scope scope_{*engine_};
};

TEST_P(SubIndicatorValues, FullRecomputationMatchesTheReference) {
    SubHost host;
    host.subChart.load(kFixtureBars);
    auto indicator = make(host);
    indicator->afterAddGroupKLine();
    expectReference(*indicator, "full");
    // The manager may run it twice in a row.
    indicator->afterAddGroupKLine();
    expectReference(*indicator, "second full");
}

TEST_P(SubIndicatorValues, BarByBarUpdatesMatchTheFullRecomputation) {
    SubHost host;
    auto& chart = host.subChart;
    chart.load(std::span(kFixtureBars).first(8));
    auto indicator = make(host);
    indicator->afterAddGroupKLine();
    for (std::size_t i = 8; i < kFixtureBars.size(); ++i) {
        // The newest bar first arrives at other prices, then settles, ticking twice.
        testing::Ohlcv early = kFixtureBars[i];
        early.close += 0.37;
        early.high = std::max(early.high, early.close);
        early.volume /= 3;
        chart.nodes.push_back(testing::makeNode(early, static_cast<int>(i)));
        indicator->afterAddKLine(chart.nodes.back());
        chart.nodes.back() = testing::makeNode(kFixtureBars[i], static_cast<int>(i));
        indicator->afterAddKLine(chart.nodes.back());
        indicator->afterAddKLine(chart.nodes.back());
    }
    expectReference(*indicator, "bar by bar");
}

INSTANTIATE_TEST_SUITE_P(Sub, SubIndicatorValues, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

class SubIndicatorRules : public ::testing::Test {
  protected:
    template <class C>
    std::unique_ptr<C> make(T type, std::vector<std::int64_t> periods) {
        auto base =
            indicatorClassTable().create(type, host_, testing::settingWith(type, periods), 0.5);
        return std::unique_ptr<C>(static_cast<C*>(base.release()));
    }
    void bars(std::vector<testing::Ohlcv> list) {
        host_.subChart.load(list);
        host_.subChart.showAll();
    }

    engine::Engine* engine_ = &engine::Application::instance()->createEngine({.key = "main"});
    engine::Engine::Scope scope_{*engine_};
    SubHost host_;
};

TEST_F(SubIndicatorRules, TitlesNameTheirPeriods) {
    struct Title {
        T type;
        const char* title;
        const char* periods;
    };
    for (const Title& t : std::vector<Title>{{T::MACD, "MACD(12,26,9)", "(12,26,9)"},
                                             {T::OSMA, "OSMA(12,26,9)", "(12,26,9)"},
                                             {T::KDJ, "KDJ(9,3,3)", "(9,3,3)"},
                                             {T::RSI, "RSI(7,14,21)", "(7,14,21)"},
                                             {T::RS, "RS(5,14)", "(5,14)"},
                                             {T::VR, "VR(26)", "(26)"},
                                             {T::DMI, "DMI(14,6)", "(14,6)"},
                                             {T::ASI, "ASI(26,10)", "(26,10)"},
                                             {T::SI, "SI", ""},
                                             {T::DMA, "DMA(12,50,14)", "(12,50,14)"},
                                             {T::DKX, "DKX(10)", "(10)"},
                                             {T::ABV, "ABV(12,26)", "(12,26)"},
                                             {T::TRIX, "TRIX(12,20)", "(12,20)"},
                                             {T::ROC, "ROC(12,6)", "(12,6)"},
                                             {T::DKBY, "DKBY(13,21,8)", "(13,21,8)"},
                                             {T::RZMA, "RZMA(14,34,34)", "(14,34,34)"},
                                             {T::WTC, "WTC(10,21)", "(10,21)"},
                                             {T::CMW, "CMW", "(22,20,50,2)"},
                                             {T::CCI, "CCI(14)", "(14)"},
                                             {T::ATR, "ATR(14)", "(14)"},
                                             {T::OBV, "OBV", ""}}) {
        auto indicator = indicatorClassTable().create(t.type, host_, {}, 0.5);
        auto* sub = dynamic_cast<SubIndicator*>(indicator.get());
        ASSERT_TRUE(sub) << t.title;
        EXPECT_EQ(sub->getPeriodString(), t.title);
        EXPECT_EQ(sub->getPeriodString2(), t.periods) << t.title;
    }
}

TEST_F(SubIndicatorRules, WarmUpValuesOfAnEarlierPassAreCleared) {
    // With N raised from 3 to 8, bars 3 to 7 lose the K of the shorter window.
    bars(kFixtureBars);
    auto kdj = make<IndicatorKDJ>(T::KDJ, {3, 3, 3});
    kdj->afterAddGroupKLine();
    EXPECT_NE(kdj->records[5].values[IndicatorKDJ::K], 0);
    kdj->setting->vtLine[0].period = 8;
    kdj->afterAddGroupKLine();
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(kdj->records[i].values[IndicatorKDJ::K], 0) << i;

    auto rsi = make<IndicatorRSI>(T::RSI, {3, 6, 14});
    rsi->afterAddGroupKLine();
    rsi->setting->vtLine[0].period = 50;  // more than the bars: the line gets no values
    rsi->afterAddGroupKLine();
    for (const auto& r : rsi->records)
        EXPECT_EQ(r.values[0], 0);
}

// The three lines run side by side in one pass; each is still TA_RSI of its period bit for bit,
// through a run of bars without a price, for periods longer than the history (no values) and
// for histories of one bar and of just one value.
TEST_F(SubIndicatorRules, RsiLinesAreTaRsiOfTheirPeriodsBitForBit) {
    std::vector<testing::Ohlcv> history;
    for (int round = 0; round < 4; ++round)
        history.insert(history.end(), kFixtureBars.begin(), kFixtureBars.end());
    for (std::size_t i = 90; i < 93; ++i)
        history[i].close = std::nan("");
    struct Shape {
        std::vector<std::int64_t> periods;
        std::size_t bars;
    };
    const Shape shapes[] = {
        {{6, 12, 24}, history.size()},
        {{7, 3, 19}, 85},
        {{2, 2, 5}, history.size()},
        {{1, 5, 500}, history.size()},
        {{6, 12, 24}, 1},
        {{6, 12, 24}, 7},
        {{3, 6, 14}, 15},
    };
    const auto same = [](double a, double b) { return std::isnan(a) ? std::isnan(b) : a == b; };
    for (const Shape& shape : shapes) {
        bars(std::vector(history.begin(), history.begin() + static_cast<long>(shape.bars)));
        auto rsi = make<IndicatorRSI>(T::RSI, shape.periods);
        rsi->afterAddGroupKLine();
        std::vector<double> closes;
        for (const KLineNode& node : host_.subChart.nodes)
            closes.push_back(node.fClose);
        for (std::size_t k = 0; k < 3; ++k) {
            const int p = static_cast<int>(shape.periods[k]);
            const RSIData want = IndicatorRSI::TA_RSI(closes, p);
            for (std::size_t i = 0; i < shape.bars; ++i) {
                const bool has = want.iRet == 0 && i >= static_cast<std::size_t>(p);
                const double expected = has ? want.out[i - static_cast<std::size_t>(p)] : 0;
                EXPECT_TRUE(same(rsi->records[i].values[k], expected))
                    << p << "/" << shape.bars << " bar " << i << ": " << rsi->records[i].values[k]
                    << " " << expected;
            }
        }
    }
}

TEST_F(SubIndicatorRules, KdjFirstBarAndExtremeLows) {
    // RSV 100 at bar N from zero K and D: K 33.33, D 11.11, J 77.78.
    std::vector<testing::Ohlcv> list;
    for (int i = 0; i < 10; ++i)
        list.push_back({3e8 + i, 3e8 + i, 3e8 + i - 1, 3e8 + i, 100});
    bars(list);
    auto kdj = make<IndicatorKDJ>(T::KDJ, {9, 3, 3});
    kdj->afterAddGroupKLine();
    // Lows far above 214748364 still give a true lowest low.
    EXPECT_NEAR(kdj->records[9].values[IndicatorKDJ::K], 100.0 / 3, 1e-9);
    EXPECT_NEAR(kdj->records[9].values[IndicatorKDJ::D], 100.0 / 9, 1e-9);
    EXPECT_NEAR(kdj->records[9].values[IndicatorKDJ::J], 700.0 / 9, 1e-9);
    EXPECT_EQ(kdj->records[8].values[IndicatorKDJ::K], 0);
}

// Over a long history the full pass's running sums keep to the bar-by-bar window sums, for
// short periods and for periods of hundreds of bars, either the longer, and for histories that
// end just after the first full windows or hold a single bar.
TEST_F(SubIndicatorRules, DmiOfALongHistoryKeepsToItsBarByBarValues) {
    std::vector<testing::Ohlcv> list;
    for (int i = 0; i < 1'301; ++i) {
        const double p = 50 + 8 * std::sin(i * 0.05) + (i % 7) * 0.3;
        list.push_back({p, p + 0.4 + (i % 3) * 0.2, p - 0.3 - (i % 5) * 0.1, p + 0.1, 10});
    }
    struct Shape {
        std::vector<std::int64_t> periods;
        std::size_t bars;
    };
    const Shape shapes[] = {
        {{14, 6}, list.size()},
        {{5, 3}, list.size()},
        {{1, 1}, list.size()},
        {{360, 40}, list.size()},
        {{600, 7}, list.size()},
        {{5, 777}, list.size()},
        {{13, 2}, 14},
        {{3, 9}, 10},
        {{14, 6}, 1},
    };
    for (const Shape& shape : shapes) {
        bars(std::vector(list.begin(), list.begin() + static_cast<long>(shape.bars)));
        auto full = make<IndicatorDMI>(T::DMI, shape.periods);
        full->afterAddGroupKLine();
        auto live = make<IndicatorDMI>(T::DMI, shape.periods);
        for (const KLineNode& node : host_.subChart.nodes)
            live->afterAddKLine(node);
        for (std::size_t i = 0; i < shape.bars; ++i)
            for (std::size_t k = 0; k < 4; ++k) {
                const double want = live->records[i].values[k];
                ASSERT_NEAR(full->records[i].values[k], want, 1e-7 * std::max(1.0, std::abs(want)))
                    << shape.periods[0] << "/" << shape.periods[1] << " of " << shape.bars
                    << " bar " << i << " value " << k;
            }
    }
}

// The full pass works a long history in stretches, the bars of each side by side: its values are
// those of one running pass over the bars in order, bit for bit, across the stretch borders,
// through a run of bars without a price, for windows longer than a stretch and for short
// histories.
TEST_F(SubIndicatorRules, DmiFullPassIsOneRunningPassBitForBit) {
    std::vector<testing::Ohlcv> list;
    for (int i = 0; i < 2'100; ++i) {
        const double p = 50 + 8 * std::sin(i * 0.05) + (i % 7) * 0.3 - (i % 13 == 0 ? 2 : 0);
        list.push_back({p, p + 0.4 + (i % 3) * 0.2, p - 0.3 - (i % 5) * 0.1, p + 0.1, 10});
    }
    std::vector<testing::Ohlcv> gap = list;
    for (std::size_t i = 1'500; i < 1'503; ++i)
        gap[i].close = gap[i].low = gap[i].high = std::nan("");
    // One pass over the bars in order, the window sums and the sum of DX kept running.
    const auto running = [](const std::vector<KLineNode>& bars, int n, int m) {
        std::vector<std::array<double, 4>> out(bars.size());
        std::vector<std::array<double, 3>> moves(bars.size());
        std::vector<double> dx(bars.size());
        double tr = 0, up = 0, down = 0, dxSum = 0;
        for (std::size_t e = 0; e < bars.size(); ++e) {
            if (e > 0) {
                const KLineNode &b = bars[e], &a = bars[e - 1];
                const double u = b.fHight - a.fHight, d = a.fLow - b.fLow;
                moves[e] = {
                    std::max(std::max(std::abs(b.fHight - b.fLow), std::abs(b.fHight - a.fClose)),
                             std::abs(b.fLow - a.fClose)),
                    u > 0 && u > d ? u : 0, d > 0 && d > u ? d : 0};
            }
            tr += moves[e][0];
            up += moves[e][1];
            down += moves[e][2];
            const bool full = e >= static_cast<std::size_t>(n);
            if (full) {
                tr -= moves[e - n][0];
                up -= moves[e - n][1];
                down -= moves[e - n][2];
            }
            double di1 = 1, di2 = 1;
            if (full) {
                const double scale = 100 / (tr == 0 ? 1 : tr);
                di1 = up * scale == 0 ? 1 : up * scale;
                di2 = down * scale == 0 ? 1 : down * scale;
            }
            dx[e] = di1 + di2 == 0 ? 0 : std::abs(di2 - di1) / (di1 + di2) * 100;
            dxSum += dx[e];
            if (e >= static_cast<std::size_t>(m)) dxSum -= dx[e - m];
            double adx = 0, adxr = 0;
            if (e + 1 >= static_cast<std::size_t>(m)) {
                adx = dxSum * (1.0 / m);
                adxr = (adx + (e >= static_cast<std::size_t>(m) ? out[e - m][2] : 0)) * 0.5;
            }
            out[e] = {di1, di2, adx, adxr};
        }
        return out;
    };
    struct Shape {
        const std::vector<testing::Ohlcv>* history;
        int n, m;
        std::size_t bars;
    };
    const Shape shapes[] = {
        {&list, 14, 6, list.size()},
        {&gap, 14, 6, gap.size()},
        {&list, 1, 1, list.size()},
        {&list, 700, 9, list.size()},
        {&list, 5, 900, list.size()},
        {&list, 7, 3, 1},
        {&list, 7, 3, 8},
        {&list, 3, 7, 8},
    };
    const auto same = [](double a, double b) { return std::isnan(a) ? std::isnan(b) : a == b; };
    for (const Shape& shape : shapes) {
        bars(std::vector(shape.history->begin(),
                         shape.history->begin() + static_cast<long>(shape.bars)));
        // The history with the gap has the same times as the one before it.
        host_.subChart.barsReplaced();
        auto dmi = make<IndicatorDMI>(T::DMI, {shape.n, shape.m});
        dmi->afterAddGroupKLine();
        const auto want = running(host_.subChart.nodes, shape.n, shape.m);
        for (std::size_t i = 0; i < shape.bars; ++i)
            for (std::size_t k = 0; k < 4; ++k)
                ASSERT_TRUE(same(dmi->records[i].values[k], want[i][k]))
                    << shape.n << "/" << shape.m << " of " << shape.bars << " bar " << i
                    << " value " << k << ": " << dmi->records[i].values[k] << " " << want[i][k];
    }
}

TEST_F(SubIndicatorRules, DmiOfLowPricedBarsIsNotSwampedAndFlatBarsStayFinite) {
    // Prices of a few thousandths: a sum that started at 1 would hide every movement.
    std::vector<testing::Ohlcv> list;
    for (int i = 0; i < 12; ++i) {
        const double p = 0.001 + 0.0001 * i;
        list.push_back({p, p + 0.00005, p - 0.00001, p, 10});
    }
    bars(list);
    auto dmi = make<IndicatorDMI>(T::DMI, {4, 3});
    dmi->afterAddGroupKLine();
    EXPECT_GT(dmi->records[8].values[IndicatorDMI::DI1], 50);
    EXPECT_EQ(dmi->records[8].values[IndicatorDMI::DI2], 1) << "no downward movement: 0 shown as 1";

    bars(std::vector<testing::Ohlcv>(12, {5, 5, 5, 5, 10}));
    dmi->afterAddGroupKLine();
    for (const auto& r : dmi->records)
        for (double v : r.values)
            EXPECT_TRUE(std::isfinite(v));
}

TEST_F(SubIndicatorRules, RunningStateFollowsTheSettledBar) {
    // A bar updated after it arrived gives what a full pass over the settled bars gives.
    for (T type : {T::TRIX, T::DKBY, T::RZMA}) {
        bars(std::vector<testing::Ohlcv>(kFixtureBars.begin(), kFixtureBars.begin() + 30));
        auto live = indicatorClassTable().create(type, host_, {}, 0.5);
        live->afterAddGroupKLine();
        auto& nodes = host_.subChart.nodes;
        nodes.back().fClose += 1;
        nodes.back().fHight += 1;
        live->afterAddKLine(nodes.back());
        nodes.back() = testing::makeNode(kFixtureBars[29], 29);
        live->afterAddKLine(nodes.back());
        auto full = indicatorClassTable().create(type, host_, {}, 0.5);
        full->afterAddGroupKLine();
        for (std::size_t k = 0; k < 2; ++k)
            EXPECT_DOUBLE_EQ(valueOf(*live, k, 29), valueOf(*full, k, 29)) << position(type);
    }
}

TEST_F(SubIndicatorRules, FastFullPassesGiveTheBarByBarValuesBitForBit) {
    // The fixture repeated past the windows, with a run of bars without a price.
    std::vector<testing::Ohlcv> history;
    for (int round = 0; round < 4; ++round)
        history.insert(history.end(), kFixtureBars.begin(), kFixtureBars.end());
    for (std::size_t i = 70; i < 76; ++i)
        history[i].close = history[i].low = history[i].high = std::nan("");
    struct Shape {
        T type;
        std::size_t values;
        std::vector<std::int64_t> periods;
        std::size_t bars;
    };
    const std::size_t all = history.size();
    const Shape shapes[] = {
        {T::CMW, 5, {22, 20, 50, 2}, all},
        {T::CMW, 5, {5, 4, 8, 2}, all},
        {T::CMW, 5, {1, 1, 1, 1}, all},
        {T::CMW, 5, {22, 20, 50, 2}, 1},
        {T::CMW, 5, {3, 2, 4, 3}, 3},
        {T::CMW, 5, {22, 20, 50, 2}, 23},
        {T::KDJ, 3, {9, 3, 3}, all},
        {T::KDJ, 3, {5, 2, 7}, all},
        {T::KDJ, 3, {1, 1, 1}, all},
        {T::KDJ, 3, {9, 3, 3}, 10},
        {T::KDJ, 3, {9, 3, 3}, 1},
        {T::DMA, 2, {12, 50, 14}, all},
        {T::DMA, 2, {6, 3, 1}, all},
        {T::DMA, 2, {5, 5, 4}, 6},
        {T::DMA, 2, {12, 50, 14}, 1},
        {T::DMA, 2, {3, 7, 5}, 40},
        {T::ASI, 2, {26, 10}, all},
        {T::ASI, 2, {1, 1}, all},
        {T::ASI, 2, {6, 3}, 7},
        {T::ASI, 2, {26, 10}, 1},
        {T::DKX, 1, {0, 10}, all},
        {T::DKX, 1, {0, 10}, 27},
        {T::VR, 1, {26}, all},
        {T::VR, 1, {6}, all},
        {T::VR, 1, {1}, 3},
        {T::VR, 1, {26}, 27},
        {T::RS, 2, {5, 14}, all},
        {T::RS, 2, {1, 3}, all},
        {T::RS, 2, {5, 14}, 9},
        {T::RS, 2, {4, 7}, 24},
        {T::ROC, 2, {12, 6}, all},
        {T::ROC, 2, {4, 3}, 5},
        {T::TRIX, 2, {12, 20}, all},
        {T::TRIX, 2, {4, 3}, all},
        {T::TRIX, 2, {12, 20}, 21},
        {T::OSMA, 6, {9, 26, 12}, all},
        {T::OSMA, 6, {1, 5, 3}, all},
        {T::OSMA, 6, {9, 26, 12}, 2},
        {T::WTC, 5, {10, 21, 60}, all},
        {T::WTC, 5, {3, 4, 60}, all},
        {T::WTC, 5, {7, 5, 60}, all},
        {T::WTC, 5, {3, 4, 60}, 12},
        {T::WTC, 5, {10, 21, 60}, 1},
        {T::WTC, 5, {3, 4, 60}, 16},
        {T::WTC, 5, {1, 1, 60}, all},
        {T::DKBY, 3, {13, 21, 8}, all},
        {T::DKBY, 3, {5, 6, 2}, all},
        {T::DKBY, 3, {1, 1, 1}, all},
        {T::DKBY, 3, {13, 21, 8}, 1},
        {T::DKBY, 3, {5, 7, 3}, 7},
        {T::RZMA, 4, {14, 34, 34}, all},
        {T::RZMA, 4, {4, 6, 9}, all},
        {T::RZMA, 4, {1, 1, 1}, all},
        {T::RZMA, 4, {14, 34, 34}, 1},
        {T::RZMA, 4, {3, 5, 7}, 20},
        {T::RZMA, 4, {2, 3, 3}, 19},
        {T::RZMA, 4, {7, 9, 9}, 35},
    };
    const auto same = [](double a, double b) { return std::isnan(a) ? std::isnan(b) : a == b; };
    for (const Shape& shape : shapes) {
        bars(std::vector(history.begin(), history.begin() + static_cast<long>(shape.bars)));
        auto full = indicatorClassTable().create(
            shape.type, host_, testing::settingWith(shape.type, shape.periods), 0.5);
        full->afterAddGroupKLine();
        auto live = indicatorClassTable().create(
            shape.type, host_, testing::settingWith(shape.type, shape.periods), 0.5);
        for (const KLineNode& node : host_.subChart.nodes)
            live->afterAddKLine(node);
        for (std::size_t i = 0; i < shape.bars; ++i)
            for (std::size_t k = 0; k < shape.values; ++k)
                EXPECT_TRUE(same(valueOf(*full, k, i), valueOf(*live, k, i)))
                    << position(shape.type) << " " << shape.periods[0] << "/" << shape.bars
                    << " bar " << i << " value " << k << ": " << valueOf(*full, k, i) << " "
                    << valueOf(*live, k, i);
    }
}

// A pane over 3,000 bars keeps the points of the bars it showed: a scroll widens the store, a
// view far from it (the newest bars after a history came in front) starts it again, and a bar
// never placed has no points.
template <class C>
void expectPointsFollowTheView(C& ind, testing::SubChart& chart) {
    const auto view = [&](std::size_t from, std::size_t count) {
        chart.drawn.clear();
        for (std::size_t i = from; i < from + count; ++i)
            chart.drawn.push_back(i);
        ind.setPos(0, 0, 0, 0);
    };
    struct Step {
        const char* what;
        std::size_t from, count;
        std::size_t held;  // points the store holds after it
    };
    const Step steps[] = {
        {"the newest bars", 2900, 100, 100},
        {"scrolled back by ten", 2890, 100, 110},
        {"the oldest bars", 0, 100, 100},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        view(step.from, step.count);
        EXPECT_EQ(ind.vtPoint.size(), step.held);
        for (std::size_t i = step.from; i < step.from + step.count; ++i) {
            ASSERT_NE(ind.pointsAt(i), nullptr) << i;
            EXPECT_EQ(ind.pointOf(chart.nodes[i], 0).x(), chart.nodes[i].vtPoint[4].x) << i;
        }
        EXPECT_EQ(ind.pointsAt(step.from + 1000), nullptr);
        EXPECT_EQ(ind.pointOf(chart.nodes[step.from + 1000], 0), QPointF());
    }
}

TEST_F(SubIndicatorRules, APaneKeepsThePointsOfTheBarsItShowedOnly) {
    std::vector<testing::Ohlcv> list;
    for (int i = 0; i < 3000; ++i) {
        const double p = 100 + std::sin(i * 0.1) * 5;
        list.push_back({p, p + 1, p - 1, p + 0.5, 1000});
    }
    bars(list);
    {
        SCOPED_TRACE("MACD");
        auto macd = make<IndicatorMACD>(T::MACD, {12, 26, 9});
        macd->afterAddGroupKLine();
        expectPointsFollowTheView(*macd, host_.subChart);
    }
    {
        SCOPED_TRACE("RSI");
        auto rsi = make<IndicatorRSI>(T::RSI, {3, 6, 14});
        rsi->afterAddGroupKLine();
        expectPointsFollowTheView(*rsi, host_.subChart);
    }
}

TEST_F(SubIndicatorRules, WtcAndCmwStayFiniteOnFlatPrices) {
    bars(std::vector<testing::Ohlcv>(60, {0, 0, 0, 0, 0}));
    auto cmw = make<IndicatorCMW>(T::CMW, {22, 20, 50, 2});
    cmw->afterAddGroupKLine();
    cmw->setPos(0, 0, 0, 0);
    auto wtc = make<IndicatorWTC>(T::WTC, {10, 21, 60});
    wtc->afterAddGroupKLine();
    wtc->setPos(0, 0, 0, 0);
    for (const auto& points : cmw->vtPoint)
        for (const QPointF& p : points)
            EXPECT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()));
    for (const auto& r : wtc->records)
        EXPECT_TRUE(!r.fWT || std::isfinite(*r.fWT));
    for (const auto& placed : wtc->points)
        for (const QPointF& p : placed.vtPoint)
            EXPECT_TRUE(std::isfinite(p.y()));
}

TEST_F(SubIndicatorRules, WtcMarksItsCrossings) {
    bars(kFixtureBars);
    auto wtc = make<IndicatorWTC>(T::WTC, {3, 4, 60});
    wtc->afterAddGroupKLine();
    std::vector<std::size_t> ups, downs;
    for (std::size_t i = 0; i < wtc->records.size(); ++i) {
        if (wtc->records[i].fUpCross) ups.push_back(i);
        if (wtc->records[i].fDownCross) downs.push_back(i);
    }
    EXPECT_EQ(ups, (std::vector<std::size_t>{20, 25, 34}));
    EXPECT_EQ(downs, (std::vector<std::size_t>{18, 22, 27, 38}));
}

TEST_F(SubIndicatorRules, VolumesCountInLotsOnShanghaiAndShenzhen) {
    bars({{10, 10, 10, 10, 100}, {10, 11, 10, 11, 149}, {11, 12, 11, 12, 150}});
    host_.subChart.stock = std::make_unique<StockInfo>("600000", "SH");
    auto obv = make<IndicatorOBV>(T::OBV, {});
    obv->afterAddGroupKLine();
    EXPECT_EQ(obv->records[1].values[0] - obv->records[0].values[0], 1);
    EXPECT_EQ(obv->records[2].values[0] - obv->records[1].values[0], 2);
    auto volume = make<IndicatorTradeVolume>(T::TradeVolume, {2});
    volume->afterAddGroupKLine();
    volume->setPos(0, 0, 0, 0);
    EXPECT_EQ(volume->getMaxValue(), 150);
    EXPECT_EQ(volume->countedMax(), 2);
    EXPECT_TRUE(std::isinf(volume->averages[0]));
    EXPECT_DOUBLE_EQ(volume->averages[1], (100 + 149) / 2.0);
}

TEST_F(SubIndicatorRules, TdcmpSamplesKeepNineSampleMeanAndFitTheWidth) {
    TdcmpSamples s;
    s.addPrice(1, 100, 800, 160, 136);
    s.addPrice(2, 100, 800, 160, 136);
    EXPECT_EQ(s.samples.size(), 1u) << "a repeated price adds nothing";
    EXPECT_DOUBLE_EQ(s.fBase, 99);
    EXPECT_DOUBLE_EQ(s.samples[0].barTop.y(), 160 - 136) << "a single sample reaches y 24";
    for (int i = 1; i < 100; ++i)
        s.addPrice(i + 2, 100 + i % 7, 800, 160, 136);
    EXPECT_EQ(s.samples.size(), 80u) << "81 × 8 > 640 drops the oldest";
    EXPECT_EQ(s.samples.back().slot, 79);
}

TEST_F(SubIndicatorRules, RangesGuardAgainstAZeroSpan) {
    // One bar: MACD's record is all 0 and its range becomes 1 to −1; KDJ, ROC and VR find
    // 0 to 100; RZMA always spans 0 to 100.
    bars({{10, 10, 10, 10, 100}});
    auto macd = make<IndicatorMACD>(T::MACD, {12, 26, 9});
    auto kdj = make<IndicatorKDJ>(T::KDJ, {9, 3, 3});
    auto roc = make<IndicatorROC>(T::ROC, {12, 6});
    auto vr = make<IndicatorVR>(T::VR, {26, 200, 100});
    auto rzma = make<IndicatorRZMA>(T::RZMA, {14, 34, 34});
    std::vector<SubIndicator*> all{macd.get(), kdj.get(), roc.get(), vr.get(), rzma.get()};
    for (SubIndicator* indicator : all) {
        indicator->updateHeight(160, 1);
        indicator->afterAddGroupKLine();
        indicator->setPos(0, 0, 0, 0);
    }
    EXPECT_EQ(macd->maxValue, 1);
    EXPECT_EQ(macd->minValue, -1);
    EXPECT_EQ(macd->fZeroY, macd->fMidY);
    for (SubIndicator* indicator :
         {static_cast<SubIndicator*>(kdj.get()), static_cast<SubIndicator*>(roc.get()),
          static_cast<SubIndicator*>(vr.get())}) {
        EXPECT_EQ(indicator->maxValue, 100) << indicator->getTypeName();
        EXPECT_EQ(indicator->minValue, 0) << indicator->getTypeName();
    }
    EXPECT_EQ(kdj->vtPoint[0][IndicatorKDJ::J].y(), kdj->fBottomY);
    // The oversold level 100 sits at the top of the value area, the overbought one above it.
    EXPECT_DOUBLE_EQ(vr->fLowerY, vr->fBottomY - vr->fDrawHeight);
    EXPECT_EQ(rzma->maxValue, 100);
    EXPECT_DOUBLE_EQ(rzma->vtPoint[0][IndicatorRZMA::S].y(), rzma->fBottomY - rzma->fDrawHeight)
        << "S is 100 before its window fits";
}

TEST_F(SubIndicatorRules, MacdOfTwoClosesStartsFromTheFirstClose) {
    bars({{10, 10, 10, 10, 1}, {11, 11, 11, 11, 1}});
    auto macd = make<IndicatorMACD>(T::MACD, {12, 26, 9});
    macd->afterAddGroupKLine();
    const auto& r = macd->records[1].values;
    const double dif = 2.0 / 13 - 2.0 / 27;
    EXPECT_NEAR(r[IndicatorMACD::FAST], 10 + 2.0 / 13, 1e-12);
    EXPECT_NEAR(r[IndicatorMACD::SLOW], 10 + 2.0 / 27, 1e-12);
    EXPECT_NEAR(r[IndicatorMACD::DEA], dif * 0.2, 1e-12);
    EXPECT_NEAR(r[IndicatorMACD::MACD], 1.6 * dif, 1e-12);
}

TEST_F(SubIndicatorRules, TaRsiAnswersCodesAndWilderValues) {
    std::vector<double> closes;
    for (const auto& b : kFixtureBars)
        closes.push_back(b.close);
    EXPECT_EQ(IndicatorRSI::TA_RSI({}, 14).iRet, -1);
    EXPECT_EQ(IndicatorRSI::TA_RSI(closes, 1).iRet, -1);
    EXPECT_EQ(IndicatorRSI::TA_RSI(std::span(closes).first(14), 14).iRet, -2);
    const RSIData rsi = IndicatorRSI::TA_RSI(closes, 6);
    ASSERT_EQ(rsi.iRet, 0);
    EXPECT_EQ(rsi.iBegin, 6);
    EXPECT_EQ(rsi.iLen, 34);
    ASSERT_EQ(rsi.out.size(), closes.size());
    for (int j = 0; j < rsi.iLen; ++j)
        EXPECT_NEAR(rsi.out[static_cast<std::size_t>(j)], RSI6[static_cast<std::size_t>(6 + j)],
                    1e-7);
    EXPECT_EQ(rsi.out.back(), 0) << "entries past the count stay 0";
}

}  // namespace
}  // namespace quillon
