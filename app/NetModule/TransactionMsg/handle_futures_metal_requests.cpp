// The futures channel's requests: each writes its opcode and record and sends on socket 3002;
// a few first show the loading overlay or write the trading log. The socket guard decides
// whether the bytes leave; nothing is queued or retried.
#include <string>
#include <utility>

#include "app/DataBase/trading/futures_manager.h"
#include "app/DataBase/trading/futures_records.h"
#include "app/DataBase/trading/futures_wire.h"
#include "app/NetModule/TransactionMsg/futures_opcodes.h"
#include "app/NetModule/TransactionMsg/handle_futures_metal_msg.h"
#include "app/PCData/NetModule/msg_packet.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/config.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/trade_log.h"

namespace quillon {
namespace {

// The loading overlay of a request closes on its reply or after this.
constexpr int kRequestOverlaySeconds = 2;

struct Before {
    const char* toast = nullptr;
    const char* log = nullptr;
};

template <class R>
void sendRecord(int opcode, const R& record, Before before = {}) {
    if (before.toast) GlobalDialogs::ShowLoadingTime(before.toast, kRequestOverlaySeconds);
    if (before.log) TradeLog::showMsg(before.log);
    MsgPacket packet;
    packet.initSendMsg(opcode);
    record.ToPacket(packet);
    SocketHelper::sendFutuMsgPacket(packet);
}

}  // namespace

using H = HandleFuturesMetalMsg;

void H::sendHandleFutuUserSystemInfo(const UserSystemInfo& r) {
    sendRecord(futu::kUserSystemInfo, r);
}
void H::sendHandleFutuTradingAccountPasswordUpdate(const TradingAccountPasswordUpdate& r) {
    sendRecord(futu::kTradingAccountPasswordUpdate, r);
}
void H::sendHandleFutuQryTradingAccount(const QryTradingAccount& r) {
    sendRecord(futu::kQryTradingAccount, r);
}
void H::sendHandleFutuQryQlFutuInfo(const QryQlFutuInfo& r) {
    sendRecord(futu::kQryQlFutuInfo, r);
}
void H::sendHandleFutuQrySettlementInfoConfirm(const QrySettlementInfoConfirm& r) {
    sendRecord(futu::kQrySettlementInfoConfirm, r, {.log = "查询结算单确认信息"});
}
void H::sendHandleFutuQrySetttlementInfo(const QrySettlementInfo& r) {
    sendRecord(futu::kQrySettlementInfo, r, {.log = "send查询结算单"});
}
void H::sendHandleFutuSettlementInfoConfirm(const SettlementInfoConfirm& r) {
    sendRecord(futu::kSettlementInfoConfirm, r, {.log = "send结算单确认"});
}

void H::sendHandleFutuOrderInsert(const InputOrder& r, std::optional<bool> isConditionLine) {
    GlobalDialogs::ShowLoadingTime("下单", kRequestOverlaySeconds);
    MsgPacket packet;
    packet.initSendMsg(futu::kOrderInsert);
    r.ToPacket(packet);
    if (isConditionLine) FutuWriter(packet).i32(*isConditionLine ? 1 : 0);
    _orderProducts.sent(r.InstrumentID,
                        std::exchange(FuturesManager::GetInstance().sendOrderProductId, {}));
    SocketHelper::sendFutuMsgPacket(packet);
}

void H::sendHandleFutuOrderCancel(const InputOrderAction& r) {
    sendRecord(futu::kOrderCancel, r, {.toast = "撤单"});
}
void H::sendHandleFutuParkedOrderInsert(const ParkedOrder& r) {
    sendRecord(futu::kParkedOrderInsert, r, {.toast = "预埋单"});
}
void H::sendHandleFutuRemoveParkedOrder(const RemoveParkedOrder& r) {
    sendRecord(futu::kRemoveParkedOrder, r, {.toast = "删除预埋单"});
}
void H::sendHandleFutuQryOrder(const QryOrder& r) {
    sendRecord(futu::kQryOrder, r);
}
void H::sendHandleFutuQryTrade(const QryTrade& r) {
    sendRecord(futu::kQryTrade, r);
}
void H::sendHandleFutuQryParkedOrder(const QryParkedOrder& r) {
    sendRecord(futu::kQryParkedOrder, r);
}
void H::sendHandleFutuQryInvestorPosition(const QryInvestorPosition& r) {
    sendRecord(futu::kQryInvestorPosition, r);
}
void H::sendHandleFutuPLOrderInsert(const InputPLOrder& r) {
    sendRecord(futu::kPLOrderInsert, r);
}
void H::sendHandleFutuRtnPLOrder(const QryInvestor& r) {
    sendRecord(futu::kRtnPLOrderQuery, r);
}
void H::sendHandleFutuRtnCondOrder(const QryInvestor& r) {
    sendRecord(futu::kRtnCondOrderQuery, r);
}

void H::sendHandleFutuUpdatePLCondOrder(const UpdatePLCondReq& r, bool showLoding) {
    if (showLoding)
        GlobalDialogs::ShowLoadingTime(r.ActionFlag == '0' ? "修改" : "撤单",
                                       kRequestOverlaySeconds);
    TradeLog::showMsg("损盈条件单修改或删除 " + r.OrderID);
    sendRecord(futu::kUpdatePLCondOrder, r);
}

void H::sendHandleFutuBankToFuture(const ReqTransfer& r) {
    sendRecord(futu::kBankToFuture, r);
}
void H::sendHandleFutuFutureToBank(const ReqTransfer& r) {
    sendRecord(futu::kFutureToBank, r);
}
void H::sendHandleFutuQryAccountRegister(const QryAccountregister& r) {
    sendRecord(futu::kQryAccountRegister, r);
}
void H::sendHandleFutuQryInstrumentMarginRate(const QryInstrumentMarginRate& r) {
    sendRecord(futu::kQryInstrumentMarginRate, r);
}
void H::sendHandleFutuQryInstrumentCommissionRate(const QryInstrumentCommissionRate& r) {
    sendRecord(futu::kQryInstrumentCommissionRate, r);
}
void H::sendHandleFutuHisOrder(const QryHisOrder& r) {
    sendRecord(futu::kHisOrder, r);
}
void H::sendHandleFutuHisTrade(const QryHisTrade& r) {
    sendRecord(futu::kHisTrade, r);
}
void H::sendHandleFutuQryHisOrderInsert(const QryHisOrderInsert& r) {
    sendRecord(futu::kQryHisOrderInsert, r);
}
void H::sendHandleFutuQryHisTransferFlow(const QryHisTransferFlow& r) {
    sendRecord(futu::kQryHisTransferFlow, r);
}
void H::sendHandleFutuQryTradePreference(const QryTradePreference& r) {
    sendRecord(futu::kQryTradePreference, r);
}
void H::sendHandleFutuQryRiskAnalysis(const QryRiskAnalysis& r) {
    sendRecord(futu::kQryRiskAnalysis, r);
}
void H::sendHandleFutuQryHisTradeAmount(const QryHisTradeAmount& r) {
    sendRecord(futu::kQryHisTradeAmount, r);
}
void H::sendHandleQryOptioninsTrtradeCost(const QryOptionInstrTradeCost& r) {
    sendRecord(futu::kQryOptionTradeCost, r);
}
void H::sendHandleQryOptionInseCommRate(const QryOptionInstrCommRate& r) {
    sendRecord(futu::kQryOptionCommRate, r);
}
void H::sendExecOrderInsert(const ExecOrderInsert& r) {
    sendRecord(futu::kExecOrderInsert, r);
}
void H::sendExecOrderAction(const ExecOrderAction& r) {
    sendRecord(futu::kExecOrderAction, r);
}
void H::sendHandleQryExecOrder(const QryExecOrder& r) {
    sendRecord(futu::kQryExecOrder, r);
}
void H::sendHandleFutuUserLogout(const ReqUserLogout& r) {
    sendRecord(futu::kUserLogout, r);
}
void H::sendHandleFutuPasswordUpdate(const UserPasswordUpdate& r) {
    sendRecord(futu::kPasswordUpdate, r);
}
void H::sendHandleFutuUserLogin(const ReqUserLogin& r) {
    sendRecord(futu::kUserLogin, r);
}

void H::sendHandleFutuApplyAccount(const ApplyAccountReq& r) {
    ApplyAccountReq request = r;
    if (request.Password.empty())
        request.Password = Config::GetInstance().getString("futuSimPassword");
    sendRecord(futu::kApplyAccount, request);
}

}  // namespace quillon
