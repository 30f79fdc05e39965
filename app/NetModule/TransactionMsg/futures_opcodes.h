/*
 * Names the message numbers that the request list of AskedReplies and the routine table of
 * HandleFuturesMetalMsg share. The number alone does not tell a reply from a push: kUserLogin
 * (3515) is in the request list, its neighbours 3514 and 3516 are not. No opcode here may be 0,
 * because a row with opcode 0 ends the routine table.
 */
#pragma once

#include "app/PCData/NetModule/socket_helper.h"

namespace quillon {

// The futures channel's opcodes; a reply reuses the opcode of its request.
namespace futu {
// The futures socket's id doubles as an opcode, so it must differ from the numbers below; the body
// is a bare u16 status without an RspInfo header.
inline constexpr int kSocketStatus = SocketHelper::kFutuSocketId;
inline constexpr int kUserSystemInfo = 3001;
inline constexpr int kTradingAccountPasswordUpdate = 3005;
inline constexpr int kQryInvestor = 3006;
inline constexpr int kQryTradingAccount = 3007;
inline constexpr int kAutoConfirm = 3009;
inline constexpr int kSetAuroraInfo = 3010;
inline constexpr int kSubmitPLCondAuth = 3011;
// The account list; its reply also sets allowLogin again, even when it carries an error.
inline constexpr int kQryQlFutuInfo = 3012;
inline constexpr int kQrySettlementInfoConfirm = 3013;
inline constexpr int kQrySettlementInfo = 3014;
inline constexpr int kSettlementInfoConfirm = 3015;
inline constexpr int kQryNotice = 3016;
inline constexpr int kOrderInsert = 3022;
inline constexpr int kOrderCancel = 3023;
inline constexpr int kParkedOrderInsert = 3024;
inline constexpr int kParkedOrderAction = 3025;
inline constexpr int kRemoveParkedOrder = 3026;
inline constexpr int kRemoveParkedOrderAction = 3027;
inline constexpr int kQryOrder = 3028;
inline constexpr int kQryTrade = 3029;
inline constexpr int kQryParkedOrder = 3030;
inline constexpr int kQryParkedOrderAction = 3031;
inline constexpr int kQryInvestorPosition = 3032;
inline constexpr int kPLOrderInsert = 3034;
inline constexpr int kRtnPLOrderQuery = 3035;
inline constexpr int kRtnCondOrderQuery = 3036;
inline constexpr int kUpdatePLCondOrder = 3037;
inline constexpr int kQueryBankAccountMoney = 3038;
// The reply to this request only judges it; the RspTransfer record comes separately under
// kBankToFuturePush (3506). kFutureToBank and 3507 pair up the same way.
inline constexpr int kBankToFuture = 3039;
inline constexpr int kFutureToBank = 3040;
inline constexpr int kQryTransferSerial = 3041;
inline constexpr int kQryAccountRegister = 3042;
inline constexpr int kQryContractBank = 3043;
inline constexpr int kQryInstrument = 3047;
inline constexpr int kQryInstrumentMarginRate = 3048;
inline constexpr int kQryInstrumentCommissionRate = 3049;
inline constexpr int kHisOrder = 3055;
inline constexpr int kHisTrade = 3056;
inline constexpr int kQryHisOrderInsert = 3057;
inline constexpr int kQryHisTransferFlow = 3058;
inline constexpr int kQryTradePreference = 3061;
inline constexpr int kQryRiskAnalysis = 3062;
inline constexpr int kQryHisTradeAmount = 3063;
inline constexpr int kQryOptionTradeCost = 3071;
inline constexpr int kQryOptionCommRate = 3072;
inline constexpr int kQryOptionSelfClose = 3075;
inline constexpr int kExecOrderInsert = 3076;
inline constexpr int kExecOrderAction = 3077;
inline constexpr int kQryExecOrder = 3078;
inline constexpr int kAutoLogin = 3083;
inline constexpr int kServerConnected = 3104;
inline constexpr int kRtnOrder = 3501;
inline constexpr int kRtnTrade = 3502;
inline constexpr int kErrRtnOrderInsert = 3503;
inline constexpr int kErrRtnOrderAction = 3504;
inline constexpr int kBankAccountMoneyPush = 3505;
inline constexpr int kBankToFuturePush = 3506;
inline constexpr int kFutureToBankPush = 3507;
inline constexpr int kNetStatusPush = 3508;
// Handled by the same routine as kQryTradingAccount, so both bodies need the same layout.
inline constexpr int kTradingAccountPush = 3509;
inline constexpr int kParkedOrderPush = 3510;
inline constexpr int kUserLogout = 3511;
inline constexpr int kPasswordUpdate = 3512;
inline constexpr int kRtnPLOrder = 3513;
// Unlike kRtnPLOrder, the order in this body is followed by an i32 for IsConditionLine.
inline constexpr int kRtnCondOrder = 3514;
inline constexpr int kUserLogin = 3515;
inline constexpr int kRtnAuthStatus = 3516;
inline constexpr int kOrderPoint = 3517;
inline constexpr int kPositionClear = 3518;
inline constexpr int kOptionSelfClose = 3519;
inline constexpr int kOptionSelfCloseInsert = 3520;
inline constexpr int kOptionSelfCloseAction = 3521;
inline constexpr int kExecOrderPush = 3522;
inline constexpr int kErrRtnExecOrderInsert = 3523;
inline constexpr int kErrRtnExecOrderAction = 3524;
inline constexpr int kApplyAccount = 3525;
// Shares its routine with kUserLogout (3511), but is no request: an error under it is told in the
// main window.
inline constexpr int kLogoutPush = 3602;
}  // namespace futu

}  // namespace quillon
