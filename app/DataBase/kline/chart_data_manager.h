#pragma once

#include <map>
#include <string>
#include <utility>

#include "app/DataBase/kline/kline.h"
#include "engine/core/singleton.h"

namespace quillon {

// The off-screen export charts of in-house builds. Until they exist it keeps the first bars
// per instrument and base period and the history replies per chart index it is handed.
class ChartDataManager : public engine::Singleton<ChartDataManager> {
  public:
    using Key = std::pair<std::string, int>;

    void addFirstKLine(const FirstKLine& first);
    void getHistoryFileName(const HistoryFileResult& result);

    const std::map<Key, FirstKLine>& firstKLines() const { return mapFirstKLine_; }
    const std::map<int, HistoryFileResult>& historyResults() const { return mapHistory_; }

  private:
    std::map<Key, FirstKLine> mapFirstKLine_;
    std::map<int, HistoryFileResult> mapHistory_;
};

}  // namespace quillon
