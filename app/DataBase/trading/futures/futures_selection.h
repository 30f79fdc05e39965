#pragma once

#include <QColor>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/DataBase/quotes/quote_subscribe.h"
#include "engine/async/stream.h"
#include "engine/core/singleton.h"

namespace quillon {

class StockInfo;

// Result tables of the dock that received new entries.
enum class FutuPositionedTag {
    CommissionTag,
    ConditionTag,
    PrepartionTag,
    ProfitLossTag,
    TradeTag
};

// The selected row of a dock table: its kind (0 position, 1 today's order, 4 parked, 5
// condition, 6 stop-loss, 12 exercise; -1 none), its key and its instrument's code key.
struct FutuSelItemData {
    int selKind = -1;
    std::string selItemId;
    bool isCancelItem = false;
    std::string selCode;

    void clear() { *this = {}; }
    bool isSelItem(int kind, const std::string& id,
                   std::optional<bool> cancelItem = std::nullopt) const {
        return selKind == kind && selItemId == id && (!cancelItem || *cancelItem == isCancelItem);
    }
    bool allowCancel() const {
        return (selKind == 1 || selKind == 4 || selKind == 5 || selKind == 6) && isCancelItem &&
               !selItemId.empty();
    }
    bool allowClose() const { return selKind == 0 && !selItemId.empty(); }
};

// What the futures screens of this window share beside the books: the dock's tabs, the selected
// row and instrument, the instruments kept subscribed, and the products' margins and charges.
// Instruments are kept by code key and looked up, since the catalogue owns them.
class FuturesSelection : public engine::Singleton<FuturesSelection> {
  public:
    using Json = nlohmann::ordered_json;

    // ---- Selection ----
    StockInfo* getSelStockInfo() const;
    void setStockInfo(StockInfo* info);
    void selectStockInfo(StockInfo* info, const std::string& orderId = {});
    void selectCode(const std::string& code);
    // By the catalogue's code key, also before the catalogue has it (a new window's start).
    void selectCodeKey(const std::string& codeKey);
    const std::string& selectedCodeKey() const { return selectedCode(); }
    void selectItem(const std::string& id, int kind, StockInfo* info, bool isCancelItem = false);
    bool isSelOrderItem(const std::string& id, int kind) const;
    void clearSelect();
    void clearSelect2();
    std::string getSelOrderId() const;
    struct PositionSel {
        bool isSel = false;
        bool isLong = false;
        std::int64_t position = 0;
    };
    PositionSel getPositionSelData() const;
    // The selected row of `kind` after its list changed: gone, it is let go (its contract stays)
    // and, like a changed cancellable flag, announced by the selection notice. True when it
    // changed.
    bool refreshSelOrderItem(int kind);
    // The futures/options switch of the dock.
    void switchOptions(bool options);
    // Picks the default futures and option instruments of the dock where none is selected (the
    // first fitting ones of the Zhengzhou market) and keeps both subscribed; true, with the
    // selection notice posted, when it picked one.
    bool judgeCache();

    // ---- Quotes ----
    void addQuoteCode(std::initializer_list<std::string> codes, bool isTempCode = false);
    CodeSet getAdvanceCode() const;
    // Follows the full quotes of the kept instruments (once per session).
    void listenQuotes();
    void onAdvQuote(StockInfo* info);
    // A full quote of the code key reaches the dock as an order-list notice of the key.
    bool followsQuote(const std::string& codeKey) const {
        return advQuote_ && (tempQuoteCodes.contains(codeKey) || quoteCodes.contains(codeKey));
    }

    // ---- Tables with new entries ----
    // Marks the table of `tag`; the first mark of a tag is announced (updateFutuPositioned).
    void addPositioned(FutuPositionedTag tag);
    // The mark of the dock table of `contentTag` (1 orders, 3 trades, 4 parked, 5 condition, 6
    // stop-loss orders), if any.
    static std::optional<FutuPositionedTag> positionedTagOf(int contentTag);
    bool isPositioned(int contentTag) const;
    // The user opened the table: its mark goes, and its next new entry marks it again.
    void seenPositioned(int contentTag);

    // ---- Margins and charges ----
    void getFutuChargeData(const std::string& code);
    void requestFutuChargeData(const std::string& code);
    // The product part of a futures code or code key: digits and market removed, upper case.
    static std::string chargeKey(std::string_view code);
    // A margin or multiplier as the table holds it (a number or a number's text), or none.
    static std::optional<double> chargeNumber(const Json& value);
    // The "mcodes" list of the service's body (a JSON text holding JSON text); false when it
    // is no such body.
    bool applyCharges(std::string_view body);

    // ---- Formulas and tips ----
    std::int64_t getTradingLot(const StockInfo* info, bool isLong) const;
    // Closing the first hands at the first price and the second at the second price.
    std::array<std::string, 2> estimatedProfitAndLoss(std::int64_t firstHands, double firstPrice,
                                                      std::int64_t secondHands, double secondPrice,
                                                      const std::string& positionId,
                                                      const std::string& instrumentId) const;
    std::string getCloseTips(const std::string& positionId) const;
    // The stop-loss hint, the take-profit hint (the side of the last price each trigger must
    // lie on) and the position's hands; three empty texts for a position that is gone.
    std::array<std::string, 3> getOrderProfitShow(const std::string& positionId,
                                                  const StockInfo* info) const;
    // Stop-loss, take-profit and condition orders wait for the account's approved review;
    // until then the warning of the review's state, and false.
    bool judgeFutuProfitRisk() const;
    QColor getShowTotalDataColor(int index) const;
    bool isFoldShow() const;
    void foldFutures(bool value);

    // ---- Reset ----
    void clearSelCode();
    void clearCache();

    bool selOptions = false;
    int selectContentTag = 0;
    int selectTabTag = 0;
    // Counts the rows the user selected: each form takes a selected position's hands once per
    // selection, whichever of them shows.
    std::uint64_t rowSelections = 0;
    CodeSet quoteCodes;
    CodeSet tempQuoteCodes;
    std::set<FutuPositionedTag> positionedTags;
    std::string selFutuStockInfo;
    std::string selOptionStockInfo;
    FutuSelItemData selItemData;
    std::map<std::string, Json> futuChargeData;

  private:
    std::string& selectedCode() { return selOptions ? selOptionStockInfo : selFutuStockInfo; }
    const std::string& selectedCode() const {
        return selOptions ? selOptionStockInfo : selFutuStockInfo;
    }
    engine::Subscription advQuote_;
};

// The books' part of the session: what a futures connection starts (the contract lists, the
// quotes of the held instruments) and what the session's end clears.
void startFuturesBooks();
void clearFuturesBooks();

}  // namespace quillon
