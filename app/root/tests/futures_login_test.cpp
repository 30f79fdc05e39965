// A futures login through the window's wiring against the sandbox's futures gateway over
// loopback: the bytes the gateway receives for the login sequence, a wrong password and a locked
// account with their notices, a changed password, the logout from the account page, and a
// kick-out by a second login elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/trading/futures/futures_cache.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/NetModule/handle_msg.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/PCUI/trading/futures/futu_info_page.h"
#include "app/PCUI/trading/futures/futu_password_err.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/locale_id.h"
#include "app/root/futures_wiring.h"
#include "engine/core/engine_window.h"
#include "engine/core/ports.h"
#include "sandbox/gateway.h"
#include "sandbox/services/body.h"
#include "sandbox/services/futures/futures_gateway_service.h"

namespace quillon {
namespace {

using namespace std::chrono_literals;
using net_test::Bytes;
using net_test::Posts;
using sandbox::BodyWriter;

class FuturesLoginLoopback : public net_test::MainWindowTest {
  protected:
    void SetUp() override {
        sandbox::FuturesGatewayService::Settings settings;
        settings.lockAfter = 2;
        service_.emplace(settings);
        MainWindowTest::SetUp();
        // The stored texts the tests compare are the Simplified Chinese ones.
        S::load(intl::supportedLocales()[1]);
        installFuturesPorts(engine::PortRegistry::current());
        HandleMsg::GetInstance();
        UserData& user = UserData::GetInstance();
        user.setIsVisitor(true);  // no web user service here
        user.setDataFinish(true);
        FuturesManager& m = FuturesManager::GetInstance();
        m.addBrokerData("9999", "127.0.0.1", service_->port(), "futu-token");
        m.collectTimeout = 200ms;
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        service_.reset();
    }
    static FuturesManager& manager() { return FuturesManager::GetInstance(); }
    void login(const std::string& password) {
        FuturesCache::GetInstance().isShowPswErr = true;
        manager().futuresLogin("9999", "0815", password, true);
    }
    // The bodies of one opcode the gateway received, in order.
    std::vector<Bytes> received(int opcode) {
        std::vector<Bytes> bodies;
        for (const auto& r : service_->gateway().received())
            if (r.body.size() >= 2 && (r.body[0] | (r.body[1] << 8)) == opcode)
                bodies.push_back(r.body);
        return bodies;
    }

    // The password notices floating in the window.
    std::vector<FutuPasswordNotice*> notices() {
        std::vector<FutuPasswordNotice*> out;
        for (FutuPasswordNotice* n : engines_.front()->window().findChildren<FutuPasswordNotice*>())
            if (!n->isHiding()) out.push_back(n);
        return out;
    }

    std::optional<sandbox::FuturesGatewayService> service_;
};

TEST_F(FuturesLoginLoopback, TheLoginSequenceReachesTheGatewayByteForByte) {
    Posts posts({topics::kShowSettlementInfo, topics::kDaraDedovSuccess});
    login("futu-pass");
    ASSERT_TRUE(pump([&] { return posts.count(topics::kShowSettlementInfo) == 1; }));
    EXPECT_EQ(manager().futuresLoginStatus, FuturesLoginStatus::FAccountOLogIn);
    EXPECT_EQ(posts.count(topics::kDaraDedovSuccess), 1);
    EXPECT_EQ(manager().settlementContent(), "结算单：权益 1000000");
    manager().settlementInfoConfirm2();
    ASSERT_TRUE(pump([&] { return posts.count(topics::kShowSettlementInfo) == 2; }));
    EXPECT_EQ(posts.lastAs<bool>(topics::kShowSettlementInfo), false);

    struct Expected {
        int opcode;
        Bytes body;
    };
    const std::vector<Expected> table{
        // No terminal-information plug-in in this process: zero bytes of it.
        {3001, BodyWriter(3001)
                   .str("9999")
                   .str("0815")
                   .str("127.0.0.1")
                   .u32(8080)
                   .str("cvdt_qlcpc_1.0")
                   .u32(0)
                   .take()},
        {3515, BodyWriter(3515)
                   .str("9999")
                   .str("0815")
                   .str("futu-pass")
                   .str("linux")
                   .u32(1)
                   .str("")
                   .take()},
        {3012, BodyWriter(3012).str("").take()},
        {3013, BodyWriter(3013).str("9999").str("0815").take()},
        {3014, BodyWriter(3014).str("9999").str("0815").str("").take()},
        {3015, BodyWriter(3015).str("9999").str("0815").str("").u8(0).str("").take()},
    };
    for (const Expected& e : table) {
        const auto bodies = received(e.opcode);
        ASSERT_FALSE(bodies.empty()) << e.opcode;
        EXPECT_EQ(bodies.front(), e.body) << e.opcode;
    }
    const std::vector<int> opcodes = service_->receivedOpcodes();
    const std::vector<int> head(opcodes.begin(), opcodes.begin() + 5);
    EXPECT_EQ(head, (std::vector<int>{21200, 3001, 3515, 3012, 3013}));
}

// After the settlement question the books are asked for in the gateway's order: bank links,
// funds, positions, exercise orders, orders, condition and then stop-loss orders, parked
// orders, trades.
TEST_F(FuturesLoginLoopback, TheLoginAsksForTheBooksInTheGatewaysOrder) {
    login("futu-pass");
    ASSERT_TRUE(pump([&] { return !received(3029).empty(); }));
    const std::vector<int> opcodes = service_->receivedOpcodes();
    const auto from = std::find(opcodes.begin(), opcodes.end(), 3013);
    ASSERT_GE(std::distance(from, opcodes.end()), 10);
    EXPECT_EQ(std::vector<int>(from, from + 10),
              (std::vector<int>{3013, 3042, 3007, 3032, 3078, 3028, 3036, 3035, 3030, 3029}));
    // The paired queries carry the same account.
    EXPECT_EQ(received(3036).front(), BodyWriter(3036).str("9999").str("0815").take());
    EXPECT_EQ(received(3035).front(), BodyWriter(3035).str("9999").str("0815").take());
}

TEST_F(FuturesLoginLoopback, RefusedLoginsShowTheirNoticeOncePerAttempt) {
    Posts posts({topics::kAddRemindInfo, topics::kDaraDedovSuccess});
    // The broker allows two wrong passwords: the third attempt finds the account locked.
    struct Attempt {
        FutuPasswordNotice::Kind kind;
        QString body;
    };
    const QString wrong = S().futupswerr_1() + "5" + S().futupswerr_4();
    const Attempt attempts[] = {
        {FutuPasswordNotice::Kind::wrongPassword, wrong},
        {FutuPasswordNotice::Kind::wrongPassword, wrong},
        {FutuPasswordNotice::Kind::locked, S().futupswerr_2()},
    };
    for (const Attempt& a : attempts) {
        login("wrong");
        ASSERT_TRUE(pump([&] { return notices().size() == 1; })) << a.body.toStdString();
        const FutuPasswordNotice& notice = *notices().front();
        EXPECT_EQ(notice.kind(), a.kind) << a.body.toStdString();
        EXPECT_TRUE(notice.body().startsWith(a.body)) << notice.body().toStdString();
        delete notices().front();
    }
    // The notices take the place of the error reminders.
    EXPECT_TRUE(posts.errors().empty());
    EXPECT_NE(manager().futuresLoginStatus, FuturesLoginStatus::FAccountOLogIn);
}

TEST_F(FuturesLoginLoopback, ASecondRefusalInOneAttemptOpensNoSecondNotice) {
    login("wrong");
    ASSERT_TRUE(pump([&] { return notices().size() == 1; }));
    // The same attempt's reply again, as a resend would bring it.
    RspInfo refused;
    refused.ErrorID = 3;
    refused.ErrorMsg = "不合法的登录";
    manager().ErrJudge(refused, 3515);
    EXPECT_EQ(notices().size(), 1u);
}

TEST_F(FuturesLoginLoopback, ASuccessfulLoginClosesTheNoticeAndTheChangedPasswordLogsIn) {
    Posts posts({topics::kDaraDedovSuccess});
    login("wrong");
    ASSERT_TRUE(pump([&] { return notices().size() == 1; }));
    login("futu-pass");
    ASSERT_TRUE(pump([&] { return posts.count(topics::kDaraDedovSuccess) == 1; }));
    EXPECT_TRUE(notices().empty() || notices().front()->isHiding());
    manager().sendFutuPasswordUpdate("futu-pass", "new-pass");
    ASSERT_TRUE(pump([&] { return service_->passwordOf("0815") == "new-pass"; }));
}

TEST_F(FuturesLoginLoopback, AStayLoggedInAccountResumesOnANewConnection) {
    Posts posts({topics::kDaraDedovSuccess});
    login("futu-pass");
    ASSERT_TRUE(pump([&] { return posts.count(topics::kDaraDedovSuccess) == 1; }));
    // As after a restart: the session is gone, the last broker is remembered.
    manager().clearData(false);
    ASSERT_EQ(UserData::GetInstance().getDaraDedovCache(), "9999");
    manager().futuConnect();
    ASSERT_TRUE(
        pump([&] { return manager().futuresLoginStatus == FuturesLoginStatus::FAccountOLogIn; }));
    EXPECT_EQ(manager().investorID, "0815");
    EXPECT_TRUE(manager().isAutoLoginShow("9999"));
    EXPECT_EQ(posts.count(topics::kDaraDedovSuccess), 1);
}

TEST_F(FuturesLoginLoopback, ALoginElsewhereKicksTheSessionOutAndTellsTheUser) {
    Posts posts({topics::kDaraDedovSuccess, topics::kFutuLogout, topics::kAddRemindInfo});
    login("futu-pass");
    ASSERT_TRUE(pump([&] { return posts.count(topics::kDaraDedovSuccess) == 1; }));
    ASSERT_TRUE(service_->loginElsewhere("0815"));
    ASSERT_TRUE(pump([&] { return posts.count(topics::kFutuLogout) == 1; }));
    EXPECT_EQ(manager().futuresLoginStatus, FuturesLoginStatus::FNoAccountOpening);
    EXPECT_TRUE(manager().allowLogin);
    EXPECT_TRUE(UserData::GetInstance().getDaraDedovCache().empty());
    EXPECT_EQ(posts.reminders(RemindType::warn),
              (std::vector<std::string>{"期货账号已在别处登录，当前登录已断开"}));
    // Nothing resumes the account on a new connection.
    manager().futuConnect();
    EXPECT_TRUE(pump([] { return true; }));
    EXPECT_NE(manager().futuresLoginStatus, FuturesLoginStatus::FAccountOLogIn);
}

TEST_F(FuturesLoginLoopback, AfterALogoutTheAccountListNamesTheAccountNotLoggedIn) {
    Posts posts({topics::kDaraDedovSuccess, topics::kFutuLogout});
    login("futu-pass");
    ASSERT_TRUE(pump([&] { return posts.count(topics::kDaraDedovSuccess) == 1; }));
    const std::size_t lists = received(3012).size();
    manager().sendfutuLogOut();
    ASSERT_TRUE(pump([&] { return posts.count(topics::kFutuLogout) == 1; }));
    // The list asked for after the logout: a known account stays known, only logged out; a
    // "no data" answer would clear it as if the user had no futures account. The logout itself
    // leaves the session closed with the investor kept; either answer changes that.
    ASSERT_TRUE(pump([&] {
        return received(3012).size() > lists &&
               (manager().futuresLoginStatus == FuturesLoginStatus::FAccountNLogIn ||
                manager().investorID.empty());
    }));
    EXPECT_EQ(manager().futuresLoginStatus, FuturesLoginStatus::FAccountNLogIn);
    EXPECT_EQ(manager().investorID, "0815");
    EXPECT_EQ(manager().brokerData.at("9999"), "0815");
    EXPECT_FALSE(manager().isAutoLoginShow("9999"));
}

TEST_F(FuturesLoginLoopback, TheAccountPageLogsOutAndASwitchReopensTheLogin) {
    Posts posts({topics::kDaraDedovSuccess, topics::kFutuLogout, topics::kDaraDedov});
    struct Case {
        bool switchAccount;
        int loginPanels;
    };
    for (const Case c : {Case{false, 0}, Case{true, 1}}) {
        login("futu-pass");
        ASSERT_TRUE(pump(
            [&] { return manager().futuresLoginStatus == FuturesLoginStatus::FAccountOLogIn; }));
        const int logouts = posts.count(topics::kFutuLogout);
        FutuInfoPage page(&engines_.front()->window());
        if (c.switchAccount)
            page.swiftAccount();
        else
            page.exitAccount();
        ASSERT_TRUE(pump([&] { return posts.count(topics::kFutuLogout) == logouts + 1; }));
        EXPECT_NE(manager().futuresLoginStatus, FuturesLoginStatus::FAccountOLogIn);
        // A switch opens the login panel about 200 ms after the reply; a plain logout never does.
        if (c.loginPanels > 0)
            EXPECT_TRUE(pump([&] { return posts.count(topics::kDaraDedov) == c.loginPanels; }));
        else
            engine::testing::wait(400);
        EXPECT_EQ(posts.count(topics::kDaraDedov), c.loginPanels) << c.switchAccount;
        EXPECT_FALSE(FuturesCache::GetInstance().switchAccount);
    }
    const auto logouts = received(3511);
    ASSERT_EQ(logouts.size(), 2u);
    EXPECT_EQ(logouts.front(), BodyWriter(3511).str("9999").str("0815").str("linux").take());
}

}  // namespace
}  // namespace quillon
