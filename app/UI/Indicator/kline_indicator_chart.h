#pragma once

#include <memory>

#include "app/UI/Indicator/IndicatorData/indicator_chart.h"
#include "app/UI/Indicator/indicator_manager.h"

namespace quillon {

class KLineParse;

// A chart data model as its indicators read it.
class KLineIndicatorChart : public IndicatorChart {
  public:
    // The share of the candle area's height that the fitted price range takes.
    static constexpr double kPriceShare = 0.8;

    explicit KLineIndicatorChart(KLineParse& chart) : chart_(&chart) {}

    std::span<const KLineNode> bars() const override;
    std::span<const std::size_t> drawnBars() const override;
    double barSpacing() const override;
    bool isTrendView() const override;
    KLineParse* model() const override { return chart_; }
    bool isChartCell() const override;
    bool isTimeShare() const override;
    const StockInfo* instrument() const override;
    double heightPercent() const override;
    void setHeightPercent(double share) override;
    // From the model's fitted range and chart height.
    PriceMapping priceMapping() const override;
    void saveChartList() override;
    double barOffsetX() const override;
    double barHalfWidth() const override;
    double priceAxisWidth() const override;
    const KLineNode* crossBar() const override;
    std::optional<QPointF> crossLocalPos() const override;
    std::optional<QPointF> crossPos() const override;
    std::optional<QPointF> crossGlobalPos() const override;
    bool isMouseOver() const override;
    std::vector<double> timeGridX() const override;
    double chartWidth() const override;
    bool historyLoaded() const override;
    int periodMinutes() const override;
    std::int64_t sessionOpenTime(std::int64_t time) const override;

  private:
    KLineParse* chart_;
};

namespace detail {
struct KLineIndicatorChartHolder {
    explicit KLineIndicatorChartHolder(KLineParse& chart) : indicatorChart(chart) {}
    KLineIndicatorChart indicatorChart;
};
}  // namespace detail

// The indicator manager of a chart data model, with the model's reading for its indicators.
class KLineIndicatorManager : private detail::KLineIndicatorChartHolder, public IndicatorManager {
  public:
    explicit KLineIndicatorManager(KLineParse& chart)
        : detail::KLineIndicatorChartHolder(chart), IndicatorManager(indicatorChart) {}
};

// Gives the chart its indicator manager in place of the null one, keeping the stored layout it
// holds. The window's composition root calls it for every chart it makes.
void installIndicatorManager(KLineParse& chart);

}  // namespace quillon
