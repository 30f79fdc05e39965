#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace quillon {

class StockInfo;

// The display prices of an order form: the buy, sell and close buttons' texts.
struct FutuShowPrice {
    std::string buy = "--";
    std::string sell = "--";
    std::string close = "--";
};

// The price kind of the dock's order forms and the prices that follow from it for a contract:
// 0 market, 1 opponent, 2 queue, 3 latest (the start), -1 a typed price.
class FutuOrderInterface {
  public:
    struct SendPrice {
        double buy = 0;
        double sell = 0;
        std::optional<double> close;
    };

    SendPrice getSendPrice(const StockInfo& stock, std::optional<bool> isLong = {}) const;
    FutuShowPrice getShowPrice(const StockInfo* stock, std::optional<bool> isLong = {});
    // The price line of a market order in the confirmation.
    static std::string marketPriceShow(const StockInfo& stock, bool isLong);
    static bool showMarketTipos(bool isMarket, const StockInfo* stock);
    // The key of the market-order warning of a contract.
    static const char* marketTipsKey(const StockInfo* stock);
    static double getPriceTick(const StockInfo* stock);

    void resetPricePriceType(std::string hint = {}, int type = -1);
    void resetDefaultPricePriceType(bool empty);
    std::string getPriceHintText(const std::string& defaultText = {}) const;

    // The open confirmation's price line hears every new display price.
    void resetStream(std::function<void()> listener) { priceListener_ = std::move(listener); }
    void closeStream() { priceListener_ = nullptr; }
    bool streamOpen() const { return static_cast<bool>(priceListener_); }

    int priceType = 3;
    FutuShowPrice showPrice;
    std::string hintText;
    // The texts of the form's price and hands fields.
    std::string strInputPrice;
    std::string strHand;

  private:
    std::function<void()> priceListener_;
};

// The state every dock order form shares: the selected contract and position, its limit
// prices, the hands the funds allow and the unit tip, refreshed at the start of every rebuild.
class FuturesFuncBase : public FutuOrderInterface {
  public:
    void refreshData();
    // The contract's part of the refresh: its name, limit prices, the hands the funds allow for
    // it and its display prices.
    void refreshContract(StockInfo* stock, std::optional<bool> isLong = {});
    void refreshInstrument();
    std::string getPositionNum() const;
    // Writes the hands and the form's hands field, so what is sent is what the field shows.
    void defaultHand(const std::string& text);
    // The form's hands field, written with every hands the form takes itself.
    void setHandSink(std::function<void(const std::string&)> sink) { handSink_ = std::move(sink); }
    // A row selected since this form last looked gives it the selected position's volume; while
    // the hands are still the ones taken, they follow the position as it changes. Hidden forms
    // take them too: any of them may be the one that sends.
    void takeSelectedHands();
    // The funds or the positions moved what the form shows of its contract: the hands the funds
    // allow or the selected position's volume.
    bool booksMoved() const;

    StockInfo* stockInfo = nullptr;
    std::string selOrderId;
    std::string strOrderCode;
    std::string strOrderName = "--";
    std::string strLimitUp = "--";
    std::string strLimitDown = "--";
    std::string handLongNum = "≤ --";
    std::string handShortNum = "≤ --";
    std::int64_t longHands = 0;
    std::int64_t shortHands = 0;
    std::string strUnitTips;
    std::string strDefaultHand = "0";
    std::string strLastCode;
    // The selected position's volume as the form last showed it.
    std::string strPositionNum;

  protected:
    // The toast key for bad hands, none when they are fine; no `limit`, no bound.
    std::optional<std::string> checkHands(std::int64_t& hands,
                                          std::optional<std::int64_t> limit) const;
    // The hands the funds carry for an order that opens now on the form's contract; none while
    // the funds or the contract's margin are not known (0 known hands is a bound of 0).
    std::optional<std::int64_t> openingBound(bool isLong) const;
    std::optional<std::string> checkPrice(const std::string& shown, bool isMarket,
                                          double& price) const;
    // A typed price of the form: the toast key when it is not a price of the contract, in its
    // decimals, on its tick grid and within the day's limits where they are known.
    std::optional<std::string> checkTypedPrice(const std::string& text, double& price) const;
    // The limit price the confirmation's line shows now, which is the one the trader confirmed;
    // none, with the warning shown, when the form has gone to another contract than `code` or
    // the line holds no sound price. A market order keeps `tapped`.
    std::optional<double> confirmedPrice(const std::string& code, const std::string& shown,
                                         bool isMarket, double tapped) const;

  private:
    std::function<void(const std::string&)> handSink_;
    std::uint64_t takenSelection_ = 0;
};

// The order form's actions without its widgets: a press checks the inputs and answers either
// the toast to show or the confirmation to ask; the confirmation's send places the order with
// the price its line shows at that moment.
class FuturesOrderForm : public FuturesFuncBase {
  public:
    struct Toast {
        std::string key;
    };
    struct Confirmation {
        const char* titleKey = "orderConfirmation";
        bool isLong = true;
        bool isMarket = false;
        bool isClose = false;
        // Places the order; false when the placement refused it.
        std::function<bool()> send;
    };
    // Nothing to do (no row to close, or the selected order was cancelled at once).
    struct Nothing {};
    using Outcome = std::variant<Nothing, Toast, Confirmation>;

    Outcome tapLong() { return tapOpen(true); }
    Outcome tapShort() { return tapOpen(false); }
    Outcome tapClose();
    // The confirmation's price text.
    std::string getDialogPricerShow(bool isLong, bool isMarket, bool isClose) const;
    static std::string getDirectionShow(bool isLong);
    // The close button's caption.
    static std::string getOrderBtnShow();
    // The selected row is an order, parked, condition or stop-loss row that can still go.
    static bool selectedCancellable();

  private:
    Outcome tapOpen(bool isLong);
    // The selected order, parked, condition or stop-loss row goes at once, without a dialog;
    // false, with nothing sent, when its book no longer holds it as cancellable.
    static bool cancelSelectItem();
    // What withdraws the selected row, looked up in its book now; empty when it cannot go.
    static std::function<void()> selectedCancel();
};

}  // namespace quillon
