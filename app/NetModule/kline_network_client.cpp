#include "app/NetModule/kline_network_client.h"

#include <utility>

#include "app/DataBase/kline/kline_network.h"
#include "app/NetModule/handle_msg.h"
#include "app/NetModule/net_client.h"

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
        // The client also reports a failure inside the reply callback as an error: `done` runs
        // for whichever comes first.
        auto once = std::make_shared<DownloadDone>(std::move(done));
        auto finish = [once](std::optional<HistoryDownload> download) {
            if (auto call = std::exchange(*once, {})) call(std::move(download));
        };
        GetOptions options;
        options.errorCallback = [finish] { finish(std::nullopt); };
        NetClient::Get(
            url, 0,
            [finish](int, const HttpResponse& response) {
                finish(HistoryDownload{response.statusCode, response.bodyBytes});
            },
            std::move(options));
    }
};

}  // namespace

std::shared_ptr<KLineNetwork> klineNetwork() {
    return std::make_shared<ClientKLineNetwork>();
}

}  // namespace quillon
