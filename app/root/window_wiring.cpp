#include "app/root/window_wiring.h"

#include <memory>

#include "app/DataBase/account/account_stores.h"
#include "app/DataBase/account/login_services.h"
#include "app/DataBase/account/rank_mgr.h"
#include "app/DataBase/account/user_center.h"
#include "app/DataBase/account/user_data.h"
#include "app/DataBase/calendars/futu_trade_time.h"
#include "app/DataBase/calendars/trade_time.h"
#include "app/DataBase/catalogue/hot_search_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/coins/coin_manager.h"
#include "app/DataBase/favorites/favorites_data.h"
#include "app/DataBase/favorites/favorites_window_link.h"
#include "app/DataBase/kline/chart_data_manager.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/kline_network.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/quotes/added_info_data.h"
#include "app/DataBase/quotes/quote_feed.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/settings/shortcut_data.h"
#include "app/DataBase/trading/bank/bank_ports.h"
#include "app/DataBase/trading/bank_books.h"
#include "app/DataBase/trading/futures/futures_cache.h"
#include "app/DataBase/trading/futures/futures_requests.h"
#include "app/DataBase/trading/futures/futures_session_book.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/DataBase/trading/futures_records.h"
#include "app/DataBase/trading/simulated/simulated_manager.h"
#include "app/DataBase/windows/favorites_window_bridge.h"
#include "app/DataBase/windows/multi_window_manager.h"
#include "app/NetModule/TransactionMsg/handle_futures_metal_msg.h"
#include "app/NetModule/TransactionMsg/handle_trade_msg.h"
#include "app/NetModule/apis.h"
#include "app/NetModule/client_http_transport.h"
#include "app/NetModule/handle_msg.h"
#include "app/NetModule/kline_network_client.h"
#include "app/PCData/err_mgr.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/http_transport.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCData/trade_log.h"
#include "app/PCData/user_default.h"
#include "app/PCUI/about/about_page.h"
#include "app/PCUI/calendar/calendar_panel.h"
#include "app/PCUI/chart/alerts/kline_vertical_add_warn.h"
#include "app/PCUI/chart/alerts/kline_vertical_warn_list.h"
#include "app/PCUI/chart/popups/chart_menu_ports.h"
#include "app/PCUI/chart/popups/chart_style_panels.h"
#include "app/PCUI/chart/popups/window_chart_popups.h"
#include "app/PCUI/chart/side/chart_calendar_panel.h"
#include "app/PCUI/coins/coin_pages.h"
#include "app/PCUI/feedback/feedback_page.h"
#include "app/PCUI/home/home_page.h"
#include "app/PCUI/home/home_root.h"
#include "app/PCUI/home/home_subscribe.h"
#include "app/PCUI/home/visitor_login.h"
#include "app/PCUI/news/news_panel.h"
#include "app/PCUI/notices/notify_list_page.h"
#include "app/PCUI/quotewall/quote_panel.h"
#include "app/PCUI/rank/rank_page.h"
#include "app/PCUI/shell/account_cards.h"
#include "app/PCUI/shell/futu_open_panel.h"
#include "app/PCUI/shell/home_page_size_change_listener.h"
#include "app/PCUI/shell/left_panel.h"
#include "app/PCUI/shell/shell_screens.h"
#include "app/PCUI/support/customer_pop.h"
#include "app/PCUI/trading/futures/dara_dedov_panel.h"
#include "app/PCUI/trading/futures/futu_daily_statement.h"
#include "app/PCUI/trading/futures/futu_password_page.h"
#include "app/PCUI/video/video_panel.h"
#include "app/PCUI/watchlist/favorite_panel.h"
#include "app/UI/ChartWindow/Painter/chart_canvas_ports.h"
#include "app/UI/ChartWindow/chart_canvases.h"
#include "app/UI/ChartWindow/chart_viewport.h"
#include "app/UI/DrawTool/draw_tool_manager.h"
#include "app/UI/Indicator/kline_indicator_chart.h"
#include "app/UI/Login/login_page.h"
#include "app/UI/Login/login_page_ex.h"
#include "app/UI/Login/user_info_page.h"
#include "app/UI/common/dialogs/home_context.h"
#include "app/UI/common/pictures/capture_data.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/UI/common/routes/navigator.h"
#include "app/packages/multi_window/multi_window.h"
#include "app/root/bank_wiring.h"
#include "app/root/chart_side_wiring.h"
#include "app/root/futures_wiring.h"
#include "app/root/my_app.h"
#include "app/root/order_marker_wiring.h"
#include "app/root/rewards_feedback_wiring.h"
#include "app/root/settings_wiring.h"
#include "app/root/simulated_wiring.h"
#include "engine/core/engine.h"
#include "engine/core/ports.h"
#include "engine/core/unawaited.h"

namespace quillon {
namespace {

constexpr const char* kHomePage = "HomePage";

// The window's singleton when it was already made; none is made here.
template <class T>
T* existing() {
    engine::Engine* current = engine::Engine::current();
    return current ? current->findSingleton<T>() : nullptr;
}

// The instrument records name their flag pictures after what the window's image pack holds.
class ImagePackFlags : public ImagePackIndex {
  public:
    bool isContain(std::string_view name) const override { return ImageMgr::isContain(name); }
};

// The window's pictures come from its image pack.
class ImagePackImages : public ImageLoader {
  public:
    QPixmap pixmap(const std::string& name) override { return ImageMgr::pixmap(name); }
};

// The catalogue's futures risk tips, once the catalogue of this window exists.
class CatalogueFutuTips : public FutuTipLookup {
  public:
    std::optional<int> futuTip(const std::string& code) override {
        const StockData* stocks = existing<StockData>();
        const std::optional<std::int64_t> tip = stocks ? stocks->getFutuTip(code) : std::nullopt;
        return tip ? std::optional<int>(static_cast<int>(*tip)) : std::nullopt;
    }
};

// The up and down colours of this window's settings table; the defaults until it exists.
class SettingColors : public KLineColorSource {
  public:
    SkinMgr::KLineColorSettings klineColors() override {
        const SettingData* s = existing<SettingData>();
        if (!s) return {};
        return {s->inverColor, static_cast<QRgb>(s->KLineRed.get()),
                static_cast<QRgb>(s->KLineGreen.get()), static_cast<QRgb>(s->KLineForecast.get())};
    }
};

// The catalogue's instruments take the new up and down colours, once it exists.
class CatalogueRecolor : public InstrumentRecolor {
  public:
    void recolorInstruments() override {
        if (StockData* stocks = existing<StockData>()) stocks->updateColor();
    }
};

// A successful avatar upload becomes the signed-in user's profile picture.
class AccountAvatar : public ProfileAvatar {
  public:
    void avatarUploaded(const std::string& url) override {
        UserCenter::sendModiUserInfoRequest(std::nullopt, url);
    }
};

// The simulated-trading rankings go over the window's trade gateway.
class TradeGatewayRankings : public TradeRankings {
  public:
    bool sendAllRanking(int code, int accountType) override {
        return HandleTradeMsg::sendAllRanking(code, accountType);
    }
};

// The previous trading log is filed under the signed-in user.
class SignedInTradeLogUser : public TradeLogUser {
  public:
    std::string strUserID() override { return UserData::GetInstance().getStrUserID(); }
};

// The main window's shell over its root view.
class RootShell final : public MainWindowShell {
  public:
    explicit RootShell(engine::Engine& engine) : engine_(engine) {}

    void pushHomePage() override {
        MyApp* app = root();
        if (!app || app->home()->objectName() == kHomePage) return;
        app->showScreen(new HomePage());
    }
    bool homePageBuilt() override {
        MyApp* app = root();
        return app && app->home()->objectName() == kHomePage;
    }
    void closeToSave(std::function<void()> done) override {
        if (!homePageBuilt()) {
            done();
            return;
        }
        HomePage::closeToSave(std::move(done));
    }
    void saveWindowPos() override { HomePageSizeChangeListener::saveWindowPos(); }
    SavedWindowGeometry savedGeometry() override {
        return HomePageSizeChangeListener::savedGeometry();
    }
    void closeMainWindow() override { GlobalStartup::closeMainWindow(); }

  private:
    MyApp* root() const { return dynamic_cast<MyApp*>(engine_.rootWidget()); }

    engine::Engine& engine_;
};

// The login page waits for the trading calendars of the main window.
class CalendarDownloads final : public TradingCalendars {
  public:
    int calendarFinished() override { return TradeTime::GetInstance().finishedCount(); }
    void startCalendarDownloads() override {
        TradeTime::GetInstance().download();
        FutuTradeTime::GetInstance().download();
    }
};

// A time-share chart spreads one trading day of its instrument over the width.
class CalendarDayBars final : public TradingDayBars {
  public:
    int getTotalKLineCount(const KLineParse& chart) const override {
        return chart.pStockInfo ? TradeTime::GetInstance().getTotalKLineCount(*chart.pStockInfo)
                                : 0;
    }
};

// Enter goes to the window's chart registry.
class RegistryEnterKey final : public ChartEnterKey {
  public:
    void onKeyEnterCall() override { ChartManager::GetInstance().onKeyEnterCall(); }
};

// The home page gives way to the login page on the root view.
class RootHome final : public HomeRoot {
  public:
    explicit RootHome(engine::Engine& engine) : engine_(engine) {}

    void showLoginPage(const std::string& message) override {
        MyApp* app = dynamic_cast<MyApp*>(engine_.rootWidget());
        if (!app) return;
        UserDefault::SetBoolForKey("autoLogin", false);
        app->showScreen(new LoginPageEx(message));
    }
    void showLoginPopup() override {
        MyApp* app = dynamic_cast<MyApp*>(engine_.rootWidget());
        if (!app) return;
        LoginPage::open(app);
    }

  private:
    engine::Engine& engine_;
};

// A visitor's "showLogin" from a chart window opens the login here.
class HomeVisitorLogin final : public VisitorLoginRequest {
  public:
    void setVisitorLogin() override { SetVisitorLogin(); }
};

// A chart window starts with the signed-in user's identity.
class UserIdentity final : public FloatWindowIdentity {
  public:
    void packFloatData(nlohmann::ordered_json& data) override {
        UserData::GetInstance().packFloatData(data);
    }
};

// Charts made later (the support and resistance export) get their indicator managers.
class IndicatorInstaller final : public ChartManagerInstaller {
  public:
    void installManagers(KLineParse& chart) override { installIndicatorManager(chart); }
};

// The alert lines of the charts send through the window's gateway handler.
class GatewayAlertActions final : public ChartAlertActions {
  public:
    void requestWarnOperate(const STWarn& warn) override {
        HandleMsg::GetInstance().requestWarnOperate(warn);
    }
    void requestDeleteWarn(std::int64_t warnId) override {
        HandleMsg::GetInstance().requestDeleteWarn({warnId});
    }
    void openWarnForm(std::int64_t warnId) override {
        KLineVerticalAddWarn::openChange(warnId, HomeContext::buildContext());
    }
    bool SetVisitorLogin() override { return quillon::SetVisitorLogin(); }
};

// The menu's screens that this build has: the profile card, the about page, the feedback panel
// and the coin centre. The others belong to parts of the terminal not here yet; asking for one
// is logged and opens nothing.
class BuiltShellScreens final : public ShellScreens {
  public:
    void openAbout(QWidget* context) override { AboutPage::open(context); }
    void openUserInfo(QWidget* context, QPointF) override { UserInfoPage::open(context); }
    void openRanking(QWidget* context, QPointF) override { RankPage::open(context); }
    void openFeedback(QWidget* context, QPointF at) override { FeedbackPage::open(context, at); }
    void openNotifyList(QWidget* context, QPointF at) override {
        NotifyListPage::open(context, at);
    }
    void openWarnList(QWidget* context, QPointF at) override {
        KLineVerticalWarnList::open(context, at);
    }
    void openCustomer(QWidget* context) override { CustomerPop::open(context); }
    void openCoinHome(QWidget* context) override { showCoinHome(context); }
    long long coinBalance() override { return CoinManager::GetInstance().iCoinRemain(); }
    void getCheckInInfo() override { CoinManager::GetInstance().getCheckInInfo(); }

  private:
    static void absent(const char* screen) {
        LogUtils::e(std::string("shell: no ") + screen + " in this build; nothing opens");
    }
};

// The side panels of the left toolbar by tag. An area whose screen is not in this build answers
// null, and the toolbar's item toggles without taking room.
class RootLeftPanels final : public LeftPanelScreens {
  public:
    QWidget* makePanel(int tag, QWidget* parent) override {
        switch (tag) {
            case kLeftQuoteWall:
                return new QuotePanel(parent);
            case kLeftFavorites:
                return new FavoritePanel(parent);
            case kLeftCalendar:
                return new CalendarPanel(parent);
            case kLeftVideo:
                return new VideoPanel(parent);
            case kLeftNews:
                return new NewsPanel(parent);
            default:
                return nullptr;
        }
    }
};

// A zone error's stack is shown over the window's root content once it is built.
class RootStackDialog final : public StackDialog {
  public:
    void showStack(const std::string& text) override {
        QWidget* context = HomeContext::buildContext();
        if (!context) return;
        engine::leaveUnawaited(
            GlobalDialogs::ShowDialog(context, {.message = QString::fromStdString(text)}),
            "the error's stack");
    }
};

// A chart's period switch makes the home page's next tick send the K-line items again.
class HomeKLineSubscription final : public KLineSubscriptionShell {
  public:
    void clearLastKlineQuote() override { HomeSubscribe::clearLastKlineQuote(); }
    void sendKlineQuoteSoon() override { HomeSubscribe::sendKlineQuoteSoon(); }
};

bool isMainWindow() {
    return MultiWindow::IsMainWindow();
}

// The window's chart models get their indicator and drawing managers, overlays and viewports.
void installChartCanvases() {
    for (KLineParse* chart : ChartManager::GetInstance().charts()) {
        installIndicatorManager(*chart);
        installDrawToolManager(*chart);
        ChartCanvases::GetInstance().install(*chart);
    }
}

}  // namespace

void expectWindowPorts(engine::Engine& engine) {
    engine::Engine::Scope scope(engine);
    engine::PortRegistry& ports = engine::PortRegistry::current();
    ports.expect<AccountNetwork>();
    ports.expect<FloatWindowIdentity>();
    ports.expect<FuturesRiseFall>();
    ports.expect<KLineNetwork>();
    ports.expect<HttpTransport>();
    ports.expect<ProfileAvatar>();
    ports.expect<TradeLogUser>();
    ports.expect<TradeRankings>();
    ports.expect<ImageLoader>();
    ports.expect<FutuTipLookup>();
    ports.expect<ImagePackIndex>();
    ports.expect<KLineColorSource>();
    ports.expect<ChartAlertActions>();
    ports.expect<ChartManagerInstaller>();
    ports.expect<InstrumentRecolor>();
    ports.expect<CaptureAreas>();
    ports.expect<ChartEnterKey>();
    ports.expect<TradingDayBars>();
    ports.expect<ChartCalendarBook>();
    ports.expect<ChartPopups>();
    ports.expect<ChartStyleDialogs>();
    ports.expect<ChartMenuDialogs>();
    ports.expect<StackDialog>();
    ports.expect<FuturesRequests>();
    ports.expect<FuturesSessionBook>();
    ports.expect<TradeDataBackup>();
    ports.expect<FloatTradeState>();
    ports.expect<FuturesAccountFigures>();
    ports.expect<FuturesLoginForm>();
    ports.expect<FuturesPasswordNotices>();
    ports.expect<SimulatedBook>();
    ports.expect<SimulatedRequests>();
    ports.expect<SimulatedAccounts>();
    ports.expect<BankAccountBook>();
    ports.expect<BankRequests>();
    ports.expect<ChartTradeActions>();
    expectSettingsPorts(ports, isMainWindow());
    ports.expect<FavoritesWindowLink>();
    if (isMainWindow()) {
        ports.expect<MainWindowShell>();
        ports.expect<SlideVerification>();
        ports.expect<FavoritesRelay>();
        ports.expect<HotSearchReader>();
        ports.expect<ExtraWindowSender>();
        ports.expect<TradingCalendars>();
        ports.expect<SubscriptionGateway>();
        ports.expect<HomeRoot>();
        ports.expect<KLineSubscriptionShell>();
        ports.expect<ShellScreens>();
        ports.expect<LeftPanelScreens>();
        ports.expect<VisitorLoginRequest>();
    }
}

void installWindowServices(engine::Engine& engine) {
    engine::Engine::Scope scope(engine);
    expectWindowPorts(engine);
    engine::PortRegistry& ports = engine::PortRegistry::current();
    ports.install<AccountNetwork>(Apis::accountNetwork());
    ports.install<FloatWindowIdentity>(std::make_shared<UserIdentity>());
    ports.install<FuturesRiseFall>(H5FutureData::riseFall());
    ports.install<KLineNetwork>(klineNetwork());
    ports.install<ChartEnterKey>(std::make_shared<RegistryEnterKey>());
    ports.install<TradingDayBars>(std::make_shared<CalendarDayBars>());
    ports.install<ChartCalendarBook>(makeChartCalendarBook());
    ports.install<ChartPopups>(std::make_shared<WindowChartPopups>());
    ports.install<ChartStyleDialogs>(std::make_shared<WindowChartStyleDialogs>());
    ports.install<StackDialog>(std::make_shared<RootStackDialog>());
    ports.install<FavoritesWindowLink>(favoritesWindowLink());
    if (isMainWindow()) {
        ports.install<MainWindowShell>(std::make_shared<RootShell>(engine));
        ports.install<SlideVerification>(LoginPageEx::slideVerification());
        ports.install<FavoritesRelay>(favoritesRelay());
        ports.install<HotSearchReader>(HotSearchData::reader());
        ports.install<ExtraWindowSender>(MultiWindowManager::settingSender());
        ports.install<SubscriptionGateway>(HomeSubscribe::gatewaySender());
        ports.install<HomeRoot>(std::make_shared<RootHome>(engine));
        ports.install<TradingCalendars>(std::make_shared<CalendarDownloads>());
        ports.install<KLineSubscriptionShell>(std::make_shared<HomeKLineSubscription>());
        ports.install<ShellScreens>(std::make_shared<BuiltShellScreens>());
        ports.install<LeftPanelScreens>(std::make_shared<RootLeftPanels>());
        ports.install<VisitorLoginRequest>(std::make_shared<HomeVisitorLogin>());
        installRewardAndFeedbackRefresh();
        // The environment the services of this run use; the about page switches it.
        LogUtils::i(GlobalStartup::isDebugServer() ? "services: the test environment"
                                                   : "services: the production environment");
    } else {
        // Chart windows read the session table the main window saved; they never download.
        FutuTradeTime::GetInstance().initToMultiWindow();
    }
    ports.install<HttpTransport>(makeClientHttpTransport());
    ports.install<ProfileAvatar>(std::make_shared<AccountAvatar>());
    ports.install<TradeLogUser>(std::make_shared<SignedInTradeLogUser>());
    ports.install<TradeRankings>(std::make_shared<TradeGatewayRankings>());
    ports.install<ImageLoader>(std::make_shared<ImagePackImages>());
    ports.install<FutuTipLookup>(std::make_shared<CatalogueFutuTips>());
    ports.install<ImagePackIndex>(std::make_shared<ImagePackFlags>());
    ports.install<KLineColorSource>(std::make_shared<SettingColors>());
    ports.install<InstrumentRecolor>(std::make_shared<CatalogueRecolor>());
    ports.install<CaptureAreas>(CaptureData::areasPort());
    ports.install<ChartAlertActions>(std::make_shared<GatewayAlertActions>());
    ports.install<ChartManagerInstaller>(std::make_shared<IndicatorInstaller>());
    installFuturesPorts(ports);
    // The main window hands its simulated-broker flag to the chart windows with the user.
    UserData::GetInstance().setSimulatedFlag(
        [] { return FuturesManager::GetInstance().isSimulated; },
        [](bool simulated) { FuturesManager::GetInstance().setIsSimulated(simulated); });
    installSimulatedPorts(ports);
    installBankPorts(ports);
    installSettingsPorts(ports, isMainWindow());
    installOrderMarkerPorts(ports, engine);
    installChartCanvases();
    installChartSidePorts(ports);
    // Every per-account store of the window empties on the account ends that reach it.
    AccountStores::GetInstance();
    // The quotes turn stale the moment the gateway is lost, whichever screen shows them then.
    QuoteFeed::GetInstance();
}

}  // namespace quillon
