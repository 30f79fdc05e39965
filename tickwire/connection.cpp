#include "tickwire/connection.h"

#include <atomic>

#include <asio/connect.hpp>
#include <asio/post.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

#include "tickwire/frame.h"
#include "tickwire/key_transform.h"
#include "tickwire/log.h"

namespace tickwire {
namespace {

std::uint64_t nextConnectionNumber() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

unsigned long long number(std::uint64_t value) {
    return static_cast<unsigned long long>(value);
}

std::optional<asio::ip::tcp::endpoint> endpointFor(const std::string& host, std::int32_t port) {
    auto address = numericAddress(host);
    if (!address) {
        logLine(LogLevel::Error, "invalid IP address %s.", host.c_str());
        return std::nullopt;
    }
    return asio::ip::tcp::endpoint(*address, static_cast<std::uint16_t>(port));
}

bool isProxy(std::uint8_t type) {
    return type == static_cast<std::uint8_t>(ProxyType::Socks5) ||
           type == static_cast<std::uint8_t>(ProxyType::Socks4);
}

}  // namespace

ql_client_socket::ql_client_socket(asio::io_context& io, const SocketParams& params,
                                   const ConnectionSettings& settings)
    : io_(io),
      settings_(settings),
      socketId_(params.socketId),
      keyed_(params.keyed),
      addressText_(params.host + ":" + std::to_string(params.port)),
      proxyType_(params.proxyType),
      connectionNumber_(nextConnectionNumber()),
      path_(params.keyed, params.socketId, queues_, *this),
      socket_(io),
      attemptTimer_(io),
      timeoutTimer_(io),
      livenessTimer_(io) {
    const auto gatewayPort = static_cast<std::uint16_t>(params.port);
    if (!isProxy(proxyType_)) {
        server_ = endpointFor(params.host, params.port);
        return;
    }
    server_ = endpointFor(params.proxyHost, params.proxyPort);
    credentials_ = checkProxyCredentials(params.proxyUser, params.proxyPassword);
    if (proxyType_ == static_cast<std::uint8_t>(ProxyType::Socks5)) {
        socks5Target_ = prepareSocks5Target(params.host, gatewayPort);
    } else {
        socks4Request_ = buildSocks4Request(params.host, gatewayPort);
    }
}

const char* ql_client_socket::kindName() const {
    switch (static_cast<ProxyType>(proxyType_)) {
        case ProxyType::Socks5:
            return "SOCKS5 (client endpoint)";
        case ProxyType::Socks4:
            return "SOCKS4 (client endpoint)";
        default:
            return "TCP (client endpoint)";
    }
}

std::string ql_client_socket::socketKey() const {
    std::lock_guard lock(sendMutex_);
    return key_;
}

void ql_client_socket::post(std::uint16_t status) {
    postStatus(queues_, socketId_, status);
}

void ql_client_socket::start() {
    const auto generation = ++generation_;
    state_ = State::Connecting;
    attemptTimer_.expires_after(settings_.firstAttemptDelay);
    attemptTimer_.async_wait([this, generation](const asio::error_code& error) {
        if (!error && current(generation)) attempt(generation);
    });
    timeoutTimer_.expires_after(settings_.connectTimeout);
    timeoutTimer_.async_wait([this, generation](const asio::error_code& error) {
        if (!error && current(generation)) onConnectTimeout(generation);
    });
}

void ql_client_socket::attempt(std::uint64_t generation) {
    // A host that is not an address behaves as a gateway that cannot be reached.
    if (!server_) {
        scheduleRetry(generation);
        return;
    }
    asio::error_code ignored;
    socket_.close(ignored);
    socket_.async_connect(*server_, [this, generation](const asio::error_code& error) {
        if (!current(generation)) return;
        if (error) {
            asio::error_code closeError;
            socket_.close(closeError);
            scheduleRetry(generation);
            return;
        }
        // Quotes and orders are small and urgent; never hold them back for coalescing.
        asio::error_code optionError;
        socket_.set_option(asio::ip::tcp::no_delay(true), optionError);
        onTcpConnected(generation);
    });
}

void ql_client_socket::scheduleRetry(std::uint64_t generation) {
    if (!reconnect_) return;
    attemptTimer_.expires_after(settings_.retryDelay);
    attemptTimer_.async_wait([this, generation](const asio::error_code& error) {
        if (!error && current(generation)) attempt(generation);
    });
}

void ql_client_socket::onConnectTimeout(std::uint64_t generation) {
    if (state_ == State::Established) return;
    post(static_cast<std::uint16_t>(SocketStatus::ConnectTimeout));
    logLine(LogLevel::Warning, "********* connect timeout.");
    timeoutTimer_.expires_after(settings_.connectTimeout);
    timeoutTimer_.async_wait([this, generation](const asio::error_code& error) {
        if (!error && current(generation)) onConnectTimeout(generation);
    });
}

void ql_client_socket::onTcpConnected(std::uint64_t generation) {
    switch (static_cast<ProxyType>(proxyType_)) {
        case ProxyType::Socks5:
            if (socks5Target_) return negotiateSocks5(generation);
            break;
        case ProxyType::Socks4:
            if (socks4Request_) return negotiateSocks4(generation);
            break;
        default:
            return establish(generation);
    }
    // Taking the proxy itself for the gateway would hand the application a dead end.
    logLine(LogLevel::Error, "%llu no usable proxy target for %s.", number(connectionNumber_),
            addressText_.c_str());
    failNegotiation();
}

void ql_client_socket::establish(std::uint64_t generation, std::span<std::uint8_t> early) {
    state_ = State::Established;
    timeoutTimer_.cancel();
    logLine(LogLevel::Info, "connecting success.");
    logLine(LogLevel::Debug, "client socket[%s] on connect++++++++++++", addressText_.c_str());
    lastReceive_ = Clock::now();
    lastSendDone_ = lastReceive_;
    {
        std::lock_guard lock(sendMutex_);
        established_ = true;
    }
    post(static_cast<std::uint16_t>(SocketStatus::Connected));
    armLiveness(generation);
    if (!early.empty() && !takeReceived(early)) return;
    startRead(generation);
}

void ql_client_socket::startRead(std::uint64_t generation) {
    socket_.async_read_some(
        asio::buffer(readBuffer_),
        [this, generation](const asio::error_code& error, std::size_t n) {
            if (!current(generation)) return;
            if (error) {
                logLine(LogLevel::Debug, "client socket[%s] on recv error [%d]:%s",
                        addressText_.c_str(), error.value(), error.message().c_str());
                close();
                return;
            }
            lastReceive_ = Clock::now();
            if (takeReceived(std::span<std::uint8_t>(readBuffer_.data(), n))) startRead(generation);
        });
}

bool ql_client_socket::takeReceived(std::span<std::uint8_t> bytes) {
    switch (path_.feedInPlace(bytes)) {
        case ReceivePath::Result::Ok:
            return true;
        case ReceivePath::Result::BadLength:
            logLine(LogLevel::Error, "[%lu] socket can not unpack msg.",
                    static_cast<unsigned long>(socketId_));
            reconnect_ = true;
            close();
            return false;
        case ReceivePath::Result::ShortKey:
            logLine(LogLevel::Error, "[%lu] socket key message too short.",
                    static_cast<unsigned long>(socketId_));
            close();
            return false;
    }
    return false;
}

void ql_client_socket::onSocketKey(std::uint32_t value, const std::string& key) {
    {
        std::lock_guard lock(sendMutex_);
        key_ = key;
    }
    logLine(LogLevel::Debug, "get socket Key: %s,%u", key.c_str(), value);
    post(static_cast<std::uint16_t>(SocketStatus::KeyReceived));
}

void ql_client_socket::armLiveness(std::uint64_t generation) {
    livenessTimer_.expires_after(settings_.livenessInterval);
    livenessTimer_.async_wait([this, generation](const asio::error_code& error) {
        if (!error && current(generation)) checkLiveness(generation);
    });
}

void ql_client_socket::checkLiveness(std::uint64_t generation) {
    const auto now = Clock::now();
    if (now - lastReceive_ >= settings_.receiveIdleLimit) return close();
    if (now - lastSendDone_ >= settings_.sendIdleLimit && !writeInFlight_) {
        bool idle = false;
        {
            std::lock_guard lock(sendMutex_);
            idle = sendQueue_.empty();
        }
        if (idle) {
            enqueue(std::make_shared<std::vector<std::uint8_t>>(kEmptyFrame.begin(),
                                                                kEmptyFrame.end()));
        }
    }
    armLiveness(generation);
}

bool ql_client_socket::send(std::span<const std::uint8_t> body) {
    if (body.empty()) return true;
    if (body.size() >= ByteBuffer::kMaxLength) {
        logLine(LogLevel::Warning, "buffer size > max len[%u]",
                static_cast<unsigned>(ByteBuffer::kMaxLength));
        return false;
    }
    if (body.size() > kMaxBodyLength) {
        logLine(LogLevel::Error, "[%lu] message of %zu bytes is too long for a frame.",
                static_cast<unsigned long>(socketId_), body.size());
        return false;
    }
    auto frame = std::make_shared<std::vector<std::uint8_t>>();
    frame->reserve(body.size() + kFrameHeaderSize);
    encodeFrame(body, *frame);
    enqueue(std::move(frame));
    return true;
}

void ql_client_socket::enqueue(Frame frame) {
    bool schedule = false;
    {
        std::lock_guard lock(sendMutex_);
        if (!established_) return;
        if (queuedBytes_ >= settings_.maxQueuedSendBytes) {
            logLine(LogLevel::Warning, "[%lu] send queue full, message dropped.",
                    static_cast<unsigned long>(socketId_));
            return;
        }
        if (keyed_ && frame->size() > kFrameHeaderSize) {
            applyKeyTransform(std::span<std::uint8_t>(*frame).subspan(kFrameHeaderSize), key_);
        }
        queuedBytes_ += frame->size();
        sendQueue_.push_back(std::move(frame));
        schedule = !writeScheduled_;
        writeScheduled_ = true;
    }
    if (schedule) asio::post(io_, [this] { writeNext(); });
}

void ql_client_socket::writeNext() {
    if (writeInFlight_) return;
    Frame frame;
    {
        std::lock_guard lock(sendMutex_);
        if (!established_ || sendQueue_.empty()) {
            writeScheduled_ = false;
            return;
        }
        frame = sendQueue_.front();
    }
    writeInFlight_ = true;
    const auto generation = generation_;
    asio::async_write(socket_, asio::buffer(*frame),
                      [this, generation, frame](const asio::error_code& error, std::size_t) {
                          if (!current(generation)) return;
                          writeInFlight_ = false;
                          if (error) {
                              logLine(LogLevel::Debug, "client socket[%s] on send error [%d]:%s",
                                      addressText_.c_str(), error.value(), error.message().c_str());
                              return close();
                          }
                          lastSendDone_ = Clock::now();
                          {
                              std::lock_guard lock(sendMutex_);
                              queuedBytes_ -= frame->size();
                              sendQueue_.pop_front();
                          }
                          writeNext();
                      });
}

void ql_client_socket::close() {
    if (state_ == State::Closed || state_ == State::Idle) return;
    ++generation_;
    state_ = State::Closed;
    attemptTimer_.cancel();
    timeoutTimer_.cancel();
    livenessTimer_.cancel();
    asio::error_code ignored;
    socket_.close(ignored);
    writeInFlight_ = false;
    {
        // Bytes transformed with this connection's key must never reach the next one.
        std::lock_guard lock(sendMutex_);
        established_ = false;
        key_.clear();
        sendQueue_.clear();
        queuedBytes_ = 0;
        writeScheduled_ = false;
    }
    path_.reset();
    logLine(LogLevel::Warning, "client socket[%s] on close------------", addressText_.c_str());
    post(static_cast<std::uint16_t>(SocketStatus::Closed));
    logLine(LogLevel::Info, "on_close()");
    if (reconnect_) start();
}

void ql_client_socket::stop() {
    reconnect_ = false;
    close();
}

void ql_client_socket::failNegotiation() {
    reconnect_ = false;
    close();
}

void ql_client_socket::negotiateSocks5(std::uint64_t generation) {
    logLine(LogLevel::Info, "connected to the proxy server, begin to negotiate with it.");
    state_ = State::Negotiating;
    socks5Step_ = 0;
    bytesRead_ = 0;
    writeSocks5(generation, socks5Greeting(credentials_.has_value()), 1);
}

void ql_client_socket::writeSocks5(std::uint64_t generation, std::vector<std::uint8_t> request,
                                   int nextStep) {
    auto buffer = std::make_shared<std::vector<std::uint8_t>>(std::move(request));
    asio::async_write(
        socket_, asio::buffer(*buffer),
        [this, generation, buffer, nextStep](const asio::error_code& error, std::size_t n) {
            if (!current(generation)) return;
            if (error || n != buffer->size()) {
                logLine(LogLevel::Error, "%llu socks5 write error", number(connectionNumber_));
                return failNegotiation();
            }
            socks5Step_ = nextStep;
            readSocks5(generation);
        });
}

void ql_client_socket::readSocks5(std::uint64_t generation) {
    if (bytesRead_ >= negotiation_.size()) {
        logLine(LogLevel::Info, "%llu socks5 server error", number(connectionNumber_));
        return failNegotiation();
    }
    socket_.async_read_some(
        asio::buffer(negotiation_.data() + bytesRead_, negotiation_.size() - bytesRead_),
        [this, generation](const asio::error_code& error, std::size_t n) {
            if (!current(generation)) return;
            if (error) {
                logLine(LogLevel::Error, "%llu socks5 read error", number(connectionNumber_));
                return failNegotiation();
            }
            bytesRead_ += n;
            onSocks5Reply(generation);
        });
}

void ql_client_socket::onSocks5Reply(std::uint64_t generation) {
    const std::span<const std::uint8_t> gathered(negotiation_.data(), bytesRead_);
    const auto serverError = [this] {
        logLine(LogLevel::Info, "%llu socks5 server error", number(connectionNumber_));
        failNegotiation();
    };
    switch (socks5Step_) {
        case 1: {
            const auto progress = socks5TwoByteReply(gathered);
            if (progress == ReplyProgress::NeedMore) return readSocks5(generation);
            if (progress == ReplyProgress::ServerError) return serverError();
            const int method = gathered[1];
            if (method == 0x00) {
                socks5Step_ = 2;
                return sendSocks5Connect(generation);
            }
            // Only a method that was offered: 0x02 without credentials is a proxy at fault.
            if (method == 0x02 && credentials_) {
                bytesRead_ = 0;
                return writeSocks5(generation, socks5CredentialsRequest(*credentials_), 2);
            }
            logLine(LogLevel::Error, "%llu unsupported socks5 auth %d", number(connectionNumber_),
                    method);
            return failNegotiation();
        }
        case 2: {
            const auto progress = socks5TwoByteReply(gathered);
            if (progress == ReplyProgress::NeedMore) return readSocks5(generation);
            if (progress == ReplyProgress::ServerError) return serverError();
            if (gathered[1] != 0x00) {
                logLine(LogLevel::Error, "%llu socks5 auth error", number(connectionNumber_));
                return failNegotiation();
            }
            return sendSocks5Connect(generation);
        }
        case 3: {
            const auto reply = socks5ConnectReply(gathered);
            if (reply.progress == ReplyProgress::NeedMore) return readSocks5(generation);
            if (reply.progress == ReplyProgress::ServerError) return serverError();
            // What follows the reply in the same read is the gateway's first frame.
            return establish(
                generation,
                std::span<std::uint8_t>(negotiation_.data(), bytesRead_).subspan(reply.length));
        }
        default:
            logLine(LogLevel::Info, "%llu socks5 client error", number(connectionNumber_));
            return failNegotiation();
    }
}

void ql_client_socket::sendSocks5Connect(std::uint64_t generation) {
    bytesRead_ = 0;
    writeSocks5(generation, socks5ConnectRequest(*socks5Target_), 3);
}

void ql_client_socket::negotiateSocks4(std::uint64_t generation) {
    logLine(LogLevel::Info, "connected to the proxy server, begin to negotiate with it.");
    state_ = State::Negotiating;
    asio::async_write(
        socket_, asio::buffer(*socks4Request_),
        [this, generation](const asio::error_code& error, std::size_t n) {
            if (!current(generation)) return;
            if (error || n != socks4Request_->size()) {
                logLine(LogLevel::Error, "%llu socks4 write error", number(connectionNumber_));
                return failNegotiation();
            }
            asio::async_read(
                socket_, asio::buffer(negotiation_.data(), 8),
                [this, generation](const asio::error_code& readError, std::size_t read) {
                    if (!current(generation)) return;
                    if (readError || read != 8) {
                        logLine(LogLevel::Error, "%llu socks4 read error",
                                number(connectionNumber_));
                        return failNegotiation();
                    }
                    const auto code = socks4ReplyCode({negotiation_.data(), read});
                    if (code != kSocks4Granted) {
                        logLine(LogLevel::Info, "%llu socks4 server error: %d",
                                number(connectionNumber_), code.value_or(0));
                        return failNegotiation();
                    }
                    establish(generation);
                });
        });
}

client_socket_service::client_socket_service(const SocketParams& params,
                                             const ConnectionSettings& settings)
    : work_(asio::make_work_guard(io_)), socket_(io_, params, settings) {}

client_socket_service::~client_socket_service() {
    stop();
}

void client_socket_service::start() {
    if (thread_.joinable()) return;
    asio::post(io_, [this] { socket_.start(); });
    thread_ = std::thread([this] { io_.run(); });
}

void client_socket_service::stop() {
    if (!thread_.joinable()) return;
    asio::post(io_, [this] {
        socket_.stop();
        work_.reset();
    });
    thread_.join();
}

}  // namespace tickwire
