#pragma once

#include <map>
#include <string>
#include <utility>

#include "app/DataBase/kline/kline.h"
#include "engine/core/singleton.h"

namespace quillon {

// The window's chart registry. Until the chart model exists it keeps what the message handler
// hands it, one entry per instrument and base period (and per chart index for history replies),
// so the charts can take it over when they register.
class ChartManager : public engine::Singleton<ChartManager> {
  public:
    using Key = std::pair<std::string, int>;

    void addFirstKLine(const FirstKLine& first);
    void updateKline(const std::string& strCodeMarket, const KLine& bar, int iQuoteType);
    void getHistoryFileName(const HistoryFileResult& result);

    const std::map<Key, FirstKLine>& firstKLines() const { return mapFirstKLine_; }
    const std::map<Key, KLine>& lastKLines() const { return mapLastKLine_; }
    const std::map<int, HistoryFileResult>& historyResults() const { return mapHistory_; }

  private:
    std::map<Key, FirstKLine> mapFirstKLine_;
    std::map<Key, KLine> mapLastKLine_;
    std::map<int, HistoryFileResult> mapHistory_;
};

}  // namespace quillon
