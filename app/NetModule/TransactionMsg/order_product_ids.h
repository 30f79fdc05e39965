#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

namespace quillon {

struct OrderRtn;

// The product id of each futures order in flight, kept for that order's insert error return,
// which picks the trading-right notice by it. An order is sent without its reference: it is
// keyed by instrument until the first return that names the order gives its OrderID.
//
// Keyed rather than one slot that any reply clears: a funds push or another order's return
// between an order and its error return must neither take nor lose that order's product id.
class OrderProductIds {
  public:
    // Orders whose outcome never came are forgotten, oldest first, beyond this many.
    static constexpr std::size_t kKept = 64;

    void sent(const std::string& instrumentId, std::optional<std::string> productId);
    // A return naming the order: keys the oldest unnamed order of its instrument by its OrderID.
    void seen(const OrderRtn& order);
    // The order's insert error return: gives its product id and forgets the order.
    std::optional<std::string> take(const OrderRtn& order);

    std::size_t size() const { return orders_.size(); }

  private:
    struct Order {
        std::string orderId;  // empty until a return names it
        std::string instrumentId;
        std::optional<std::string> productId;
    };
    std::deque<Order>::iterator find(const OrderRtn& order);

    std::deque<Order> orders_;
};

}  // namespace quillon
