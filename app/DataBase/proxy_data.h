#pragma once

#include <string>

#include "engine/core/singleton.h"

namespace quillon {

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
// the route the window's HTTP requests take, which `apply`, `applyByType` and `reset` set. Held
// in memory only for now; reading and writing the preferences (and the password's protected
// storage) comes with the proxy page.
class ProxyData : public engine::Singleton<ProxyData> {
  public:
    ProxyType type() const { return _stored.type; }
    const std::string& host() const { return _stored.host; }
    int port() const { return _stored.port; }
    const std::string& user() const { return _stored.user; }
    const std::string& password() const { return _stored.password; }
    const ProxySetting& stored() const { return _stored; }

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

  private:
    ProxySetting _stored;
    ProxySetting _httpRoute;
};

}  // namespace quillon
