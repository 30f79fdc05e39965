#include "sandbox/services/http/http_services.h"

#include <atomic>
#include <chrono>
#include <memory>

#include <sys/socket.h>

namespace quillon::sandbox {

std::uint16_t bindLoopback(httplib::Server& server, std::uint16_t port) {
    auto listening = std::make_shared<int>(-1);
    // No port sharing: a second sandbox on a taken port must fail instead of splitting the
    // requests with the first.
    server.set_socket_options([listening](int sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        *listening = sock;
    });
    const char* host = "127.0.0.1";
    int bound = 0;
    if (port == 0)
        bound = server.bind_to_any_port(host);
    else if (server.bind_to_port(host, port))
        bound = port;
    if (bound <= 0) return 0;
    // Listening again on a listening socket only lengthens its queue.
    if (*listening >= 0) ::listen(*listening, SOMAXCONN);
    return static_cast<std::uint16_t>(bound);
}

HttpServices::HttpServices() {
    // Keep-alive connections would hold worker threads after a test is done with them.
    server_.set_keep_alive_max_count(1);
    server_.set_pre_routing_handler(
        [this](const httplib::Request& request, httplib::Response& response) {
            {
                std::unique_lock lock(holdMutex_);
                if (held_ && held_(request)) {
                    ++waiting_;
                    holdChanged_.wait(lock, [&] { return !held_ || !held_(request); });
                    --waiting_;
                }
            }
            if (!unreachable_) return httplib::Server::HandlerResponse::Unhandled;
            response.status = 503;
            return httplib::Server::HandlerResponse::Handled;
        });
}

HttpServices::~HttpServices() {
    stop();
}

bool HttpServices::start(std::uint16_t port) {
    if (used_) return false;
    port_ = bindLoopback(server_, port);
    if (port_ == 0) return false;
    used_ = true;
    // The socket listens from here on: requests made before the thread runs wait in its queue.
    auto ended = std::make_shared<std::atomic<bool>>(false);
    thread_ = std::thread([this, ended] {
        server_.listen_after_bind();
        ended->store(true);
    });
    // stop() only reaches a server that runs.
    while (!server_.is_running() && !ended->load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void HttpServices::holdReplies(std::function<bool(const httplib::Request&)> which) {
    {
        std::lock_guard lock(holdMutex_);
        held_ = std::move(which);
    }
    holdChanged_.notify_all();
}

void HttpServices::releaseReplies() {
    {
        std::lock_guard lock(holdMutex_);
        held_ = nullptr;
    }
    holdChanged_.notify_all();
}

std::size_t HttpServices::heldReplies() const {
    std::lock_guard lock(holdMutex_);
    return waiting_;
}

void HttpServices::stop() {
    releaseReplies();
    if (!thread_.joinable()) return;
    server_.stop();
    thread_.join();
}

std::string HttpServices::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

}  // namespace quillon::sandbox
