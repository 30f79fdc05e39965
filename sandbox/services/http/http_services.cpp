#include "sandbox/services/http/http_services.h"

#include <atomic>
#include <chrono>
#include <memory>

namespace quillon::sandbox {

HttpServices::HttpServices() {
    // Keep-alive connections would hold worker threads after a test is done with them.
    server_.set_keep_alive_max_count(1);
    // Address reuse for a quick restart, but no port sharing: a second sandbox on a taken port
    // must fail instead of splitting the requests with the first.
    server_.set_socket_options([](int sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server_.set_pre_routing_handler([this](const httplib::Request&, httplib::Response& response) {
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
    const char* host = "127.0.0.1";
    if (port == 0) {
        const int bound = server_.bind_to_any_port(host);
        if (bound <= 0) return false;
        port_ = static_cast<std::uint16_t>(bound);
    } else {
        if (!server_.bind_to_port(host, port)) return false;
        port_ = port;
    }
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

void HttpServices::stop() {
    if (!thread_.joinable()) return;
    server_.stop();
    thread_.join();
}

std::string HttpServices::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

}  // namespace quillon::sandbox
