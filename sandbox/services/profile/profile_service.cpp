#include "sandbox/services/profile/profile_service.h"

#include <algorithm>
#include <utility>

#include "sandbox/services/http/digest.h"
#include "sandbox/services/http/login_service.h"

namespace quillon::sandbox {
namespace {

using Json = nlohmann::ordered_json;

struct AreaRow {
    const char* zh;
    const char* en;
    int phoneCode;
    const char* code;
};

// The server's list starts with its own entry for +86; the terminal puts its built-in one first.
constexpr AreaRow kAreas[] = {
    {"中国", "China", 86, "CN"},
    {"中国香港", "Hong Kong", 852, "HK"},
    {"中国澳门", "Macao", 853, "MO"},
    {"中国台湾", "Taiwan", 886, "TW"},
    {"美国", "United States", 1, "US"},
    {"加拿大", "Canada", 1, "CA"},
    {"英国", "United Kingdom", 44, "GB"},
    {"日本", "Japan", 81, "JP"},
    {"韩国", "Korea", 82, "KR"},
    {"新加坡", "Singapore", 65, "SG"},
    {"马来西亚", "Malaysia", 60, "MY"},
    {"泰国", "Thailand", 66, "TH"},
    {"越南", "Vietnam", 84, "VN"},
    {"菲律宾", "Philippines", 63, "PH"},
    {"印度尼西亚", "Indonesia", 62, "ID"},
    {"印度", "India", 91, "IN"},
    {"澳大利亚", "Australia", 61, "AU"},
    {"新西兰", "New Zealand", 64, "NZ"},
    {"德国", "Germany", 49, "DE"},
    {"法国", "France", 33, "FR"},
    {"意大利", "Italy", 39, "IT"},
    {"西班牙", "Spain", 34, "ES"},
    {"荷兰", "Netherlands", 31, "NL"},
    {"瑞士", "Switzerland", 41, "CH"},
    {"俄罗斯", "Russia", 7, "RU"},
    {"阿联酋", "United Arab Emirates", 971, "AE"},
    {"巴西", "Brazil", 55, "BR"},
    {"南非", "South Africa", 27, "ZA"},
    {"安提瓜和巴布达", "Antigua and Barbuda", 1268, "AG"},
};

bool isDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](unsigned char c) { return c >= '0' && c <= '9'; });
}

// A member that must be a text; nothing when it is absent or of another kind.
std::optional<std::string> textOf(const Json& body, const char* name) {
    const auto it = body.find(name);
    if (it == body.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

ProfileService::ProfileService() : ProfileService(Settings{}) {}

ProfileService::ProfileService(Settings settings)
    : settings_(std::move(settings)), areaList_(defaultAreaList().dump()) {
    // Called with mutex_ held.
    accounts_.accountOfToken = [this](const std::string& token) -> std::optional<std::string> {
        if (token.empty()) return std::nullopt;
        for (const auto& [account, own] : own_)
            if (own.token == token) return account;
        return std::nullopt;
    };
    accounts_.passwordMd5Of = [this](const std::string& account) -> std::optional<std::string> {
        const auto it = own_.find(account);
        if (it == own_.end()) return std::nullopt;
        return it->second.passwordMd5;
    };
    accounts_.setPasswordMd5 = [this](const std::string& account, const std::string& md5) {
        own_[account].passwordMd5 = md5;
    };
}

Json ProfileService::defaultAreaList() {
    Json list = Json::array();
    for (const AreaRow& row : kAreas)
        list.push_back(
            {{"zh", row.zh}, {"en", row.en}, {"p_code", row.phoneCode}, {"code", row.code}});
    return list;
}

void ProfileService::mount(httplib::Server& server) {
    server.Get(settings_.areaListPath,
               [this](const httplib::Request&, httplib::Response& response) {
                   std::lock_guard lock(mutex_);
                   ++areaListRequests_;
                   response.status = areaListStatus_;
                   response.set_content(areaList_, "application/json; charset=utf-8");
               });
    const std::pair<const char*, Handler> routes[] = {
        {"send_sms", &ProfileService::sendSms},
        {"modify_password_mobile", &ProfileService::resetPassword},
        {"modify_password", &ProfileService::changePassword},
        {"modify_userinfo", &ProfileService::changeUserInfo},
    };
    for (const auto& [route, handler] : routes) {
        server.Post(settings_.userCenterPrefix + route,
                    [this, name = std::string(route), handler = handler](
                        const httplib::Request& request, httplib::Response& response) {
                        handle(name, handler, request, response);
                    });
    }
}

Json ProfileService::configOverride(const std::string& baseUrl) const {
    Json keys;
    keys["SmsCountry"] = baseUrl + settings_.areaListPath;
    keys["UserCenter"] = baseUrl + settings_.userCenterPrefix;
    return keys;
}

void ProfileService::handle(const std::string& route, Handler handler,
                            const httplib::Request& request, httplib::Response& response) {
    const auto send = [&response](const Json& body) {
        response.set_content(body.dump(), "application/json; charset=utf-8");
    };
    if (!settings_.appId.empty() && request.get_header_value("x-app-id") != settings_.appId)
        return send(Json{{"status", 401}, {"message", "unknown application"}});
    std::lock_guard lock(mutex_);
    if (auto it = failNext_.find(route); it != failNext_.end()) {
        const Json body = std::move(it->second);
        failNext_.erase(it);
        return send(body);
    }
    const Json body = Json::parse(request.body, nullptr, /*allow_exceptions=*/false);
    if (!body.is_object()) return send(Json{{"status", 400}, {"message", "JSON object expected"}});
    const Reply reply = (this->*handler)(body, request.get_header_value("x-token"));
    Json answer{{"status", reply.status}};
    if (!reply.message.empty()) answer["message"] = reply.message;
    send(answer);
}

ProfileService::Reply ProfileService::sendSms(const Json& body, const std::string&) {
    const auto mobile = textOf(body, "mobile");
    const auto country = textOf(body, "country_code");
    if (!mobile || !isDigits(*mobile) || !country || country->empty())
        return {400, "手机号码格式错误"};
    sms_.push_back({*mobile, *country, settings_.verificationCode});
    return {};
}

ProfileService::Reply ProfileService::resetPassword(const Json& body, const std::string&) {
    const auto mobile = textOf(body, "mobile");
    const auto code = textOf(body, "code");
    const auto password = textOf(body, "password");
    if (!mobile || !code || !password || password->empty() || !textOf(body, "country_code"))
        return {400, "参数错误"};
    const bool sent = std::any_of(sms_.begin(), sms_.end(), [&](const Sms& sms) {
        return sms.mobile == *mobile && sms.code == *code;
    });
    if (!sent) return {408, "验证码错误"};
    if (!accounts_.passwordMd5Of(*mobile)) return {404, "没有该数据"};
    accounts_.setPasswordMd5(*mobile, *password);
    return {};
}

ProfileService::Reply ProfileService::changePassword(const Json& body, const std::string& token) {
    const auto account = accounts_.accountOfToken(token);
    if (!account) return {401, "登录已过期，请重新登录"};
    const auto oldPassword = textOf(body, "old_password");
    const auto password = textOf(body, "password");
    if (!oldPassword || !password || password->empty()) return {400, "参数错误"};
    if (accounts_.passwordMd5Of(*account) != *oldPassword) return {403, "旧密码错误"};
    accounts_.setPasswordMd5(*account, *password);
    return {};
}

ProfileService::Reply ProfileService::changeUserInfo(const Json& body, const std::string& token) {
    const auto account = accounts_.accountOfToken(token);
    if (!account) return {401, "登录已过期，请重新登录"};
    Change change{*account, textOf(body, "nick"), textOf(body, "avatar")};
    if (!change.nick && !change.avatar) return {400, "参数错误"};
    if (change.nick && change.nick->empty()) return {400, "昵称不能为空"};
    changes_.push_back(std::move(change));
    return {};
}

void ProfileService::setAccounts(Accounts accounts) {
    std::lock_guard lock(mutex_);
    accounts_ = std::move(accounts);
}

void ProfileService::linkLogin(LoginService& login) {
    // The login service's lock is taken under this one, never the other way round.
    setAccounts({
        .accountOfToken =
            [&login](const std::string& token) { return login.accountOfToken(token); },
        .passwordMd5Of =
            [&login](const std::string& account) { return login.passwordMd5Of(account); },
        .setPasswordMd5 = [&login](const std::string& account,
                                   const std::string& md5) { login.setPasswordMd5(account, md5); },
    });
}

void ProfileService::addAccount(const std::string& account, const std::string& passwordMd5,
                                const std::string& token) {
    std::lock_guard lock(mutex_);
    own_[account] = {passwordMd5, token};
}

void ProfileService::setAreaList(std::string body, int httpStatus) {
    std::lock_guard lock(mutex_);
    areaList_ = std::move(body);
    areaListStatus_ = httpStatus;
}

void ProfileService::failNext(const std::string& route, Json body) {
    std::lock_guard lock(mutex_);
    failNext_[route] = std::move(body);
}

std::vector<ProfileService::Sms> ProfileService::smsSent() const {
    std::lock_guard lock(mutex_);
    return sms_;
}

std::vector<ProfileService::Change> ProfileService::changes() const {
    std::lock_guard lock(mutex_);
    return changes_;
}

std::size_t ProfileService::areaListRequests() const {
    std::lock_guard lock(mutex_);
    return areaListRequests_;
}

std::optional<std::string> ProfileService::passwordMd5Of(const std::string& account) const {
    std::lock_guard lock(mutex_);
    return accounts_.passwordMd5Of(account);
}

}  // namespace quillon::sandbox
