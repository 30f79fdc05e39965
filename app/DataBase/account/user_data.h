#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/async/stream.h"
#include "engine/core/singleton.h"

namespace quillon {

// The signed-in user or visitor of this window: what the login reply names, what the gateway
// header and the services' requests send, the profile texts, the failed-login count, the server
// clock and two small per-user preferences. It also owns the stored account the next start logs
// in with. The user token and the visitor password are secrets: they live in the credential
// store under their key names ("xtoken", "fast-password"), never in the preference file; the
// record keeps the stored ones in memory once loadStoredSecrets has read them. Only the main
// window logs in and writes the stored account; chart windows take the record from their start
// argument.
class UserData : public engine::Singleton<UserData> {
  public:
    using Json = nlohmann::ordered_json;

    UserData();

    // The login being attempted; the password stays in memory.
    void setAccount(const std::string& account) { _account = account; }
    void setPassword(const std::string& password) { _password = password; }
    void setCountryCode(const std::string& code) { _countryCode = code; }
    const std::string& getAccount() const { return _account; }
    const std::string& getPassword() const { return _password; }
    const std::string& getCountryCode() const { return _countryCode; }

    // Clears the session token and the avatar address.
    void clearToken();

    void setIsVisitor(bool visitor) { _isVisitor = visitor; }
    void setGuestID(std::int64_t id) { _guestID = id; }
    void setUserID(std::int64_t id) { _userID = id; }
    void setToken(const std::string& token) { _token = token; }
    void setHeadUrl(const std::string& url) { _headUrl = url; }
    void setUserName(const std::string& name) { _userName = name; }
    void setIsVip(bool vip) { _isVip = vip; }
    void setIsSuper(bool super) { _isSuper = super; }
    void setVipType(int type) { _vipType = type; }
    void setVipLevel(int level) { _vipLevel = level; }
    void setVipExpiration(const std::string& expiration) { _vipExpiration = expiration; }
    // Failed password logins since the last success (memory only).
    void setLoginFailTime(int count) { _loginFailTime = count; }
    // The window has its start-up data; the argument is ignored, the flag only ever turns on.
    void setDataFinish(bool) { _dataFinish = true; }

    bool isVisitor() const { return _isVisitor; }
    // Absent before the first login.
    std::optional<std::int64_t> getGuestID() const { return _guestID; }
    std::optional<std::int64_t> getUserID() const { return _userID; }
    const std::string& getToken() const { return _token; }
    const std::string& getHeadUrl() const { return _headUrl; }
    // UTF-8.
    const std::string& getUserName() const { return _userName; }
    bool isVip() const { return _isVip; }
    bool isSuper() const { return _isSuper; }
    int getVipType() const { return _vipType; }
    int getVipLevel() const { return _vipLevel; }
    const std::string& getVipExpiration() const { return _vipExpiration; }
    int getLoginFailTime() const { return _loginFailTime; }
    bool dataFinish() const { return _dataFinish; }

    // The user id as decimal text; the guest id when the user id is missing or below 1; empty
    // when neither exists.
    std::string getStrUserID() const;

    // The server clock in Unix seconds: the given time plus 1; 0 or less takes the local clock.
    void setServerTime(std::int64_t seconds);
    // One second on; the one-second ticks of the home page and the chart windows call it.
    std::int64_t updateServerTime() { return ++_serverTime; }
    std::int64_t getServerTime() const { return _serverTime; }
    // Until the gateway's first trade-state reply the clock is only the computer's.
    bool serverTimeKnown() const { return _serverTimeKnown; }
    void setSignInTime(std::int64_t time) { _signInTime = time; }
    std::int64_t getSignInTime() const { return _signInTime; }

    // ---- The stored account ----

    // Reads the stored token and visitor password into memory, moving any found in the plain
    // preference file into the credential store first; `ready` runs once both are in (queued,
    // never inside the call).
    void loadStoredSecrets(std::function<void()> ready = {});
    bool storedSecretsLoaded() const { return _secretsLoaded; }
    // Loads the stored account into the record: the visitor account when "Visitor_Users" is
    // set, else the account user with the stored token. True when an account name was found.
    bool loadAccount();
    // The stored visitor account alone, whatever "Visitor_Users" says; which account starts
    // next is stored only by an accepted login.
    bool loadVisitorAccount();
    // After an account login: account, area and token for the next start; the password is
    // never stored.
    void saveAccountPsd();
    // After a visitor login: the visitor account and its password.
    void saveFastAccountPsd();
    // Logs the account user out of the stored account and loads the visitor account.
    bool exitAccount();

    // ---- Chart windows ----

    // Adds "userID" (null when absent), "isVisitor", "token" (null when empty) and "simulated".
    void packFloatData(Json& data) const;
    // Takes those members of a chart window's start argument or a "loginSuccess" broadcast.
    void unpackFloatData(const Json& data);
    // The futures account manager's simulated-broker flag, which the hand-over carries; the
    // window's wiring installs it (until then the flag travels as false and is not applied).
    void setSimulatedFlag(std::function<bool()> get, std::function<void(bool)> set);

    // ---- Small per-user preferences ----

    // "IndicatorList_" + getStrUserID() + "_" + group, as a string list.
    std::vector<std::string> getIndicatorOrder(int group) const;
    void setIndicatorOrder(int group, const std::vector<std::string>& order);
    static std::string indicatorOrderKey(const std::string& userId, int group);
    // Whether the wheel question has been asked, in this window or another.
    bool mouseOperationShown() const { return _mouseOperationShown; }
    // Marks the question asked and stores it; the other open windows learn it too (a chart
    // window's write reaches the main window, which tells the rest), so it is asked once.
    void setMouseOperation();
    // The main window's part of that: a chart window's forwarded preference write.
    void onForwardedWrite(const Json& message);
    // The broker id of the last futures account that logged in ("futuLastLoginId").
    std::string getDaraDedovCache() const;
    void setDaraDedovCache(const std::string& brokerId);

    // The credential-store keys of the two secrets.
    static constexpr const char* kTokenKey = "xtoken";
    static constexpr const char* kVisitorPasswordKey = "fast-password";

  private:
    void storeSecret(const char* key, const std::string& value);

    // The main window tells the chart windows that the wheel question was asked.
    void spreadMouseOperation();

    bool _mouseOperationShown = false;
    engine::Subscription _mouseOperationSpread;
    bool _dataFinish = false;
    std::string _account;
    std::string _password;
    std::string _countryCode;
    bool _isVisitor = true;
    std::optional<std::int64_t> _guestID;
    std::optional<std::int64_t> _userID;
    std::string _token;
    std::string _headUrl;
    std::string _userName;
    bool _isVip = false;
    bool _isSuper = false;
    int _vipType = 0;
    int _vipLevel = 0;
    std::string _vipExpiration;
    int _loginFailTime = 0;
    std::int64_t _serverTime = 0;
    bool _serverTimeKnown = false;
    std::int64_t _signInTime = -1;

    // The stored secrets as last read or written.
    std::string _storedToken;
    std::string _storedVisitorPassword;
    bool _secretsLoaded = false;
    std::uint64_t _secretVersion = 0;
    std::function<bool()> _getSimulated;
    std::function<void(bool)> _setSimulated;
};

}  // namespace quillon
