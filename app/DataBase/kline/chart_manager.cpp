#include "app/DataBase/kline/chart_manager.h"

#include <algorithm>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/kline_parse.h"

namespace quillon {
namespace {

bool shows(const KLineParse& chart, const std::string& strCodeMarket, int iQuoteType) {
    return chart.pStockInfo && chart.pStockInfo->strCodeMarket == strCodeMarket &&
           quoteTypeIndex(chart.eBaseQuoteType) == iQuoteType;
}

}  // namespace

void ChartManager::addChart(KLineParse* chart) {
    if (chart && std::find(vtChart_.begin(), vtChart_.end(), chart) == vtChart_.end())
        vtChart_.push_back(chart);
}

void ChartManager::removeChart(KLineParse* chart) {
    std::erase(vtChart_, chart);
}

void ChartManager::addFirstKLine(const FirstKLine& first) {
    mapFirstKLine_[{first.strCodeMarket, first.iQuoteType}] = first;
    // A chart may leave the registry while it takes bars; walk a copy.
    for (KLineParse* chart : std::vector(vtChart_))
        if (shows(*chart, first.strCodeMarket, first.iQuoteType)) chart->addFirstKLine(first);
}

void ChartManager::updateKline(const std::string& strCodeMarket, const KLine& bar, int iQuoteType) {
    mapLastKLine_[{strCodeMarket, iQuoteType}] = bar;
    for (KLineParse* chart : std::vector(vtChart_))
        if (shows(*chart, strCodeMarket, iQuoteType)) chart->addKLine(bar);
}

void ChartManager::getHistoryFileName(const HistoryFileResult& result) {
    mapHistory_[result.iChartIndex] = result;
    for (KLineParse* chart : std::vector(vtChart_))
        if (chart->iChartIndex == result.iChartIndex) chart->getHistoryFileName(result);
}

}  // namespace quillon
