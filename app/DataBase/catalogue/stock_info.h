#pragma once

#include <QColor>
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "app/DataBase/quotes/advanced_quote.h"

namespace quillon {

enum class TradeState { eTradeState_open = 0, eTradeState_close = 1 };

// The trading-account kind an instrument is traded through.
enum class StockAccountType {
    StockAccountType_None,
    // Bank deferred-delivery precious metals.
    StockAccountType_AccountTD,
    StockAccountType_SHSZ,
    StockAccountType_CnFut,
    // Foreign futures and simulated products.
    StockAccountType_FnFut,
    // Spot and everything else.
    StockAccountType_FXSpot,
    StockAccountType_End,
};

// One tick of the instrument's tick list: copies of the texts at the time of the quote.
struct StockTick {
    // "HH:mm:ss" of the quote time in the display time zone.
    std::string strTime;
    std::string strPrice;
    std::string strPercent;
    std::string strOpenClose;
    std::string strCurVolume;
    std::string strPositionChange;
    std::optional<bool> bPositionUp;
    std::optional<bool> bOpenCloseUp;
    double fPrice = 0;
    std::optional<std::int64_t> iOpenCloseType;
};

// The newest ticks of an instrument, newest first, at most `capacity`. A full list reuses the
// oldest slot, strings included, for the next tick, so a busy instrument stops allocating once
// its list is full; an instrument that never trades holds no storage.
class TickList {
  public:
    template <class List, class Tick>
    class Iter {
      public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = StockTick;
        using difference_type = std::ptrdiff_t;
        using pointer = Tick*;
        using reference = Tick&;

        Iter() = default;
        Iter(List* list, std::size_t index) : list_(list), index_(index) {}
        // A mutable iterator converts to a const one.
        template <class From, class FromTick>
        Iter(const Iter<From, FromTick>& other) requires(std::is_const_v<List> &&
                                                         !std::is_const_v<From>)
            : list_(other.list_), index_(other.index_) {}

        reference operator*() const { return (*list_)[index_]; }
        pointer operator->() const { return &(*list_)[index_]; }
        reference operator[](difference_type n) const { return *(*this + n); }
        Iter& operator++() { return ++index_, *this; }
        Iter operator++(int) { return {list_, index_++}; }
        Iter& operator--() { return --index_, *this; }
        Iter operator--(int) { return {list_, index_--}; }
        Iter& operator+=(difference_type n) { return index_ += static_cast<std::size_t>(n), *this; }
        Iter& operator-=(difference_type n) { return index_ -= static_cast<std::size_t>(n), *this; }
        friend Iter operator+(Iter it, difference_type n) { return it += n; }
        friend Iter operator+(difference_type n, Iter it) { return it += n; }
        friend Iter operator-(Iter it, difference_type n) { return it -= n; }
        friend difference_type operator-(const Iter& a, const Iter& b) {
            return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
        }
        friend bool operator==(const Iter& a, const Iter& b) { return a.index_ == b.index_; }
        friend auto operator<=>(const Iter& a, const Iter& b) { return a.index_ <=> b.index_; }

      private:
        template <class, class>
        friend class Iter;
        List* list_ = nullptr;
        std::size_t index_ = 0;
    };
    using iterator = Iter<TickList, StockTick>;
    using const_iterator = Iter<const TickList, const StockTick>;
    using value_type = StockTick;
    using size_type = std::size_t;

    explicit TickList(std::size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {}

    std::size_t size() const { return slots_.size(); }
    bool empty() const { return slots_.empty(); }
    std::size_t capacity() const { return capacity_; }
    // 0 is the newest tick.
    StockTick& operator[](std::size_t i) { return slots_[slot(i)]; }
    const StockTick& operator[](std::size_t i) const { return slots_[slot(i)]; }
    StockTick& front() { return (*this)[0]; }
    const StockTick& front() const { return (*this)[0]; }
    StockTick& back() { return (*this)[size() - 1]; }
    const StockTick& back() const { return (*this)[size() - 1]; }
    iterator begin() { return {this, 0}; }
    iterator end() { return {this, size()}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
    void clear() {
        slots_.clear();
        oldest_ = 0;
    }
    // The slot of a new newest tick; on a full list the oldest tick's, to be overwritten whole.
    StockTick& pushFront();
    // Starts fetching the memory of the slot the next pushFront overwrites: in a large catalogue
    // it was last written long ago, and the fetch overlaps with the work before the tick.
    void prefetchNext() const;

  private:
    // Slots hold the ticks oldest first, the ring starting at oldest_ once full.
    std::size_t slot(std::size_t i) const {
        const std::size_t fromOldest = slots_.size() - 1 - i;
        const std::size_t at = oldest_ + fromOldest;
        return at < slots_.size() ? at : at - slots_.size();
    }

    std::vector<StockTick> slots_;
    std::size_t oldest_ = 0;
    std::size_t capacity_;
};

// The window's image pack as the instrument records ask it (the pack lives above this library;
// the window's wiring installs it): whether it holds a picture of that name.
class ImagePackIndex {
  public:
    static constexpr const char* kPortName = "ImagePackIndex";
    virtual ~ImagePackIndex() = default;
    virtual bool isContain(std::string_view name) const = 0;
};

// One instrument of the window's catalogue: identity from the symbol file, market flags, latest
// quotes and the display texts made once per quote so that screens never format numbers.
class StockInfo {
  public:
    static constexpr std::size_t kMaxTicks = 100;
    static constexpr std::uint32_t kNeutralColor = 0xFF9E9E9E;

    StockInfo() = default;
    // A record filled like init(false, false, 2, 0, name, code, "", market, "").
    StockInfo(std::string code, std::string market, std::string name = {});

    // Fills the record from symbol-file fields and sets the market flags.
    void init(bool showEvent, bool tradable, std::int64_t decimals, std::int64_t fileIndex,
              std::string name, std::string code, std::string currency, std::string market,
              std::string type);

    static std::string MAKE_CODE_KEY(std::string_view code, std::string_view market);

    // printf-style format of the prices; a count outside 0..8 gives "%g".
    const char* getDecimalType() const;
    // iDecimal when it is 1 to 8, else 0.
    std::int64_t getDecimalTypeNuber() const;
    // Volume text: "1.23亿", "1.00万" or the plain integer; isShSz counts in lots of 100.
    static std::string getFormatTradeValue(std::int64_t volume, bool isShSz);

    // Stores the quote (shared with the twins), its time and kind, makes the texts, adds a tick,
    // recolours and posts "advQuote", "shortQuote" and updateAdvQuote.
    void updateAdvanceQuote(const std::shared_ptr<AdvancedQuote>& quote, std::int64_t iTime,
                            AddedInfo kind);
    // Nothing when the last price equals the held short quote's; otherwise stores it, makes the
    // price, change and percent texts, recolours and posts "shortQuote".
    void updateShortQuote(const mS_AdvancedQuoteShort& quote);
    // Adds a tick from the current texts unless the newest tick has the same price text.
    void insertTick();
    void updateColor(double percent);
    // Stores the next opening time, refreshes strLastUpdate; a changed state is posted as
    // "updateTradeState".
    void updateTradeState(TradeState state, std::int64_t nextOpenTime);
    void clearLastUpdateTime() { iQuoteTime = 0; }
    // Re-bases the held full quote on the base chosen by futuColseTypeN and applies it again to
    // the instrument and its twins.
    void updateRiseFall();
    // Starts fetching the memory a full quote updates: called as soon as the instrument is
    // found, the fetch overlaps with reading the rest of the quote. In a large catalogue the
    // record was last touched long ago.
    void prefetchForQuote() const;

    bool isIcbcTrade() const;
    bool isFutureNType() const { return strNType == "FUTURES"; }

    std::string strMarket;
    std::string strName;
    std::string strCode;
    std::string strNType;
    std::string strCodeMarket;
    std::string strPinYin;
    std::string strJianPin;
    std::string strPinYinUpper;
    std::string strJianPinUpper;
    std::string strCodeUpper;
    std::string strNameUpper;
    std::string strCurrency;
    std::string strMarketNType;
    std::string strListName;
    std::string strTypeName;
    std::string strFlag;
    std::int64_t iListIndex = 0;
    StockAccountType eAccountType = StockAccountType::StockAccountType_None;
    std::vector<std::int64_t> vtSubclassIndex;
    std::vector<std::string> vtSubclassName;
    std::int64_t iDecimal = 2;
    // Further catalogue instruments with the same code key; owned by the catalogue.
    std::vector<StockInfo*> vtSameKey;
    // Newest first, at most kMaxTicks.
    TickList vtTick{kMaxTicks};
    std::int64_t iFavoritesSort = 0;
    std::int64_t iFileIndex = 0;
    bool bSelected = false;
    bool isSHF = false;
    bool isCF = false;
    bool isCZC = false;
    bool isGFEX = false;
    bool isSHSZ = false;
    bool isDCE = false;
    bool isICBCM = false;
    bool isTradable = false;
    bool isCnFuture = false;
    bool isMain = false;
    bool isCnMarket = false;
    bool isOption = false;
    std::vector<std::string> vtSortCode;
    std::int64_t iSortValue = 0;
    mS_AdvancedQuoteShort tShortQuote;
    // From here to the end of the private memos: what a full quote reads and writes, side by
    // side so that a quote touches few cache lines (prefetchForQuote fetches them).
    std::shared_ptr<AdvancedQuote> tAdvQuote = std::make_shared<AdvancedQuote>();
    TradeState eTradeState = TradeState::eTradeState_open;
    std::int64_t iNextOpenTimestamp = 0;
    bool isShowEvent = false;
    double fLastPercent = 0;
    std::int64_t iQuoteTime = 0;
    AddedInfo eAddedInfo = AddedInfo::eAddedInfo_null;
    // For a main code: the real contract it stands for; owned by the catalogue.
    StockInfo* pRealStock = nullptr;
    std::string strPrice = "--";
    std::string strRiseFall = "--";
    std::string strPercent = "--";
    std::string strBid = "--";
    std::string strAsk = "--";
    std::string strHstClose = "--";
    std::string strVolume = "--";
    std::string strHigh = "--";
    std::string strLow = "--";
    std::string strOpen = "--";
    std::string strOpenClose = "--";
    std::string strCurVolume = "--";
    std::string strPositionChange = "--";
    std::optional<std::int64_t> iOpenCloseType;
    std::optional<bool> bPositionUp;
    std::optional<bool> bOpenCloseUp;
    std::string strLastUpdate;
    QColor tColor = QColor::fromRgba(kNeutralColor);
    std::int64_t iLongPercent = 50;
    std::int64_t iShortPercent = 50;

  private:
    // The values and decimals the quote's texts were made from: a text whose value did not
    // change is not made again. The price, change and percent (the first three) are forgotten
    // when a short quote rewrites their texts.
    struct PriceTextMemo {
        bool made = false;
        bool shortTextsMade = false;
        // Price, change, percent, bid, ask, previous close, high, low, open.
        std::array<std::uint64_t, 9> bits{};
        std::int64_t decimals = 0;
        std::optional<std::int64_t> volume;
        std::optional<std::int64_t> curVolume;
        std::optional<std::int64_t> positionChange;
        std::optional<std::int64_t> openCloseType;
    };
    PriceTextMemo priceTextMemo_;
};

}  // namespace quillon
