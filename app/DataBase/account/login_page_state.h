#pragma once

#include <QObject>
#include <any>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/DataBase/account/area_data.h"
#include "app/DataBase/account/login_services.h"
#include "app/NetModule/events/notify_center.h"
#include "app/packages/window_size/platform_window.h"
#include "engine/async/stream.h"
#include "engine/core/bound.h"
#include "engine/core/singleton.h"

namespace quillon {

// The ways a login starts.
enum class LoginKind {
    automatic,  // the stored account, when "autoLogin" is on and one is stored
    stored,     // the stored account: a token login when a token is stored, else its password
    account,    // the typed account and password, after the page's checks
    visitor,    // the stored visitor account, or a newly registered one
};

// How a started login ended; each start gets exactly one.
enum class LoginOutcome {
    enteredHome,    // accepted, gateway logged in, catalogue loaded, home page entered
    refused,        // the login service refused ("loginFail")
    networkError,   // no connection to the login service, or no answer in time
    expired,        // a token login was refused ("loginExpire")
    gatewayFailed,  // the quote gateway refused the session login
    declined,       // the push-out question was declined and no visitor account is stored
    rejected,       // the page's own checks stopped it; nothing was sent
    notStarted,     // nothing to log in with (automatic login off or nothing stored)
    superseded,     // another login was started before this one ended
};

struct LoginResult {
    LoginOutcome outcome = LoginOutcome::notStarted;
    // The text the page shows for it (the error line); may be empty.
    std::string text;
    // The gateway's result code of gatewayFailed.
    std::optional<int> code;
};

// What lives as long as the window, not as long as one login page.
struct LoginWindowState : engine::Singleton<LoginWindowState> {
    // A login page exists (the home page does not save the window position meanwhile).
    bool isShow = false;
    // The window-event listener is installed; it keeps serving the home page.
    bool bInitListener = false;
    engine::Subscription windowEvents;
};

// The login controller of the full and the popup login page, in the main window: the automatic,
// account and visitor logins, the reaction to every outcome the network base posts, the
// push-out question, the remembered accounts, the downloads before the home page and the
// window frame once it is entered. A page owns one, renders its state after every `changed`
// call, feeds it the typed texts and calls the actions; each action that starts a login takes
// a completion that gets that login's one outcome. Every start has a time-out ending in the
// network-error outcome; the trading-calendar downloads are retried and the home page is
// entered after the last retry even when they failed. The popup page derives and replaces the
// steps marked as popup steps.
class LoginPageState : public QObject {
    Q_OBJECT

  public:
    using Completion = std::function<void(const LoginResult&)>;

    static constexpr std::chrono::milliseconds kDefaultLoginTimeout{45'000};
    static constexpr std::chrono::milliseconds kDefaultCalendarRetry{10'000};
    static constexpr int kCalendarRetries = 3;
    static constexpr std::chrono::milliseconds kFrameRestoreDelay{800};
    static constexpr int kMaxRememberedAccounts = 3;
    static constexpr int kFailuresBeforeVerification = 3;

    // The page's texts as the Simplified Chinese window shows them.
    static constexpr const char* kAgreementText = "请勾选《服务条款》和《隐私政策》";
    static constexpr const char* kEmptyAccountText = "账号不能为空";
    static constexpr const char* kEmptyPasswordText = "密码不能为空";
    static constexpr const char* kNetErrorText = "网络连接失败，请检查网络设置";
    static constexpr const char* kExpiredText = "会话已过期，请重新登录";
    static constexpr const char* kGatewayFailText = "网关登录失败，错误代码： ";
    static constexpr const char* kElseWhereText =
        "此账号已在其它地方登录，现在登录对方将会被强制下线,是否继续登录？";
    static constexpr const char* kNoAccountsText = "暂无登录过账号记录";
    static constexpr const char* kLoggingInText = "登录中";

    explicit LoginPageState(QObject* parent = nullptr);
    ~LoginPageState() override;

    // The page's set-up: observers, preferences, the first remembered account, the stored
    // secrets and then the automatic login (whose outcome goes to `autoDone`), the window-event
    // listener; `message` becomes the error line.
    void initState(std::optional<std::string> message = std::nullopt, Completion autoDone = {});
    // Removes the observers and stops the timers; the window-event listener stays.
    void dispose();
    // Called after every change of the state below.
    void setOnChanged(std::function<void()> changed) { _changed = std::move(changed); }

    // ---- Starting a login ----
    void start(LoginKind kind, Completion done = {});
    // True when the automatic login started.
    bool doAutoLogin(Completion done = {});
    void startLogin(Completion done = {});
    void onPressLogin(Completion done = {}) { checkLogin(std::move(done)); }
    // Popup step: the checks before an account login.
    virtual void checkLogin(Completion done = {});
    void doLogin(Completion done = {});
    void onPressQuickLogin(Completion done = {});

    // ---- Page actions ----
    void setAccountText(std::string text) { _accountText = std::move(text); }
    void setPasswordText(std::string text);
    void setShowPassword(bool show);
    // The box writes "privacyPolicy" at once and clears a shown error.
    void setAgreed(bool agreed);
    // Written to "autoLogin" only by the next successful login.
    void setAutoLogin(bool on);
    void setAreaItem(const AreaItem& area);
    void onPressRegister();
    void onPressForgot();
    void onPressSetting();
    void onShowLogin();
    void onSelectAccount(const std::string& account);
    // The remembered accounts, newest first; shows "暂无登录过账号记录" when there is none.
    std::vector<std::string> onShowAccount();

    // ---- State the page renders ----
    const std::string& accountText() const { return _accountText; }
    const std::string& passwordText() const { return _passwordText; }
    bool showPassword() const { return _showPassword; }
    bool agreed() const { return _agreed; }
    bool autoLogin() const { return _autoLogin; }
    const AreaItem& areaItem() const { return _areaItem; }
    bool showRegister() const { return _showRegister; }
    bool showLoginForm() const { return _showLoginForm; }
    bool showForgot() const { return _showForgot; }
    bool showProxy() const { return _showProxy; }
    bool loggingIn() const { return _loggingIn; }
    const std::string& loggingInAccount() const { return _loggingInAccount; }
    const std::string& errorText() const { return _errorText; }
    // A login was started and has not ended yet.
    bool isLoginPending() const { return static_cast<bool>(_pending); }

    // ---- Steps other parts reuse ----
    void recordAccount();
    void getNetworkConfig();
    void downloadConfig();
    void enterHomePage();
    void listenSystemEvent();
    void sendLog(const std::string& object);

    // The home page's frame on a screen's visible area: the saved size, or 1280 x 720 at most;
    // centred.
    static Rect homeFrame(const Rect& visible, const SavedWindowGeometry& saved);
    // The remembered accounts after a login as `account`: newest first, no repeats, at most 3.
    static std::vector<std::string> rememberAccount(std::vector<std::string> list,
                                                    const std::string& account);

    // Tests shorten the waits.
    void setLoginTimeout(std::chrono::milliseconds timeout) { _loginTimeout = timeout; }
    void setCalendarRetryInterval(std::chrono::milliseconds interval);

  protected:
    // Popup steps.
    // Whether ticking the agreement box writes "privacyPolicy" (the full page's box does).
    virtual bool storesAgreement() const { return true; }
    // Whether the set-up starts the automatic login (the full page does).
    virtual bool startsAutomaticLogin() const { return true; }
    virtual void showLogining();
    virtual void showError(const std::string& text);
    virtual void onLoginFail(const std::string& text);
    virtual void onFinishSymbolList();

    // Ends the pending login with its outcome.
    void finish(LoginResult result);
    void changed();

  private:
    void begin(Completion done);
    void armLoginTimer();
    void onLoginNetError();
    void loginExpire();
    void onLoginGatewayFail(int code);
    void onLoginElseWhere();
    void onLoginTimeout();
    void onCalendarTimer();
    void returnToForm(const std::string& error);
    void loginAsStoredVisitor();
    template <class T, class F>
    void hear(const Topic<T>& topic, F&& handler) {
        _observers.push_back(observe(topic, std::forward<F>(handler)));
    }

    std::string _accountText;
    std::string _passwordText;
    bool _showPassword = false;
    bool _agreed = false;
    AreaItem _areaItem;
    bool _showRegister = false;
    bool _showLoginForm = true;
    bool _showForgot = false;
    bool _showProxy = false;
    bool _loggingIn = false;
    std::string _loggingInAccount;
    bool _autoLogin = false;
    std::string _errorText;

    std::function<void()> _changed;
    std::vector<engine::Subscription> _observers;
    Completion _pending;
    // The catalogue is loaded for the pending login; the home page may be entered.
    bool _awaitingHome = false;
    bool _disposed = false;
    std::chrono::milliseconds _loginTimeout = kDefaultLoginTimeout;
    int _calendarRetries = 0;
    engine::Timer _loginTimer;
    engine::Timer _calendarTimer;
};

}  // namespace quillon
