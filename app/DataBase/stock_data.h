#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/DataBase/advanced_quote.h"
#include "app/DataBase/stock_info.h"
#include "engine/core/singleton.h"

namespace quillon {

// The window's instrument catalogue. For now it holds the instruments put into it, looked up by
// code key, and hands quotes and trade states to them and their same-key twins; loading the
// symbol file, categories and search come with the market-data subsystem. Until it is loaded
// every lookup answers none, so earlier quotes are dropped.
class StockData : public engine::Singleton<StockData> {
  public:
    // Takes the instrument; a second one with a known code key becomes a twin of the first.
    StockInfo& addStock(std::unique_ptr<StockInfo> stock);
    // Marks the catalogue loaded (the symbol file's parse does this, then posts
    // "finishSymbolList").
    void setLoaded(bool loaded) { bLoaded = loaded; }

    // None for an empty key, an unknown key or while not loaded.
    StockInfo* getStock(const std::string& strCodeMarket) const;

    // Each returns false when the catalogue has no instrument for the key; otherwise applies to
    // the instrument, then to each twin in order.
    bool updateAdvanceQuoteByCode(const std::string& strCodeMarket,
                                  std::shared_ptr<AdvancedQuote> quote, std::int64_t iTime,
                                  AddedInfo kind);
    bool updateShortQuoteByCode(const std::string& strCodeMarket,
                                const mS_AdvancedQuoteShort& quote);
    bool updateCodeTradeState(const std::string& strCodeMarket, TradeState state,
                              std::int64_t nextOpenTime);

    // The symbol-file download and the catalogue configuration refresh; the catalogue's own
    // loading fills these in, until then they only say that they were asked.
    void downloadFile();
    void updateConfig(bool bForce = false);

    bool bLoaded = false;

  private:
    std::vector<std::unique_ptr<StockInfo>> vtAllStock_;
    std::unordered_map<std::string, StockInfo*> mapStock_;
};

}  // namespace quillon
