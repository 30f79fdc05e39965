#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sandbox/services/market/market_simulator.h"

// The gateway's market-data messages, opcode first, as the sandbox writes them.
namespace quillon::sandbox::market {

enum Opcode : std::uint16_t {
    kTradeState = 714,
    kKlineSubscription = 10002,
    kAdvQuoteSubscription = 10003,
    kRealTimeBar = 10004,
    kAdvQuote = 10005,
    kHistoryFile = 10006,
    kFirstBars = 10007,
    kTradeStateList = 10013,
    kWarn = 10017,
    kShortSubscription = 10020,
    kShortQuote = 10021,
};

// 10005: code key, the nine quote values, time, the kind and its added information.
std::vector<std::uint8_t> advQuoteBody(const SimQuote& quote, std::int64_t time);
// 10021: code key, a zero uint32, last price and previous close.
std::vector<std::uint8_t> shortQuoteBody(const SimQuote& quote);
// 714.
std::vector<std::uint8_t> tradeStateBody(const SimQuote& quote);
// 10002, 10013 or 10020: count, server time, then code key, state and next opening per item.
std::vector<std::uint8_t> tradeStateListBody(std::uint16_t opcode, std::int64_t serverTime,
                                             const std::vector<SimQuote>& quotes);
// 10007; bars travel with the time of MarketSimulator::wireBarTime, as in 10004 and the
// history files.
std::vector<std::uint8_t> firstBarsBody(const std::string& codeMarket, int period,
                                        const std::vector<SimBar>& bars);
// 10004.
std::vector<std::uint8_t> realTimeBarBody(const std::string& codeMarket, int period,
                                          const SimBar& bar);
// 10006 reply.
std::vector<std::uint8_t> historyFileBody(const std::string& codeMarket, int chartIndex,
                                          int direction, int period, std::uint64_t time,
                                          const std::vector<std::string>& names);

}  // namespace quillon::sandbox::market
