#pragma once

// The card a trade's chart marker shows, the same rows for the futures and the bank channels.
#include <string>
#include <vector>

#include "app/DataBase/kline/kline_order_records.h"

namespace quillon {

struct TradeCardValues {
    std::string instrument;
    std::string kind;
    std::string volume;
    std::string amount;
    std::string tradeTime;
    std::string orderTime;
};

// The rows labelled in the window's language; the kind rises for a buy and falls for a sell.
std::vector<KLineOrderCardRow> tradeCard(TradeCardValues values, bool buy);

}  // namespace quillon
