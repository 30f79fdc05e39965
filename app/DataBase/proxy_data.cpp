/*
 * Keeps the stored setting and the HTTP route as separate copies; setData runs through apply and
 * applyByType, so the route is rebuilt from what was just stored.
 */
#include "app/DataBase/proxy_data.h"

#include <utility>

namespace quillon {

void ProxyData::setData(ProxyType type, std::string host, int port, std::string user,
                        std::string password) {
    _stored = {type, std::move(host), port, std::move(user), std::move(password)};
    apply();
}

void ProxyData::apply() {
    applyByType(_stored.type, _stored.host, _stored.port, _stored.user, _stored.password);
}

void ProxyData::applyByType(ProxyType type, std::string host, int port, std::string user,
                            std::string password) {
    if (type == ProxyType::None) {
        reset();
        return;
    }
    // SOCKS4 carries no credentials.
    if (type == ProxyType::Socks4) {
        // The arguments are copies, so clearing them leaves the stored credentials in place when
        // apply passes them in.
        user.clear();
        password.clear();
    }
    _httpRoute = {type, std::move(host), port, std::move(user), std::move(password)};
}

void ProxyData::reset() {
    _httpRoute = {};
}

}  // namespace quillon
