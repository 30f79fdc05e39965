#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sandbox/services/futures/matching_engine.h"

namespace quillon::sandbox {

class BodyWriter;

// The account statistics the futures gateway answers, made from the matching engine's own
// orders and trades.
struct FuturesStatistics {
    // An order with fills, as the chart marks it.
    struct OrderPoint {
        MatchingEngine::Order order;
        int tradedVolume = 0;
        double tradedAmount = 0;
        std::int64_t tradeTime = 0;
    };
    struct Product {
        std::string key;  // instrument and exchange, "rb2409.SHFE"; the instrument alone when no
                          // trade had one
        int hands = 0;
        int trades = 0;
        double amount = 0;
    };
    struct Period {
        std::int64_t start = 0;
        int trades = 0;
        double amount = 0;
    };

    // Orders of the instrument placed in [start, end] that have fills, oldest first.
    static std::vector<OrderPoint> orderPoints(const MatchingEngine& engine,
                                               const std::string& instrument, std::int64_t start,
                                               std::int64_t end);
    // The point of the order that a trade filled.
    static std::vector<OrderPoint> pointOf(const MatchingEngine& engine,
                                           const std::string& orderSysId);
    static std::vector<Product> products(const MatchingEngine& engine);
    // Closing trades with a profit, and with a loss.
    static std::pair<int, int> wins(const MatchingEngine& engine);
    // Trades of today, as one digit (9 and more give '9').
    static char frequency(const MatchingEngine& engine, std::int64_t now);
    // Trades per local day ('0'), week from Monday ('1') or month (else) in [start, end], each
    // stamped with its period's local start, newest first.
    static std::vector<Period> periods(const MatchingEngine& engine, char kind, std::int64_t start,
                                       std::int64_t end);
    // The local start of the period that holds t.
    static std::int64_t periodStart(std::int64_t t, char kind);

    // The point with its times moved by `offset` seconds onto the charts' clock.
    static void writeOrderPoint(BodyWriter& w, const OrderPoint& p, std::int64_t offset);
};

}  // namespace quillon::sandbox
