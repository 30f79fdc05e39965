#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DataBase/catalogue/code_key_map.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/catalogue/symbol_file_reader.h"
#include "app/DataBase/quotes/advanced_quote.h"
#include "engine/core/singleton.h"

namespace quillon {

namespace detail {
// Storage for the catalogue's record blocks. A block of at least kHugeBlockBytes is placed on
// huge pages where the system offers them: a window's first parse then touches its tens of
// megabytes of records with a few page faults per block instead of one per 4 KiB page.
inline constexpr std::size_t kHugeBlockBytes = std::size_t{2} << 20;
void* allocateRecordBlock(std::size_t bytes);
void freeRecordBlock(void* block, std::size_t bytes) noexcept;
// Gives the pages of a block of `bytes` past its first `used` bytes back to the system; they
// read as zero when next touched. A huge page is faulted in whole at its first touch, so the
// unfilled part of a block's last huge page would stay resident otherwise.
void releaseRecordBlockTail(void* block, std::size_t bytes, std::size_t used) noexcept;

template <class T>
struct RecordBlockAllocator {
    using value_type = T;
    RecordBlockAllocator() = default;
    template <class U>
    RecordBlockAllocator(const RecordBlockAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(allocateRecordBlock(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { freeRecordBlock(p, n * sizeof(T)); }
    friend bool operator==(const RecordBlockAllocator&, const RecordBlockAllocator&) {
        return true;
    }
};
}  // namespace detail

// A show-list of a category: the instruments of some market-type keys, split by sub-class.
struct StockListItem {
    explicit StockListItem(std::string showName = {}) : strShowName(std::move(showName)) {}

    std::string strTypeName;
    std::string strShowName;
    std::vector<std::string> vtExchange;
    std::vector<std::string> vtSubclass;
    std::vector<StockInfo*> vtStock;
};

// A category of the symbol file ("国内期货", ...) with its show-lists.
struct StockTypeItem {
    std::string strNameCN;
    std::vector<std::string> vtRecommand;
    std::vector<std::unique_ptr<StockListItem>> vtListItem;
};

// An exchange and its instruments.
struct MarketInfo {
    std::string strCN;
    std::string strCode;
    std::vector<StockInfo*> vtStock;
};

// The window's instrument catalogue, loaded from the symbol file: instruments by code key, the
// categories and show-lists, the exchanges; search and category lists; and the small
// configuration files (replacement names, main codes, night list, risk tags). It owns every
// instrument record; until loaded every lookup answers none.
class StockData : public engine::Singleton<StockData> {
  public:
    using Json = nlohmann::ordered_json;
    static constexpr const char* kCacheFile = "symbolist2.bin";
    static constexpr const char* kDownloadFailText = "下载品种文件失败，请检查网络设置";
    static constexpr const char* kAllSubclass = "全部";
    static constexpr int kRetrySeconds = 3;
    static constexpr std::int64_t kMergeGapSeconds = 60;

    // The catalogue's GETs go through the window's HTTP port: `done` gets the status and body
    // of a response; a transport failure is the client's to report, and `done` is then not
    // called.
    struct FetchOptions {
        bool repeat = false;  // retry transport failures
    };
    using FetchDone = std::function<void(int status, std::vector<std::uint8_t> body)>;

    StockData();
    ~StockData();
    StockData(const StockData&) = delete;
    StockData& operator=(const StockData&) = delete;

    // Loading and merging the symbol file.
    void downloadFile();
    // Parses a symbol file into the empty catalogue; false when the file is not a whole gzip
    // stream of a JSON object (logged "format error"), the catalogue then stays as it was.
    bool parseSymbleList(std::span<const std::uint8_t> bytes, bool save);
    // Gunzip (checksum verified), UTF-8 and JSON decode; none when any step fails. The
    // instruments go to `onItem` as they are read; the document keeps everything else.
    static std::optional<Json> archiveStockFile(std::span<const std::uint8_t> bytes,
                                                const SymbolFileReader::OnItem& onItem = {});
    // What makes a symbol file unusable, or none; it touches nothing else, so any thread may
    // call it.
    static const char* symbolFileFault(std::span<const std::uint8_t> bytes);
    // Saves a downloaded symbol file as the cache once a worker has found it sound.
    static void keepIfSound(std::vector<std::uint8_t> body);
    void decodeTypeObj(const Json& object);
    void decodeShowListObj(const Json& object, StockTypeItem& category);
    void decodeStockInfoItem(StockInfo& stock, SymbolItem& item, std::int64_t fileIndex);
    void updateStockConfig(bool force);

    // Lookups.
    StockInfo* getStock(const std::string& strCodeMarket) const;
    const MarketInfo* getMarketInfoByCode(const std::string& code) const;
    std::optional<std::pair<std::string, bool>> getIndirectCur(const std::string& currency) const;
    const Json& getSimTitle() const { return m_vtSimTitle; }
    void updateColor();
    static StockAccountType judgeAccounype(const StockInfo& stock);

    // Takes the instrument; a second one with a known code key becomes a twin of the first.
    // (Windows that show instruments before the symbol file arrives, and tests.)
    StockInfo& addStock(std::unique_ptr<StockInfo> stock);
    void setLoaded(bool loaded) { bLoaded = loaded; }

    // Quotes and trade states by code key: false when no instrument has the key (or the
    // catalogue is not loaded), else applied to the instrument, then to each twin in order.
    bool updateAdvanceQuoteByCode(const std::string& strCodeMarket,
                                  std::shared_ptr<AdvancedQuote> quote, std::int64_t iTime,
                                  AddedInfo kind);
    // The same for an instrument already found, and its twins.
    static void applyAdvanceQuote(StockInfo& stock, const std::shared_ptr<AdvancedQuote>& quote,
                                  std::int64_t iTime, AddedInfo kind);
    bool updateShortQuoteByCode(const std::string& strCodeMarket,
                                const mS_AdvancedQuoteShort& quote);
    bool updateCodeTradeState(const std::string& strCodeMarket, TradeState state,
                              std::int64_t nextOpenTime);

    // Pinyin: the worker's answer, two texts per instrument of vtAllStock.
    void onDecodePinYin(const std::vector<std::string>& answer);

    // Search, aliases, category lists.
    using StockFilter = std::function<bool(const StockInfo&)>;
    void addSortCode(const std::vector<StockInfo*>& stocks);
    void updateSortCode(int status, const std::string& body);
    void addOption();
    void sortList(std::vector<StockInfo*>& result, const std::string& keyword,
                  const StockFilter& filter = {}) const;
    void sortListByFilter(std::vector<StockInfo*>& result, const std::string& keyword,
                          const StockFilter& exclude) const;
    static std::int64_t calOption(const StockInfo& stock, const std::string& keyword);
    // True when a ranks before b (a higher score); scores are compared, never subtracted.
    static bool stockCompare(const StockInfo& a, const StockInfo& b, const std::string& keyword);
    // True when the text holds a character of the basic CJK block (U+4E00 to U+9FA5).
    static bool checkCn(const std::string& text);
    // The month number of a text ending in Latin letters then digits ("rb2410" gives 2410),
    // 0 when it does not.
    static std::int64_t codeMonth(std::string_view text);
    StockListItem* getStockListItem(const std::string& typeName, const std::string& showName) const;
    std::vector<std::pair<std::string, std::vector<StockInfo*>>> getCategoryMap(
        const std::string& typeName, const std::string& showName) const;
    std::vector<StockInfo*> getStockByCategory(const std::string& typeName,
                                               const std::string& showName,
                                               const std::string& subclass) const;

    // Catalogue configuration files.
    void updateConfig(bool bForce = false);
    // The window tick's check: once the catalogue is loaded, updateConfig when iNextConfigTime
    // is before the clock (at the first tick, then daily at 09:00).
    void checkConfigRefresh(std::int64_t clock);
    // 09:00:00 local time of the day of `serverTime`, or of the next day from 09:00 on.
    static std::int64_t nextConfigTime(std::int64_t serverTime);
    void downloadSzStConfig();
    void downloadFutuRecodeFile();
    void downloadFutuNightFile();
    void updateFutuRiskConfig();
    void applyCodeNames(int status, const std::string& body);
    bool parseFutuMainCode(std::span<const std::uint8_t> body);
    bool parseFutuNight(const std::string& body);
    void applyFutuTip(int status, const std::string& body);
    std::optional<std::int64_t> getFutuTip(const std::string& code) const;

    // The search forms or aliases changed outside the catalogue's own steps.
    void markSearchDirty();
    // Instruments in catalogue order (the first of each code key).
    const std::vector<StockInfo*>& stocksInOrder() const { return vtStockOrder_; }

    // The first instrument of each code key; its twins hang on it.
    CodeKeyMap<StockInfo*> mapStock;
    Json m_vtSimTitle = Json::array();
    std::vector<std::unique_ptr<StockTypeItem>> vtTypeItem;
    std::vector<StockListItem*> vtListItem;
    std::unordered_map<std::string, MarketInfo> mapMarket;
    std::vector<StockInfo*> vtAllStock;
    std::int64_t iLastParseTime = 0;
    bool bLoaded = false;
    std::vector<std::string> vtExchangeKey;
    std::unordered_map<std::string, std::pair<std::string, bool>> mapIndirectCur;
    std::int64_t iNextConfigTime = 0;
    std::unordered_map<std::string, std::string> mapOldName;
    std::unordered_map<std::string, std::int64_t> mapFutuTip;

  private:
    void fetch(const std::string& configKey, FetchOptions options, FetchDone done);
    void afterDelay(int seconds, std::function<void()> call);
    StockInfo& newStock();
    // Removes the records newStock made last, newest first.
    void dropNewestStocks(std::size_t count);
    // The instrument's own fields, the item's texts moved into the record.
    void readStockFields(StockInfo& stock, SymbolItem& item, std::int64_t fileIndex);
    // Exchange, show-lists and code key: needs the categories and exchanges of the file.
    void linkStock(StockInfo& stock);
    void enterStock(StockInfo& stock);
    void mergeSymbolFile(const Json& document, std::vector<SymbolItem>& stocks);
    void moveCacheAside();
    // Hands the names of vtAllStock to the pinyin worker, when this thread has a window.
    void decodePinYin();

    void buildSearchText() const;

    // A merge downloaded before the first load, applied once the load has finished.
    struct HeldMerge {
        Json document;
        std::vector<SymbolItem> stocks;
    };
    std::optional<HeldMerge> heldMerge_;
    // Instruments merged while the worker converts others; they are the next job.
    std::vector<StockInfo*> pinyinWaiting_;

    static constexpr char kFieldSeparator = '\x1f';
    mutable std::string searchText_;
    mutable std::vector<std::size_t> searchStart_;
    mutable bool searchDirty_ = true;
    // No search form holds the separator, so the text splits back into the forms.
    mutable bool searchFormsSplit_ = true;
    std::vector<std::unique_ptr<StockInfo>> owned_;
    // The records the symbol file makes, in blocks that never reallocate: one allocation per
    // block of a few huge pages instead of one large one per instrument.
    using StockBlock = std::vector<StockInfo, detail::RecordBlockAllocator<StockInfo>>;
    static constexpr std::size_t kStockBlock = 2 * detail::kHugeBlockBytes / sizeof(StockInfo);
    // A catalogue this small takes just what it needs.
    static constexpr std::size_t kSmallStockBlock = 64;
    std::vector<StockBlock> stockBlocks_;
    // At most how many records the parse in progress still makes; sizes the next block. Capacity
    // a block never fills costs address space only, once the parse has released it.
    std::size_t stocksToCome_ = 0;
    // The newest block's pages past its records go back to the system.
    void releaseUnfilledRecords();
    // No instrument of a symbol file takes fewer characters: {"c":"a","m":"b"}.
    static constexpr std::size_t kSmallestStockText = 17;
    std::vector<StockInfo*> vtStockOrder_;
    // Lets callbacks that outlive the catalogue know it is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace quillon
