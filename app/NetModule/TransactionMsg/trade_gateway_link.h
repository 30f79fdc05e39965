#pragma once

#include <optional>
#include <string>

#include "app/DataBase/settings/proxy_data.h"
#include "app/PCData/NetModule/msg_packet.h"
#include "app/PCData/NetModule/socket_helper.h"

namespace quillon {

// How many messages a trading handler has been handed, and the last one, for diagnostics.
class ReceivedLog {
  public:
    struct Entry {
        int opcode = 0;
        int senderId = 0;
        int length = 0;
    };

    // The packet's opcode has been read already.
    void record(MsgPacket& packet) {
        ++count_;
        last_ = Entry{packet.getOpcode(), packet.iSenderId(), packet.iContentLen().value_or(0)};
    }
    int count() const { return count_; }
    const std::optional<Entry>& last() const { return last_; }

  private:
    int count_ = 0;
    std::optional<Entry> last_;
};

// The address a trading gateway socket was last told to use, and its connect: the values are
// always kept; a host and a port make it free the old socket and its waiting messages, mark the
// socket connecting and create it again.
class TradeGatewayLink {
  public:
    explicit TradeGatewayLink(int socketId) : socketId_(socketId) {}

    void connect(const std::string& host, int port, const std::string& token, SocketState& state) {
        host_ = host;
        port_ = port;
        token_ = token;
        if (host.empty() || port == 0) return;
        SocketHelper::freeClientSocket(socketId_);
        SocketHelper::clearMsgPacket(socketId_);
        state = SocketState::eSocketState_connecting;
        SocketHelper::createClientSocket(socketId_, host, port,
                                         ProxyData::GetInstance().socketProxy());
    }

    const std::string& host() const { return host_; }
    int port() const { return port_; }
    const std::string& token() const { return token_; }

  private:
    int socketId_;
    std::string host_;
    int port_ = 0;
    std::string token_;
};

}  // namespace quillon
