#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <asio/awaitable.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

namespace quillon::sandbox {

// What the proxy answers at each step. A reply that does not grant the step ends the exchange:
// the proxy then only waits for the client to hang up.
struct Socks5Script {
    std::vector<std::uint8_t> methodReply{0x05, 0x00};
    std::vector<std::uint8_t> authReply{0x01, 0x00};
    std::vector<std::uint8_t> connectReply{0x05, 0x00, 0x00, 0x01, 127, 0, 0, 1, 0, 0};
    // The connect reply goes out in two writes this far apart (0: one write).
    std::chrono::milliseconds connectReplySplit{0};
    // The proxy waits for the gateway's first bytes and sends them with the connect reply in one
    // write, as a proxy that connects upstream first may (the gateway must speak first).
    bool replyWithGatewayBytes = false;
    bool closeAfterGreeting = false;
};

struct Socks4Script {
    std::vector<std::uint8_t> reply{0x00, 90, 0, 0, 0, 0, 0, 0};
    bool closeAfterRequest = false;
};

// A SOCKS5 / SOCKS4 proxy for tests. Whatever target the client names, a granted tunnel goes to
// the upstream endpoint given here; the requests are kept byte for byte.
class SocksProxy {
  public:
    struct Exchange {
        std::vector<std::uint8_t> greeting;     // SOCKS5 only
        std::vector<std::uint8_t> credentials;  // SOCKS5 only, when asked for
        std::vector<std::uint8_t> request;      // the CONNECT request of either version
    };

    explicit SocksProxy(asio::ip::tcp::endpoint upstream);
    ~SocksProxy();
    SocksProxy(const SocksProxy&) = delete;
    SocksProxy& operator=(const SocksProxy&) = delete;

    std::uint16_t port() const { return port_; }
    void setSocks5Script(Socks5Script script);
    void setSocks4Script(Socks4Script script);

    std::vector<Exchange> exchanges() const;
    std::size_t acceptedCount() const;

  private:
    asio::awaitable<void> acceptLoop();
    asio::awaitable<void> serve(asio::ip::tcp::socket client);
    asio::awaitable<void> serveSocks5(asio::ip::tcp::socket& client, std::size_t index);
    asio::awaitable<void> serveSocks4(asio::ip::tcp::socket& client, std::size_t index);
    asio::awaitable<void> tunnel(asio::ip::tcp::socket& client);
    asio::awaitable<void> tunnelWithReply(asio::ip::tcp::socket& client,
                                          std::vector<std::uint8_t> reply);
    static asio::awaitable<void> join(asio::ip::tcp::socket& client,
                                      std::shared_ptr<asio::ip::tcp::socket> upstream);
    void record(std::size_t index, std::vector<std::uint8_t> Exchange::*field,
                std::vector<std::uint8_t> bytes);

    const asio::ip::tcp::endpoint upstream_;
    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_;
    std::uint16_t port_ = 0;
    std::thread thread_;

    mutable std::mutex mutex_;
    Socks5Script socks5_;
    Socks4Script socks4_;
    std::vector<Exchange> exchanges_;
};

}  // namespace quillon::sandbox
