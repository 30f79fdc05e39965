/*
 * Holds the window's proxy setting and derives from it the HTTP route and the proxy of the gateway
 * sockets. init reads the preferences at once and the password through a callback, so there is a
 * span in which the setting is applied without its password; whenPasswordKnown queues work for the
 * end of that span. setData replaces the setting, writes it to both stores and ends the wait
 * itself. A generation counter decides whether a password that arrives late still belongs to the
 * current setting.
 */
#include "app/DataBase/settings/proxy_data.h"

#include <utility>

#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/credential_store.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/user_default.h"

namespace quillon {

ProxyType ProxyData::typeFromStored(std::int64_t position) {
    switch (position) {
        case 1:
            return ProxyType::Socks5;
        case 2:
            return ProxyType::Socks4;
        default:
            return ProxyType::None;
    }
}

ProxySetting ProxyData::routeFor(ProxyType type, std::string host, int port, std::string user,
                                 std::string password) {
    // Host and credentials are dropped for None, so the route equals the one reset leaves.
    if (type == ProxyType::None) return {};
    // SOCKS4 carries no credentials.
    if (type == ProxyType::Socks4) {
        user.clear();
        password.clear();
    }
    return {type, std::move(host), port, std::move(user), std::move(password)};
}

void ProxyData::init() {
    _stored.type = typeFromStored(UserDefault::GetIntForKey(kTypeKey));
    _stored.host = UserDefault::GetStringForKey(kHostKey);
    _stored.port = static_cast<int>(UserDefault::GetIntForKey(kPortKey));
    _stored.user = UserDefault::GetStringForKey(kUserKey);
    _stored.password.clear();
    apply();
    // The callback keeps this number. If init makes it 1 and a setData then makes it 2, the answer
    // carrying 1 no longer matches and is ignored; setData has already released the waiting
    // requests by then.
    const std::uint64_t generation = ++_generation;
    // Only a kind that carries credentials, with a user name, has a password to wait for.
    _passwordPending = !_stored.user.empty() &&
                       (_stored.type == ProxyType::Socks5 || _stored.type == ProxyType::Http);
    // The pending flag is set before this call, so that even an answer given during the call ends
    // the wait properly.
    CredentialStore::GetInstance().read(
        kPasswordKey, [generation](std::optional<std::string> password) {
            ProxyData& self = ProxyData::GetInstance();
            // A setting stored meanwhile has its own password.
            if (generation != self._generation) return;
            if (password) {
                self._stored.password = std::move(*password);
                self.apply();
            } else if (self._passwordPending) {
                LogUtils::i("proxy: no stored password for the proxy user; going on without one");
            }
            // Reached with or without a password, so a missing entry cannot leave requests
            // waiting.
            self.passwordKnown();
        });
}

// When nothing is pending, the function runs before this call returns; otherwise the queue keeps
// the order of arrival.
void ProxyData::whenPasswordKnown(std::function<void()> then) {
    if (!_passwordPending) {
        then();
        return;
    }
    _waitingForPassword.push_back(std::move(then));
}

void ProxyData::passwordKnown() {
    // Cleared before the queue runs, so that a call to whenPasswordKnown from inside a waiting
    // function does not queue itself again.
    _passwordPending = false;
    // A waiting request may start another one; that one runs at once.
    std::vector<std::function<void()>> waiting = std::move(_waitingForPassword);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    _waitingForPassword.clear();
    for (auto& then : waiting)
        then();
}

void ProxyData::setData(ProxyType type, std::string host, int port, std::string user,
                        std::string password) {
    // Makes any password read still under way stale before the new setting is written.
    ++_generation;
    _stored = {type, std::move(host), port, std::move(user), std::move(password)};
    UserDefault::SetIntForKey(kTypeKey, static_cast<int>(_stored.type));
    UserDefault::SetStringForKey(kHostKey, _stored.host);
    UserDefault::SetIntForKey(kPortKey, _stored.port);
    UserDefault::SetStringForKey(kUserKey, _stored.user);
    const auto reportFailure = [](bool ok) {
        if (!ok) LogUtils::e("proxy: the credential store did not take the password change");
    };
    // An empty password removes the entry, so that the password of an earlier setting does not
    // come back at the next init.
    if (_stored.password.empty())
        CredentialStore::GetInstance().remove(kPasswordKey, reportFailure);
    else
        CredentialStore::GetInstance().store(kPasswordKey, _stored.password, reportFailure);
    apply();
    // The setting brought its own password.
    passwordKnown();
}

void ProxyData::apply() {
    applyByType(_stored.type, _stored.host, _stored.port, _stored.user, _stored.password);
}

void ProxyData::applyByType(ProxyType type, std::string host, int port, std::string user,
                            std::string password) {
    // Only the route changes here; _stored stays as it is, and a later apply brings the stored
    // setting back.
    _httpRoute = routeFor(type, std::move(host), port, std::move(user), std::move(password));
}

void ProxyData::reset() {
    _httpRoute = {};
}

SocketProxy ProxyData::socketProxy() const {
    if (_passwordPending)
        LogUtils::e("proxy: a gateway socket is made before the stored password was read");
    // An HTTP proxy gives the default value here too, although the HTTP route does use it.
    if (_stored.type != ProxyType::Socks5 && _stored.type != ProxyType::Socks4) return {};
    return {static_cast<std::uint8_t>(_stored.type), _stored.host, _stored.port, _stored.user,
            _stored.password};
}

}  // namespace quillon
