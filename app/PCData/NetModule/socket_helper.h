#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/PCData/NetModule/msg_packet.h"
#include "app/PCData/NetModule/socket_state.h"

namespace quillon {

// The proxy every gateway socket goes through. `type` is the position in None, Socks5, Socks4.
struct SocketProxy {
    std::uint8_t type = 0;
    std::string host;
    int port = 0;
    std::string user;
    std::string password;
};

// The wrappers the application calls around the socket library, and the states of this window's
// three gateway sockets. Everything here is per window; all windows share the one library.
class SocketHelper {
  public:
    // The fixed socket ids of the gateways.
    static constexpr int kQuoteSocketId = 60002;
    static constexpr int kTradeSocketId = 30001;
    static constexpr int kFutuSocketId = 3002;

    // This window's socket states; each starts closed.
    static SocketState& m_eQuoteSocketState();
    static SocketState& m_eTradeSocketState();
    static SocketState& m_eFutuSocketState();

    // A keyed connection through `proxy` (type 0 connects directly).
    static void createClientSocket(int id, const std::string& host, int port,
                                   const SocketProxy& proxy);
    // True when a socket with that id was freed.
    static bool freeClientSocket(int id);
    // Drops that socket's messages still waiting in every window's queue.
    static void clearMsgPacket(int id);

    // Routes the library's log lines (information and up) to this window's application log.
    // The library has one log for the process: the first window to ask keeps it while it lives.
    static void installNativeLog();

    // Guarded sends: in the main window a socket that is not connected refuses (false, nothing
    // reaches the library); other windows send without the test. True when the library took it.
    static bool sendMsgPacket(MsgPacket& packet);
    static bool sendTradeMsgPacket(MsgPacket& packet);
    // Also writes "sendTradeMsgPacket <opcode>" to the trading log once past the guard.
    static bool sendFutuMsgPacket(MsgPacket& packet);
    // Takes malloc'd bytes, hands them to the library and frees them; true when a socket with
    // that id exists.
    static bool _sendMsgBySocketID(int id, std::uint8_t* bytes, int length);

    // The oldest message of the queue of that window key, or nothing. The packet owns the
    // record; `destroy` releases it.
    static std::optional<MsgPacket> popReceiveMsg(int key);
    // One receive pass of a window: pops and hands over messages in order until the queue is
    // empty or the pass has run `budget` (always at least one message); the rest waits for the
    // next pass. `handle` releases each packet. Returns how many were handed over.
    static int drainReceiveQueue(int key, std::chrono::nanoseconds budget,
                                 const std::function<void(MsgPacket&)>& handle);
    static void registMsgPacket(int key);
    static void unregistMsgPacket(int key);

    // Trading-time and bar-time questions of the library.
    static bool initTradeTimeConfig(const std::string& dir);
    // Whether the domestic futures market trades at that moment ("rb888.SHF", whatever the
    // caller has in mind).
    static bool isTradeTime(std::int64_t time);
    static std::int64_t getLastOpenTime(const std::string& code, std::optional<std::int64_t> time);
    // The closing moment of the bar holding time (period in minutes), or -1.
    static std::int64_t getKlineTime(const std::string& code, std::int64_t time, int period);
    static void initKlineTime(int period);
    static void initKLineUtilsConfig(const std::string& text);
};

}  // namespace quillon
