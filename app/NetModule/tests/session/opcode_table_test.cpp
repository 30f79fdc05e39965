// The opcode table: no opcode in two rows, every routed opcode reachable by the fuzz targets
// with a layout of its own, and the numbers the sandbox gateway shares with the terminal equal.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "app/NetModule/fuzz/edge_inputs.h"
#include "app/NetModule/fuzz/fuzz_targets.h"
#include "app/NetModule/opcodes.h"
#include "sandbox/services/market/market_bodies.h"

namespace quillon {
namespace {

std::string describe(const OpcodeRow& row) {
    return std::string(row.name) + " " + std::to_string(row.code) + "-" +
           std::to_string(row.lastCode());
}

TEST(OpcodeTable, NoTwoRowsHoldTheSameOpcodeOrName) {
    const auto rows = opcodeTable();
    std::set<std::string_view> names;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_FALSE(rows[i].name.empty()) << rows[i].code;
        EXPECT_TRUE(names.insert(rows[i].name).second) << describe(rows[i]);
        EXPECT_LE(rows[i].code, rows[i].lastCode()) << describe(rows[i]);
        for (std::size_t j = i + 1; j < rows.size(); ++j)
            EXPECT_FALSE(rows[j].holds(rows[i].code) || rows[j].holds(rows[i].lastCode()) ||
                         rows[i].holds(rows[j].code))
                << describe(rows[i]) << " and " << describe(rows[j]);
    }
}

// A request numbered inside a range goes out with the range's own handler taking its reply.
TEST(OpcodeTable, TheRankingRequestIsHeldByTheTradeRange) {
    const OpcodeRow* row = findOpcode(opcodes::kRankingRequest);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->route, OpcodeRoute::trade);
    EXPECT_EQ(row->code, opcodes::kTradeFirst);
}

TEST(OpcodeTable, EachRouteHasWhatItNeeds) {
    for (const OpcodeRow& row : opcodeTable()) {
        const bool table =
            row.route == OpcodeRoute::mainWindow || row.route == OpcodeRoute::everyWindow;
        // Only the table routes name a routine of HandleMsg, and only they may not.
        EXPECT_EQ(row.routine != nullptr, table) << describe(row);
        // Only the trading handlers take ranges.
        if (table || row.route == OpcodeRoute::sendOnly) {
            EXPECT_EQ(row.lastCode(), row.code) << describe(row);
        }
        EXPECT_FALSE(row.minQuoteRoutine && !table) << describe(row);
    }
}

TEST(OpcodeTable, EveryRoutedOpcodeIsFuzzedWithItsLayout) {
    const auto fuzzed = fuzz::gatewayOpcodes();
    ASSERT_LE(fuzzed.size(), 256u) << "byte 1 of an input picks the opcode";
    for (const OpcodeRow& row : opcodeTable()) {
        const bool inFuzz = std::find(fuzzed.begin(), fuzzed.end(), row.code) != fuzzed.end();
        EXPECT_EQ(inFuzz, row.routed()) << describe(row);
        if (row.lastCode() != row.code) {
            EXPECT_NE(std::find(fuzzed.begin(), fuzzed.end(), row.lastCode()), fuzzed.end())
                << describe(row);
        }
        // A routine reads a layout; the trading handlers read nothing yet.
        if (row.routine || row.minQuoteRoutine) {
            EXPECT_TRUE(fuzz::hasBodyLayout(row.code)) << describe(row);
        }
    }
}

TEST(OpcodeTable, FindsTheRowHoldingAnOpcode) {
    const struct {
        int opcode;
        const char* row;  // null: no row
    } cases[] = {
        {opcodes::kShortQuote, "ShortQuote"}, {opcodes::kTradeFirst, "Trade"},
        {opcodes::kTradeLast, "Trade"},       {opcodes::kTradeFirst - 1, nullptr},
        {opcodes::kTradeLast + 1, nullptr},   {opcodes::kFuturesFirst + 1, "Futures"},
        {opcodes::kFuturesLast + 1, nullptr}, {opcodes::kTradeLogin + 1, nullptr},
        {opcodes::kDelNews, "DelNews"},       {0, nullptr},
    };
    for (const auto& c : cases) {
        const OpcodeRow* row = findOpcode(c.opcode);
        EXPECT_EQ(row ? std::string(row->name) : "none", c.row ? c.row : "none") << c.opcode;
    }
}

// The sandbox is the peer: it keeps its own numbers, which must be the terminal's.
TEST(OpcodeTable, TheSandboxGatewaySpeaksTheSameMarketOpcodes) {
    namespace market = sandbox::market;
    const std::pair<int, int> shared[] = {
        {market::kTradeState, opcodes::kTradeState},
        {market::kKlineSubscription, opcodes::kKlineSubscription},
        {market::kAdvQuoteSubscription, opcodes::kAdvQuoteSubscription},
        {market::kRealTimeBar, opcodes::kRealTimeBar},
        {market::kAdvQuote, opcodes::kAdvQuote},
        {market::kHistoryFile, opcodes::kHistoryFile},
        {market::kFirstBars, opcodes::kFirstKline},
        {market::kTradeStateList, opcodes::kTradeStateList},
        {market::kWarn, opcodes::kWarn},
        {market::kShortSubscription, opcodes::kShortSubscription},
        {market::kShortQuote, opcodes::kShortQuote},
    };
    for (const auto& [sandboxCode, code] : shared)
        EXPECT_EQ(sandboxCode, code);
}

}  // namespace
}  // namespace quillon
