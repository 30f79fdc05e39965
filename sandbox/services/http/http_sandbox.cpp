#include "sandbox/services/http/http_sandbox.h"

namespace quillon::sandbox {

HttpSandbox::HttpSandbox() : HttpSandbox(LoginService::Settings{}) {}

HttpSandbox::HttpSandbox(LoginService::Settings login) : login_(std::move(login)) {
    login_.mount(services_.server());
    events_.mount(services_.server());
    upload_.mount(services_.server());
}

bool HttpSandbox::start(std::uint16_t port) {
    return services_.start(port);
}

nlohmann::ordered_json HttpSandbox::configOverride() const {
    const std::string base = services_.baseUrl();
    nlohmann::ordered_json keys;
    keys["Login"] = base + login_.settings().prefix;
    keys["logV1"] = base + events_.settings().immediatePath;
    keys["futuLogo"] = base + events_.settings().batchPath;
    return keys;
}

}  // namespace quillon::sandbox
