// A futures login through the window's wiring against the sandbox's futures gateway over
// loopback: the bytes the gateway receives for the login sequence, a wrong password and its
// notice, a changed password, and a kick-out.
#include <gtest/gtest.h>

#include <memory>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/trading/futures/futures_cache.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/NetModule/handle_msg.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/root/window_wiring.h"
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

class FuturesLoginLoopback : public net_test::Windows {
  protected:
    void SetUp() override {
        service_.emplace(sandbox::FuturesGatewayService::Settings{});
        scope_.emplace(open("main"));
        installFuturesSession(engine::PortRegistry::current());
        HandleMsg::GetInstance();
        UserData& user = UserData::GetInstance();
        user.setIsVisitor(true);  // no web user service here
        user.setDataFinish(true);
        FuturesManager& m = FuturesManager::GetInstance();
        m.addBrokerData("9999", "127.0.0.1", service_->port(), "futu-token");
        m.collectTimeout = 200ms;
    }
    void TearDown() override {
        scope_.reset();
        Windows::TearDown();
        service_.reset();
    }
    static FuturesManager& manager() { return FuturesManager::GetInstance(); }
    bool pump(const std::function<bool()>& until) {
        scope_.reset();
        engine::Engine& window = *engines_.front();
        // The check reads the window's singletons; the events run with no scope open.
        const bool met = engine::testing::pumpUntil(
            [&] {
                engine::Engine::Scope check(window);
                return until();
            },
            5000ms);
        scope_.emplace(window);
        return met;
    }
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

    std::optional<sandbox::FuturesGatewayService> service_;
    std::optional<engine::Engine::Scope> scope_;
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

TEST_F(FuturesLoginLoopback, AWrongPasswordShowsItsNoticeAndTheChangedPasswordLogsIn) {
    Posts posts({topics::kAddRemindInfo, topics::kDaraDedovSuccess});
    login("wrong");
    ASSERT_TRUE(pump([&] { return !posts.errors().empty(); }));
    EXPECT_TRUE(
        posts.errors().front().starts_with("不合法登录，密码或账号输入错误，错误次数超过5次"));
    EXPECT_NE(manager().futuresLoginStatus, FuturesLoginStatus::FAccountOLogIn);

    login("futu-pass");
    ASSERT_TRUE(pump([&] { return posts.count(topics::kDaraDedovSuccess) == 1; }));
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

TEST_F(FuturesLoginLoopback, AKickOutTellsTheUserAndClearsTheSession) {
    Posts posts({topics::kDaraDedovSuccess, topics::kFutuLogout, topics::kAddRemindInfo});
    login("futu-pass");
    ASSERT_TRUE(pump([&] { return posts.count(topics::kDaraDedovSuccess) == 1; }));
    service_->kickOut();
    ASSERT_TRUE(pump([&] { return posts.count(topics::kFutuLogout) == 1; }));
    EXPECT_EQ(manager().futuresLoginStatus, FuturesLoginStatus::FNoAccountOpening);
    EXPECT_TRUE(manager().allowLogin);
    EXPECT_TRUE(UserData::GetInstance().getDaraDedovCache().empty());
    EXPECT_EQ(posts.reminders(RemindType::warn),
              (std::vector<std::string>{"期货账号已在别处登录，当前登录已断开"}));
}

}  // namespace
}  // namespace quillon
