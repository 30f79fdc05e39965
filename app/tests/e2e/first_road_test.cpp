// A user's first road through the whole terminal, as scripts/run sets it up: every sandbox
// service on loopback, the configuration override named by the environment, the entry routine
// of the main window. The login page is the first screen; the demo account typed into it logs
// in over HTTP, connects socket 60002, completes the gateway's session login, loads the
// catalogue, and the home page takes the login page's place.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/config.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/Login/login_controls.h"
#include "app/UI/Login/login_page_ex.h"
#include "app/UI/common/buttons/my_material_button.h"
#include "app/UI/common/buttons/round_check_box.h"
#include "app/root/main_pc.h"
#include "app/root/my_app.h"
#include "engine/core/application.h"
#include "engine/core/engine_window.h"
#include "engine/tests/engine_test_util.h"
#include "sandbox/services/full_sandbox.h"
#include "sandbox/services/http/http_sandbox.h"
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
            Engine::Scope scope(*main_);
            while (SocketHelper::freeClientSocket(SocketHelper::kQuoteSocketId)) {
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

}  // namespace
}  // namespace quillon
