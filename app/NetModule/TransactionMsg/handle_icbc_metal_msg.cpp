#include "app/NetModule/TransactionMsg/handle_icbc_metal_msg.h"

namespace quillon {

void HandleIcbcMetalMsg::HandleMessage(MsgPacket& packet) {
    _received.record(packet);
}

}  // namespace quillon
