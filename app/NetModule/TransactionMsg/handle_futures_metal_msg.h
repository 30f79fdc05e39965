#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/NetModule/TransactionMsg/asked_replies.h"
#include "app/NetModule/TransactionMsg/order_product_ids.h"
#include "app/NetModule/TransactionMsg/trade_gateway_link.h"
#include "engine/core/singleton.h"

namespace quillon {

class FuturesManager;
class FutuReader;
class MsgPacket;
struct ApplyAccountReq;
struct ExecOrderAction;
struct ExecOrderInsert;
struct InputOrder;
struct InputOrderAction;
struct InputPLOrder;
struct ParkedOrder;
struct QryAccountregister;
struct QryExecOrder;
struct QryHisOrder;
struct QryHisOrderInsert;
struct QryHisTrade;
struct QryHisTradeAmount;
struct QryHisTransferFlow;
struct QryInstrumentCommissionRate;
struct QryInstrumentMarginRate;
struct QryInvestor;
struct QryInvestorPosition;
struct QryOptionInstrCommRate;
struct QryOptionInstrTradeCost;
struct QryOrder;
struct QryParkedOrder;
struct QryQlFutuInfo;
struct QryRiskAnalysis;
struct QrySettlementInfo;
struct QrySettlementInfoConfirm;
struct QryTrade;
struct QryTradePreference;
struct QryTradingAccount;
struct RemoveParkedOrder;
struct ReqTransfer;
struct ReqUserLogin;
struct ReqUserLogout;
struct SettlementInfoConfirm;
struct TradingAccountPasswordUpdate;
struct UpdatePLCondReq;
struct UserPasswordUpdate;
struct UserSystemInfo;

// The window's handler of the futures gateway (socket 3002): it checks every reply header in
// one gate, reads the record that follows and hands it to the futures books; it also runs the
// channel's session messages and sends its requests. The table is built once per window; the
// socket status and the gateway login reply are the main window's alone.
class HandleFuturesMetalMsg : public engine::Singleton<HandleFuturesMetalMsg> {
  public:
    using Routine = void (HandleFuturesMetalMsg::*)(int opcode, FutuReader& body);

    HandleFuturesMetalMsg();

    // The packet's opcode has been read; the caller releases the packet. A body that ends
    // before its fields is dropped with a log line; nothing of it is handed on.
    void HandleMessage(MsgPacket& packet);

    // The reply gate: reads the header; 1 for "no data" (-100), 0 for success, -1 for an error
    // that the session book has reported.
    int GetRetByPacket(int opcode, FutuReader& body);

    bool hasHandler(int opcode) const { return m_handlers.contains(opcode); }
    // Every opcode of the table, the main window's included, in registration order.
    static std::vector<int> tableOpcodes();
    std::size_t handlerCount() const { return m_handlers.size(); }

    // Keeps the three values and, with a host and a port, (re)connects socket 3002.
    void connectTradeGateway(const std::string& host, int port, const std::string& token);
    const TradeGatewayLink& gateway() const { return _gateway; }
    const ReceivedLog& received() const { return _received; }
    const OrderProductIds& orderProducts() const { return _orderProducts; }

    // ---- Requests: each writes its opcode and record and sends on socket 3002 ----
    void sendGatewayPacket();
    void sendHandleFutuUserSystemInfo(const UserSystemInfo& r);
    void sendHandleFutuTradingAccountPasswordUpdate(const TradingAccountPasswordUpdate& r);
    void sendHandleFutuQryTradingAccount(const QryTradingAccount& r);
    void sendHandleFutuQryQlFutuInfo(const QryQlFutuInfo& r);
    void sendHandleFutuQrySettlementInfoConfirm(const QrySettlementInfoConfirm& r);
    void sendHandleFutuQrySetttlementInfo(const QrySettlementInfo& r);
    void sendHandleFutuSettlementInfoConfirm(const SettlementInfoConfirm& r);
    // With `isConditionLine` the int32 1 or 0 follows the order; without it nothing does.
    void sendHandleFutuOrderInsert(const InputOrder& r,
                                   std::optional<bool> isConditionLine = std::nullopt);
    void sendHandleFutuOrderCancel(const InputOrderAction& r);
    void sendHandleFutuParkedOrderInsert(const ParkedOrder& r);
    void sendHandleFutuRemoveParkedOrder(const RemoveParkedOrder& r);
    void sendHandleFutuQryOrder(const QryOrder& r);
    void sendHandleFutuQryTrade(const QryTrade& r);
    void sendHandleFutuQryParkedOrder(const QryParkedOrder& r);
    void sendHandleFutuQryInvestorPosition(const QryInvestorPosition& r);
    void sendHandleFutuPLOrderInsert(const InputPLOrder& r);
    void sendHandleFutuRtnPLOrder(const QryInvestor& r);
    void sendHandleFutuRtnCondOrder(const QryInvestor& r);
    void sendHandleFutuUpdatePLCondOrder(const UpdatePLCondReq& r, bool showLoding = true);
    void sendHandleFutuBankToFuture(const ReqTransfer& r);
    void sendHandleFutuFutureToBank(const ReqTransfer& r);
    void sendHandleFutuQryAccountRegister(const QryAccountregister& r);
    void sendHandleFutuQryInstrumentMarginRate(const QryInstrumentMarginRate& r);
    void sendHandleFutuQryInstrumentCommissionRate(const QryInstrumentCommissionRate& r);
    void sendHandleFutuHisOrder(const QryHisOrder& r);
    void sendHandleFutuHisTrade(const QryHisTrade& r);
    void sendHandleFutuQryHisOrderInsert(const QryHisOrderInsert& r);
    void sendHandleFutuQryHisTransferFlow(const QryHisTransferFlow& r);
    void sendHandleFutuQryTradePreference(const QryTradePreference& r);
    void sendHandleFutuQryRiskAnalysis(const QryRiskAnalysis& r);
    void sendHandleFutuQryHisTradeAmount(const QryHisTradeAmount& r);
    void sendHandleQryOptioninsTrtradeCost(const QryOptionInstrTradeCost& r);
    void sendHandleQryOptionInseCommRate(const QryOptionInstrCommRate& r);
    void sendExecOrderInsert(const ExecOrderInsert& r);
    void sendExecOrderAction(const ExecOrderAction& r);
    void sendHandleQryExecOrder(const QryExecOrder& r);
    void sendHandleFutuUserLogout(const ReqUserLogout& r);
    void sendHandleFutuPasswordUpdate(const UserPasswordUpdate& r);
    void sendHandleFutuUserLogin(const ReqUserLogin& r);
    // The password is the configuration's "futuSimPassword" when the record leaves it empty.
    void sendHandleFutuApplyAccount(const ApplyAccountReq& r);

    // The gateway login body (opcode, token, update version), as sendGatewayPacket sends it.
    MsgPacket buildGatewayPacket() const;

  private:
    struct Row;
    static const Row* rows();

    // Session messages.
    void handleTradeSocketEvent(int opcode, FutuReader& body);
    void handleLoginTrade(int opcode, FutuReader& body);
    void HandleFutuMetalServerConnected(int opcode, FutuReader& body);
    // A closed or a new connection: the window waits for no reply and knows no account there.
    void connectionGone(FuturesManager& manager);
    void HandleDaraDedovService(int opcode, FutuReader& body);
    void HandleFutuLogOutService(int opcode, FutuReader& body);
    void HandleKickOut(int opcode, FutuReader& body);

    // Replies.
    void gateOnly(int opcode, FutuReader& body);
    void nothing(int opcode, FutuReader& body);
    void HandleFutuUserLogin(int opcode, FutuReader& body);
    void HandleFutuUserLogout(int opcode, FutuReader& body);
    void HandleFutuPasswordUpdate(int opcode, FutuReader& body);
    void HandleFutuTradingAccountPasswordUpdate(int opcode, FutuReader& body);
    void HandleFutuQryTradingAccount(int opcode, FutuReader& body);
    void HandleFutuQrySettlementInfoConfirm(int opcode, FutuReader& body);
    void HandleFutuQrySetttlementInfo(int opcode, FutuReader& body);
    void HandleFutuSettlementInfoConfirm(int opcode, FutuReader& body);
    void HandleFutuOrderInsert(int opcode, FutuReader& body);
    void HandleFutuOrderCancel(int opcode, FutuReader& body);
    void HandleFutuParkedOrderInsert(int opcode, FutuReader& body);
    void HandleFutuRemoveParkedOrder(int opcode, FutuReader& body);
    void HandleFutuQryOrder(int opcode, FutuReader& body);
    void HandleFutuQryTrade(int opcode, FutuReader& body);
    void HandleFutuQryParkedOrder(int opcode, FutuReader& body);
    void HandleFutuQryInvestorPosition(int opcode, FutuReader& body);
    void HandleFutuTransfer(int opcode, FutuReader& body);
    void HandleFutuQryInstrumentMarginRate(int opcode, FutuReader& body);
    void HandleFutuQryInstrumentCommissionRate(int opcode, FutuReader& body);
    void HandleFutuRtnOrder(int opcode, FutuReader& body);
    void HandleFutuRtnTrade(int opcode, FutuReader& body);
    void HandleFutuErrRtnOrderInsert(int opcode, FutuReader& body);
    void HandleFutuQryQlFutuInfo(int opcode, FutuReader& body);
    void HandleFutuHisOrder(int opcode, FutuReader& body);
    void HandleFutuHisTrade(int opcode, FutuReader& body);
    void HandleFutuNetStatusNTF(int opcode, FutuReader& body);
    void HandleFutuQryTradePreference(int opcode, FutuReader& body);
    void HandleFutuQryRiskAnalysis(int opcode, FutuReader& body);
    void HandleFutuQryHisTradeAmount(int opcode, FutuReader& body);
    void HandleFutuAutoConfirm(int opcode, FutuReader& body);
    void HandleFutuQryAccountRegister(int opcode, FutuReader& body);
    void HandleFutuQryContractank(int opcode, FutuReader& body);
    void HandleFutuQueryBankAccountMoneySU(int opcode, FutuReader& body);
    void HandleFutuTransferSU(int opcode, FutuReader& body);
    void HandleFutuQryHisTransferFlow(int opcode, FutuReader& body);
    void HandleAutoLogin(int opcode, FutuReader& body);
    void HandleFutuQryHisOrderInsert(int opcode, FutuReader& body);
    void HandleFutuSetAuroraInfo(int opcode, FutuReader& body);
    void HandleFutuRtnCondOrder(int opcode, FutuReader& body);
    void HandleFutuUpdatePLCondOrder(int opcode, FutuReader& body);
    void HandleFutuSubmitPLCondAuth(int opcode, FutuReader& body);
    void HandleFutuRtnAuthStatus(int opcode, FutuReader& body);
    void HandleOrderInsert(int opcode, FutuReader& body);
    void HandleOrderPositionClear(int opcode, FutuReader& body);
    void HandleQryOptioninsTrtradeCost(int opcode, FutuReader& body);
    void HandleQryOptionInseCommRate(int opcode, FutuReader& body);
    void HandleQryExecOrder(int opcode, FutuReader& body);
    void HandleExecOrder(int opcode, FutuReader& body);
    void HandleFutuApplyAccount(int opcode, FutuReader& body);

    std::map<int, Routine> m_handlers;
    TradeGatewayLink _gateway{SocketHelper::kFutuSocketId};
    ReceivedLog _received;
    OrderProductIds _orderProducts;
    AskedReplies _asked;
};

}  // namespace quillon
