// The login road against the sandbox over loopback: the HTTP login, socket 60002 through the
// socket library, the gateway's session login, the catalogue load and the home page; and the
// outcomes when any of them refuses.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/DataBase/account/login_page_state.h"
#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/tests/account/account_test_support.h"
#include "app/DataBase/tests/account/fake_login_ports.h"
#include "app/DataBase/tests/account/login_road_support.h"
#include "app/NetModule/apis.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/handle_msg.h"
#include "app/NetModule/net_client.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/config.h"
#include "app/PCData/platform_data.h"
#include "app/PCData/user_default.h"
#include "sandbox/gateway.h"
#include "sandbox/services/catalogue/catalogue_service.h"
#include "sandbox/services/http/http_sandbox.h"
#include "sandbox/services/session/session_service.h"

namespace quillon::account_test {
namespace {

using namespace std::chrono_literals;

constexpr auto kNetworkWait = 8000ms;

// Public: the case tables of the tests drive it.
class LoginRoad : public AccountWindows {
  public:
    void SetUp() override {
        ASSERT_TRUE(startLoginRoad(http_, catalogue_, gateway_, session_));
        openMainWindow();
    }
    void TearDown() override {
        state_.clear();
        scope_.reset();
        AccountWindows::TearDown();
        stopLoginRoad(http_, gateway_, session_);
    }

    // The main window as the entry routine sets it up, with a fresh login page; the trading
    // calendars arrive as soon as they are asked for.
    void openMainWindow() {
        closeMainWindow();
        main_ = &open("main");
        scope_.emplace(*main_);
        presenter_ = wireLoginWindow(http_, catalogue_, "dev-account", held_);
        LoginFakes& s = installLoginFakes();
        calendars_ = 0;
        s.calendarFinished = [this] { return calendars_; };
        s.startCalendarDownloads = [this] {
            ++calendarStarts_;
            main_->post([this] {
                calendars_ = 3;
                post(topics::kEnterHomePage);
            });
        };
        s.pushHomePage = [this] { ++homePages_; };
        state_ = new LoginPageState();
    }
    void closeMainWindow() {
        if (!main_) return;
        delete state_.data();
        scope_.reset();
        {
            Engine::Scope scope(*main_);
            while (SocketHelper::freeClientSocket(SocketHelper::kQuoteSocketId)) {
            }
        }
        std::erase(engines_, main_);
        delete main_;
        main_ = nullptr;
        drainEvents();
    }

    // The page's set-up; `autoDone` gets the automatic login's outcome.
    void initPage(LoginPageState::Completion autoDone = {}) {
        // The automatic login may end long after this returns.
        auto ready = std::make_shared<bool>(false);
        state_->initState(std::nullopt, [ready, autoDone](const LoginResult& result) {
            *ready = true;
            if (autoDone) autoDone(result);
        });
        ASSERT_TRUE(pumpUntil([&] { return *ready || state_->isLoginPending(); }));
    }

    // Starts the login and waits for its outcome.
    std::optional<LoginResult> run(const std::function<void(LoginPageState::Completion)>& start) {
        std::optional<LoginResult> result;
        start([&result](const LoginResult& r) { result = r; });
        EXPECT_TRUE(pumpUntil([&] { return result.has_value(); }, kNetworkWait));
        return result;
    }
    // The demo account typed with this password, and the login button.
    void pressLogin(const std::string& password, LoginPageState::Completion done) {
        state_->setAccountText(demoAccount());
        state_->setPasswordText(password);
        state_->onPressLogin(std::move(done));
    }
    void releaseCatalogue() { held_.release(); }

    const std::string& demoAccount() { return http_.login().settings().demoAccount; }
    const std::string& demoPassword() { return http_.login().settings().demoPassword; }

    sandbox::HttpSandbox http_;
    sandbox::CatalogueService catalogue_;
    std::optional<sandbox::Gateway> gateway_;
    std::optional<sandbox::SessionService> session_;
    Engine* main_ = nullptr;
    std::optional<Engine::Scope> scope_;
    QPointer<LoginPageState> state_;
    std::shared_ptr<RecordingPresenter> presenter_;
    HeldFetches held_;
    int calendars_ = 0;
    int calendarStarts_ = 0;
    int homePages_ = 0;
};

TEST_F(LoginRoad, TheDemoAccountReachesTheHomePageAndTheNextStartUsesItsToken) {
    initPage();
    state_->setAutoLogin(true);
    const auto result = run([this](auto done) { pressLogin(demoPassword(), std::move(done)); });
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, LoginOutcome::enteredHome) << result->text;

    // HTTP login, socket 60002 with the key handshake, the session login, the catalogue.
    EXPECT_EQ(http_.login().count("login"), 1u);
    ASSERT_EQ(session_->logins().size(), 1u);
    EXPECT_TRUE(session_->logins()[0].header.complete);
    EXPECT_EQ(session_->logins()[0].header.userId, UserData::GetInstance().getUserID());
    EXPECT_EQ(SocketHelper::m_eQuoteSocketState(), SocketState::eSocketState_connected);
    EXPECT_GE(catalogue_.requests(sandbox::CatalogueService::Settings{}.symbolPath), 1);
    EXPECT_TRUE(StockData::GetInstance().bLoaded);
    EXPECT_EQ(calendarStarts_, 1);
    EXPECT_EQ(homePages_, 1);

    // What the next start finds: the account remembered, its token only in the credential store.
    EXPECT_EQ(UserDefault::GetStringForKey("accountList"), demoAccount());
    EXPECT_TRUE(UserDefault::GetBoolForKey("autoLogin"));
    const std::optional<std::string> token = http_.login().tokenOf(demoAccount());
    ASSERT_TRUE(token);
    EXPECT_EQ(readSecret("xtoken"), token);
    EXPECT_FALSE(preferenceFile().contains(QByteArray::fromStdString(*token)));
    EXPECT_FALSE(preferenceFile().contains(QByteArray::fromStdString(demoPassword())));

    openMainWindow();
    std::optional<LoginResult> automatic;
    initPage([&automatic](const LoginResult& r) { automatic = r; });
    EXPECT_TRUE(state_->loggingIn());
    EXPECT_EQ(state_->loggingInAccount(), demoAccount());
    ASSERT_TRUE(pumpUntil([&] { return automatic.has_value(); }, kNetworkWait));
    EXPECT_EQ(automatic->outcome, LoginOutcome::enteredHome) << automatic->text;
    EXPECT_EQ(http_.login().count("tokenLogin"), 1u);
    EXPECT_EQ(http_.login().count("login"), 1u);
    EXPECT_EQ(session_->logins().size(), 2u);
}

TEST_F(LoginRoad, EveryRefusalEndsInItsOutcomeAndText) {
    struct Case {
        const char* name;
        // Prepares the refusal, then starts the login.
        std::function<void(LoginRoad&, LoginPageState::Completion)> start;
        LoginOutcome outcome;
        const char* text;
    };
    const std::vector<Case> cases{
        {"wrong password",
         [](LoginRoad& t, auto done) { t.pressLogin("not-the-password", std::move(done)); },
         LoginOutcome::refused, "账号或密码错误"},
        {"expired token",
         [](LoginRoad& t, auto done) {
             UserData& user = UserData::GetInstance();
             user.setAccount(t.demoAccount());
             user.setCountryCode("CN");
             user.setToken("a-token-the-service-never-gave");
             user.saveAccountPsd();
             t.state_->start(LoginKind::stored, std::move(done));
         },
         LoginOutcome::expired, "会话已过期，请重新登录"},
        {"gateway refuses the session",
         [](LoginRoad& t, auto done) {
             t.session_->failNextLogin(13);
             t.pressLogin(t.demoPassword(), std::move(done));
         },
         LoginOutcome::gatewayFailed, "网关登录失败，错误代码： 13"},
        {"no login service",
         [](LoginRoad& t, auto done) {
             Config::GetInstance().set("Login", "http://127.0.0.1:1/login/");
             t.pressLogin(t.demoPassword(), std::move(done));
         },
         LoginOutcome::networkError, "网络连接失败，请检查网络设置"},
        {"the login service answers HTTP 500",
         [](LoginRoad& t, auto done) {
             t.http_.login().failNextLogin({.httpStatus = 500});
             t.state_->setLoginTimeout(300ms);
             t.pressLogin(t.demoPassword(), std::move(done));
         },
         LoginOutcome::networkError, "网络连接失败，请检查网络设置"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshFolder();
        openMainWindow();
        initPage();
        state_->setAutoLogin(true);
        const int failures = UserData::GetInstance().getLoginFailTime();
        const auto result = run([&](auto done) { c.start(*this, std::move(done)); });
        ASSERT_TRUE(result);
        EXPECT_EQ(result->outcome, c.outcome);
        EXPECT_EQ(result->text, c.text);
        EXPECT_EQ(state_->errorText(), c.text);
        EXPECT_TRUE(state_->showLoginForm());
        EXPECT_FALSE(state_->loggingIn());
        EXPECT_FALSE(state_->isLoginPending());
        EXPECT_EQ(state_->autoLogin(), c.outcome != LoginOutcome::networkError);
        EXPECT_EQ(UserData::GetInstance().getLoginFailTime(),
                  failures + (c.outcome == LoginOutcome::refused ? 1 : 0));
        EXPECT_EQ(homePages_, 0);
        EXPECT_TRUE(UserDefault::GetStringForKey("accountList").empty());
    }
}

// The gateway says the account is logged in elsewhere after it took the session; the catalogue
// waits meanwhile, so the question comes before the home page.
TEST_F(LoginRoad, ThePushOutQuestionDecidesWhoStaysLoggedIn) {
    struct Case {
        const char* name;
        bool visitorStored;
        bool loginHere;
        LoginOutcome outcome;
    };
    const Case cases[] = {
        {"pushing the other one out", false, true, LoginOutcome::enteredHome},
        {"declined with a stored visitor", true, false, LoginOutcome::enteredHome},
        {"declined without a visitor", false, false, LoginOutcome::declined},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshFolder();
        openMainWindow();
        initPage();
        held_.hold = true;
        if (c.visitorStored) {
            // A visitor registered and logged in once; its catalogue never arrived.
            HandleMsg::GetInstance().requestFastRegister();
            const std::size_t before = session_->logins().size();
            ASSERT_TRUE(
                pumpUntil([&] { return session_->logins().size() > before; }, kNetworkWait));
            held_.fetches.clear();
        }
        const std::size_t answers = session_->elsewhereAnswers().size();
        const std::size_t logins = session_->logins().size();
        presenter_->answers = {c.loginHere};
        std::optional<LoginResult> result;
        pressLogin(demoPassword(), [&result](const LoginResult& r) { result = r; });
        ASSERT_TRUE(
            pumpUntil([&] { return session_->logins().size() > logins && !held_.fetches.empty(); },
                      kNetworkWait));
        session_->pushLoginElsewhere();
        ASSERT_TRUE(
            pumpUntil([&] { return session_->elsewhereAnswers().size() > answers; }, kNetworkWait));
        EXPECT_EQ(session_->elsewhereAnswers().back().loginHere, c.loginHere ? 1 : 0);
        ASSERT_EQ(presenter_->questions.size(), 1u);
        EXPECT_EQ(presenter_->questions[0], LoginPageState::kElseWhereText);
        if (c.visitorStored) {
            ASSERT_TRUE(
                pumpUntil([&] { return session_->logins().size() > logins + 1; }, kNetworkWait));
        }
        releaseCatalogue();
        ASSERT_TRUE(pumpUntil([&] { return result.has_value(); }, kNetworkWait));
        EXPECT_EQ(result->outcome, c.outcome);
        // Declining logs the account user out of the stored account.
        EXPECT_EQ(UserData::GetInstance().isVisitor(), !c.loginHere);
        EXPECT_EQ(state_->showLoginForm(), c.outcome == LoginOutcome::declined);
        // Only an account user who stayed is remembered.
        EXPECT_EQ(UserDefault::GetStringForKey("accountList"), c.loginHere ? demoAccount() : "");
    }
}

TEST_F(LoginRoad, TheVisitorLinkRegistersOnceAndThenLogsInAsThatVisitor) {
    for (const int start : {1, 2}) {
        SCOPED_TRACE(start == 1 ? "first start" : "next start");
        openMainWindow();
        initPage();
        const auto result = run([this](auto done) { state_->onPressQuickLogin(std::move(done)); });
        ASSERT_TRUE(result);
        EXPECT_EQ(result->outcome, LoginOutcome::enteredHome) << result->text;
        EXPECT_TRUE(UserData::GetInstance().isVisitor());
        EXPECT_EQ(http_.login().count("fast-register"), 1u);
        EXPECT_EQ(http_.login().count("login"), static_cast<std::size_t>(start));
        EXPECT_TRUE(UserDefault::GetBoolForKey("Visitor_Users"));
        EXPECT_FALSE(UserDefault::GetStringForKey("fast-account").empty());
        const std::optional<std::string> password = readSecret("fast-password");
        ASSERT_TRUE(password);
        EXPECT_FALSE(preferenceFile().contains(QByteArray::fromStdString(*password)));
        EXPECT_TRUE(UserDefault::GetStringForKey("accountList").empty());
    }
}

}  // namespace
}  // namespace quillon::account_test
