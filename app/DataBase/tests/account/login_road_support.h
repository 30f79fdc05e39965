#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/DataBase/account/login_services.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/tests/account/account_test_support.h"
#include "app/PCData/config.h"
#include "app/PCData/http_transport.h"
#include "app/PCData/platform_data.h"
#include "app/PCData/tests/support/fake_http.h"
#include "app/PCData/user_default.h"
#include "app/root/window_wiring.h"
#include "engine/core/ports.h"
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

// The window's HTTP port with the catalogue's downloads held back while `held.hold`.
class HoldingCatalogueHttp final : public testing::ForwardingHttp {
  public:
    HoldingCatalogueHttp(std::shared_ptr<HttpTransport> inner, HeldFetches& held)
        : ForwardingHttp(std::move(inner)), held_(held) {}

    engine::Future<Answer> request(Request request) override {
        if (!held_.hold || !isCatalogueFile(request.url))
            return inner_->request(std::move(request));
        engine::Promise<Answer> later;
        held_.fetches.push_back([inner = inner_, request = std::move(request), later] {
            inner->request(request).then(
                [later](const engine::Result<Answer>& answer) { later.complete(answer); });
        });
        return later.future();
    }

  private:
    // The symbol file and the catalogue's small configuration files.
    static bool isCatalogueFile(const std::string& url) {
        for (const char* key :
             {"StockList", "sortMatch", "updateCodeName", "FutuRecode", "FutuNight", "futuTip"})
            if (url == Config::GetInstance().getString(key)) return true;
        return false;
    }

    HeldFetches& held_;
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
// does: the configuration, the platform data and the window's ports, the catalogue's downloads
// through `held`. The terms are taken as accepted. Returns the window's recording presenter.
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
    engine::PortRegistry& ports = engine::PortRegistry::current();
    ports.install<HttpTransport>(
        std::make_shared<HoldingCatalogueHttp>(ports.share<HttpTransport>(), held));
    return presenter;
}

}  // namespace quillon::account_test
