/*
 * Simulates one futures account: it keeps orders, positions and last prices, and fills orders
 * against those prices. An order enters through place, which fills it at once if a known price
 * crosses it; otherwise it rests until setPrice reaches it. Both paths go through fill, which has
 * book change the position and the totals, and then reports copies in Events. Positions are keyed
 * by instrument plus "_0" for long and "_1" for short. There is no locking here, so callers must
 * serialise access.
 */
#include "sandbox/services/futures/matching_engine.h"

#include <algorithm>

namespace quillon::sandbox {
namespace {

// Part filled ('1') and waiting ('3') orders can still fill or be cancelled; '0' (filled) and '5'
// (cancelled or refused) are final.
bool isOpen(char status) {
    return status == '1' || status == '3';
}

// A buy fills at or below its limit, a sell at or above.
bool crosses(const MatchingEngine::Order& order, double price) {
    if (order.priceType == '1') return true;
    return order.direction == '0' ? price <= order.limitPrice : price >= order.limitPrice;
}

}  // namespace

MatchingEngine::MatchingEngine(Settings settings) : settings_(settings) {}

std::optional<double> MatchingEngine::price(const std::string& instrument) const {
    const auto it = prices_.find(instrument);
    if (it == prices_.end()) return std::nullopt;
    return it->second;
}

MatchingEngine::Events MatchingEngine::setPrice(const std::string& instrument, double price) {
    prices_[instrument] = price;
    Events events;
    for (Order& order : orders_) {
        if (order.instrument != instrument || !isOpen(order.status) || !crosses(order, price))
            continue;
        // An order that met no price when it came in takes the market as it would have then;
        // one that rested in the book fills at its own limit.
        fill(order, order.priceType == '1' || order.unpriced ? price : order.limitPrice, events);
    }
    // Cleared after the fills, which still need the flag, and also on orders that did not cross.
    // An unpriced buy with limit 3480 that sees 3490 first now counts as resting, so a later 3470
    // fills it at 3480.
    for (Order& order : orders_)
        if (order.instrument == instrument) order.unpriced = false;
    return events;
}

MatchingEngine::Events MatchingEngine::place(Order order, std::int64_t now) {
    now_ = now;
    order.sysId = "S" + std::to_string(nextSys_++);
    order.insertTime = now;
    order.status = '3';
    order.submitStatus = '3';
    Events events;
    // A triggered close beyond the position is refused as the exchange would.
    if (closesTooMuch(order)) {
        order.status = '5';
        order.submitStatus = '4';
    }
    // Stored only after closesTooMuch has run, since that subtracts the open closes in orders_ and
    // would count this order against itself. Refused orders are stored as well.
    orders_.push_back(order);
    Order& placed = orders_.back();
    events.orders.push_back(placed);
    if (placed.status == '5') return events;
    // A marketable limit takes the market's price, as on an exchange, not its own limit.
    const auto last = price(placed.instrument);
    placed.unpriced = !last;
    if (last && crosses(placed, *last)) fill(placed, *last, events);
    return events;
}

bool MatchingEngine::closesTooMuch(const Order& order) const {
    if (order.offset == '0') return false;
    // A buy closes a short position, a sell a long one.
    const auto it = positions_.find(order.instrument + (order.direction == '0' ? "_1" : "_0"));
    int free = it == positions_.end() ? 0 : it->second.volume;
    // Closes already waiting reserve their unfilled part; the filled part has left the position.
    // With 5 long and a waiting sell of 3 that has traded 1, 3 are free, so closing 4 is refused.
    for (const Order& waiting : orders_)
        if (waiting.instrument == order.instrument && waiting.direction == order.direction &&
            waiting.offset != '0' && isOpen(waiting.status))
            free -= waiting.volume - waiting.traded;
    return order.volume > free;
}

std::optional<MatchingEngine::Order> MatchingEngine::cancel(const std::string& orderId) {
    for (Order& order : orders_) {
        if (order.orderId != orderId || !isOpen(order.status)) continue;
        order.status = '5';
        return order;
    }
    return std::nullopt;
}

void MatchingEngine::fill(Order& order, double price, Events& events) {
    int volume = order.volume - order.traded;
    // The cap applies to each order separately, and zero or less means no cap. With a cap of 2, an
    // order for 5 fills as 2, 2 and 1, with status '1', '1' and '0'.
    if (settings_.volumePerTick > 0) volume = std::min(volume, settings_.volumePerTick);
    if (volume <= 0) return;
    Trade trade;
    book(order, volume, price, trade);
    order.traded += volume;
    order.status = order.traded == order.volume ? '0' : '1';
    events.trades.push_back(trade);
    trades_.push_back(trade);
    events.orders.push_back(order);
}

void MatchingEngine::book(const Order& order, int volume, double price, Trade& trade) {
    trade.tradeId = "T" + std::to_string(nextTrade_++);
    trade.orderSysId = order.sysId;
    trade.instrument = order.instrument;
    trade.exchange = order.exchange;
    trade.direction = order.direction;
    trade.offset = order.offset;
    trade.price = price;
    trade.volume = volume;
    trade.time = now_;
    commission_ += settings_.commissionPerHand * volume;
    const double mult = settings_.multiplier;
    if (order.offset == '0') {
        Position& p = positions_[order.instrument + (order.direction == '0' ? "_0" : "_1")];
        p.instrument = order.instrument;
        // An order without an exchange adds to the position where it is held.
        if (!order.exchange.empty()) p.exchange = order.exchange;
        p.posiDirection = order.direction == '0' ? '2' : '3';
        p.volume += volume;
        p.today += volume;
        p.openCost += price * volume * mult;
        return;
    }
    // A buy closes a short position, a sell a long one.
    Position& p = positions_[order.instrument + (order.direction == '0' ? "_1" : "_0")];
    const int closed = std::min(volume, p.volume);
    // Leaves before the division below, which needs a volume above zero.
    if (closed <= 0) return;
    // openCost is the total cost, so the average comes from dividing it back. With multiplier 10,
    // 2 at 3500 and 1 at 3530 cost 105300, an average of 3510; selling 1 at 3520 earns 100 and
    // leaves 70200, still 3510 each.
    const double average = p.openCost / (p.volume * mult);
    const double sign = p.posiDirection == '2' ? 1 : -1;
    trade.closeProfit = sign * (price - average) * closed * mult;
    closeProfit_ += trade.closeProfit;
    p.openCost -= average * closed * mult;
    p.volume -= closed;
    // Closes use up volume from earlier days first. With 5 held, 3 of them from today, closing 1
    // leaves today at 3 and closing 3 leaves it at 2.
    p.today = std::min(p.today, p.volume);
}

std::vector<MatchingEngine::Order> MatchingEngine::orders() const {
    return orders_;
}

std::vector<MatchingEngine::Position> MatchingEngine::positions() const {
    std::vector<Position> out;
    const double mult = settings_.multiplier;
    for (const auto& [key, p] : positions_) {
        // Closed-out positions stay in the map. The skip also protects the division below, which
        // is evaluated even when a price is known.
        if (p.volume == 0) continue;
        Position row = p;
        // Without a price the position is valued at its average cost, so its profit is zero.
        const double last = price(p.instrument).value_or(p.openCost / (p.volume * mult));
        const double sign = p.posiDirection == '2' ? 1 : -1;
        row.margin = last * p.volume * mult * settings_.marginRate;
        row.profit = sign * (last * p.volume * mult - p.openCost);
        out.push_back(row);
    }
    return out;
}

MatchingEngine::Funds MatchingEngine::funds() const {
    Funds f;
    f.preBalance = settings_.balance;
    f.commission = commission_;
    f.closeProfit = closeProfit_;
    for (const Position& p : positions()) {
        f.margin += p.margin;
        f.positionProfit += p.profit;
    }
    // A balance of 100000 with close profit 100, commission 6, position profit 200 and margin 7040
    // leaves 93254 available.
    f.available = f.preBalance + f.closeProfit - f.commission + f.positionProfit - f.margin;
    return f;
}

}  // namespace quillon::sandbox
