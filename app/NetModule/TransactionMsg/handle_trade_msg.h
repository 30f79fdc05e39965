#pragma once

#include <string>

#include "app/NetModule/TransactionMsg/trade_gateway_link.h"
#include "app/PCData/NetModule/msg_packet.h"
#include "engine/core/singleton.h"

namespace quillon {

// The window's handler of the simulated and bank precious-metal trade gateway (socket 30001):
// the opcodes 30001 to 39999, 21108 and 21111, the socket's status messages included. The
// trading protocol fills in its routines; for now it keeps what it receives and follows the
// socket status.
class HandleTradeMsg : public engine::Singleton<HandleTradeMsg> {
  public:
    // The packet's opcode has been read; the caller releases the packet.
    void HandleMessage(MsgPacket& packet);

    // The simulated-trading ranking request {signed 8-bit ranking code, unsigned 8-bit account
    // type number}, and its sending over the trade gateway (false while it is not connected).
    static MsgPacket buildAllRanking(int code, int accountType);
    static bool sendAllRanking(int code, int accountType);

    // Keeps the three values and, with a host and a port, (re)connects socket 30001.
    void connectTradeGateway(const std::string& host, int port, const std::string& token);

    const TradeGatewayLink& gateway() const { return _gateway; }
    const ReceivedLog& received() const { return _received; }

  private:
    TradeGatewayLink _gateway{SocketHelper::kTradeSocketId};
    ReceivedLog _received;
};

}  // namespace quillon
