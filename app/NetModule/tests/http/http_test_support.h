#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <asio/awaitable.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include "engine/async/stream.h"
#include "engine/core/engine.h"
#include "sandbox/services/http/http_sandbox.h"

namespace quillon::testing {

// The sandbox's HTTP services plus routes for the client's own cases:
//   /status/<code>        answers that status with the body "status <code>"
//   /echo                 answers with the request's method and body
//   /slow/<ms>            answers after that many milliseconds
//   /file/<bytes>         answers that many bytes (byte i is i % 251)
//   /trickle/<chunks>     streams 1 KiB chunks 50 ms apart, with no length announced
// and a hit count per path.
class TestServer {
  public:
    TestServer();
    ~TestServer();

    sandbox::HttpSandbox& sandbox() { return sandbox_; }
    std::string base() const { return sandbox_.services().baseUrl(); }
    std::string url(const std::string& path) const { return base() + path; }
    std::uint16_t port() const { return sandbox_.services().port(); }
    int hits(const std::string& path) const;

  private:
    void hit(const std::string& path);

    mutable sandbox::HttpSandbox sandbox_;
    mutable std::mutex mutex_;
    std::map<std::string, int> hits_;
};

// What one engine logged and showed, recorded as it happens.
struct Capture {
    struct Line {
        std::chrono::steady_clock::time_point at;
        std::string text;
    };
    std::vector<Line> logs;
    std::vector<std::string> toasts;
    // Ends the recording of log lines with the capture.
    engine::Subscription logSubscription;

    // Log lines that contain the text.
    std::vector<Line> linesWith(const std::string& text) const;
};

// Records the engine's log lines and toasts into `capture`; the toasts' presenter needs it to
// outlive the engine.
void attachCapture(engine::Engine& engine, Capture& capture);

// A loopback port with nothing listening on it.
std::uint16_t closedPort();

// Records raw request heads and bodies and answers each with 200 "{}", closing the connection.
class RawHttpServer {
  public:
    struct Request {
        std::string head;  // request line and headers, up to the empty line
        std::string body;
    };
    RawHttpServer();
    ~RawHttpServer();
    std::uint16_t port() const { return port_; }
    std::string url(const std::string& path) const;
    std::vector<Request> requests() const;

  private:
    asio::awaitable<void> acceptLoop();
    asio::awaitable<void> serve(asio::ip::tcp::socket socket);

    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_;
    std::uint16_t port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
};

// An HTTP proxy for tests: forwards absolute-form requests and tunnels CONNECT, always to the
// upstream given here, and keeps each request head as it arrived.
class HttpForwardProxy {
  public:
    explicit HttpForwardProxy(std::uint16_t upstreamPort);
    ~HttpForwardProxy();
    std::uint16_t port() const { return port_; }
    std::vector<std::string> heads() const;

  private:
    asio::awaitable<void> acceptLoop();
    asio::awaitable<void> serve(asio::ip::tcp::socket client);

    const std::uint16_t upstreamPort_;
    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_;
    std::uint16_t port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> heads_;
};

// A fixture with one engine window ("main") whose log and toasts are captured; further engines
// from makeEngine are captured too and deleted with the fixture.
class NetTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    engine::Engine& makeEngine(const std::string& key);
    // Deletes an engine before the end of the test (its capture goes too).
    void deleteEngine(engine::Engine& engine);
    Capture& captureOf(engine::Engine& engine);
    // Runs the loop until pred holds (false after the time-out).
    static bool pumpUntil(const std::function<bool()>& pred,
                          std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Runs the loop for the whole time.
    static void pumpFor(std::chrono::milliseconds time);

    TestServer server;
    engine::Engine* main = nullptr;

  private:
    std::vector<std::pair<engine::Engine*, std::unique_ptr<Capture>>> engines_;
};

}  // namespace quillon::testing
