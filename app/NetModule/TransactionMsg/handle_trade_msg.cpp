#include "app/NetModule/TransactionMsg/handle_trade_msg.h"

#include "app/NetModule/opcodes.h"
#include "app/PCData/NetModule/socket_helper.h"

namespace quillon {

void HandleTradeMsg::HandleMessage(MsgPacket& packet) {
    _received.record(packet);
    // The socket's status: the guarded send needs the socket marked connected once the session
    // key has come, and closed when it goes.
    if (packet.getOpcode() != SocketHelper::kTradeSocketId) return;
    const auto status = packet.readUint16();
    if (status == 2) SocketHelper::m_eTradeSocketState() = SocketState::eSocketState_connected;
    if (status == 4) SocketHelper::m_eTradeSocketState() = SocketState::eSocketState_close;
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
