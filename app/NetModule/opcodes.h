#pragma once

#include <span>
#include <string_view>

namespace quillon {

class HandleMinQuoteMsg;
class HandleMsg;
class MsgPacket;

// The gateway opcodes of the terminal. Every number lives here once; opcodeTable() holds a row
// for each, and the routing, the request builders and the fuzz targets read the rows.
namespace opcodes {

inline constexpr int kTradeState = 714;
inline constexpr int kNewsFlash = 1000;
inline constexpr int kLiveEvent = 1001;
inline constexpr int kFuturesFirst = 3001;
inline constexpr int kFuturesLast = 3998;
inline constexpr int kIcbcMetalFirst = 4001;
inline constexpr int kIcbcMetalLast = 4999;
inline constexpr int kKlineSubscription = 10002;
inline constexpr int kAdvQuoteSubscription = 10003;
inline constexpr int kRealTimeBar = 10004;
inline constexpr int kAdvQuote = 10005;
inline constexpr int kHistoryFile = 10006;
inline constexpr int kFirstKline = 10007;
inline constexpr int kTradeStateList = 10013;
inline constexpr int kWarn = 10017;
inline constexpr int kShortSubscription = 10020;
inline constexpr int kShortQuote = 10021;
inline constexpr int kSendSession = 12001;
inline constexpr int kLoginGateway = 21100;
inline constexpr int kLoginElseWhere = 21105;
inline constexpr int kTradeFlag = 21106;
inline constexpr int kTradeLogin = 21108;
inline constexpr int kDisconnect = 21110;
inline constexpr int kTradeServerStatus = 21111;
inline constexpr int kFutuLogin = 21200;
inline constexpr int kFutuKickOut = 21201;
inline constexpr int kUserNews = 22003;
inline constexpr int kReadMessage = 22004;
inline constexpr int kDelNews = 22005;
inline constexpr int kFutuServerSwitch = 22006;
inline constexpr int kFutuLogOut = 22007;
inline constexpr int kAdNotify = 23001;
inline constexpr int kSymbolList = 23002;
inline constexpr int kTradeFirst = 30001;
// A request inside the Trade range, whose row holds it: the simulated-trading rankings.
inline constexpr int kRankingRequest = 30017;
// The long-short ratio subscription, also inside the Trade range.
inline constexpr int kLongShortSubscription = 30020;
inline constexpr int kTradeLast = 39999;
inline constexpr int kUpdateUserInfo = 40002;
inline constexpr int kGetCoin = 40015;
inline constexpr int kCoinState = 40016;
inline constexpr int kCheckin = 40017;
inline constexpr int kRewardStatus = 40018;
// The quote and user gateway socket's status messages carry its socket id as the opcode.
inline constexpr int kQuoteSocketStatus = 60002;

}  // namespace opcodes

// Where a received opcode goes.
enum class OpcodeRoute {
    sendOnly,     // a request whose reply, if any, comes under another opcode
    mainWindow,   // the routine of the main window's HandleMsg
    everyWindow,  // the routine of every window's HandleMsg
    trade,        // HandleTradeMsg, from any sender
    icbcMetal,    // HandleIcbcMetalMsg, from any sender
    futures,      // HandleFuturesMetalMsg, from the futures gateway only
};

struct OpcodeRow {
    using Routine = void (HandleMsg::*)(MsgPacket&);
    using MinQuoteRoutine = void (HandleMinQuoteMsg::*)(MsgPacket&);

    int code;
    std::string_view name;
    OpcodeRoute route;
    // The routine of HandleMsg's table, for the two table routes.
    Routine routine = nullptr;
    // The routine of the mini-quote process, where it takes the opcode.
    MinQuoteRoutine minQuoteRoutine = nullptr;
    // A range row holds code to last, inclusive; 0 for a single opcode.
    int last = 0;

    constexpr int lastCode() const { return last == 0 ? code : last; }
    constexpr bool holds(int opcode) const { return opcode >= code && opcode <= lastCode(); }
    // Whether a received message of the row reaches a handler at all.
    constexpr bool routed() const { return route != OpcodeRoute::sendOnly || minQuoteRoutine; }
};

// Every row, no two holding the same opcode.
std::span<const OpcodeRow> opcodeTable();
// The row holding the opcode; null for an opcode the terminal does not know.
const OpcodeRow* findOpcode(int opcode);

}  // namespace quillon
