#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include <httplib.h>

namespace quillon::sandbox {

// Binds `server` to 127.0.0.1:`port` (0 picks a free port) with address reuse for a quick restart
// but no port sharing, and a listen queue of the system's length: the library's own is five, and a
// client that opens many connections at once has the rest of its connection requests dropped and
// sent again one, three or seven seconds later. Returns the port, or 0 when it cannot be bound.
std::uint16_t bindLoopback(httplib::Server& server, std::uint16_t port = 0);

// The sandbox's one HTTP server on 127.0.0.1. Services mount their routes on server() before
// start(); it then serves on its own thread (and httplib's worker pool) until stop().
class HttpServices {
  public:
    HttpServices();
    ~HttpServices();
    HttpServices(const HttpServices&) = delete;
    HttpServices& operator=(const HttpServices&) = delete;

    httplib::Server& server() { return server_; }

    // Binds 127.0.0.1:port (0 picks a free port) and starts serving; false when the port
    // cannot be bound or the server already ran.
    bool start(std::uint16_t port = 0);
    void stop();
    bool running() const { return thread_.joinable(); }
    // Off: every request is answered 503, as a service behind a gateway that went away.
    void setReachable(bool reachable) { unreachable_ = !reachable; }
    // While held, every request `which` picks waits unanswered (others are served). A new
    // choice replaces it: a waiting request it leaves out goes on, as all do on release, served
    // as it would have been. stop() releases first.
    void holdReplies(std::function<bool(const httplib::Request&)> which);
    void releaseReplies();
    // The requests waiting now.
    std::size_t heldReplies() const;

    std::uint16_t port() const { return port_; }
    // "http://127.0.0.1:<port>", without a trailing slash.
    std::string baseUrl() const;

  private:
    httplib::Server server_;
    std::thread thread_;
    std::uint16_t port_ = 0;
    bool used_ = false;
    std::atomic<bool> unreachable_{false};
    mutable std::mutex holdMutex_;
    std::condition_variable holdChanged_;
    std::function<bool(const httplib::Request&)> held_;
    std::size_t waiting_ = 0;
};

}  // namespace quillon::sandbox
