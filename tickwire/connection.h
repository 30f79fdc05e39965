#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>

#include "tickwire/connection_settings.h"
#include "tickwire/receive_path.h"
#include "tickwire/receive_queue.h"
#include "tickwire/socks.h"

namespace tickwire {

// Connection status messages, carried with the socket id in the opcode position.
enum class SocketStatus : std::uint16_t {
    Connected = 1,
    KeyReceived = 2,
    Closed = 4,
    ConnectTimeout = 5,
};

// One gateway connection: connect and reconnect, optional SOCKS tunnel, frames, key handshake,
// transform, liveness. Everything but send() runs on the owning service's I/O thread.
class ql_client_socket final : private ReceiveListener {
  public:
    ql_client_socket(asio::io_context& io, const SocketParams& params,
                     const ConnectionSettings& settings);
    ql_client_socket(const ql_client_socket&) = delete;
    ql_client_socket& operator=(const ql_client_socket&) = delete;

    void start();
    // Reconnection off and close; status 4 unless already closed for good.
    void stop();

    // Any thread. False when the body can never be framed; a message that finds no connection
    // or a full send queue is dropped and still counts as handed over.
    bool send(std::span<const std::uint8_t> body);

    QueueMap& queueMap() { return queues_; }
    std::uint16_t socketId() const { return socketId_; }
    const char* kindName() const;
    std::string socketKey() const;

  private:
    enum class State { Idle, Connecting, Negotiating, Established, Closed };
    using Clock = std::chrono::steady_clock;
    using Frame = std::shared_ptr<std::vector<std::uint8_t>>;

    void onSocketKey(std::uint32_t value, const std::string& key) override;

    void attempt(std::uint64_t generation);
    void scheduleRetry(std::uint64_t generation);
    void onTcpConnected(std::uint64_t generation);
    void onConnectTimeout(std::uint64_t generation);
    // `early`: gateway bytes that arrived with the end of the proxy negotiation.
    void establish(std::uint64_t generation, std::span<std::uint8_t> early = {});
    void startRead(std::uint64_t generation);
    // False when the bytes closed the connection.
    bool takeReceived(std::span<std::uint8_t> bytes);
    void armLiveness(std::uint64_t generation);
    void checkLiveness(std::uint64_t generation);
    void enqueue(Frame frame);
    void writeNext();
    void close();
    void failNegotiation();

    void negotiateSocks5(std::uint64_t generation);
    void writeSocks5(std::uint64_t generation, std::vector<std::uint8_t> request, int nextStep);
    void readSocks5(std::uint64_t generation);
    void onSocks5Reply(std::uint64_t generation);
    void sendSocks5Connect(std::uint64_t generation);
    void negotiateSocks4(std::uint64_t generation);

    void post(std::uint16_t status);
    bool current(std::uint64_t generation) const { return generation == generation_; }

    asio::io_context& io_;
    const ConnectionSettings settings_;
    const std::uint16_t socketId_;
    const bool keyed_;
    const std::string addressText_;
    const std::uint8_t proxyType_;
    const std::uint64_t connectionNumber_;
    std::optional<asio::ip::tcp::endpoint> server_;

    QueueMap queues_;
    ReceivePath path_;

    asio::ip::tcp::socket socket_;
    asio::steady_timer attemptTimer_;
    asio::steady_timer timeoutTimer_;
    asio::steady_timer livenessTimer_;
    std::array<std::uint8_t, kReadChunkSize> readBuffer_{};

    // I/O thread only.
    State state_ = State::Idle;
    bool reconnect_ = true;
    std::uint64_t generation_ = 0;
    bool writeInFlight_ = false;
    Clock::time_point lastReceive_{};
    Clock::time_point lastSendDone_{};

    // Shared with senders: the key, the send queue and whether the connection stands change
    // together, so a message is never transformed with one connection's key and sent on another.
    mutable std::mutex sendMutex_;
    std::string key_;
    bool established_ = false;
    bool writeScheduled_ = false;
    std::deque<Frame> sendQueue_;
    std::size_t queuedBytes_ = 0;

    // Proxy negotiation, I/O thread only after construction.
    std::array<std::uint8_t, kNegotiationBufferSize> negotiation_{};
    std::size_t bytesRead_ = 0;
    int socks5Step_ = -1;
    std::optional<Socks5Target> socks5Target_;
    std::optional<std::array<std::uint8_t, 16>> socks4Request_;
    std::optional<ProxyCredentials> credentials_;
};

// Owns the single I/O thread of one socket.
class client_socket_service {
  public:
    client_socket_service(const SocketParams& params, const ConnectionSettings& settings);
    ~client_socket_service();
    client_socket_service(const client_socket_service&) = delete;
    client_socket_service& operator=(const client_socket_service&) = delete;

    void start();
    // Reconnection off, close, end of the I/O thread; waits for it.
    void stop();
    std::uint16_t socketId() const { return socket_.socketId(); }
    bool send(std::span<const std::uint8_t> body) { return socket_.send(body); }
    ql_client_socket& socket() { return socket_; }

  private:
    asio::io_context io_;
    asio::executor_work_guard<asio::io_context::executor_type> work_;
    ql_client_socket socket_;
    std::thread thread_;
};

}  // namespace tickwire
