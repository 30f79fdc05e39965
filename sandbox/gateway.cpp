#include "sandbox/gateway.h"

#include <cstdio>
#include <exception>
#include <future>
#include <system_error>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/post.hpp>
#include <asio/read.hpp>
#include <asio/redirect_error.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>

#include "sandbox/wire.h"

namespace quillon::sandbox {
namespace {

constexpr std::string_view kKeyRequest = "KEY";

}  // namespace

GatewaySession::GatewaySession(Gateway& gateway, asio::ip::tcp::socket socket, std::uint64_t id,
                               FaultScript fault)
    : gateway_(gateway),
      socket_(std::move(socket)),
      heartbeatTimer_(socket_.get_executor()),
      id_(id),
      fault_(fault) {
    asio::error_code ignored;
    socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
}

void GatewaySession::send(std::span<const std::uint8_t> body) {
    if (silent_) return;
    // A keyed session speaks only after its key: a client takes the first body for the key.
    if (!keySent_ && gateway_.settings_.keyMode != KeyMode::Plain) return;
    std::vector<std::uint8_t> copy(body.begin(), body.end());
    if (keySent_) xorWithKey(copy, key_);
    sendRaw(frameBody(copy));
}

void GatewaySession::sendRaw(std::vector<std::uint8_t> bytes) {
    if (silent_ || !socket_.is_open()) return;
    writes_.push_back(std::move(bytes));
    if (!writing_) writeNext();
}

void GatewaySession::writeNext() {
    if (writes_.empty() || !socket_.is_open()) {
        writing_ = false;
        return;
    }
    writing_ = true;
    asio::async_write(socket_, asio::buffer(writes_.front()),
                      [self = shared_from_this()](const asio::error_code& error, std::size_t) {
                          if (error) {
                              self->writes_.clear();
                              self->writing_ = false;
                              return;
                          }
                          self->writes_.pop_front();
                          self->writeNext();
                      });
}

void GatewaySession::close() {
    asio::error_code ignored;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    heartbeatTimer_.cancel();
}

void GatewaySession::sendKey() {
    const auto value = gateway_.nextKey();
    key_ = std::to_string(value);
    sendRaw(frameBody(keyMessage(value)));
    keySent_ = true;
}

void GatewaySession::applyFault() {
    switch (fault_.kind) {
        case FaultScript::Kind::None:
            break;
        case FaultScript::Kind::StaySilent:
            silent_ = true;
            break;
        case FaultScript::Kind::SendBadLength:
            sendRaw({static_cast<std::uint8_t>(fault_.length >> 8),
                     static_cast<std::uint8_t>(fault_.length)});
            break;
        case FaultScript::Kind::Close:
            close();
            break;
        case FaultScript::Kind::ShortKey:
            break;
    }
    fault_.kind = FaultScript::Kind::None;
}

asio::awaitable<void> GatewaySession::heartbeat() {
    const auto interval = gateway_.settings_.heartbeatInterval;
    if (interval.count() <= 0) co_return;
    auto self = shared_from_this();
    for (;;) {
        heartbeatTimer_.expires_after(interval);
        asio::error_code error;
        co_await heartbeatTimer_.async_wait(asio::redirect_error(asio::use_awaitable, error));
        if (error || !socket_.is_open()) co_return;
        sendRaw({0x00, 0x02});
    }
}

asio::awaitable<void> GatewaySession::run() {
    auto self = shared_from_this();
    const auto mode = gateway_.settings_.keyMode;
    if (fault_.kind == FaultScript::Kind::ShortKey) {
        std::vector<std::uint8_t> shortKey(fault_.length, 0x07);
        sendRaw(frameBody(shortKey));
        fault_.kind = FaultScript::Kind::None;
    }
    if (!fault_.afterKey || mode == KeyMode::Plain) applyFault();
    if (mode == KeyMode::OnAccept && socket_.is_open() && !silent_) {
        sendKey();
        applyFault();
    }
    asio::co_spawn(socket_.get_executor(), heartbeat(), asio::detached);

    std::uint8_t header[2];
    std::vector<std::uint8_t> body;
    for (;;) {
        asio::error_code error;
        co_await asio::async_read(socket_, asio::buffer(header),
                                  asio::redirect_error(asio::use_awaitable, error));
        if (error) break;
        const std::size_t length = (std::size_t{header[0]} << 8) | header[1];
        if (length < 2 || length > kMaxFrame) break;
        body.resize(length - 2);
        if (!body.empty()) {
            co_await asio::async_read(socket_, asio::buffer(body),
                                      asio::redirect_error(asio::use_awaitable, error));
            if (error) break;
        }
        if (body.empty()) {
            gateway_.onBody(*this, {}, {});
            continue;
        }
        auto wire = body;
        if (keySent_) xorWithKey(body, key_);
        const bool keyRequest = mode == KeyMode::OnRequest && !keySent_ &&
                                std::string_view(reinterpret_cast<const char*>(body.data()),
                                                 body.size()) == kKeyRequest;
        if (keyRequest && !silent_) {
            sendKey();
            applyFault();
        }
        gateway_.onBody(*this, std::move(wire), body);
    }

    close();
}

Gateway::Gateway(GatewaySettings settings)
    : settings_(settings),
      work_(asio::make_work_guard(io_)),
      acceptor_(io_),
      keyCounter_(settings.firstKey) {
    asio::error_code error;
    bindPort(settings_.port, error);
    if (!error && settings_.listenAtOnce)
        acceptor_.listen(asio::socket_base::max_listen_connections, error);
    if (error) throw std::system_error(error, "cannot listen on the gateway's port");
    port_ = acceptor_.local_endpoint().port();
    listening_ = settings_.listenAtOnce;
    if (listening_) asio::co_spawn(io_, acceptLoop(), asio::detached);
    thread_ = std::thread([this] { io_.run(); });
}

Gateway::~Gateway() {
    asio::post(io_, [this] {
        asio::error_code ignored;
        acceptor_.close(ignored);
        for (auto& weak : sessions_) {
            if (auto session = weak.lock()) session->close();
        }
    });
    work_.reset();
    thread_.join();
}

asio::awaitable<void> Gateway::acceptLoop() {
    for (;;) {
        asio::error_code error;
        auto socket =
            co_await acceptor_.async_accept(asio::redirect_error(asio::use_awaitable, error));
        if (error) co_return;
        FaultScript fault;
        {
            std::lock_guard lock(mutex_);
            ++accepted_;
            if (!faults_.empty()) {
                fault = faults_.front();
                faults_.pop_front();
            }
        }
        auto session =
            std::make_shared<GatewaySession>(*this, std::move(socket), nextSessionId_++, fault);
        std::erase_if(sessions_, [](const auto& weak) { return weak.expired(); });
        sessions_.push_back(session);
        asio::co_spawn(io_, session->run(), asio::detached);
    }
}

void Gateway::registerHandler(std::uint16_t opcode, OpcodeHandler handler) {
    std::lock_guard lock(mutex_);
    handlers_[opcode] = std::move(handler);
}

void Gateway::scheduleFault(FaultScript fault) {
    std::lock_guard lock(mutex_);
    faults_.push_back(fault);
}

void Gateway::forEachSession(std::function<void(GatewaySession&)> action) {
    asio::post(io_, [this, action = std::move(action)] {
        for (auto& weak : sessions_) {
            if (auto session = weak.lock()) action(*session);
        }
    });
}

void Gateway::sendToAll(std::vector<std::uint8_t> body) {
    forEachSession([body = std::move(body)](GatewaySession& session) { session.send(body); });
}

void Gateway::sendTo(std::uint64_t session, std::vector<std::uint8_t> body) {
    forEachSession([session, body = std::move(body)](GatewaySession& each) {
        if (each.id() == session) each.send(body);
    });
}

void Gateway::sendRawToAll(std::vector<std::uint8_t> bytes) {
    forEachSession([bytes = std::move(bytes)](GatewaySession& session) { session.sendRaw(bytes); });
}

void Gateway::closeAll() {
    forEachSession([](GatewaySession& session) { session.close(); });
}

void Gateway::bindPort(std::uint16_t port, asio::error_code& error) {
    const asio::ip::tcp::endpoint endpoint(asio::ip::address_v4::loopback(), port);
    acceptor_.open(endpoint.protocol(), error);
    if (!error) acceptor_.set_option(asio::ip::tcp::acceptor::reuse_address(true), error);
    if (!error) acceptor_.bind(endpoint, error);
}

void Gateway::setReachable(bool reachable) {
    std::promise<void> done;
    auto finished = done.get_future();
    asio::post(io_, [this, reachable, &done] {
        asio::error_code error;
        if (!reachable && listening_) {
            listening_ = false;
            acceptor_.close(error);
            for (auto& weak : sessions_) {
                if (auto session = weak.lock()) session->close();
            }
            // The port stays bound without listening: dials are refused, and no outgoing
            // connection on the machine can take it as its source port before the comeback.
            bindPort(port_, error);
            if (error) acceptor_.close(error);
        } else if (reachable && !listening_) {
            if (!acceptor_.is_open()) bindPort(port_, error);
            if (!error) acceptor_.listen(asio::socket_base::max_listen_connections, error);
            if (error) {
                std::fprintf(stderr, "quillon-sandbox: cannot listen again on port %u: %s\n",
                             static_cast<unsigned>(port_), error.message().c_str());
                acceptor_.close(error);
            } else {
                listening_ = true;
                asio::co_spawn(io_, acceptLoop(), asio::detached);
            }
        }
        done.set_value();
    });
    finished.wait();
}

void Gateway::onBody(GatewaySession& session, std::vector<std::uint8_t> wire,
                     std::vector<std::uint8_t> body) {
    OpcodeHandler handler;
    {
        std::lock_guard lock(mutex_);
        if (body.empty()) {
            ++heartbeats_;
            return;
        }
        received_.push_back({session.id(), std::move(wire), body});
        if (auto it = handlers_.find(opcodeOf(body)); it != handlers_.end()) handler = it->second;
    }
    if (!handler) return;
    // A reply the service cannot write ends that request, not the gateway's I/O thread.
    try {
        handler(session, body);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quillon-sandbox: message %u not answered: %s\n",
                     static_cast<unsigned>(opcodeOf(body)), error.what());
    }
}

std::uint32_t Gateway::nextKey() {
    std::lock_guard lock(mutex_);
    keys_.push_back(keyCounter_);
    return keyCounter_++;
}

std::vector<Gateway::Received> Gateway::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

std::vector<std::uint32_t> Gateway::keysSent() const {
    std::lock_guard lock(mutex_);
    return keys_;
}

std::size_t Gateway::acceptedCount() const {
    std::lock_guard lock(mutex_);
    return accepted_;
}

std::size_t Gateway::heartbeatsReceived() const {
    std::lock_guard lock(mutex_);
    return heartbeats_;
}

}  // namespace quillon::sandbox
