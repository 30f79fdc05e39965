#include "app/root/main_pc.h"

#include <memory>

#include "app/DataBase/guide_data.h"
#include "app/DataBase/proxy_data.h"
#include "app/DataBase/show_case_data.h"
#include "app/DataBase/stock_info.h"
#include "app/DataBase/time_zone_data.h"
#include "app/DataBase/update_manager.h"
#include "app/NetModule/apis.h"
#include "app/NetModule/net_client.h"
#include "app/NetModule/process_http.h"
#include "app/NetModule/store_http.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/err_mgr.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_startup.h"
#include "app/root/my_app.h"
#include "app/PCData/user_default.h"
#include "app/PCUI/open_account_panel.h"
#include "app/PCUI/overlay_presenter.h"
#include "app/UI/common/capture_data.h"
#include "app/UI/common/image_mgr.h"
#include "app/UI/common/my_image.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/engine.h"

namespace quillon {

namespace {

// The instrument records name their flag pictures after what the window's image pack holds.
class ImagePackFlags : public ImagePackIndex {
  public:
    bool isContain(std::string_view name) const override { return ImageMgr::isContain(name); }
};

}  // namespace

void appMain(const std::vector<std::string>& arguments) {
    // The log routes come first, so what start-up reports (a damaged preference file, the
    // socket library's lines) reaches this window's log.
    ErrMgr::installMessageHandler();
    SocketHelper::installNativeLog();
    std::vector<std::string> list = arguments;
    // The mini-quote process is started with a flag, not a descriptor: give it its identity.
    if (!list.empty() && list.front() == "-minQuote")
        list.insert(list.begin(), R"({"key":"minQuote", "index": 0})");
    MultiWindow::init(list);
    UserDefault::Init();
    GlobalStartup::setStoreInitSteps({&TimeZoneData::Init, &ShowCaseData::Init, &GuideData::Init,
                                      [] { ProxyData::GetInstance().init(); }});
    GlobalStartup::Init();
    // Summer time and the catalogue's daily configuration refresh follow the window's clock.
    TimeZoneData::startTick();
    // The version check asks through the HTTP client, with its defaults (no repeat).
    GlobalStartup::setVersionFetcher(
        [](const std::string& url, std::function<void(int, std::string)> done) {
            // Failures end as the client reports them (a tip); the future adds nothing.
            NetClient::Get(url, 0, [done = std::move(done)](int, const HttpResponse& response) {
                done(static_cast<int>(response.statusCode), response.body());
            });
        });
    UpdateManager::setDownloader(&NetClient::DownloadFile);
    installStoreHttp();
    installProcessHttp();
    Apis::installAccountServices();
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
    // The window's pictures come from its image pack, network pictures through the client,
    // and capture areas go to the screenshot launcher.
    GlobalDialogs::setImageLoader([](const std::string& name) { return ImageMgr::pixmap(name); });
    StockInfo::setImagePack(std::make_shared<ImagePackFlags>());
    MyImage::setFetcher([](const std::string& url, auto done) {
        NetClient::Get(url, 0, [done = std::move(done)](int, const HttpResponse& response) {
            done(static_cast<int>(response.statusCode), response.bodyBytes);
        });
    });
    CaptureData::installIntoLauncher();
    // Chart, video and mini-quote windows take their start data here once those windows exist.
    ErrMgr::install();
    // Screens ask for pictures while they build: the pack is read before the root view. A
    // failed load has been logged; lookups then find nothing and screens show no picture.
    ImageMgr::load([](bool) {
        ErrMgr::zonedRun([] {
            engine::Engine::requireCurrent().setRootWidget(std::make_unique<MyApp>());
            // Toasts, dialogs and the loading overlay lie over the root view.
            installOverlayPresenter();
        });
    });
}

}  // namespace quillon
