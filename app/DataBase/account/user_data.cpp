#include "app/DataBase/account/user_data.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/topics.h"
#include "app/PCData/credential_store.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/user_default.h"
#include "app/PCData/utils.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

constexpr const char* kVisitorUsers = "Visitor_Users";
constexpr const char* kAccount = "account";
constexpr const char* kCountryCode = "country_code";
constexpr const char* kFastAccount = "fast-account";
constexpr const char* kMouseOperation = "MouseOperationTag";
constexpr const char* kFutuLastLogin = "futuLastLoginId";
constexpr const char* kDefaultCountry = "CN";

}  // namespace

UserData::UserData()
    : _mouseOperationShown(UserDefault::GetBoolForKey(kMouseOperation)),
      _serverTime(Utils::GetTimeStamp()) {
    // A chart window's copy of the preferences is the one of its start: the main window says
    // when the wheel question has been asked since.
    if (MultiWindow::IsMainWindow()) return;
    _mouseOperationSpread = observe(topics::kDataChange, [this](const Json& change) {
        if (change.is_object() && change.value("key", Json()) == kMouseOperation &&
            change.value("data", Json()) == true)
            _mouseOperationShown = true;
    });
}

void UserData::clearToken() {
    _token.clear();
    _headUrl.clear();
}

std::string UserData::getStrUserID() const {
    if (_userID && *_userID >= 1) return std::to_string(*_userID);
    if (_guestID) return std::to_string(*_guestID);
    return {};
}

void UserData::setServerTime(std::int64_t seconds) {
    _serverTime = (seconds > 0 ? seconds : Utils::GetTimeStamp()) + 1;
    _serverTimeKnown = true;
}

// ---- The stored account ----

void UserData::loadStoredSecrets(std::function<void()> ready) {
    struct Pending {
        int left = 2;
        std::function<void()> ready;
    };
    auto pending = std::make_shared<Pending>(Pending{2, std::move(ready)});
    // A secret written meanwhile is newer than the one read.
    const std::uint64_t version = _secretVersion;
    const auto arrived = [this, pending, version](std::string& slot,
                                                  std::optional<std::string> secret) {
        if (version == _secretVersion) slot = secret.value_or(std::string());
        if (--pending->left > 0) return;
        _secretsLoaded = true;
        if (pending->ready) pending->ready();
    };
    CredentialStore& store = CredentialStore::GetInstance();
    for (const auto& entry : {std::pair{kTokenKey, &_storedToken},
                              std::pair{kVisitorPasswordKey, &_storedVisitorPassword}}) {
        // Named copies: clang 14 does not let lambdas capture structured bindings.
        const auto key = entry.first;
        const auto slot = entry.second;
        // A secret an earlier version left in the preference file moves to the credential store.
        const std::string plain = UserDefault::GetStringForKey(key);
        if (!plain.empty()) {
            // The plain copy goes only once the store holds the secret: a refusal keeps it for
            // the next start to move again.
            store.store(key, plain, [key](bool ok) {
                if (!ok) {
                    LogUtils::e(std::string("stored account: the credential store refused ") + key +
                                "; the preference file keeps it");
                    return;
                }
                LogUtils::i(std::string("stored account: ") + key +
                            " moved to the credential store");
                UserDefault::removeKey(key);
            });
            engine::Engine::requireCurrent().post(
                [arrived, slot, plain] { arrived(*slot, plain); });
            continue;
        }
        store.read(key, [arrived, slot](std::optional<std::string> secret) {
            arrived(*slot, std::move(secret));
        });
    }
}

bool UserData::loadAccount() {
    if (UserDefault::GetBoolForKey(kVisitorUsers)) return loadVisitorAccount();
    if (!_secretsLoaded) LogUtils::e("stored account: loaded before its secrets were read");
    _isVisitor = false;
    _account = UserDefault::GetStringForKey(kAccount);
    _token = _storedToken;
    _countryCode = UserDefault::GetStringForKey(kCountryCode, kDefaultCountry);
    return !_account.empty();
}

bool UserData::loadVisitorAccount() {
    if (!_secretsLoaded) LogUtils::e("stored account: loaded before its secrets were read");
    _isVisitor = true;
    _account = UserDefault::GetStringForKey(kFastAccount);
    _password = _storedVisitorPassword;
    _token.clear();
    _countryCode = kDefaultCountry;
    return !_account.empty();
}

void UserData::storeSecret(const char* key, const std::string& value) {
    ++_secretVersion;
    (key == std::string_view(kTokenKey) ? _storedToken : _storedVisitorPassword) = value;
    const auto failed = [key](bool ok) {
        if (!ok) LogUtils::e(std::string("stored account: the credential store refused ") + key);
    };
    if (value.empty())
        CredentialStore::GetInstance().remove(key, failed);
    else
        CredentialStore::GetInstance().store(key, value, failed);
}

void UserData::saveAccountPsd() {
    UserDefault::SetStringForKey(kAccount, _account);
    UserDefault::SetStringForKey(kCountryCode, _countryCode);
    storeSecret(kTokenKey, _token);
    UserDefault::SetBoolForKey(kVisitorUsers, false);
}

void UserData::saveFastAccountPsd() {
    UserDefault::SetStringForKey(kFastAccount, _account);
    storeSecret(kVisitorPasswordKey, _password);
    UserDefault::SetBoolForKey(kVisitorUsers, true);
}

bool UserData::exitAccount() {
    _account.clear();
    _password.clear();
    _signInTime = -1;
    UserDefault::SetStringForKey(kAccount, "");
    storeSecret(kTokenKey, "");
    UserDefault::SetBoolForKey(kVisitorUsers, true);
    return loadAccount();
}

// ---- Chart windows ----

void UserData::packFloatData(Json& data) const {
    data["userID"] = _userID ? Json(*_userID) : Json(nullptr);
    data["isVisitor"] = _isVisitor;
    data["token"] = _token.empty() ? Json(nullptr) : Json(_token);
    data["simulated"] = _getSimulated ? _getSimulated() : false;
}

void UserData::unpackFloatData(const Json& data) {
    if (!data.is_object()) {
        LogUtils::e("user record: the hand-over is not an object");
        return;
    }
    const auto member = [&data](const char* name) -> const Json* {
        const auto it = data.find(name);
        return it == data.end() ? nullptr : &*it;
    };
    if (const Json* id = member("userID")) {
        if (id->is_number_integer())
            _userID = id->get<std::int64_t>();
        else
            _userID.reset();
    }
    if (const Json* visitor = member("isVisitor"); visitor && visitor->is_boolean())
        _isVisitor = visitor->get<bool>();
    if (const Json* token = member("token"))
        _token = token->is_string() ? token->get<std::string>() : std::string();
    if (const Json* simulated = member("simulated");
        simulated && simulated->is_boolean() && _setSimulated)
        _setSimulated(simulated->get<bool>());
}

void UserData::setSimulatedFlag(std::function<bool()> get, std::function<void(bool)> set) {
    _getSimulated = std::move(get);
    _setSimulated = std::move(set);
}

// ---- Small per-user preferences ----

std::string UserData::indicatorOrderKey(const std::string& userId, int group) {
    return "IndicatorList_" + userId + "_" + std::to_string(group);
}

std::vector<std::string> UserData::getIndicatorOrder(int group) const {
    return UserDefault::GetStringListForKey(indicatorOrderKey(getStrUserID(), group));
}

void UserData::setIndicatorOrder(int group, const std::vector<std::string>& order) {
    UserDefault::SetStringListForKey(indicatorOrderKey(getStrUserID(), group), order);
}

void UserData::setMouseOperation() {
    _mouseOperationShown = true;
    UserDefault::SetBoolForKey(kMouseOperation, true);
    if (MultiWindow::IsMainWindow()) spreadMouseOperation();
}

void UserData::onForwardedWrite(const Json& message) {
    if (!message.is_object() || message.value("key", Json()) != kMouseOperation ||
        message.value("data", Json()) != true)
        return;
    _mouseOperationShown = true;
    spreadMouseOperation();
}

void UserData::spreadMouseOperation() {
    // A window wired without chart windows has none to tell.
    auto* windows = engine::PortRegistry::current().optional<ExtraWindowSender>();
    if (!windows) return;
    Json change = Json::object();
    change["op"] = "dataSynchronize";
    change["key"] = kMouseOperation;
    change["data"] = true;
    windows->sendToExtraWindows(change.dump());
}

std::string UserData::getDaraDedovCache() const {
    return UserDefault::GetStringForKey(kFutuLastLogin);
}

void UserData::setDaraDedovCache(const std::string& brokerId) {
    UserDefault::SetStringForKey(kFutuLastLogin, brokerId);
}

}  // namespace quillon
