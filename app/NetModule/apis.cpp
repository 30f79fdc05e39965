/*
 * Supplies the app id and the common JSON request headers, and builds the adapter through which
 * account code reaches the network. The adapter holds no state: HTTP requests go to NetClient,
 * logins and registration to the HandleMsg singleton, and login clicks to the usage log.
 */
#include "app/NetModule/apis.h"

#include "app/DataBase/account/login_services.h"
#include "app/NetModule/future_log.h"
#include "app/NetModule/handle_msg.h"
#include "app/PCData/config.h"

namespace quillon {

// Read from the configuration on each call, with kDefaultAppId as the fallback, so the headers and
// the adapter give the same id.
std::string Apis::appId() {
    return Config::GetInstance().getString(kAppIdKey, kDefaultAppId);
}

HttpHeaders Apis::myHttpHeaders() {
    return {{"Content-Type", "application/json; charset=utf-8"},
            {"x-version", "1.0.0"},
            {"x-app-id", appId()}};
}

namespace {

// The account managers' network base: the HTTP client, the message handler and the usage log.
class ClientAccountNetwork final : public AccountNetwork {
  public:
    void http(AccountRequest request, HttpDone done) override {
        // Carries just the headers the request brings; those of myHttpHeaders are not added here.
        HttpHeaders headers;
        // The request is taken by value, so its strings can be moved out instead of copied.
        for (auto& [name, value] : request.headers)
            headers.add(std::move(name), std::move(value));
        // Owns done, because the reply may come after this method has returned. It passes on the
        // status code and body without judging them, so a 404 reaches done as 404 with its body.
        NetCallback callback = [done = std::move(done)](int, const HttpResponse& response) {
            done({static_cast<int>(response.statusCode), response.body()});
        };
        // A post takes the header form even with no headers; any other method goes out as a GET,
        // in the plain form when there are none.
        if (request.method == AccountRequest::Method::post)
            NetClient::PostWithHeader(std::move(request.url), request.tag, std::move(request.body),
                                      std::move(headers), std::move(callback));
        else if (headers.empty())
            NetClient::Get(std::move(request.url), request.tag, std::move(callback));
        else
            NetClient::GetWithHeader(std::move(request.url), request.tag, std::move(headers),
                                     std::move(callback));
    }
    void requestLogin(const std::string& account, const std::string& password,
                      const std::string& countryCode, int visitor) override {
        HandleMsg::GetInstance().requestLogin(account, password, countryCode, visitor);
    }
    void requestLoginByToken(const std::string& token) override {
        HandleMsg::GetInstance().requestLoginByToken(token);
    }
    void requestFastRegister() override { HandleMsg::GetInstance().requestFastRegister(); }
    void requestLoginElseWhere(bool loginHere) override {
        HandleMsg::GetInstance().requestLoginElseWhere(loginHere);
    }
    std::string loginErrMsg(const std::string& text) override {
        return HandleMsg::getLoginErrMsg(text);
    }
    std::string loginErrTip(int code) override { return HandleMsg::loginErrTip(code); }
    std::string appId() override { return Apis::appId(); }
    void sendLoginClick(const std::string& object) override {
        FutureLog::GetInstance().send(FutuLogOpType::Click, "登录页",
                                      {.strOpObj = object, .strOpType = "按钮"});
    }
};

}  // namespace

// Each call makes a new adapter, which the caller shares in owning.
std::shared_ptr<AccountNetwork> Apis::accountNetwork() {
    return std::make_shared<ClientAccountNetwork>();
}

}  // namespace quillon
