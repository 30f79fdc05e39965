/*
 * Gives DataHttp and StockData their way to NetClient, turning each HttpResponse into a status
 * code and body bytes for the store's done callback.
 */
#include "app/NetModule/store_http.h"

#include "app/DataBase/quotes/data_http.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/NetModule/apis.h"
#include "app/NetModule/net_client.h"

namespace quillon {

void installStoreHttp(std::function<void()> onAnswer) {
    DataHttp::GetInstance().setTransport([onAnswer](DataRequest request, DataHttp::Done done) {
        auto callback = [onAnswer, done = std::move(done)](int, const HttpResponse& response) {
            // The store gets its answer first, so whoever counts in onAnswer finds it already
            // handed over.
            done(static_cast<int>(response.statusCode), response.bodyBytes);
            if (onAnswer) onAnswer();
        };
        // The method decides first: a post carries its body with or without the JSON headers,
        // while a get needs a separate call for them. The repeat setting goes with the plain get.
        if (request.method == DataRequest::Method::post)
            NetClient::PostWithHeader(request.url, 0, request.body,
                                      request.jsonHeaders ? Apis::myHttpHeaders() : HttpHeaders{},
                                      std::move(callback));
        else if (request.jsonHeaders)
            NetClient::GetWithHeader(request.url, 0, Apis::myHttpHeaders(), std::move(callback));
        else
            NetClient::Get(request.url, 0, std::move(callback), {.repeat = request.repeat});
    });
    StockData::GetInstance().setFetcher(
        [](const std::string& url, StockData::FetchOptions options, StockData::FetchDone done) {
            // The fetcher has its own options type, so repeat is copied across by hand.
            GetOptions get;
            get.repeat = options.repeat;
            NetClient::Get(
                url, 0,
                [done = std::move(done)](int, const HttpResponse& response) {
                    done(static_cast<int>(response.statusCode), response.bodyBytes);
                },
                std::move(get));
        });
}

}  // namespace quillon
