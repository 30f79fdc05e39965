/*
 * Keeps one investor's stop-loss and take-profit orders as rows that are never erased, only moved
 * on from status 'b'. A price goes to reached, which marks the rows it triggers and returns
 * copies; fired then turns such a copy into a market order for the caller to place. remove and
 * reached both skip rows that have left 'b', so an order is either triggered or deleted, never
 * both. Parsing is static and touches no rows.
 */
#include "sandbox/services/futures/profit_loss_orders.h"

#include <algorithm>
#include <utility>

#include "sandbox/services/body.h"

namespace quillon::sandbox {

// The reads follow the wire order, so unused fields are read as well to reach the next one. The
// reader is left just behind the last text, where a caller can read on.
MatchingEngine::Order ProfitLossOrders::readInputOrder(BodyReader& r) {
    MatchingEngine::Order o;
    r.str();  // broker
    r.str();  // investor
    o.instrument = r.str();
    o.exchange = r.str();
    o.direction = static_cast<char>(r.u8());
    o.offset = static_cast<char>(r.u8());
    o.limitPrice = r.f64();
    o.volume = static_cast<int>(r.u32());
    o.priceType = static_cast<char>(r.u8());
    o.timeCondition = static_cast<char>(r.u8());
    r.u8();  // hedge
    r.u8();  // volume condition
    o.contingent = static_cast<char>(r.u8());
    o.stopPrice = r.f64();
    r.u32();
    r.str();
    return o;
}

bool ProfitLossOrders::asksProfitLoss(std::span<const std::uint8_t> body) {
    BodyReader r(body);
    const MatchingEngine::Order o = readInputOrder(r);
    return r.ok() && isProfitLoss(o.contingent);
}

const MatchingEngine::Order& ProfitLossOrders::add(MatchingEngine::Order order, std::int64_t now) {
    order.status = 'b';
    order.submitStatus = '3';
    order.insertTime = now;
    // A held order has no exchange number yet, so one that came with the record is dropped.
    order.sysId.clear();
    rows_.push_back(std::move(order));
    // The reference points into the vector and holds only until the next add.
    return rows_.back();
}

bool ProfitLossOrders::holds(const std::string& orderId) const {
    return std::any_of(rows_.begin(), rows_.end(),
                       [&](const MatchingEngine::Order& o) { return o.orderId == orderId; });
}

std::optional<MatchingEngine::Order> ProfitLossOrders::remove(const std::string& orderId) {
    for (MatchingEngine::Order& o : rows_) {
        if (o.orderId != orderId || o.status != 'b') continue;
        o.status = '5';
        return o;
    }
    return std::nullopt;
}

std::vector<MatchingEngine::Order> ProfitLossOrders::reached(const std::string& instrument,
                                                             double price) {
    std::vector<MatchingEngine::Order> out;
    for (MatchingEngine::Order& o : rows_) {
        if (o.instrument != instrument || o.status != 'b') continue;
        const bool sell = o.direction == '1';
        const bool stopLoss = o.contingent == '2';
        const bool atOrBelow = sell == stopLoss;
        // A sell stop-loss at 3600 gives sell == stopLoss, so 3601 is passed over and 3600
        // triggers. A buy stop-loss gives false, so 3599 is passed over and 3600 triggers.
        if (atOrBelow ? price > o.stopPrice : price < o.stopPrice) continue;
        // Set before the copy, so that the copy also says 'c' and the next price skips the row.
        o.status = 'c';
        out.push_back(o);
    }
    return out;
}

MatchingEngine::Order ProfitLossOrders::fired(const MatchingEngine::Order& held,
                                              std::string orderId) {
    MatchingEngine::Order o;
    o.orderId = std::move(orderId);
    o.instrument = held.instrument;
    o.exchange = held.exchange;
    o.direction = held.direction;
    o.offset = held.offset;
    // The rest keeps its defaults, above all contingent '1', so the new order is an ordinary one
    // and is not held again.
    o.priceType = '1';
    o.volume = held.volume;
    return o;
}

}  // namespace quillon::sandbox
