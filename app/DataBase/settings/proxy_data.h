#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/singleton.h"

namespace quillon {

struct SocketProxy;

// The proxy kinds by their stored position. The gateway sockets know positions 0 to 2 only; an
// HTTP proxy serves the HTTP requests of the window and leaves the sockets direct.
enum class ProxyType { None = 0, Socks5 = 1, Socks4 = 2, Http = 3 };

// One proxy setting (kind, address, credentials).
struct ProxySetting {
    ProxyType type = ProxyType::None;
    std::string host;
    int port = 0;
    std::string user;
    std::string password;

    bool operator==(const ProxySetting&) const = default;
};

// The window's proxy: the stored setting, which the gateway sockets read at each connection, and
// the route the window's HTTP requests take, which `apply`, `applyByType` and `reset` set. The
// password lives in the credential store, the rest in the preferences.
class ProxyData : public engine::Singleton<ProxyData> {
  public:
    static constexpr const char* kTypeKey = "proxy";
    static constexpr const char* kHostKey = "proxyIP";
    static constexpr const char* kPortKey = "proxyPort";
    static constexpr const char* kUserKey = "proxyUser";
    // The credential store's key of the password.
    static constexpr const char* kPasswordKey = "strPsd";

    // A stored position outside the three kinds the page offers reads as None.
    static ProxyType typeFromStored(std::int64_t position);
    // The route an HTTP request takes for a setting: nothing for None, no credentials for SOCKS4.
    static ProxySetting routeFor(ProxyType type, std::string host, int port, std::string user,
                                 std::string password);

    ProxyType type() const { return _stored.type; }
    const std::string& host() const { return _stored.host; }
    int port() const { return _stored.port; }
    const std::string& user() const { return _stored.user; }
    const std::string& password() const { return _stored.password; }
    const ProxySetting& stored() const { return _stored; }

    // Reads the stored setting and applies it; the password follows from the credential store,
    // and the route is applied again once it has arrived.
    void init();
    // Runs `then` once the stored password is known: now, or when the credential store has
    // answered. Requests wait for it, so that none reaches the proxy with the user name alone.
    void whenPasswordKnown(std::function<void()> then);
    bool passwordPending() const { return _passwordPending; }
    // Stores the setting and applies it to the HTTP requests.
    void setData(ProxyType type, std::string host, int port, std::string user,
                 std::string password);
    // Applies the stored setting.
    void apply();
    // Routes later HTTP requests as given, without touching the stored setting; None resets.
    void applyByType(ProxyType type, std::string host, int port, std::string user,
                     std::string password);
    // Later HTTP requests connect directly.
    void reset();

    // The route a request started now takes; a request keeps the route it started with.
    const ProxySetting& httpRoute() const { return _httpRoute; }
    // What a gateway socket created now goes through: SOCKS only, anything else connects direct.
    SocketProxy socketProxy() const;

  private:
    ProxySetting _stored;
    ProxySetting _httpRoute;
    void passwordKnown();

    // Bumped by every init and store, so a late password read cannot undo a newer setting.
    std::uint64_t _generation = 0;
    bool _passwordPending = false;
    std::vector<std::function<void()>> _waitingForPassword;
};

}  // namespace quillon
