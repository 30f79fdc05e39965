#include "app/DataBase/account/user_center.h"

#include <QRandomGenerator>
#include <QString>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "app/DataBase/account/account_scope.h"
#include "app/DataBase/account/user_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/global_cipher.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/utils.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

AccountNetwork* network() {
    return engine::port<AccountNetwork>();
}

Json parseObject(const std::string& body) {
    Json value = Json::parse(body, nullptr, /*allow_exceptions=*/false);
    return value.is_object() ? value : Json();
}

std::optional<int> statusOf(const Json& body) {
    const auto it = body.is_object() ? body.find("status") : body.end();
    if (!body.is_object() || it == body.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<int>();
}

std::string messageOf(const Json& body) {
    const auto it = body.is_object() ? body.find("message") : body.end();
    if (!body.is_object() || it == body.end() || !it->is_string()) return {};
    return it->get<std::string>();
}

// A toast at the bottom of the window, not a reminder.
void showToast(const std::string& text) {
    GlobalDialogs::ShowError(text, nullptr, /*bRemind=*/false);
}

UserCenter::Headers withToken() {
    return {{"x-token", UserData::GetInstance().getToken()}};
}

std::string marketUrl(std::string_view path) {
    return Config::GetInstance().getString(UserCenter::kMarketHostKey,
                                           UserCenter::kDefaultMarketHost) +
           std::string(path);
}

void send(AccountRequest request, UserCenter::ReplyHandler handler) {
    const int tag = request.tag;
    AccountNetwork* net = network();
    if (!net) {
        LogUtils::e("user centre: no HTTP client wired in; " + request.url + " not sent");
        return;
    }
    net->http(std::move(request), [tag, handler = std::move(handler)](const AccountReply& reply) {
        if (handler) handler(tag, reply);
    });
}

}  // namespace

UserCenter::Headers UserCenter::commonHeaders(const std::optional<std::string>& version,
                                              Headers extra) {
    // Header-only callers may run before the window is wired.
    AccountNetwork* net = engine::PortRegistry::current().find<AccountNetwork>();
    const std::string appId = net ? net->appId() : Config::GetInstance().getString("AppId");
    Headers headers{{"Content-Type", "application/json; charset=utf-8"},
                    {"x-version", version.value_or("1.0.0")},
                    {"x-app-id", appId}};
    for (auto& header : extra)
        headers.push_back(std::move(header));
    return headers;
}

std::string UserCenter::userCenterUrl(std::string_view path) {
    return Config::GetInstance().getString(kHostKey, kDefaultHost) + std::string(path);
}

void UserCenter::SendCommonGetRequest(const std::string& url, ReplyHandler handler, Headers head,
                                      std::optional<std::string> strVersion) {
    send({.method = AccountRequest::Method::get,
          .url = url,
          .headers = commonHeaders(strVersion, std::move(head))},
         std::move(handler));
}

void UserCenter::SendCommonPostRequest(const std::string& body, const std::string& url,
                                       ReplyHandler handler, Headers head, int iTag,
                                       std::optional<std::string> strVersion) {
    send({.method = AccountRequest::Method::post,
          .url = url,
          .headers = commonHeaders(strVersion, std::move(head)),
          .body = body,
          .tag = iTag},
         std::move(handler));
}

bool UserCenter::ResponseToJson(const AccountReply& reply) {
    if (reply.status != 200) return false;
    if (statusOf(parseObject(reply.body)) == 200) return true;
    LogUtils::e("error response: " + reply.body);
    return false;
}

void UserCenter::sendModiUserInfoRequest(std::optional<std::string> nick,
                                         std::optional<std::string> avatar) {
    Json body = Json::object();
    if (nick) body["nick"] = *nick;
    if (avatar) body["avatar"] = *avatar;
    SendCommonPostRequest(
        body.dump(), userCenterUrl("modify_userinfo"),
        [](int, const AccountReply& reply) { OnModiUserInfo(reply); }, withToken());
}

void UserCenter::OnModiUserInfo(const AccountReply& reply) {
    if (reply.status != 200) return;
    const Json body = parseObject(reply.body);
    if (statusOf(body) == 200) {
        GlobalDialogs::ShowInfo(kReviewText);
        return;
    }
    const std::string message = messageOf(body);
    GlobalDialogs::ShowError(message.empty() ? kChangeRefusedText : message);
}

void UserCenter::SendModifyOldPWD(const std::string& oldPassword, const std::string& newPassword) {
    const Json body{{"old_password", Utils::MD5(oldPassword)},
                    {"password", Utils::MD5(newPassword)}};
    SendCommonPostRequest(
        body.dump(), userCenterUrl("modify_password"),
        [](int, const AccountReply& reply) { OnModifyPwd(reply); }, withToken(), 0, "1.0.0");
}

void UserCenter::SendModifyPWD(const std::string& mobile, const std::string& code,
                               const std::string& newPassword, const std::string& countryCode) {
    const Json body{{"mobile", mobile},
                    {"code", code},
                    {"password", Utils::MD5(newPassword)},
                    {"country_code", countryCode}};
    SendCommonPostRequest(body.dump(), userCenterUrl("modify_password_mobile"),
                          [](int, const AccountReply& reply) { OnModifyPwd(reply); });
}

void UserCenter::OnModifyPwd(const AccountReply& reply) {
    const Json body = parseObject(reply.body);
    const std::optional<int> status = statusOf(body);
    const std::string message = messageOf(body);
    if (!ResponseToJson(reply)) {
        const bool tabled = status == 403 || status == 404 || status == 408;
        if (AccountNetwork* net = network(); tabled && net)
            showToast(net->loginErrTip(*status));
        else
            showToast(message.empty() ? kModifyFailText : message);
    }
    Json notice = Json::object();
    notice["flag"] = status ? Json(*status) : Json(nullptr);
    const auto it = body.is_object() ? body.find("message") : body.end();
    notice["msg"] = body.is_object() && it != body.end() ? *it : Json(nullptr);
    post(topics::kModifyPwd, notice);
}

void UserCenter::SendSMS(const std::string& mobile, const std::string& countryCode) {
    const Json body{{"mobile", mobile}, {"country_code", countryCode}};
    SendCommonPostRequest(body.dump(), userCenterUrl("send_sms"),
                          [](int, const AccountReply& reply) { OnSendSMS(reply); });
}

void UserCenter::OnSendSMS(const AccountReply& reply) {
    if (ResponseToJson(reply)) return;
    const Json body = parseObject(reply.body);
    if (statusOf(body) == 429) {
        showToast(kSmsBlockedText);
        return;
    }
    const std::string message = messageOf(body);
    showToast(message.empty() ? kSmsFailText : message);
}

void UserCenter::SendHotSearch() {
    SendCommonGetRequest(
        marketUrl("market/gethots"), [](int, const AccountReply& reply) { OnGetHotSearch(reply); },
        {}, "1.0");
}

void UserCenter::OnGetHotSearch(const AccountReply& reply) {
    if (!ResponseToJson(reply)) return;
    if (HotSearchReader* reader = engine::PortRegistry::current().optional<HotSearchReader>())
        reader->hotSearchReceived(reply.body);
    else
        LogUtils::e("hot searches: nobody takes the list");
}

// ---- User info ----

std::string UserInfo::stringEncryption(std::int64_t n, const std::string& text) {
    return GlobalCipher::decryptString(text, std::to_string(n));
}

std::string UserInfo::requestBody(std::int64_t userId) {
    return Json{{"uid", userId}}.dump();
}

std::string UserInfo::maskPhone(std::string_view number) {
    const QString text = QString::fromUtf8(number.data(), static_cast<qsizetype>(number.size()));
    if (text.contains(QLatin1Char('*'))) return std::string(number);
    constexpr qsizetype kHidden = 4;
    const qsizetype visible = std::max<qsizetype>(0, std::min(text.size() - kHidden, qsizetype{7}));
    const qsizetype head = std::min<qsizetype>(3, visible / 2);
    const qsizetype tail = visible - head;
    return (text.left(head) + QStringLiteral("****") + text.right(tail)).toStdString();
}

void UserInfo::getUserInfo() {
    const UserData& user = UserData::GetInstance();
    if (user.isVisitor()) return;
    const std::int64_t userId = user.getUserID().value_or(0);
    const std::int64_t n =
        QRandomGenerator::global()->bounded(100) + static_cast<std::int64_t>(Utils::GetTimeStamp());
    AccountRequest request{
        .method = AccountRequest::Method::post,
        .url = Config::GetInstance().getString(kUrlKey),
        .headers = {{"x-aid", std::to_string(n)},
                    {"Content-Type", "application/json; charset=utf-8"}},
        .body = stringEncryption(n, requestBody(userId)),
    };
    auto take = [this](const AccountReply& reply) {
        if (reply.status != 200) return;
        const Json body = parseObject(reply.body);
        const auto it = body.is_object() ? body.find("phone") : body.end();
        if (!body.is_object() || it == body.end() || !it->is_string()) {
            phone.reset();
            maskedPhone.reset();
            return;
        }
        phone = it->get<std::string>();
        if (phone->empty())
            maskedPhone.reset();
        else
            maskedPhone = maskPhone(*phone);
    };
    sendAccountRequest(std::move(request), _alive, forAccount(std::move(take)));
}

void UserInfo::clearData() {
    maskedPhone.reset();
    phone.reset();
}

}  // namespace quillon
