#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/DataBase/account/login_services.h"
#include "engine/core/singleton.h"

namespace quillon {

// The user-centre requests (nickname and avatar, the two password changes, SMS codes) and the
// hot searches of the market service: JSON over HTTP with the common headers. Replies arrive
// on the window's UI thread; a request that got no reply is logged by the HTTP client and
// nothing else happens.
struct UserCenter {
    using Headers = std::vector<std::pair<std::string, std::string>>;
    using ReplyHandler = std::function<void(int tag, const AccountReply& reply)>;

    // The services' hosts are settings.
    static constexpr const char* kHostKey = "UserCenter";
    static constexpr const char* kDefaultHost = "https://usercenter.quillon.example/";
    static constexpr const char* kMarketHostKey = "MarketService";
    static constexpr const char* kDefaultMarketHost = "https://market.quillon.example/";

    static constexpr const char* kReviewText = "提交成功，将尽快为您审核!";
    // A nickname or avatar refusal that gives no reason of its own.
    static constexpr const char* kChangeRefusedText = "提交失败";
    static constexpr const char* kModifyFailText = "修改密码失败";
    static constexpr const char* kSmsBlockedText = "操作异常，请到澜策APP进行验证操作";
    static constexpr const char* kSmsFailText = "您的发送频率过高，请稍后再试";

    // "Content-Type", "x-version" (the given version, else "1.0.0"), "x-app-id", then `extra`.
    static Headers commonHeaders(const std::optional<std::string>& version = std::nullopt,
                                 Headers extra = {});
    static std::string userCenterUrl(std::string_view path);

    static void SendCommonGetRequest(const std::string& url, ReplyHandler handler,
                                     Headers head = {},
                                     std::optional<std::string> strVersion = std::nullopt);
    static void SendCommonPostRequest(const std::string& body, const std::string& url,
                                      ReplyHandler handler, Headers head = {}, int iTag = 0,
                                      std::optional<std::string> strVersion = std::nullopt);
    // HTTP status 200 and a body whose "status" is 200; a 200 reply with another body status
    // is logged as "error response: " and the body.
    static bool ResponseToJson(const AccountReply& reply);

    static void sendModiUserInfoRequest(std::optional<std::string> nick,
                                        std::optional<std::string> avatar);
    static void SendModifyOldPWD(const std::string& oldPassword, const std::string& newPassword);
    static void SendModifyPWD(const std::string& mobile, const std::string& code,
                              const std::string& newPassword, const std::string& countryCode);
    static void SendSMS(const std::string& mobile, const std::string& countryCode);
    static void SendHotSearch();

    // Shows a failure as a toast and posts "modifyPwd" {"flag", "msg"} in every case.
    static void OnModifyPwd(const AccountReply& reply);
    static void OnGetHotSearch(const AccountReply& reply);
    static void OnSendSMS(const AccountReply& reply);
    static void OnModiUserInfo(const AccountReply& reply);
};

// The logged-in user's phone number from the user-info service, with its display form.
class UserInfo : public engine::Singleton<UserInfo> {
  public:
    static constexpr const char* kUrlKey = "userInfo";

    std::optional<std::string> maskedPhone;
    std::optional<std::string> phone;

    // Visitors ask nothing. A reply for a user who is no longer signed in is dropped.
    void getUserInfo();
    void clearData();

    // The user-info service's scrambling of the request body: one character for each, keyed by
    // the request number's decimal text; the service undoes it with the "x-aid" header.
    static std::string stringEncryption(std::int64_t n, const std::string& text);
    // The number with its middle hidden behind "****": at least four characters are hidden, at
    // most three leading and four trailing ones stay; a text that already holds a "*" is shown
    // as it came.
    static std::string maskPhone(std::string_view number);
    // The body the request posts before the scramble.
    static std::string requestBody(std::int64_t userId);

  private:
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace quillon
