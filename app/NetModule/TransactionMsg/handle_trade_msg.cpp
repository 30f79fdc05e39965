#include "app/NetModule/TransactionMsg/handle_trade_msg.h"

namespace quillon {

void HandleTradeMsg::HandleMessage(MsgPacket& packet) {
    _received.record(packet);
}

void HandleTradeMsg::connectTradeGateway(const std::string& host, int port,
                                         const std::string& token) {
    _gateway.connect(host, port, token, SocketHelper::m_eTradeSocketState());
}

}  // namespace quillon
