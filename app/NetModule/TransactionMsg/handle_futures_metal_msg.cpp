#include "app/NetModule/TransactionMsg/handle_futures_metal_msg.h"

namespace quillon {

void HandleFuturesMetalMsg::HandleMessage(MsgPacket& packet) {
    _received.record(packet);
}

void HandleFuturesMetalMsg::connectTradeGateway(const std::string& host, int port,
                                                const std::string& token) {
    _gateway.connect(host, port, token, SocketHelper::m_eFutuSocketState());
}

}  // namespace quillon
