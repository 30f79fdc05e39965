/*
 * Decides whose user hears of a futures error by pairing replies with the requests this window
 * sent. isReply looks an opcode up in a fixed request list, and take consumes one unit of the
 * waiting counts that sent() raises. An opcode absent from the list counts as a push, so a new
 * request has to be entered there before its errors are told in the window that asked.
 */
#include "app/NetModule/TransactionMsg/asked_replies.h"

#include <algorithm>
#include <array>

#include "app/NetModule/TransactionMsg/futures_opcodes.h"

namespace quillon {
namespace {

// Every request the window sends on the futures socket; the requests refuse an opcode missing
// here.
constexpr std::array kRequests{
    futu::kUserSystemInfo,
    futu::kTradingAccountPasswordUpdate,
    futu::kQryTradingAccount,
    futu::kQryQlFutuInfo,
    futu::kQrySettlementInfoConfirm,
    futu::kQrySettlementInfo,
    futu::kSettlementInfoConfirm,
    futu::kOrderInsert,
    futu::kOrderCancel,
    futu::kParkedOrderInsert,
    futu::kRemoveParkedOrder,
    futu::kQryOrder,
    futu::kQryTrade,
    futu::kQryParkedOrder,
    futu::kQryInvestorPosition,
    futu::kPLOrderInsert,
    futu::kRtnPLOrderQuery,
    futu::kRtnCondOrderQuery,
    futu::kUpdatePLCondOrder,
    futu::kBankToFuture,
    futu::kFutureToBank,
    futu::kQryAccountRegister,
    futu::kQryInstrumentMarginRate,
    futu::kQryInstrumentCommissionRate,
    futu::kHisOrder,
    futu::kHisTrade,
    futu::kQryHisOrderInsert,
    futu::kQryHisTransferFlow,
    futu::kQryTradePreference,
    futu::kQryRiskAnalysis,
    futu::kQryHisTradeAmount,
    futu::kQryOptionTradeCost,
    futu::kQryOptionCommRate,
    futu::kExecOrderInsert,
    futu::kExecOrderAction,
    futu::kQryExecOrder,
    futu::kUserLogout,
    futu::kPasswordUpdate,
    futu::kUserLogin,
    futu::kApplyAccount,
};

}  // namespace

bool AskedReplies::isReply(int opcode) {
    return std::find(kRequests.begin(), kRequests.end(), opcode) != kRequests.end();
}

bool AskedReplies::take(int opcode) {
    const auto it = waiting_.find(opcode);
    if (it == waiting_.end()) return false;
    // Counts, not flags: two requests of opcode 3022 leave 2, the first reply makes it 1 and the
    // second erases the entry, so a third take returns false.
    if (--it->second == 0) waiting_.erase(it);
    return true;
}

}  // namespace quillon
