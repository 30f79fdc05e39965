#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "sandbox/services/http/event_collector.h"
#include "sandbox/services/http/http_services.h"
#include "sandbox/services/http/login_service.h"
#include "sandbox/services/http/upload_service.h"

namespace quillon::sandbox {

// The HTTP side of the sandbox: one server with the login service, the usage-event collector
// and the upload services mounted. Other areas add their routes to services().server() before
// start().
//
// A road outside the process holds one account's answers with "POST /sandbox/replies/hold" (the
// account in the body): every later request carrying that account's session token or its user
// id waits unanswered. "POST /sandbox/replies/release" lets them go and "GET /sandbox/replies"
// counts those waiting. The control does nothing else, and the server listens on loopback only.
class HttpSandbox {
  public:
    HttpSandbox();
    explicit HttpSandbox(LoginService::Settings login);

    HttpServices& services() { return services_; }
    const HttpServices& services() const { return services_; }
    LoginService& login() { return login_; }
    EventCollector& events() { return events_; }
    UploadService& upload() { return upload_; }
    const UploadService& upload() const { return upload_; }

    // Starts serving on 127.0.0.1:port (0 picks a free port).
    bool start(std::uint16_t port = 0);
    void stop() { services_.stop(); }

    // The terminal's configuration keys that point at these services, for the override file.
    nlohmann::ordered_json configOverride() const;

  private:
    void mountReplyControl();

    HttpServices services_;
    LoginService login_;
    EventCollector events_;
    UploadService upload_;
};

}  // namespace quillon::sandbox
