// The futures gateway's condition orders: held untriggered, listed by their query (3036),
// triggered by the ticks, changed or deleted by 3037.
#include "sandbox/services/futures/condition_orders.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <string_view>

#include "sandbox/gateway.h"
#include "sandbox/services/body.h"
#include "sandbox/services/futures/futures_gateway_service.h"
#include "sandbox/services/futures/futures_investor.h"

namespace quillon::sandbox {
namespace {

// Keeps each investor's price-conditioned orders in a list and turns one into an ordinary engine
// order when a price meets its condition. ConditionOrders changes only a row's status when it
// triggers or is deleted, so finished rows stay in the list. It takes no lock and sends nothing:
// the FuturesGatewayService methods further down decode requests, call it and write the replies.
// The query and change handlers lock mutex_ themselves, while placeCondition and triggerConditions
// take no lock and work on the Investor their caller passes in.
constexpr char kNotTriggered = 'b';
constexpr char kTriggered = 'c';
constexpr char kCancelled = '5';
constexpr std::int32_t kNoData = -100;
constexpr std::int32_t kBadOrder = 15;
constexpr std::int32_t kNotPending = 25;

bool positive(double v) {
    // Infinity would pass v > 0 alone, so finiteness is tested as well.
    return std::isfinite(v) && v > 0;
}

bool oneOf(char c, std::string_view codes) {
    return c != 0 && codes.find(c) != std::string_view::npos;
}

// Whether the numbers and codes of a condition order are ones the gateway can act on.
bool usable(const ConditionOrders::Order& o) {
    // Both add and modify run this before storing, so setPrice can compare with stopPrice
    // unchecked. A limit price is demanded for price type '2' alone; for the other types it is not
    // looked at.
    return ConditionOrders::isCondition(o.contingent) && positive(o.stopPrice) && o.volume > 0 &&
           oneOf(o.direction, "01") && oneOf(o.offset, "0134") && oneOf(o.priceType, "12348CG") &&
           oneOf(o.timeCondition, "35") && (o.priceType != '2' || positive(o.limitPrice));
}

std::int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

bool ConditionOrders::isCondition(char contingent) {
    // The same twelve codes have a case in meets. A code added here but not there would be
    // accepted and then never trigger.
    return oneOf(contingent, "56789ABCDEFH");
}

bool ConditionOrders::meets(char contingent, double price, double trigger) {
    // With a trigger of 3500, '5' needs a price above it, so 3500 does nothing and 3501 fires,
    // while '6' fires at 3500 already. '7' and '8' mirror this downwards.
    switch (contingent) {
        case '5':
        case '9':
        case 'D':
            return price > trigger;
        case '6':
        case 'A':
        case 'E':
            return price >= trigger;
        case '7':
        case 'B':
        case 'F':
            return price < trigger;
        case '8':
        case 'C':
        case 'H':
            return price <= trigger;
        default:
            return false;
    }
}

ConditionOrders::Outcome ConditionOrders::add(Order order, std::int64_t now) {
    if (!usable(order)) return {std::nullopt, kBadOrder, "条件单参数错误"};
    // The state is set here whatever the caller filled in, but the order id is kept: later changes
    // and deletions find the row by it.
    order.status = kNotTriggered;
    order.submitStatus = '3';
    order.traded = 0;
    order.insertTime = now;
    orders_.push_back(order);
    return {order};
}

bool ConditionOrders::holds(const std::string& orderId) const {
    // Looks at rows in any state, unlike pending. An id that has triggered or been deleted still
    // counts as held, so a late change gets the refusal from modify or remove.
    return std::any_of(orders_.begin(), orders_.end(),
                       [&](const Order& o) { return o.orderId == orderId; });
}

ConditionOrders::Order* ConditionOrders::pending(const std::string& orderId) {
    const auto it = std::find_if(orders_.begin(), orders_.end(), [&](const Order& o) {
        return o.orderId == orderId && o.status == kNotTriggered;
    });
    // The pointer leads into orders_, so use it before anything is added: a push_back may move the
    // rows.
    return it == orders_.end() ? nullptr : &*it;
}

ConditionOrders::Outcome ConditionOrders::modify(const std::string& orderId, const Change& change) {
    Order* held = pending(orderId);
    if (!held) return {std::nullopt, kNotPending, "条件单已触发或已删除"};
    Order changed = *held;
    changed.stopPrice = change.stopPrice;
    changed.direction = change.direction;
    changed.offset = change.offset;
    // A price left in the request for another price type is dropped, so the row does not show a
    // limit that has no effect.
    changed.limitPrice = change.priceType == '2' ? change.limitPrice : 0;
    changed.volume = change.volume;
    changed.priceType = change.priceType;
    changed.timeCondition = change.timeCondition;
    changed.contingent = change.contingent;
    // A refused change leaves the order as it was.
    if (!usable(changed)) return {std::nullopt, kBadOrder, "条件单参数错误"};
    *held = changed;
    return {changed};
}

ConditionOrders::Outcome ConditionOrders::remove(const std::string& orderId) {
    Order* held = pending(orderId);
    if (!held) return {std::nullopt, kNotPending, "条件单已触发或已删除"};
    // The row is marked, not erased. The query goes on listing it, and a second deletion finds no
    // pending row and is refused with 25.
    held->status = kCancelled;
    held->submitStatus = '3';
    return {*held};
}

std::vector<ConditionOrders::Triggered> ConditionOrders::setPrice(const std::string& instrument,
                                                                  double price) {
    std::vector<Triggered> out;
    for (Order& held : orders_) {
        if (held.instrument != instrument || held.status != kNotTriggered ||
            !meets(held.contingent, price, held.stopPrice))
            continue;
        // Marked before the copies are made, so the returned condition row already shows 'c' and
        // the next tick passes this order over.
        held.status = kTriggered;
        Order order = held;
        // The ids stay with the condition row; triggerConditions gives the ordinary order a new
        // one before placing it.
        order.orderId.clear();
        order.sysId.clear();
        // The trigger fields are reset, so what reaches the engine no longer carries a price
        // condition.
        order.contingent = '1';
        order.stopPrice = 0;
        order.isConditionLine = 0;
        order.status = '3';
        // The last, opponent and queue prices are all the one price of the simulated market.
        if (order.priceType != '1' && order.priceType != '2') order.limitPrice = price;
        out.push_back({held, std::move(order)});
    }
    return out;
}

// --- the gateway's side -------------------------------------------------------------------

void FuturesGatewayService::placeCondition(GatewaySession& s, Investor& inv,
                                           MatchingEngine::Order order) {
    // The Outcome holds a copy of the stored row, or no order when the numbers were refused; in
    // that case nothing was added to the list.
    const ConditionOrders::Outcome held = inv.conditions.add(order, nowSeconds());
    if (!held.order) {
        // As for any order the gateway does not place: the insert reply with the order.
        order.status = kCancelled;
        order.submitStatus = '4';
        BodyWriter w = reply(3022, held.error, held.text);
        s.send(orderRtn(w, order).take());
        return;
    }
    BodyWriter w = reply(3501);
    s.send(orderRtn(w, *held.order)
               .u32(static_cast<std::uint32_t>(held.order->isConditionLine))
               .take());
}

void FuturesGatewayService::onQryConditionOrder(GatewaySession& s, Body) {
    std::lock_guard lock(mutex_);
    Investor* inv = investorOf(s.id());
    // An unknown session is treated like an investor without condition orders: both get the single
    // no-data reply.
    const auto rows = inv ? inv->conditions.orders() : std::vector<MatchingEngine::Order>{};
    if (rows.empty()) return s.send(reply(3514, kNoData).take());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        BodyWriter w = reply(3514);
        // The leading byte marks the last row: three orders are sent as three messages starting 0,
        // 0, 1.
        w.u8(i + 1 == rows.size() ? 1 : 0);
        orderRtn(w, rows[i]).u32(static_cast<std::uint32_t>(rows[i].isConditionLine));
        s.send(w.take());
    }
}

void FuturesGatewayService::onUpdatePLCondOrder(GatewaySession& s, Body body) {
    BodyReader r(body);
    // Fields are read strictly in wire order, so even unused strings must be read to reach the
    // ones after them.
    r.str();  // broker
    r.str();  // investor
    const std::string orderId = r.str();
    const char action = static_cast<char>(r.u8());
    ConditionOrders::Change change;
    change.stopPrice = r.f64();
    change.direction = static_cast<char>(r.u8());
    change.offset = static_cast<char>(r.u8());
    change.limitPrice = r.f64();
    change.volume = static_cast<std::int32_t>(r.u32());
    change.priceType = static_cast<char>(r.u8());
    change.timeCondition = static_cast<char>(r.u8());
    change.contingent = static_cast<char>(r.u8());
    {
        std::lock_guard lock(mutex_);
        Investor* inv = investorOf(s.id());
        // The id decides who handles the request. One that is not a condition order goes to
        // onUpdateProfitLossOrder, which gets the whole body again and is called after this block
        // has released mutex_.
        if (inv && inv->conditions.holds(orderId)) {
            const ConditionOrders::Outcome done = action == '1'
                                                      ? inv->conditions.remove(orderId)
                                                      : inv->conditions.modify(orderId, change);
            s.send(reply(3037, done.error, done.text).take());
            // A refusal ends with the reply; only a change that took effect is followed by the
            // 3501 row.
            if (!done.order) return;
            BodyWriter w = reply(3501);
            orderRtn(w, *done.order).u32(static_cast<std::uint32_t>(done.order->isConditionLine));
            s.send(w.take());
            return;
        }
    }
    onUpdateProfitLossOrder(s, body);
}

void FuturesGatewayService::triggerConditions(Investor& inv, const std::string& instrument,
                                              double price) {
    for (ConditionOrders::Triggered& t : inv.conditions.setPrice(instrument, price)) {
        // Session 0 means there is nobody to tell. The pushes are skipped, but the order is still
        // placed, so conditions work while the investor is away.
        if (inv.session != 0) {
            BodyWriter w = reply(3501);
            orderRtn(w, t.condition).u32(static_cast<std::uint32_t>(t.condition.isConditionLine));
            gateway_->sendTo(inv.session, w.take());
        }
        // The condition's 3501 push goes out before this order exists, so the terminal sees the
        // trigger first. With nextOrder_ at 12 the order becomes "O12" and the next one "O13".
        t.order.orderId = "O" + std::to_string(nextOrder_++);
        const MatchingEngine::Events events = inv.engine.place(std::move(t.order), nowSeconds());
        if (inv.session != 0) sendEvents(inv.session, inv, events);
    }
}

}  // namespace quillon::sandbox
