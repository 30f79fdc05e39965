#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/DataBase/kline/kline.h"
#include "engine/core/singleton.h"

namespace quillon {

class KLineParse;

// The window's chart registry: hands what the message handler reads to the registered charts,
// by code key and base period, or by chart index for history replies. It also keeps the last
// of each per instrument and base period (and per chart index), for charts that register later.
class ChartManager : public engine::Singleton<ChartManager> {
  public:
    using Key = std::pair<std::string, int>;

    // The chart stays registered until removed; the caller owns it.
    void addChart(KLineParse* chart);
    void removeChart(KLineParse* chart);
    const std::vector<KLineParse*>& charts() const { return vtChart_; }

    void addFirstKLine(const FirstKLine& first);
    void updateKline(const std::string& strCodeMarket, const KLine& bar, int iQuoteType);
    void getHistoryFileName(const HistoryFileResult& result);

    const std::map<Key, FirstKLine>& firstKLines() const { return mapFirstKLine_; }
    const std::map<Key, KLine>& lastKLines() const { return mapLastKLine_; }
    const std::map<int, HistoryFileResult>& historyResults() const { return mapHistory_; }

  private:
    std::vector<KLineParse*> vtChart_;
    std::map<Key, FirstKLine> mapFirstKLine_;
    std::map<Key, KLine> mapLastKLine_;
    std::map<int, HistoryFileResult> mapHistory_;
};

}  // namespace quillon
