#pragma once

#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "app/PCUI/trading/dock/futu_order_interface.h"

namespace quillon {

struct FCommissionData;

// The forms of the dock's cloud orders without their widgets: a press checks the inputs and
// answers either the toast to show or the confirmation to ask, whose send places the order.
struct FutuCloudOutcome {
    struct Toast {
        std::string key;
    };
    struct Confirmation {
        const char* titleKey = "orderConfirmation";
        bool isLong = true;
        bool isMarket = false;
        bool isParked = false;
        // Places the order; false when it was refused (the refusal shows its own warning).
        std::function<bool()> send;
    };
    // Refused by the risk review, whose warning is shown.
    struct Nothing {};
    using Outcome = std::variant<Nothing, Toast, Confirmation>;
};

// The inputs of a cloud condition order and their rules: the condition form places the
// order, the modify dialog changes one.
class FuturesConditionForm : public FuturesFuncBase, public FutuCloudOutcome {
  public:
    // The list entries, as localisation keys.
    static const std::vector<const char*>& kindKeys();
    static const std::vector<const char*>& comparisonKeys();
    static const std::vector<const char*>& directionKeys();
    static const std::vector<const char*>& offsetKeys();
    static const std::vector<const char*>& validityKeys();

    // The order price type code of a condition order: the opponent price of a buy is the ask
    // ("8"), of a sell the bid ("C"), and the queue price the other side, open or close.
    static char conditionPriceType(int priceKind, bool isBuy);
    // The price kind of the form that a code stands for (the inverse of the above).
    static int priceKindOf(char priceTypeCode, bool isBuy);
    // The caption key of a price kind, none for a typed price.
    static const char* priceKindKey(int priceKind);

    // Choosing another kind empties the trigger price; a parked order is valid for the day.
    void setKind(int kind);
    void applyParked();
    bool isParked() const { return conditionKind == 1; }

    Outcome tapOrder();
    // The confirmation's price line.
    std::string getDialogPricerShow(bool isLong, bool isMarket) const;
    // The confirmation's offset caption key.
    const char* offsetTextKey() const;

    int conditionKind = 0;   // 0 price condition order, 1 parked order
    int conditionIndex = 0;  // 0 >=, 1 <=, 2 >, 3 <
    std::string strConditionPrice;
    int directionIndex = 0;  // 0 buy, 1 sell
    int offsetIndex = 0;     // 0 open, 1 close, 2 close today
    int validIndex = 1;      // 0 until cancelled, 1 for the day

  protected:
    struct Checked {
        bool isLong = true;
        bool isMarket = false;
        bool isDay = true;
        std::int64_t hands = 0;
        double price = 0;
        double trigger = 0;
    };
    // The checks both forms make, in the forms' order; the toast key of the first that fails.
    std::optional<std::string> check(Checked& out) const;
    // The price to send for a checked press, read when the trader confirms.
    std::optional<double> confirmedPrice(const std::string& code, const Checked& c) const;
};

// The modify dialog's state: the condition form's inputs filled from a waiting order, and a
// press that changes that order.
class FuturesConditionModifyForm : public FuturesConditionForm {
  public:
    // Fills the inputs from the order; false (nothing filled) when the book no longer holds it.
    bool loadOrder(StockInfo* stock, const std::string& orderId);
    Outcome tapModify();
    // The display prices, limits and hands the funds allow of the order's contract, not the
    // dock's.
    void refreshPrices();
    // The book still holds the order, waiting for its trigger.
    bool stillWaiting() const;

    StockInfo* pStockInfo = nullptr;
    std::string selID;
    std::string strInitPrice;
    std::shared_ptr<const FCommissionData> data;
};

// The stop-loss open form's state: an opening order with a stop-loss price, a take-profit
// price or both.
class FuturesStopLossForm : public FuturesFuncBase, public FutuCloudOutcome {
  public:
    Outcome tapLong() { return tapOpen(true); }
    Outcome tapShort() { return tapOpen(false); }
    // The buttons' and the confirmation's direction text.
    static std::string getDirectionShow(bool isLong);
    std::string getDialogPricerShow(bool isLong, bool isMarket) const;
    // The day-validity line shows for contracts of SHF and INE.
    bool showDayTips() const;

    std::string strStopPrice;
    std::string strProfitPrice;

  private:
    Outcome tapOpen(bool isLong);
};

}  // namespace quillon
