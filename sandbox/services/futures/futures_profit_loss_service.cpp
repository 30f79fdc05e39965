// The futures gateway's stop-loss and take-profit orders: what it keeps, lists, deletes and
// fires, beside the ordinary orders of futures_gateway_service.cpp.
#include <ctime>

#include <fmt/format.h>

#include "sandbox/gateway.h"
#include "sandbox/services/body.h"
#include "sandbox/services/futures/futures_gateway_service.h"
#include "sandbox/services/futures/futures_investor.h"

namespace quillon::sandbox {
namespace {

constexpr std::uint16_t kPLOrderInsert = 3034;
constexpr std::uint16_t kPLOrderQuery = 3035;
constexpr std::uint16_t kPLOrderList = 3513;
constexpr std::uint16_t kPLCondAction = 3037;
constexpr std::uint16_t kOrderReturn = 3501;
constexpr std::int32_t kNoData = -100;
// The broker's "order not found" for a delete of an order that no longer waits.
constexpr std::int32_t kNotWaiting = 25;

std::int64_t now() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

// The body ends with a zero u32 after the order. Rows of the 3513 list are laid out differently,
// with a last-row flag before the order and nothing after it, so this helper cannot build them.
std::vector<std::uint8_t> orderReturn(const MatchingEngine::Order& o) {
    BodyWriter w = reply(kOrderReturn);
    return orderRtn(w, o).u32(0).take();
}

}  // namespace

void FuturesGatewayService::registerProfitLossHandlers() {
    gateway_->registerHandler(kPLOrderInsert, [this](GatewaySession& s, Body body) {
        onPLOrderInsert(s, body.subspan(2));
    });

    gateway_->registerHandler(kPLOrderQuery, [this](GatewaySession& s, Body) {
        std::lock_guard lock(mutex_);
        Investor* inv = investorOf(s.id());
        const auto rows = inv ? inv->profitLoss.rows() : std::vector<MatchingEngine::Order>{};
        if (rows.empty()) return s.send(reply(kPLOrderList, kNoData).take());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            BodyWriter w = reply(kPLOrderList);
            // The flag is 1 on the last row and 0 before it, so three waiting orders go out with
            // 0, 0, 1.
            w.u8(i + 1 == rows.size() ? 1 : 0);
            s.send(orderRtn(w, rows[i]).take());
        }
    });
}

void FuturesGatewayService::mountProfitLossHooks(httplib::Server& server) {
    server.Get("/sandbox/futures/price",
               [this](const httplib::Request& request, httplib::Response& response) {
                   const std::string instrument = request.get_param_value("instrument");
                   std::optional<double> last;
                   {
                       std::lock_guard lock(mutex_);
                       // Each investor has an engine with its own prices, so the first one that
                       // knows the instrument supplies the answer and the rest are not asked.
                       for (const auto& [id, investor] : investors_)
                           if (!last) last = investor->engine.price(instrument);
                   }
                   response.status = last ? 200 : 404;
                   response.set_content(last ? fmt::format("{}", *last) : "no price", "text/plain");
               });
}

void FuturesGatewayService::onProfitLossInsert(GatewaySession& s, Body body) {
    BodyReader r(body);
    MatchingEngine::Order order = ProfitLossOrders::readInputOrder(r);
    std::lock_guard lock(mutex_);
    Investor* inv = investorOf(s.id());
    // The id is taken before the login check, so a refused order also goes back with one. With the
    // counter at 7, a refusal uses O7 and the next order gets O8.
    order.orderId = "O" + std::to_string(nextOrder_++);
    if (!inv) {
        BodyWriter w = reply(3022, 6, "未登录");
        s.send(orderRtn(w, order).take());
        return;
    }
    s.send(orderReturn(inv->profitLoss.add(std::move(order), now())));
}

// The opening order goes to the matching engine, its stop-loss and take-profit wait here.
void FuturesGatewayService::onPLOrderInsert(GatewaySession& s, Body body) {
    BodyReader r(body);
    MatchingEngine::Order opening = ProfitLossOrders::readInputOrder(r);
    const std::uint32_t count = r.u32();
    std::vector<MatchingEngine::Order> attached;
    // The count comes from the message, so the loop also stops when the reader fails or has no
    // bytes left. A count of 5 with two orders present reads two.
    for (std::uint32_t i = 0; i < count && r.ok() && r.remaining() > 0; ++i)
        attached.push_back(ProfitLossOrders::readInputOrder(r));
    std::lock_guard lock(mutex_);
    Investor* inv = investorOf(s.id());
    // Checked before the engine is touched, so a failed read places nothing, not even the opening
    // order. A missing login takes precedence and gives 6 rather than 15.
    if (!inv || !r.ok()) {
        s.send(reply(kPLOrderInsert, inv ? 15 : 6, inv ? "报单字段有误" : "未登录").take());
        return;
    }
    opening.orderId = "O" + std::to_string(nextOrder_++);
    opening.contingent = '1';
    sendEvents(s.id(), *inv, inv->engine.place(opening, now()));
    for (MatchingEngine::Order& o : attached) {
        if (!ProfitLossOrders::isProfitLoss(o.contingent)) continue;
        o.orderId = "O" + std::to_string(nextOrder_++);
        s.send(orderReturn(inv->profitLoss.add(std::move(o), now())));
    }
}

// False means that nothing was sent, because the session has no investor or the id is not held
// here, and the caller still has to deal with the request. True means a reply has gone out, which
// may be a refusal.
bool FuturesGatewayService::onProfitLossAction(GatewaySession& s, Body body) {
    BodyReader r(body);
    r.str();  // broker
    r.str();  // investor
    const std::string orderId = r.str();
    const char action = static_cast<char>(r.u8());
    std::lock_guard lock(mutex_);
    Investor* inv = investorOf(s.id());
    if (!inv || !inv->profitLoss.holds(orderId)) return false;
    // Only a delete is offered for these orders; a change is refused rather than half made.
    const auto removed = action == '1' ? inv->profitLoss.remove(orderId) : std::nullopt;
    // Reached by a change, and by a delete when remove gives nothing back for an order still held.
    // Both send the same code and differ in the text.
    if (!removed) {
        s.send(reply(kPLCondAction, kNotWaiting,
                     action == '1' ? "损盈单已触发或已删除" : "损盈单不支持修改")
                   .take());
        return true;
    }
    s.send(reply(kPLCondAction).take());
    s.send(orderReturn(*removed));
    return true;
}

// Takes no lock itself although it advances nextOrder_ and changes the engine, which the handlers
// here do under mutex_, so the caller must hold it. The engine fills at the price it has stored,
// not at the one passed here, so setPrice has to run first.
void FuturesGatewayService::fireProfitLoss(Investor& investor, const std::string& instrument,
                                           double price, MatchingEngine::Events& events) {
    for (const MatchingEngine::Order& held : investor.profitLoss.reached(instrument, price)) {
        events.orders.push_back(held);
        // The returns run in this order: the held order, the newly placed one with status '3',
        // then that one again if it filled. A close larger than the free position comes back with
        // '5' and no trade.
        MatchingEngine::Events placed = investor.engine.place(
            ProfitLossOrders::fired(held, "O" + std::to_string(nextOrder_++)), now());
        events.orders.insert(events.orders.end(), placed.orders.begin(), placed.orders.end());
        events.trades.insert(events.trades.end(), placed.trades.begin(), placed.trades.end());
    }
}

}  // namespace quillon::sandbox
