#include "app/DataBase/kline/chart_manager.h"

namespace quillon {

void ChartManager::addFirstKLine(const FirstKLine& first) {
    mapFirstKLine_[{first.strCodeMarket, first.iQuoteType}] = first;
}

void ChartManager::updateKline(const std::string& strCodeMarket, const KLine& bar, int iQuoteType) {
    mapLastKLine_[{strCodeMarket, iQuoteType}] = bar;
}

void ChartManager::getHistoryFileName(const HistoryFileResult& result) {
    mapHistory_[result.iChartIndex] = result;
}

}  // namespace quillon
