// A user's first road through the whole terminal, as scripts/run sets it up: every sandbox
// service on loopback, the configuration override named by the environment, the entry routine
// of the main window. The login page is the first screen; the demo account typed into it logs
// in over HTTP, connects socket 60002, completes the gateway's session login, loads the
// catalogue, and the home page takes the login page's place. Then one account after another
// in the same window, with the first one's late replies landing in the second one's session.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <optional>

#include <httplib.h>

#include "app/DataBase/account/rank_mgr.h"
#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/coins/coin_manager.h"
#include "app/DataBase/feedback/feedback_data.h"
#include "app/DataBase/news/user_news_mgr.h"
#include "app/DataBase/trading/simulated/simulated_manager.h"
#include "app/DataBase/windows/dialog_mgr.h"
#include "app/NetModule/handle_msg.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/config.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCData/user_default.h"
#include "app/PCUI/home/home_page.h"
#include "app/PCUI/home/home_root.h"
#include "app/UI/Indicator/indicator_init_data.h"
#include "app/UI/Login/login_controls.h"
#include "app/UI/Login/login_page_ex.h"
#include "app/UI/common/buttons/my_material_button.h"
#include "app/UI/common/buttons/round_check_box.h"
#include "app/root/main_pc.h"
#include "app/root/my_app.h"
#include "engine/core/application.h"
#include "engine/core/engine_window.h"
#include "engine/core/ports.h"
#include "engine/tests/engine_test_util.h"
#include "sandbox/services/full_sandbox.h"
#include "sandbox/services/http/http_sandbox.h"
#include "sandbox/services/notice/notice_service.h"
#include "sandbox/services/rewards/reward_service.h"
#include "sandbox/services/session/session_service.h"

namespace quillon {
namespace {

using engine::Application;
using engine::Engine;
using engine::testing::pumpUntil;
using namespace std::chrono_literals;

constexpr auto kNetworkWait = 15000ms;

class FirstRoad : public ::testing::Test {
  protected:
    void SetUp() override {
        // The road points the window at the sandbox through the override.
        if (!Config::overrideAllowed()) GTEST_SKIP() << "this build leaves the override reader out";
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(sandbox_.start());
        const QString override = dir_.filePath("sandbox-override.json");
        QFile file(override);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(sandbox_.configOverride().dump(2)));
        file.close();
        qputenv("QUILLON_CONFIG_OVERRIDE", override.toLocal8Bit());
        // No keyring in a test: the encrypted file in the writable directory.
        qputenv("QUILLON_CREDENTIAL_STORE", "file");

        main_ = &Application::instance()->createEngine({.key = "main"});
        {
            Engine::Scope scope(*main_);
            GlobalStartup::setWritablePath(dir_.filePath("app").toStdString());
            QDir().mkpath(dir_.filePath("app"));
            appMain({});
        }
        main_->window().show();
        // The image pack is read before the root view is set.
        ASSERT_TRUE(pumpUntil([&] { return root() != nullptr; }, 5000ms));
    }
    void TearDown() override {
        if (!main_) return;
        {
            // Every gateway socket the road opened, as a sign-out frees them: none may keep its
            // thread running past the test.
            Engine::Scope scope(*main_);
            for (const int id : {SocketHelper::kQuoteSocketId, SocketHelper::kTradeSocketId,
                                 SocketHelper::kFutuSocketId}) {
                while (SocketHelper::freeClientSocket(id)) {
                }
            }
        }
        delete main_;
        engine::testing::drainEvents();
        sandbox_.stop();
        qunsetenv("QUILLON_CONFIG_OVERRIDE");
        qunsetenv("QUILLON_CREDENTIAL_STORE");
    }

    MyApp* root() const { return dynamic_cast<MyApp*>(main_->rootWidget()); }
    // The first screen, once it is on the screen.
    LoginPageEx* loginPage() const {
        auto* page = qobject_cast<LoginPageEx*>(root()->home());
        EXPECT_NE(page, nullptr) << "first screen: " << root()->home()->objectName().toStdString();
        if (page) {
            EXPECT_TRUE(pumpUntil([&] { return page->loginButton()->isVisible(); }));
        }
        return page;
    }
    // Types the account and password as a user does, ticks the agreement and logs in.
    static void typeAndLogin(LoginPageEx* page, const std::string& account,
                             const std::string& password) {
        QTest::keyClicks(page->accountInput(), QString::fromStdString(account));
        QTest::keyClicks(page->passwordInput(), QString::fromStdString(password));
        if (!page->agreeBox()->value()) click(page->agreeBox());
        ASSERT_TRUE(page->agreeBox()->value());
        click(page->loginButton());
    }
    // A press and release at the control's centre, delivered where a real pointer lands: the
    // deepest child there.
    static void click(QWidget* control) {
        const QPoint centre = control->rect().center();
        QWidget* target = control->childAt(centre);
        if (!target) target = control;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(control, centre));
    }
    void shot(const QString& name) {
        QDir().mkpath(QUILLON_E2E_SHOTS);
        ASSERT_TRUE(main_->window().grab().save(QString(QUILLON_E2E_SHOTS "/%1.png").arg(name)));
    }

    QTemporaryDir dir_;
    sandbox::FullSandbox sandbox_{{}};
    Engine* main_ = nullptr;
};

TEST_F(FirstRoad, TheDemoAccountLogsInFromTheLoginPageAndReachesTheHomePage) {
    LoginPageEx* page = loginPage();
    ASSERT_NE(page, nullptr);
    shot("first_screen");
    const auto& login = sandbox_.http().login().settings();
    typeAndLogin(page, login.demoAccount, login.demoPassword);

    // Each step of the road, in order.
    Engine::Scope scope(*main_);
    EXPECT_TRUE(
        pumpUntil([&] { return sandbox_.http().login().count("login") == 1; }, kNetworkWait))
        << "the HTTP login";
    EXPECT_TRUE(pumpUntil(
        [] { return SocketHelper::m_eQuoteSocketState() == SocketState::eSocketState_connected; },
        kNetworkWait))
        << "socket 60002";
    EXPECT_TRUE(pumpUntil(
        [&] {
            const auto logins = sandbox_.session().logins();
            return logins.size() == 1 && logins[0].header.complete;
        },
        kNetworkWait))
        << "the gateway's session login";
    EXPECT_TRUE(pumpUntil([] { return StockData::GetInstance().bLoaded; }, kNetworkWait))
        << "the catalogue";
    EXPECT_TRUE(pumpUntil([&] { return root()->home()->objectName() == "HomePage"; }, kNetworkWait))
        << "the home page";
    EXPECT_EQ(sandbox_.session().logins().at(0).header.userId,
              UserData::GetInstance().getUserID().value_or(-1));
    // The frame the home page takes comes a moment after it is entered.
    pumpUntil([&] { return main_->window().width() > LoginPageEx::kLoginWidth; }, 3000ms);
    shot("home_page");
}

TEST_F(FirstRoad, AWrongPasswordStaysOnTheLoginPageWithTheServicesText) {
    LoginPageEx* page = loginPage();
    ASSERT_NE(page, nullptr);
    typeAndLogin(page, sandbox_.http().login().settings().demoAccount, "wrong-password");
    Engine::Scope scope(*main_);
    ASSERT_TRUE(pumpUntil([&] { return !page->errorLabel()->text().isEmpty(); }, kNetworkWait));
    EXPECT_EQ(page->errorLabel()->text(), "账号或密码错误");
    EXPECT_EQ(root()->home(), page);
    EXPECT_TRUE(sandbox_.session().logins().empty());
}

class TwoAccounts : public FirstRoad {
  protected:
    using Strings = std::vector<std::string>;

    // The user id the login service gives an account.
    std::string idOf(const std::string& account) {
        for (std::uint64_t id = 100001; id < 100100; ++id)
            if (sandbox_.http().login().accountOfUser(id) == account) return std::to_string(id);
        ADD_FAILURE() << "no user id for " << account;
        return {};
    }
    void logIn(const std::string& account, const std::string& password) {
        LoginPageEx* page = loginPage();
        ASSERT_NE(page, nullptr);
        page->accountInput()->clear();
        page->passwordInput()->clear();
        typeAndLogin(page, account, password);
        ASSERT_TRUE(pumpUntil(
            [&] {
                Engine::Scope scope(*main_);
                return root()->home()->objectName() == "HomePage" &&
                       UserData::GetInstance().getStrUserID() == idOf(account);
            },
            kNetworkWait));
    }
    // The own row of the weekly ranking once it has come, as the ranking page shows it.
    static std::string ownRankName() {
        const auto& own = RankMgr::GetInstance().myRank;
        const auto it = own.find(RankMgr::rankKey(119, RankMgr::kHttpAccountType));
        return it == own.end() || it->second.data.strData.size() < 2 ? std::string()
                                                                     : it->second.data.strData[1];
    }
    static bool popsUp(const std::string& id) {
        const auto& ids = DialogMgr::GetInstance().pendingIds();
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
    static bool holdsNotice(const std::string& id) {
        for (const auto& news : UserNewsMgr::GetInstance().vtUserNews())
            if (news.msgID == id) return true;
        return false;
    }
    // Asks the weekly ranking's own row and waits for the user's name in it.
    bool askOwnRank(const std::string& userName) {
        Engine::Scope scope(*main_);
        RankMgr::GetInstance().getFutuRank(1, UserData::GetInstance().getStrUserID());
        return pumpUntil([&] { return ownRankName() == userName; }, kNetworkWait);
    }
};

TEST_F(TwoAccounts, TheFirstAccountsLateRepliesShowAndStoreNothingInTheSecondsSession) {
    const auto& accounts = sandbox_.http().login().settings();
    const std::string first = idOf(accounts.demoAccount);
    const std::string second = idOf(accounts.secondAccount);
    const Strings firstOrder = {"IndicatorType.BOLL", "IndicatorType.MA"};
    const Strings secondOrder = {"IndicatorType.SAR", "IndicatorType.BOLL"};
    {
        Engine::Scope scope(*main_);
        UserDefault::SetStringListForKey(UserData::indicatorOrderKey(first, 1), firstOrder);
        UserDefault::SetStringListForKey(UserData::indicatorOrderKey(second, 1), secondOrder);
    }
    sandbox::SandboxNotice notice;
    notice.msgID = "first-only";
    notice.title = "甲的通知";
    notice.content = "甲的通知";
    notice.msgTime = QDateTime::currentSecsSinceEpoch();
    notice.userId = std::stoull(first);
    // It pops up while unread.
    notice.important = 1;
    sandbox_.notices().addNotice(notice);
    notice.important = 0;
    notice.msgID = "second-only";
    notice.title = notice.content = "乙的通知";
    notice.userId = std::stoull(second);
    sandbox_.notices().addNotice(notice);

    logIn(accounts.demoAccount, accounts.demoPassword);
    const auto funds = [] {
        return SimulatedManager::GetInstance()
            .getSimulateData(StockAccountType::StockAccountType_FXSpot)
            .fBalance;
    };
    const auto leads = [](const Strings& order) {
        const auto& group = InitData::GetInstance().group(IndicatorUIType::IndicatorUIType_Main);
        return group.size() >= 2 && toString(group[0]) == order[0] &&
               toString(group[1]) == order[1];
    };
    std::string token;
    {
        Engine::Scope scope(*main_);
        EXPECT_TRUE(leads(firstOrder)) << "the first account's own order, read at its login";
        token = UserData::GetInstance().getToken();
        ASSERT_TRUE(pumpUntil([] { return holdsNotice("first-only"); }, kNetworkWait));
        EXPECT_TRUE(popsUp("first-only"));
        ASSERT_TRUE(pumpUntil([&] { return funds() > 0; }, kNetworkWait))
            << "the first account's simulated funds";
        ASSERT_TRUE(pumpUntil(
            [&] {
                return CoinManager::GetInstance().iCoinRemain() ==
                       sandbox_.rewards().balance(accounts.demoAccount);
            },
            kNetworkWait));
    }
    ASSERT_TRUE(askOwnRank("用户" + first));
    // A check-in of its own, so that its balance is not the second account's.
    sandbox_.rewards().checkIn(accounts.demoAccount);
    ASSERT_NE(sandbox_.rewards().balance(accounts.demoAccount),
              sandbox_.rewards().balance(accounts.secondAccount));
    // A feedback ticket the staff answer at once: one unread for the first account.
    httplib::Client feedback("127.0.0.1", sandbox_.http().services().port());
    const auto submitted = feedback.Post(
        "/feedback", {{"x-token", token}},
        R"({"text":"第一个账户的反馈","type":"建议","system":"trader"})", "application/json");
    ASSERT_TRUE(submitted && submitted->status == 200);
    {
        Engine::Scope scope(*main_);
        FeedbackData::GetInstance().requestUnreadFeedback();
        ASSERT_TRUE(
            pumpUntil([] { return FeedbackData::GetInstance().unreadCount() == 1; }, kNetworkWait));
    }

    // The first account asks again; the services' answers wait until the second is signed in.
    sandbox_.http().services().holdReplies([token, first](const httplib::Request& request) {
        return request.get_header_value("x-token") == token ||
               request.get_param_value("userid") == first;
    });
    {
        Engine::Scope scope(*main_);
        HandleMsg::GetInstance().sendGetNotify();
        RankMgr::GetInstance().getFutuRank(1, first);
        CoinManager::GetInstance().getCoinNum();
        FeedbackData::GetInstance().requestUnreadFeedback();
        ASSERT_TRUE(
            pumpUntil([&] { return sandbox_.http().services().heldReplies() >= 4; }, kNetworkWait));
        // Signed out as the avatar menu does it.
        HomePage::exitClean(true);
        engine::port<HomeRoot>()->showLoginPage({});
        EXPECT_TRUE(UserNewsMgr::GetInstance().vtUserNews().empty());
        // An open pop-up closes as its route completes.
        EXPECT_TRUE(pumpUntil([] { return !popsUp("first-only"); }, 3000ms));
        EXPECT_TRUE(RankMgr::GetInstance().myRank.empty());
        EXPECT_EQ(CoinManager::GetInstance().iCoinRemain(), 0);
        EXPECT_EQ(FeedbackData::GetInstance().unreadCount(), 0);
        EXPECT_EQ(funds(), 0) << "the next user must not see them before its own come";
    }
    logIn(accounts.secondAccount, accounts.secondPassword);
    ASSERT_TRUE(askOwnRank("用户" + second));
    {
        Engine::Scope scope(*main_);
        ASSERT_TRUE(pumpUntil(
            [&] {
                return CoinManager::GetInstance().iCoinRemain() ==
                       sandbox_.rewards().balance(accounts.secondAccount);
            },
            kNetworkWait));
        EXPECT_TRUE(leads(secondOrder)) << "the second account's own order";
        ASSERT_TRUE(pumpUntil([] { return holdsNotice("second-only"); }, kNetworkWait));
    }

    // The first account's answers go; the second's later notice fetches wait, so that none of
    // them replaces what a late answer would leave.
    const auto firstsLateNotices = [&] {
        std::size_t count = 0;
        for (const auto& query : sandbox_.notices().queries())
            if (query.params.contains("userid") && query.params.at("userid") == first) ++count;
        return count;
    };
    const std::size_t firstsNotices = firstsLateNotices();
    sandbox_.http().services().holdReplies([second](const httplib::Request& request) {
        return request.path == "/notice/qry_notice" && request.get_param_value("userid") == second;
    });
    {
        Engine::Scope scope(*main_);
        ASSERT_TRUE(pumpUntil([&] { return firstsLateNotices() > firstsNotices; }, kNetworkWait));
        // The answers' way back to the window.
        pumpUntil([] { return false; }, 1500ms);
        EXPECT_FALSE(holdsNotice("first-only"));
        EXPECT_FALSE(popsUp("first-only"));
        EXPECT_TRUE(holdsNotice("second-only"));
        EXPECT_EQ(ownRankName(), "用户" + second);
        EXPECT_EQ(CoinManager::GetInstance().iCoinRemain(),
                  sandbox_.rewards().balance(accounts.secondAccount));
        EXPECT_EQ(FeedbackData::GetInstance().unreadCount(), 0);
        EXPECT_TRUE(leads(secondOrder));
        EXPECT_EQ(UserDefault::GetStringListForKey(UserData::indicatorOrderKey(second, 1)),
                  secondOrder)
            << "nothing of the first account's order stored under the second's name";
    }
}

}  // namespace
}  // namespace quillon
