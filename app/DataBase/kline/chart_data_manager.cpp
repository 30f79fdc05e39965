#include "app/DataBase/kline/chart_data_manager.h"

namespace quillon {

void ChartDataManager::addFirstKLine(const FirstKLine& first) {
    mapFirstKLine_[{first.strCodeMarket, first.iQuoteType}] = first;
}

void ChartDataManager::getHistoryFileName(const HistoryFileResult& result) {
    mapHistory_[result.iChartIndex] = result;
}

}  // namespace quillon
