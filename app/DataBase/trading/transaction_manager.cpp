/*
 * Stands between the order screens and the two trading channels, futures and simulated. It decides
 * whether an instrument can be traded, checks an order, and passes a confirmed one to the channel
 * its isSimulated flag names. refusal belongs before onConfirmOrder, which does not repeat the
 * checks and turns an unreadable number into 0. It also moves the futures dock's selection and
 * holds one set of position codes per channel.
 */
#include "app/DataBase/trading/transaction_manager.h"

#include <cmath>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/trading/futures/futures_contracts.h"
#include "app/DataBase/trading/futures/futures_placement.h"
#include "app/DataBase/trading/futures/futures_positions.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/DataBase/trading/simulated/simulated_cache.h"
#include "app/DataBase/trading/simulated/simulated_manager.h"
#include "app/NetModule/events/notify_center.h"
#include "app/generated/l10n.h"

namespace quillon {

bool TransactionManager::judgeTransaction(const StockInfo* stock) {
    if (!stock || UserData::GetInstance().isVisitor()) return false;
    // For these contracts the login status alone decides, and isTradable is not consulted.
    if (stock->isCnFuture && FuturesContracts::GetInstance().isFutuTrade(stock))
        return FuturesManager::GetInstance().futuresLoginStatus ==
               FuturesLoginStatus::FAccountOLogIn;
    // Reached by instruments of this account kind that did not pass the futures test above; they
    // are refused even if marked tradable.
    if (stock->eAccountType == StockAccountType::StockAccountType_CnFut) return false;
    return stock->isTradable;
}

// Gives the key of the first check that fails, or nothing when the order may go out. The order of
// the checks decides the message: a closed instrument is reported before an empty quantity, and
// that before a missing price.
std::optional<std::string> TransactionManager::refusal(const StockInfo& stock,
                                                       const ConfirmOrder& order) {
    if (stock.eTradeState == TradeState::eTradeState_close) return "orderError_1";
    if (order.quantity.empty() || order.quantity == "0") return "handEmpty";
    if (!order.isMarket && (order.sendPrice.empty() || order.sendPrice == "0")) return "priceEmpty";
    // The futures exchanges take a limit price in whole ticks only.
    if (!order.isMarket && !order.isSimulated) {
        const double tick =
            FuturesContracts::GetInstance().getContractDataByPriceTick(stock.strCode);
        double price = 0;
        try {
            price = std::stod(order.sendPrice);
        } catch (...) {
            return "futuPriceInvalid";
        }
        // Written as a negation so that NaN, which std::stod accepts as text, is refused too.
        if (!(price > 0)) return "futuPriceInvalid";
        // The price is counted in ticks and compared with the nearest whole number. With a tick of
        // 0.2, 3500.4 is 17502 ticks and passes, while 3500.5 is 17502.5 and is refused. The
        // tolerance absorbs binary rounding, and a tick of 0 or less skips the test and its
        // division.
        if (tick > 0 && std::abs(price / tick - std::round(price / tick)) > 1e-6)
            return "futuPriceTick";
    }
    return std::nullopt;
}

std::string TransactionManager::getDialogPricerShow(bool isMarket, const std::string& price,
                                                    bool isBreakthrough) {
    const S s;
    // A market order shows no price, and its breakthrough flag is ignored here.
    if (isMarket) return s.transactionMarketPrice().toStdString();
    std::string text = s.transactionLimitPrice().toStdString() + " " + price;
    if (isBreakthrough) text += " (" + s.breakthroughOrder().toStdString() + ")";
    return text;
}

std::string TransactionManager::orderType(const ConfirmOrder& order) {
    // Tested first, so a breakthrough order is "4" whatever isMarket says.
    if (order.isBreakthrough) return "4";
    return order.isMarket ? "0" : "1";
}

void TransactionManager::onConfirmOrder(const StockInfo& stock, const ConfirmOrder& order) {
    double price = 0;
    if (order.isMarket) {
        // A market order carries the price of the current quote, or 0 when the instrument has
        // none.
        price = stock.tAdvQuote ? stock.tAdvQuote->fPrice : 0;
    } else {
        try {
            price = std::stod(order.sendPrice);
        } catch (...) {
            price = 0;
        }
    }
    // The futures channel takes the quantity as a whole number, whereas the simulated one below
    // has changeNumber convert the text for the instrument.
    if (!order.isSimulated) {
        std::int64_t volume = 0;
        try {
            volume = std::stoll(order.quantity);
        } catch (...) {
            volume = 0;
        }
        FuturesPlacement::sendFuturesOrderDefault(stock.strCode, order.isBuy, order.isMarket,
                                                  volume, price);
        return;
    }
    SimulatedManager::GetInstance().sendSimlatedOrder(
        SimulatedCache::changeNumber(order.quantity, stock), stock, price, 0, 0,
        order.isBuy ? "B" : "S", orderType(order));
}

void TransactionManager::selectFutuStockInfo(StockInfo* stock) {
    if (!stock || !FuturesManager::GetInstance().allowLogin || !stock->isTradable ||
        !stock->isCnFuture)
        return;
    moveFutuSelection(*stock);
}

void TransactionManager::moveFutuSelection(StockInfo& stock) {
    FuturesSelection& selection = FuturesSelection::GetInstance();
    // An option shows in the dock's options view, a future in its futures view.
    if (stock.isOption != selection.selOptions) {
        // futuresPositionCodes reads this flag as well, so switching the view also changes which
        // positions the next futures set covers.
        selection.selOptions = stock.isOption;
        selection.clearSelect();
        selection.selectContentTag = 0;
    }
    selection.clearSelect();
    selection.selectStockInfo(&stock);
}

namespace {

// The code keys ("rb2410.SHF") of the futures positions shown in the dock's current tab.
std::set<std::string> futuresPositionCodes() {
    FuturesPositions& book = FuturesPositions::GetInstance();
    std::set<std::string> codes;
    for (const std::string& key :
         book.getItemPositionMap(FuturesSelection::GetInstance().selOptions)) {
        // A key without a row is skipped.
        const FPositionData* row = book.getPositionInfoByID(key);
        if (!row) continue;
        std::string market;
        // The market comes from the exchange id through getExchange2, or is the raw id when that
        // gives nothing. A row without an exchange id takes the market of its contract, and one
        // whose market stays empty is left out.
        if (!row->data.ExchangeID.empty()) {
            market = FuturesContracts::getExchange2(row->data.ExchangeID);
            if (market.empty()) market = row->data.ExchangeID;
        } else if (const StockInfo* s = FuturesContracts::getCodeInfo(row->data.InstrumentID)) {
            market = s->strMarket;
        }
        // Rows of the same contract, such as a long and a short one, merge into one code.
        if (!market.empty()) codes.insert(row->data.InstrumentID + "." + market);
    }
    return codes;
}

}  // namespace

// The pointer leads into the shared map, so the next call for the same type replaces the contents
// a caller sees through it; copy the set to keep it.
const std::set<std::string>* TransactionManager::getPositionCode(DealType type) {
    // Each call builds the channel's set anew from its position book.
    auto& sets = GetInstance().arrPositionCode;
    sets[type] = type == DealType::Demo ? SimulatedManager::GetInstance().getPositionCode()
                                        : futuresPositionCodes();
    return &sets[type];
}

void TransactionManager::clearPositionCodeByType(DealType type) {
    auto& sets = GetInstance().arrPositionCode;
    // Empties the set in place instead of erasing the entry, so a pointer handed out earlier sees
    // an empty set. A type not asked for yet gets no entry.
    if (const auto it = sets.find(type); it != sets.end()) it->second.clear();
}

void TransactionManager::sendPositionUpdateEvent(DealType type) {
    // Only announces the change, with the type as its number; the set is rebuilt when
    // getPositionCode is next called.
    post(topics::kRefreshPositionCode, static_cast<int>(type));
}

}  // namespace quillon
