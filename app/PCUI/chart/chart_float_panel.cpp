/*
 * Runs a chart window from its start argument to its closing. init reads the argument into
 * ChartFloatData, the constructor registers the receive queue, the listeners and the one-second
 * timer, and the catalogue's arrival switches the view from the loading text to the charts.
 * Messages from the main window pass through onWindowEvent to onOperation; in the other direction,
 * tick sends the subscription sets that changed. rebuild replaces the whole content, choosing its
 * parts by loaded_ and the full-screen setting.
 */
#include "app/PCUI/chart/chart_float_panel.h"

#include <fmt/format.h>

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/DataBase/account/account_scope.h"
#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/hot_search_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/time_zone_data.h"
#include "app/DataBase/favorites/favorites_data.h"
#include "app/DataBase/kline/chart_kline_sources.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/settings/shortcut_data.h"
#include "app/DataBase/windows/multi_window_manager.h"
#include "app/DataBase/windows/multi_window_operate.h"
#include "app/NetModule/TransactionMsg/handle_futures_metal_msg.h"
#include "app/NetModule/TransactionMsg/handle_icbc_metal_msg.h"
#include "app/NetModule/TransactionMsg/handle_trade_msg.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/handle_msg.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/chart/chart_panel_master.h"
#include "app/PCUI/shell/caption_panel.h"
#include "app/PCUI/shell/home_page_size_change_listener.h"
#include "app/PCUI/shell/top_panel.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_temp_data.h"
#include "app/UI/common/dialogs/home_context.h"
#include "app/UI/common/dialogs/remind_panel.h"
#include "app/generated/l10n.h"
#include "app/packages/multi_window/data_event.h"
#include "app/packages/multi_window/multi_window.h"
#include "app/packages/window_size/window_size_utils.h"
#include "engine/core/bound.h"
#include "engine/core/engine.h"
#include "engine/core/ports.h"
#include "engine/core/unawaited.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

ChartFloatData& floatData() {
    return ChartFloatData::GetInstance();
}

// Equal when both have the same members, in any order.
bool sameSet(const CodeSet& a, const CodeSet& b) {
    // With equal sizes one direction is enough: {A, B} against {A, C} already fails at B.
    if (a.size() != b.size()) return false;
    return std::all_of(a.begin(), a.end(), [&](const std::string& t) { return b.contains(t); });
}

// Sends the whole set, not the difference. A set that becomes empty is sent once too; one that is
// empty from the start is not, since the stored set begins empty.
void report(const char* op, CodeSet now, CodeSet& last) {
    if (sameSet(now, last)) return;
    MultiWindowOperate::EmitToMainWindow(op, {{"data", Json(now.items())}});
    last = std::move(now);
}

// The trading state the main window hands over, for the trading managers of this window.
void initTradeData(const Json& message) {
    auto* trade = engine::PortRegistry::current().optional<FloatTradeState>();
    const auto futures = message.find("futudata");
    const auto simulated = message.find("simulateddata");
    const bool futuresGiven = futures != message.end() && futures->is_object();
    const bool simulatedGiven = simulated != message.end() && simulated->is_object();
    if (!trade) {
        if (futuresGiven || simulatedGiven)
            LogUtils::i("chart window: no trading managers take the handed-over trading state");
        return;
    }
    if (futuresGiven) trade->initFuturesFloatData(*futures);
    if (simulatedGiven) trade->initSimulatedFloatData(*simulated);
}

// The user that the main window's start argument or "loginSuccess" names: another one than the
// window had ends the window's account, and its stores drop what was handed over for the last.
void followSignedIn(const Json& data) {
    const auto id = data.find("userID");
    const auto visitor = data.find("isVisitor");
    if (id == data.end() || visitor == data.end() || !visitor->is_boolean()) return;
    // The prefix keeps visitor 7 and user 7 apart. dump() writes JSON text, so the number 7 and
    // the string "7" also count as different users.
    AccountScope::GetInstance().signedIn(
        fmt::format("{}:{}", visitor->get<bool>() ? "visitor" : "user", id->dump()));
}

}  // namespace

void ChartFloatPanel::init(std::span<const std::string> args) {
    // The main window takes the stored scale as it leaves its login page, which this window
    // never shows: it takes it here, before its first view, so both draw alike and a new scale
    // reaches it at the restart that applies it.
    GlobalStartup::initGlobalScale();
    // An argument with a leading '-' is taken as a switch, not as JSON; mapLaunchData then stays
    // an empty object.
    if (args.empty() || args.front().empty() || args.front().front() == '-') return;
    // With exceptions off, malformed text gives a discarded value, which the object test below
    // turns away.
    Json data = Json::parse(args.front(), nullptr, false);
    if (!data.is_object()) {
        LogUtils::e("chart window: the start argument is not a JSON object");
        return;
    }
    if (const auto title = data.find("title"); title != data.end() && title->is_string())
        CaptionPanel::strTitle() = title->get<std::string>();
    // The account comes first, so that a change of user clears the stores before this user's state
    // goes in.
    followSignedIn(data);
    initTradeData(data);
    // Moved last, as both calls above read it. loadFinish unpacks it once the catalogue is there.
    floatData().mapLaunchData = std::move(data);
}

void ChartFloatPanel::setKlineSubscribe() {
    report("setKLineQuote", QuoteSubscribeRegistry::GetInstance().joinKline(),
           floatData().vtLastKlineQuote);
}

void ChartFloatPanel::setShortSubscribe() {
    report("setShortQuote", QuoteSubscribeRegistry::GetInstance().joinShort(),
           floatData().vtLastShortQuote);
}

// The chart headers and range statistics of this window need full quotes too.
void ChartFloatPanel::setAdvQuoteSubscribe() {
    report("setAdvQuote", QuoteSubscribeRegistry::GetInstance().joinAdv(),
           floatData().vtLastAdvQuote);
}

// The long-short bars of this window's charts are subscribed through the main window too.
void ChartFloatPanel::setLongShortSubscribe() {
    report("setLongShort", QuoteSubscribeRegistry::GetInstance().joinLongShort(),
           floatData().vtLastLongShort);
}

// The order matters: the settings are loaded before the skin is read from them, and the listeners
// stand before downloadFile at the end, which may post its topic at once.
ChartFloatPanel::ChartFloatPanel(QWidget* parent) : BasePopupPanel(parent), BasePageState(this) {
    setObjectName("chartFloatPanel");
    setFocusPolicy(Qt::StrongFocus);
    // The window's handlers poll its own receive queue from now on.
    HandleMsg::GetInstance();
    HandleTradeMsg::GetInstance();
    HandleFuturesMetalMsg::GetInstance();
    HandleIcbcMetalMsg::GetInstance();
    SettingNotify::init();
    // Without a multi-window host queueIndex_ stays -1, and the destructor then has no queue to
    // unregister.
    if (const MultiWindow* window = MultiWindow::current()) {
        queueIndex_ = window->index();
        SocketHelper::registMsgPacket(queueIndex_);
    }
    klineSources_ = std::make_unique<ChartKlineSources>();
    SettingData::GetInstance().loadDataFromLocal();
    SkinMgr::setSkinIndex(static_cast<int>(SettingData::GetInstance().skin.get()));
    finishObserver_ = observe(topics::kFinishSymbolList, [this] { onFinishSymbolList(); });
    addNotify(topics::kFullScreen, [this] { rebuild(); });
    if (MultiWindow* window = MultiWindow::current()) {
        auto stream = window->events();
        if (stream.ok()) {
            events_ = stream->listen([this](const DataEvent& event) { onWindowEvent(event); });
        } else {
            // Not fatal: the window still opens, but the stream brings no calls to onWindowEvent.
            LogUtils::e("chart window: no window messages: " + stream.failure().message);
        }
    }
    timer_ = std::make_unique<engine::Timer>(this);
    timer_->setInterval(kReportIntervalMs);
    QObject::connect(timer_.get(), &QTimer::timeout, this, [this] { tick(); });
    timer_->start();
    initState();
    rebuild();
    // Posts "finishSymbolList" at once when the catalogue is there already.
    StockData::GetInstance().downloadFile();
}

ChartFloatPanel::~ChartFloatPanel() {
    if (queueIndex_ >= 0) SocketHelper::unregistMsgPacket(queueIndex_);
}

// The joined sets are compared here once a second, so a changed subscription reaches the main
// window with a delay of about a second, and several changes in between go out as one message per
// set.
void ChartFloatPanel::tick() {
    UserData::GetInstance().updateServerTime();
    TimeZoneData::UpdateTimeDiffHour();
    setKlineSubscribe();
    setShortSubscribe();
    setAdvQuoteSubscribe();
    setLongShortSubscribe();
}

// On a 1920 x 1080 area at scale 1.1 the width becomes at least trunc(1920 * 0.8 * 1.1) = 1689 and
// the height at least 950. From scale 1.25 up the product covers the whole side, and min holds the
// frame to the area.
Rect ChartFloatPanel::openingFrame(const Rect& frame, const Rect& visible, double scale) {
    if (scale <= 1 || visible.width() <= 0 || visible.height() <= 0) return frame;
    const auto side = [scale](double now, double room) {
        return std::min(room, std::max(now, std::trunc(room * kOpeningShare * scale)));
    };
    const double width = side(frame.width(), visible.width());
    const double height = side(frame.height(), visible.height());
    const auto start = [](double centre, double length, double from, double to) {
        // A frame centred at 1400 and grown to 1689 would start at 556 and run past 1920; clamp
        // moves it to 231. The length is at most the room, so the clamp bounds stay in order.
        return std::clamp(std::round(centre - length / 2), from, to - length);
    };
    return Rect::fromLTWH(
        start((frame.left + frame.right) / 2, width, visible.left, visible.right),
        start((frame.top + frame.bottom) / 2, height, visible.top, visible.bottom), width, height);
}

// The main window sizes a new window at 100 %; a maximised one fills its screen anyway.
void ChartFloatPanel::growToScale() {
    const double scale = GlobalStartup::sGlobalScale();
    if (scale <= 1) return;
    // Both answers arrive later, when the panel may be gone, so each callback tests the guard
    // first.
    QPointer<ChartFloatPanel> self(this);
    window_size::isWindowZoom().then([self, scale](const engine::Result<bool>& zoomed) {
        if (!self || !zoomed.ok() || zoomed.value()) return;
        window_size::getWindowInfo().then(
            [self, scale](const engine::Result<PlatformWindow>& info) {
                if (!self || !info.ok() || !info->screen) return;
                const Rect frame = openingFrame(info->frame, info->screen->visibleFrame, scale);
                if (frame == info->frame) return;
                engine::leaveUnawaited(window_size::setWindowFrame(frame), "chart window frame");
            });
    });
}

void ChartFloatPanel::showEvent(QShowEvent* event) {
    BasePopupPanel::showEvent(event);
    // Show events can come again after a hide or a restore; growing the frame again would undo a
    // size the user chose.
    if (shown_) return;
    shown_ = true;
    growToScale();
    // After the first frame.
    engine::singleShot(0, this, [] { MultiWindowOperate::EmitToMainWindow("initOtherWindow"); });
}

// Sends initOtherWindow in addition to the one from the first show, now that the window's data is
// loaded. kFinished goes last, when the views built by loadFinish exist to hear it.
void ChartFloatPanel::onFinishSymbolList() {
    UserData::GetInstance().setDataFinish(true);
    loadFinish();
    MultiWindowOperate::EmitToMainWindow("initOtherWindow");
    post(topics::kFinished);
}

void ChartFloatPanel::loadFinish() {
    // Set before rebuild, which picks the chart view by it. The raised key marks new content; a
    // rebuild for full screen keeps the key.
    loaded_ = true;
    ++contentKey_;
    onLoginSuccess(floatData().mapLaunchData);
    rebuild();
}

// Runs at load and again at each loginSuccess, so every step here must bear repeating.
void ChartFloatPanel::onLoginSuccess(const Json& data) {
    HotSearchData& hot = HotSearchData::GetInstance();
    hot.loadRecordFromLocal();
    hot.loadHistoryFromLocal();
    ShortcutData::GetInstance().loadDataFromLocal();
    IndicatorTempData::GetInstance().loadDataFromLocal();
    FavoritesData::GetInstance().loadFloatFromLocal();
    UserData::GetInstance().unpackFloatData(data);
}

void ChartFloatPanel::onWindowEvent(const DataEvent& event) {
    // A system event saves the position whoever sent it; the sender is checked only for the rest.
    if (event.type == DataEventType::system) {
        HomePageSizeChangeListener::saveWindowPos();
        return;
    }
    if (event.from != std::optional<std::string>("main")) return;
    const std::string* text = event.data.as<std::string>();
    const Json message = text ? Json::parse(*text, nullptr, false) : Json(nullptr);
    if (!message.is_object()) {
        LogUtils::i("chart window: a message from the main window that is not an op message");
        return;
    }
    onOperation(message);
}

// Carries out one op per message. An unknown op falls through without a log entry.
void ChartFloatPanel::onOperation(const Json& message) {
    const auto opIt = message.find("op");
    if (opIt == message.end() || !opIt->is_string()) return;
    const std::string op = opIt->get<std::string>();
    if (op == "restore") {
        if (MultiWindow* window = MultiWindow::current()) window->isClosed = false;
    } else if (op == "historyChange") {
        HotSearchData::GetInstance().loadHistoryFromLocal();
    } else if (op == "FavoritesChange") {
        const Json code = message.value("data", Json(nullptr));
        FavoritesData::GetInstance().onFavoritesChangeMessage(
            code.is_string() ? code.get<std::string>() : std::string());
    } else if (op == "loginSuccess") {
        // Ahead of onLoginSuccess, so the last user's data is dropped before this user's is
        // unpacked.
        followSignedIn(message);
        // The window's load, when it comes later, takes this user and not the start's.
        for (const auto& [key, value] : message.items())
            if (key != "op") floatData().mapLaunchData[key] = value;
        onLoginSuccess(message);
    } else if (op == "initCharWindow") {
        initTradeData(message);
    } else if (op == "dataSynchronize") {
        post(topics::kDataChange, message);
    } else if (op == "windowsLoading") {
        const auto loading = message.find("inLoading");
        // Only a boolean true shows the overlay; false, a missing flag or another type hides it.
        if (loading != message.end() && loading->is_boolean() && loading->get<bool>()) {
            GlobalDialogs::ShowLoadingTime(S().loading().toStdString(), kLoadingTimeoutS);
        } else {
            GlobalDialogs::HideLoading();
        }
    } else if (op == "reconnect") {
        // Looks the manager up without creating one: a window that has none yet has nothing to
        // reconnect.
        if (ChartManager* charts = engine::Engine::requireCurrent().findSingleton<ChartManager>())
            charts->onReconnect();
    } else if (op == "closeChild") {
        // The delay lets this handler return to the event stream before the window closes.
        engine::singleShot(kCloseDelayMs, this, [] { MultiWindowManager::GetInstance().Close(); });
    } else if (op == "bringToTop") {
        engine::leaveUnawaited(window_size::setBringToTop(), "bring chart window to top");
    }
}

// Builds a complete new tree and swaps it in, so the content widgets carry no state over a
// rebuild; what must last belongs in the stores or in this panel.
void ChartFloatPanel::rebuild() {
    HomeContext::setBuildContext(this);
    const bool fullScreen = SettingData::GetInstance().fullScreen;
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!fullScreen) column->addWidget(new CaptionPanel(inner));
    if (loaded_) {
        if (!fullScreen) column->addWidget(new TopPanel(inner));
        column->addSpacing(2);
        column->addWidget(new ChartPanelMaster(inner), 1);
    } else {
        // An empty filler: the loading text is painted by paintEvent on the panel behind it.
        auto* loading = new QWidget(inner);
        loading->setObjectName("chartFloatLoading");
        column->addWidget(loading, 1);
    }
    inner->setProperty("contentKey", contentKey_);
    QWidget* next = new HomePageSizeChangeListener(inner, this);
    auto* layout = qobject_cast<QVBoxLayout*>(this->layout());
    if (!layout) {
        layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    if (content_) {
        // replaceWidget hands back the old layout item, which the caller must delete, but leaves
        // the widget alive. The widget goes through deleteLater, because a rebuild can be started
        // by a notification raised from inside the old content.
        delete layout->replaceWidget(content_, next);
        content_->hide();
        content_->deleteLater();
    } else {
        layout->addWidget(next);
    }
    content_ = next;
    next->show();
    // Repaints the panel itself, whose loading text depends on loaded_.
    update();
}

void ChartFloatPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), SkinMgr::s_iSkinIndex() != 0 ? SkinMgr::Bg() : SkinMgr::MinorBg());
    if (loaded_) return;
    const TextStyle& style = Font::TipFont_DefaultSize_NormalWeight();
    p.setFont(style.font());
    p.setPen(style.color);
    p.drawText(rect(), Qt::AlignCenter, S().loading());
}

void ChartFloatPanel::keyPressEvent(QKeyEvent* event) {
    // Qt passes keys that a focused child ignores up to its parents, so shortcuts also work from
    // inside the content, while a text field keeps the keys it accepts.
    ShortcutData::GetInstance().onKeyEvent(*event);
}

void ChartFloatPanel::keyReleaseEvent(QKeyEvent* event) {
    ShortcutData::GetInstance().onKeyEvent(*event);
}

void ChartFloatPanel::mousePressEvent(QMouseEvent* event) {
    // A tap takes the keyboard away from text fields, so the shortcuts work again.
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    BasePopupPanel::mousePressEvent(event);
}

}  // namespace quillon
