#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/quotes/quote_sort_state.h"
#include "engine/async/stream.h"
#include "engine/core/singleton.h"

namespace quillon {

// One column of a quote list; the title is also its identity.
struct ListHeadItem {
    std::string name;
    bool visible = true;

    bool operator==(const ListHeadItem&) const = default;
};

// One entry of the quote-wall layout; `max` asks for a large tile.
struct GlobalStockItem {
    StockInfo* stockInfo = nullptr;
    std::optional<bool> max;
};

// The quote wall's model: the tabs (watch list, global markets, then the catalogue's
// categories) and the current selection, the instruments of the selection, each list's columns
// in the preference store, and the rows of a column sort fetched from the quote sort service —
// a page at a time for the large category groups, in one piece for the lists the client holds.
class GlobalMarketData : public engine::Singleton<GlobalMarketData> {
  public:
    using Json = nlohmann::ordered_json;

    static constexpr const char* kFavoriteTab = "自选";
    static constexpr const char* kGlobalTab = "全球市场";
    static constexpr const char* kFuturesTab = "国内期货";
    static constexpr const char* kOptionsTab = "国内期权";
    static constexpr const char* kAll = "全部";
    static constexpr const char* kMainList = "主力";
    static constexpr const char* kCFExchange = "中金所";
    // The options tab of the financial futures exchange lists only this index.
    static constexpr const char* kCFIndex = "000300.SH";
    static constexpr const char* kTitleKeyPrefix = "quoteTitle5-";
    static constexpr const char* kUnknownError = "unknow error";
    static constexpr const char* kSortListKey = "sortList";
    static constexpr const char* kSortKey = "sort";
    static constexpr const char* kSortFavKey = "sortFav";
    static constexpr const char* kOptionCodeKey = "FutureRelateCode";
    static constexpr const char* kQuoteWallKey = "QuoteWall";
    // Rows asked for beyond the first and the last shown one.
    static constexpr int kShownRowMargin = 5;

    // The watch list as the quote wall reads it: the group names in order and a group's
    // instruments; the window's watch list unless set otherwise.
    struct WatchList {
        std::function<std::vector<std::string>()> groups;
        std::function<std::vector<StockInfo*>(const std::string& group)> members;
    };

    GlobalMarketData();
    GlobalMarketData(const GlobalMarketData&) = delete;
    GlobalMarketData& operator=(const GlobalMarketData&) = delete;

    void setWatchList(WatchList watchList) { watchList_ = std::move(watchList); }

    // Selection and lists.
    StockTypeItem* getCurTypeItem();
    const StockTypeItem* getCurTypeItem() const;
    std::vector<StockInfo*> getStockInfoList() const;
    void syncFavorite();
    void setInitStockInfo(StockInfo* stock) { initStockInfo = stock; }
    void initTypeItemByStockInfo();
    // The tabs again from the catalogue, whose categories may arrive or grow after this model
    // was made; the current tab stays in range.
    void refreshTabs();
    bool isFutureSort() const;
    bool isOptions() const;
    bool isOptionsCF() const;

    // Columns.
    static std::vector<ListHeadItem> getDefaultTitle(const StockTypeItem& item);
    static std::string getSaveTitleName(const StockTypeItem& item);
    static std::vector<ListHeadItem> loadTitle(const StockTypeItem& item);
    static std::vector<ListHeadItem> getVisibleTitle(const StockTypeItem& item);
    static void setTitle(const StockTypeItem& item, std::span<const ListHeadItem> columns);
    // The same by the category's stored key and default columns, for a holder that outlives
    // the category list it was opened from.
    static void setTitle(const std::string& key, std::span<const ListHeadItem> defaults,
                         std::span<const ListHeadItem> columns);
    int getTitleCount() const;

    // Sorting.
    QuoteSortState* getSortState();
    bool isSortState() { return getSortState() != nullptr; }
    // Also makes every reply to a request made before it stale.
    void clearSortData();
    std::string getGroupName() const;
    std::int64_t getSortListSize() const;
    void requestSortList();
    void requestQuoteSort(SortType type, SortDirection direction, int start, int end);
    void requestCustomQuoteSort(SortType type, SortDirection direction,
                                const std::vector<StockInfo*>& stocks);
    // The figure of the sort key that the quote list shows for the instrument, read as a number;
    // none for "--" and other texts that are no number (volumes may end in 万 or 亿).
    static std::optional<double> shownValue(const StockInfo& stock, SortType type);
    // Orders the rows of one answer by the figures shown for them, the way the answer asked
    // for: the service sorted by its own figures of a moment ago, which move. Rows without a
    // figure here keep the places the service gave them.
    static void orderByShownValues(std::vector<StockInfo*>& rows, SortType type,
                                   SortDirection direction);
    // Puts a whole list the service sorted (in its down order) in the asked direction, by the
    // figures shown; rows without a figure go last in both directions.
    static void orderWholeList(std::vector<StockInfo*>& rows, SortType type,
                               SortDirection direction);
    // The quote list's check once its shown rows changed: while a sort is active and a shown
    // row has no sorted row yet, asks for the shown rows and kShownRowMargin around them.
    // False when nothing was asked.
    bool requestShownRows();

    // Option lists and the quote-wall layout.
    void requestOptionCode();
    std::vector<StockInfo*> getOptionStockList() const;
    void requestGlobalData();

    std::vector<StockTypeItem*> vtTabItem;
    StockTypeItem globalTypeItem;
    StockTypeItem favTypeItem;
    std::vector<std::vector<GlobalStockItem>> vtGlobalStock;
    int iCurType = 0;
    int iCurList = 0;
    std::string strCurSubclass = kAll;
    std::map<std::string, std::vector<StockInfo*>> mapOptionStock;
    std::vector<std::string> vtCFOptionCode;
    std::map<std::string, std::int64_t> mapSortSize;
    std::vector<QuoteSortState> vtSortState;
    std::set<int> setVisibleIndex;
    std::map<int, StockInfo*> mapSortStock;
    StockInfo* initStockInfo = nullptr;

  private:
    const StockListItem* currentList() const;
    std::vector<StockInfo*>& globalStocks();
    const std::vector<StockInfo*>& globalStocks() const;
    // A reply of the sort service as JSON with "status" "ok"; none (an error reminder or a log
    // line given) otherwise.
    static std::optional<Json> okReply(std::span<const std::uint8_t> body, const char* what);
    void storeSortRow(int index, StockInfo* stock);
    void applyOptionFile(const std::string& exchange, const std::string& name,
                         std::string_view body);
    void applyGlobalData(std::span<const std::uint8_t> body);

    WatchList watchList_;
    // Every sort request and every clearSortData takes the next number; a reply is applied only
    // while its request's number is still the newest, so a late reply for an old sort or list
    // never mixes into the rows.
    std::uint64_t sortGeneration_ = 0;
    // Exchange codes whose option file was applied: a second reply of the same file (two opens
    // while the download ran) must not list its instruments twice.
    std::set<std::string> optionFilesRead_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    engine::Subscription catalogueLoaded_;
};

}  // namespace quillon
