#include "app/root/main_pc.h"

#include "app/DataBase/catalogue/time_zone_data.h"
#include "app/DataBase/settings/guide_data.h"
#include "app/DataBase/settings/proxy_data.h"
#include "app/DataBase/settings/show_case_data.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/err_mgr.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/user_default.h"
#include "app/PCUI/chart/chart_float_panel.h"
#include "app/PCUI/minquote/min_quote_window.h"
#include "app/PCUI/overlay_presenter.h"
#include "app/PCUI/video/video_window.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/packages/multi_window/multi_window.h"
#include "app/root/my_app.h"
#include "app/root/window_wiring.h"
#include "engine/core/engine.h"

namespace quillon {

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
    // The window's services and ports, in one place.
    installWindowServices(engine::Engine::requireCurrent());
    // The chart, trade and video windows take the stored UI scale (and a chart window its
    // start data) before their first view; the main window takes it as it leaves its login page.
    if (MultiWindow::IsVideoWindow())
        VideoWindow::init(list);
    else if (!MultiWindow::IsMainWindow() && !MultiWindow::IsMinQuoteWindow())
        ChartFloatPanel::init(list);
    ErrMgr::install();
    // Screens ask for pictures while they build: the pack is read before the root view. A
    // failed load has been logged; lookups then find nothing and screens show no picture.
    ImageMgr::load([list](bool) {
        ErrMgr::zonedRun([&list] {
            engine::Engine::requireCurrent().setRootWidget(std::make_unique<MyApp>());
            // Toasts, dialogs and the loading overlay lie over the root view.
            installOverlayPresenter();
            if (MultiWindow::IsMinQuoteWindow()) MinQuoteWindow::init(list);
        });
    });
}

}  // namespace quillon
