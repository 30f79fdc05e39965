// The chart order markers through the window's wiring against the sandbox's trade gateway over
// loopback: one port feeds the charts from the three channels, a simulated buy from this window
// and the bank account's trades reach them as markers on their bars of the charts' clock.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/chart_model_managers.h"
#include "app/DataBase/kline/kline_order_feeds.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/trading/bank/bank_order_points.h"
#include "app/DataBase/trading/business_manager.h"
#include "app/DataBase/trading/simulated/simulated_manager.h"
#include "app/NetModule/TransactionMsg/handle_trade_msg.h"
#include "app/NetModule/events/kline_order_topics.h"
#include "app/NetModule/handle_msg.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/PCData/NetModule/msg_packet.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/UI/ChartWindow/orders/kline_order_manager.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/locale_id.h"
#include "app/root/bank_wiring.h"
#include "app/root/order_marker_wiring.h"
#include "app/root/simulated_wiring.h"
#include "engine/core/ports.h"
#include "sandbox/services/trade/bank_desk.h"
#include "sandbox/services/trade/trade_gateway_service.h"

namespace quillon {
namespace {

using namespace std::chrono_literals;

constexpr std::int64_t kChartNow = 1'718'069'400;  // 2024-06-11 01:30 UTC

class OrderMarkerWiring : public net_test::MainWindowTest {
  protected:
    void SetUp() override {
        sandbox::TradeGatewayService::Settings settings;
        // The charts' bars stand on the market's clock, not the machine's.
        settings.chartClock = [] { return kChartNow; };
        service_.emplace(settings);
        service_->setPrice("XAUUSD.FX", 2350);
        MainWindowTest::SetUp();
        // The stored texts the tests compare are the Simplified Chinese ones.
        S::load(intl::supportedLocales()[1]);
        engine::PortRegistry& ports = engine::PortRegistry::current();
        installSimulatedPorts(ports);
        installBankPorts(ports);
        installOrderMarkerPorts(ports, engine::Engine::requireCurrent());
        HandleMsg::GetInstance();
        UserData& user = UserData::GetInstance();
        user.setUserID(100001);
        user.setIsVisitor(false);
        user.setDataFinish(true);
        user.setUserName("trader");
        StockData& data = StockData::GetInstance();
        data.setLoaded(true);
        auto gold = std::make_unique<StockInfo>("XAUUSD", "FX", "XAUUSD");
        gold->eAccountType = StockAccountType::StockAccountType_FXSpot;
        data.addStock(std::move(gold));
        auto deferred = std::make_unique<StockInfo>();
        deferred->init(false, true, 2, 0, "黄金延期", "Au(T+D)", "CNY", "ICBCM", "METAL");
        data.addStock(std::move(deferred));
        SettingData::GetInstance().showTradePoint.setValue(true);
        heard_ = observe(topics::kUpdateKlineOrder,
                         [this](const KLineOrderUpdate& u) { updates_.push_back(u); });
        HandleTradeMsg::GetInstance().connectTradeGateway("127.0.0.1", service_->port(),
                                                          "trade-token");
        ASSERT_TRUE(pump([] {
            return SimulatedManager::GetInstance().judgeStockAccount(
                       StockAccountType::StockAccountType_FXSpot) &&
                   BusinessManager::GetInstance().bLoginActive;
        }));
    }
    void TearDown() override {
        heard_ = {};
        MainWindowTest::TearDown();
        service_.reset();
    }
    static KLineOrderFeeds& feeds() {
        return *engine::PortRegistry::current().find<KLineOrderFeeds>();
    }
    static StockInfo& stock(const std::string& key) {
        return *StockData::GetInstance().getStock(key);
    }
    // The first record of a channel heard so far with that id.
    KLineOrderRecordPtr heard(KLineOrderType type, const std::string& id) const {
        for (const KLineOrderUpdate& u : updates_)
            if (u.tag == type)
                for (const KLineOrderRecordPtr& r : u.data)
                    if (r->id == id) return r;
        return nullptr;
    }
    static bool listed(const StockInfo& s, const std::string& id) {
        const auto records = feeds().getStockOrder(s);
        return std::any_of(records.begin(), records.end(),
                           [&](const KLineOrderRecordPtr& r) { return r->id == id; });
    }

    std::optional<sandbox::TradeGatewayService> service_;
    engine::Subscription heard_;
    std::vector<KLineOrderUpdate> updates_;
};

TEST_F(OrderMarkerWiring, OnePortFeedsTheChartsFromTheThreeChannels) {
    engine::PortRegistry& ports = engine::PortRegistry::current();
    KLineOrderFeeds& all = feeds();
    EXPECT_EQ(ports.find<KLineOrderPoints>(), static_cast<KLineOrderPoints*>(&all));
    for (const KLineOrderType type :
         {KLineOrderType::Demo, KLineOrderType::Icbc, KLineOrderType::Futu}) {
        SCOPED_TRACE(std::string(toString(type)));
        EXPECT_NE(all.feed(type), nullptr);
    }
    // The bank stores announce through the feed the charts read.
    const auto* bank = dynamic_cast<const BankOrderPointFeed*>(all.feed(KLineOrderType::Icbc));
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(static_cast<const BankTradeMarkers*>(bank), ports.find<BankTradeMarkers>());
    EXPECT_TRUE(all.feed(KLineOrderType::Demo)->trades(stock("XAUUSD.FX")));
    EXPECT_TRUE(all.feed(KLineOrderType::Icbc)->trades(stock("Au(T+D).ICBCM")));
    EXPECT_FALSE(all.feed(KLineOrderType::Icbc)->trades(stock("XAUUSD.FX")));
}

TEST_F(OrderMarkerWiring, ASimulatedBuyFromThisWindowMarksItsBar) {
    SimulatedManager::GetInstance().sendSimlatedOrder(100, stock("XAUUSD.FX"), 2350, 0, 0, "B",
                                                      "0");
    ASSERT_TRUE(pump([&] {
        return std::any_of(updates_.begin(), updates_.end(), [](const KLineOrderUpdate& u) {
            return u.tag == KLineOrderType::Demo && !u.data.empty();
        });
    }));
    const auto placed = std::find_if(updates_.begin(), updates_.end(),
                                     [](const KLineOrderUpdate& u) { return !u.data.empty(); });
    const KLineOrderRecord& record = *placed->data.front();
    EXPECT_EQ(record.code, "XAUUSD.FX");
    EXPECT_TRUE(record.buy);
    EXPECT_EQ(record.time, kChartNow);
    // A one-minute bar starts at the whole minute; a daily one at midnight UTC+8.
    EXPECT_EQ(orderBarTime(record.time, 1), record.time - record.time % 60);
    EXPECT_EQ((orderBarTime(record.time, 1440) + 8 * 3600) % 86400, 0);
    EXPECT_LE(orderBarTime(record.time, 1440), record.time);
    EXPECT_GT(orderBarTime(record.time, 1440) + 86400, record.time);
    // Once filled the order stays on the chart across a reload.
    const std::string id = record.id;
    ASSERT_TRUE(pump([&] { return listed(stock("XAUUSD.FX"), id); }));
    EXPECT_FALSE(listed(stock("Au(T+D).ICBCM"), id));

    // Its card reads the store's order as it stands, found by id: the profit of the last
    // quote, then the close.
    ItemOrderData* order = SimulatedManager::GetInstance().findOrder(id);
    ASSERT_NE(order, nullptr);
    order->Data.fProfitLoss = 12.5;
    KLineOrderRecordPtr now = feeds().current(placed->data.front());
    ASSERT_NE(now, nullptr);
    EXPECT_FALSE(now->closed);
    EXPECT_EQ(now->card[2].value, "+12.5");
    order->Data.iStatus = '0' + static_cast<int>(OrderStatus::OrderStatus_Closed);
    now = feeds().current(placed->data.front());
    EXPECT_TRUE(now->closed);
    EXPECT_EQ(cardHeight(*now), 164);
    auto unknown = std::make_shared<KLineOrderRecord>(*now);
    unknown->id = "no-such-order";
    EXPECT_EQ(feeds().current(unknown), nullptr);
}

TEST_F(OrderMarkerWiring, TheBankAccountsTradesComeToTheDeferredGoldChart) {
    // A deferred market order of one lot fills on the charts' clock.
    MsgPacket order;
    order.initSendMsg(4502);
    order.writeString(QStringLiteral("Au(T+D)"));
    order.writeUint8(2);
    order.writeUint8(1);
    order.writeInt64(1);
    order.writeInt64(0);
    SocketHelper::sendTradeMsgPacket(order);
    ASSERT_TRUE(pump([&] { return !service_->bankDesk().orders().empty(); }));
    feeds().addOrderPointMsg(stock("Au(T+D).ICBCM"), kChartNow - 3600, kChartNow);
    // The queue's 2-second tick asks the bank; its reply reaches the charts.
    ASSERT_TRUE(pump([&] { return heard(KLineOrderType::Icbc, "M8001") != nullptr; }, 5s));
    const KLineOrderRecordPtr filled = heard(KLineOrderType::Icbc, "M8001");
    EXPECT_EQ(filled->time, kChartNow);
    EXPECT_EQ(orderBarTime(filled->time, 15), kChartNow);
    const auto receivedOpcodes = service_->receivedOpcodes();
    EXPECT_NE(std::find(receivedOpcodes.begin(), receivedOpcodes.end(), 4053),
              receivedOpcodes.end());
    const KLineOrderRecordPtr trade = heard(KLineOrderType::Icbc, "M7001");
    EXPECT_EQ(trade->code, "Au(T+D)");
    EXPECT_TRUE(trade->buy);
    // The bank writes China time.
    EXPECT_EQ(
        trade->time,
        QDateTime(QDate(2024, 6, 11), QTime(10, 15, 3), QTimeZone(8 * 3600)).toSecsSinceEpoch());
    EXPECT_EQ(trade->card[1].value, "多头开仓");
    EXPECT_TRUE(listed(stock("Au(T+D).ICBCM"), "M7001"));
    EXPECT_TRUE(listed(stock("Au(T+D).ICBCM"), "M8001"));
}

}  // namespace
}  // namespace quillon
