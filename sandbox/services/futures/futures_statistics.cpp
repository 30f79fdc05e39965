/*
 * Turns the engine's orders and trades into chart points, totals per contract or period, and win
 * and trade counts. Nothing is stored between calls: the lists are scanned afresh, so a result
 * reflects the engine at that moment. Trades are matched to their order by sysId, not by orderId.
 * Amounts are price times volume times the engine's single multiplier, and periodStart supplies
 * the local calendar for both the daily count and the period totals.
 */
#include "sandbox/services/futures/futures_statistics.h"

#include <algorithm>
#include <ctime>
#include <map>

#include "sandbox/services/body.h"

namespace quillon::sandbox {
namespace {

using Engine = MatchingEngine;

// Sums the fills of one order and keeps the time of the latest. With multiplier 10, fills of 2 at
// 3500 and 1 at 3510 give volume 3 and amount 105100.
FuturesStatistics::OrderPoint pointFor(const Engine& engine, const Engine::Order& order) {
    FuturesStatistics::OrderPoint p{order};
    for (const Engine::Trade& t : engine.trades()) {
        if (t.orderSysId != order.sysId) continue;
        p.tradedVolume += t.volume;
        p.tradedAmount += t.price * t.volume * engine.multiplier();
        p.tradeTime = std::max(p.tradeTime, t.time);
    }
    return p;
}

}  // namespace

std::vector<FuturesStatistics::OrderPoint> FuturesStatistics::orderPoints(
    const Engine& engine, const std::string& instrument, std::int64_t start, std::int64_t end) {
    std::vector<OrderPoint> points;
    for (const Engine::Order& o : engine.orders()) {
        if (o.instrument != instrument || o.traded == 0) continue;
        // The span is tested against the time the order was placed, so a fill inside it does not
        // bring in an order placed before start.
        if (o.insertTime < start || o.insertTime > end) continue;
        points.push_back(pointFor(engine, o));
    }
    return points;
}

std::vector<FuturesStatistics::OrderPoint> FuturesStatistics::pointOf(
    const Engine& engine, const std::string& orderSysId) {
    for (const Engine::Order& o : engine.orders())
        if (o.sysId == orderSysId && o.traded > 0) return {pointFor(engine, o)};
    return {};
}

std::vector<FuturesStatistics::Product> FuturesStatistics::products(const Engine& engine) {
    // Per contract, keyed with the exchange of any of its trades that carried one.
    std::vector<Product> list;
    std::map<std::string, std::string> exchanges;
    for (const Engine::Trade& t : engine.trades()) {
        if (!t.exchange.empty()) exchanges.emplace(t.instrument, t.exchange);
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const Product& p) { return p.key == t.instrument; });
        if (it == list.end()) it = list.insert(list.end(), Product{t.instrument});
        it->hands += t.volume;
        ++it->trades;
        it->amount += t.price * t.volume * engine.multiplier();
    }
    // The exchange is appended after all trades are counted, because the search above compares the
    // key with the bare instrument.
    for (Product& p : list)
        if (const auto e = exchanges.find(p.key); e != exchanges.end()) p.key += "." + e->second;
    return list;
}

std::pair<int, int> FuturesStatistics::wins(const Engine& engine) {
    int profit = 0;
    int loss = 0;
    for (const Engine::Trade& t : engine.trades()) {
        if (t.offset == '0') continue;
        // A close at exactly zero profit counts on neither side: results of 120, 0 and -50 give
        // one win and one loss.
        if (t.closeProfit > 0) ++profit;
        if (t.closeProfit < 0) ++loss;
    }
    return {profit, loss};
}

char FuturesStatistics::frequency(const Engine& engine, std::int64_t now) {
    const std::int64_t today = periodStart(now, '0');
    int count = 0;
    for (const Engine::Trade& t : engine.trades())
        if (t.time >= today) ++count;
    return static_cast<char>('0' + std::min(count, 9));
}

std::int64_t FuturesStatistics::periodStart(std::int64_t t, char kind) {
    const std::time_t at = static_cast<std::time_t>(t);
    std::tm local{};
    localtime_r(&at, &local);
    local.tm_hour = local.tm_min = local.tm_sec = 0;
    // Lets mktime work out whether daylight saving applies at the resulting date, which can differ
    // from its state at t.
    local.tm_isdst = -1;
    if (kind == '1') {
        // Days since Monday: Wednesday (3) goes back 2 and Sunday (0) goes back 6. The day may
        // drop to zero or below, which mktime carries into the previous month.
        local.tm_mday -= (local.tm_wday + 6) % 7;
    } else if (kind != '0') {
        local.tm_mday = 1;
    }
    return static_cast<std::int64_t>(std::mktime(&local));
}

std::vector<FuturesStatistics::Period> FuturesStatistics::periods(const Engine& engine, char kind,
                                                                  std::int64_t start,
                                                                  std::int64_t end) {
    std::map<std::int64_t, Period> byStart;
    for (const Engine::Trade& t : engine.trades()) {
        if (t.time < start || t.time > end) continue;
        // The span filters trades, not periods, so the oldest period may hold part of its trades
        // and carry a start earlier than the span's.
        const std::int64_t at = periodStart(t.time, kind);
        Period& p = byStart[at];
        p.start = at;
        p.trades += 1;
        p.amount += t.price * t.volume * engine.multiplier();
    }
    std::vector<Period> list;
    for (auto it = byStart.rbegin(); it != byStart.rend(); ++it)
        list.push_back(it->second);
    return list;
}

void FuturesStatistics::writeOrderPoint(BodyWriter& w, const OrderPoint& p, std::int64_t offset) {
    w.str(p.order.instrument).str(p.order.exchange).u8(p.order.direction).u8(p.order.offset);
    w.f64(p.order.limitPrice).u32(static_cast<std::uint32_t>(p.tradedVolume)).f64(p.tradedAmount);
    w.u64(static_cast<std::uint64_t>(p.order.insertTime + offset));
    w.u64(static_cast<std::uint64_t>(p.tradeTime + offset)).str(p.order.orderId);
}

}  // namespace quillon::sandbox
