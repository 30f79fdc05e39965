#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/NetModule/TransactionMsg/trade_gateway_link.h"
#include "app/PCData/NetModule/msg_packet.h"
#include "engine/core/singleton.h"

namespace quillon {

class FutuReader;
struct SimulatedOrderData;

// The window's handler of the simulated channel on the trade gateway (socket 30001): the
// opcodes 30001 to 39999, 21108 and 21111. It reads each reply with its record and hands it to
// the simulated trading data, the rankings or the instrument, logs in on the gateway and writes
// the channel's requests. The socket status and the login reply are the main window's alone.
class HandleTradeMsg : public engine::Singleton<HandleTradeMsg> {
  public:
    using Routine = void (HandleTradeMsg::*)(FutuReader& body);

    HandleTradeMsg();

    // The packet's opcode has been read; the caller releases the packet. A body that ends
    // before its fields is dropped with a log line; nothing of it is handed on.
    void HandleMessage(MsgPacket& packet);

    bool hasHandler(int opcode) const { return m_handlers.contains(opcode); }
    std::size_t handlerCount() const { return m_handlers.size(); }
    // Every opcode of the table, the main window's included, in registration order.
    static std::vector<int> tableOpcodes();

    // Keeps the three values and, with a host and a port, (re)connects socket 30001.
    void connectTradeGateway(const std::string& host, int port, const std::string& token);
    const TradeGatewayLink& gateway() const { return _gateway; }
    const ReceivedLog& received() const { return _received; }

    // ---- Requests: each writes its opcode and fields and sends on socket 30001 ----
    // (The long/short subscription, 30020, is the quote requests' HandleMsgQuote's.)
    void sendGatewayPacket();
    void sendSimClientVer();
    // Nothing goes without a market, a code and an account.
    void sendPlaceOrderPacket(const SimulatedOrderData& order);
    void sendWithdrawSinglePacket(const std::string& clientOrderId, const std::string& orderId);
    void sendCloseOrderPacket(const std::string& clientOrderId, const std::string& orderId);
    void sendChangeOrder(const std::string& orderId, double stopLoss, double takeProfit);
    // The ranking request {int8 ranking code, uint8 account type number}; false while the
    // gateway is not connected.
    static bool sendAllRanking(int code, int accountType);
    void sendApplyMoneyPacket(const std::string& account);
    void sendHandleSimApplyAccount(int accountKind, const std::string& userId);
    void sendHandleHistoryOrder(std::int64_t start, std::int64_t end, const std::string& account);
    void sendSimTDSettle(const std::string& account, std::int64_t start, std::int64_t end);
    void sendReacquireOrder();

    // The request bodies as the senders write them (opcode first).
    MsgPacket buildGatewayPacket() const;
    static MsgPacket buildSimClientVer();
    static MsgPacket buildPlaceOrder(const SimulatedOrderData& order,
                                     const std::string& clientOrderId);
    static MsgPacket buildWithdrawSingle(const std::string& clientOrderId,
                                         const std::string& orderId);
    static MsgPacket buildCloseOrder(const std::string& clientOrderId, const std::string& orderId);
    static MsgPacket buildChangeOrder(const std::string& clientOrderId, const std::string& orderId,
                                      double stopLoss, double takeProfit);
    static MsgPacket buildAllRanking(int code, int accountType);
    static MsgPacket buildApplyMoney(const std::string& account);
    static MsgPacket buildSimApplyAccount(int accountKind, const std::string& userId);
    static MsgPacket buildHistoryOrder(std::int64_t start, std::int64_t end,
                                       const std::string& account);
    static MsgPacket buildSimTDSettle(const std::string& account, std::int64_t start,
                                      std::int64_t end);
    static MsgPacket buildReacquireOrder(const std::string& userName);

  private:
    struct Row;
    static const Row* rows();

    void handleTradeSocketEvent(FutuReader& body);
    void handleLoginTrade(FutuReader& body);
    void handleTradeServerSatus(FutuReader& body);
    void handleUpdateRankAll(FutuReader& body);
    void transactionPositionCallback(FutuReader& body);
    void transactionOrderCallback(FutuReader& body);
    void transactionDataCallback(FutuReader& body);
    void transactionRankingCallback(FutuReader& body);
    void callApplyMoneyBlace(FutuReader& body);
    void HandleShortLongPercent(FutuReader& body);
    void HandleHistoryOrder(FutuReader& body);
    void HandleMultiorderReport(FutuReader& body);
    void HandleSimApplyAccount(FutuReader& body);
    void HandleSimAccounttList(FutuReader& body);
    void HandleSimTDSettle(FutuReader& body);
    void updateHandsCode(FutuReader& body);
    void onChangeOrder(FutuReader& body);

    std::map<int, Routine> m_handlers;
    TradeGatewayLink _gateway{SocketHelper::kTradeSocketId};
    ReceivedLog _received;
};

}  // namespace quillon
