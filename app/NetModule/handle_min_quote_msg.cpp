/*
 * Keeps a small quote client going: it connects the quote socket, sends the list of wanted codes
 * and takes in what comes back. HandleMessage and route both go through the pump, which hands
 * messages back to dispatch, and dispatch finds the routine in the shared opcode table. A socket
 * event updates the shared socket state and, on connection, calls the stored subscription routine.
 */
#include "app/NetModule/handle_min_quote_msg.h"

#include <fmt/format.h>

#include "app/DataBase/settings/proxy_data.h"
#include "app/NetModule/opcodes.h"
#include "app/PCData/NetModule/msg_packet.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/log_utils.h"

namespace quillon {
HandleMinQuoteMsg::HandleMinQuoteMsg() : pump_(*this, kPollIntervalMs, kPassBudget) {}

HandleMinQuoteMsg::~HandleMinQuoteMsg() = default;

void HandleMinQuoteMsg::connectGateway(const std::string& address, int port) {
    SocketHelper::freeClientSocket(SocketHelper::kQuoteSocketId);
    SocketHelper::clearMsgPacket(SocketHelper::kQuoteSocketId);
    // The state is set before the socket is created, so a later connected event is not overwritten
    // by "connecting".
    SocketHelper::m_eQuoteSocketState() = SocketState::eSocketState_connecting;
    SocketHelper::createClientSocket(SocketHelper::kQuoteSocketId, address, port,
                                     ProxyData::GetInstance().socketProxy());
}

MsgPacket HandleMinQuoteMsg::buildShortQuote(const std::vector<std::string>& codes) {
    MsgPacket packet;
    packet.initSendMsg(opcodes::kShortSubscription);
    packet.writeUint32(kShortQuoteInterval);
    // The count goes ahead of the codes and must match the number of strings the loop writes.
    packet.writeUint16(static_cast<std::int64_t>(codes.size()));
    for (const auto& code : codes)
        packet.writeString(QString::fromLatin1(code.data(), static_cast<qsizetype>(code.size())));
    return packet;
}

void HandleMinQuoteMsg::reqestShortQuote(const std::vector<std::string>& codes) {
    MsgPacket packet = buildShortQuote(codes);
    SocketHelper::sendMsgPacket(packet);
}

void HandleMinQuoteMsg::HandleMessage() {
    pump_.pass();
}

void HandleMinQuoteMsg::route(MsgPacket& packet) {
    pump_.route(packet);
}

void HandleMinQuoteMsg::dispatch(MsgPacket& packet, int opcode) {
    // An opcode without a row, or whose row has no minQuoteRoutine, falls through and nothing is
    // called.
    if (const OpcodeRow* row = findOpcode(opcode); row && row->minQuoteRoutine)
        (this->*(row->minQuoteRoutine))(packet);
}

void HandleMinQuoteMsg::handleShortQuote(MsgPacket& packet) {
    HandleMsgQuote::handleShortQuote(packet);
}

void HandleMinQuoteMsg::handleQuoteSocketEvent(MsgPacket& packet) {
    const std::int64_t status = packet.readUint16();
    LogUtils::i(fmt::format("quote socket state:{}", status));
    switch (status) {
        case 2:
            // The state changes before the callback runs, so a subscription sent from it already
            // sees a connected socket.
            SocketHelper::m_eQuoteSocketState() = SocketState::eSocketState_connected;
            if (subscribe_) subscribe_(false);
            break;
        case 4:
            SocketHelper::m_eQuoteSocketState() = SocketState::eSocketState_close;
            break;
        default:
            break;
    }
}

}  // namespace quillon
