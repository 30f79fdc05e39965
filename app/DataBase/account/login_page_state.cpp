#include "app/DataBase/account/login_page_state.h"

#include <fmt/format.h>
#include <QPointer>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <nlohmann/json.hpp>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/user_default.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"
#include "app/packages/multi_window/multi_window.h"
#include "app/packages/platform/target_platform.h"
#include "app/packages/window_size/window_size_utils.h"
#include "engine/core/bound.h"
#include "engine/core/ports.h"
#include "engine/core/unawaited.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kAccountList = "accountList";
constexpr const char* kAutoLogin = "autoLogin";
constexpr const char* kPrivacyPolicy = "privacyPolicy";
constexpr const char* kVisitorCountry = "CN";
constexpr int kCalendarCount = 3;
constexpr double kDefaultHomeWidth = 1280;
constexpr double kDefaultHomeHeight = 720;

AccountNetwork* network() {
    return engine::port<AccountNetwork>();
}

MainWindowShell* shell() {
    return engine::port<MainWindowShell>();
}

TradingCalendars* calendars() {
    return engine::PortRegistry::current().require<TradingCalendars>();
}

std::string trimmed(const std::string& text) {
    return QString::fromStdString(text).trimmed().toStdString();
}

// The remembered accounts as stored: joined with ",", empty entries carry nothing.
std::vector<std::string> splitAccounts(const std::string& text) {
    std::vector<std::string> list;
    for (const QString& part : QString::fromStdString(text).split(QLatin1Char(',')))
        if (!part.isEmpty()) list.push_back(part.toStdString());
    return list;
}

std::string joinAccounts(const std::vector<std::string>& list) {
    std::string text;
    for (const std::string& account : list) {
        if (account.empty()) continue;
        if (!text.empty()) text += ",";
        text += account;
    }
    return text;
}

bool onWindows() {
    return TargetPlatform::GetInstance().isWindows();
}

void closeMainWindow() {
    if (MainWindowShell* s = shell())
        s->closeMainWindow();
    else
        GlobalStartup::closeMainWindow();
}

std::string textMember(const Json& object, const char* name) {
    const auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The system events of the main window, for as long as the window lives.
void onWindowEvent(const DataEvent& event) {
    if (event.type != DataEventType::system) return;
    const std::string* text = event.data.as<std::string>();
    const Json data = text ? Json::parse(*text, nullptr, /*allow_exceptions=*/false) : Json();
    if (!data.is_object()) return;
    const std::string name = textMember(data, "event");
    if (name == "windowShouldClose") {
        const auto force = data.find("force");
        const bool forced = force != data.end() && force->is_boolean() && force->get<bool>();
        MainWindowShell* s = shell();
        if (forced || !s || !s->homePageBuilt()) {
            closeMainWindow();
            return;
        }
        s->closeToSave([] { closeMainWindow(); });
    } else if (name == "openChart") {
        const std::string code = textMember(data, "code");
        StockInfo* stock = StockData::GetInstance().getStock(code);
        post(topics::kOpenStockInfo, stock);
    } else if (name == "windowMove") {
        if (MainWindowShell* s = shell()) s->saveWindowPos();
    }
}

void restoreHomeFrame() {
    window_size::getCurrentScreen().then([](const engine::Result<std::optional<Screen>>& screen) {
        if (!screen.ok() || !screen.value()) {
            LogUtils::e("home page: no screen to place the window on");
            return;
        }
        MainWindowShell* s = shell();
        const SavedWindowGeometry saved = s ? s->savedGeometry() : SavedWindowGeometry{};
        const Rect centred = LoginPageState::homeFrame((*screen)->visibleFrame, saved);
        const auto apply = [saved](const Rect& frame) {
            engine::leaveUnawaited(window_size::setWindowFrame(frame), "setWindowFrame");
            if (saved.maximized)
                engine::leaveUnawaited(window_size::setWindowMax(), "setWindowMax");
            if (onWindows())
                engine::leaveUnawaited(window_size::setWindowVisibility(true),
                                       "setWindowVisibility");
        };
        if (!onWindows()) {
            apply(centred);
            return;
        }
        MultiWindow::isCorrectPos(static_cast<int>(saved.left), static_cast<int>(saved.top))
            .then([apply, centred, saved](const engine::Result<std::optional<bool>>& correct) {
                if (correct.ok() && correct.value().value_or(false)) {
                    apply(Rect::fromLTWH(saved.left, saved.top, centred.width(), centred.height()));
                } else {
                    apply(centred);
                }
            });
    });
}

}  // namespace

LoginPageState::LoginPageState(QObject* parent)
    : QObject(parent ? parent : engine::Engine::current()),
      _areaItem(AreaData::GetInstance().defaultArea()) {
    _loginTimer.setParent(this);
    _loginTimer.setSingleShot(true);
    connect(&_loginTimer, &engine::Timer::timeout, this, [this] { onLoginTimeout(); });
    _calendarTimer.setParent(this);
    _calendarTimer.setSingleShot(true);
    _calendarTimer.setInterval(kDefaultCalendarRetry);
    connect(&_calendarTimer, &engine::Timer::timeout, this, [this] { onCalendarTimer(); });
}

LoginPageState::~LoginPageState() {
    dispose();
}

void LoginPageState::initState(std::optional<std::string> message, Completion autoDone) {
    _disposed = false;
    LoginWindowState::GetInstance().isShow = true;
    _areaItem = AreaData::GetInstance().defaultArea();
    hear(topics::kLoginElseWhere, [this] {
        if (isLoginPending()) onLoginElseWhere();
    });
    hear(topics::kFinishSymbolList, [this] {
        if (isLoginPending() && !_awaitingHome) onFinishSymbolList();
    });
    hear(topics::kLoginFail, [this](const std::string& error) {
        if (!isLoginPending()) return;
        onLoginFail(error);
        finish(
            {LoginOutcome::refused, network() ? network()->loginErrMsg(error) : std::string(), {}});
    });
    hear(topics::kLoginNetError, [this] {
        if (isLoginPending()) onLoginNetError();
    });
    hear(topics::kAreaChange, [this](const AreaItem& area) { setAreaItem(area); });
    hear(topics::kShowLoginPage, [this] { onShowLogin(); });
    hear(topics::kSelectAccount, [this](const std::string& account) { onSelectAccount(account); });
    hear(topics::kLoginExpire, [this] {
        if (isLoginPending()) loginExpire();
    });
    hear(topics::kLoginGatewayFail, [this](int code) {
        if (isLoginPending()) onLoginGatewayFail(code);
    });
    hear(topics::kEnterHomePage, [this] {
        if (_awaitingHome) enterHomePage();
    });
    // Each stage that moved on gives the next its own full time.
    for (const Topic<void>& progress : {topics::kLoginSuccess, topics::kNetConnectSuccess}) {
        hear(progress, [this] {
            if (isLoginPending() && !_awaitingHome && _loginTimer.isActive()) armLoginTimer();
        });
    }

    _agreed = UserDefault::GetBoolForKey(kPrivacyPolicy);
    _autoLogin = UserDefault::GetBoolForKey(kAutoLogin);
    const std::vector<std::string> accounts =
        splitAccounts(UserDefault::GetStringForKey(kAccountList));
    if (!accounts.empty()) _accountText = accounts.front();
    listenSystemEvent();
    if (message) _errorText = *message;
    changed();
    // The automatic login needs the stored token and visitor password, which arrive queued.
    QPointer<LoginPageState> self(this);
    UserData::GetInstance().loadStoredSecrets([self, autoDone = std::move(autoDone)] {
        if (self && !self->_disposed && self->startsAutomaticLogin())
            self->doAutoLogin(autoDone);
        else if (autoDone)
            autoDone({LoginOutcome::notStarted, {}, {}});
    });
}

void LoginPageState::dispose() {
    if (_disposed) return;
    _disposed = true;
    _loginTimer.stop();
    _calendarTimer.stop();
    // The page may go while its engine is being torn down: nothing is created then.
    engine::Engine* engine = engine::Engine::current();
    if (!engine) return;
    if (auto* state = engine->findSingleton<LoginWindowState>()) state->isShow = false;
    _observers.clear();
}

void LoginPageState::changed() {
    if (_changed) _changed();
}

// ---- Starting a login ----

void LoginPageState::start(LoginKind kind, Completion done) {
    switch (kind) {
        case LoginKind::automatic:
            doAutoLogin(std::move(done));
            return;
        case LoginKind::stored:
            if (!UserData::GetInstance().loadAccount()) {
                if (done) done({LoginOutcome::notStarted, {}, {}});
                return;
            }
            startLogin(std::move(done));
            showLogining();
            return;
        case LoginKind::account:
            checkLogin(std::move(done));
            return;
        case LoginKind::visitor:
            onPressQuickLogin(std::move(done));
            return;
    }
}

bool LoginPageState::doAutoLogin(Completion done) {
    if (!_autoLogin || !UserData::GetInstance().loadAccount()) {
        if (done) done({LoginOutcome::notStarted, {}, {}});
        return false;
    }
    // After the first frame: the page shows before the login starts.
    engine::singleShot(0, this, [this, done = std::move(done)] {
        startLogin(done);
        showLogining();
    });
    return true;
}

void LoginPageState::begin(Completion done) {
    if (_pending) finish({LoginOutcome::superseded, {}, {}});
    _pending = done ? std::move(done) : Completion([](const LoginResult&) {});
    _awaitingHome = false;
    armLoginTimer();
}

void LoginPageState::armLoginTimer() {
    _loginTimer.start(_loginTimeout);
}

void LoginPageState::startLogin(Completion done) {
    begin(std::move(done));
    const UserData& user = UserData::GetInstance();
    AccountNetwork* s = network();
    const bool byToken = !user.getToken().empty();
    if (!s) {
        LogUtils::e("login: no login service wired in");
        onLoginNetError();
        return;
    }
    if (byToken)
        s->requestLoginByToken(user.getToken());
    else
        s->requestLogin(user.getAccount(), user.getPassword(), user.getCountryCode(),
                        user.isVisitor() ? 1 : 0);
}

void LoginPageState::checkLogin(Completion done) {
    const auto reject = [this, &done](const QString& shown) {
        const std::string text = shown.toStdString();
        showError(text);
        if (done) done({LoginOutcome::rejected, text, {}});
    };
    if (!_agreed) return reject(S().loginTips_7());
    if (_accountText.empty()) return reject(S().accountErr());
    if (_passwordText.empty()) return reject(S().errPasswordNil());
    if (UserData::GetInstance().getLoginFailTime() < kFailuresBeforeVerification) {
        doLogin(std::move(done));
        return;
    }
    SlideVerification* verify = engine::port<SlideVerification>();
    if (!verify) {
        LogUtils::e("login: the slide verification is not available");
        if (done) done({LoginOutcome::rejected, {}, {}});
        return;
    }
    QPointer<LoginPageState> self(this);
    verify->openSlideVerify([self, done = std::move(done)] {
        if (self && !self->_disposed) self->doLogin(done);
    });
}

void LoginPageState::doLogin(Completion done) {
    sendLog("登录");
    begin(std::move(done));
    showLogining();
    AccountNetwork* s = network();
    if (!s) {
        LogUtils::e("login: no login service wired in");
        onLoginNetError();
        return;
    }
    s->requestLogin(trimmed(_accountText), passwordAsSent(_passwordText), _areaItem.strCode, 0);
}

void LoginPageState::onPressQuickLogin(Completion done) {
    sendLog("游客登录");
    begin(std::move(done));
    AccountNetwork* s = network();
    UserData& user = UserData::GetInstance();
    // "Visitor_Users" is stored by the accepted reply: a visitor login that fails leaves the
    // account the next start uses as it was.
    if (!s) {
        LogUtils::e("login: no login service wired in");
        onLoginNetError();
    } else if (user.loadVisitorAccount()) {
        s->requestLogin(user.getAccount(), user.getPassword(), kVisitorCountry, 1);
    } else {
        s->requestFastRegister();
    }
}

// ---- Outcomes ----

void LoginPageState::finish(LoginResult result) {
    _loginTimer.stop();
    _calendarTimer.stop();
    _awaitingHome = false;
    Completion done = std::exchange(_pending, nullptr);
    if (done) done(result);
}

void LoginPageState::returnToForm(const std::string& error) {
    _showLoginForm = true;
    _loggingIn = false;
    if (!error.empty()) _errorText = error;
    changed();
}

void LoginPageState::showLogining() {
    if (!_accountText.empty()) _loggingInAccount = _accountText;
    _showLoginForm = false;
    _loggingIn = true;
    changed();
}

void LoginPageState::showError(const std::string& text) {
    _errorText = text;
    changed();
}

void LoginPageState::onLoginFail(const std::string& text) {
    returnToForm(network() ? network()->loginErrMsg(text) : std::string());
}

void LoginPageState::onLoginNetError() {
    _autoLogin = false;
    const std::string text = Own().loginNetworkFailed().toStdString();
    returnToForm(text);
    finish({LoginOutcome::networkError, text, {}});
}

void LoginPageState::loginExpire() {
    const std::string text = Own().loginSessionExpired().toStdString();
    returnToForm(text);
    finish({LoginOutcome::expired, text, {}});
}

void LoginPageState::onLoginGatewayFail(int code) {
    const std::string text = Own().loginGatewayFailed().toStdString() + std::to_string(code);
    returnToForm(text);
    finish({LoginOutcome::gatewayFailed, text, code});
}

void LoginPageState::onLoginTimeout() {
    if (!isLoginPending()) return;
    LogUtils::e(fmt::format("login: no outcome within {} ms; taken as a network error",
                            _loginTimeout.count()));
    onLoginNetError();
}

void LoginPageState::onLoginElseWhere() {
    // The user decides at their own pace.
    _loginTimer.stop();
    GlobalDialogs::HideLoading();
    DialogRequest request;
    request.message = Own().loginElsewhere();
    request.barrierDismissible = false;
    request.strCancel = S().cancel();
    request.strOK = S().ok();
    QPointer<LoginPageState> self(this);
    GlobalDialogs::ShowDialog(nullptr, std::move(request))
        .then([self](const engine::Result<std::optional<bool>>& answer) {
            if (!self || self->_disposed || !self->isLoginPending()) return;
            const bool loginHere = answer.ok() && answer->value_or(false);
            if (AccountNetwork* s = network()) s->requestLoginElseWhere(loginHere);
            if (loginHere) {
                self->armLoginTimer();
                return;
            }
            if (UserData::GetInstance().exitAccount()) {
                self->loginAsStoredVisitor();
                return;
            }
            self->onShowLogin();
            self->finish({LoginOutcome::declined, {}, {}});
        });
}

void LoginPageState::loginAsStoredVisitor() {
    const UserData& user = UserData::GetInstance();
    armLoginTimer();
    if (AccountNetwork* s = network())
        s->requestLogin(user.getAccount(), user.getPassword(), user.getCountryCode(), 1);
}

void LoginPageState::onFinishSymbolList() {
    recordAccount();
    _loginTimer.stop();
    _awaitingHome = true;
    // Whichever way the home page is entered, the remote configuration is taken.
    getNetworkConfig();
    TradingCalendars* s = calendars();
    if (!s) {
        LogUtils::e("login: no trading calendars to wait for");
        enterHomePage();
        return;
    }
    if (s->calendarFinished() >= kCalendarCount) {
        enterHomePage();
        return;
    }
    downloadConfig();
    _calendarRetries = 0;
    _calendarTimer.start();
}

void LoginPageState::setCalendarRetryInterval(std::chrono::milliseconds interval) {
    _calendarTimer.setInterval(interval);
}

void LoginPageState::onCalendarTimer() {
    if (!_awaitingHome) return;
    TradingCalendars* s = calendars();
    const int finished = s ? s->calendarFinished() : 0;
    if (finished >= kCalendarCount || _calendarRetries >= kCalendarRetries) {
        if (finished < kCalendarCount)
            LogUtils::e(fmt::format(
                "trading calendars: {} of {} stored after {} retries; entering the home page",
                finished, kCalendarCount, _calendarRetries));
        enterHomePage();
        return;
    }
    ++_calendarRetries;
    LogUtils::i(fmt::format("trading calendars: {} of {} stored; retry {}", finished,
                            kCalendarCount, _calendarRetries));
    downloadConfig();
    _calendarTimer.start();
}

// ---- Steps ----

void LoginPageState::recordAccount() {
    if (UserData::GetInstance().isVisitor()) return;
    const std::vector<std::string> list = rememberAccount(
        splitAccounts(UserDefault::GetStringForKey(kAccountList)), trimmed(_accountText));
    UserDefault::SetStringForKey(kAccountList, joinAccounts(list));
    UserDefault::SetBoolForKey(kAutoLogin, _autoLogin);
}

std::vector<std::string> LoginPageState::rememberAccount(std::vector<std::string> list,
                                                         const std::string& account) {
    std::erase(list, account);
    while (list.size() > static_cast<std::size_t>(kMaxRememberedAccounts - 1))
        list.pop_back();
    list.insert(list.begin(), account);
    std::erase(list, std::string());
    return list;
}

void LoginPageState::getNetworkConfig() {
    const std::string url = Config::GetInstance().getString("ConfigUrl");
    AccountNetwork* s = network();
    if (!s || url.empty()) {
        LogUtils::e("login: the configuration cannot be downloaded");
        return;
    }
    s->http({.method = AccountRequest::Method::get, .url = url}, [](const AccountReply& reply) {
        if (reply.status == 200) Config::GetInstance().mergeDownloadedText(reply.body);
    });
}

void LoginPageState::downloadConfig() {
    TradingCalendars* s = calendars();
    if (s && s->calendarFinished() < kCalendarCount) s->startCalendarDownloads();
}

void LoginPageState::enterHomePage() {
    _calendarTimer.stop();
    if (const auto released = MultiWindow::setDisableResize(false); !released.ok())
        LogUtils::e("home page: resizing stays off: " + released.failure().message);
    GlobalStartup::initGlobalScale();
    if (onWindows())
        engine::leaveUnawaited(window_size::setWindowVisibility(false), "setWindowVisibility");
    // The frame is set once the home page has been laid out, by the window, not by this page.
    engine::singleShot(kFrameRestoreDelay, &engine::Engine::requireCurrent(),
                       [] { restoreHomeFrame(); });
    if (MainWindowShell* s = shell())
        s->pushHomePage();
    else
        LogUtils::e("login: no home page to enter");
    finish({LoginOutcome::enteredHome, {}, {}});
}

Rect LoginPageState::homeFrame(const Rect& visible, const SavedWindowGeometry& saved) {
    // Above 100 % every screen is laid out larger: the window takes the default size times the
    // scale (within the screen), so the home page has the room it has at 100 %.
    const double scale = std::max(1.0, GlobalStartup::sGlobalScale());
    const double needWidth =
        std::min(std::trunc(visible.width()), std::trunc(kDefaultHomeWidth * scale));
    const double needHeight = std::min(visible.height(), std::trunc(kDefaultHomeHeight * scale));
    double width = saved.width;
    double height = saved.height;
    if (width == 0 || height == 0) {
        width = needWidth;
        height = needHeight;
    } else if (scale > 1) {
        width = std::max(width, needWidth);
        height = std::max(height, needHeight);
    }
    return Rect::fromLTWH(visible.left + std::round((visible.width() - width) / 2),
                          visible.top + std::round((visible.height() - height) / 2), width, height);
}

void LoginPageState::listenSystemEvent() {
    LoginWindowState& state = LoginWindowState::GetInstance();
    if (state.bInitListener || !TargetPlatform::GetInstance().isDesktop()) return;
    MultiWindow* window = MultiWindow::current();
    if (!window) {
        LogUtils::e("login: no running window to listen to");
        return;
    }
    auto events = window->events();
    if (!events.ok()) {
        LogUtils::e("login: no window events: " + events.failure().message);
        return;
    }
    state.bInitListener = true;
    state.windowEvents = events->listen([](const DataEvent& event) { onWindowEvent(event); });
}

void LoginPageState::sendLog(const std::string& object) {
    if (AccountNetwork* s = network()) s->sendLoginClick(object);
}

// ---- Page actions ----

void LoginPageState::setPasswordText(std::string text) {
    _passwordText = std::move(text);
    if (_errorText.empty()) return;
    _errorText.clear();
    changed();
}

void LoginPageState::setShowPassword(bool show) {
    _showPassword = show;
    changed();
}

void LoginPageState::setAgreed(bool agreed) {
    _agreed = agreed;
    if (storesAgreement()) UserDefault::SetBoolForKey(kPrivacyPolicy, agreed);
    _errorText.clear();
    changed();
}

void LoginPageState::setAutoLogin(bool on) {
    _autoLogin = on;
    changed();
}

void LoginPageState::setAreaItem(const AreaItem& area) {
    _areaItem = area;
    changed();
}

void LoginPageState::onPressRegister() {
    sendLog("注册");
    _showRegister = true;
    _showLoginForm = false;
    changed();
}

void LoginPageState::onPressForgot() {
    sendLog("忘记密码");
    _showForgot = true;
    _showLoginForm = false;
    changed();
}

void LoginPageState::onPressSetting() {
    _showProxy = true;
    _showLoginForm = false;
    changed();
}

void LoginPageState::onShowLogin() {
    _showRegister = false;
    _showForgot = false;
    _showProxy = false;
    _loggingIn = false;
    _showLoginForm = true;
    changed();
}

void LoginPageState::onSelectAccount(const std::string& account) {
    _accountText = account;
    changed();
}

std::vector<std::string> LoginPageState::onShowAccount() {
    std::vector<std::string> list = splitAccounts(UserDefault::GetStringForKey(kAccountList));
    if (list.empty()) showError(Own().loginNoAccounts().toStdString());
    return list;
}

}  // namespace quillon
