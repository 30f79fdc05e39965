#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sandbox/services/body.h"
#include "sandbox/services/futures/condition_orders.h"
#include "sandbox/services/futures/futures_gateway_service.h"
#include "sandbox/services/futures/matching_engine.h"
#include "sandbox/services/futures/profit_loss_orders.h"

namespace quillon::sandbox {

// An exercise order the gateway holds: ExecResult 'n' until cancelled ('c').
struct HeldExecOrder {
    std::string id;
    std::string sysId;
    std::string instrument;
    std::string exchange;
    int volume = 0;
    char offset = '1';
    char action = '1';
    char reserve = '0';
    char close = '1';
    char submit = '3';
    char result = 'n';
    std::int64_t insertTime = 0;
    std::string status;
};

// A transfer of the history.
struct HeldTransfer {
    char type = '0';  // '0' deposit, '1' withdrawal
    std::int64_t time = 0;
    std::string bankSerial;
    std::string account;
    int futureSerial = 0;
    double amount = 0;
    int error = 0;
    std::string message;
};

struct FuturesGatewayService::Investor {
    Investor(Account a, const MatchingEngine::Settings& settings)
        : account(std::move(a)), engine(settings) {}
    Account account;
    MatchingEngine engine;
    bool confirmed = false;
    std::uint64_t session = 0;
    int wrongPasswords = 0;
    // Logged in to stay online: a later connection's account list finds it logged in.
    bool alwaysOnline = false;
    // Whose terminal logged it in (the gateway login's user): only that user's connections
    // resume it.
    std::string owner;
    std::vector<Parked> parked;
    // Earlier days, listed only by the history pages.
    std::vector<MatchingEngine::Order> pastOrders;
    std::vector<MatchingEngine::Trade> pastTrades;
    std::vector<HeldTransfer> transfers;
    std::vector<HeldExecOrder> execOrders;
    ConditionOrders conditions;
    ProfitLossOrders profitLoss;
};

// An order return as 3501, 3028, 3513, 3514 and the history pages carry it.
BodyWriter& orderRtn(BodyWriter& w, const MatchingEngine::Order& o);

// A reply: the opcode and its header.
inline BodyWriter reply(std::uint16_t opcode, std::int32_t error = 0, std::string_view text = {}) {
    BodyWriter w(opcode);
    w.u32(static_cast<std::uint32_t>(error)).str(text);
    return w;
}

// A history page: the rows inside [start, end], newest first, at most `size` of them.
template <class Row, class Time>
std::vector<Row> page(std::vector<Row> rows, std::uint64_t start, std::uint64_t end,
                      std::size_t size, Time time, bool& hasMore) {
    std::erase_if(rows, [&](const Row& r) {
        const auto t = static_cast<std::uint64_t>(time(r));
        return t < start || t > end;
    });
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const Row& a, const Row& b) { return time(a) > time(b); });
    hasMore = rows.size() > size;
    if (hasMore) rows.resize(size);
    return rows;
}

// The span a history query asks for: after the broker and investor texts, its start and end.
struct HistorySpan {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
};
inline HistorySpan historySpan(std::span<const std::uint8_t> body) {
    BodyReader r(body);
    r.str();
    r.str();
    const std::uint64_t start = r.u64();
    return {start, r.u64()};
}

// A history reply: the page of `rows` inside the span with its count and "has more" flag, each
// row written by `write`.
template <class Row, class Time, class Write>
std::vector<std::uint8_t> historyReply(std::uint16_t opcode, std::vector<Row> rows,
                                       HistorySpan span, std::size_t size, Time time, Write write) {
    bool hasMore = false;
    const auto shown = page(std::move(rows), span.start, span.end, size, time, hasMore);
    BodyWriter w = reply(opcode);
    w.u32(static_cast<std::uint32_t>(shown.size())).u8(hasMore ? 1 : 0);
    for (const Row& row : shown)
        write(w, row);
    return w.take();
}

}  // namespace quillon::sandbox
