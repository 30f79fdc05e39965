#include "app/UI/Indicator/kline_indicator_chart.h"

#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/kline_parse.h"

namespace quillon {

std::span<const KLineNode> KLineIndicatorChart::bars() const {
    return chart_->vtKLineNode;
}

std::span<const std::size_t> KLineIndicatorChart::drawnBars() const {
    return chart_->vtDrawNode;
}

double KLineIndicatorChart::barSpacing() const {
    return chart_->fSpaceX;
}

bool KLineIndicatorChart::isTrendView() const {
    return chart_->eViewType == KLineViewType::trend;
}

bool KLineIndicatorChart::isChartCell() const {
    return chart_->eViewType == KLineViewType::normal ||
           chart_->eViewType == KLineViewType::horizonal;
}

bool KLineIndicatorChart::isTimeShare() const {
    return chart_->eQuoteType == QuoteType::QuoteType_timeShar1min;
}

const StockInfo* KLineIndicatorChart::instrument() const {
    return chart_->pStockInfo;
}

double KLineIndicatorChart::heightPercent() const {
    return chart_->height;
}

void KLineIndicatorChart::setHeightPercent(double share) {
    chart_->height = share;
}

PriceMapping KLineIndicatorChart::priceMapping() const {
    const double h = chart_->fChartHeight;
    const double hi = chart_->fMaxValue;
    const double lo = chart_->fMinValue;
    PriceMapping m;
    m.baseY = h;
    m.minValue = lo;
    if (hi == lo) {
        // A flat range lies in the middle.
        m.yOffset = h / 2;
        return m;
    }
    m.yOffset = h * (1 - kPriceShare) / 2;
    m.yScale = h * kPriceShare / (hi - lo);
    return m;
}

void KLineIndicatorChart::saveChartList() {
    ChartManager::GetInstance().saveDataToLocal();
}

void installIndicatorManager(KLineParse& chart) {
    const IndicatorManagerBase& old = *chart.managers.indicator;
    auto manager = std::make_unique<KLineIndicatorManager>(chart);
    manager->setIndicatorExist(old.hasInitIndicator() ? old.save() : old.indicatorExist());
    chart.managers.indicator = std::move(manager);
}

}  // namespace quillon
