#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace quillon::sandbox {

class LoginService;

// The user centre's account services and the area list, as the registration, password-reset and
// profile pages meet them: the area list file, SMS codes, the password reset by SMS code, the
// password change with the old password and the nickname and avatar changes (kept for review).
// Replies are JSON objects {"status", "message"}; status 200 is success.
class ProfileService {
  public:
    struct Settings {
        std::string areaListPath = "/files/sms_country.json";
        // "send_sms", "modify_password_mobile", "modify_password", "modify_userinfo" hang below.
        std::string userCenterPrefix = "/usercenter/";
        // Every SMS carries this code (the login service's registration expects the same).
        std::string verificationCode = "246810";
        // The application id the requests must carry; empty accepts any.
        std::string appId = "Rw7tPq2mZk9vBd4s";
    };

    // What the service needs of the accounts. Until set, the service keeps accounts of its own
    // (addAccount).
    struct Accounts {
        // The account a session token belongs to.
        std::function<std::optional<std::string>(const std::string& token)> accountOfToken;
        // The MD5 digest of the account's password; nothing when there is no such account.
        std::function<std::optional<std::string>(const std::string& account)> passwordMd5Of;
        std::function<void(const std::string& account, const std::string& passwordMd5)>
            setPasswordMd5;
    };

    struct Sms {
        std::string mobile;
        std::string countryCode;
        std::string code;
    };

    // A nickname or avatar submitted for review.
    struct Change {
        std::string account;
        std::optional<std::string> nick;
        std::optional<std::string> avatar;
    };

    ProfileService();
    explicit ProfileService(Settings settings);

    void mount(httplib::Server& server);
    // The terminal's configuration keys that point at these services.
    nlohmann::ordered_json configOverride(const std::string& baseUrl) const;

    void setAccounts(Accounts accounts);
    // Takes its accounts from the login service's store: a password reset or changed here is
    // the one the next login checks.
    void linkLogin(LoginService& login);
    void addAccount(const std::string& account, const std::string& passwordMd5,
                    const std::string& token);
    // The area list file the service serves: areas {"zh", "en", "p_code", "code"}.
    void setAreaList(std::string body, int httpStatus = 200);
    static nlohmann::ordered_json defaultAreaList();

    // The next reply of the route ("send_sms", ...) is this body, whatever was asked.
    void failNext(const std::string& route, nlohmann::ordered_json body);

    std::vector<Sms> smsSent() const;
    std::vector<Change> changes() const;
    std::size_t areaListRequests() const;
    std::optional<std::string> passwordMd5Of(const std::string& account) const;
    const Settings& settings() const { return settings_; }

  private:
    struct Reply {
        int status = 200;
        std::string message;
    };
    using Handler = Reply (ProfileService::*)(const nlohmann::ordered_json& body,
                                              const std::string& token);

    void handle(const std::string& route, Handler handler, const httplib::Request& request,
                httplib::Response& response);
    Reply sendSms(const nlohmann::ordered_json& body, const std::string& token);
    Reply resetPassword(const nlohmann::ordered_json& body, const std::string& token);
    Reply changePassword(const nlohmann::ordered_json& body, const std::string& token);
    Reply changeUserInfo(const nlohmann::ordered_json& body, const std::string& token);

    const Settings settings_;
    mutable std::mutex mutex_;
    Accounts accounts_;
    struct OwnAccount {
        std::string passwordMd5;
        std::string token;
    };
    std::map<std::string, OwnAccount> own_;
    std::string areaList_;
    int areaListStatus_ = 200;
    std::size_t areaListRequests_ = 0;
    std::map<std::string, nlohmann::ordered_json> failNext_;
    std::vector<Sms> sms_;
    std::vector<Change> changes_;
};

}  // namespace quillon::sandbox
