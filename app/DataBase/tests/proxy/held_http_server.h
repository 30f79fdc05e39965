#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "sandbox/services/http/http_services.h"

namespace quillon::testing {

// A loopback HTTP server for proxy tests: "/page" answers 200, "/missing" 404, and "/held"
// answers only once the test releases it, so that a request can be kept under way.
class HeldHttpServer {
  public:
    HeldHttpServer() {
        services_.server().Get("/page", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("<html></html>", "text/html");
        });
        services_.server().Get(
            "/missing", [](const httplib::Request&, httplib::Response& r) { r.status = 404; });
        services_.server().Get("/held", [this](const httplib::Request&, httplib::Response& r) {
            std::unique_lock lock(mutex_);
            ++arrived_;
            released_.wait(lock, [this] { return release_; });
            r.set_content("done", "text/plain");
        });
        EXPECT_TRUE(services_.start());
    }
    ~HeldHttpServer() {
        release();
        services_.stop();
    }
    void release() {
        std::lock_guard lock(mutex_);
        release_ = true;
        released_.notify_all();
    }
    // How many requests for "/held" have arrived.
    int arrived() {
        std::lock_guard lock(mutex_);
        return arrived_;
    }
    std::uint16_t port() const { return services_.port(); }
    std::string url(const char* path) const { return services_.baseUrl() + path; }

  private:
    sandbox::HttpServices services_;
    std::mutex mutex_;
    std::condition_variable released_;
    int arrived_ = 0;
    bool release_ = false;
};

}  // namespace quillon::testing
