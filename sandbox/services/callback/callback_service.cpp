#include "sandbox/services/callback/callback_service.h"

#include "sandbox/services/account/user_info_service.h"

namespace quillon::sandbox {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kJson = "application/json; charset=utf-8";

}  // namespace

CallbackService::CallbackService() : CallbackService(Settings{}) {}

CallbackService::CallbackService(Settings settings) : settings_(std::move(settings)) {}

void CallbackService::mount(httplib::Server& server) {
    server.Post(
        settings_.path, [this](const httplib::Request& request, httplib::Response& response) {
            const auto refuse = [&](const char* message) {
                response.set_content(Json{{"status", 400}, {"message", message}}.dump(), kJson);
            };
            if (request.has_param("phone")) return refuse("号码不能放在地址里");
            const Json body = Json::parse(request.body, nullptr, false);
            if (!body.is_object() || !body.contains("phone") || !body["phone"].is_string() ||
                !body.contains("key") || !body["key"].is_string())
                return refuse("参数错误");
            const std::string key = body["key"].get<std::string>();
            const auto phone = UserInfoService::unscramble(body["phone"].get<std::string>(), key);
            if (!phone) return refuse("参数错误");
            {
                std::lock_guard lock(mutex_);
                calls_.push_back({*phone, key, request.target});
            }
            response.set_content(Json{{"status", 200}, {"message", "ok"}}.dump(), kJson);
        });
}

Json CallbackService::configOverride(const std::string& base) const {
    return Json{{"CallbackService", base}};
}

std::vector<CallbackService::Call> CallbackService::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

}  // namespace quillon::sandbox
