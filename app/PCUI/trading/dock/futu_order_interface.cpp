/*
 * Turns the selected contract, price kind and entered hands of a futures order form into checked
 * orders, closes and cancels. refreshData() takes the selection and caches the contract, hand
 * bounds, day limits and shown prices, which the tap methods then check. A tap sends no order
 * itself: it returns a message key, nothing, or a Confirmation whose send callback places the
 * order later. Since prices and contract can move while that dialog is open, send goes through
 * confirmedPrice() again. Cancelling a selected row skips the confirmation and acts at once.
 */
#include "app/PCUI/trading/dock/futu_order_interface.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/quotes/added_info.h"
#include "app/DataBase/quotes/added_info_data.h"
#include "app/DataBase/quotes/advanced_quote.h"
#include "app/DataBase/trading/futures/futures_contract_inquiry.h"
#include "app/DataBase/trading/futures/futures_contracts.h"
#include "app/DataBase/trading/futures/futures_exercise.h"
#include "app/DataBase/trading/futures/futures_order_books.h"
#include "app/DataBase/trading/futures/futures_placement.h"
#include "app/DataBase/trading/futures/futures_positions.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/DataBase/trading/futures/transaction_def.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/PCData/global_dialogs.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

std::string tr(const char* key) {
    return S().messageByName(key).toStdString();
}

std::string priceText(const StockInfo& stock, double value) {
    return TransactionDef::getDoubleString4(value, stock.getDecimalType(),
                                            stock.getDecimalTypeNuber());
}

// A plain decimal number: digits with at most one point, an optional leading minus.
std::optional<double> number(const std::string& text, int* decimals = nullptr) {
    if (text.empty()) return std::nullopt;
    double value = 0;
    const char* end = text.data() + text.size();
    // The fixed format takes no exponent, so "1e5" stops at the "e" and fails the end check below,
    // as do trailing spaces. A leading plus or space fails at once.
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    if (decimals) {
        // Decimals are counted in the text, not the value: "3.50" has 2 and "2.0" has 1, which
        // checkHands() refuses as a hand count.
        const auto point = text.find('.');
        *decimals = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
    }
    return value;
}

FuturesSelection& selection() {
    return FuturesSelection::GetInstance();
}

}  // namespace

// ---- Price kinds ----------------------------------------------------------------------------

FutuOrderInterface::SendPrice FutuOrderInterface::getSendPrice(const StockInfo& stock,
                                                               std::optional<bool> isLong) const {
    SendPrice out;
    const AdvancedQuote empty;
    // A contract that has no quote yet is read through a default-constructed one, so the cases
    // below need no null check.
    const AdvancedQuote& q = stock.tAdvQuote ? *stock.tAdvQuote : empty;
    // With a bid of 3500 and an ask of 3502, queueing buys at 3500 and sells at 3502, while taking
    // the opponent's price buys at 3502 and sells at 3500.
    switch (priceType) {
        case FuturesPlacement::kQueue:
            out.buy = q.fBid;
            out.sell = q.fAsk;
            break;
        case FuturesPlacement::kOpponent:
            out.buy = q.fAsk;
            out.sell = q.fBid;
            break;
        case FuturesPlacement::kMarket:
            out.buy = q.fHigh;
            out.sell = q.fLow;
            // Where market orders are not taken, the high and low give way to the contract's stop
            // prices for each side, the same source marketPriceShow() names in the dialog.
            if (FuturesPlacement::takesNoMarketOrders(stock)) {
                out.buy = FuturesPlacement::getOrderStopAndProfitPrice(stock, true);
                out.sell = FuturesPlacement::getOrderStopAndProfitPrice(stock, false);
            }
            break;
        case FuturesPlacement::kLatest:
            out.buy = out.sell = q.fPrice;
            break;
        default:
            // An empty or unreadable field counts as 0 here without complaint; checkTypedPrice()
            // is what refuses it, working from the text itself.
            out.buy = out.sell = number(strInputPrice.empty() ? "0" : strInputPrice).value_or(0);
            break;
    }
    // Closing a long sells; closing a short buys.
    if (isLong) out.close = *isLong ? out.sell : out.buy;
    return out;
}

// A null contract gives the default texts. The listener is called in that case too, and it runs
// before the caller receives the new prices.
FutuShowPrice FutuOrderInterface::getShowPrice(const StockInfo* stock, std::optional<bool> isLong) {
    FutuShowPrice show;
    if (stock) {
        const SendPrice send = getSendPrice(*stock, isLong);
        show.buy = priceText(*stock, send.buy);
        show.sell = priceText(*stock, send.sell);
        if (send.close) show.close = priceText(*stock, *send.close);
    }
    if (priceListener_) priceListener_();
    return show;
}

std::string FutuOrderInterface::marketPriceShow(const StockInfo& stock, bool isLong) {
    if (FuturesPlacement::takesNoMarketOrders(stock))
        return tr(isLong ? "limitHigh" : "limitLow") + " " +
               FuturesPlacement::getOrderStopAndProfitShow(stock, isLong);
    if (stock.strMarket == "CF") return tr("TThostFtdcOrderPriceTypeType_G");
    return tr("transactionMarketPrice");
}

// True only for a market order on a known contract that takes no market orders.
bool FutuOrderInterface::showMarketTipos(bool isMarket, const StockInfo* stock) {
    return isMarket && stock && FuturesPlacement::takesNoMarketOrders(*stock);
}

const char* FutuOrderInterface::marketTipsKey(const StockInfo* stock) {
    return stock && (stock->strMarket == "SHF" || stock->strMarket == "INE") ? "SHETips"
                                                                             : "SHETips2";
}

// Returns 0 without a contract, which checkTypedPrice() reads as "no tick known" and skips the
// tick check.
double FutuOrderInterface::getPriceTick(const StockInfo* stock) {
    if (!stock) return 0;
    return FuturesContracts::GetInstance().getContractDataByPriceTick(stock->strCode);
}

void FutuOrderInterface::resetPricePriceType(std::string hint, int type) {
    priceType = type;
    hintText = std::move(hint);
    // Typed text survives only while the kind stays typed, so a stale number cannot come back
    // after a switch to a quoted price.
    if (type != FuturesPlacement::kTyped) strInputPrice.clear();
}

void FutuOrderInterface::resetDefaultPricePriceType(bool empty) {
    if (empty)
        resetPricePriceType(tr("LatestPrice"), FuturesPlacement::kLatest);
    else
        resetPricePriceType();
}

// The hint set with the price kind wins over the caller's default, and the general prompt is the
// last resort.
std::string FutuOrderInterface::getPriceHintText(const std::string& defaultText) const {
    if (!hintText.empty()) return hintText;
    if (!defaultText.empty()) return defaultText;
    return tr("inputPrice");
}

// ---- Shared form state ----------------------------------------------------------------------

void FuturesFuncBase::refreshData() {
    FuturesSelection& sel = selection();
    selOrderId = sel.getSelOrderId();
    std::optional<bool> isLong;
    if (const auto held = sel.getPositionSelData(); held.isSel) isLong = held.isLong;
    // The contract has to be taken before the hands: without one this call resets strDefaultHand
    // to "0", and taking the hands ends by working out the unit tip for stockInfo.
    refreshContract(sel.getSelStockInfo(), isLong);
    takeSelectedHands();
    // Stored last, as the mark booksMoved() compares the live position against.
    strPositionNum = getPositionNum();
}

void FuturesFuncBase::defaultHand(const std::string& text) {
    strHand = text;
    // strHand is already set when the sink runs, so a sink that reads the form back sees the new
    // text.
    if (handSink_) handSink_(text);
}

// Fills the hands field from the selected position without overwriting what the trader typed. The
// selection counter tells a newly chosen row from a mere refresh of the same one, and it is
// recorded even when the row is not a position.
void FuturesFuncBase::takeSelectedHands() {
    FuturesSelection& sel = selection();
    const bool fresh = takenSelection_ != sel.rowSelections;
    takenSelection_ = sel.rowSelections;
    // Another kind of row, or a position gone, leaves the hands the trader has.
    const std::string held = sel.getPositionSelData().isSel ? getPositionNum() : std::string();
    if (held.empty()) return;
    // Say a position of 5 filled the field. If it grows to 7, an untouched "5" becomes "7", but a
    // typed "3" stays until a row is chosen again. An unchanged position returns here as well.
    if (!fresh && (strHand != strDefaultHand || held == strDefaultHand)) return;
    strDefaultHand = held;
    defaultHand(held);
    refreshInstrument();
}

// Compares the live lots and position hands with those cached by the last refresh and changes
// nothing itself; without a contract there is nothing to compare.
bool FuturesFuncBase::booksMoved() const {
    if (!stockInfo) return false;
    const FuturesSelection& sel = selection();
    return sel.getTradingLot(stockInfo, true) != longHands ||
           sel.getTradingLot(stockInfo, false) != shortHands || getPositionNum() != strPositionNum;
}

void FuturesFuncBase::refreshContract(StockInfo* stock, std::optional<bool> isLong) {
    stockInfo = stock;
    strLimitDown = strLimitUp = "--";
    if (!stockInfo) {
        // Forgetting the last code makes the same contract ask for its margin and charges again
        // when it comes back.
        strLastCode.clear();
        strUnitTips.clear();
        handLongNum = handShortNum = "≤ --";
        longHands = shortHands = 0;
        showPrice = getShowPrice(nullptr);
        strDefaultHand = "0";
        return;
    }
    FuturesSelection& sel = selection();
    strOrderCode = stockInfo->strCode;
    strOrderName = stockInfo->strName;
    longHands = sel.getTradingLot(stockInfo, true);
    shortHands = sel.getTradingLot(stockInfo, false);
    handLongNum = "≤ " + std::to_string(longHands);
    handShortNum = "≤ " + std::to_string(shortHands);
    refreshInstrument();
    // For options only the captions go blank; longHands and shortHands keep their numbers, and
    // openingBound() still uses them.
    if (stockInfo->isOption || stockInfo->strNType == "OPTION") handLongNum = handShortNum = "";
    // Without a quote record both limits keep the "--" set above.
    if (const auto info = H5FutureData::GetInstance().getInfoByCode(stockInfo->strCodeMarket)) {
        const int decimals = static_cast<int>(stockInfo->getDecimalTypeNuber());
        // Limits are stored in millionths: 3500000000 becomes 3500, shown as "3500.00" with two
        // decimals.
        strLimitDown =
            QString::number(static_cast<double>(info->iLimitDown) * 0.000001, 'f', decimals)
                .toStdString();
        strLimitUp = QString::number(static_cast<double>(info->iLimitUp) * 0.000001, 'f', decimals)
                         .toStdString();
    }
    showPrice = getShowPrice(stockInfo, isLong);
    // A new contract's margin and charges are asked once: the hands the funds carry need them.
    if (stockInfo->strCode != strLastCode) {
        if (stockInfo->isOption || stockInfo->strNType == "OPTION")
            FuturesExerciseManager::GetInstance().sendContractInfo(stockInfo->strCode);
        else
            ContractInquiry::sendContractInfo(stockInfo->strCode);
    }
    // Stored only after the comparison above; set any earlier, a new contract would look like the
    // old one and its request would never go out.
    strLastCode = stockInfo->strCode;
}

void FuturesFuncBase::refreshInstrument() {
    if (!stockInfo) return;
    std::int64_t hands = 0;
    // Anything unreadable, non-positive or from 1e12 up counts as 0 hands, and that upper bound
    // keeps llround within 64 bits. A fraction is rounded for this tip only; checkHands() refuses
    // it.
    if (const auto n = number(strHand); n && *n > 0 && *n < 1e12) hands = std::llround(*n);
    strUnitTips =
        FuturesContracts::GetInstance().getInstrumentUnitTips(stockInfo->strCodeMarket, hands);
}

// Asks the selection directly rather than the cached selOrderId, so booksMoved() also notices a
// row chosen since the last refresh.
std::string FuturesFuncBase::getPositionNum() const {
    return FuturesPositions::GetInstance().getPositionNum(selection().getSelOrderId());
}

// ---- The order form's actions ---------------------------------------------------------------

std::string FuturesOrderForm::getDirectionShow(bool isLong) {
    if (FuturesManager::GetInstance().isSimulated)
        return tr(isLong ? "nTransactionTitle_8" : "nTransactionTitle_9");
    return tr(isLong ? "nTransactionTitle_6" : "nTransactionTitle_7");
}

// Builds the cancel action without running it, so the answer reflects the row as the book holds it
// now.
bool FuturesOrderForm::selectedCancellable() {
    return static_cast<bool>(selectedCancel());
}

std::string FuturesOrderForm::getOrderBtnShow() {
    std::string caption =
        tr(selectedCancellable() ? "transactionWithdrawASingle" : "OrderStatus_Closed");
    if (FuturesManager::GetInstance().isSimulated) caption = tr("phoneDemoe") + caption;
    return caption;
}

// Returns a message key, or none with hands filled in; on failure hands is left untouched. With a
// limit of 5, "5" passes, "6" is too many, and "1.5" or "0" is invalid.
std::optional<std::string> FuturesFuncBase::checkHands(std::int64_t& hands,
                                                       std::optional<std::int64_t> limit) const {
    if (strHand.empty()) return "handEmpty";
    int decimals = 0;
    const auto n = number(strHand, &decimals);
    if (!n || decimals > 0 || *n <= 0) return "futuHandInvalid";
    // The 32-bit ceiling applies even without a limit and keeps the cast below in range.
    if (*n > std::numeric_limits<std::int32_t>::max() ||
        (limit && *n > static_cast<double>(*limit)))
        return "futuHandTooMany";
    hands = static_cast<std::int64_t>(*n);
    return std::nullopt;
}

// No bound is given until the funds are known and the contract's margin is positive, because a
// hand count worked out without them says nothing about what the account can open. The caller then
// applies just the 32-bit ceiling.
std::optional<std::int64_t> FuturesFuncBase::openingBound(bool isLong) const {
    if (!stockInfo || !FuturesPositions::GetInstance().hasFundTexts()) return std::nullopt;
    if (!(FuturesPositions::GetInstance().getMarginByMoney(*stockInfo, isLong) > 0))
        return std::nullopt;
    return isLong ? longHands : shortHands;
}

// Checks by price kind: a market price is read leniently, a typed one gets the full set of checks,
// and a quoted one must be positive with no more decimals than the contract has. An empty text is
// refused for each kind, market included.
std::optional<std::string> FuturesFuncBase::checkPrice(const std::string& shown, bool isMarket,
                                                       double& price) const {
    if (shown.empty()) return "priceEmpty";
    // A market order's price is the exchange's; only a limit order's price must be sound.
    if (isMarket) {
        // Text that is no number, such as "--", becomes 0 instead of stopping a market order.
        price = number(shown).value_or(0);
        return std::nullopt;
    }
    // The raw input is checked, not the shown text: shown has already been parsed and formatted,
    // so unreadable input would appear there as zero.
    if (priceType == FuturesPlacement::kTyped) return checkTypedPrice(strInputPrice, price);
    // A quoted price is the exchange's own: only a number of the contract is asked of it.
    int decimals = 0;
    const auto n = number(shown, &decimals);
    if (!n || *n <= 0) return "futuPriceInvalid";
    if (stockInfo && decimals > stockInfo->getDecimalTypeNuber()) return "futuPriceDecimals";
    price = *n;
    return std::nullopt;
}

std::optional<std::string> FuturesFuncBase::checkTypedPrice(const std::string& text,
                                                            double& price) const {
    int decimals = 0;
    const auto n = number(text, &decimals);
    if (!n || *n <= 0) return "futuPriceInvalid";
    if (stockInfo && decimals > stockInfo->getDecimalTypeNuber()) return "futuPriceDecimals";
    // The exchange takes prices in whole ticks only; a contract without a known tick is not held.
    if (const double tick = getPriceTick(stockInfo); tick > 0) {
        // With a tick of 0.2, 3500.4 is 17502 ticks and passes, while 3500.3 is 17501.5 and is
        // refused. The tolerance absorbs binary rounding, as 0.2 has no exact double.
        const double ticks = *n / tick;
        if (std::abs(ticks - std::round(ticks)) > 1e-6) return "futuPriceTick";
    }
    // The exchange refuses a price beyond the day's limits, and a trigger there never fires.
    if (const auto info = stockInfo
                              ? H5FutureData::GetInstance().getInfoByCode(stockInfo->strCodeMarket)
                              : nullptr;
        info && info->iLimitUp > 0 && info->iLimitDown > 0) {
        // Reached only when both limits are positive, so a record without limits does not refuse
        // every price. The 1e-9 margin lets a price exactly on a limit pass despite rounding in
        // the conversion.
        const double up = static_cast<double>(info->iLimitUp) * 0.000001;
        const double down = static_cast<double>(info->iLimitDown) * 0.000001;
        if (*n > up + 1e-9 || *n < down - 1e-9) return "orderError_14";
    }
    price = *n;
    return std::nullopt;
}

// Runs when the user confirms. It warns and returns none if the form has moved to another contract
// or the price no longer passes; a market order keeps the price read at the tap.
std::optional<double> FuturesFuncBase::confirmedPrice(const std::string& code,
                                                      const std::string& shown, bool isMarket,
                                                      double tapped) const {
    const auto refuse = [](const char* key) {
        GlobalDialogs::ShowWarning(tr(key));
        return std::nullopt;
    };
    if (!stockInfo || stockInfo->strCode != code) return refuse("infoNull");
    if (isMarket) return tapped;
    double price = 0;
    if (auto bad = checkPrice(shown, false, price)) return refuse(bad->c_str());
    return price;
}

// Checks hands and price for the chosen side and stops at the first failure, whose key becomes the
// toast.
FuturesOrderForm::Outcome FuturesOrderForm::tapOpen(bool isLong) {
    if (!stockInfo) return Toast{"infoNull"};
    const bool isMarket = priceType == FuturesPlacement::kMarket;
    std::int64_t hands = 0;
    if (auto bad = checkHands(hands, openingBound(isLong))) return Toast{*bad};
    double price = 0;
    if (auto bad = checkPrice(isLong ? showPrice.buy : showPrice.sell, isMarket, price))
        return Toast{*bad};
    const std::string code = stockInfo->strCode;
    Confirmation confirm;
    confirm.isLong = isLong;
    confirm.isMarket = isMarket;
    // The code, hands and tapped price are copied, but showPrice is read through this when send
    // runs, so the form must still exist then. A limit order tapped at 3500 whose line has moved
    // to 3502 goes out at 3502.
    confirm.send = [this, code, isLong, isMarket, hands, price] {
        // The price the dialog's line shows now is the one the user confirmed, on its contract.
        const auto confirmed =
            confirmedPrice(code, isLong ? showPrice.buy : showPrice.sell, isMarket, price);
        // A refused price ends here with false, and no order is sent.
        return confirmed &&
               FuturesPlacement::sendFuturesOrderDefault(code, isLong, isMarket, hands, *confirmed);
    };
    return confirm;
}

// One button serves two actions: a cancellable row is cancelled at once, and a closable position
// goes on to a confirmation. Any other row is ignored.
FuturesOrderForm::Outcome FuturesOrderForm::tapClose() {
    FuturesSelection& sel = selection();
    const FutuSelItemData& item = sel.selItemData;
    // A row chosen as cancellable that has gone or been dealt since gets nothing.
    if (item.allowCancel()) {
        if (!cancelSelectItem()) return Toast{"tradingRowChanged"};
        return Nothing{};
    }
    if (!item.allowClose()) return Nothing{};
    const bool isMarket = priceType == FuturesPlacement::kMarket;
    std::int64_t hands = 0;
    // No lot limit is passed: the opening bounds say how much can be opened, not how much is held.
    if (auto bad = checkHands(hands, std::nullopt)) return Toast{*bad};
    double price = 0;
    if (auto bad = checkPrice(showPrice.close, isMarket, price)) return Toast{*bad};
    if (selOrderId.empty() || !stockInfo) return Nothing{};
    // Copied because a refresh while the dialog is open may replace selOrderId, and the close must
    // still reach the position that was tapped.
    const std::string key = selOrderId;
    // The form's prices are its contract's: a position of another one is not closed at them.
    const FPositionData* held = FuturesPositions::GetInstance().getPositionInfoByID(key);
    if (!held || held->data.InstrumentID != stockInfo->strCode) return Toast{"tradingRowChanged"};
    const std::string code = stockInfo->strCode;
    Confirmation confirm;
    confirm.titleKey = "closeConfirmation";
    // This is the side of the position held, not of the trade: closing a long carries true
    // although it sells.
    confirm.isLong = FuturesPositions::GetInstance().getPositionDirection(key);
    confirm.isMarket = isMarket;
    confirm.isClose = true;
    confirm.send = [this, key, code, isMarket, hands, price] {
        const auto confirmed = confirmedPrice(code, showPrice.close, isMarket, price);
        return confirmed &&
               FuturesPlacement::sendFuturesCloseDefault(key, hands, *confirmed, isMarket);
    };
    return confirm;
}

// The selected row as its book holds it now: an order by its own instrument, a parked,
// condition or stop-loss order by its id.
std::function<void()> FuturesOrderForm::selectedCancel() {
    // Returns an empty function when the row is gone, is no longer cancellable or has changed
    // kind, so callers test the result before running it.
    const FutuSelItemData& item = selection().selItemData;
    if (!item.allowCancel()) return {};
    const std::string id = item.selItemId;
    if (item.selKind == 4) {
        const FPrepartionData* row =
            FuturesPrepartionManager::GetInstance().getPrepartionInfoByID(id);
        if (!row || !row->cancellable) return {};
        // The action keeps the id, not the row pointer, so it does not depend on the book's row
        // staying where it is.
        return [id] { FuturesPrepartionManager::GetInstance().sendRemoveOrder(id); };
    }
    const FCommissionData* row = FuturesCommissionManager::GetInstance().getCommissionInfoByID(id);
    // The kind the row was selected as must match what its condition says now: a row picked as a
    // condition order (5) that has since become a normal one yields no action.
    const OrderKind kind = item.selKind == 1   ? OrderKind::normal
                           : item.selKind == 5 ? OrderKind::condition
                                               : OrderKind::profitLoss;
    if (!row || !row->cancellable || orderKindOf(row->data.ContingentCondition) != kind) return {};
    if (kind != OrderKind::normal)
        return [id] { FuturesCommissionManager::GetInstance().sendFutuCPOrderCancel(id); };
    // The instrument is copied out while the row is at hand, since cancelling a normal order takes
    // it together with the id.
    return [instrument = row->data.InstrumentID, id] {
        FuturesCommissionManager::GetInstance().sendFutuOrderCancel(instrument, id);
    };
}

bool FuturesOrderForm::cancelSelectItem() {
    // A single lookup both decides and acts, so the row tested is the row cancelled.
    const std::function<void()> cancel = selectedCancel();
    if (!cancel) return false;
    cancel();
    return true;
}

std::string FuturesOrderForm::getDialogPricerShow(bool isLong, bool isMarket, bool isClose) const {
    if (isMarket && stockInfo) return marketPriceShow(*stockInfo, isLong);
    // isClose is looked at first: the closing price already had its side settled in
    // getSendPrice(), so isLong does not matter for it.
    const std::string& shown = isClose ? showPrice.close : isLong ? showPrice.buy : showPrice.sell;
    return tr("transactionLimitPrice") + " " + shown;
}

}  // namespace quillon
