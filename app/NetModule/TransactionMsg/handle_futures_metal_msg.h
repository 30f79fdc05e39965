#pragma once

#include <string>

#include "app/NetModule/TransactionMsg/trade_gateway_link.h"
#include "engine/core/singleton.h"

namespace quillon {

class MsgPacket;

// The window's handler of the futures gateway (socket 3002): the opcodes 3001 to 3998, 21200,
// 21201, 22006 and 22007 from that socket, and its status messages. The trading protocol fills
// in its routines; for now it keeps what it receives.
class HandleFuturesMetalMsg : public engine::Singleton<HandleFuturesMetalMsg> {
  public:
    // The packet's opcode has been read; the caller releases the packet.
    void HandleMessage(MsgPacket& packet);

    // Keeps the three values and, with a host and a port, (re)connects socket 3002.
    void connectTradeGateway(const std::string& host, int port, const std::string& token);

    const TradeGatewayLink& gateway() const { return _gateway; }
    const ReceivedLog& received() const { return _received; }

  private:
    TradeGatewayLink _gateway{SocketHelper::kFutuSocketId};
    ReceivedLog _received;
};

}  // namespace quillon
