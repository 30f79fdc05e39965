/*
 * Passes the order, trade and parked-order replies on to the books that keep them, holding no
 * state of its own. The choice made here is the instance: single rows go to today's books, history
 * pages to the history ones.
 */
#include "app/DataBase/trading/futures/futures_order_ports.h"

#include "app/DataBase/trading/futures/futures_order_books.h"

namespace quillon {
namespace {
FuturesCommissionManager& orders() {
    return FuturesCommissionManager::GetInstance();
}
FuturesPrepartionManager& parked() {
    return FuturesPrepartionManager::GetInstance();
}
}  // namespace

// Leaves the book's history and new-order flags at their default, false.
void WindowFuturesOrderBooks::addCommissionData(const std::optional<OrderRtn>& order, bool last) {
    orders().addCommissionData(order, last);
}
void WindowFuturesOrderBooks::futuRtnOrderCall(const OrderRtn& order) {
    orders().futuRtnOrderCall(order);
}
void WindowFuturesOrderBooks::futuRtnOrderCallFaile(const OrderRtn& order) {
    orders().futuRtnOrderCallFaile(order);
}
void WindowFuturesOrderBooks::futuRtnOrderCallFaile2(const OrderActionRtn& action) {
    orders().futuRtnOrderCallFaile2(action);
}
void WindowFuturesOrderBooks::addCommissionData2(const HisOrderRtn& page) {
    FuturesCommissionManager::GetHisInstance().addCommissionData2(page);
}
void WindowFuturesOrderBooks::addTradeData(const std::optional<TradeRtn>& trade, bool last) {
    FuturesTradeManager::GetInstance().addTradeData(trade, last);
}
// There is one history book per trade tab, so the instance is looked up on each call and must not
// be cached.
void WindowFuturesOrderBooks::addTradeData2(const HisTradeRtn& page) {
    FuturesTradeManager::GetHisInstance().addTradeData2(page);
}
// Answers only whether the row exists, so the book's pointer does not leave this layer.
bool WindowFuturesOrderBooks::hasPrepartion(const std::string& parkedOrderId) {
    return parked().getPrepartionInfoByID(parkedOrderId) != nullptr;
}
void WindowFuturesOrderBooks::operationCallback() {
    parked().operationCallback();
}
void WindowFuturesOrderBooks::addPrepartionData(const std::optional<ParkedOrderRtn>& row,
                                                bool last) {
    parked().addPrepartionData(row, last);
}
void WindowFuturesOrderBooks::onRemoveOrderCall() {
    parked().onRemoveOrderCall();
}

}  // namespace quillon
