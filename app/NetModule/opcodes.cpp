/*
 * Maps each gateway opcode to its route and its handler routines in one table built at compile
 * time. findOpcode() searches the table for the row that holds a code, and opcodeTable() hands out
 * the whole of it. The checks in between run during the build, so a clashing or misplaced number
 * stops compilation instead of sending a message to the wrong handler.
 */
#include "app/NetModule/opcodes.h"

#include <array>

#include "app/NetModule/handle_min_quote_msg.h"
#include "app/NetModule/handle_msg.h"
#include "app/PCData/NetModule/socket_helper.h"

namespace quillon {
namespace {

using namespace opcodes;
using R = OpcodeRoute;
using H = HandleMsg;
using M = HandleMinQuoteMsg;

// Members left out keep their defaults: no routine means null, and no last value means a single
// code. The range rows spell out nullptr twice to reach last, the sixth member. A code inside a
// range, such as 30017, must not get a row of its own, or the overlap check below fails.
constexpr std::array kRows = std::to_array<OpcodeRow>({
    // The quote and user gateway session, news flash, user notices and coins: main window only.
    {kQuoteSocketStatus, "QuoteSocketStatus", R::mainWindow, &H::handleQuoteSocketEvent,
     &M::handleQuoteSocketEvent},
    {kLoginGateway, "LoginGateway", R::mainWindow, &H::handleLoginGateway},
    {kLoginElseWhere, "LoginElseWhere", R::mainWindow, &H::handleLoginElseWhere},
    {kDisconnect, "Disconnect", R::mainWindow, &H::handleDisconnect},
    {kNewsFlash, "NewsFlash", R::mainWindow, &H::handleNewsFlash},
    {kLiveEvent, "LiveEvent", R::mainWindow, &H::handleLiveEvent},
    {kUserNews, "UserNews", R::mainWindow, &H::handleUserNews},
    {kReadMessage, "ReadMessage", R::mainWindow, &H::handleUserReadMessage},
    {kUpdateUserInfo, "UpdateUserInfo", R::mainWindow, &H::handleUpdateUserInfo},
    {kGetCoin, "GetCoin", R::mainWindow, &H::handleGetCoin},
    {kCoinState, "CoinState", R::mainWindow, &H::handleGetCoinState},
    // Quotes, bars, alerts and the rest: every window.
    {kShortQuote, "ShortQuote", R::everyWindow, &H::handleShortQuote, &M::handleShortQuote},
    {kShortSubscription, "ShortSubscription", R::everyWindow, &H::handleReqChangeStockKline},
    {kRealTimeBar, "RealTimeBar", R::everyWindow, &H::handleKineQuote},
    {kTradeStateList, "TradeStateList", R::everyWindow, &H::handleReqChangeStockKline},
    {kAdvQuote, "AdvQuote", R::everyWindow, &H::handleAdvanceQuote},
    {kKlineSubscription, "KlineSubscription", R::everyWindow, &H::handleReqChangeStockKline},
    {kHistoryFile, "HistoryFile", R::everyWindow, &H::handleOnGetHistoryFile},
    {kFirstKline, "FirstKline", R::everyWindow, &H::handleFirstKline},
    {kWarn, "Warn", R::everyWindow, &H::handleWarn},
    {kTradeState, "TradeState", R::everyWindow, &H::handleCodeTradeState},
    {kSendSession, "SendSession", R::everyWindow, &H::handleSendSession},
    {kAdNotify, "AdNotify", R::everyWindow, &H::handleAdNotify},
    {kSymbolList, "SymbolList", R::everyWindow, &H::handleUpdateSymbolList},
    {kCheckin, "Checkin", R::everyWindow, &H::handleUserCheckin},
    {kRewardStatus, "RewardStatus", R::everyWindow, &H::handleRewardStatus},
    // Requests only.
    {kAdvQuoteSubscription, "AdvQuoteSubscription", R::sendOnly},
    {kTradeFlag, "TradeFlag", R::sendOnly},
    {kDelNews, "DelNews", R::sendOnly},
    // The trading handlers.
    {kTradeFirst, "Trade", R::trade, nullptr, nullptr, kTradeLast},
    {kTradeLogin, "TradeLogin", R::trade},
    {kTradeServerStatus, "TradeServerStatus", R::trade},
    {kIcbcMetalFirst, "IcbcMetal", R::icbcMetal, nullptr, nullptr, kIcbcMetalLast},
    {kFuturesFirst, "Futures", R::futures, nullptr, nullptr, kFuturesLast},
    {kFutuLogin, "FutuLogin", R::futures},
    {kFutuKickOut, "FutuKickOut", R::futures},
    {kFutuServerSwitch, "FutuServerSwitch", R::futures},
    {kFutuLogOut, "FutuLogOut", R::futures},
});

// Two inclusive ranges meet when each begins no later than the other ends. A row for 30017 against
// Trade gives 30001 <= 30017 and 30017 <= 39999, so they overlap.
constexpr bool overlaps(const OpcodeRow& a, const OpcodeRow& b) {
    return a.code <= b.lastCode() && b.code <= a.lastCode();
}

// Compares each pair once. Without overlaps, the order of the rows cannot change what findOpcode()
// returns.
constexpr bool noTwoRowsShareAnOpcode() {
    for (std::size_t i = 0; i < kRows.size(); ++i)
        for (std::size_t j = i + 1; j < kRows.size(); ++j)
            if (overlaps(kRows[i], kRows[j])) return false;
    return true;
}

static_assert(noTwoRowsShareAnOpcode());
static_assert(kQuoteSocketStatus == SocketHelper::kQuoteSocketId);
static_assert(kTradeFirst == SocketHelper::kTradeSocketId);
// The next two codes have no row and are found through Trade, which works while they stay inside
// its bounds.
static_assert(kTradeFirst <= kRankingRequest && kRankingRequest <= kTradeLast);
static_assert(kTradeFirst <= kLongShortSubscription && kLongShortSubscription <= kTradeLast);
// The socket id has no row either; the Futures row holds it.
static_assert(kFuturesFirst <= SocketHelper::kFutuSocketId &&
              SocketHelper::kFutuSocketId <= kFuturesLast);

}  // namespace

std::span<const OpcodeRow> opcodeTable() {
    return kRows;
}

// The pointer leads into the static table, so it stays valid for the whole run and is not the
// caller's to free. 3002 gives the Futures row; 4000 lies between 3998 and 4001 and gives null.
const OpcodeRow* findOpcode(int opcode) {
    for (const OpcodeRow& row : kRows)
        if (row.holds(opcode)) return &row;
    return nullptr;
}

}  // namespace quillon
