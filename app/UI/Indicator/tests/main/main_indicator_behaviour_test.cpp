/*
 * Drives the main-chart indicators with hand-made or fixture bars and checks their legends,
 * values, drawn points and published messages. A test usually builds an indicator with chosen
 * periods, lets afterAddGroupKLine compute the whole history, feeds live bars through
 * afterAddKLine, and calls setPos before it reads pixel positions. The concrete indicator is then
 * reached by dynamic_cast so that its raw values can be compared. The order-book tests add a local
 * HTTP service and wait for its replies on the event loop. Several tests change process-wide state
 * such as Config, SettingData, TimeZoneData or the TZ variable, which outlives the fixture.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>
#include <tuple>

#include "app/DataBase/catalogue/time_zone_data.h"
#include "app/DataBase/kline/chart_data_manager.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/quotes/tc_point_data.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/remind_data.h"
#include "app/UI/Indicator/Main/band_indicators.h"
#include "app/UI/Indicator/Main/feed_level_indicators.h"
#include "app/UI/Indicator/Main/main_indicator_support.h"
#include "app/UI/Indicator/Main/moving_average_indicators.h"
#include "app/UI/Indicator/Main/pinbar_indicator.h"
#include "app/UI/Indicator/Main/pivot_level_indicators.h"
#include "app/UI/Indicator/Main/profile_trend_indicators.h"
#include "app/UI/Indicator/Main/sar_indicator.h"
#include "app/UI/Indicator/Main/time_share_indicator.h"
#include "app/UI/Indicator/tests/main/main_test_support.h"
#include "sandbox/services/http/http_services.h"
#include "sandbox/services/market/market_simulator.h"
#include "sandbox/services/quotelist/order_book_service.h"

namespace quillon {
namespace behaviour_test {

using main_test::BarRow;
using main_test::kStart;
using main_test::MainWindow;
using Type = IndicatorType;

// Keeps only the text of each span, in order, so that a whole legend can be compared with one list
// of strings.
std::vector<std::string> texts(const std::vector<IndicatorTextSpan>& spans) {
    std::vector<std::string> out;
    for (const IndicatorTextSpan& s : spans)
        out.push_back(s.text.toStdString());
    return out;
}

// Replaces the chart's bars with bars whose open, high, low and close are all the same price, one
// minute apart. An average of such bars equals the price whatever its period, and their high-low
// range is zero.
void flatBars(main_test::TestChart& chart, int count, double price) {
    chart.nodes.clear();
    for (int i = 0; i < count; ++i)
        chart.append({price, price, price, price, 100}, kStart + 60 * i);
}

class MainIndicatorTest : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture object for each test, so bars, crosshair and decimals set on
    // this window do not carry over to the next one.
    MainWindow w_;
};

// ---- Legends ----

TEST_F(MainIndicatorTest, LegendsWriteTheirLabelsAndTheInstrumentsDecimals) {
    // The title is the string getTitleText returns, while the spans are what it appends to its
    // argument. BOLL is the case here that fills both.
    struct Case {
        Type type;
        std::vector<std::int64_t> periods;
        int decimals;
        std::string title;
        std::vector<std::string> spans;
    };
    // With 30 bars of 3012.5, the expected text depends on labels and decimals alone. At 0
    // decimals the tie goes to the even 3012. A PBX line needs four times its period in bars, so
    // PBX6 has a value from bar 23, but PBX9 would need 36 bars and shows 0.
    const Case cases[] = {
        {Type::MA, {5, 10, 20}, 2, "", {"MA5:3012.50", "  MA10:3012.50", "  MA20:3012.50"}},
        {Type::MA, {5, 10, 20}, 0, "", {"MA5:3012", "  MA10:3012", "  MA20:3012"}},
        {Type::EMA, {20, 3}, 2, "", {"EMA20:3012.50"}},
        {Type::SMA, {20, 1}, 2, "", {"SMA:3012.50"}},
        {Type::EXPMA,
         {5, 10, 20, 60},
         2,
         "",
         {"MA1:3012.50", "  MA2:3012.50", "  MA3:3012.50", "  MA4:3012.50"}},
        {Type::WMA,
         {14},
         1,
         "",
         {"WMA1:3012.5", "  WMA2:3012.5", "  WMA3:3012.5", "  WMA4:3012.5"}},
        {Type::RAIL, {28}, 2, "", {"MA_CLOSE:3012.50", "  MA_HIGH:3012.50", "  MA_LOW:3012.50"}},
        {Type::SMMA, {13, 8, 5, 3}, 2, "", {"JAW:3012.50", "  TEETH:3012.50", "  LIPS:3012.50"}},
        {Type::BOLL, {20, 2, 2}, 2, "BOLL", {"  UP:3012.50", "  MID:3012.50", "  LOW:3012.50"}},
        {Type::BBI, {12, 3, 6, 24}, 2, "", {"BBI(12,3,6,24):3012.50"}},
        {Type::PBX,
         {4, 6, 9, 13, 18, 24},
         0,
         "",
         {"PBX4:3012", " PBX6:3012", " PBX9:0", " PBX13:0", " PBX18:0", " PBX24:0"}},
        {Type::MMV, {55, 22}, 2, "", {"MMV(55, 22) MMV:3012.50"}},
        {Type::SAR, {2, 20, 4}, 2, "", {"SAR(2,20,4) SAR:3012.50"}},
    };
    flatBars(w_.chart, 30, 3012.5);
    for (const Case& c : cases) {
        // The decimals belong to the chart's instrument and not to the indicator, so they are set
        // before the indicator is built and its legend formatted.
        w_.chart.stock->iDecimal = c.decimals;
        auto indicator = w_.make(c.type, c.periods);
        std::vector<IndicatorTextSpan> none;
        EXPECT_EQ(indicator->getTitleText(none).toStdString(), indicator->getTypeName())
            << "without records the type name alone";
        EXPECT_TRUE(none.empty());
        // Computes the records. The same getTitleText call now has to give the values in place of
        // the bare type name.
        indicator->afterAddGroupKLine();
        std::vector<IndicatorTextSpan> spans;
        EXPECT_EQ(indicator->getTitleText(spans).toStdString(), c.title) << valueName(c.type);
        EXPECT_EQ(texts(spans), c.spans) << valueName(c.type);
    }
}

TEST_F(MainIndicatorTest, LegendFollowsTheCrosshairBarAndFallsBackToTheLast) {
    w_.chart.loadFixture();
    auto ma = w_.make(Type::MA, {5, 10, 20});
    ma->afterAddGroupKLine();
    // A second view of the same object: its raw values supply the expected numbers for the legend
    // text.
    const auto& series = dynamic_cast<const IndicatorMA&>(*ma);
    auto first = [&] {
        std::vector<IndicatorTextSpan> spans;
        ma->getTitleText(spans);
        return spans.front().text.toStdString();
    };
    // No crosshair is set yet, so the legend shows bar 39, the last of the 40 fixture bars.
    EXPECT_EQ(first(), "MA5:" + mainchart::fixed(series.value(0, 39), 2).toStdString());
    w_.chart.crossIndex = 7;
    EXPECT_EQ(first(), "MA5:" + mainchart::fixed(series.value(0, 7), 2).toStdString());
    // A 5-bar average has its first value at bar 4, so bar 2 has none.
    w_.chart.crossIndex = 2;
    EXPECT_EQ(first(), "MA5:0.00") << "a bar before the first value shows 0";
    // The chart gains a 41st bar that the indicator is not told about. Its records still end at
    // 39, so crosshair index 40 must not be used to read them directly.
    w_.chart.nodes.push_back(w_.chart.nodes.back());
    w_.chart.nodes.back().iIndex = 40;
    w_.chart.crossIndex = 40;
    EXPECT_EQ(first(), "MA5:" + mainchart::fixed(series.value(0, 39), 2).toStdString())
        << "a crosshair bar beyond the records shows the last record";
}

TEST_F(MainIndicatorTest, ShortestNumbersKeepAPointZero) {
    // The text is the shortest one that reads back as the same double. That is why 0.1 + 0.2 keeps
    // all its digits, while a whole number still gets ".0" to mark it as a decimal.
    EXPECT_EQ(mainchart::shortest(2350).toStdString(), "2350.0");
    EXPECT_EQ(mainchart::shortest(1.0845).toStdString(), "1.0845");
    EXPECT_EQ(mainchart::shortest(0.1 + 0.2).toStdString(), "0.30000000000000004");
}

TEST_F(MainIndicatorTest, TheViewportsMappingPlacesThePaintedIndicators) {
    w_.chart.loadFixture();
    IndicatorBase* ma = w_.manager->_addIndicator(Type::MA);
    ASSERT_TRUE(ma);
    // The arguments are scale, offset, lowest price and base line. A price of 100 would land at
    // 300 - ((100 - 90) * 2 + 10) = 270, so higher prices get smaller y values. There is no
    // explicit afterAddGroupKLine here: going through the manager has to be enough to produce
    // points.
    w_.manager->setPos(2, 10, 90, 300);
    const auto& points = dynamic_cast<const IndicatorMA&>(*ma).linePoints(0);
    ASSERT_FALSE(points.empty());
    const double value = dynamic_cast<const IndicatorMA&>(*ma).value(0, 39);
    EXPECT_DOUBLE_EQ(points.back().y(), 300 - ((value - 90) * 2 + 10));
}

// ---- Mended computations ----

TEST_F(MainIndicatorTest, WeightedEmaKeepsAConstantPriceConstant) {
    // The share given to the new close and the share kept from the previous average must add up to
    // one. Otherwise a constant 250 would drift, and the drift would grow with the bars, which is
    // why every record is checked.
    flatBars(w_.chart, 60, 250);
    for (const std::int64_t weight : {1, 3, 19}) {
        auto ema = w_.make(Type::EMA, {20, weight});
        ema->afterAddGroupKLine();
        const auto& s = dynamic_cast<const IndicatorEMA&>(*ema);
        for (std::size_t i = 0; i < s.recordCount(); ++i)
            ASSERT_DOUBLE_EQ(s.value(0, i), 250) << "weight " << weight << " bar " << i;
    }
}

TEST_F(MainIndicatorTest, LiveBarFollowsItsLatestCloseFromTheSettledBarBefore) {
    w_.chart.loadFixture(30);
    for (const Type type : {Type::EMA, Type::EXPMA}) {
        // EMA reads the first two numbers as period and weight, while EXPMA uses all four as the
        // periods of its lines.
        auto indicator = w_.make(type, {5, 1, 20, 30});
        indicator->afterAddGroupKLine();
        BarRow row = main_test::kBars[30];
        w_.chart.append(row, kStart + 60 * 30);
        indicator->afterAddKLine(w_.chart.nodes.back());
        row.close += 5;
        // The open bar arrives a second time with its close 5 higher. The update has to start
        // again from bar 29, since building on the first live value would count bar 30 twice.
        indicator->afterAddKLine(w_.chart.replaceLast(row));
        // The cast gives null for EXPMA, which has more than one line. The conditional expressions
        // below then read it through its own type.
        const auto& s = dynamic_cast<const LineSeriesIndicator<1>*>(indicator.get());
        const double live =
            s ? s->value(0, 30) : dynamic_cast<const IndicatorEXPMA&>(*indicator).value(0, 30);
        // Recomputes the same 31 bars from scratch. This is the reference the live value must
        // equal.
        indicator->afterAddGroupKLine();
        const double full =
            s ? s->value(0, 30) : dynamic_cast<const IndicatorEXPMA&>(*indicator).value(0, 30);
        EXPECT_DOUBLE_EQ(live, full) << valueName(type);
        // Takes bar 30 off again so that the next type also starts from the 30 settled bars.
        w_.chart.nodes.pop_back();
    }
}

TEST_F(MainIndicatorTest, FullRecomputationLeavesNoValueOfEarlierSettings) {
    w_.chart.loadFixture();
    struct Case {
        Type type;
        std::vector<std::int64_t> before, after;
        // A 20-bar average starts at bar 19. PBX with period 8 needs 4 * 8 = 32 bars and so starts
        // at bar 31.
        std::size_t firstValue;  // under the later settings
    };
    const Case cases[] = {
        {Type::MA, {5, 5, 5}, {20, 20, 20}, 19},
        {Type::BOLL, {5, 2, 2}, {20, 2, 2}, 19},
        {Type::PBX, {2, 2, 2, 2, 2, 2}, {8, 8, 8, 8, 8, 8}, 31},
    };
    for (const Case& c : cases) {
        auto indicator = w_.make(c.type, c.before);
        indicator->afterAddGroupKLine();
        for (std::size_t i = 0; i < c.after.size(); ++i)
            indicator->setting->vtLine[i].period = c.after[i];
        // The periods are edited in place on a live indicator, so initPainter runs again before
        // the recomputation, and the records of the earlier settings are still present at that
        // moment.
        indicator->initPainter();
        indicator->afterAddGroupKLine();
        indicator->setPos(1, 0, 0, 100);
        // The cases have either three or six lines, and the line count is part of the type, so the
        // right base has to be found at run time.
        auto value = [&](std::size_t bar) {
            if (auto* s3 = dynamic_cast<const LineSeriesIndicator<3>*>(indicator.get()))
                return s3->value(0, bar);
            return dynamic_cast<const LineSeriesIndicator<6>&>(*indicator).value(0, bar);
        };
        // With period 5 the first MA already had values from bar 4. Bars 4 to 18 would still show
        // them if the recomputation wrote only the bars that have a value under period 20.
        for (std::size_t bar = 0; bar < c.firstValue; ++bar)
            EXPECT_TRUE(std::isnan(value(bar))) << valueName(c.type) << " bar " << bar;
        EXPECT_FALSE(std::isnan(value(c.firstValue))) << valueName(c.type);
    }
}

TEST_F(MainIndicatorTest, BarsWithoutAValueAreLeftOutOfTheLines) {
    w_.chart.loadFixture();
    struct Case {
        Type type;
        std::vector<std::int64_t> periods;
        std::size_t line;
        // The first bar that gets a point, which is not always the first bar with a value: the
        // 20-bar MA has a value at bar 19, but its line starts at bar 20. BBI waits for the
        // longest of its four periods, 24 bars, and starts at bar 23.
        std::size_t firstDrawn;
    };
    const Case cases[] = {
        {Type::SMA, {5, 2}, 0, 5},
        {Type::SMMA, {13, 8, 5, 3}, 0, 12},
        {Type::WMA, {7}, 3, 6},
        {Type::RAIL, {7}, 2, 6},
        {Type::BBI, {12, 3, 6, 24}, 0, 23},
        {Type::PBX, {2, 3, 4, 5, 6, 8}, 5, 31},
        {Type::MA, {5, 10, 20}, 2, 20},
    };
    const PriceMapping m = w_.chart.mapping;
    for (const Case& c : cases) {
        auto indicator = w_.make(c.type, c.periods);
        indicator->afterAddGroupKLine();
        indicator->setPos(m.yScale, m.yOffset, m.minValue, m.baseY);
        const std::vector<QPointF>* points = nullptr;
        // Picks the base by line count, as the accessor for points sits on the template. The last
        // cast is by reference, so an indicator with another number of lines throws std::bad_cast
        // instead of being skipped.
        if (auto* s1 = dynamic_cast<const LineSeriesIndicator<1>*>(indicator.get()))
            points = &s1->linePoints(c.line);
        else if (auto* s3 = dynamic_cast<const LineSeriesIndicator<3>*>(indicator.get()))
            points = &s3->linePoints(c.line);
        else if (auto* s4 = dynamic_cast<const LineSeriesIndicator<4>*>(indicator.get()))
            points = &s4->linePoints(c.line);
        else
            points = &dynamic_cast<const LineSeriesIndicator<6>&>(*indicator).linePoints(c.line);
        // One point per bar from the first drawn one to the end, so a period-7 WMA gives 40 - 6 =
        // 34 points. ASSERT is needed because front() on the next line requires a point.
        ASSERT_EQ(points->size(), 40 - c.firstDrawn) << valueName(c.type);
        EXPECT_DOUBLE_EQ(points->front().x(), w_.chart.nodes[c.firstDrawn].vtPoint[4].x);
    }
    auto sar = w_.make(Type::SAR, {2, 20, 4});
    sar->afterAddGroupKLine();
    sar->setPos(m.yScale, m.yOffset, m.minValue, m.baseY);
    EXPECT_EQ(dynamic_cast<const IndicatorSAR&>(*sar).drawn().size(), 36u)
        << "bars before the fourth have no ring";
}

TEST_F(MainIndicatorTest, SarStartsOnceAChartHasItsFirstPeriodOfBars) {
    // Two bars are fewer than the SAR's first period of 4, so the full computation cannot start
    // the indicator. The remaining 38 bars arrive live, and the start has to happen on that path.
    w_.chart.loadFixture(2);
    auto sar = w_.make(Type::SAR, {2, 20, 4});
    sar->afterAddGroupKLine();
    for (std::size_t i = 2; i < 40; ++i)
        sar->afterAddKLine(w_.chart.append(main_test::kBars[i], kStart + 60 * static_cast<int>(i)));
    const auto& live = dynamic_cast<const IndicatorSAR&>(*sar);
    for (std::size_t i = 0; i < 40; ++i) {
        // NaN in the reference marks bars that must have no value. They need their own branch
        // because NaN compares unequal to everything, itself included.
        const double want = main_test::kSARReference[0][i];
        if (std::isnan(want))
            EXPECT_TRUE(std::isnan(live.value(i))) << i;
        else
            EXPECT_NEAR(live.value(i), want, 1e-9) << i;
    }
}

// ---- Guards ----

TEST_F(MainIndicatorTest, FlatOrEmptyRangesGiveNoNaNOrInfinity) {
    // With every price at 5, the highest and lowest coincide, so the profile has a range of zero
    // to divide into its 24 rows.
    flatBars(w_.chart, 30, 5);
    w_.chart.mapping = {};  // no range fitted yet
    auto vp = w_.make(Type::VP, {150, 24, 70});
    vp->afterAddGroupKLine();
    const auto& profile = dynamic_cast<const IndicatorVP&>(*vp);
    for (const double v : profile.vtVolume)
        EXPECT_TRUE(std::isfinite(v));
    // A height of zero marks the missing range. Code that divides by the row height has to test
    // for it first.
    EXPECT_DOUBLE_EQ(profile.fRowHeight, 0);
    QImage image(200, 100, QImage::Format_ARGB32);
    QPainter painter(&image);
    // This call and the paint calls below have no expectation of their own. They pass by returning
    // normally with a degenerate range.
    vp->beforePaint(painter, QSizeF(200, 100));
    auto lso = w_.make(Type::LSO);
    ASSERT_TRUE(lso);
    auto& book = dynamic_cast<IndicatorLSO&>(*lso);
    // A single level leaves the book without any price span to scale by.
    book.vtInfo = {{5, 1, 2, 0}};
    book.paint(painter, QSizeF(200, 100));
    // Without a fitted range a pixel cannot be turned back into a price, and NaN is the answer
    // callers have to expect.
    EXPECT_TRUE(std::isnan(mainchart::priceAt(w_.chart.mapping, 10)));
    // Painted without afterAddGroupKLine ever being called, so paint has to cope with having no
    // channels.
    auto vpc = w_.make(Type::VPC, {4, 5});
    vpc->paint(painter, QSizeF(200, 100));
}

TEST_F(MainIndicatorTest, PivotHighsAndLowsStartFromInfinityNotZero) {
    // Rounds a time down to a multiple of 86400 seconds, so the two groups of bars fall into
    // separate sessions.
    w_.chart.sessions = [](std::int64_t t) { return t - t % 86400; };
    w_.chart.nodes.clear();
    // Two days of negative prices (spreads): the previous day's high is below zero.
    for (int i = 0; i < 4; ++i)
        w_.chart.append({-10.0 - i, -9.0 - i, -12.0 - i, -11.0 - i, 1}, 86400 * 100 + 3600 * i);
    for (int i = 0; i < 2; ++i)
        w_.chart.append({-20.0, -19.0, -21.0, -20.5, 1}, 86400 * 101 + 3600 * i);
    auto pps = w_.make(Type::PPS, {1, 0});
    pps->afterAddGroupKLine();
    const auto& p = dynamic_cast<const IndicatorPPS&>(*pps);
    ASSERT_EQ(p.vtInfo.size(), 1u);
    // The first day's highest high is -9 and its lowest low -15, and the second day opens at -20,
    // giving a pivot of (-9 - 15 - 40) / 4 = -16. A high that started from 0 would never be
    // replaced by -9 and would give -13.75.
    const double h = -9, l = -15, o = -20;
    EXPECT_DOUBLE_EQ(p.vtInfo[0].fP(), (h + l + 2 * o) / 4);
    // The levels are tied to bar 4, the first bar of the day they apply to, and not to the day
    // they were computed from.
    EXPECT_EQ(p.vtInfo[0].iIndex, 4);
}

// ---- Levels ----

TEST_F(MainIndicatorTest, PivotPointsGroupBarsByDayAndLabelTheLevels) {
    w_.chart.sessions = [](std::int64_t) { return std::int64_t{0}; };  // midnight to midnight
    w_.chart.nodes.clear();
    // Three China days, four bars each.
    const std::int64_t day0 = mainchart::fromChinaTime(2026, 3, 2, 0, 0, 0);
    // The price rises by 1 per bar across all three days, so the days open at 100, 104 and 108.
    // The middle day therefore has its high at 107 + 2 = 109 and its low at 104 - 1 = 103.
    double price = 100;
    for (int d = 0; d < 3; ++d)
        for (int h = 0; h < 4; ++h, price += 1)
            w_.chart.append({price, price + 2, price - 1, price + 0.5, 10},
                            day0 + d * 86400 + (9 + h) * 3600);
    auto pps = w_.make(Type::PPS, {15, 0});
    std::map<std::string, std::string> posted;
    // The subscription is made before the computation, because the message is posted during it,
    // and the handle is kept in a variable so that it lasts through the call.
    const engine::Subscription seen =
        observe(topics::kIndicatorCallback,
                [&](const std::map<std::string, std::string>& m) { posted = m; });
    pps->afterAddGroupKLine();
    const auto& p = dynamic_cast<const IndicatorPPS&>(*pps);
    // The index of the first bar of each day, newest day first. Three days give only two sets of
    // levels, as the oldest has no earlier day to take its high and low from.
    ASSERT_EQ(p.vtTimeIndex, (std::vector<std::size_t>{8, 4, 0}));
    ASSERT_EQ(p.vtInfo.size(), 2u);
    // Day 2 from its open 108 and day 1's high 109 and low 103.
    const double o = 108, h = 109, l = 103, pivot = (h + l + 2 * o) / 4;
    // With these numbers the pivot is (109 + 103 + 216) / 4 = 107. Entries 1 to 3 step down to
    // 105, 101 and 99, and entries 4 to 6 step up to 111, 113 and 117.
    const auto& levels = p.vtInfo[0].levels;
    EXPECT_DOUBLE_EQ(levels[0], pivot);
    EXPECT_DOUBLE_EQ(levels[1], 2 * pivot - h);
    EXPECT_DOUBLE_EQ(levels[2], pivot - (h - l));
    EXPECT_DOUBLE_EQ(levels[3], l - 2 * (h - pivot));
    EXPECT_DOUBLE_EQ(levels[4], 2 * pivot - l);
    EXPECT_DOUBLE_EQ(levels[5], pivot + (h - l));
    EXPECT_DOUBLE_EQ(levels[6], h + 2 * (pivot - l));
    // Of the two days with levels, the message carries the newest one's pivot, written without the
    // instrument's fixed decimals.
    EXPECT_EQ(posted["pps"], fmt::format("{}", pivot));
    std::vector<IndicatorTextSpan> spans;
    EXPECT_EQ(pps->getTitleText(spans).toStdString(), "");
    EXPECT_EQ(texts(spans).front(), "P:" + mainchart::fixed(pivot, 2).toStdString() + "  ");
    EXPECT_EQ(spans.size(), 7u);
}

TEST_F(MainIndicatorTest, PivotWeeksStartOnMondayAndMonthsRollOverTheYear) {
    auto pps = w_.make(Type::PPS, {15, 1});
    auto& p = dynamic_cast<IndicatorPPS&>(*pps);
    const std::int64_t thursday = mainchart::fromChinaTime(2026, 12, 17, 10, 0, 0);
    // The range is half open: it starts on Monday the 14th at midnight and ends at the next
    // Monday's midnight, which already belongs to the following week.
    auto [start, end] = p.getTimeRange(thursday);
    EXPECT_EQ(start, mainchart::fromChinaTime(2026, 12, 14, 0, 0, 0));
    EXPECT_EQ(end - start, 7 * 86400);
    // Type 0 stands for days, 1 for weeks and 2 for months. Months differ in length, so the end is
    // the first day of the next month, which for December means moving to the next year.
    p.iPeriodType = 2;
    std::tie(start, end) = p.getTimeRange(thursday);
    EXPECT_EQ(start, mainchart::fromChinaTime(2026, 12, 1, 0, 0, 0));
    EXPECT_EQ(end, mainchart::fromChinaTime(2027, 1, 1, 0, 0, 0));
}

// The pivot periods and the order-book header follow the display time zone the time axis
// uses, whatever the computer's own zone.
TEST_F(MainIndicatorTest, PivotDaysAndOrderBookTimesFollowTheDisplayTimeZone) {
    struct Case {
        int city;
        const char* machineZone;
        // City 0 gives Beijing time and city 2 London time. London's 1 March begins at 08:00 China
        // time on the same date, which is why the London rows expect that hour and not midnight.
        std::int64_t dayStart;
        const char* header;
    };
    // 05:07 on 2 March in Beijing is 21:07 on 1 March in London (8 hours behind in winter).
    const std::int64_t t = mainchart::fromChinaTime(2026, 3, 2, 5, 7, 0);
    const Case cases[] = {
        {0, "UTC", mainchart::fromChinaTime(2026, 3, 2, 0, 0, 0), "挂单更新03/02 05:07"},
        {0, "America/New_York", mainchart::fromChinaTime(2026, 3, 2, 0, 0, 0),
         "挂单更新03/02 05:07"},
        {2, "UTC", mainchart::fromChinaTime(2026, 3, 1, 8, 0, 0), "挂单更新03/01 21:07"},
        {2, "Asia/Tokyo", mainchart::fromChinaTime(2026, 3, 1, 8, 0, 0), "挂单更新03/01 21:07"},
    };
    // Copied into a string because later setenv calls may invalidate the pointer getenv returned.
    const std::string machine = std::getenv("TZ") ? std::getenv("TZ") : "";
    w_.chart.sessions = [](std::int64_t) { return std::int64_t{0}; };  // midnight to midnight
    auto pps = w_.make(Type::PPS, {15, 0});
    auto& p = dynamic_cast<IndicatorPPS&>(*pps);
    auto lso = w_.make(Type::LSO);
    auto& book = dynamic_cast<IndicatorLSO&>(*lso);
    book.lastUpdateTime = t;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.city) + " on a machine in " + c.machineZone);
        ::setenv("TZ", c.machineZone, 1);
        ::tzset();
        // The city is stored before TimeZoneData is refreshed, so that the refresh sees it. Both
        // indicators were built before the loop, so they have to look up the display zone at each
        // call and must not keep the one from their creation.
        SettingData::GetInstance().tZone.setValue(c.city);
        TimeZoneData::Init();
        TimeZoneData::UpdateTimeZone();
        p.iPeriodType = 0;
        const auto [start, end] = p.getTimeRange(t);
        EXPECT_EQ(start, c.dayStart);
        EXPECT_EQ(end, c.dayStart + 86400);
        p.iPeriodType = 1;
        const auto week = p.getTimeRange(t);
        // The zone also decides the week. The moment is Monday 2 March in Beijing but still Sunday
        // 1 March in London, so the London week starts on 23 February.
        EXPECT_EQ(mainchart::displayTime(week.first).weekday, 1) << "a Monday";
        EXPECT_EQ(mainchart::displayTime(week.first).hour, 0);
        EXPECT_EQ(book.headerText().toStdString(), c.header);
    }
    // The environment, the city setting and the zone data belong to the whole process, so they are
    // put back for the tests that run afterwards.
    machine.empty() ? ::unsetenv("TZ") : ::setenv("TZ", machine.c_str(), 1);
    ::tzset();
    SettingData::GetInstance().tZone.setValue(0);
    TimeZoneData::UpdateTimeZone();
}

TEST_F(MainIndicatorTest, ChannelCandidatesGrowFromTheirPivotAndReplaceWeakerOverlaps) {
    auto vpc = w_.make(Type::VPC, {10, 5});
    auto& v = dynamic_cast<IndicatorVPC&>(*vpc);
    // All three pivots lie within the width of 5 from the first one, so the strength, which counts
    // pivots, is 3 with the starting pivot included.
    v.vtPivotVals = {10, 12, 11};
    IndicatorVPC::VPCInfo c;
    v.getSRVals(c, 0, 5);
    EXPECT_DOUBLE_EQ(c.lo, 10);
    EXPECT_DOUBLE_EQ(c.hi, 11);
    EXPECT_EQ(c.strength, 3);
    // The three lists are parallel: entry i of each describes channel i, strongest first. Changes
    // have to touch all three together.
    v.vtHigh = {20, 30};
    v.vtLow = {19, 29};
    v.vtStrength = {4, 2};
    // A candidate is given as high, low and strength. 18 to 20.5 meets the 19 to 20 channel, whose
    // strength 4 beats 3, so it is refused. 29.5 to 30.5 meets a channel of equal strength, and
    // checkSR removes the old one but leaves inserting the new one to its caller.
    EXPECT_FALSE(v.checkSR({20.5, 18, 3})) << "overlaps a stronger channel";
    EXPECT_TRUE(v.checkSR({30.5, 29.5, 2})) << "an equal one gives way";
    EXPECT_EQ(v.vtHigh, (std::vector<double>{20}));
    // The position that keeps the strengths in falling order. Only strength 4 is left, so 5 goes
    // in front of it, while an equal 4 goes behind it.
    EXPECT_EQ(v.findLoc(5), 0u);
    EXPECT_EQ(v.findLoc(4), 1u);
}

TEST_F(MainIndicatorTest, ChannelResultsCarryTheirChartAndReplaceItsEarlierLevels) {
    KLineParse model(QuoteType::QuoteType_MINUTE, KLineViewType::normal, 203);
    // Gives the indicator a chart that has a model. The model was built with id 203, and the
    // published message has to name that chart.
    struct ModelChart : main_test::TestChart {
        KLineParse* m = nullptr;
        KLineParse* model() const override { return m; }
    };
    ModelChart chart;
    chart.m = &model;
    chart.setStock("XAUUSD", "FX", 2);
    chart.loadFixture();
    IndicatorManager manager(chart);
    std::vector<std::map<std::string, std::string>> posted;
    const engine::Subscription seen =
        observe(topics::kIndicatorCallback,
                [&](const std::map<std::string, std::string>& m) { posted.push_back(m); });
    auto setting = IndicatorManager::newSetting(Type::VPC);
    setting->vtLine[0].period = 2;
    auto vpc = manager.createIndicator(Type::VPC, 0.5, std::move(setting));
    vpc->afterAddGroupKLine();
    vpc->afterAddGroupKLine();  // the same newest bar: nothing new
    // Two computations but one message, as the newest bar did not change between them.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0][ChartDataManager::kChartKey], "203");
    const auto published = nlohmann::json::parse(posted[0]["vpc"]);
    EXPECT_EQ(published["value"].size(), dynamic_cast<const IndicatorVPC&>(*vpc).vtMiddle.size());

    // Levels are gathered per chart. The second message from chart 203 replaces both its 1 and its
    // 2 with 5, while the 3 from chart 204 stays, and the merged list holds 5 and 3.
    ChartDataManager collector;
    collector.addData({{"vpc", R"({"value":[1,2]})"}, {ChartDataManager::kChartKey, "203"}});
    collector.addData({{"vpc", R"({"value":[3]})"}, {ChartDataManager::kChartKey, "204"}});
    collector.addData({{"vpc", R"({"value":[5]})"}, {ChartDataManager::kChartKey, "203"}});
    EXPECT_EQ(collector.mapData["vpc"]["value"], nlohmann::ordered_json::parse("[5.0,3.0]"));
}

TEST_F(MainIndicatorTest, VolumeProfileSpreadsBodiesOfRisingBarsAndHalfTheWicks) {
    // Gives a row the share of a volume that its overlap with a price span earns. The row from 9
    // to 13 covers the whole span from 10 to 12, so it gets all 200. A row that only touches at 10
    // gets nothing, and a span of zero height gives 0 instead of a division by zero.
    EXPECT_DOUBLE_EQ(IndicatorVP::getVol(9, 13, 10, 12, 2, 200), 200);
    EXPECT_DOUBLE_EQ(IndicatorVP::getVol(9, 10, 10, 12, 2, 200), 0);
    EXPECT_DOUBLE_EQ(IndicatorVP::getVol(9, 13, 10, 10, 0, 200), 0);
    w_.chart.nodes.clear();
    w_.chart.append({10, 13, 9, 12, 600}, kStart);        // rising: 200 + 100 + 100
    w_.chart.append({16, 17, 13, 14, 600}, kStart + 60);  // falling: the wicks alone
    auto vp = w_.make(Type::VP, {150, 2, 70});
    vp->afterAddGroupKLine();
    const auto& p = dynamic_cast<const IndicatorVP&>(*vp);
    // The range from 9 to 17 is cut into two rows of height 4. The rising bar puts 400 in the
    // lower row and the falling bar's wicks put 200 in the upper one. The stored values are
    // scaled, keeping the 2:1 ratio with the fullest row at 50.
    ASSERT_EQ(p.vtVolume.size(), 2u);
    EXPECT_DOUBLE_EQ(p.vtVolume[0], 50);
    EXPECT_DOUBLE_EQ(p.vtVolume[1], 25);
    EXPECT_EQ(p.iPoc, 0);
    // The fullest row holds two thirds of the total, less than the 70 percent asked for, so the
    // second row joins the value area.
    EXPECT_EQ(p.vtValueArea, (std::vector<bool>{true, true}));
    vp->afterAddKLine(w_.chart.nodes.back());
    EXPECT_DOUBLE_EQ(p.vtVolume[1], 25) << "the same newest bar does not recompute";
}

TEST_F(MainIndicatorTest, PinBarsNeedALongPartAfterABarOfTheOtherDirection) {
    w_.chart.nodes.clear();
    w_.chart.append({10, 10.2, 7.8, 8, 1}, kStart);         // falling, body 2
    w_.chart.append({8.5, 8.8, 6, 8.7, 1}, kStart + 60);    // rising, long lower part
    w_.chart.append({8.7, 12, 8.6, 9.2, 1}, kStart + 120);  // rising, long upper part
    w_.chart.append({9.2, 12, 8.9, 9.0, 1}, kStart + 180);  // falling after rising
    auto pinbar = w_.make(Type::PINBAR, {15, 15});
    pinbar->afterAddGroupKLine();
    // A reference to the indicator's own list, so the later size checks see each update without
    // asking again.
    const auto& marks = dynamic_cast<const IndicatorPINBAR&>(*pinbar).marks();
    ASSERT_EQ(marks.size(), 2u);
    // Newest first, with the flag telling a long lower part (true) from a long upper part (false).
    // Bar 2 has a long upper part too, but it rises after a rising bar, so it gets no mark.
    EXPECT_EQ(marks[0], (IndicatorPINBAR::PINBARInfo{false, 3}));
    EXPECT_EQ(marks[1], (IndicatorPINBAR::PINBARInfo{true, 1}));
    for (int i = 0; i < 3; ++i)
        pinbar->afterAddKLine(w_.chart.nodes.back());
    EXPECT_EQ(marks.size(), 2u) << "a live bar is marked once";
    dynamic_cast<IndicatorPINBAR&>(*pinbar).iNums = 1;
    pinbar->afterAddGroupKLine();
    EXPECT_EQ(marks.size(), 1u) << "a rescan keeps the newest marks";
    // The limit goes back to 15, at which a rescan would find two marks again. The count staying
    // at 1 shows that the scan did not run at all.
    w_.chart.loaded = false;
    dynamic_cast<IndicatorPINBAR&>(*pinbar).iNums = 15;
    pinbar->afterAddGroupKLine();
    EXPECT_EQ(marks.size(), 1u) << "nothing until the history has loaded";
}

TEST_F(MainIndicatorTest, TimeShareRestartsAtEverySessionAndShowsItsNameFirst) {
    // The second session starts 600 seconds in, so the 20 one-minute bars split into two sessions
    // of 10.
    w_.chart.sessions = [](std::int64_t t) { return t >= kStart + 600 ? kStart + 600 : kStart; };
    w_.chart.loadFixture(20);
    auto line = w_.make(Type::TimeShare);
    std::vector<IndicatorTextSpan> spans;
    EXPECT_EQ(line->getTitleText(spans).toStdString(), "均线");
    line->afterAddGroupKLine();
    const PriceMapping m = w_.chart.mapping;
    line->setPos(m.yScale, m.yOffset, m.minValue, m.baseY);
    const auto& t = dynamic_cast<const IndicatorTimeShare&>(*line);
    // Each session is its own polyline, so no segment joins the end of one session to the start of
    // the next.
    ASSERT_EQ(t.polylines().size(), 2u);
    EXPECT_EQ(t.polylines()[0].size(), 10u);
    EXPECT_DOUBLE_EQ(t.records()[10].fValue, main_test::kBars[10].close)
        << "the first bar of a session shows its own close";
    EXPECT_EQ(line->getTitleText(spans).toStdString(), "");
}

TEST_F(MainIndicatorTest, AnalystLevelsArePickedUpAtTheFirstPaintAfterTheyArrive) {
    w_.chart.loadFixture();
    auto tc = w_.make(Type::TCPOINT);
    auto& t = dynamic_cast<IndicatorTcPoint&>(*tc);
    QImage image(400, 300, QImage::Format_ARGB32);
    QPainter painter(&image);
    tc->paint(painter, QSizeF(400, 300));
    EXPECT_EQ(t.pointData(), nullptr);
    // The levels arrive in a shared map keyed by instrument code, with no notice sent to the
    // indicator. The next paint has to look there itself.
    TCPointData::GetInstance().mapTCPoint["XAUUSD"] = STTCPointData{};
    tc->paint(painter, QSizeF(400, 300));
    EXPECT_NE(t.pointData(), nullptr);
    std::vector<IndicatorTextSpan> spans;
    EXPECT_EQ(tc->getTitleText(spans).toStdString(), "TCAOI");
}

TEST_F(MainIndicatorTest, ATapOnTheAnalystLegendAsksForTheCommentaryOfTheChartsInstrument) {
    w_.chart.loadFixture();
    auto tc = w_.make(Type::TCPOINT);
    std::vector<std::string> asked;
    auto heard = observe(topics::kTcPoint, [&](const std::string& code) { asked.push_back(code); });
    std::vector<IndicatorTextSpan> spans;
    const QRectF title = tc->titleRect(tc->getTitleText(spans));
    EXPECT_DOUBLE_EQ(title.left(), 68);
    // Six pixels to the right of the title, and below it in the next check, already count as
    // outside. Returning false tells the caller the tap was not used, and no request may go out.
    EXPECT_FALSE(tc->onTap(QPointF(title.right() + 6, title.center().y())));
    EXPECT_FALSE(tc->onTap(QPointF(title.center().x(), title.bottom() + 6)));
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(tc->onTap(title.center()));
    EXPECT_EQ(asked, std::vector<std::string>{"XAUUSD"});
    // The handler writes to a local vector, so it is cancelled before that vector goes away.
    heard.cancel();
}

// ---- Order book ----

class OrderBookTest : public MainIndicatorTest {
  protected:
    void SetUp() override {
        book_.mount(http_.server());
        // Status and body are read when a request comes in and not when the route is registered,
        // so a test can change them at any time before asking.
        http_.server().Get("/broken", [this](const httplib::Request&, httplib::Response& r) {
            r.status = brokenStatus_;
            r.set_content(brokenBody_, "application/json");
        });
        ASSERT_TRUE(http_.start());
        for (int i = 0; i < 5; ++i)
            market_.step();
        w_.chart.loadFixture();
    }
    // Merged into the shared configuration. The indicator looks the address up for each request,
    // so a test can switch to another route while the indicator lives.
    void useUrl(const std::string& url) {
        Config::GetInstance().mergeDownloaded(nlohmann::ordered_json{{IndicatorLSO::kUrlKey, url}});
    }
    // Waits with no window open, as the running application does.
    void waitForReply(IndicatorLSO& lso) {
        // The window scope is closed for the wait and opened again afterwards, since the tests go
        // on using the window. qWaitFor keeps processing events, which lets the reply be
        // delivered, and gives up after 5 seconds.
        w_.scope.reset();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !lso.bRequesting; }, 5000));
        w_.scope.emplace(*w_.engine);
    }

    // Declared before the book service, whose callback asks it for quotes, because members are
    // built in the order of declaration.
    sandbox::MarketSimulator market_;
    sandbox::OrderBookService book_{
        [this](const std::string& code) { return market_.quote(code); }};
    sandbox::HttpServices http_;
    // The reply reports success but carries a body that is not JSON, so the failure has to be
    // noticed by the decoding and not by the status.
    int brokenStatus_ = 200;
    std::string brokenBody_ = "not json";
};

TEST_F(OrderBookTest, LevelsArriveFromTheServiceAndABadReplyEmptiesThem) {
    useUrl(http_.baseUrl() + "/order-book");
    auto indicator = w_.make(Type::LSO);
    ASSERT_TRUE(indicator);
    auto& lso = dynamic_cast<IndicatorLSO&>(*indicator);
    // With no levels held yet, a block of bars asks at once. The flag stays set until the reply
    // has been handled.
    lso.afterAddGroupKLine();
    ASSERT_TRUE(lso.bRequesting);
    waitForReply(lso);
    ASSERT_FALSE(lso.vtInfo.empty());
    EXPECT_DOUBLE_EQ(lso.fPriceStep, 0.5);
    ASSERT_TRUE(lso.lastUpdateTime);
    EXPECT_EQ(book_.requests().back().pair, "XAUUSD");
    const auto levels = lso.vtInfo.size();

    // A body that does not decode empties the levels, with the error shown.
    std::vector<std::string> shown;
    const engine::Subscription reminds = observe(topics::kAddRemindInfo, [&](const auto& remind) {
        if (remind) shown.push_back(remind->strMsg);
    });
    useUrl(http_.baseUrl() + "/broken");
    // Moved back 21 minutes, past the 20-minute limit, so that a live bar triggers a refresh
    // without any real waiting.
    lso.lastUpdateTime = *lso.lastUpdateTime - 21 * 60;
    lso.afterAddKLine(w_.chart.nodes.back());
    ASSERT_TRUE(lso.bRequesting);
    waitForReply(lso);
    EXPECT_TRUE(lso.vtInfo.empty());
    EXPECT_EQ(shown, std::vector<std::string>{"挂单数据解析失败"});

    // The next block of bars asks again.
    useUrl(http_.baseUrl() + "/order-book");
    // The bad reply left the levels empty, so a block of bars asks again without the time having
    // to be moved back.
    lso.afterAddGroupKLine();
    ASSERT_TRUE(lso.bRequesting);
    waitForReply(lso);
    EXPECT_EQ(lso.vtInfo.size(), levels);

    // No answer at all: the flag is cleared so that a later refresh asks again, and the levels
    // stay.
    http_.stop();
    lso.lastUpdateTime = *lso.lastUpdateTime - 21 * 60;
    lso.afterAddKLine(w_.chart.nodes.back());
    ASSERT_TRUE(lso.bRequesting);
    waitForReply(lso);
    EXPECT_FALSE(lso.bRequesting);
    EXPECT_EQ(lso.vtInfo.size(), levels);
}

TEST_F(OrderBookTest, RepliesDecodeByTheServicesRules) {
    EXPECT_TRUE(IndicatorLSO::orderBookUrl().ends_with("/order-book"))
        << "the built-in configuration names the service";
    useUrl(http_.baseUrl() + "/order-book");
    EXPECT_EQ(IndicatorLSO::orderBookUrl(), http_.baseUrl() + "/order-book");
    std::string error;
    // A price sent as text is still read as a number, whereas text that is not numeric becomes 0
    // and does not reject the level.
    auto ok = IndicatorLSO::decode(
        R"({"data":{"levels":[{"price":"1.5","ol":2,"os":"x"}],"step":0.5,"time":100}})", error);
    ASSERT_TRUE(ok);
    ASSERT_EQ(ok->levels.size(), 1u);
    EXPECT_DOUBLE_EQ(ok->levels[0].price, 1.5);
    EXPECT_DOUBLE_EQ(ok->levels[0].ol, 2);
    EXPECT_DOUBLE_EQ(ok->levels[0].os, 0) << "a value that is no number counts as 0";
    EXPECT_EQ(ok->time, 100);
    // A null data field is a valid answer meaning an empty book, and must be kept apart from the
    // refused bodies below, which return nothing.
    auto empty = IndicatorLSO::decode(R"({"data":null})", error);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->levels.empty());
    for (const char* bad :
         {"[", R"({"data":{"levels":3}})", R"({"data":{"step":1}})", R"({"data":{"time":1.5}})"})
        EXPECT_FALSE(IndicatorLSO::decode(bad, error)) << bad;
}

TEST_F(OrderBookTest, RefreshWaitsTwentyMinutes) {
    useUrl(http_.baseUrl() + "/order-book");
    auto indicator = w_.make(Type::LSO);
    auto& lso = dynamic_cast<IndicatorLSO&>(*indicator);
    lso.afterAddKLine(w_.chart.nodes.back());
    EXPECT_FALSE(lso.bRequesting) << "no data yet: real-time bars do not ask";
    // One level placed by hand is enough to count as having data, which opens the refresh path for
    // live bars.
    lso.vtInfo = {{1, 1, 1, 0}};
    const auto now = static_cast<std::int64_t>(std::time(nullptr));
    // One minute short of the limit: neither a live bar nor a block of bars may ask while the
    // levels are this recent.
    lso.lastUpdateTime = now - 19 * 60;
    lso.afterAddKLine(w_.chart.nodes.back());
    lso.afterAddGroupKLine();
    EXPECT_FALSE(lso.bRequesting);
    lso.lastUpdateTime = now - 21 * 60;
    lso.afterAddKLine(w_.chart.nodes.back());
    EXPECT_TRUE(lso.bRequesting);
    // Lets the running request finish before the indicator is destroyed at the end of the test.
    waitForReply(lso);
}

}  // namespace behaviour_test
}  // namespace quillon
