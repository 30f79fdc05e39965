#include "app/NetModule/apis.h"

#include "app/DataBase/login_services.h"
#include "app/DataBase/multi_window_manager.h"
#include "app/DataBase/user_center.h"
#include "app/DataBase/user_data.h"
#include "app/NetModule/future_log.h"
#include "app/NetModule/handle_msg.h"
#include "app/PCData/config.h"
#include "app/PCData/global_processes.h"

namespace quillon {

std::string Apis::appId() {
    return Config::GetInstance().getString(kAppIdKey, kDefaultAppId);
}

HttpHeaders Apis::myHttpHeaders() {
    return {{"Content-Type", "application/json; charset=utf-8"},
            {"x-version", "1.0.0"},
            {"x-app-id", appId()}};
}

void Apis::installAccountServices() {
    LoginServices& s = LoginServices::GetInstance();
    s.http = [](AccountRequest request, LoginServices::HttpDone done) {
        HttpHeaders headers;
        for (auto& [name, value] : request.headers)
            headers.add(std::move(name), std::move(value));
        NetCallback callback = [done = std::move(done)](int, const HttpResponse& response) {
            done({static_cast<int>(response.statusCode), response.body()});
        };
        if (request.method == AccountRequest::Method::post)
            NetClient::PostWithHeader(std::move(request.url), request.tag, std::move(request.body),
                                      std::move(headers), std::move(callback));
        else if (headers.empty())
            NetClient::Get(std::move(request.url), request.tag, std::move(callback));
        else
            NetClient::GetWithHeader(std::move(request.url), request.tag, std::move(headers),
                                     std::move(callback));
    };
    s.requestLogin = [](const std::string& account, const std::string& password,
                        const std::string& countryCode, int visitor) {
        HandleMsg::GetInstance().requestLogin(account, password, countryCode, visitor);
    };
    s.requestLoginByToken = [](const std::string& token) {
        HandleMsg::GetInstance().requestLoginByToken(token);
    };
    s.requestFastRegister = [] { HandleMsg::GetInstance().requestFastRegister(); };
    s.requestLoginElseWhere = [](bool loginHere) {
        HandleMsg::GetInstance().requestLoginElseWhere(loginHere);
    };
    s.loginErrMsg = &HandleMsg::getLoginErrMsg;
    s.loginErrTip = &HandleMsg::loginErrTip;
    s.appId = &Apis::appId;
    s.sendLoginClick = [](const std::string& object) {
        FutureLog::GetInstance().send(FutuLogOpType::Click, "登录页",
                                      {.strOpObj = object, .strOpType = "按钮"});
    };
    GlobalProcesses::setAvatarUploaded(
        [](const std::string& url) { UserCenter::sendModiUserInfoRequest(std::nullopt, url); });
    MultiWindowManager::GetInstance().hooks.packFloatData = [](nlohmann::ordered_json& data) {
        UserData::GetInstance().packFloatData(data);
    };
}

}  // namespace quillon
