#pragma once

#include <optional>
#include <set>
#include <string>

#include "app/DataBase/trading/trading_enums.h"

namespace quillon {

class StockInfo;

// How quote lists and charts lead into the trading dock: the futures dock follows a chosen
// instrument where it can trade it, and the channels' held codes mark the watch list.
class TransactionManager {
  public:
    // Makes the instrument the futures dock's contract when the futures link allows it and the
    // instrument is a tradable domestic futures contract; otherwise nothing.
    static void selectFutuStockInfo(StockInfo* stock);
    // The code keys held in a channel, built anew at each call. The simulated channel has no
    // position book in this window yet, so its set is empty.
    static std::optional<std::set<std::string>> getPositionCode(DealType type);
};

}  // namespace quillon
