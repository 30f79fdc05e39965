#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tickwire/log.h"
#include "tickwire/socket_list.h"

namespace tickwire::testing {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

inline Bytes bytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

inline Bytes statusBytes(std::uint16_t socketId, std::uint16_t status) {
    return {static_cast<std::uint8_t>(socketId), static_cast<std::uint8_t>(socketId >> 8),
            static_cast<std::uint8_t>(status), static_cast<std::uint8_t>(status >> 8)};
}

// Timings a hundred times faster than the protocol's, so tests never wait for real seconds.
inline ConnectionSettings fastSettings() {
    ConnectionSettings settings;
    settings.firstAttemptDelay = 20ms;
    settings.retryDelay = 60ms;
    settings.connectTimeout = 100ms;
    settings.livenessInterval = 40ms;
    settings.sendIdleLimit = 80ms;
    settings.receiveIdleLimit = 300ms;
    return settings;
}

inline bool waitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds timeout = 3000ms) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

struct Message {
    std::uint16_t sender = 0;
    Bytes bytes;

    bool isStatus(std::uint16_t status) const { return bytes == statusBytes(sender, status); }
    bool operator==(const Message&) const = default;
};

inline void PrintTo(const Message& message, std::ostream* out) {
    *out << "{" << message.sender << ":";
    for (auto byte : message.bytes)
        *out << " " << std::hex << int(byte) << std::dec;
    *out << "}";
}

inline std::optional<Message> fromRecord(ReceiveData* record) {
    if (!record) return std::nullopt;
    Message message{record->socketId, Bytes(record->data, record->data + record->length)};
    std::free(record->data);
    std::free(record);
    return message;
}

// Everything popped so far from one key, in order.
class Inbox {
  public:
    Inbox(std::function<ReceiveData*(std::int32_t)> pop, std::int32_t key)
        : pop_(std::move(pop)), key_(key) {}
    Inbox(SocketList& list, std::int32_t key)
        : Inbox([&list](std::int32_t k) { return list.pop(k); }, key) {}

    const std::vector<Message>& drain() {
        while (auto message = fromRecord(pop_(key_)))
            messages_.push_back(*message);
        return messages_;
    }
    bool waitFor(const std::function<bool(const std::vector<Message>&)>& condition,
                 std::chrono::milliseconds timeout = 3000ms) {
        return waitUntil([&] { return condition(drain()); }, timeout);
    }
    std::size_t count(const std::function<bool(const Message&)>& match) {
        std::size_t n = 0;
        for (const auto& message : drain())
            n += match(message) ? 1 : 0;
        return n;
    }
    std::size_t statusCount(std::uint16_t sender, std::uint16_t status) {
        return count([&](const Message& m) { return m.sender == sender && m.isStatus(status); });
    }
    bool waitForStatus(std::uint16_t sender, std::uint16_t status, std::size_t times = 1,
                       std::chrono::milliseconds timeout = 3000ms) {
        return waitUntil([&] { return statusCount(sender, status) >= times; }, timeout);
    }
    // Messages that are not status messages.
    std::vector<Message> bodies() {
        std::vector<Message> result;
        for (const auto& message : drain()) {
            bool status = false;
            for (std::uint16_t s : {1, 2, 4, 5})
                status = status || message.isStatus(s);
            if (!status) result.push_back(message);
        }
        return result;
    }
    void forget() { messages_.clear(); }

  private:
    std::function<ReceiveData*(std::int32_t)> pop_;
    std::int32_t key_;
    std::vector<Message> messages_;
};

// Keeps every log line for the life of the test.
class LogCapture : public LogSink {
  public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    void write(LogLevel level, std::string_view text) override {
        std::lock_guard lock(mutex_);
        lines_.push_back({level, std::string(text)});
    }
    std::vector<Line> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    bool has(LogLevel level, std::string_view text) const {
        for (const auto& line : lines()) {
            if (line.level == level && line.text == text) return true;
        }
        return false;
    }
    bool contains(std::string_view fragment) const {
        for (const auto& line : lines()) {
            if (line.text.find(fragment) != std::string::npos) return true;
        }
        return false;
    }
    bool waitFor(LogLevel level, std::string_view text,
                 std::chrono::milliseconds timeout = 3000ms) const {
        return waitUntil([&] { return has(level, text); }, timeout);
    }

  private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

// Installs a capture for one test and removes it afterwards.
class LoggedTest : public ::testing::Test {
  protected:
    void SetUp() override {
        log_ = std::make_shared<LogCapture>();
        setLogSink(log_);
    }
    void TearDown() override { setLogSink(nullptr); }

    std::shared_ptr<LogCapture> log_;
};

inline SocketParams gatewayParams(std::uint16_t socketId, std::uint16_t port, bool keyed) {
    SocketParams params;
    params.host = "127.0.0.1";
    params.port = port;
    params.socketId = socketId;
    params.keyed = keyed;
    return params;
}

// A loopback port with nobody listening: connects are refused at once.
std::uint16_t refusedPort();

}  // namespace tickwire::testing
