/*
 * Keeps the orders in flight in a queue, oldest at the front, and matches each return to one of
 * them. A return that names an order ties its id to an entry, and the insert error return removes
 * that entry.
 */
#include "app/NetModule/TransactionMsg/order_product_ids.h"

#include <algorithm>

#include "app/DataBase/trading/futures_records.h"

namespace quillon {

void OrderProductIds::sent(const std::string& instrumentId, std::optional<std::string> productId) {
    orders_.push_back(Order{{}, instrumentId, std::move(productId)});
    if (orders_.size() > kKept) orders_.pop_front();
}

std::deque<OrderProductIds::Order>::iterator OrderProductIds::find(const OrderRtn& order) {
    if (!order.OrderID.empty()) {
        const auto named = std::find_if(orders_.begin(), orders_.end(),
                                        [&](const Order& o) { return o.orderId == order.OrderID; });
        if (named != orders_.end()) return named;
    }
    // Needed even for a return with an OrderID, since its order may still be unnamed. With two
    // unnamed orders of one instrument, the earlier one matches.
    return std::find_if(orders_.begin(), orders_.end(), [&](const Order& o) {
        return o.orderId.empty() && o.instrumentId == order.InstrumentID;
    });
}

void OrderProductIds::seen(const OrderRtn& order) {
    if (order.OrderID.empty()) return;
    const auto it = find(order);
    if (it != orders_.end()) it->orderId = order.OrderID;
}

std::optional<std::string> OrderProductIds::take(const OrderRtn& order) {
    const auto it = find(order);
    if (it == orders_.end()) return std::nullopt;
    // Moved out before erase destroys the entry.
    std::optional<std::string> productId = std::move(it->productId);
    orders_.erase(it);
    return productId;
}

}  // namespace quillon
