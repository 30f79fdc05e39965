#include "app/PCUI/home/home_page.h"

#include <QApplication>
#include <QDateTime>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWindow>
#include <chrono>

#include "app/DataBase/account/account_scope.h"
#include "app/DataBase/account/user_center.h"
#include "app/DataBase/account/user_data.h"
#include "app/DataBase/alerts/st_warn.h"
#include "app/DataBase/catalogue/hot_search_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/economic_calendar/calendar_clock_manager.h"
#include "app/DataBase/favorites/favorites_data.h"
#include "app/DataBase/kline/chart_data_manager.h"
#include "app/DataBase/kline/chart_kline_sources.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/news/ad_data.h"
#include "app/DataBase/news/news_data_manager.h"
#include "app/DataBase/quotes/quote_subscribe.h"
#include "app/DataBase/quotes/relate_data.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/settings/shortcut_data.h"
#include "app/DataBase/settings/show_case_data.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/DataBase/video/video_data_manager.h"
#include "app/DataBase/windows/multi_window_manager.h"
#include "app/NetModule/events/event_dispatch.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/handle_msg.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/config.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_files.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCData/user_default.h"
#include "app/PCUI/chart/chart_panel_master.h"
#include "app/PCUI/chart/warn_tip_dialog.h"
#include "app/PCUI/debug_log_panel.h"
#include "app/PCUI/home/home_root.h"
#include "app/PCUI/home/home_subscribe.h"
#include "app/PCUI/home/min_quote_request.h"
#include "app/PCUI/home/status_bar.h"
#include "app/PCUI/home/update_offer.h"
#include "app/PCUI/shell/alert_ad_dialog.h"
#include "app/PCUI/shell/caption_panel.h"
#include "app/PCUI/shell/center_master.h"
#include "app/PCUI/shell/home_page_size_change_listener.h"
#include "app/PCUI/shell/left_panel.h"
#include "app/PCUI/shell/shell_widgets.h"
#include "app/PCUI/shell/showcase_page.h"
#include "app/PCUI/shell/top_panel.h"
#include "app/PCUI/trading/dock/bottom_panel_master.h"
#include "app/PCUI/video/video_opener.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_temp_data.h"
#include "app/UI/Indicator/indicator_init_data.h"
#include "app/UI/common/basics/ui_timer.h"
#include "app/UI/common/dialogs/home_context.h"
#include "app/UI/common/pictures/capture_logo.h"
#include "app/UI/common/pictures/shot_widget.h"
#include "app/UI/common/tour/show_case_widget.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/text_format.h"
#include "app/generated/own_texts.h"
#include "app/packages/multi_window/multi_window.h"
#include "app/packages/platform/target_platform.h"
#include "app/packages/sdl2/sound_mgr.h"
#include "app/packages/window_size/window_size_utils.h"
#include "engine/channels/method_channel.h"
#include "engine/core/bound.h"
#include "engine/core/ports.h"
#include "engine/core/unawaited.h"

namespace quillon {

namespace {

constexpr auto kTick = std::chrono::seconds(1);
constexpr auto kDelayCall = std::chrono::seconds(1);
constexpr auto kRequestPoll = std::chrono::seconds(2);
constexpr int kGap = 2;
// The whole window's capture logo: its size and its distance from the right and bottom edges.
constexpr QSizeF kLogoSize(360, 102);
constexpr double kLogoRight = 80;
constexpr double kLogoBottom = 40;
// The capture logo is on screen this long before the picture is taken.
constexpr auto kCaptureDelay = std::chrono::milliseconds(100);

// The home page of each window, as the window's singleton knows it.
struct HomePageSlot : engine::Singleton<HomePageSlot> {
    QPointer<HomePage> page;
};

// The mini-quote request poll: one per run of the window, whatever the logins in between.
struct MinQuotePoll : engine::Singleton<MinQuotePoll> {
    std::unique_ptr<UiTimer> timer;
};

QColor background() {
    return SkinMgr::s_iSkinIndex() != 0 ? SkinMgr::Bg() : SkinMgr::MinorBg();
}

// Asks the platform's save-file dialog for a picture's path; none when the user cancels.
engine::Future<std::optional<std::string>> askPicturePath(QWidget* context,
                                                          const std::string& suggestedName) {
    using engine::EncodableList;
    using engine::EncodableMap;
    engine::Engine* window = engine::Engine::of(context);
    if (!window)
        return engine::Future<std::optional<std::string>>::failed(
            {"noWindow", "the page has no window", {}});
    const engine::EncodableValue arguments =
        EncodableMap{{"suggestedName", suggestedName},
                     {"acceptedTypeGroups",
                      EncodableList{EncodableMap{{"label", Own().pictureFiles().toStdString()},
                                                 {"extensions", EncodableList{"png"}}}}}};
    return engine::optionalAnswer<std::string>(
        engine::MethodChannel(window->messenger(), "file_selector")
            .invokeMethod("getSavePath", arguments),
        "getSavePath");
}

// The reminder's way out of a trading-server outage: the help page in the system browser.
class ServerHelpLink final : public QLabel {
  public:
    static constexpr const char* kUrlKey = "TradeServerErrorUrl";

    // The page holds it, hidden, until a reminder shows it.
    explicit ServerHelpLink(QWidget* page) : QLabel(Own().serverHelp(), page) {
        hide();
        setObjectName("serverHelpLink");
        setCursor(Qt::PointingHandCursor);
        TextStyle link = Font::Orange_DefaultSize_NormalWeight();
        link.family = QStringLiteral("HanSans");
        setFont(link.font());
        setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                          .arg(SkinMgr::Orange().name(QColor::HexArgb)));
    }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
            return;
        engine::leaveUnawaited(GlobalProcesses::launchURL(Config::GetInstance().getString(kUrlKey)),
                               "open the server help page");
    }
};

bool printable(const QString& text) {
    for (const QChar c : text)
        if (!c.isPrint()) return false;
    return !text.isEmpty();
}

}  // namespace

HomePage::HomePage(QWidget* parent)
    : BasePopupPanel(parent),
      BasePageState(this),
      shotController_(std::make_unique<ShotController>()) {
    setObjectName("HomePage");
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    HomePageSlot::GetInstance().page = this;
    setUp();
}

HomePage::~HomePage() {
    if (HomeContext::buildContext() == this) HomeContext::setBuildContext(nullptr);
    if (tick_) tick_->stop();
}

HomePage* HomePage::buildState() {
    engine::Engine* current = engine::Engine::current();
    HomePageSlot* slot = current ? current->findSingleton<HomePageSlot>() : nullptr;
    return slot ? slot->page.data() : nullptr;
}

void HomePage::setUp() {
    onLoginSuccess();
    onFinishSymbolList();
    UserCenter::SendHotSearch();
    RelateData::GetInstance().downloadChainBind();
    observe();
    post(topics::kFinished);
    klineSources_ = std::make_unique<ChartKlineSources>();
    LeftPanelMaster::initPanels();
    tick_ = UiTimers::create(this);
    tick_->start(kTick, true, [] {
        HomeSubscribe::tick();
        UserData::GetInstance().updateServerTime();
        CalendarClockManager::GetInstance().checkCalenderWarring();
    });
    delay_ = UiTimers::create(this);
    delay_->start(kDelayCall, false, [] {
        if (!HomeContext::buildContext()) return;
        offerUpdate(true);
        OpenChart();
    });
    build();
    initState();
    // The lists' first quote subscriptions go out as soon as the page has them, not a tick
    // later. The charts' K-line items go when each chart's load has cleared it
    // (HomeSubscribe::sendKlineQuoteSoon): the gateway sends first bars only to items new to it.
    engine::singleShot(0, this, [] {
        HomeSubscribe::setShortSubscribe();
        HomeSubscribe::setAdvQuoteSubscribe();
        HomeSubscribe::setLongShortSubscribe();
    });
    // The first-run tour after the first frame, once the controls it points at are placed.
    engine::singleShot(0, this, [] { ShowcasePage::initShowcase(); });
}

void HomePage::OpenChart() {
    MinQuotePoll& poll = MinQuotePoll::GetInstance();
    if (poll.timer) return;
    poll.timer = UiTimers::create(&engine::Engine::requireCurrent());
    poll.timer->start(kRequestPoll, true, [] { takeMinQuoteRequest(); });
}

void HomePage::takeMinQuoteRequest() {
    // With the login page up nobody could open it: the request waits for the next home page.
    if (!buildState()) return;
    const std::optional<std::string> code = MinQuoteRequest::take(GlobalStartup::getWritablePath());
    if (!code) return;
    LogUtils::i("mini-quote request: open " + *code);
    StockData* stocks = engine::Engine::requireCurrent().findSingleton<StockData>();
    StockInfo* stock = stocks ? stocks->getStock(*code) : nullptr;
    // The mini quote's row press is a search-history entry; it is kept here, by the one process
    // that writes the signed-in user's preferences.
    if (stock) HotSearchData::GetInstance().addHistory(*stock);
    // An instrument the catalogue lacks is posted as none; the window still comes forward.
    post(topics::kOpenStockInfoInSel, stock);
    engine::leaveUnawaited(window_size::setBringToTop(), "setBringToTop");
}

void HomePage::observe() {
    addNotify(topics::kLoginSuccess, [this] { onLoginSuccess(); });
    addNotify(topics::kThemeMode, [this] { rebuild(); });
    addNotify(topics::kDisconnect, [this](int code) { onDisconnect(code); });
    addNotify(topics::kNetDisconnect, [this](bool trade) { showNetworkDisable(trade); });
    addNotify(topics::kNetConnectSuccess, [this] { onNetConnectSuccess(); });
    addNotify(topics::kNetTradeDisconnect, [] { post(topics::kRemoveAllRemindInfo); });
    addNotify(topics::kFinishSymbolList, [this] { onFinishSymbolList(); });
    addNotify(topics::kTriggerWarn, [this](const std::shared_ptr<STWarn>& warn) {
        const SettingData& settings = SettingData::GetInstance();
        if (settings.showPlayWarn)
            engine::leaveUnawaited(SoundMgr::GetInstance().playWarn(settings.warnMusicPath.get()),
                                   "alert sound");
        WarnTipDialog::showWarn(this, warn);
    });
    addNotify(topics::kLoginTradeFail, [this](int code) {
        loginLost(intl::formatText(Own().tradeLoginFailed(), {code}).toStdString());
    });
    addNotify(topics::kLoginGatewayFail, [this](int code) {
        loginLost(intl::formatText(Own().gatewayLoginFailed(), {code}).toStdString());
    });
    addNotify(topics::kUpdateBindFut,
              [](bool bound) { UserDefault::SetBoolForKey("bindFut", bound); });
    // Escape stores "not full screen" each time it is pressed: only a change of mode rebuilds
    // the page, so an Escape over the plain page keeps its badges, caption and charts.
    addNotify(topics::kFullScreen, [this] {
        if (SettingData::GetInstance().fullScreen != fullScreen_) rebuild();
    });
    addNotify(topics::kCapture, [this](ShotController* chart) { onCapture(chart); });
    addNotify(topics::kUpdateComplete, [] { offerUpdate(false); });
    // The pop-up place's advert waits in the dialog queue like the other dialogs.
    addNotify(topics::kGetAd, [](const AdItem& item) { AlertAdDialog::onGetAd(item); });
}

void HomePage::onLoginSuccess() {
    FavoritesData& favorites = FavoritesData::GetInstance();
    favorites.clear();
    favorites.loadShowDefaultGroup();
    // The authorisation file is read afresh at every login; its lines open nothing yet, so
    // only their count is logged (they may hold keys).
    if (const auto lines = GlobalFiles::loadConfig())
        LogUtils::i("authorization.conf: " + std::to_string(lines->size()) + " lines");
    SettingData::GetInstance().loadDataFromLocal();
    HotSearchData& hot = HotSearchData::GetInstance();
    hot.loadRecordFromLocal();
    hot.loadHistoryFromLocal();
    ShortcutData::GetInstance().loadDataFromLocal();
    IndicatorTempData::GetInstance().loadDataFromLocal();
    InitData::GetInstance().load();
    post(topics::kRefreshIndicator);
    UserInfo::GetInstance().getUserInfo();
    HandleMsg& msg = HandleMsg::GetInstance();
    msg.sendGetNotify();
    VideoDataManager::GetInstance().getVideoListText();
    // The pop-up advert is asked for once per run of the window.
    if (AdData& ads = AdData::GetInstance(); !ads.bAlertRequested) {
        ads.bAlertRequested = true;
        ads.getSingleAdUnread(DisplayType::alert);
    }
    if (UserData::GetInstance().isVisitor()) {
        favorites.loadFromLocal();
    } else {
        HandleMsg::requestAllSettingFavDownload();
        msg.requestBindFutu();
    }
    const int skin = static_cast<int>(SettingData::GetInstance().skin.get());
    SkinMgr::setSkinIndex(skin);
    // The root view starts on the dark theme; a stored day skin gives it the day palette too.
    EventDispatch::GetInstance().dispatch(events::kChangeTheme, skin);
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    UserData::GetInstance().packFloatData(data);
    MultiWindowManager::GetInstance().Broadcase("loginSuccess", data);
    engine::leaveUnawaited(MultiWindowManager::GetInstance().init(), "MultiWindowManager.init");
}

void HomePage::onFinishSymbolList() {
    HandleMsg::GetInstance().connectTradeGateway();
}

void HomePage::onNetConnectSuccess() {
    post(topics::kRemoveAllRemindInfo);
    HomeSubscribe::resendAll();
    if (ChartManager* charts = engine::Engine::requireCurrent().findSingleton<ChartManager>())
        charts->onReconnect();
    NewsDataManager::GetInstance().onReconnect();
    // Only the main window hears the gateway login: the chart windows reload on its word.
    MultiWindowManager::GetInstance().Broadcase("reconnect");
}

void HomePage::showNetworkDisable(bool tradeServer) {
    if (!tradeServer) {
        GlobalDialogs::ShowError(Own().networkTrouble().toStdString(), nullptr, true, -1);
        return;
    }
    GlobalDialogs::ShowError(S().tradeServerError().toStdString(), new ServerHelpLink(this), true,
                             -1);
}

void HomePage::onDisconnect(int code) {
    // Only a sign-in elsewhere ends the login; other codes are the gateway's own business.
    if (code != 1) return;
    UserData::GetInstance().exitAccount();
    exitClean(true);
    if (HomeRoot* root = engine::port<HomeRoot>())
        root->showLoginPage(Own().signedInElsewhere().toStdString());
}

void HomePage::loginLost(const std::string& reason) {
    exitClean(true);
    UserData::GetInstance().exitAccount();
    if (HomeRoot* root = engine::port<HomeRoot>()) root->showLoginPage(reason);
}

void HomePage::exitClean(bool bRemoveRemind) {
    UserData::GetInstance().clearToken();
    if (ChartManager* charts = engine::Engine::requireCurrent().findSingleton<ChartManager>())
        for (KLineParse* chart : charts->charts())
            chart->clear();
    // No futures login may start until the next sign-in allows it again.
    FuturesManager::GetInstance().allowLogin = false;
    HandleMsg::GetInstance().clear();
    HomeSubscribe::clearSubscribe();
    for (int id :
         {SocketHelper::kTradeSocketId, SocketHelper::kQuoteSocketId, SocketHelper::kFutuSocketId})
        SocketHelper::freeClientSocket(id);
    SocketHelper::m_eTradeSocketState() = SocketState::eSocketState_close;
    // The watch lists, alerts, notices, books and the rest empty through the account's end.
    endAccount(topics::AccountEnd::User);
    post(topics::kRefreshRTrade);
    if (TargetPlatform::GetInstance().isDesktop()) post(topics::kClosePanel, true);
    if (bRemoveRemind) post(topics::kRemoveRemind);
    MultiWindowManager::GetInstance().Broadcase("closeChild");
    VideoWindowOpener::GetInstance().closeChild();
}

void HomePage::closeToSave(std::function<void()> done) {
    MultiWindowManager::GetInstance().Broadcase("windowsLoading", {{"inLoading", true}});
    GlobalDialogs::ShowLoading(S().saving().toStdString());
    post(topics::kSaveTools);
    if (const ChartManager* charts = engine::Engine::requireCurrent().findSingleton<ChartManager>())
        if (!charts->saveDataToLocal()) LogUtils::e("closeToSave: the chart list was not saved");
    SettingData::GetInstance().saveToLocal().then(
        [done = std::move(done)](const engine::Result<bool>& saved) {
            if (!saved.ok() || !saved.value())
                LogUtils::e("closeToSave: the settings were not saved");
            GlobalDialogs::HideLoading();
            if (done) done();
        });
}

void HomePage::onCapture(ShotController* chart) {
    QPointer<ShotController> target(chart ? chart : shotController_.get());
    const EventCode logo = chart ? EventCode::showPanelCaptureLogo : EventCode::showCaptureLogo;
    const std::string name = "澜策" + std::to_string(QDateTime::currentSecsSinceEpoch()) + ".png";
    QPointer<HomePage> page(this);
    askPicturePath(this, name)
        .then([page, target, logo](const engine::Result<std::optional<std::string>>& path) {
            if (!path.ok()) {
                LogUtils::e("capture: the save dialog failed: " + path.failure().message);
                return;
            }
            if (!page || !path.value()) return;
            EventDispatch::GetInstance().dispatch(logo, true);
            // The logo is drawn before the picture is taken.
            engine::singleShot(kCaptureDelay, page, [target, logo, file = *path.value()] {
                const auto failed = [logo](const std::string& error) {
                    GlobalDialogs::ShowError(
                        intl::formatText(Own().captureFailedRetry(), {error}).toStdString());
                    EventDispatch::GetInstance().dispatch(logo);
                };
                if (!target) {
                    failed("the captured region is gone");
                    return;
                }
                target->makeImageUint8List().then(
                    [logo, file, failed](const engine::Result<std::vector<std::uint8_t>>& png) {
                        if (!png.ok()) {
                            failed(png.failure().message);
                            return;
                        }
                        if (const auto error = GlobalFiles::writeWhole(file, png.value())) {
                            failed(*error);
                            return;
                        }
                        GlobalDialogs::ShowSuccess(S().saveSuccess().toStdString());
                        EventDispatch::GetInstance().dispatch(logo);
                    });
            });
        });
}

void HomePage::build() {
    fullScreen_ = SettingData::GetInstance().fullScreen;
    auto* layout = qobject_cast<QVBoxLayout*>(this->layout());
    if (!layout) {
        layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    LeftPanelMaster::keepPanels(this);
    // A picture of the whole window renders exactly the content.
    auto* shot = new ShotWidget(fullScreen_ ? singleFullScreen() : singleContent(),
                                shotController_.get(), this);
    // The picture carries the window's background too, not only what is drawn over it.
    QPalette palette = shot->palette();
    palette.setColor(QPalette::Window, background());
    shot->setPalette(palette);
    shot->setAutoFillBackground(true);
    // The guided tour's host, outermost: a completed step stays completed across runs.
    QWidget* next = new ShowCaseWidget(
        new HomePageSizeChangeListener(shot, nullptr),
        {.onComplete = [](int, const QString& key) { ShowCaseData::completeByName(key); },
         .autoPlayDelay = std::chrono::seconds(2),
         .blurValue = 1},
        this);
    swapContent(this, content_, next);
    HomeContext::setBuildContext(this);
}

void HomePage::rebuild() {
    build();
    update();
}

QWidget* HomePage::singleContent() {
    auto* root = new QWidget(this);
    root->setObjectName("homeContent");
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const HomeActions actions{.closeToSave = &HomePage::closeToSave,
                              .exitClean = &HomePage::exitClean};
    column->addWidget(new CaptionPanel(root, actions));
    column->addWidget(new TopPanel(root, actions));
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new LeftPanel(root));
    row->addSpacing(kGap);
    auto* work = new QVBoxLayout;
    work->setContentsMargins(0, 0, 0, 0);
    work->setSpacing(0);
    work->addSpacing(kGap);
    // The chart area: the side panels beside the charts, the quote wall over both. The centre
    // host holds it and opens its large panels over it.
    auto* area = new QWidget;
    auto* areaRow = new QHBoxLayout(area);
    areaRow->setContentsMargins(0, 0, 0, 0);
    areaRow->setSpacing(0);
    areaRow->addWidget(new LeftPanelMaster(area));
    areaRow->addWidget(new ChartPanelMaster(area), 1);
    new QuoteWallLayer(area);
    auto* centre = new CenterMaster(area, root);
    work->addWidget(centre, 1);
    // The log panel of the test environment lies over the centre host; it is never built on
    // the normal server.
    if (HandleMsg::IsDebugServer()) {
        auto* logPanel = new ErrorPanel(centre);
        logPanel->setObjectName(QStringLiteral("errorPanel"));
        logPanel->raise();
    }
    // The trading docks between the charts and the status bar.
    work->addWidget(new BottomPanelMaster(root));
    work->addSpacing(kGap);
    work->addWidget(new StatusBar(root));
    row->addLayout(work, 1);
    column->addLayout(row, 1);
    new CaptureLogo(
        EventCode::showCaptureLogo,
        [](const QSizeF& layer, const QSizeF&) {
            return QRectF(QPointF(layer.width() - kLogoRight - kLogoSize.width(),
                                  layer.height() - kLogoBottom - kLogoSize.height()),
                          kLogoSize);
        },
        root);
    return root;
}

QWidget* HomePage::singleFullScreen() {
    auto* root = new QWidget(this);
    root->setObjectName("homeFullScreen");
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new ChartPanelMaster(root), 1);
    return root;
}

void HomePage::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), background());
}

void HomePage::showEvent(QShowEvent* event) {
    BasePopupPanel::showEvent(event);
    setFocus(Qt::OtherFocusReason);
    if (frameless_ || !TargetPlatform::GetInstance().isDesktop() ||
        TargetPlatform::GetInstance().isMacOS())
        return;
    frameless_ = true;
    // The caption bar is the window's frame from now on.
    dropSystemFrame(this);
}

void HomePage::mousePressEvent(QMouseEvent* event) {
    // A tap that no control takes gives the keys back to the home page.
    setFocus(Qt::MouseFocusReason);
    BasePopupPanel::mousePressEvent(event);
}

void HomePage::keyPressEvent(QKeyEvent* event) {
    routeKey(event);
    const bool plain =
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    // A key of the shortcut list ("+", "-") acts as listed and types nothing.
    if (plain && printable(event->text()) && !ShortcutData::GetInstance().bindsKey(*event))
        updateEditingValue(event->text(), false);
}

void HomePage::keyReleaseEvent(QKeyEvent* event) {
    routeKey(event);
}

void HomePage::routeKey(QKeyEvent* event) {
    // Only while the home page itself holds the keys; a focused field inside a panel keeps them.
    if (window()->focusWidget() != this) return;
    // The Enter that accepts a file dialog is released over the charts after the dialog has
    // gone: a release whose press went elsewhere is no key for the home page.
    constexpr Qt::KeyboardModifiers kHeld =
        Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier;
    // The physical key: Shift let go before "+" releases "=" on the same key.
    const quint32 physical =
        event->nativeScanCode() != 0 ? event->nativeScanCode() : static_cast<quint32>(event->key());
    PressedKey pressed{event->key(), {}};
    if (!event->isAutoRepeat()) {
        if (event->type() == QEvent::KeyPress) {
            keysDown_[physical] = {event->key(), event->modifiers() & kHeld};
        } else if (event->type() == QEvent::KeyRelease) {
            const auto down = keysDown_.find(physical);
            if (down == keysDown_.end()) return;
            pressed = down->second;
            keysDown_.erase(down);
        }
    }
    if (LeftPanelMaster::bShowQuoteWall()) {
        post(topics::kQuoteShort, {event->key(), event->type() == QEvent::KeyPress});
        return;
    }
    // Shortcuts act on the release: a modifier let go an instant before the key (Alt, then A)
    // still counts, as it was held when the key went down, and the key is the one pressed.
    if (pressed.key != event->key() ||
        (pressed.modifiers & ~event->modifiers()) != Qt::KeyboardModifiers()) {
        const QKeyEvent held(event->type(), pressed.key, event->modifiers() | pressed.modifiers,
                             event->nativeScanCode(), event->nativeVirtualKey(),
                             event->nativeModifiers(), event->text(), event->isAutoRepeat(),
                             event->count());
        ShortcutData::GetInstance().onKeyEvent(held);
        return;
    }
    ShortcutData::GetInstance().onKeyEvent(*event);
}

void HomePage::inputMethodEvent(QInputMethodEvent* event) {
    // Pre-edit text is still being composed; only committed text counts.
    updateEditingValue(event->commitString(),
                       event->commitString().isEmpty() && !event->preeditString().isEmpty());
    event->accept();
}

QVariant HomePage::inputMethodQuery(Qt::InputMethodQuery query) const {
    // A read-only client with nothing of its own to report.
    switch (query) {
        case Qt::ImEnabled:
            return true;
        case Qt::ImSurroundingText:
        case Qt::ImCurrentSelection:
            return QString();
        case Qt::ImCursorPosition:
        case Qt::ImAnchorPosition:
            return 0;
        case Qt::ImHints:
            return static_cast<int>(Qt::ImhNone);
        default:
            return BasePopupPanel::inputMethodQuery(query);
    }
}

void HomePage::updateEditingValue(const QString& text, bool composing) {
    if (text.isEmpty() || composing) return;
    if (LeftPanelMaster::bShowQuoteWall()) return;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return;
    post(topics::kClosePanel, true);
    post(topics::kShortcutOpenStockByStr, trimmed.toStdString());
}

}  // namespace quillon
