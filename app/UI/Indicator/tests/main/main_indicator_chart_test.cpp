#include <gtest/gtest.h>

#include "app/UI/ChartWindow/tests/viewport/viewport_fixture.h"
#include "app/UI/Indicator/Main/moving_average_indicators.h"
#include "app/UI/Indicator/kline_indicator_chart.h"
#include "app/UI/Indicator/tests/main/main_indicator_reference.h"

namespace quillon {
namespace chart_test {

// A chart model with its viewport, read by the indicators as the window's charts read it.
class MainIndicatorChartTest : public viewport_test::ViewportTest {};

TEST_F(MainIndicatorChartTest, IndicatorsPlaceTheirValuesOnTheViewportsBars) {
    makeChart(QuoteType::QuoteType_MINUTE, KLineViewType::normal, 640, 360);
    std::vector<KLine> bars;
    for (std::size_t i = 0; i < std::size(main_test::kBars); ++i) {
        const main_test::BarRow& r = main_test::kBars[i];
        KLine k = viewport_test::bar(1'700'000'040 + 60 * static_cast<std::int64_t>(i), r.open,
                                     r.high, r.low, r.close);
        k.volume = r.volume;
        bars.push_back(k);
    }
    load(bars);
    view().getNeedDrawKLine();
    installIndicatorManager(chart());
    auto& manager = dynamic_cast<IndicatorManager&>(*chart().managers.indicator);
    const IndicatorChart& reading = *manager.klineParse;
    ASSERT_FALSE(reading.drawnBars().empty());
    EXPECT_TRUE(reading.historyLoaded());
    EXPECT_EQ(reading.periodMinutes(), 1);
    EXPECT_DOUBLE_EQ(reading.barSpacing(), chart().fSpaceX);
    EXPECT_EQ(reading.crossBar(), nullptr);

    IndicatorBase* ma = manager._addIndicator(IndicatorType::MA);
    ASSERT_TRUE(ma);
    manager.afterAddGroupKLine(0);
    // The viewport hands its mapping to the chart's manager.
    view().updateExternalPos();
    const auto& series = dynamic_cast<const IndicatorMA&>(*ma);
    const auto& points = series.linePoints(0);
    ASSERT_FALSE(points.empty());
    // The newest point stands on the newest drawn bar, at the height a candle of that price has.
    const KLineNode& newest = chart().vtKLineNode[reading.drawnBars().back()];
    EXPECT_DOUBLE_EQ(points.back().x(), newest.vtPoint[4].x);
    const auto at = static_cast<std::size_t>(newest.iIndex);
    const double y = view().calcPosition(newest.iIndex, series.value(0, at)).y();
    EXPECT_NEAR(points.back().y(), y, 1e-6);
}

}  // namespace chart_test
}  // namespace quillon
