#include "app/PCData/main_pc.h"

#include <memory>

#include "app/DataBase/guide_data.h"
#include "app/DataBase/show_case_data.h"
#include "app/DataBase/stock_data.h"
#include "app/DataBase/time_zone_data.h"
#include "app/DataBase/update_manager.h"
#include "app/NetModule/net_client.h"
#include "app/PCData/err_mgr.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/my_app.h"
#include "app/PCData/user_default.h"
#include "app/PCUI/open_account_panel.h"
#include "app/PCUI/overlay_presenter.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/engine.h"

namespace quillon {

void appMain(const std::vector<std::string>& arguments) {
    std::vector<std::string> list = arguments;
    // The mini-quote process is started with a flag, not a descriptor: give it its identity.
    if (!list.empty() && list.front() == "-minQuote")
        list.insert(list.begin(), R"({"key":"minQuote", "index": 0})");
    MultiWindow::init(list);
    UserDefault::Init();
    GlobalStartup::setStoreInitSteps({&TimeZoneData::Init, &ShowCaseData::Init, &GuideData::Init});
    GlobalStartup::Init();
    // The version check asks through the HTTP client, with its defaults (no repeat).
    GlobalStartup::setVersionFetcher(
        [](const std::string& url, std::function<void(int, std::string)> done) {
            // Failures end as the client reports them (a tip); the future adds nothing.
            NetClient::Get(url, 0, [done = std::move(done)](int, const HttpResponse& response) {
                done(static_cast<int>(response.statusCode), response.body());
            });
        });
    UpdateManager::setDownloader(&NetClient::DownloadFile);
    StockData::GetInstance().setFetcher(
        [](const std::string& url, StockData::FetchOptions options, StockData::FetchDone done) {
            GetOptions get;
            get.repeat = options.repeat;
            NetClient::Get(
                url, 0,
                [done = std::move(done)](int, const HttpResponse& response) {
                    done(static_cast<int>(response.statusCode), response.bodyBytes);
                },
                std::move(get));
        });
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
    // Chart, video and mini-quote windows take their start data here once those windows exist.
    ErrMgr::install();
    ErrMgr::zonedRun([] {
        engine::Engine::requireCurrent().setRootWidget(std::make_unique<MyApp>());
        // Toasts, dialogs and the loading overlay lie over the root view.
        installOverlayPresenter();
    });
}

}  // namespace quillon
