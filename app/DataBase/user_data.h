#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/singleton.h"

namespace quillon {

// The signed-in user or visitor of this window: what the login reply names and what the
// gateway header and the user-data requests send. The account subsystem adds the rest (loading
// the stored account at start, logout, profile).
class UserData : public engine::Singleton<UserData> {
  public:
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
    // Failed password logins since the last success.
    void setLoginFailTime(int count) { _loginFailTime = count; }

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

    // The user id as decimal text; the guest id when the user id is missing or below 1; empty
    // when neither exists.
    std::string getStrUserID() const;

    // The server clock in Unix seconds: the given time plus 1; 0 or less takes the local clock.
    void setServerTime(std::int64_t seconds);
    std::int64_t getServerTime() const { return _serverTime; }
    void setSignInTime(std::int64_t time) { _signInTime = time; }
    std::int64_t getSignInTime() const { return _signInTime; }

    // Remember the account for the next start. Only the account and its country code reach the
    // preference store; the token and a visitor's password wait for the credential store of the
    // account subsystem and are never written in clear.
    void saveAccountPsd();
    void saveFastAccountPsd();

  private:
    std::string _account;
    std::string _password;
    std::string _countryCode;
    bool _isVisitor = false;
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
    std::int64_t _signInTime = 0;
};

}  // namespace quillon
