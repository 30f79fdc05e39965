/*
 * Adapts NetClient's callback calls to the futures of HttpTransport. A request picks one of four
 * NetClient calls by its method, headers and tip setting, and a shared promise takes the first
 * outcome: the response, an error callback, or the end of the first attempt. Downloads pass
 * straight through with NetClient's own future.
 */
#include "app/NetModule/client_http_transport.h"

#include "app/NetModule/apis.h"
#include "app/NetModule/net_client.h"
#include "app/PCData/http_transport.h"

#include <utility>

namespace quillon {
namespace {

using Answer = HttpTransport::Answer;
using Request = HttpTransport::Request;

HttpHeaders headersOf(const Request& request) {
    HttpHeaders headers = request.jsonHeaders ? Apis::myHttpHeaders() : HttpHeaders{};
    // Set after the defaults, so the request's own value wins: an "x-version" of "2.0.0" replaces
    // "1.0.0" and stays second.
    for (const auto& [name, value] : request.headers)
        headers.set(name, value);
    return headers;
}

class ClientHttpTransport final : public HttpTransport {
  public:
    engine::Future<Answer> request(Request request) override {
        engine::Promise<Answer> promise;
        NetCallback answer = [promise](int, HttpResponse& response) {
            promise.complete(
                Answer{static_cast<int>(response.statusCode), std::move(response.bodyBytes)});
        };
        NetErrorCallback noAnswer = [promise] { fail(promise); };
        const bool plain = !request.jsonHeaders && request.headers.empty();
        engine::Future<engine::Unit> first;
        if (request.method == Request::Method::post) {
            // A plain POST without the tip also takes the header call, with an empty list, because
            // that call accepts showTip. headersOf reads only the flag and the headers, so moving
            // the body in the same call does not disturb it.
            first = plain && request.showTip
                        ? NetClient::Post(std::move(request.url),
                                          {request.body.begin(), request.body.end()},
                                          std::move(answer), std::move(noAnswer))
                        : NetClient::PostWithHeader(std::move(request.url), 0,
                                                    std::move(request.body), headersOf(request),
                                                    std::move(answer), request.showTip);
        } else if (plain) {
            first = NetClient::Get(std::move(request.url), 0, std::move(answer),
                                   {.bShowTip = request.showTip,
                                    .errorCallback = std::move(noAnswer),
                                    .repeat = request.repeat});
        } else {
            // No error callback goes along here, so a failure reaches the promise through the
            // handler on first.
            first = NetClient::GetWithHeader(std::move(request.url), 0, headersOf(request),
                                             std::move(answer), request.showTip);
        }
        // Only a plain GET repeats: the others end with their first attempt.
        const bool repeats = plain && request.method == Request::Method::get && request.repeat;
        // A POST whose attempt ends without an answer fails here with "httpError". A repeating GET
        // whose first attempt ends ok stays open for a later answer.
        first.then([promise, repeats](const engine::Result<engine::Unit>& handled) {
            if (!handled.ok() || !repeats) fail(promise);
        });
        return promise.future();
    }

    engine::Future<engine::Unit> download(std::string url, std::string filePath,
                                          NetProgress onProgress,
                                          CancelToken cancelToken) override {
        return NetClient::DownloadFile(std::move(url), std::move(filePath), std::move(onProgress),
                                       std::move(cancelToken));
    }

  private:
    // A second completion is ignored, so an answer already given stands.
    static void fail(const engine::Promise<Answer>& promise) {
        if (!promise.isCompleted()) promise.complete(engine::Failure{"httpError", "no answer", {}});
    }
};

}  // namespace

std::shared_ptr<HttpTransport> makeClientHttpTransport() {
    return std::make_shared<ClientHttpTransport>();
}

}  // namespace quillon
