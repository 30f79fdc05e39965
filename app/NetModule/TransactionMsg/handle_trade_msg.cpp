#include "app/NetModule/TransactionMsg/handle_trade_msg.h"

#include "app/NetModule/opcodes.h"
#include "app/PCData/NetModule/socket_helper.h"

namespace quillon {

void HandleTradeMsg::HandleMessage(MsgPacket& packet) {
    _received.record(packet);
}

MsgPacket HandleTradeMsg::buildAllRanking(int code, int accountType) {
    MsgPacket packet;
    packet.initSendMsg(opcodes::kRankingRequest);
    packet.writeInt8(code);
    packet.writeUint8(accountType);
    return packet;
}

bool HandleTradeMsg::sendAllRanking(int code, int accountType) {
    MsgPacket request = buildAllRanking(code, accountType);
    return SocketHelper::sendTradeMsgPacket(request);
}

void HandleTradeMsg::connectTradeGateway(const std::string& host, int port,
                                         const std::string& token) {
    _gateway.connect(host, port, token, SocketHelper::m_eTradeSocketState());
}

}  // namespace quillon
