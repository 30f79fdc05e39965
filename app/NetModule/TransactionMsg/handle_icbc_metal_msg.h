#pragma once

#include "app/NetModule/TransactionMsg/trade_gateway_link.h"
#include "engine/core/singleton.h"

namespace quillon {

class MsgPacket;

// The window's handler of the bank precious-metal messages (opcodes 4001 to 4999, from any
// socket). The trading protocol fills in its routines; for now it keeps what it receives.
class HandleIcbcMetalMsg : public engine::Singleton<HandleIcbcMetalMsg> {
  public:
    // The packet's opcode has been read; the caller releases the packet.
    void HandleMessage(MsgPacket& packet);

    const ReceivedLog& received() const { return _received; }

  private:
    ReceivedLog _received;
};

}  // namespace quillon
