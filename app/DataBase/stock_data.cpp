/*
 * Keeps instruments in an owning list and finds them through a map from code key to the first
 * instrument added under that key. Later ones with the same key hang off that first one's
 * vtSameKey, so an update goes through getStock to the first and then along its twins. Lookups
 * answer none until bLoaded is set, although instruments can be added before that.
 */
#include "app/DataBase/stock_data.h"

#include "app/PCData/log_utils.h"

namespace quillon {

void StockData::downloadFile() {
    LogUtils::i("StockData downloadFile: the symbol list is not loaded yet");
}

void StockData::updateConfig(bool bForce) {
    LogUtils::i(fmt::format("StockData updateConfig(force {}): nothing to refresh yet", bForce));
}

StockInfo& StockData::addStock(std::unique_ptr<StockInfo> stock) {
    // The reference stays valid after the move, since only the pointer changes hands and not the
    // object; the pointer must not be null.
    StockInfo& added = *stock;
    vtAllStock_.push_back(std::move(stock));
    // For a known key emplace changes nothing and returns the first instrument's entry, whose twin
    // list then grows. The key is copied here, so a later init with another code would not move
    // the entry.
    const auto [it, inserted] = mapStock_.emplace(added.strCodeMarket, &added);
    if (!inserted) it->second->vtSameKey.push_back(&added);
    return added;
}

StockInfo* StockData::getStock(const std::string& strCodeMarket) const {
    if (strCodeMarket.empty() || !bLoaded) return nullptr;
    const auto it = mapStock_.find(strCodeMarket);
    return it == mapStock_.end() ? nullptr : it->second;
}

bool StockData::updateAdvanceQuoteByCode(const std::string& strCodeMarket,
                                         std::shared_ptr<AdvancedQuote> quote, std::int64_t iTime,
                                         AddedInfo kind) {
    StockInfo* stock = getStock(strCodeMarket);
    if (!stock) return false;
    stock->updateAdvanceQuote(quote, iTime, kind);
    // The twins receive the same quote object, not copies of it.
    for (StockInfo* twin : stock->vtSameKey)
        twin->updateAdvanceQuote(quote, iTime, kind);
    return true;
}

bool StockData::updateShortQuoteByCode(const std::string& strCodeMarket,
                                       const mS_AdvancedQuoteShort& quote) {
    StockInfo* stock = getStock(strCodeMarket);
    if (!stock) return false;
    stock->updateShortQuote(quote);
    // The watch list's short-quote forwarding joins here once the watch list exists.
    for (StockInfo* twin : stock->vtSameKey)
        twin->updateShortQuote(quote);
    return true;
}

bool StockData::updateCodeTradeState(const std::string& strCodeMarket, TradeState state,
                                     std::int64_t nextOpenTime) {
    StockInfo* stock = getStock(strCodeMarket);
    if (!stock) return false;
    stock->updateTradeState(state, nextOpenTime);
    for (StockInfo* twin : stock->vtSameKey)
        twin->updateTradeState(state, nextOpenTime);
    return true;
}

}  // namespace quillon
