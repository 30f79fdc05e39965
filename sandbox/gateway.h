#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <asio/awaitable.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>

namespace quillon::sandbox {

// When the gateway hands out the socket key: in reply to the plain body "KEY", right after
// accept, or never (a plain gateway).
enum class KeyMode { OnRequest, OnAccept, Plain };

// How one accepted session misbehaves, for the client's failure paths.
struct FaultScript {
    enum class Kind {
        None,
        StaySilent,     // never writes a byte, keeps reading
        SendBadLength,  // writes a frame header with `length`
        Close,          // closes the connection
        ShortKey,       // sends a key message of `length` bytes (< 4)
    };
    Kind kind = Kind::None;
    std::uint16_t length = 1;
    bool afterKey = true;  // run after the key was sent, else right after accept
};

struct GatewaySettings {
    std::uint16_t port = 0;  // 0 picks a free port
    KeyMode keyMode = KeyMode::OnRequest;
    std::chrono::milliseconds heartbeatInterval{0};  // 0 sends none
    std::uint32_t firstKey = 4000000000u;            // keys count up from here, one per session
    // False: the port is bound but refuses dials until setReachable(true), so that a client
    // never logs in before every service has registered its handlers.
    bool listenAtOnce = true;
};

class Gateway;

// One accepted client. Lives on the gateway's I/O thread; handlers get it by reference.
class GatewaySession : public std::enable_shared_from_this<GatewaySession> {
  public:
    GatewaySession(Gateway& gateway, asio::ip::tcp::socket socket, std::uint64_t id,
                   FaultScript fault);

    std::uint64_t id() const { return id_; }
    const std::string& keyText() const { return key_; }
    // Frames the body, transformed once the key was sent.
    void send(std::span<const std::uint8_t> body);
    // Writes bytes as they are, framing included.
    void sendRaw(std::vector<std::uint8_t> bytes);
    void close();

    asio::awaitable<void> run();

  private:
    asio::awaitable<void> heartbeat();
    void sendKey();
    void applyFault();
    void writeNext();

    Gateway& gateway_;
    asio::ip::tcp::socket socket_;
    asio::steady_timer heartbeatTimer_;
    const std::uint64_t id_;
    FaultScript fault_;
    bool silent_ = false;
    std::string key_;
    bool keySent_ = false;
    std::deque<std::vector<std::uint8_t>> writes_;
    bool writing_ = false;
};

using OpcodeHandler = std::function<void(GatewaySession&, std::span<const std::uint8_t> body)>;

// A gateway on its own I/O thread speaking the frame protocol. Handlers are keyed by opcode and
// run on that thread; everything else may be called from any thread.
class Gateway {
  public:
    struct Received {
        std::uint64_t session;
        std::vector<std::uint8_t> wire;  // the body as it crossed the wire
        std::vector<std::uint8_t> body;  // after the reverse transform
    };

    explicit Gateway(GatewaySettings settings = {});
    ~Gateway();
    Gateway(const Gateway&) = delete;
    Gateway& operator=(const Gateway&) = delete;

    std::uint16_t port() const { return port_; }
    void registerHandler(std::uint16_t opcode, OpcodeHandler handler);
    // Faults apply to the next accepted sessions, one each, in order.
    void scheduleFault(FaultScript fault);

    void sendToAll(std::vector<std::uint8_t> body);
    // To one session; safe from any thread, like sendToAll. Gone sessions get nothing.
    void sendTo(std::uint64_t session, std::vector<std::uint8_t> body);
    void sendRawToAll(std::vector<std::uint8_t> bytes);
    void closeAll();
    // Off: stops listening and closes every session, as a gateway that went away, but keeps the
    // port bound; on: listens again on it. Returns once done.
    void setReachable(bool reachable);

    std::vector<Received> received() const;
    std::vector<std::uint32_t> keysSent() const;
    std::size_t acceptedCount() const;
    std::size_t heartbeatsReceived() const;

  private:
    friend class GatewaySession;

    asio::awaitable<void> acceptLoop();
    // Opens the acceptor on 127.0.0.1:`port` with address reuse and binds it, not listening.
    void bindPort(std::uint16_t port, asio::error_code& error);
    void forEachSession(std::function<void(GatewaySession&)> action);
    // Called on the I/O thread by sessions.
    void onBody(GatewaySession& session, std::vector<std::uint8_t> wire,
                std::vector<std::uint8_t> body);
    std::uint32_t nextKey();

    const GatewaySettings settings_;
    asio::io_context io_;
    // Keeps the I/O thread up while the gateway is unreachable and has nothing to wait for.
    asio::executor_work_guard<asio::io_context::executor_type> work_;
    asio::ip::tcp::acceptor acceptor_;
    std::uint16_t port_ = 0;
    bool listening_ = true;
    std::thread thread_;

    std::vector<std::weak_ptr<GatewaySession>> sessions_;  // I/O thread only
    std::uint64_t nextSessionId_ = 1;                      // I/O thread only

    mutable std::mutex mutex_;
    std::map<std::uint16_t, OpcodeHandler> handlers_;
    std::deque<FaultScript> faults_;
    std::vector<Received> received_;
    std::vector<std::uint32_t> keys_;
    std::size_t accepted_ = 0;
    std::size_t heartbeats_ = 0;
    std::uint32_t keyCounter_ = 0;
};

}  // namespace quillon::sandbox
