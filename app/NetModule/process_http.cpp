/*
 * Connects the upload-token request and the trading-log upload to NetClient. Both pass through
 * request(), which turns the client's callback into a future.
 */
#include "app/NetModule/process_http.h"

#include <memory>

#include "app/DataBase/account/user_data.h"
#include "app/NetModule/apis.h"
#include "app/NetModule/net_client.h"
#include "app/PCData/config.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/trade_log.h"

namespace quillon {
namespace {

// Sends through `send`, which takes the reply callback; the future gets the reply made of the
// response, or fails when the client handled the request without an answer.
template <class T, class Send, class FromResponse>
engine::Future<T> request(Send send, FromResponse from) {
    // Both callbacks copy the promise, since they may run after this function has returned.
    engine::Promise<T> promise;
    send([promise, from](int, const HttpResponse& response) {
        promise.complete(from(response));
    }).then([promise](const engine::Result<engine::Unit>&) {
        // This also runs after a normal answer, so without the check it would complete the promise
        // twice.
        if (!promise.isCompleted()) promise.complete(engine::Failure{"httpError", "no answer", {}});
    });
    return promise.future();
}

class ClientTradeLogUploader final : public TradeLogUploader {
  public:
    std::string strUserID() override { return UserData::GetInstance().getStrUserID(); }
    // A reply with status 404 completes the future with 404; it fails when no answer came.
    engine::Future<long> post(const std::string& url, std::vector<std::uint8_t> body) override {
        // The reference captures hold because request() calls send before it returns.
        return request<long>(
            [&](NetCallback answer) { return NetClient::Post(url, std::move(body), answer); },
            [](const HttpResponse& r) { return static_cast<long>(r.statusCode); });
    }
};

}  // namespace

void installProcessHttp() {
    GlobalProcesses::setUploadTokenRequester([](const std::string& path, const std::string& body) {
        HttpHeaders headers = Apis::myHttpHeaders();
        headers.set("x-version", "1.0");
        // Read on each request, so a changed host takes effect; no slash is added before path.
        const std::string url = Config::GetInstance().getString("uploadTokenHost") + path;
        return request<GlobalProcesses::HttpReply>(
            [&](NetCallback answer) {
                return NetClient::PostWithHeader(url, 0, body, std::move(headers), answer,
                                                 /*bShowTip=*/false);
            },
            [](const HttpResponse& r) {
                return GlobalProcesses::HttpReply{static_cast<long>(r.statusCode), r.body()};
            });
    });
    // TradeLog takes ownership of the uploader.
    TradeLog::setUploader(std::make_unique<ClientTradeLogUploader>());
}

}  // namespace quillon
