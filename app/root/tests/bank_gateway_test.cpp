// The bank account's books through the window's wiring against the sandbox's trade gateway over
// loopback: the account activates after the bank server's connection, its holdings, contracts,
// orders and balance arrive, an order and a cancellation come back as the bank's replies, and
// the history, order points, money records and analyses are merged.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/trading/bank/business_commission_manager.h"
#include "app/DataBase/trading/bank/business_history.h"
#include "app/DataBase/trading/bank/trade_analysis_data_manger.h"
#include "app/DataBase/trading/business_manager.h"
#include "app/NetModule/TransactionMsg/handle_trade_msg.h"
#include "app/NetModule/events/bank_topics.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/handle_msg.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/PCData/NetModule/msg_packet.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/locale_id.h"
#include "app/root/bank_wiring.h"
#include "engine/core/ports.h"
#include "engine/tests/engine_test_util.h"
#include "sandbox/services/trade/bank_desk.h"
#include "sandbox/services/trade/trade_gateway_service.h"

namespace quillon {
namespace {

using namespace std::chrono_literals;

// Starts a sandbox gateway and a main window for each test, and hands over once the bank account
// is active, so the tests need no login steps of their own.
class BankGateway : public net_test::MainWindowTest {
  protected:
    void SetUp() override {
        // The gateway comes up before the window, because its port is needed for the connection
        // below.
        service_.emplace(sandbox::TradeGatewayService::Settings{});
        MainWindowTest::SetUp();
        // The stored texts the tests compare are the Simplified Chinese ones.
        S::load(intl::supportedLocales()[1]);
        // The ports are installed and the message handler is created before the connection is
        // opened, so that the first replies already find their receivers.
        installBankPorts(engine::PortRegistry::current());
        HandleMsg::GetInstance();
        UserData& user = UserData::GetInstance();
        user.setUserID(100001);
        user.setIsVisitor(false);
        user.setDataFinish(true);
        user.setUserName("trader");
        StockData::GetInstance().setLoaded(true);
        HandleTradeMsg::GetInstance().connectTradeGateway("127.0.0.1", service_->port(),
                                                          "trade-token");
        // The login finishes asynchronously, so the events are pumped until the account is active;
        // a failure here skips the test body.
        ASSERT_TRUE(pump([] { return BusinessManager::GetInstance().bLoginActive; }));
    }
    void TearDown() override {
        // The window goes first, so that its connection is closed while the gateway still runs.
        MainWindowTest::TearDown();
        service_.reset();
    }
    // A bank order as the sandbox takes it: contract, kind, side, quantity, price.
    static void order(const std::string& contract, int kind, int side, std::int64_t quantity,
                      std::int64_t price) {
        // The write order is the message layout: the text, two single bytes, then two 64-bit
        // numbers. Swapping two writes would shift or exchange the values the gateway reads.
        MsgPacket packet;
        packet.initSendMsg(4502);
        packet.writeString(QString::fromStdString(contract));
        packet.writeUint8(kind);
        packet.writeUint8(side);
        packet.writeInt64(quantity);
        packet.writeInt64(price);
        SocketHelper::sendTradeMsgPacket(packet);
    }
    static void ask(int opcode, std::optional<int> tag = std::nullopt) {
        MsgPacket packet;
        packet.initSendMsg(opcode);
        // Without a tag the message is the opcode alone, as in ask(4056); ask(4522, 6) adds one
        // byte.
        if (tag) packet.writeUint8(*tag);
        SocketHelper::sendTradeMsgPacket(packet);
    }
    static BusinessManager& bank() { return BusinessManager::GetInstance(); }

    // Optional, so that SetUp() and TearDown() decide when the gateway starts and stops relative
    // to the window.
    std::optional<sandbox::TradeGatewayService> service_;
};

TEST_F(BankGateway, TheActiveAccountHoldsItsDataAndMergesAnOrderAndACancel) {
    // The replies may arrive in whatever order, so one wait covers them all, and the exact values
    // are compared only after it.
    ASSERT_TRUE(pump([] {
        return bank().mapBPosition.contains("Au(T+D)_0") && bank().mapBStorage.size() == 1 &&
               bank().mapBContract.size() == 3 && bank().businessBalance.fTransBalance != 0 &&
               BusinessCommissionManager::GetInstance().mapCommission.contains("7001");
    }));
    EXPECT_EQ(bank().iTradeNo, service_->settings().bankClientId);
    EXPECT_EQ(bank().iAccountState, 2);
    EXPECT_EQ(bank().mapBPosition.at("Au(T+D)_0").arrText[1], "2/2");

    order("Au(T+D)", 2, 1, 1, 0);
    ASSERT_TRUE(pump(
        [] { return BusinessCommissionManager::GetInstance().mapCommission.contains("8001"); }));
    EXPECT_EQ(BusinessCommissionManager::GetInstance().mapCommission.at("8001").arrText[6],
              "完全成交");
    // Unlike order 8001, which was reported filled, this one stays cancellable, which the next
    // step needs.
    order("Au(T+D)", 2, 2, 1, 45800);
    ASSERT_TRUE(pump(
        [] { return BusinessCommissionManager::GetInstance().mapCommission.contains("8002"); }));
    MsgPacket cancel;
    cancel.initSendMsg(4501);
    // The id goes out as a number, whereas the books are keyed by its text, \"8002\".
    cancel.writeInt64(8002);
    SocketHelper::sendTradeMsgPacket(cancel);
    // The order is already in the map, so waiting for its key would end at once; the wait has to
    // be for the changed status text.
    ASSERT_TRUE(pump([] {
        const auto& orders = BusinessCommissionManager::GetInstance().mapCommission;
        return orders.contains("8002") && orders.at("8002").arrText[6] == "已撤单";
    }));

    // The fill is a trade of the history page and of the chart's order points.
    ask(4056);
    // The trade's key is the order id with an M in front: order 8001 gives M8001, and the earlier
    // order 7001 gives M7001 below.
    ASSERT_TRUE(pump([] { return BusinessHistory::GetDInstance().mapHistory.contains("M8001"); }));
    BusinessHistory::getOrderPointData("Au(T+D)", "2024-06-01", "2099-12-31");
    ASSERT_TRUE(
        pump([] { return BusinessHistory::GetInstance().mapAllHistory.contains("M7001"); }));
    std::vector<const BHistoryData*> trades;
    EXPECT_EQ(BusinessHistory::getStockOrder("Au(T+D)", trades), 1);
}

// The terminal asks for none of these: the bank delivers them, here through the sandbox's push.
TEST_F(BankGateway, TheMoneyRecordsAnalysesAndTransfersTheBankSendsAreMerged) {
    ask(4522, 6);
    int transfers = 0;
    int cardBalances = 0;
    // Both observers are registered before the push, so no notification is missed. They are
    // declared after the counters they refer to and are therefore destroyed before them.
    auto heard = observe(topics::kDiscrepancyInfoCall, [&] { ++transfers; });
    auto card = observe(topics::kUpdateElectronic, [&] { ++cardBalances; });
    service_->pushBankRecords();
    TradeAnalysisDataManger& analysis = TradeAnalysisDataManger::instance();
    // Two transfer records arrive with a single kDiscrepancyInfoCall, so the condition asks for a
    // map of two and a count of one.
    ASSERT_TRUE(pump([&] {
        return !bank().arrCrashFlow.empty() && !bank().mapDailyStateShow.empty() &&
               !analysis.arrRisk.empty() && !analysis.arrProductByMoney.empty() &&
               !analysis.arrVolumeByMoney.empty() && bank().mapDiscrepancy.size() == 2 &&
               transfers == 1 && cardBalances == 1;
    }));
    EXPECT_EQ(bank().arrCrashFlow.size(), 3u);
    EXPECT_EQ(bank().arrCrashFlow[2].strAmount, "3.2");  // 320.0 hundredths, a decimal
    EXPECT_EQ(bank().mapDailyStateShow.at("当日盈亏"), "120");
    EXPECT_EQ(analysis.iMaxMoney, 91260);
    EXPECT_EQ(analysis.arrVolumeByNumber.size(), 2u);
    const DiscrepancyInfo& out = bank().mapDiscrepancy.at("ICBC2024061100042");
    EXPECT_EQ(out.deposit_flag, 1);
    EXPECT_EQ(out.amount, 1200000);
    EXPECT_EQ(out.summary, "转出至银行");
}

}  // namespace
}  // namespace quillon
