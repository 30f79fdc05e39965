#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/DataBase/account/login_services.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/tests/account/account_test_support.h"
#include "app/NetModule/net_client.h"
#include "app/PCData/config.h"
#include "app/PCData/platform_data.h"
#include "app/PCData/user_default.h"
#include "app/root/window_wiring.h"
#include "sandbox/gateway.h"
#include "sandbox/services/catalogue/catalogue_service.h"
#include "sandbox/services/http/http_sandbox.h"
#include "sandbox/services/session/session_service.h"

namespace quillon::account_test {

// Catalogue downloads a test may hold back and let go later.
struct HeldFetches {
    bool hold = false;
    std::vector<std::function<void()>> fetches;

    void release() {
        hold = false;
        for (auto& fetch : std::exchange(fetches, {}))
            fetch();
    }
};

// Starts the sandbox side of the login road: the login service with the catalogue on the same
// server, and the gateway with its session service, which the login reply names.
inline bool startLoginRoad(sandbox::HttpSandbox& http, sandbox::CatalogueService& catalogue,
                           std::optional<sandbox::Gateway>& gateway,
                           std::optional<sandbox::SessionService>& session) {
    catalogue.mount(http.services().server());
    if (!http.start()) return false;
    gateway.emplace();
    session.emplace(*gateway);
    http.login().setGateway("127.0.0.1", gateway->port());
    return true;
}

inline void stopLoginRoad(sandbox::HttpSandbox& http, std::optional<sandbox::Gateway>& gateway,
                          std::optional<sandbox::SessionService>& session) {
    session.reset();
    gateway.reset();
    http.stop();
}

// Points the current window at the sandbox's login service and catalogue as the entry routine
// does: the configuration, the platform data, the account services and the catalogue fetcher
// (through `held`). The terms are taken as accepted. Returns the window's recording presenter.
inline std::shared_ptr<RecordingPresenter> wireLoginWindow(sandbox::HttpSandbox& http,
                                                           sandbox::CatalogueService& catalogue,
                                                           const std::string& uuid,
                                                           HeldFetches& held) {
    Config& config = Config::GetInstance();
    const std::string base = http.services().baseUrl();
    config.mergeDownloaded(http.configOverride());
    config.mergeDownloaded(catalogue.configOverride(base));
    config.set("ConfigUrl", base + "/pc_config.file");
    UserDefault::SetStringForKey("web_uuid", uuid);
    UserDefault::SetBoolForKey("privacyPolicy", true);
    PlatformData::Init();
    installWindowServices(engine::Engine::requireCurrent());
    auto presenter = installRecordingPresenter();
    StockData::GetInstance().setFetcher([&held](const std::string& url,
                                                StockData::FetchOptions options,
                                                StockData::FetchDone done) {
        auto fetch = [url, options, done = std::move(done)] {
            NetClient::Get(
                url, 0,
                [done](int, const HttpResponse& response) {
                    done(static_cast<int>(response.statusCode), response.bodyBytes);
                },
                GetOptions{.repeat = options.repeat});
        };
        if (held.hold)
            held.fetches.push_back(std::move(fetch));
        else
            fetch();
    });
    return presenter;
}

}  // namespace quillon::account_test
