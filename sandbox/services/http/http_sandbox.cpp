/*
 * Puts the login, event and upload services on one HTTP server and adds control routes that hold
 * back replies for one account. The constructor mounts every route, start then opens the port, and
 * configOverride gives the addresses under which a client finds the services. A test posts an
 * account to the hold route, watches the number of waiting replies and posts to the release route
 * to let them go.
 */
#include "sandbox/services/http/http_sandbox.h"

#include <optional>
#include <string>
#include <string_view>

namespace quillon::sandbox {

HttpSandbox::HttpSandbox() : HttpSandbox(LoginService::Settings{}) {}

HttpSandbox::HttpSandbox(LoginService::Settings login) : login_(std::move(login)) {
    login_.mount(services_.server());
    events_.mount(services_.server());
    upload_.mount(services_.server());
    mountReplyControl();
}

void HttpSandbox::mountReplyControl() {
    static constexpr std::string_view kControl = "/sandbox/";
    httplib::Server& server = services_.server();
    server.Post("/sandbox/replies/hold",
                [this](const httplib::Request& request, httplib::Response& response) {
                    // Copied because the filter below keeps the account after this request has
                    // ended.
                    const std::string account = request.body;
                    const std::optional<std::uint32_t> user = login_.userOfAccount(account);
                    if (!user) {
                        response.status = 400;
                        response.set_content("want: the account whose replies wait", "text/plain");
                        return;
                    }
                    const std::string userId = std::to_string(*user);
                    services_.holdReplies([this, account, userId](const httplib::Request& asked) {
                        // The control itself is never held, or nothing could release it.
                        if (asked.path.starts_with(kControl)) return false;
                        // A request belongs to the user if it names the id or carries a token of
                        // the account. The token is looked up when the request arrives, so one
                        // issued after the hold is recognised too.
                        if (asked.get_param_value("userid") == userId) return true;
                        const std::string token = asked.get_header_value("x-token");
                        // A request without a token is let through before any lookup.
                        return !token.empty() && login_.accountOfToken(token) == account;
                    });
                    response.set_content("holding " + userId, "text/plain");
                });
    server.Post("/sandbox/replies/release",
                [this](const httplib::Request&, httplib::Response& response) {
                    // Read before the release, so that the answer can report how many replies were
                    // waiting.
                    const std::size_t waiting = services_.heldReplies();
                    services_.releaseReplies();
                    response.set_content("released " + std::to_string(waiting), "text/plain");
                });
    server.Get("/sandbox/replies", [this](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::to_string(services_.heldReplies()), "text/plain");
    });
}

bool HttpSandbox::start(std::uint16_t port) {
    return services_.start(port);
}

// Each address joins the server's base URL with the path its service was mounted under, so changed
// settings show up here as well.
nlohmann::ordered_json HttpSandbox::configOverride() const {
    const std::string base = services_.baseUrl();
    nlohmann::ordered_json keys;
    keys["Login"] = base + login_.settings().prefix;
    keys["logV1"] = base + events_.settings().immediatePath;
    keys["futuLogo"] = base + events_.settings().batchPath;
    return keys;
}

}  // namespace quillon::sandbox
