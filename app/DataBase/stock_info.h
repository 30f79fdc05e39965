#pragma once

#include <QColor>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/DataBase/advanced_quote.h"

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
    // "HH:mm:ss" of the quote time, local time.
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
    void updateAdvanceQuote(std::shared_ptr<AdvancedQuote> quote, std::int64_t iTime,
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

    bool isIcbcTrade() const;
    bool isFutureNType() const { return strNType == "FUTURES"; }

    TradeState eTradeState = TradeState::eTradeState_open;
    std::int64_t iNextOpenTimestamp = 0;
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
    std::deque<StockTick> vtTick;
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
    std::shared_ptr<AdvancedQuote> tAdvQuote = std::make_shared<AdvancedQuote>();
    mS_AdvancedQuoteShort tShortQuote;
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
    std::vector<std::string> vtSortCode;
    std::int64_t iSortValue = 0;
    std::string strLastUpdate;
    QColor tColor = QColor::fromRgba(kNeutralColor);
    std::int64_t iLongPercent = 50;
    std::int64_t iShortPercent = 50;
};

}  // namespace quillon
