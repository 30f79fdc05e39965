/*
 * Answers the indicators' questions about a chart by reading the chart model at each call, without
 * keeping values of its own. Bars, ranges and sizes come from the model, while the cross, pointer,
 * grid and price axis come from the viewport found for it, with an empty answer when there is
 * none. The last function swaps a manager built on this reading into the chart.
 */
#include "app/UI/Indicator/kline_indicator_chart.h"

#include "app/DataBase/calendars/trade_time.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/UI/ChartWindow/chart_viewport.h"

namespace quillon {

std::span<const KLineNode> KLineIndicatorChart::bars() const {
    // A view into the model's own list, not a copy, so it must not be kept across a change of that
    // list.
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

// Fits the value range into the middle 80 % of the height. With height 100 and values from 10 to
// 20, the offset is 100 * 0.2 / 2 = 10 and the scale is 80 / 10 = 8 per unit of value.
PriceMapping KLineIndicatorChart::priceMapping() const {
    const double h = chart_->fChartHeight;
    const double hi = chart_->fMaxValue;
    const double lo = chart_->fMinValue;
    PriceMapping m;
    m.baseY = h;
    m.minValue = lo;
    // Must return before the scale is worked out, since the division by hi - lo would be by zero.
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

double KLineIndicatorChart::barOffsetX() const {
    return chart_->fOffsetX;
}

double KLineIndicatorChart::barHalfWidth() const {
    return chart_->scaleX;
}

double KLineIndicatorChart::priceAxisWidth() const {
    const ChartViewport* view = ChartViewport::of(*chart_);
    return view ? view->fPriceAxisWidth : 0;
}

const KLineNode* KLineIndicatorChart::crossBar() const {
    const ChartViewport* view = ChartViewport::of(*chart_);
    return view ? view->crossKLineNode() : nullptr;
}

std::optional<QPointF> KLineIndicatorChart::crossLocalPos() const {
    const ChartViewport* view = ChartViewport::of(*chart_);
    // A viewport can be there without a cross node, so both are tested before the position is
    // read.
    if (!view || !view->pCrossNode) return std::nullopt;
    return view->pCrossNode->localPos;
}

std::optional<QPointF> KLineIndicatorChart::crossPos() const {
    const ChartViewport* view = ChartViewport::of(*chart_);
    if (!view || !view->pCrossNode) return std::nullopt;
    return view->pCrossNode->crossPos;
}

std::optional<QPointF> KLineIndicatorChart::crossGlobalPos() const {
    const ChartViewport* view = ChartViewport::of(*chart_);
    if (!view || !view->pCrossNode) return std::nullopt;
    return view->pCrossNode->globalPos;
}

bool KLineIndicatorChart::isMouseOver() const {
    const ChartViewport* view = ChartViewport::of(*chart_);
    return view && view->bMouseIn;
}

// The panes draw their vertical lines where the price pane draws its time grid.
std::vector<double> KLineIndicatorChart::timeGridX() const {
    std::vector<double> xs;
    if (const ChartViewport* view = ChartViewport::of(*chart_)) {
        xs.reserve(view->vtGridNode.size());
        for (const GridNode& node : view->vtGridNode)
            xs.push_back(node.fPosX);
    }
    return xs;
}

double KLineIndicatorChart::chartWidth() const {
    return chart_->fChartWidth;
}

bool KLineIndicatorChart::historyLoaded() const {
    return chart_->bLoadFinish;
}

int KLineIndicatorChart::periodMinutes() const {
    const auto at = static_cast<std::size_t>(chart_->eQuoteType);
    // The quote type serves as the index into the table of minutes; a type beyond its end gives 0.
    return at < KLineParse::TimeValue.size() ? KLineParse::TimeValue[at] : 0;
}

std::int64_t KLineIndicatorChart::sessionOpenTime(std::int64_t time) const {
    // Without an instrument there is no calendar to ask, and 0 stands for no known opening time.
    if (!chart_->pStockInfo) return 0;
    return TradeTime::GetInstance().getLastOpenTime(*chart_->pStockInfo, time);
}

// The chart must already hold a manager, as it is read without a null test.
void installIndicatorManager(KLineParse& chart) {
    const IndicatorManagerBase& old = *chart.managers.indicator;
    auto manager = std::make_unique<KLineIndicatorManager>(chart);
    // An old manager that has built its indicators is asked to save them; otherwise the stored
    // layout is passed on as it is. This has to come before the assignment below, which destroys
    // the old manager and leaves the reference dangling.
    manager->setIndicatorExist(old.hasInitIndicator() ? old.save() : old.indicatorExist());
    chart.managers.indicator = std::move(manager);
}

}  // namespace quillon
