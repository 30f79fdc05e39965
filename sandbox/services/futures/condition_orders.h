#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sandbox/services/futures/matching_engine.h"

namespace quillon::sandbox {

// The condition orders one investor holds at the gateway. An order waits untriggered ('b')
// until the last price meets its condition on the trigger price; it is then marked triggered
// ('c') and handed back as an ordinary order for the matching engine. Until then it can be
// changed or deleted ('5'). The ask and bid conditions are judged on the last price: the
// simulated market has one price per contract.
class ConditionOrders {
  public:
    using Order = MatchingEngine::Order;

    // What a change request carries; the rest of the order stays.
    struct Change {
        double stopPrice = 0;
        char direction = '0';
        char offset = '0';
        double limitPrice = 0;
        int volume = 0;
        char priceType = '2';
        char timeCondition = '3';
        char contingent = '6';
    };

    // The order as it is now held, or the gateway's refusal.
    struct Outcome {
        std::optional<Order> order;
        std::int32_t error = 0;
        std::string_view text;
    };

    // The order met its condition: `condition` is the held row now triggered, `order` the
    // ordinary order to place (no id yet).
    struct Triggered {
        Order condition;
        Order order;
    };

    // "5" to "9" and "A" to "H": a condition on a price.
    static bool isCondition(char contingent);
    // Whether `price` meets the condition on `trigger`.
    static bool meets(char contingent, double price, double trigger);

    // Stores a new condition order untriggered; refused when its numbers are unusable.
    Outcome add(Order order, std::int64_t now);
    bool holds(const std::string& orderId) const;
    Outcome modify(const std::string& orderId, const Change& change);
    Outcome remove(const std::string& orderId);
    // The orders of the instrument that this price triggers, in the order they were placed.
    std::vector<Triggered> setPrice(const std::string& instrument, double price);

    const std::vector<Order>& orders() const { return orders_; }

  private:
    Order* pending(const std::string& orderId);

    std::vector<Order> orders_;
};

}  // namespace quillon::sandbox
