/*
 * Turns a user's order intent into the broker's order records and hands them to the futures
 * request port. The entry routines for opening, closing, conditional and stop-loss or take-profit
 * orders fill an Order, and sendFuturesOrder checks it, builds the record and sends it. An opening
 * with attached closing orders and a parked order go through their own senders in the same
 * sequence. Instrument data comes from the contract catalogue, held volume from the positions, and
 * the day's limits from the added quote information. A refusal comes before the port is used, so
 * nothing is sent after a warning.
 */
#include "app/DataBase/trading/futures/futures_placement.h"

#include <cmath>
#include <limits>
#include <utility>

#include "app/DataBase/catalogue/price_decimals.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/quotes/added_info.h"
#include "app/DataBase/quotes/added_info_data.h"
#include "app/DataBase/quotes/advanced_quote.h"
#include "app/DataBase/trading/futures/futures_contracts.h"
#include "app/DataBase/trading/futures/futures_order_requests.h"
#include "app/DataBase/trading/futures/futures_positions.h"
#include "app/DataBase/trading/futures/transaction_def.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/DataBase/trading/futures_records.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/trade_log.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

// Compares the instrument's own market. Code that starts from a position row asks
// FuturesContracts::IsSHF about the row's exchange id instead.
bool isShfOrIne(const StockInfo& stock) {
    return stock.strMarket == "SHF" || stock.strMarket == "INE";
}
bool isOptionOf(const StockInfo& stock) {
    return stock.isOption || stock.strNType == "OPTION";
}

// Answers false so that a caller can show the warning and leave in a single return statement.
bool refuse(const QString& text) {
    GlobalDialogs::ShowWarning(text.toStdString());
    return false;
}

// The far limit a triggered closing order carries to fill when it fires. Where the exchange
// takes no market orders it is the day's limit; unknown, no price can stand in (the last price
// at placement may lie far from the market by the trigger, and the order would rest unfilled).
std::optional<double> triggeredLimit(const StockInfo& stock, bool isBuy) {
    // 0.0 is a real answer here, meaning a market-type order that needs no price. Callers must
    // tell it from nullopt, which means that no limit is known and the order has to be refused.
    if (!FuturesPlacement::takesNoMarketOrders(stock)) return 0.0;
    const auto info = H5FutureData::GetInstance().getInfoByCode(stock.strCodeMarket);
    // Both limits have to be positive although one side is used. Without this test
    // getOrderStopAndProfitPrice would work with a zero limit, or fall back to the last price when
    // there is no entry.
    if (!info || info->iLimitUp <= 0 || info->iLimitDown <= 0) return std::nullopt;
    return FuturesPlacement::getOrderStopAndProfitPrice(stock, isBuy);
}

// The wire carries hands as int32.
bool handsFit(std::int64_t volume) {
    // Zero is refused as well. 2147483647 passes and 2147483648 does not, which the senders rely
    // on when they narrow the volume to int32.
    return volume > 0 && volume <= std::numeric_limits<std::int32_t>::max();
}

// Works for a record type that has BrokerID and InvestorID. The other fields keep the record's own
// defaults until the sender fills them.
template <class R>
R ofAccount() {
    R record;
    const FuturesManager& manager = FuturesManager::GetInstance();
    record.BrokerID = manager.brokerID;
    record.InvestorID = manager.investorID;
    return record;
}

}  // namespace

// The price, the type and the market rule all branch on this test, so a limit type goes together
// with a limit price. A market added here changes all three at once.
bool FuturesPlacement::takesNoMarketOrders(const StockInfo& stock) {
    return isShfOrIne(stock) || (stock.strMarket == "GFEX" && isOptionOf(stock));
}

double FuturesPlacement::getOrderStopAndProfitPrice(const StockInfo& stock, bool isBuy) {
    if (!takesNoMarketOrders(stock)) return 0;
    if (const auto info = H5FutureData::GetInstance().getInfoByCode(stock.strCodeMarket)) {
        // The limits are held in millionths: 81250000 becomes 81.25. A buy takes the upper limit
        // and a sell the lower one, the furthest prices the day allows, so that the order can
        // trade against what is on offer.
        const double limit =
            static_cast<double>(isBuy ? info->iLimitUp : info->iLimitDown) * 0.000001;
        return onTickInside(stock, limit, isBuy);
    }
    // Reached when the added information has no entry for the instrument. The last price goes out
    // without the tick adjustment, and 0 stands for an instrument that has no quote either.
    return stock.tAdvQuote ? stock.tAdvQuote->fPrice : 0;
}

double FuturesPlacement::onTickInside(const StockInfo& stock, double limit, bool isBuy) {
    // The exchange takes whole ticks only; a limit off the grid moves inward so the order
    // stays inside the day's range, and the price sent is the one the form shows.
    double price = limit;
    // With a limit of 81.25 and a tick of 0.02 there are 4062.5 ticks: a buy goes down to 4062
    // ticks, 81.24, and a sell up to 4063 ticks, 81.26. Without a positive tick the limit is only
    // brought to the instrument's decimals.
    if (const double tick =
            FuturesContracts::GetInstance().getContractDataByPriceTick(stock.strCode);
        tick > 0) {
        const double ticks = limit / tick;
        // The 1e-6 absorbs binary rounding of a limit already on the grid. 0.3 / 0.1 gives
        // 2.9999999999999996, and a bare floor would lose a whole tick by answering 2 instead of
        // 3.
        const double whole = isBuy ? std::floor(ticks + 1e-6) : std::ceil(ticks - 1e-6);
        price = whole * tick;
    }
    return inDecimals(stock, price);
}

// Pairs with getOrderStopAndProfitPrice: "2" travels with the far limit, while "G" and "1" travel
// with 0. Both have to be asked for the same instrument.
char FuturesPlacement::getOrderStopAndProfitType(const StockInfo& stock) {
    if (takesNoMarketOrders(stock)) return '2';
    if (stock.strMarket == "CF") return 'G';
    return '1';
}

std::string FuturesPlacement::getOrderStopAndProfitShow(const StockInfo& stock, bool isBuy) {
    return TransactionDef::getDoubleString4(getOrderStopAndProfitPrice(stock, isBuy),
                                            stock.getDecimalType(), stock.getDecimalTypeNuber());
}

// Changes the type and price in place. A market buy "1" on SHF with a limit-up price of 3900 and a
// tick of 1 leaves as "2" at 3900, on CF as "G" at 0. A limit order "2" passes untouched on every
// market, and applying the rule twice gives the same result as once.
void FuturesPlacement::applyMarketRule(const StockInfo& stock, bool isBuy, char& priceType,
                                       double& price) {
    if (takesNoMarketOrders(stock)) {
        if (priceType != '1') return;
        priceType = '2';
        price = getOrderStopAndProfitPrice(stock, isBuy);
    } else if (stock.strMarket == "CF") {
        if (priceType != '1' && priceType != 'G') return;
        priceType = 'G';
        price = 0;
    } else if (priceType == '1') {
        price = 0;
    }
}

// Reads back what priceTypeCode wrote, using the order's direction to separate the two book sides.
// A market order that applyMarketRule turned into "2" cannot be recognised here and shows as a
// limit price, as does a code without a case of its own.
FuturesPlacement::PriceTypeShow FuturesPlacement::getOrderPriceType(const OrderRtn& order) {
    // A buy takes the ask ("8") and queues on the bid ("C"), whatever its offset; a sell the
    // other way round.
    const bool buySide = order.Direction == '0';
    switch (order.OrderPriceType) {
        case '1':
        case 'G':
            return {kMarket, "transactionMarketPrice"};
        case '4':
            return {kLatest, "LatestPrice"};
        case 'C':
            return buySide ? PriceTypeShow{kQueue, "QueuePrice"}
                           : PriceTypeShow{kOpponent, "OpponentPrice"};
        case '8':
            return buySide ? PriceTypeShow{kOpponent, "OpponentPrice"}
                           : PriceTypeShow{kQueue, "QueuePrice"};
        default:
            return {};
    }
}

// The market kind gives a plain "1" whatever the exchange; applyMarketRule adapts it when the
// order is sent. A typed price, and a kind without a case, become a limit order.
char FuturesPlacement::priceTypeCode(int priceKind, bool isBuy) {
    switch (priceKind) {
        case kMarket:
            return '1';
        case kOpponent:
            return isBuy ? '8' : 'C';
        case kQueue:
            return isBuy ? 'C' : '8';
        case kLatest:
            return '4';
        default:
            return '2';
    }
}

// The common end of the ordinary senders. It takes the order by value, since the market rule may
// rewrite its type and price. The checks run before the first change of shared state, so a refused
// order leaves the manager as it was.
bool FuturesPlacement::sendFuturesOrder(Order o) {
    StockInfo* stock = FuturesContracts::getCodeInfo(o.instrumentId);
    if (!stock) return refuse(Own().futuresInstrumentUnknown());
    if (!handsFit(o.volume)) return refuse(Own().futuresLotsOutOfRange());
    // A conditional order keeps the type and price its caller chose. Stop-loss and take-profit
    // orders do pass through the rule, which leaves them alone because their type and price
    // already follow it.
    if (!o.isCondition) applyMarketRule(*stock, o.isBuy, o.priceType, o.price);
    // An order sent before the positions are known could close what is not there.
    if (!FuturesPositions::GetInstance().positionsReady)
        return refuse(Own().futuresPositionsLoading());
    FuturesOrderRequests* port = futuresOrderRequests();
    // No warning is shown for a missing port; the lookup itself writes the log line. A port that
    // is present but offline does warn the user.
    if (!port) return false;
    if (!port->online()) return refuse(Own().futuresOffline());

    const FContractData* contract = FuturesContracts::GetInstance().itemContract1(*stock);
    // Written for each order that passes the checks, and emptied when the contract is unknown, so
    // that the product of an earlier order does not linger.
    FuturesManager::GetInstance().sendOrderProductId =
        contract ? std::optional<std::string>(contract->productId) : std::nullopt;

    auto order = ofAccount<InputOrder>();
    order.InstrumentID = o.instrumentId;
    // Contingent code "1" is the Order default and marks an order without a condition; such an
    // order leaves the exchange blank. An order with a trigger names its market.
    order.ExchangeID = o.contingent == '1' ? std::string() : o.market;
    order.Direction = o.isBuy ? '0' : '1';
    order.OffsetFlag = o.offset;
    order.LimitPrice = inDecimals(*stock, o.price);
    // handsFit has bounded the volume above, so the narrowing keeps its value.
    order.Volume = static_cast<std::int32_t>(o.volume);
    order.OrderPriceType = o.priceType;
    order.TimeCondition = o.timeCondition;
    order.HedgeFlag = '1';
    order.VolumeCondition = '1';
    order.ContingentCondition = o.contingent;
    order.StopPrice = inDecimals(*stock, o.stopPrice);
    TradeLog::futuOrder(order);
    // An unset flag and a false one differ: only sendFuturesOrderCondition sets it, and a false
    // value still makes the port append its int32.
    port->send(order, o.isConditionLine);
    return true;
}

// Always opens: the offset "0" and the day condition "3" come from the defaults of Order. The
// price of a market order starts at 0 and is replaced by the market rule where the exchange wants
// a limit.
bool FuturesPlacement::sendFuturesOrderDefault(const std::string& instrumentId, bool isBuy,
                                               bool isMarket, std::int64_t volume, double price) {
    StockInfo* stock = FuturesContracts::getCodeInfo(instrumentId);
    if (!stock) return refuse(Own().futuresInstrumentDataError());
    Order o;
    o.price = isMarket ? 0 : price;
    o.priceType = isMarket ? '1' : '2';
    o.volume = volume;
    o.instrumentId = instrumentId;
    o.market = stock->strMarket;
    o.isBuy = isBuy;
    return sendFuturesOrder(std::move(o));
}

// Closes against the position row, not against what the caller believes is held. With 5 lots held,
// no number closes 5, 3 closes 3 and 6 is refused. A number of 0 or below gets past this test and
// is stopped by handsFit in sendFuturesOrder.
bool FuturesPlacement::sendFuturesCloseDefault(const std::string& positionKey,
                                               std::optional<std::int64_t> num, double price,
                                               bool isMarket) {
    const FPositionData* row = FuturesPositions::GetInstance().getPositionInfoByID(positionKey);
    if (!row || row->data.Position == 0) return refuse(S().orderError_11());
    const InvestorPosition& p = row->data;
    const std::int64_t volume = num.value_or(p.Position);
    if (volume > p.Position) return refuse(Own().futuresPositionShort());
    // Direction "2" is a long position, which is sold to close; any other direction is bought
    // back.
    const bool isBuy = p.PosiDirection != '2';

    Order o;
    // On the exchanges IsSHF accepts, today's lots and older ones are closed with different codes:
    // "3" for a row whose PositionDate is "1", "4" otherwise. Elsewhere a single close code "1"
    // covers both.
    o.offset = FuturesContracts::IsSHF(p.ExchangeID) ? (p.PositionDate == '1' ? '3' : '4') : '1';
    if (isMarket) {
        StockInfo* stock = FuturesContracts::getCodeInfo(p.InstrumentID);
        if (!stock) return refuse(Own().futuresMarketOrderDataError());
        // An option on GFEX gets "1" here although it takes no market orders. The market rule in
        // sendFuturesOrder then turns it into "2" with the same limit price that is set below.
        o.priceType = isShfOrIne(*stock) ? '2' : stock->strMarket == "CF" ? 'G' : '1';
        // Without limit prices the last price stands in, as for every other market order.
        o.price = getOrderStopAndProfitPrice(*stock, isBuy);
    } else {
        o.priceType = '2';
        o.price = price;
    }
    o.volume = volume;
    o.instrumentId = p.InstrumentID;
    o.market = p.ExchangeID;
    o.isBuy = isBuy;
    return sendFuturesOrder(std::move(o));
}

// Kind 3 is not read from the table: it shares the fallback "7" with values out of range, so no
// input can index past the end.
char FuturesPlacement::conditionCode(int conditionKind) {
    static constexpr char kConditions[] = {'6', '8', '5', '7'};
    return conditionKind >= 0 && conditionKind < 3 ? kConditions[conditionKind] : '7';
}

bool FuturesPlacement::sendFuturesOrderCondition(const std::string& instrumentId, double trigger,
                                                 int conditionKind, int offsetKind, bool isDay,
                                                 bool isBuy, std::int64_t volume, char priceType,
                                                 double price, bool isConditionLine) {
    StockInfo* stock = FuturesContracts::getCodeInfo(instrumentId);
    if (!stock) return refuse(Own().futuresInstrumentDataError());
    Order o;
    o.contingent = conditionCode(conditionKind);
    // Only a limit order "2" carries the caller's price. For the other types it is dropped,
    // whatever the caller passed.
    o.price = priceType == '2' ? price : 0;
    // An offset kind other than 1 and 2 opens a position, so a caller that means to close has to
    // pass one of these two.
    o.offset = offsetKind == 1 ? '1' : offsetKind == 2 ? '3' : '0';
    o.priceType = priceType;
    o.stopPrice = trigger;
    // "3" lasts for the trading day and "5" until it is cancelled.
    o.timeCondition = isDay ? '3' : '5';
    o.volume = volume;
    o.instrumentId = instrumentId;
    o.market = stock->strMarket;
    o.isBuy = isBuy;
    // Makes sendFuturesOrder skip the market rule, which would otherwise rewrite a market type
    // chosen for the moment of the trigger.
    o.isCondition = true;
    o.isConditionLine = isConditionLine;
    return sendFuturesOrder(std::move(o));
}

// Checks the triggers against the last price and prepares the two closing sides before
// sendFuturesPLOrder builds the records. With a last price of 100, a buy may have a stop-loss at
// 95 and a take-profit at 105; a trigger at exactly 100 is refused on either side.
bool FuturesPlacement::sendFuturesPLOrderDefault(const std::string& instrumentId, bool isBuy,
                                                 bool isMarket, std::int64_t volume, double price,
                                                 double takeProfitTrigger, double stopLossTrigger) {
    StockInfo* stock = FuturesContracts::getCodeInfo(instrumentId);
    if (!stock) return refuse(Own().futuresInstrumentDataError());
    const double last = stock->tAdvQuote ? stock->tAdvQuote->fPrice : 0;
    PLOrder o;
    if (stopLossTrigger != 0) {
        // A stop-loss of a buy lies below the last price, of a sell above it.
        if (isBuy ? stopLossTrigger >= last : stopLossTrigger <= last)
            return refuse(Own().futuresStopPriceOutOfRange());
        // Like every closing order it carries the far limit that lets it fill.
        const auto limit = triggeredLimit(*stock, !isBuy);
        if (!limit) return refuse(Own().futuresNoDayLimits());
        o.stopLossPrice = *limit;
        o.stopLossType = getOrderStopAndProfitType(*stock);
        o.stopLossTrigger = stopLossTrigger;
    }
    if (takeProfitTrigger != 0) {
        if (isBuy ? takeProfitTrigger <= last : takeProfitTrigger >= last)
            return refuse(Own().futuresProfitPriceOutOfRange());
        const auto limit = triggeredLimit(*stock, !isBuy);
        if (!limit) return refuse(Own().futuresNoDayLimits());
        o.takeProfitPrice = *limit;
        o.takeProfitType = getOrderStopAndProfitType(*stock);
        o.takeProfitTrigger = takeProfitTrigger;
    }
    o.price = isMarket ? 0 : price;
    o.priceType = isMarket ? '1' : '2';
    o.volume = volume;
    o.instrumentId = instrumentId;
    o.market = stock->strMarket;
    o.isBuy = isBuy;
    return sendFuturesPLOrder(std::move(o));
}

bool FuturesPlacement::sendFuturesPLOrder(PLOrder o) {
    StockInfo* stock = FuturesContracts::getCodeInfo(o.instrumentId);
    if (!stock) return refuse(Own().futuresInstrumentUnknown());
    if (!handsFit(o.volume)) return refuse(Own().futuresLotsOutOfRange());
    // Only the opening order goes through the rule. The closing orders keep the type and price
    // that came with them.
    applyMarketRule(*stock, o.isBuy, o.priceType, o.price);
    if (!FuturesPositions::GetInstance().positionsReady)
        return refuse(Own().futuresPositionsLoading());
    FuturesOrderRequests* port = futuresOrderRequests();
    if (!port) return false;
    if (!port->online()) return refuse(Own().futuresOffline());
    // Builds one record of the group. Account, instrument and volume are the same in each, so a
    // closing order covers the full volume of the opening.
    auto order = [&](bool isBuy, char offset, double price, char type, char time, char contingent,
                     double stop, const std::string& exchange) {
        auto r = ofAccount<InputOrder>();
        r.InstrumentID = o.instrumentId;
        r.ExchangeID = exchange;
        r.Direction = isBuy ? '0' : '1';
        r.OffsetFlag = offset;
        r.LimitPrice = inDecimals(*stock, price);
        r.Volume = static_cast<std::int32_t>(o.volume);
        r.OrderPriceType = type;
        r.TimeCondition = time;
        r.HedgeFlag = '1';
        r.VolumeCondition = '1';
        r.ContingentCondition = contingent;
        r.StopPrice = inDecimals(*stock, stop);
        return r;
    };
    InputPLOrder pl;
    TradeLog::write("止损开仓 start");
    pl.Open = order(o.isBuy, '0', o.price, o.priceType, '3', '1', 0, "");
    TradeLog::write("开仓订单:");
    TradeLog::futuOrder(pl.Open);
    // The closing orders sell what a buy opened, and close today's position on SHF and INE.
    const char offset = isShfOrIne(*stock) ? '3' : '1';
    // A close-today order goes as a day order, "3"; the others stay until cancelled, "5".
    // sendFuturesOrderLossProfit keeps the same pairing.
    const char time = isShfOrIne(*stock) ? '3' : '5';
    // Condition "2" marks the stop-loss and "3" the take-profit, as in sendFuturesOrderLossProfit.
    // A trigger of 0 adds no order.
    if (o.stopLossTrigger > 0) {
        pl.Attached.push_back(order(!o.isBuy, offset, o.stopLossPrice, o.stopLossType, time, '2',
                                    o.stopLossTrigger, o.market));
        TradeLog::write("止损单:");
        TradeLog::futuOrder(pl.Attached.back());
    }
    if (o.takeProfitTrigger > 0) {
        pl.Attached.push_back(order(!o.isBuy, offset, o.takeProfitPrice, o.takeProfitType, time,
                                    '3', o.takeProfitTrigger, o.market));
        TradeLog::write("止盈单:");
        TradeLog::futuOrder(pl.Attached.back());
    }
    TradeLog::write("止损开仓 end");
    // The opening and its closing orders leave in a single request; with neither trigger set,
    // Attached is empty.
    port->send(pl);
    return true;
}

// Does not compare the trigger with the last price or the volume with the lots held.
// judgeFuturesOrderLossProfit makes those checks, sends nothing itself, and has to be called
// first.
bool FuturesPlacement::sendFuturesOrderLossProfit(const std::string& instrumentId, bool isStopLoss,
                                                  std::int64_t volume,
                                                  const std::string& positionKey, double trigger) {
    const FPositionData* row = FuturesPositions::GetInstance().getPositionInfoByID(positionKey);
    if (!row) return refuse(Own().futuresOrderDataError());
    StockInfo* stock = FuturesContracts::getCodeInfo(instrumentId);
    if (!stock) return refuse(Own().futuresInstrumentDataError());
    const InvestorPosition& p = row->data;
    // The order closes the position: it sells a long and buys a short, and must be able to
    // fill once triggered.
    const bool isBuy = !row->isLong;
    const bool shfe = FuturesContracts::IsSHF(p.ExchangeID);
    Order o;
    o.contingent = isStopLoss ? '2' : '3';
    const auto limit = triggeredLimit(*stock, isBuy);
    if (!limit) return refuse(Own().futuresNoDayLimits());
    o.priceType = getOrderStopAndProfitType(*stock);
    o.price = *limit;
    o.offset = shfe ? (p.PositionDate == '1' ? '3' : '4') : '1';
    // Only today's lots on an IsSHF exchange use a day order, matching the close-today offset "3"
    // chosen above; older lots and other exchanges use "5".
    o.timeCondition = shfe && p.PositionDate == '1' ? '3' : '5';
    o.stopPrice = trigger;
    o.volume = volume;
    o.instrumentId = instrumentId;
    o.market = stock->strMarket;
    o.isBuy = isBuy;
    return sendFuturesOrder(std::move(o));
}

bool FuturesPlacement::judgeFuturesOrderLossProfit(
    const std::string& instrumentId, double stopLossPrice, std::int64_t takeProfitVolume,
    std::int64_t stopLossVolume, const std::string& positionKey, double takeProfitPrice) {
    const FPositionData* row = FuturesPositions::GetInstance().getPositionInfoByID(positionKey);
    if (!row) return refuse(Own().futuresOrderDataError());
    // A trigger that is not a number would never compare and would pass every range check.
    if (stopLossPrice == 0 || takeProfitPrice == 0 || std::isnan(stopLossPrice) ||
        std::isnan(takeProfitPrice) || std::isinf(stopLossPrice) || std::isinf(takeProfitPrice))
        return refuse(Own().futuresStopPricesInvalid());
    // Zero, infinities and NaN are already refused, so the sign alone tells a set trigger from an
    // unset one. A caller passes a negative value for the side it leaves out.
    const bool stopSet = stopLossPrice > 0;
    const bool profitSet = takeProfitPrice > 0;
    if (!stopSet && !profitSet) return refuse(Own().futuresStopPricesEmpty());
    const std::int64_t held = row->data.Position;
    // Each side is tested against the whole position separately: with 5 lots held, a take-profit
    // of 5 and a stop-loss of 5 both pass.
    if (profitSet && (takeProfitVolume <= 0 || takeProfitVolume > held))
        return refuse(S().futuPLNumberErr0());
    if (stopSet && (stopLossVolume <= 0 || stopLossVolume > held))
        return refuse(S().futuPLNumberErr1());
    StockInfo* stock = FuturesContracts::getCodeInfo(instrumentId);
    if (!stock) return refuse(Own().futuresInstrumentDataError());
    // Without a quote there is no side of the market to check a trigger against.
    if (!stock->tAdvQuote)
        return refuse(stopSet ? Own().futuresStopPriceOutOfRange()
                              : Own().futuresProfitPriceOutOfRange());
    const double last = stock->tAdvQuote->fPrice;
    // The comparison is strict. For a long with a last price of 100 a stop-loss at 100 is refused,
    // since its condition would already be met; for a short the stop-loss must lie above 100.
    if (stopSet && (row->isLong ? stopLossPrice >= last : stopLossPrice <= last))
        return refuse(Own().futuresStopPriceOutOfRange());
    if (profitSet && (row->isLong ? takeProfitPrice <= last : takeProfitPrice >= last))
        return refuse(Own().futuresProfitPriceOutOfRange());
    return true;
}

bool FuturesPlacement::sendFuturesParkedOrderDefault(const std::string& instrumentId,
                                                     int offsetKind, bool isBuy, bool isMarket,
                                                     std::int64_t volume, double price) {
    const char offset = offsetKind == 1 ? '1' : offsetKind == 2 ? '3' : '0';
    // Parked orders sent this way are day orders, "3".
    return sendFuturesParkedOrder(instrumentId, isBuy, price, volume, isMarket ? '1' : '2', '3',
                                  offset);
}

bool FuturesPlacement::sendFuturesParkedOrder(const std::string& instrumentId, bool isBuy,
                                              double price, std::int64_t volume, char priceType,
                                              char timeCondition, char offsetFlag) {
    StockInfo* stock = FuturesContracts::getCodeInfo(instrumentId);
    if (!stock) return refuse(Own().futuresInstrumentUnknown());
    if (!handsFit(volume)) return refuse(Own().futuresLotsOutOfRange());
    if (priceType == '1') price = 0;
    // The rule applies when the order is parked, so a market order on SHF keeps the day limit
    // known at that moment as its price.
    applyMarketRule(*stock, isBuy, priceType, price);
    FuturesOrderRequests* port = futuresOrderRequests();
    if (!port) return false;
    if (!port->online()) return refuse(Own().futuresOffline());
    auto order = ofAccount<ParkedOrder>();
    order.InstrumentID = instrumentId;
    order.Direction = isBuy ? '0' : '1';
    order.OffsetFlag = offsetFlag;
    order.LimitPrice = inDecimals(*stock, price);
    order.Volume = static_cast<std::int32_t>(volume);
    order.OrderPriceType = priceType;
    order.TimeCondition = timeCondition;
    TradeLog::futuParkedOrder(order);
    port->send(order);
    return true;
}

// Looks the port up on each call. On null the senders return false without a dialog of their own.
FuturesOrderRequests* futuresOrderRequests() {
    return engine::PortRegistry::current().require<FuturesOrderRequests>();
}

}  // namespace quillon
