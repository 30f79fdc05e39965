#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sandbox/services/futures/matching_engine.h"

namespace quillon::sandbox {

class BodyReader;

// The stop-loss ("2") and take-profit ("3") orders the gateway keeps for one investor until the
// last price reaches their trigger; each then becomes an ordinary order of the matching engine.
// Status 'b' waits, 'c' triggered, '5' deleted.
class ProfitLossOrders {
  public:
    static bool isProfitLoss(char contingent) { return contingent == '2' || contingent == '3'; }
    // One order record of 3022 or 3034 as the terminal writes it.
    static MatchingEngine::Order readInputOrder(BodyReader& r);
    // Whether a 3022 body (after its opcode) asks for a stop-loss or take-profit.
    static bool asksProfitLoss(std::span<const std::uint8_t> body);

    // Keeps the order as waiting, stamped `now`; what it returns is the kept row.
    const MatchingEngine::Order& add(MatchingEngine::Order order, std::int64_t now);
    bool holds(const std::string& orderId) const;
    // A waiting order leaves as deleted; none when it is unknown or no longer waiting.
    std::optional<MatchingEngine::Order> remove(const std::string& orderId);
    // The waiting orders of the instrument whose trigger the price reached, now triggered.
    // A sell (closing a long) stops at or below its trigger and takes profit at or above; a buy
    // the other way round.
    std::vector<MatchingEngine::Order> reached(const std::string& instrument, double price);
    // The ordinary order a triggered one sends: at the market, so that it fills at the price.
    static MatchingEngine::Order fired(const MatchingEngine::Order& held, std::string orderId);

    const std::vector<MatchingEngine::Order>& rows() const { return rows_; }

  private:
    std::vector<MatchingEngine::Order> rows_;
};

}  // namespace quillon::sandbox
