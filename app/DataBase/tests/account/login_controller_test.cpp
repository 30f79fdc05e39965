// The login controller against scripted neighbours: the page's own checks, the automatic login,
// the remembered accounts, the time-outs, the calendar retries, the home frame and the window's
// close request.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/DataBase/account/login_page_state.h"
#include "app/DataBase/account/user_data.h"
#include "app/DataBase/tests/account/account_test_support.h"
#include "app/DataBase/tests/account/fake_login_ports.h"
#include "app/NetModule/apis.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/user_default.h"
#include "engine/core/engine_window.h"

namespace quillon::account_test {
namespace {

using namespace std::chrono_literals;

struct LoginCall {
    std::string account;
    std::string password;
    std::string countryCode;
    int visitor = 0;
};

// Public: the case tables drive it.
class LoginController : public AccountWindows {
  public:
    void SetUp() override {
        logins_.clear();
        tokenLogins_.clear();
        main_ = &open("main");
        scope_.emplace(*main_);
        presenter_ = installRecordingPresenter();
        fakes_ = &installLoginFakes();
        LoginFakes& s = *fakes_;
        s.requestLogin = [this](const std::string& a, const std::string& p, const std::string& c,
                                int v) {
            logins_.push_back({a, p, c, v});
        };
        s.requestLoginByToken = [this](const std::string& t) { tokenLogins_.push_back(t); };
        s.requestFastRegister = [this] { ++fastRegisters_; };
        s.requestLoginElseWhere = [this](bool here) { elsewhere_.push_back(here); };
        s.sendLoginClick = [this](const std::string& object) { clicks_.push_back(object); };
        s.pushHomePage = [this] { ++homePages_; };
        s.calendarFinished = [this] { return calendars_; };
        s.startCalendarDownloads = [this] { ++calendarStarts_; };
        s.closeMainWindow = [this] { ++closes_; };
        s.http = [](AccountRequest, AccountNetwork::HttpDone) {};
    }
    void TearDown() override {
        delete state_.data();
        scope_.reset();
        AccountWindows::TearDown();
    }

    LoginPageState& page(LoginPageState::Completion autoDone = {}) {
        state_ = new LoginPageState();
        state_->initState(std::nullopt, std::move(autoDone));
        drainEvents();
        return *state_;
    }
    // Starts an account login that the scripted service leaves unanswered.
    std::optional<LoginResult>& pendingLogin() {
        state_->setAgreed(true);
        state_->setAccountText("13800000000");
        state_->setPasswordText("demo1234");
        state_->onPressLogin([this](const LoginResult& r) { result_ = r; });
        EXPECT_TRUE(state_->isLoginPending());
        return result_;
    }
    // The calendars arrive on a later turn of the loop, as the downloads would store them.
    void storeCalendarsLater() {
        main_->post([this] {
            calendars_ = 3;
            post(topics::kEnterHomePage);
        });
    }
    // A pending login whose catalogue has loaded, run until it ends; calendars are retried
    // every 20 ms.
    std::optional<LoginResult>& loginPastTheCatalogue() {
        LoginPageState& state = page();
        state.setCalendarRetryInterval(20ms);
        std::optional<LoginResult>& result = pendingLogin();
        post(topics::kFinishSymbolList);
        EXPECT_TRUE(pumpUntil([&] { return result.has_value(); }));
        return result;
    }

    Engine* main_ = nullptr;
    std::optional<Engine::Scope> scope_;
    std::shared_ptr<RecordingPresenter> presenter_;
    LoginFakes* fakes_ = nullptr;
    QPointer<LoginPageState> state_;
    std::optional<LoginResult> result_;
    std::vector<LoginCall> logins_;
    std::vector<std::string> tokenLogins_;
    int fastRegisters_ = 0;
    std::vector<bool> elsewhere_;
    std::vector<std::string> clicks_;
    int homePages_ = 0;
    int calendars_ = 0;
    int calendarStarts_ = 0;
    int closes_ = 0;
};

TEST_F(LoginController, ThePagesOwnChecksComeBeforeAnythingIsSent) {
    struct Case {
        bool agreed;
        const char* account;
        const char* password;
        const char* error;
    };
    const Case cases[] = {
        {false, "", "", LoginPageState::kAgreementText},
        {false, "13800000000", "pw", LoginPageState::kAgreementText},
        {true, "", "pw", LoginPageState::kEmptyAccountText},
        {true, "13800000000", "", LoginPageState::kEmptyPasswordText},
    };
    LoginPageState& state = page();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        state.setAgreed(c.agreed);
        state.setAccountText(c.account);
        state.setPasswordText(c.password);
        std::optional<LoginResult> result;
        state.onPressLogin([&](const LoginResult& r) { result = r; });
        ASSERT_TRUE(result);
        EXPECT_EQ(result->outcome, LoginOutcome::rejected);
        EXPECT_EQ(result->text, c.error);
        EXPECT_EQ(state.errorText(), c.error);
        EXPECT_TRUE(state.showLoginForm());
    }
    EXPECT_TRUE(logins_.empty());
    EXPECT_TRUE(clicks_.empty());
}

TEST_F(LoginController, FromTheThirdFailureTheSlideVerificationStandsBeforeTheLogin) {
    std::vector<std::function<void()>> slides;
    fakes_->openSlideVerify = [&](std::function<void()> solved) {
        slides.push_back(std::move(solved));
    };
    LoginPageState& state = page();
    state.setAgreed(true);
    state.setAccountText(" 13800000000 ");
    state.setPasswordText(" demo1234 ");
    for (const int failures : {2, 3, 7}) {
        SCOPED_TRACE(failures);
        UserData::GetInstance().setLoginFailTime(failures);
        logins_.clear();
        slides.clear();
        state.onPressLogin();
        if (failures >= 3) {
            EXPECT_TRUE(logins_.empty());
            ASSERT_EQ(slides.size(), 1u);
            slides[0]();
        }
        ASSERT_EQ(logins_.size(), 1u);
        EXPECT_EQ(logins_[0].account, "13800000000");
        EXPECT_EQ(logins_[0].password, "demo1234");
        EXPECT_EQ(logins_[0].countryCode, "CN");
        EXPECT_EQ(logins_[0].visitor, 0);
        EXPECT_TRUE(state.loggingIn());
        EXPECT_EQ(state.loggingInAccount(), " 13800000000 ");
    }
    EXPECT_EQ(clicks_, (std::vector<std::string>{"登录", "登录", "登录"}));
}

TEST_F(LoginController, TheAutomaticLoginStartsOnlyWithTheSwitchAndAStoredAccount) {
    struct Case {
        const char* name;
        bool autoLogin;
        std::function<void()> stored;
        bool started;
        std::vector<std::string> tokenLogins;
        std::vector<int> visitorLogins;
    };
    const std::vector<Case> cases{
        {"switch off",
         false,
         [] {
             UserDefault::SetStringForKey("account", "13800000000");
             storeSecret("xtoken", "user-token");
         },
         false,
         {},
         {}},
        {"nothing stored", true, [] {}, false, {}, {}},
        {"an account user",
         true,
         [] {
             UserDefault::SetStringForKey("account", "13800000000");
             UserDefault::SetStringForKey("accountList", "13800000000,13900000000");
             storeSecret("xtoken", "user-token");
         },
         true,
         {"user-token"},
         {}},
        {"a visitor",
         true,
         [] {
             UserDefault::SetBoolForKey("Visitor_Users", true);
             UserDefault::SetStringForKey("fast-account", "visitor500001");
             storeSecret("fast-password", "v-pass");
         },
         true,
         {},
         {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshFolder();
        delete state_.data();
        scope_.reset();
        SetUp();
        UserDefault::SetBoolForKey("autoLogin", c.autoLogin);
        c.stored();
        std::optional<LoginResult> automatic;
        LoginPageState& state = page([&](const LoginResult& r) { automatic = r; });
        EXPECT_EQ(state.isLoginPending(), c.started);
        EXPECT_EQ(state.loggingIn(), c.started);
        EXPECT_EQ(automatic.has_value(), !c.started);
        EXPECT_EQ(tokenLogins_, c.tokenLogins);
        std::vector<int> visitors;
        for (const LoginCall& call : logins_)
            visitors.push_back(call.visitor);
        EXPECT_EQ(visitors, c.visitorLogins);
        if (!c.tokenLogins.empty()) {
            EXPECT_EQ(state.loggingInAccount(), "13800000000");
        }
    }
}

TEST_F(LoginController, TheNewestThreeAccountsAreRemembered) {
    struct Case {
        const char* before;
        const char* typed;
        const char* after;
    };
    const Case cases[] = {
        {"a,b,c", "b", "b,a,c"}, {"a,b,c", "d", "d,a,b"}, {"a,b,c", " a ", "a,b,c"},
        {"", "a", "a"},          {"a", "b", "b,a"},       {"a,,b", "c", "c,a,b"},
    };
    LoginPageState& state = page();
    UserData::GetInstance().setIsVisitor(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " + " + c.typed);
        UserDefault::SetStringForKey("accountList", c.before);
        state.setAccountText(c.typed);
        state.recordAccount();
        EXPECT_EQ(UserDefault::GetStringForKey("accountList"), c.after);
    }
    UserData::GetInstance().setIsVisitor(true);
    state.setAccountText("z");
    state.recordAccount();
    EXPECT_EQ(UserDefault::GetStringForKey("accountList"), "c,a,b");
}

TEST_F(LoginController, ALoginThatHearsNothingEndsAsANetworkError) {
    LoginPageState& state = page();
    state.setLoginTimeout(50ms);
    state.setAutoLogin(true);
    std::optional<LoginResult>& result = pendingLogin();
    ASSERT_TRUE(pumpUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->outcome, LoginOutcome::networkError);
    EXPECT_EQ(state.errorText(), LoginPageState::kNetErrorText);
    EXPECT_FALSE(state.autoLogin());
    EXPECT_TRUE(state.showLoginForm());
    // A reply that comes after the time-out changes nothing.
    post(topics::kLoginFail, std::string(R"({"status":2,"message":"late"})"));
    post(topics::kFinishSymbolList);
    EXPECT_EQ(state.errorText(), LoginPageState::kNetErrorText);
    EXPECT_EQ(homePages_, 0);
}

TEST_F(LoginController, ARefusalShowsTheServicesMessageOnlyWhenItHasOne) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {R"({"status":2,"message":"账号或密码错误"})", "账号或密码错误"},
        {R"({"status":0,"message":"not shown"})", "before"},
        {R"({"status":5,"message":""})", "before"},
        {"not json at all", "before"},
    };
    LoginPageState& state = page();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        state.setAgreed(true);
        state.setAccountText("13800000000");
        state.setPasswordText("x");
        state.onPressLogin([this](const LoginResult& r) { result_ = r; });
        post(topics::kLoginFail, std::string(c.text));
        ASSERT_TRUE(result_);
        EXPECT_EQ(result_->outcome, LoginOutcome::refused);
        EXPECT_TRUE(state.showLoginForm());
        EXPECT_FALSE(state.loggingIn());
        EXPECT_EQ(state.errorText(), std::string(c.error) == "before" ? "" : c.error);
        result_.reset();
    }
}

TEST_F(LoginController, TheCalendarsAreRetriedAndTheHomePageIsAlwaysEntered) {
    struct Case {
        const char* name;
        // Calendars stored by the n-th start of the downloads; 0 never.
        int storedAtStart;
        int starts;
    };
    const Case cases[] = {
        {"stored at once", 1, 1},
        {"stored by the second try", 2, 2},
        {"never stored", 0, 1 + LoginPageState::kCalendarRetries},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calendars_ = 0;
        calendarStarts_ = 0;
        homePages_ = 0;
        fakes_->startCalendarDownloads = [this, &c] {
            if (++calendarStarts_ == c.storedAtStart) storeCalendarsLater();
        };
        std::optional<LoginResult>& result = loginPastTheCatalogue();
        ASSERT_TRUE(result);
        EXPECT_EQ(result->outcome, LoginOutcome::enteredHome);
        EXPECT_EQ(calendarStarts_, c.starts);
        EXPECT_EQ(homePages_, 1);
        drainEvents();
        EXPECT_EQ(homePages_, 1);
        delete state_.data();
        result_.reset();
    }
}

// The remote configuration is downloaded once per login that reaches the home page, whether or
// not the calendars were stored already, and its keys replace the configuration's.
// A refused visitor login leaves the account kind the next start uses as it was.
TEST_F(LoginController, ARefusedVisitorLoginLeavesTheStoredAccountKind) {
    UserDefault::SetBoolForKey("autoLogin", false);
    UserDefault::SetBoolForKey("Visitor_Users", false);
    UserDefault::SetStringForKey("fast-account", "visitor500001");
    storeSecret("fast-password", "v-pass");
    LoginPageState& state = page();
    std::optional<LoginResult> result;
    state.onPressQuickLogin([&](const LoginResult& r) { result = r; });
    ASSERT_EQ(logins_.size(), 1u);
    EXPECT_EQ(logins_[0].visitor, 1);
    post(topics::kLoginFail, std::string(R"({"status":2,"message":"账号异常"})"));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, LoginOutcome::refused);
    EXPECT_FALSE(UserDefault::GetBoolForKey("Visitor_Users", true));
}

TEST_F(LoginController, TheRemoteConfigurationIsTakenOnTheWayToTheHomePage) {
    for (int storedBefore : {3, 0}) {
        SCOPED_TRACE(storedBefore);
        std::vector<std::string> gets;
        fakes_->http = [&gets](AccountRequest request, AccountNetwork::HttpDone done) {
            if (request.method != AccountRequest::Method::get) return;
            gets.push_back(request.url);
            done({.status = 200, .body = R"({"remoteOnly":"taken"})"});
        };
        fakes_->startCalendarDownloads = [this] { storeCalendarsLater(); };
        calendars_ = storedBefore;
        Config::GetInstance().remove("remoteOnly");
        std::optional<LoginResult>& result = loginPastTheCatalogue();
        ASSERT_TRUE(result);
        EXPECT_EQ(result->outcome, LoginOutcome::enteredHome);
        EXPECT_EQ(
            std::count(gets.begin(), gets.end(), Config::GetInstance().getString("ConfigUrl")), 1);
        EXPECT_EQ(Config::GetInstance().getString("remoteOnly"), "taken");
        delete state_.data();
        result_.reset();
    }
}

TEST_F(LoginController, AnotherLoginReplacesTheOneUnderWay) {
    LoginPageState& state = page();
    std::optional<LoginResult>& first = pendingLogin();
    std::optional<LoginResult> second;
    state.onPressQuickLogin([&](const LoginResult& r) { second = r; });
    ASSERT_TRUE(first);
    EXPECT_EQ(first->outcome, LoginOutcome::superseded);
    EXPECT_EQ(fastRegisters_, 1);
    post(topics::kLoginExpire);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->outcome, LoginOutcome::expired);
    EXPECT_EQ(state.errorText(), LoginPageState::kExpiredText);
}

TEST_F(LoginController, TheHomeFrameIsTheSavedSizeOrAtMost1280By720Centred) {
    struct Case {
        Rect visible;
        SavedWindowGeometry saved;
        Rect frame;
    };
    const Case cases[] = {
        {Rect::fromLTWH(0, 0, 1920, 1040), {}, Rect::fromLTWH(320, 160, 1280, 720)},
        {Rect::fromLTWH(0, 0, 1920, 1040),
         {.width = 1000, .height = 600},
         Rect::fromLTWH(460, 220, 1000, 600)},
        {Rect::fromLTWH(1920, 40, 1024.7, 700), {}, Rect::fromLTWH(1920, 40, 1024, 700)},
        {Rect::fromLTWH(0, 0, 1920, 1040),
         {.width = 1000, .height = 0},
         Rect::fromLTWH(320, 160, 1280, 720)},
    };
    for (const Case& c : cases) {
        const Rect frame = LoginPageState::homeFrame(c.visible, c.saved);
        EXPECT_EQ(frame, c.frame) << frame.left << "," << frame.top << " " << frame.width() << "x"
                                  << frame.height();
    }
}

TEST_F(LoginController, AboveOneHundredPercentTheHomeFrameGrowsWithTheScaleWithinTheScreen) {
    struct Case {
        double scale;
        Rect visible;
        SavedWindowGeometry saved;
        Rect frame;
    };
    const Case cases[] = {
        {1.25, Rect::fromLTWH(0, 0, 1920, 1040), {}, Rect::fromLTWH(160, 70, 1600, 900)},
        {1.5, Rect::fromLTWH(0, 0, 1920, 1080), {}, Rect::fromLTWH(0, 0, 1920, 1080)},
        // The size saved at 100 % is too small for 150 %.
        {1.5,
         Rect::fromLTWH(0, 0, 1920, 1080),
         {.width = 1280, .height = 720},
         Rect::fromLTWH(0, 0, 1920, 1080)},
        {1.5, Rect::fromLTWH(0, 0, 1366, 728), {}, Rect::fromLTWH(0, 0, 1366, 728)},
        // A larger saved size stays.
        {1.25,
         Rect::fromLTWH(0, 0, 2560, 1400),
         {.width = 2000, .height = 1200},
         Rect::fromLTWH(280, 100, 2000, 1200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        GlobalStartup::ScopedScale scale(c.scale);
        const Rect frame = LoginPageState::homeFrame(c.visible, c.saved);
        EXPECT_EQ(frame, c.frame) << frame.left << "," << frame.top << " " << frame.width() << "x"
                                  << frame.height();
    }
}

TEST_F(LoginController, TheWindowsCloseRequestSavesTheHomePageFirstOnceItExists) {
    std::vector<std::function<void()>> saves;
    bool homeBuilt = false;
    LoginFakes& s = *fakes_;
    s.homePageBuilt = [&] { return homeBuilt; };
    s.closeToSave = [&](std::function<void()> done) { saves.push_back(std::move(done)); };
    page();
    main_->window().show();
    drainEvents();

    main_->window().close();
    ASSERT_TRUE(pumpUntil([&] { return closes_ == 1; }));
    EXPECT_TRUE(saves.empty());

    homeBuilt = true;
    main_->window().close();
    ASSERT_TRUE(pumpUntil([&] { return saves.size() == 1; }));
    EXPECT_EQ(closes_, 1);
    saves[0]();
    EXPECT_EQ(closes_, 2);
}

}  // namespace
}  // namespace quillon::account_test
