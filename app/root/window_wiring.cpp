#include "app/root/window_wiring.h"

#include <memory>

#include "app/DataBase/quotes/added_info_data.h"
#include "app/DataBase/account/area_data.h"
#include "app/DataBase/favorites/favorites_data.h"
#include "app/DataBase/kline/kline_network.h"
#include "app/DataBase/account/login_services.h"
#include "app/DataBase/windows/multi_window_manager.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/windows/update_manager.h"
#include "app/DataBase/account/user_center.h"
#include "app/DataBase/account/user_data.h"
#include "app/NetModule/apis.h"
#include "app/NetModule/kline_network_client.h"
#include "app/NetModule/net_client.h"
#include "app/NetModule/process_http.h"
#include "app/NetModule/store_http.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/log_utils.h"
#include "app/PCUI/open_account_panel.h"
#include "app/PCUI/pending_screen.h"
#include "app/UI/Login/area_page.h"
#include "app/UI/Login/login_page_ex.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/UI/common/pictures/my_image.h"
#include "app/packages/multi_window/multi_window.h"
#include "app/root/my_app.h"
#include "engine/core/engine.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

constexpr const char* kHomePage = "HomePage";

// The instrument records name their flag pictures after what the window's image pack holds.
class ImagePackFlags : public ImagePackIndex {
  public:
    bool isContain(std::string_view name) const override { return ImageMgr::isContain(name); }
};

// Until the home page exists, saving before close and the window position have no owner:
// Debug builds say so once.
void noOwnerYet(bool& told, const char* what) {
#ifndef NDEBUG
    if (!told) LogUtils::e(std::string("main window: nothing owns ") + what + " yet; skipped");
#endif
    told = true;
}

// The main window's shell over its root view.
class RootShell final : public MainWindowShell {
  public:
    explicit RootShell(engine::Engine& engine) : engine_(engine) {}

    void pushHomePage() override {
        MyApp* app = root();
        if (!app || app->home()->objectName() == kHomePage) return;
        // The home page is still to come: its place shows the pending screen of that name.
        const MultiWindow* running = MultiWindow::current();
        app->showScreen(new PendingScreen(kHomePage, running ? running->key() : "main",
                                          running ? running->index() : 0));
    }
    bool homePageBuilt() override {
        MyApp* app = root();
        return app && app->home()->objectName() == kHomePage;
    }
    void closeToSave(std::function<void()> done) override {
        noOwnerYet(toldSave_, "saving the home page");
        done();
    }
    void saveWindowPos() override { noOwnerYet(toldPos_, "the window position"); }
    SavedWindowGeometry savedGeometry() override { return {}; }
    void closeMainWindow() override { GlobalStartup::closeMainWindow(); }

  private:
    MyApp* root() const { return dynamic_cast<MyApp*>(engine_.rootWidget()); }

    engine::Engine& engine_;
    bool toldSave_ = false;
    bool toldPos_ = false;
};

// A chart window starts with the signed-in user's identity.
class UserIdentity final : public FloatWindowIdentity {
  public:
    void packFloatData(nlohmann::ordered_json& data) override {
        UserData::GetInstance().packFloatData(data);
    }
};

bool isMainWindow() {
    return MultiWindow::IsMainWindow();
}

}  // namespace

void expectWindowPorts(engine::Engine& engine) {
    engine::Engine::Scope scope(engine);
    engine::PortRegistry& ports = engine::PortRegistry::current();
    ports.expect<AccountNetwork>();
    ports.expect<FloatWindowIdentity>();
    ports.expect<FuturesRiseFall>();
    ports.expect<KLineNetwork>();
    if (isMainWindow()) {
        ports.expect<MainWindowShell>();
        ports.expect<SlideVerification>();
        ports.expect<FavoritesRelay>();
        ports.expect<ExtraWindowSender>();
    }
}

void installWindowServices(engine::Engine& engine, const WindowWiring& wiring) {
    engine::Engine::Scope scope(engine);
    expectWindowPorts(engine);
    engine::PortRegistry& ports = engine::PortRegistry::current();
    ports.install<AccountNetwork>(Apis::accountNetwork());
    ports.install<FloatWindowIdentity>(std::make_shared<UserIdentity>());
    ports.install<FuturesRiseFall>(H5FutureData::riseFall());
    ports.install<KLineNetwork>(klineNetwork());
    if (isMainWindow()) {
        ports.install<MainWindowShell>(std::make_shared<RootShell>(engine));
        ports.install<SlideVerification>(LoginPageEx::slideVerification());
        ports.install<FavoritesRelay>(FavoritesData::relay());
        ports.install<ExtraWindowSender>(MultiWindowManager::settingSender());
    }
    // The version check asks through the HTTP client, with its defaults (no repeat).
    GlobalStartup::setVersionFetcher(
        [](const std::string& url, std::function<void(int, std::string)> done) {
            // Failures end as the client reports them (a tip); the future adds nothing.
            NetClient::Get(url, 0, [done = std::move(done)](int, const HttpResponse& response) {
                done(static_cast<int>(response.statusCode), response.body());
            });
        });
    UpdateManager::setDownloader(&NetClient::DownloadFile);
    installStoreHttp(wiring.onStoreAnswer);
    installProcessHttp();
    GlobalProcesses::setAvatarUploaded(
        [](const std::string& url) { UserCenter::sendModiUserInfoRequest(std::nullopt, url); });
    OpenAccountPanel::setImageFetcher(
        [](const std::string& url, std::function<void(QPixmap)> done) {
            NetClient::Get(url, 0, [done = std::move(done)](int, const HttpResponse& response) {
                QPixmap pixmap;
                const auto& bytes = response.bodyBytes;
                if (response.statusCode == 200) {
                    pixmap.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                                        static_cast<uint>(bytes.size()));
                }
                done(pixmap);
            });
        });
    // The area list downloads through the client.
    AreaData::GetInstance().setFetcher(AreaPage::netFetcher());
    // The catalogue's futures risk tips, once the catalogue of this window exists.
    GlobalDialogs::setFutuTipLookup([](const std::string& code) -> std::optional<int> {
        engine::Engine* current = engine::Engine::current();
        StockData* stocks = current ? current->findSingleton<StockData>() : nullptr;
        const std::optional<std::int64_t> tip = stocks ? stocks->getFutuTip(code) : std::nullopt;
        return tip ? std::optional<int>(static_cast<int>(*tip)) : std::nullopt;
    });
    // The window's pictures come from its image pack, network pictures through the client.
    GlobalDialogs::setImageLoader([](const std::string& name) { return ImageMgr::pixmap(name); });
    StockInfo::setImagePack(std::make_shared<ImagePackFlags>());
    MyImage::setFetcher([](const std::string& url, auto done) {
        NetClient::Get(url, 0, [done = std::move(done)](int, const HttpResponse& response) {
            done(static_cast<int>(response.statusCode), response.bodyBytes);
        });
    });
}

}  // namespace quillon
