#include "app/NetModule/kline_network_client.h"

#include <utility>

#include "app/DataBase/kline/kline_network.h"
#include "app/NetModule/handle_msg.h"
#include "app/PCData/http_transport.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

class ClientKLineNetwork final : public KLineNetwork {
  public:
    bool requestFindHistoryFile(int chartIndex, const std::string& strCodeMarket, int iQuoteType,
                                std::int64_t time, int direction) override {
        return HandleMsg::GetInstance().requestFindHistoryFile(chartIndex, strCodeMarket,
                                                               iQuoteType, time, direction);
    }

    void getHistoryFile(const std::string& url, DownloadDone done) override {
        HttpTransport* http = engine::port<HttpTransport>();
        if (!http) {
            done(std::nullopt);
            return;
        }
        HttpTransport::Request request;
        request.url = url;
        // The request's future is this call's alone: the body moves into the download rather
        // than being copied.
        http->request(std::move(request))
            .thenTake([done = std::move(done)](engine::Result<HttpTransport::Answer> answer) {
                if (answer.ok())
                    done(HistoryDownload{answer.value().status, std::move(answer.value().body)});
                else
                    done(std::nullopt);
            });
    }
};

}  // namespace

std::shared_ptr<KLineNetwork> klineNetwork() {
    return std::make_shared<ClientKLineNetwork>();
}

}  // namespace quillon
