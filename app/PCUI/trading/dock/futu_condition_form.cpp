/*
 * Turns the inputs of the condition, modify and stop-loss forms into orders in two steps. A press
 * checks the inputs and answers a toast key, nothing, or a confirmation; the order goes out later,
 * when the caller runs the confirmation's send after a yes. The checked values are copied into
 * that closure, while the price is worked out again from the current display prices, so the form
 * must still exist when send runs. The modify form fills the same fields from an order in the book
 * and then goes through the same checks as a new condition order.
 */
#include "app/PCUI/trading/dock/futu_condition_form.h"

#include <QString>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/trading/futures/futures_order_books.h"
#include "app/DataBase/trading/futures/futures_placement.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCUI/trading/dock/trading_table.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"

namespace quillon {
namespace {

std::string tr(const char* key) {
    return S().messageByName(key).toStdString();
}

// Without a contract the answer is no, so callers may pass null.
bool isShfOrIne(const StockInfo* stock) {
    return stock && (stock->strMarket == "SHF" || stock->strMarket == "INE");
}

// A price of the order in the contract's decimals; empty for 0.
std::string priceField(const StockInfo* stock, double value) {
    // Two decimals are used when there is no contract.
    const int decimals = stock ? static_cast<int>(stock->getDecimalTypeNuber()) : 2;
    const QString text = QString::number(value, 'f', decimals);
    // The zero test reads the rounded text, not the value: with two decimals 0.004 becomes "0.00"
    // and the field stays empty.
    return text.toDouble() == 0 ? std::string() : text.toStdString();
}

}  // namespace

// ---- Lists and codes ------------------------------------------------------------------------

const std::vector<const char*>& FuturesConditionForm::kindKeys() {
    // Positions match conditionKind: isParked tests for 1, the second entry.
    static const std::vector<const char*> keys{"NFuturesConditionTitle_1_0",
                                               "TThostFtdcContingentConditionType_4"};
    return keys;
}
const std::vector<const char*>& FuturesConditionForm::comparisonKeys() {
    // Positions match conditionIndex, which loadOrder fills and the send calls pass on as a
    // number. Reordering the entries alone would make the caption disagree with the comparison
    // that is sent.
    static const std::vector<const char*> keys{
        "NFuturesConditionTitle_2_0", "NFuturesConditionTitle_2_1", "NFuturesConditionTitle_2_2",
        "NFuturesConditionTitle_2_3"};
    return keys;
}
const std::vector<const char*>& FuturesConditionForm::directionKeys() {
    static const std::vector<const char*> keys{"recordBuy", "recordToSell"};
    return keys;
}
const std::vector<const char*>& FuturesConditionForm::offsetKeys() {
    // Positions match offsetIndex. The confirmation words index 2 with another key, see
    // offsetTextKey.
    static const std::vector<const char*> keys{"TThostFtdcOffsetFlagType_0", "OrderStatus_Closed",
                                               "TThostFtdcOffsetFlagType_3"};
    return keys;
}
const std::vector<const char*>& FuturesConditionForm::validityKeys() {
    static const std::vector<const char*> keys{"NFuturesConditionTitle_5_0",
                                               "TThostFtdcTimeConditionType_3"};
    return keys;
}

char FuturesConditionForm::conditionPriceType(int priceKind, bool isBuy) {
    return FuturesPlacement::priceTypeCode(priceKind, isBuy);
}

// '8' and 'C' each name one side of the market, so the kind depends on the direction: 'C' is the
// queue price for a buy but the opponent price for a sell. '1' and 'G' both read as market, and
// any other code falls back to a typed price.
int FuturesConditionForm::priceKindOf(char code, bool isBuy) {
    switch (code) {
        case '1':
        case 'G':
            return FuturesPlacement::kMarket;
        case '4':
            return FuturesPlacement::kLatest;
        case '8':
            return isBuy ? FuturesPlacement::kOpponent : FuturesPlacement::kQueue;
        case 'C':
            return isBuy ? FuturesPlacement::kQueue : FuturesPlacement::kOpponent;
        default:
            return FuturesPlacement::kTyped;
    }
}

const char* FuturesConditionForm::priceKindKey(int priceKind) {
    // Indexed by price kind, so the order must follow the kind constants of FuturesPlacement. A
    // kind outside 0 to 3 gives null, which loadOrder takes as a typed price.
    static const char* const keys[] = {"transactionMarketPrice", "OpponentPrice", "QueuePrice",
                                       "LatestPrice"};
    return priceKind >= 0 && priceKind < 4 ? keys[priceKind] : nullptr;
}

void FuturesConditionForm::setKind(int kind) {
    // Choosing the current kind again must not wipe a trigger price already typed.
    if (kind == conditionKind) return;
    strConditionPrice.clear();
    conditionKind = kind;
    applyParked();
}

void FuturesConditionForm::applyParked() {
    // Runs again on a press, because validIndex is a public field that may have changed since the
    // kind was chosen. Leaving the parked kind does not bring the earlier validity back.
    if (isParked()) validIndex = 1;
}

const char* FuturesConditionForm::offsetTextKey() const {
    return offsetIndex == 1   ? "OrderStatus_Closed"
           : offsetIndex == 2 ? "NFuturesConditionTitle_4_2"
                              : "TThostFtdcOffsetFlagType_0";
}

// Market is tested first, then the other price kinds, which show their hint text; a typed price
// shows the display price of the order's own side.
std::string FuturesConditionForm::getDialogPricerShow(bool isLong, bool isMarket) const {
    if (isMarket) return tr("transactionMarketPrice");
    if (priceType != FuturesPlacement::kTyped) return getPriceHintText();
    return tr("transactionLimitPrice") + " " + (isLong ? showPrice.buy : showPrice.sell);
}

// ---- Checks ---------------------------------------------------------------------------------

std::optional<std::string> FuturesConditionForm::check(Checked& out) const {
    out.isMarket = priceType == FuturesPlacement::kMarket;
    out.isLong = directionIndex == 0;
    // A typed price must be there and above 0, or a price kind chosen.
    if (priceType == FuturesPlacement::kTyped) {
        // The parsed number is dropped here. This step just separates a missing or invalid price,
        // which gets its own toast, from the other price faults, which checkPrice reports next.
        double typed = 0;
        if (strInputPrice.empty() || checkTypedPrice(strInputPrice, typed) == "futuPriceInvalid")
            return "inputPriceAndStyle";
    }
    if (auto bad = checkPrice(out.isLong ? showPrice.buy : showPrice.sell, out.isMarket, out.price))
        return bad;
    if (strHand.empty() || strHand == "0") return "handEmpty";
    // A condition or parked order fires later, on the funds of that moment: today's do not
    // bound it, and the broker refuses what the funds cannot carry then.
    if (auto bad = checkHands(out.hands, std::nullopt)) return bad;
    // validIndex 0 means until cancelled, so isDay is false for that value alone, and a parked
    // order counts as a day order whatever the index says.
    out.isDay = isParked() || validIndex != 0;
    // A parked order has no trigger: the field is not looked at and out.trigger keeps its 0.
    if (!isParked()) {
        if (strConditionPrice.empty()) return "conditionNull";
        if (auto bad = checkTypedPrice(strConditionPrice, out.trigger)) return bad;
    }
    return std::nullopt;
}

// Reads showPrice at the moment of the call, so the result can differ from c.price, which was
// taken at the press. An empty result means that nothing is sent.
std::optional<double> FuturesConditionForm::confirmedPrice(const std::string& code,
                                                           const Checked& c) const {
    return FuturesFuncBase::confirmedPrice(code, c.isLong ? showPrice.buy : showPrice.sell,
                                           c.isMarket, c.price);
}

FutuCloudOutcome::Outcome FuturesConditionForm::tapOrder() {
    if (!stockInfo) return Toast{"infoNull"};
    // The risk review shows its own warning, so the answer is Nothing and the caller adds no
    // toast.
    if (!FuturesSelection::GetInstance().judgeFutuProfitRisk()) return Nothing{};
    applyParked();
    Checked c;
    if (auto bad = check(c)) return Toast{*bad};
    Confirmation confirm;
    confirm.isLong = c.isLong;
    confirm.isMarket = c.isMarket;
    confirm.isParked = isParked();
    // Code, offset and the checked values are copied, so edits made to the form while the
    // confirmation is open do not reach the order.
    const std::string code = stockInfo->strCode;
    const int offset = offsetIndex;
    // The form outlives its dialog; the price is the one the dialog's line shows at the yes.
    if (isParked()) {
        confirm.send = [this, code, offset, c] {
            const auto price = confirmedPrice(code, c);
            return price && FuturesPlacement::sendFuturesParkedOrderDefault(
                                code, offset, c.isLong, c.isMarket, c.hands, *price);
        };
        return confirm;
    }
    // A parked order returned above because its call takes no trigger, comparison or price type.
    // The type code is fixed here together with the direction, since the same price kind gives a
    // buy and a sell different codes.
    const int comparison = conditionIndex;
    const char typeCode = conditionPriceType(priceType, c.isLong);
    confirm.send = [this, code, offset, comparison, typeCode, c] {
        const auto price = confirmedPrice(code, c);
        return price && FuturesPlacement::sendFuturesOrderCondition(code, c.trigger, comparison,
                                                                    offset, c.isDay, c.isLong,
                                                                    c.hands, typeCode, *price);
    };
    return confirm;
}

// ---- Modify ---------------------------------------------------------------------------------

bool FuturesConditionModifyForm::loadOrder(StockInfo* stock, const std::string& orderId) {
    // Both lookups are tested before any field is written, so a failed load leaves the form as it
    // was.
    const FCommissionData* row =
        FuturesCommissionManager::GetInstance().getCommissionInfoByID(orderId);
    if (!stock || !row) return false;
    pStockInfo = stock;
    selID = orderId;
    // The row stays the book's; a copy keeps what the dialog was opened for.
    data = std::make_shared<const FCommissionData>(*row);
    // Refers into the copy held by data, not into the book's row.
    const OrderRtn& o = data->data;
    directionIndex = data->isLong ? 0 : 1;
    // The order's codes become list positions: '6' is >=, '8' is <=, '5' is >, and any other code
    // is shown as <.
    conditionIndex = o.ContingentCondition == '6'   ? 0
                     : o.ContingentCondition == '8' ? 1
                     : o.ContingentCondition == '5' ? 2
                                                    : 3;
    validIndex = o.TimeCondition == '3' ? 1 : 0;
    // '1' is close and '3' is close today; other codes are shown as open.
    offsetIndex = o.OffsetFlag == '1' ? 1 : o.OffsetFlag == '3' ? 2 : 0;
    conditionKind = 0;
    // The direction is needed to read the code, as '8' on a sell order means the queue price.
    const int kind = priceKindOf(o.OrderPriceType, data->isLong);
    if (const char* key = priceKindKey(kind))
        resetPricePriceType(tr(key), kind);
    else
        resetPricePriceType(tr("orderPrice"), FuturesPlacement::kTyped);
    strConditionPrice = priceField(stock, o.StopPrice);
    // A limit price is filled in for a typed order alone; with a price kind both texts stay empty.
    strInitPrice = strInputPrice =
        kind == FuturesPlacement::kTyped ? priceField(stock, o.LimitPrice) : std::string();
    strHand = std::to_string(o.Volume);
    return true;
}

// Looks the order up by its id on each call instead of using data, which is a copy from the time
// of loading and would not show a later trigger or cancel.
bool FuturesConditionModifyForm::stillWaiting() const {
    const FCommissionData* row =
        FuturesCommissionManager::GetInstance().getCommissionInfoByID(selID);
    return row && row->cancellable;
}

void FuturesConditionModifyForm::refreshPrices() {
    // The order's contract throughout, whatever the dock has selected meanwhile.
    refreshContract(pStockInfo);
}

FutuCloudOutcome::Outcome FuturesConditionModifyForm::tapModify() {
    // Brings the prices and limits up to date for the order's own contract before the checks read
    // them.
    refreshPrices();
    if (!stockInfo || selID.empty()) return Toast{"infoNull"};
    if (!stillWaiting()) return Toast{"tradingRowChanged"};
    if (!FuturesSelection::GetInstance().judgeFutuProfitRisk()) return Nothing{};
    applyParked();
    Checked c;
    if (auto bad = check(c)) return Toast{*bad};
    Confirmation confirm;
    confirm.titleKey = "modify_condition";
    confirm.isLong = c.isLong;
    confirm.isMarket = c.isMarket;
    confirm.isParked = isParked();
    // The confirmation is still asked; its send warns and returns false, which leaves the modify
    // dialog open.
    if (isParked()) {
        // A condition order cannot become a parked order: the user hears so.
        confirm.send = [] {
            GlobalDialogs::ShowWarning(Own().futuresConditionNotParked().toStdString());
            return false;
        };
        return confirm;
    }
    const std::string code = stockInfo->strCode;
    const std::string id = selID;
    const int comparison = conditionIndex;
    const int offset = offsetIndex;
    const char typeCode = conditionPriceType(priceType, c.isLong);
    // The order's state is tested at the press and again here, since it can change while the
    // confirmation waits for an answer. The id tells the manager which order to change.
    confirm.send = [this, code, id, comparison, offset, typeCode, c] {
        // Triggered, cancelled or gone while the confirmation was open.
        if (!stillWaiting()) {
            NScrollControl::rowChanged();
            return false;
        }
        const auto price = confirmedPrice(code, c);
        return price && FuturesCommissionManager::GetInstance().sendFutuCPOrderModify2(
                            code, c.trigger, comparison, offset, c.isDay, c.isLong, *price, c.hands,
                            id, typeCode);
    };
    return confirm;
}

// ---- Stop-loss open -------------------------------------------------------------------------

std::string FuturesStopLossForm::getDirectionShow(bool isLong) {
    if (FuturesManager::GetInstance().isSimulated)
        return tr(isLong ? "futures_tips_149" : "futures_tips_148");
    return tr(isLong ? "futures_tips_3" : "futures_tips_2");
}

std::string FuturesStopLossForm::getDialogPricerShow(bool isLong, bool isMarket) const {
    // Without a contract a market order falls through to the limit price line.
    if (isMarket && stockInfo) return marketPriceShow(*stockInfo, isLong);
    return tr("transactionLimitPrice") + " " + (isLong ? showPrice.buy : showPrice.sell);
}

bool FuturesStopLossForm::showDayTips() const {
    return isShfOrIne(stockInfo);
}

FutuCloudOutcome::Outcome FuturesStopLossForm::tapOpen(bool isLong) {
    if (!FuturesSelection::GetInstance().judgeFutuProfitRisk()) return Nothing{};
    if (!stockInfo) return Toast{"infoNull"};
    const bool isMarket = priceType == FuturesPlacement::kMarket;
    if (strHand.empty()) return Toast{"handEmpty"};
    std::int64_t hands = 0;
    // Unlike a condition order, this one opens a position now, so the hands are bounded by what
    // openingBound gives for the direction.
    if (auto bad = checkHands(hands, openingBound(isLong))) return Toast{*bad};
    double price = 0;
    if (auto bad = checkPrice(isLong ? showPrice.buy : showPrice.sell, isMarket, price))
        return Toast{*bad};
    // An empty text and "0" both mean that the price is not wanted. One of the two is enough, and
    // the other is sent as 0: a stop of "3500" with no profit price sends profit 0 and stop 3500.
    auto unset = [](const std::string& text) { return text.empty() || text == "0"; };
    if (unset(strProfitPrice) && unset(strStopPrice)) return Toast{"profitNull"};
    double profit = 0;
    double stop = 0;
    if (!unset(strProfitPrice))
        if (auto bad = checkTypedPrice(strProfitPrice, profit)) return Toast{*bad};
    if (!unset(strStopPrice))
        if (auto bad = checkTypedPrice(strStopPrice, stop)) return Toast{*bad};
    Confirmation confirm;
    confirm.isLong = isLong;
    confirm.isMarket = isMarket;
    const std::string code = stockInfo->strCode;
    // The form outlives its dialog; the price is the one the dialog's line shows at the yes.
    confirm.send = [this, code, isLong, isMarket, hands, price, profit, stop] {
        // The display price is read again at the yes, while hands, profit and stop stay as they
        // were checked.
        const auto confirmed =
            confirmedPrice(code, isLong ? showPrice.buy : showPrice.sell, isMarket, price);
        if (!confirmed) return false;
        return FuturesPlacement::sendFuturesPLOrderDefault(code, isLong, isMarket, hands,
                                                           *confirmed, profit, stop);
    };
    return confirm;
}

}  // namespace quillon
