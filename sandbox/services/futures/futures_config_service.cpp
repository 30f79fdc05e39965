#include "sandbox/services/futures/futures_config_service.h"

#include <charconv>
#include <utility>

namespace quillon::sandbox {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kJson = "application/json; charset=utf-8";

Json broker(const std::string& id, const std::string& name, const std::string& icon,
            const std::string& sortTag, const std::string& moneyRule) {
    return Json{{"brokerid", id},
                {"name", name},
                {"describe", name + "期货公司"},
                {"icon", icon},
                {"algotype", "1"},
                {"msgtype", "9"},
                {"contact", "400-820-9999/021-5555"},
                {"errorLogin", "5"},
                {"sorttag", sortTag},
                {"moneyRule", moneyRule}};
}

std::optional<std::int64_t> keyOf(const httplib::Request& request) {
    const std::string aid = request.get_header_value("x-aid");
    std::int64_t key = 0;
    const auto [end, ec] = std::from_chars(aid.data(), aid.data() + aid.size(), key);
    if (aid.empty() || ec != std::errc{} || end != aid.data() + aid.size()) return std::nullopt;
    return key;
}

}  // namespace

FuturesConfigService::FuturesConfigService() : FuturesConfigService(Settings{}) {}

FuturesConfigService::FuturesConfigService(Settings settings) : settings_(std::move(settings)) {}

std::string FuturesConfigService::unscramble(std::string_view body, std::int64_t key,
                                             std::int64_t offset) {
    const std::string scramble = std::to_string(key + offset);
    std::string out(body);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>(out[i] ^ scramble[i % scramble.size()]);
    return out;
}

std::string FuturesConfigService::riskNoticeText() {
    std::string text = "期货交易风险提示书\n\n";
    for (int i = 1; i <= 40; ++i)
        text += std::to_string(i) +
                "、期货交易采用保证金交易方式，具有杠杆性，投资者可能损失全部保证金。\n";
    return text + "\n本人已阅读并理解上述风险。";
}

std::string FuturesConfigService::moneyRuleText() {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>出入金规则</title></head>"
           "<body><h1>出入金规则</h1><p>交易日8:45-15:30、20:30-次日凌晨2:30可入金；"
           "交易日9:03-15:30可出金，夜盘不支持出金。</p></body></html>";
}

Json FuturesConfigService::brokerConfig(const std::string& imageBase,
                                        const std::string& moneyRule) const {
    const Json trade{
        {"block", Json::array()},
        {"default", settings_.brokerId},
        {"brokers",
         {broker(settings_.secondBrokerId, "澄湖", imageBase + "/futu_icon_1.png", "2", moneyRule),
          broker(settings_.brokerId, "沙盒", imageBase + "/futu_icon_0.png", "1", moneyRule)}}};
    const Json sim{
        {"block", Json::array()},
        {"default", settings_.simBrokerId},
        {"brokers",
         {broker(settings_.simBrokerId, "仿真", imageBase + "/futu_icon_0.png", "0", moneyRule)}}};
    return Json{{"trade", trade}, {"sim", trade}, {"simPrd", sim}, {"simTest", sim}};
}

std::map<std::string, std::string> FuturesConfigService::userTable(std::int64_t uid) const {
    std::lock_guard lock(mutex_);
    const auto it = users_.find(uid);
    return it == users_.end() ? std::map<std::string, std::string>{} : it->second;
}

void FuturesConfigService::setUserTable(std::int64_t uid,
                                        std::map<std::string, std::string> table) {
    std::lock_guard lock(mutex_);
    users_[uid] = std::move(table);
}

void FuturesConfigService::mount(httplib::Server& server) {
    server.Get(
        settings_.configPath, [this](const httplib::Request& r, httplib::Response& response) {
            // The rules page on the host the terminal asked.
            const std::string host = r.get_header_value("Host");
            const std::string rule = host.empty() ? "" : "http://" + host + settings_.moneyRulePath;
            response.set_content(brokerConfig(settings_.iconBase, rule).dump(), kJson);
        });
    server.Get(settings_.moneyRulePath, [](const httplib::Request&, httplib::Response& response) {
        response.set_content(moneyRuleText(), "text/html; charset=utf-8");
    });
    server.Get(settings_.bankPath, [](const httplib::Request&, httplib::Response& response) {
        response.set_content(Json{{"bankList", {{{"bankID", "1"}}, {{"bankID", "5"}}}}}.dump(),
                             kJson);
    });
    server.Get(settings_.riskPath, [](const httplib::Request&, httplib::Response& response) {
        response.set_content(riskNoticeText(), "text/plain; charset=utf-8");
    });
    // Both user requests: the scrambled object, or 400.
    auto request = [this](const httplib::Request& r) -> std::optional<Json> {
        const auto key = keyOf(r);
        if (!key) return std::nullopt;
        Json body = Json::parse(unscramble(r.body, *key, settings_.offset), nullptr, false);
        if (!body.is_object() || !body.contains("uid") || !body["uid"].is_number_integer())
            return std::nullopt;
        return body;
    };
    server.Post(settings_.getUserPath, [this, request](const httplib::Request& r,
                                                       httplib::Response& response) {
        const auto body = request(r);
        if (!body) {
            response.status = 400;
            return;
        }
        Json data = Json::object();
        for (const auto& [broker, investor] : userTable((*body)["uid"].get<std::int64_t>()))
            data[broker] = investor;
        response.set_content(Json{{"status", 200}, {"data", data}}.dump(), kJson);
    });
    server.Post(settings_.setUserPath, [this, request](const httplib::Request& r,
                                                       httplib::Response& response) {
        const auto body = request(r);
        if (!body || !(*body)["brokerID"].is_string() || !(*body)["investorID"].is_string()) {
            response.status = 400;
            return;
        }
        const std::int64_t uid = (*body)["uid"].get<std::int64_t>();
        std::map<std::string, std::string> table = userTable(uid);
        table[(*body)["brokerID"].get<std::string>()] = (*body)["investorID"].get<std::string>();
        setUserTable(uid, std::move(table));
        response.set_content(Json{{"status", 200}}.dump(), kJson);
    });
}

Json FuturesConfigService::configOverride(const std::string& baseUrl) const {
    return Json{{"futureTraConfig", baseUrl + settings_.configPath},
                {"bank_not_passwd", baseUrl + settings_.bankPath},
                {"futuresServiceProtocol", baseUrl + settings_.riskPath},
                {"getFutuUser", baseUrl + settings_.getUserPath},
                {"setFutuUser", baseUrl + settings_.setUserPath},
                {"futuUserOffset", settings_.offset}};
}

}  // namespace quillon::sandbox
