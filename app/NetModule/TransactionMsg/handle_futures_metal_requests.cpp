// The futures channel's requests: each writes its opcode and record and sends on socket 3002;
// a few first show the loading overlay or write the trading log. The socket guard decides
// whether the bytes leave; nothing is queued or retried.
#include <string>
#include <utility>

#include <fmt/format.h>

#include "app/DataBase/trading/futures_manager.h"
#include "app/DataBase/trading/futures_records.h"
#include "app/DataBase/trading/futures_wire.h"
#include "app/NetModule/TransactionMsg/futures_opcodes.h"
#include "app/NetModule/TransactionMsg/handle_futures_metal_msg.h"
#include "app/PCData/NetModule/msg_packet.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/config.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/trade_log.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"

namespace quillon {
namespace {

// The loading overlay of a request closes on its reply or after this.
constexpr int kRequestOverlaySeconds = 2;

// The overlay texts, read in the window's language when the request leaves.
QString cancelling() {
    return S().TThostFtdcOrderStatusType_5();
}
QString parking() {
    return S().preOrder();
}
QString removingParked() {
    return Own().futuresRemovingParked();
}

// What sendRecord does ahead of the send; a null member skips that step. The overlay text is held
// as a function so that it is read at the time of the request. The log text is a bare pointer that
// suits literals, since nothing here keeps it alive.
struct Before {
    QString (*toast)() = nullptr;
    const char* log = nullptr;
};

// Sends and, once the bytes have left, waits for the reply of that opcode.
void sendAsked(AskedReplies& asked, int opcode, MsgPacket& packet) {
    // The opcode is checked before the socket is touched: one that AskedReplies does not know as a
    // reply could not be matched to an answer, so its packet is dropped here with an error line.
    if (!AskedReplies::isReply(opcode)) {
        LogUtils::e(fmt::format("futures request {}: not a known request, not sent", opcode));
        return;
    }
    // The wait is noted only when the socket helper reports the packet as sent. Noting it
    // regardless would leave a wait open for a reply that cannot come.
    if (SocketHelper::sendFutuMsgPacket(packet)) asked.sent(opcode);
}

// Common path of the requests with a plain record: overlay, log line, packet, send. R needs only a
// ToPacket that writes its fields behind the opcode. The overlay and the log line come first, so
// they appear even when the packet is then held back; the time limit still closes the overlay.
template <class R>
void sendRecord(AskedReplies& asked, int opcode, const R& record, Before before = {}) {
    if (before.toast)
        GlobalDialogs::ShowLoadingTime(before.toast().toStdString(), kRequestOverlaySeconds);
    if (before.log) TradeLog::showMsg(before.log);
    MsgPacket packet;
    packet.initSendMsg(opcode);
    record.ToPacket(packet);
    sendAsked(asked, opcode, packet);
}

}  // namespace

using H = HandleFuturesMetalMsg;

void H::sendHandleFutuUserSystemInfo(const UserSystemInfo& r) {
    sendRecord(_asked, futu::kUserSystemInfo, r);
}
void H::sendHandleFutuTradingAccountPasswordUpdate(const TradingAccountPasswordUpdate& r) {
    sendRecord(_asked, futu::kTradingAccountPasswordUpdate, r);
}
void H::sendHandleFutuQryTradingAccount(const QryTradingAccount& r) {
    sendRecord(_asked, futu::kQryTradingAccount, r);
}
void H::sendHandleFutuQryQlFutuInfo(const QryQlFutuInfo& r) {
    sendRecord(_asked, futu::kQryQlFutuInfo, r);
}
void H::sendHandleFutuQrySettlementInfoConfirm(const QrySettlementInfoConfirm& r) {
    sendRecord(_asked, futu::kQrySettlementInfoConfirm, r, {.log = "查询结算单确认信息"});
}
void H::sendHandleFutuQrySetttlementInfo(const QrySettlementInfo& r) {
    sendRecord(_asked, futu::kQrySettlementInfo, r, {.log = "send查询结算单"});
}
void H::sendHandleFutuSettlementInfoConfirm(const SettlementInfoConfirm& r) {
    sendRecord(_asked, futu::kSettlementInfoConfirm, r, {.log = "send结算单确认"});
}

// Does not use sendRecord, because the packet may need one more field after the record and the
// product of the order has to be noted before the send.
void H::sendHandleFutuOrderInsert(const InputOrder& r, std::optional<bool> isConditionLine) {
    GlobalDialogs::ShowLoadingTime(S().addBOrder().toStdString(), kRequestOverlaySeconds);
    MsgPacket packet;
    packet.initSendMsg(futu::kOrderInsert);
    r.ToPacket(packet);
    // An empty optional adds nothing and the packet ends with the record; false adds a 0 and true
    // a 1. Absent and false are therefore different packets.
    if (isConditionLine) FutuWriter(packet).i32(*isConditionLine ? 1 : 0);
    // Takes the product id left in FuturesManager and empties it in the same step, so it counts
    // for one order only: a second order sent without a new id is noted with an empty one. The
    // note is made before the send, so it is in place when the reply arrives.
    _orderProducts.sent(r.InstrumentID,
                        std::exchange(FuturesManager::GetInstance().sendOrderProductId, {}));
    sendAsked(_asked, futu::kOrderInsert, packet);
}

void H::sendHandleFutuOrderCancel(const InputOrderAction& r) {
    sendRecord(_asked, futu::kOrderCancel, r, {.toast = &cancelling});
}
void H::sendHandleFutuParkedOrderInsert(const ParkedOrder& r) {
    sendRecord(_asked, futu::kParkedOrderInsert, r, {.toast = &parking});
}
void H::sendHandleFutuRemoveParkedOrder(const RemoveParkedOrder& r) {
    sendRecord(_asked, futu::kRemoveParkedOrder, r, {.toast = &removingParked});
}
void H::sendHandleFutuQryOrder(const QryOrder& r) {
    sendRecord(_asked, futu::kQryOrder, r);
}
void H::sendHandleFutuQryTrade(const QryTrade& r) {
    sendRecord(_asked, futu::kQryTrade, r);
}
void H::sendHandleFutuQryParkedOrder(const QryParkedOrder& r) {
    sendRecord(_asked, futu::kQryParkedOrder, r);
}
void H::sendHandleFutuQryInvestorPosition(const QryInvestorPosition& r) {
    sendRecord(_asked, futu::kQryInvestorPosition, r);
}
void H::sendHandleFutuPLOrderInsert(const InputPLOrder& r) {
    sendRecord(_asked, futu::kPLOrderInsert, r);
}
// Takes the same QryInvestor record as the condition order query below; the opcode tells the two
// requests apart.
void H::sendHandleFutuRtnPLOrder(const QryInvestor& r) {
    sendRecord(_asked, futu::kRtnPLOrderQuery, r);
}
void H::sendHandleFutuRtnCondOrder(const QryInvestor& r) {
    sendRecord(_asked, futu::kRtnCondOrderQuery, r);
}

// Shows its overlay itself, because the text depends on the record and the caller may switch it
// off.
void H::sendHandleFutuUpdatePLCondOrder(const UpdatePLCondReq& r, bool showLoding) {
    // ActionFlag is a character: '0' shows the change text, any other value the cancelling text.
    // The numeric value 0 would count as cancelling.
    if (showLoding)
        GlobalDialogs::ShowLoadingTime(
            (r.ActionFlag == '0' ? S().changeBtn() : cancelling()).toStdString(),
            kRequestOverlaySeconds);
    // The text is put together from the order id at run time, which the literal pointer in Before
    // is not made for, so it is logged here, with or without the overlay.
    TradeLog::showMsg("损盈条件单修改或删除 " + r.OrderID);
    sendRecord(_asked, futu::kUpdatePLCondOrder, r);
}

// Both transfer directions take the same ReqTransfer record, so the compiler would not notice a
// swapped opcode.
void H::sendHandleFutuBankToFuture(const ReqTransfer& r) {
    sendRecord(_asked, futu::kBankToFuture, r);
}
void H::sendHandleFutuFutureToBank(const ReqTransfer& r) {
    sendRecord(_asked, futu::kFutureToBank, r);
}
void H::sendHandleFutuQryAccountRegister(const QryAccountregister& r) {
    sendRecord(_asked, futu::kQryAccountRegister, r);
}
void H::sendHandleFutuQryInstrumentMarginRate(const QryInstrumentMarginRate& r) {
    sendRecord(_asked, futu::kQryInstrumentMarginRate, r);
}
void H::sendHandleFutuQryInstrumentCommissionRate(const QryInstrumentCommissionRate& r) {
    sendRecord(_asked, futu::kQryInstrumentCommissionRate, r);
}
void H::sendHandleFutuHisOrder(const QryHisOrder& r) {
    sendRecord(_asked, futu::kHisOrder, r);
}
void H::sendHandleFutuHisTrade(const QryHisTrade& r) {
    sendRecord(_asked, futu::kHisTrade, r);
}
void H::sendHandleFutuQryHisOrderInsert(const QryHisOrderInsert& r) {
    sendRecord(_asked, futu::kQryHisOrderInsert, r);
}
void H::sendHandleFutuQryHisTransferFlow(const QryHisTransferFlow& r) {
    sendRecord(_asked, futu::kQryHisTransferFlow, r);
}
void H::sendHandleFutuQryTradePreference(const QryTradePreference& r) {
    sendRecord(_asked, futu::kQryTradePreference, r);
}
void H::sendHandleFutuQryRiskAnalysis(const QryRiskAnalysis& r) {
    sendRecord(_asked, futu::kQryRiskAnalysis, r);
}
void H::sendHandleFutuQryHisTradeAmount(const QryHisTradeAmount& r) {
    sendRecord(_asked, futu::kQryHisTradeAmount, r);
}
void H::sendHandleQryOptioninsTrtradeCost(const QryOptionInstrTradeCost& r) {
    sendRecord(_asked, futu::kQryOptionTradeCost, r);
}
void H::sendHandleQryOptionInseCommRate(const QryOptionInstrCommRate& r) {
    sendRecord(_asked, futu::kQryOptionCommRate, r);
}
void H::sendExecOrderInsert(const ExecOrderInsert& r) {
    sendRecord(_asked, futu::kExecOrderInsert, r);
}
void H::sendExecOrderAction(const ExecOrderAction& r) {
    sendRecord(_asked, futu::kExecOrderAction, r);
}
void H::sendHandleQryExecOrder(const QryExecOrder& r) {
    sendRecord(_asked, futu::kQryExecOrder, r);
}
void H::sendHandleFutuUserLogout(const ReqUserLogout& r) {
    sendRecord(_asked, futu::kUserLogout, r);
}
void H::sendHandleFutuPasswordUpdate(const UserPasswordUpdate& r) {
    sendRecord(_asked, futu::kPasswordUpdate, r);
}
void H::sendHandleFutuUserLogin(const ReqUserLogin& r) {
    sendRecord(_asked, futu::kUserLogin, r);
}

// Works on a copy because the password may have to be filled in: an empty one is replaced by the
// stored futuSimPassword setting, a given one is sent as it is. The caller's record stays
// unchanged.
void H::sendHandleFutuApplyAccount(const ApplyAccountReq& r) {
    ApplyAccountReq request = r;
    if (request.Password.empty())
        request.Password = Config::GetInstance().getString("futuSimPassword");
    sendRecord(_asked, futu::kApplyAccount, request);
}

}  // namespace quillon
