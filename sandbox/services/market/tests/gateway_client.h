#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sandbox/gateway.h"
#include "sandbox/services/market/market_service.h"
#include "sandbox/wire.h"

namespace quillon::sandbox::loopback {

// A client of the gateway on loopback that speaks the frame protocol: plain, or keyed, when it
// reads the key the gateway sends on accept, transforms every body with it (as the terminal's
// socket library does) and passes over heartbeats.
class GatewayClient {
  public:
    enum class Keys { plain, fromGateway };
    explicit GatewayClient(std::uint16_t port, Keys keys = Keys::plain) : keys_(keys) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        if (keys_ == Keys::plain) return;
        const std::vector<std::uint8_t> key = read(6, std::chrono::milliseconds(2000));
        if (key.size() == 6)
            key_ = std::to_string(std::uint32_t{key[2]} | (std::uint32_t{key[3]} << 8) |
                                  (std::uint32_t{key[4]} << 16) | (std::uint32_t{key[5]} << 24));
    }
    ~GatewayClient() { ::close(fd_); }
    GatewayClient(const GatewayClient&) = delete;
    GatewayClient& operator=(const GatewayClient&) = delete;

    void send(std::vector<std::uint8_t> body) {
        if (keys_ == Keys::fromGateway) xorWithKey(body, key_);
        const std::vector<std::uint8_t> frame = frameBody(body);
        ASSERT_EQ(::write(fd_, frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
    }
    // The next body, or none within the time.
    std::optional<std::vector<std::uint8_t>> next(
        std::chrono::milliseconds timeout = std::chrono::milliseconds(2000)) {
        for (;;) {
            std::vector<std::uint8_t> header = read(2, timeout);
            if (header.size() != 2) return std::nullopt;
            const std::size_t length = (std::size_t{header[0]} << 8) | header[1];
            if (keys_ == Keys::fromGateway && length <= 2) continue;
            std::vector<std::uint8_t> body = read(length - 2, timeout);
            if (body.size() != length - 2) return std::nullopt;
            if (keys_ == Keys::fromGateway) xorWithKey(body, key_);
            return body;
        }
    }
    // Bodies until one with the opcode, that one returned.
    std::optional<std::vector<std::uint8_t>> nextWith(std::uint16_t opcode) {
        while (auto body = next())
            if (opcodeOf(*body) == opcode) return body;
        return std::nullopt;
    }

  private:
    std::vector<std::uint8_t> read(std::size_t n, std::chrono::milliseconds timeout) {
        std::vector<std::uint8_t> out;
        while (out.size() < n) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0) break;
            std::uint8_t buffer[4096];
            const auto got = ::recv(fd_, buffer, std::min(sizeof buffer, n - out.size()), 0);
            if (got <= 0) break;
            out.insert(out.end(), buffer, buffer + got);
        }
        return out;
    }
    int fd_ = -1;
    Keys keys_;
    std::string key_;
};

// A gateway on a free loopback port whose clients speak without the key exchange.
inline std::unique_ptr<Gateway> plainGateway() {
    GatewaySettings settings;
    settings.keyMode = KeyMode::Plain;
    return std::make_unique<Gateway>(settings);
}

// Pushes as the service hands them over, per session.
class Recorder {
  public:
    MarketDeliver deliver() {
        return [this](std::uint64_t session, std::vector<std::uint8_t> body) {
            std::lock_guard lock(mutex_);
            pushes_.emplace_back(session, std::move(body));
        };
    }
    std::vector<std::pair<std::uint64_t, std::vector<std::uint8_t>>> take() {
        std::lock_guard lock(mutex_);
        return std::exchange(pushes_, {});
    }

  private:
    std::mutex mutex_;
    std::vector<std::pair<std::uint64_t, std::vector<std::uint8_t>>> pushes_;
};

}  // namespace quillon::sandbox::loopback
