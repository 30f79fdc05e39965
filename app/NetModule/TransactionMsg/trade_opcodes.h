/*
 * Names the opcodes of two trading channels, so that senders and handler tables share one number
 * for each message. The simulated channel takes some values from the general opcode table and the
 * socket helper and gives the rest as literals; the bank channel is all literals. Both groups must
 * stay inside their range rows of the opcode table, which the assertions at the end check at
 * compile time. Names such as kLogin exist in both namespaces with different values, so keep the
 * sim or icbc qualifier where both are in use.
 */
#pragma once

#include "app/NetModule/opcodes.h"
#include "app/PCData/NetModule/socket_helper.h"

namespace quillon {

// The simulated channel's opcodes, inside the opcode table's Trade range row (21108 and 21111
// have rows of their own); a reply reuses the opcode of its request.
namespace sim {
// The status opcode is the socket's own id, so it follows kTradeSocketId if that changes.
inline constexpr int kSocketStatus = SocketHelper::kTradeSocketId;
inline constexpr int kLogin = opcodes::kTradeLogin;
inline constexpr int kServerStatus = opcodes::kTradeServerStatus;
inline constexpr int kPlaceOrder = 30003;
inline constexpr int kWithdrawOrder = 30004;
inline constexpr int kOrderReport = 30007;
inline constexpr int kPositionReport = 30008;
inline constexpr int kFunds = 30010;
inline constexpr int kRanking = 30011;
inline constexpr int kCloseOrder = 30013;
inline constexpr int kChangeOrder = 30014;
// Taken from the shared table, like kLogin, kServerStatus and kLongShort, so a change there
// reaches this channel too. The literals around it have to be changed here.
inline constexpr int kAllRanking = opcodes::kRankingRequest;
inline constexpr int kRankPage = 30018;
inline constexpr int kApplyMoney = 30019;
inline constexpr int kLongShort = opcodes::kLongShortSubscription;
inline constexpr int kApplyAccount = 31001;
inline constexpr int kHistoryOrder = 31002;
inline constexpr int kMultiorderReport = 31003;
inline constexpr int kAccountList = 31004;
inline constexpr int kClientVersion = 31005;
inline constexpr int kTDSettle = 31006;
inline constexpr int kHandsCode = 31007;
inline constexpr int kReacquireOrder = 31010;
}  // namespace sim

// The bank precious-metal channel's opcodes, inside the IcbcMetal range row.
namespace icbc {
// The list ascends, from 4003 here to 4526 at its end. The range assertion relies on that order,
// as it tests just the first and last names.
inline constexpr int kDailyState = 4003;
inline constexpr int kDelivery = 4005;
inline constexpr int kFee = 4007;
inline constexpr int kMessageVerify = 4008;
inline constexpr int kPosition = 4009;
inline constexpr int kSendMessage = 4011;
inline constexpr int kDelegate = 4012;
inline constexpr int kDiscrepancy = 4014;
inline constexpr int kBalance = 4015;
inline constexpr int kDiscrepancyInfo = 4016;
inline constexpr int kBindLogin = 4017;
inline constexpr int kStorage = 4018;
inline constexpr int kTransaction = 4019;
inline constexpr int kElectronic = 4021;
inline constexpr int kRecharge = 4022;
inline constexpr int kWithdraw = 4023;
inline constexpr int kBindElectronic = 4024;
inline constexpr int kAllContract = 4027;
inline constexpr int kLogin = 4028;
inline constexpr int kQuit = 4029;
inline constexpr int kUpdateCommission = 4032;
inline constexpr int kPwdLogin = 4033;
inline constexpr int kModifyPwd = 4034;
inline constexpr int kModifyPwdSms = 4035;
inline constexpr int kPwdSmsVerification = 4036;
inline constexpr int kGetSms = 4037;
inline constexpr int kOpenStatus = 4038;
inline constexpr int kFirstClassOpen = 4039;
inline constexpr int kSecondClassData = 4040;
inline constexpr int kSecondClassSmsVerification = 4041;
inline constexpr int kSecondClassResendText = 4042;
inline constexpr int kFingerLogin = 4045;
inline constexpr int kPwdLoginByExpireDate = 4046;
inline constexpr int kElectronicCardBySecondClass = 4047;
inline constexpr int kElectronicCard = 4048;
inline constexpr int kDiscrepancySmsNew = 4050;
inline constexpr int kDiscrepancy2 = 4051;
inline constexpr int kFirstClassOpen2 = 4052;
inline constexpr int kOrderPoint = 4053;
inline constexpr int kDepositSetPhone = 4054;
inline constexpr int kDepositSetPhoneSms = 4055;
inline constexpr int kTransactionNew = 4056;
inline constexpr int kRisk = 4057;
inline constexpr int kFirstClassOpen3 = 4058;
inline constexpr int kIsElectronic = 4059;
inline constexpr int kLossProfitFlag = 4060;
inline constexpr int kQuote = 4104;
inline constexpr int kServerConnected = 4200;
inline constexpr int kOrderRevote = 4501;
inline constexpr int kSpotDeferredOrder = 4502;
inline constexpr int kInfo = 4503;
// A separate opcode from kRecharge: 4506 here, 4022 there. Other names that differ by a suffix,
// such as kWithdraw2 or the B forms, are likewise distinct numbers and can't stand in for each
// other.
inline constexpr int kRecharge2 = 4506;
inline constexpr int kWithdraw2 = 4507;
inline constexpr int kElectronicB = 4508;
inline constexpr int kPwdLoginB = 4509;
inline constexpr int kFingerLoginB = 4510;
inline constexpr int kQuitB = 4511;
inline constexpr int kMessageVerifyB = 4512;
inline constexpr int kBalanceB = 4513;
inline constexpr int kPositionB = 4514;
inline constexpr int kTradeProductAnalysis = 4515;
inline constexpr int kMessageVerifyB2 = 4516;
inline constexpr int kTradeVolAnalysis = 4518;
inline constexpr int kTradeRiskAnalysis = 4520;
inline constexpr int kSpotDeferredOrder2 = 4521;
inline constexpr int kDelegate2 = 4522;
inline constexpr int kTransactionB = 4523;
inline constexpr int kDelegateNB = 4524;
inline constexpr int kNotifyUpdateCoin = 4526;
}  // namespace icbc

// Tests the lowest and highest literals, 30003 and 31010, which bounds the other literals between
// them. The values taken from other headers are not compared here. A new literal outside those two
// must take its place in the condition, or it goes unchecked.
static_assert(opcodes::kTradeFirst <= sim::kPlaceOrder &&
              sim::kReacquireOrder <= opcodes::kTradeLast);
// Covers the whole bank list through its two ends, 4003 and 4526. An opcode added below or above
// them has to replace the matching end here.
static_assert(opcodes::kIcbcMetalFirst <= icbc::kDailyState &&
              icbc::kNotifyUpdateCoin <= opcodes::kIcbcMetalLast);

}  // namespace quillon
