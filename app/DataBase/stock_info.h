#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/DataBase/advanced_quote.h"

namespace quillon {

enum class TradeState { eTradeState_open = 0, eTradeState_close = 1 };

// One instrument of the window's catalogue. For now it holds its identity, its latest quotes and
// its trade state and tells the screens when they change; the display texts, ticks and colours
// come with the catalogue itself.
class StockInfo {
  public:
    StockInfo() = default;
    StockInfo(std::string code, std::string market, std::string name = {});

    // Stores the quote (shared with the twins), its time and kind; posts "advQuote" and
    // "shortQuote" with the instrument and dispatches updateAdvQuote.
    void updateAdvanceQuote(std::shared_ptr<AdvancedQuote> quote, std::int64_t iTime,
                            AddedInfo kind);
    // Nothing when the last price equals the stored one; otherwise stores it and posts
    // "shortQuote".
    void updateShortQuote(const mS_AdvancedQuoteShort& quote);
    // Stores the next opening time; a changed state is stored and posted as "updateTradeState".
    void updateTradeState(TradeState state, std::int64_t nextOpenTime);

    TradeState eTradeState = TradeState::eTradeState_open;
    std::int64_t iNextOpenTimestamp = 0;
    std::string strMarket;
    std::string strName;
    std::string strCode;
    std::string strCodeMarket;
    // Further instruments with the same code key; owned by the catalogue.
    std::vector<StockInfo*> vtSameKey;
    std::shared_ptr<AdvancedQuote> tAdvQuote = std::make_shared<AdvancedQuote>();
    mS_AdvancedQuoteShort tShortQuote;
    std::int64_t iQuoteTime = 0;
    AddedInfo eAddedInfo = AddedInfo::eAddedInfo_null;
};

}  // namespace quillon
