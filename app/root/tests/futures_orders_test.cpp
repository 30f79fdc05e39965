// Orders through the window's wiring to the sandbox's futures gateway over loopback: the bytes
// the gateway receives for every order kind per exchange, side and offset, and the books
// filled from its answers.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <memory>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/economic_calendar/calendar_date_model.h"
#include "app/DataBase/kline/kline_order_records.h"
#include "app/DataBase/news/news_data_manager.h"
#include "app/DataBase/quotes/added_info.h"
#include "app/DataBase/quotes/added_info_data.h"
#include "app/DataBase/quotes/advanced_quote.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/trading/draw_condition_orders.h"
#include "app/DataBase/trading/futures/futu_analysis_data.h"
#include "app/DataBase/trading/futures/futures_cache.h"
#include "app/DataBase/trading/futures/futures_contracts.h"
#include "app/DataBase/trading/futures/futures_exercise.h"
#include "app/DataBase/trading/futures/futures_order_books.h"
#include "app/DataBase/trading/futures/futures_order_points.h"
#include "app/DataBase/trading/futures/futures_placement.h"
#include "app/DataBase/trading/futures/futures_positions.h"
#include "app/DataBase/trading/futures/futures_transfers.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/NetModule/TransactionMsg/handle_futures_metal_msg.h"
#include "app/NetModule/events/kline_order_topics.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/topics.h"
#include "app/NetModule/events/transfer_topics.h"
#include "app/NetModule/handle_msg.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/PCData/NetModule/msg_packet.h"
#include "app/PCUI/home/status_bar.h"
#include "app/PCUI/trading/dock/futu_stop_loss.h"
#include "app/PCUI/trading/dock/trading_table.h"
#include "app/PCUI/trading/futures/futu_order_jurisdiction.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/locale_id.h"
#include "app/root/futures_wiring.h"
#include "app/root/order_marker_wiring.h"
#include "engine/core/engine_window.h"
#include "engine/core/ports.h"
#include "sandbox/gateway.h"
#include "sandbox/services/body.h"
#include "sandbox/services/full_sandbox.h"
#include "sandbox/services/futures/futures_gateway_service.h"
#include "sandbox/services/market/market_bodies.h"
#include "sandbox/services/news/news_service.h"

namespace quillon {
namespace {

using namespace std::chrono_literals;
using net_test::Bytes;
using net_test::Posts;
using sandbox::BodyWriter;

// The order record as the gateway must receive it, written field by field.
struct Wire {
    const char* instrument;
    const char* exchange;
    char direction;
    char offset;
    double price;
    int volume;
    char priceType;
    char timeCondition;
    char contingent;
    double stopPrice;
    std::optional<int> conditionLine;

    Bytes body() const {
        BodyWriter w(3022);
        w.str("9999").str("0815").str(instrument).str(exchange).u8(direction).u8(offset);
        w.f64(price).u32(static_cast<std::uint32_t>(volume)).u8(priceType).u8(timeCondition);
        w.u8('1').u8('1').u8(contingent).f64(stopPrice).u32(0).str("");
        if (conditionLine) w.u32(static_cast<std::uint32_t>(*conditionLine));
        return w.take();
    }
};

class FuturesOrdersLoopback : public net_test::MainWindowTest {
  protected:
    void SetUp() override {
        sandbox::FuturesGatewayService::Settings settings;
        // The investor has not opened iron ore, a product of special right.
        settings.accounts.front().closedRights = {"i"};
        // The broker's transfer hours have tests of their own; these deposit at any hour.
        settings.transferHours = false;
        service_.emplace(std::move(settings));
        MainWindowTest::SetUp();
        // The stored texts the tests compare are the Simplified Chinese ones.
        S::load(intl::supportedLocales()[1]);
        installFuturesPorts(engine::PortRegistry::current());
        HandleMsg::GetInstance();
        UserData& user = UserData::GetInstance();
        user.setIsVisitor(true);
        user.setDataFinish(true);
        StockData::GetInstance().setLoaded(true);
        FuturesManager& m = FuturesManager::GetInstance();
        m.addBrokerData("9999", "127.0.0.1", service_->port(), "futu-token");
        m.collectTimeout = 200ms;
        // Contracts of every exchange; limits 3800 / 3200 where the exchange has them.
        for (const auto& [code, market, option] : {std::tuple{"rb2505", "SHF", false},
                                                   {"sc2505", "INE", false},
                                                   {"m2505", "DCE", false},
                                                   {"i2505", "DCE", false},
                                                   {"SR505", "CZC", false},
                                                   {"IF2505", "CF", false},
                                                   {"si2505", "GFEX", false},
                                                   {"si2505C9000", "GFEX", true}}) {
            StockInfo& stock = StockData::GetInstance().addStock(
                std::make_unique<StockInfo>(code, market, "合约"));
            stock.iDecimal = 1;
            stock.strNType = option ? "OPTION" : "FUTURES";
            stock.isOption = option;
            stock.tAdvQuote = std::make_shared<AdvancedQuote>();
            stock.tAdvQuote->fPrice = 3500;
            auto info = std::make_shared<H5AddedInfo>();
            info->iLimitUp = 3800'000'000;
            info->iLimitDown = 3200'000'000;
            H5FutureData::GetInstance().updateInfo(stock.strCodeMarket, info);
        }
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        service_.reset();
    }
    void logIn() {
        Posts posts({topics::kShowSettlementInfo});
        FuturesManager::GetInstance().futuresLogin("9999", "0815", "futu-pass", true);
        ASSERT_TRUE(pump([&] { return posts.count(topics::kShowSettlementInfo) == 1; }));
        FuturesManager::GetInstance().settlementInfoConfirm2();
        ASSERT_TRUE(pump([] { return FuturesPositions::GetInstance().positionsReady; }));
    }
    // A long position the account holds at the gateway from the start.
    bool seedLong(const char* instrument, const char* exchange, int volume, double price) {
        sandbox::MatchingEngine::Order seed;
        seed.orderId = "seed";
        seed.instrument = instrument;
        seed.exchange = exchange;
        seed.volume = volume;
        return service_->seedPosition("0815", seed, price);
    }
    std::vector<Bytes> received(int opcode) {
        std::vector<Bytes> bodies;
        for (const auto& r : service_->gateway().received())
            if (r.body.size() >= 2 && (r.body[0] | (r.body[1] << 8)) == opcode)
                bodies.push_back(r.body);
        return bodies;
    }
    static void hold(const char* id, const char* exchange, bool isLong, char date, int hands) {
        InvestorPosition p;
        p.InstrumentID = id;
        p.ExchangeID = exchange;
        p.PosiDirection = isLong ? '2' : '3';
        p.PositionDate = date;
        p.HedgeFlag = '1';
        p.Position = hands;
        p.TodayPosition = date == '1' ? hands : 0;
        FuturesPositions::GetInstance().addPositionData(p, false);
    }

    // Iron ore in the broker's list, a product of its own trading right.
    static void listIronOre() {
        FContractData iron;
        iron.InstrumentID = "i2505";
        iron.ExchangeID = "DCE";
        iron.productId = "i";
        iron.volumeMultiple = 100;
        FuturesContracts::GetInstance().futuContracts["i2505"] = iron;
    }

    std::optional<sandbox::FuturesGatewayService> service_;
};

TEST_F(FuturesOrdersLoopback, EveryOrderKindReachesTheGatewayByteForByte) {
    logIn();
    hold("rb2505", "SHFE", true, '1', 4);
    hold("rb2505", "SHFE", false, '2', 4);
    hold("sc2505", "INE", false, '1', 4);
    hold("m2505", "DCE", true, '2', 4);
    hold("IF2505", "CFFEX", false, '2', 4);
    hold("SR505", "CZCE", true, '1', 4);
    FuturesPositions::GetInstance().addPositionData(std::nullopt, true);
    using P = FuturesPlacement;
    struct Case {
        const char* name;
        std::function<bool()> place;
        Wire wire;
    };
    // Market orders on SHF, INE and GFEX options go as limits at the far limit price.
    const std::vector<Case> cases{
        {"SHF buy market",
         [] { return P::sendFuturesOrderDefault("rb2505", true, true, 1, 0); },
         {"rb2505", "", '0', '0', 3800, 1, '2', '3', '1', 0, {}}},
        {"SHF sell market",
         [] { return P::sendFuturesOrderDefault("rb2505", false, true, 2, 0); },
         {"rb2505", "", '1', '0', 3200, 2, '2', '3', '1', 0, {}}},
        {"SHF buy limit",
         [] { return P::sendFuturesOrderDefault("rb2505", true, false, 1, 3400); },
         {"rb2505", "", '0', '0', 3400, 1, '2', '3', '1', 0, {}}},
        {"INE sell market",
         [] { return P::sendFuturesOrderDefault("sc2505", false, true, 1, 0); },
         {"sc2505", "", '1', '0', 3200, 1, '2', '3', '1', 0, {}}},
        {"INE buy limit",
         [] { return P::sendFuturesOrderDefault("sc2505", true, false, 3, 3499.5); },
         {"sc2505", "", '0', '0', 3499.5, 3, '2', '3', '1', 0, {}}},
        {"DCE buy market",
         [] { return P::sendFuturesOrderDefault("m2505", true, true, 1, 3500); },
         {"m2505", "", '0', '0', 0, 1, '1', '3', '1', 0, {}}},
        {"DCE sell limit",
         [] { return P::sendFuturesOrderDefault("m2505", false, false, 1, 3600); },
         {"m2505", "", '1', '0', 3600, 1, '2', '3', '1', 0, {}}},
        {"CZC sell market",
         [] { return P::sendFuturesOrderDefault("SR505", false, true, 1, 0); },
         {"SR505", "", '1', '0', 0, 1, '1', '3', '1', 0, {}}},
        {"CF buy market",
         [] { return P::sendFuturesOrderDefault("IF2505", true, true, 1, 0); },
         {"IF2505", "", '0', '0', 0, 1, 'G', '3', '1', 0, {}}},
        {"CF sell market",
         [] { return P::sendFuturesOrderDefault("IF2505", false, true, 1, 0); },
         {"IF2505", "", '1', '0', 0, 1, 'G', '3', '1', 0, {}}},
        {"CF sell limit",
         [] { return P::sendFuturesOrderDefault("IF2505", false, false, 1, 3501); },
         {"IF2505", "", '1', '0', 3501, 1, '2', '3', '1', 0, {}}},
        {"GFEX future market",
         [] { return P::sendFuturesOrderDefault("si2505", true, true, 1, 0); },
         {"si2505", "", '0', '0', 0, 1, '1', '3', '1', 0, {}}},
        {"GFEX option buy market",
         [] { return P::sendFuturesOrderDefault("si2505C9000", true, true, 1, 0); },
         {"si2505C9000", "", '0', '0', 3800, 1, '2', '3', '1', 0, {}}},
        {"GFEX option sell market",
         [] { return P::sendFuturesOrderDefault("si2505C9000", false, true, 1, 0); },
         {"si2505C9000", "", '1', '0', 3200, 1, '2', '3', '1', 0, {}}},
        // Closing: SHFE and INE close today or yesterday, the others plain close.
        {"close SHFE today long, market",
         [] { return P::sendFuturesCloseDefault("rb2505_0_1", 2); },
         {"rb2505", "", '1', '3', 3200, 2, '2', '3', '1', 0, {}}},
        {"close SHFE earlier short, limit",
         [] { return P::sendFuturesCloseDefault("rb2505_1_2", std::nullopt, 3450, false); },
         {"rb2505", "", '0', '4', 3450, 4, '2', '3', '1', 0, {}}},
        {"close INE today short, market",
         [] { return P::sendFuturesCloseDefault("sc2505_1_1", 1); },
         {"sc2505", "", '0', '3', 3800, 1, '2', '3', '1', 0, {}}},
        {"close DCE long, market",
         [] { return P::sendFuturesCloseDefault("m2505_0_2", 1); },
         {"m2505", "", '1', '1', 0, 1, '1', '3', '1', 0, {}}},
        {"close CFFEX short, market",
         [] { return P::sendFuturesCloseDefault("IF2505_1_2", 1); },
         {"IF2505", "", '0', '1', 0, 1, 'G', '3', '1', 0, {}}},
        {"close CZCE long, limit",
         [] { return P::sendFuturesCloseDefault("SR505_0_1", 1, 3510, false); },
         {"SR505", "", '1', '1', 3510, 1, '2', '3', '1', 0, {}}},
        // Condition orders keep their type and carry the market and the line flag.
        {"condition SHF buy open at or above, market",
         [] { return P::sendFuturesOrderCondition("rb2505", 3600, 0, 0, true, true, 1, '1', 0); },
         {"rb2505", "SHF", '0', '0', 0, 1, '1', '3', '6', 3600, 0}},
        {"condition DCE sell close today below, limit, until cancelled",
         [] {
             return P::sendFuturesOrderCondition("m2505", 3400, 3, 2, false, false, 2, '2', 3390,
                                                 true);
         },
         {"m2505", "DCE", '1', '3', 3390, 2, '2', '5', '7', 3400, 1}},
        // A triggered stop-loss must be able to fill: a buy at the limit-up price.
        {"stop-loss on SHFE earlier short",
         [] { return P::sendFuturesOrderLossProfit("rb2505", true, 1, "rb2505_1_2", 3700); },
         {"rb2505", "SHF", '0', '4', 3800, 1, '2', '5', '2', 3700, {}}},
        {"stop-loss on SHFE today long",
         [] { return P::sendFuturesOrderLossProfit("rb2505", true, 1, "rb2505_0_1", 3300); },
         {"rb2505", "SHF", '1', '3', 3200, 1, '2', '3', '2', 3300, {}}},
        {"take-profit on DCE long",
         [] { return P::sendFuturesOrderLossProfit("m2505", false, 1, "m2505_0_2", 3700); },
         {"m2505", "DCE", '1', '1', 0, 1, '1', '5', '3', 3700, {}}},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(c.place()) << c.name;
    ASSERT_TRUE(pump([&] { return received(3022).size() == cases.size(); }));
    const auto bodies = received(3022);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(bodies[i], cases[i].wire.body()) << cases[i].name;

    // Refusals send nothing.
    EXPECT_FALSE(P::sendFuturesCloseDefault("rb2505_0_1", 5));
    EXPECT_FALSE(P::sendFuturesCloseDefault("nope"));

    // Parked orders: the exchange is never sent, the hedge, volume and trigger always "1".
    ASSERT_TRUE(P::sendFuturesParkedOrderDefault("rb2505", 0, true, true, 1, 0));
    ASSERT_TRUE(P::sendFuturesParkedOrderDefault("m2505", 1, false, false, 2, 3550));
    ASSERT_TRUE(P::sendFuturesParkedOrderDefault("IF2505", 2, true, true, 1, 0));
    ASSERT_TRUE(pump([&] { return received(3024).size() == 3; }));
    const auto parked = received(3024);
    const auto parkedBody = [](const char* id, char dir, char offset, double price, int volume,
                               char type) {
        BodyWriter w(3024);
        w.str("9999").str("0815").str(id).str("").u8(dir).u8(offset).f64(price);
        w.u32(static_cast<std::uint32_t>(volume)).u8(type).u8('3').u8('1').u8('1').u8('1');
        return w.f64(0).u32(0).take();
    };
    EXPECT_EQ(parked[0], parkedBody("rb2505", '0', '0', 3800, 1, '2'));
    EXPECT_EQ(parked[1], parkedBody("m2505", '1', '1', 3550, 2, '2'));
    EXPECT_EQ(parked[2], parkedBody("IF2505", '0', '3', 0, 1, 'G'));
    ASSERT_TRUE(pump(
        [] { return FuturesPrepartionManager::GetInstance().getItemPrepartionMap().size() == 3; }));
}

TEST_F(FuturesOrdersLoopback, ARestingOrderIsCancelledAndTheBooksFollowTheGateway) {
    logIn();
    ASSERT_TRUE(FuturesPlacement::sendFuturesOrderDefault("m2505", true, false, 1, 3400));
    FuturesCommissionManager& orders = FuturesCommissionManager::GetInstance();
    ASSERT_TRUE(pump([&] { return orders.getItemCommissionMap().size() == 1; }));
    const std::string id = orders.getItemCommissionMap().front().first;
    const auto row = orders.getItemCommissionMap().front().second;
    EXPECT_TRUE(row->cancellable);
    EXPECT_EQ(row->texts[9], "TThostFtdcOrderStatusType_3");
    orders.sendFutuOrderCancel("m2505", id);
    ASSERT_TRUE(pump([&] {
        const FCommissionData* now = orders.getCommissionInfoByID(id);
        return now && now->data.OrderStatus == '5';
    }));
    EXPECT_FALSE(orders.getCommissionInfoByID(id)->cancellable);
    const Bytes cancel = BodyWriter(3023)
                             .str("9999")
                             .str("0815")
                             .str(id)
                             .str("m2505")
                             .str(row->data.OrderSysID)
                             .str(row->data.ExchangeID)
                             .take();
    ASSERT_EQ(received(3023).size(), 1u);
    EXPECT_EQ(received(3023).front(), cancel);

    // A market order fills at the gateway's price: the trade is listed.
    service_->setPrice("m2505", 3510);
    ASSERT_TRUE(FuturesPlacement::sendFuturesOrderDefault("m2505", true, true, 2, 0));
    FuturesTradeManager& trades = FuturesTradeManager::GetInstance();
    ASSERT_TRUE(pump([&] { return trades.getItemTradeMap().size() == 1; }));
    EXPECT_EQ(trades.getItemTradeMap().front().second->texts[7], "3510");
    // The trade history is paged from the gateway's own records.
    FuturesTradeManager& history = FuturesTradeManager::GetHisInstance();
    history.getHisTradeData(0, 4'000'000'000);
    ASSERT_TRUE(pump([&] { return history.getItemTradeMap().size() == 1; }));
}

// A fill is pushed to the charts as an order point, the span query finds it again in the
// gateway's records, and the account statistics count it.
TEST_F(FuturesOrdersLoopback, FillsBecomeOrderPointsAndTheStatisticsCountThem) {
    logIn();
    installOrderMarkerPorts(engine::PortRegistry::current(), engine::Engine::requireCurrent());
    SettingData::GetInstance().showTradePoint.setValue(true);
    std::vector<KLineOrderUpdate> updates;
    const engine::Subscription points = observe(
        topics::kUpdateKlineOrder, [&](const KLineOrderUpdate& u) { updates.push_back(u); });
    service_->setPrice("m2505", 3510);
    ASSERT_TRUE(FuturesPlacement::sendFuturesOrderDefault("m2505", true, true, 2, 0));
    ASSERT_TRUE(pump([&] { return !updates.empty(); }));
    ASSERT_EQ(updates[0].data.size(), 1u);
    const KLineOrderRecord& pushed = *updates[0].data[0];
    EXPECT_EQ(pushed.code, "m2505");
    EXPECT_TRUE(pushed.buy);
    EXPECT_EQ(pushed.card[1].value, "多头开仓");
    EXPECT_EQ(pushed.card[2].value, "2");
    EXPECT_EQ(pushed.card[3].value, "70200.0");

    FuturesOrderPoints::GetInstance().sendQryHisOrderInsert("m2505", 0, 4'000'000'000);
    ASSERT_TRUE(pump([&] { return updates.size() == 2; }));
    ASSERT_EQ(updates[1].data.size(), 1u);
    EXPECT_EQ(updates[1].data[0]->id, pushed.id);
    EXPECT_EQ(updates[1].data[0]->time, pushed.time);
    ASSERT_FALSE(received(3057).empty());
    EXPECT_EQ(
        received(3057).back(),
        BodyWriter(3057).str("9999").str("0815").str("m2505").i64(0).i64(4'000'000'000).take());

    FutuAnalysisDataManger& analysis = FutuAnalysisDataManger::instance();
    FuturesOrderPoints::GetInstance().sendQryTradePreference();
    FuturesOrderPoints::GetInstance().sendQryRiskAnalysis();
    FuturesOrderPoints::GetInstance().sendQryHisTradeAmount(0);
    ASSERT_TRUE(pump([&] {
        return !analysis.productByCount().empty() && !analysis.risk().empty() &&
               !analysis.volumeByCount().empty();
    }));
    // The order went without its exchange: the product is named by its key.
    EXPECT_EQ(analysis.productByCount()[0].name, "m2505");
    // One trade of two lots counts once.
    EXPECT_EQ(analysis.productByCount()[0].number, 1);
    EXPECT_EQ(analysis.productByMoney()[0].number, 70200);
    EXPECT_DOUBLE_EQ(analysis.risk()[0].frequency, 1);
    EXPECT_EQ(analysis.volumeByCount().back().value, 1);
    EXPECT_EQ(analysis.volumeByMoney().back().value, 70200);
}

// One clock across the sandbox and the screens: a fill, a transfer, a live news item and the
// status bar all show one day, in the display time zone, whatever the computer's zone.
TEST_F(FuturesOrdersLoopback, AFillATransferANewsItemAndTheStatusBarShowOneDay) {
    logIn();
    ASSERT_TRUE(pump([] { return !FuturesTransfers::GetInstance().bankAccounts.empty(); }));
    const auto route = [](const std::vector<std::uint8_t>& body) {
        MsgPacket packet(net_test::nativeRecord(body));
        HandleMsg::GetInstance().route(packet);
    };

    // The fill, as the trades table dates it.
    service_->setPrice("m2505", 3510);
    ASSERT_TRUE(FuturesPlacement::sendFuturesOrderDefault("m2505", true, true, 1, 0));
    FuturesTradeManager& trades = FuturesTradeManager::GetInstance();
    ASSERT_TRUE(pump([&] { return !trades.getItemTradeMap().empty(); }));
    const QString fill = QString::fromStdString(trades.getItemTradeMap().front().second->texts[12])
                             .replace('/', '-');

    // The deposit, as the transfer table dates it.
    FuturesTransfers& transfers = FuturesTransfers::GetInstance();
    Posts money({topics::kFutuMoneyCall, topics::kUpdateTransferFlowData});
    ASSERT_TRUE(transfers.sendFutuMoney(false, 12.5, "654321", "fund-pass", ""));
    ASSERT_TRUE(pump([&] { return money.count(topics::kFutuMoneyCall) == 1; }));
    const std::int64_t now = sandbox::FullSandbox::marketClock();
    transfers.getFirstTrasferFlowData(now - 86'400, now + 60);
    ASSERT_TRUE(pump([&] { return money.count(topics::kUpdateTransferFlowData) == 1; }));
    ASSERT_FALSE(transfers.getItemTrasferFlowMap().empty());
    const QString transfer =
        QString::fromStdString(transfers.getItemTrasferFlowMap().front().second->texts[3]);

    // A live news item the sandbox pushes, as the news list dates it.
    NewsDataManager::GetInstance().navBarList.push_back({.id = 1, .channels = {-1}});
    NewsDataManager::GetInstance().navBarList.back().newsList.push_back(
        std::make_shared<NewsModel>());
    sandbox::NewsService news;
    std::vector<std::vector<std::uint8_t>> pushed;
    news.start([&](std::vector<std::uint8_t> body) { pushed.push_back(std::move(body)); },
               std::chrono::hours(1));
    news.publishLive();
    news.stop();
    ASSERT_FALSE(pushed.empty());
    route(pushed.front());
    const NewsModelPtr item = NewsDataManager::GetInstance().navBarList.back().newsList.front();
    const QString newsDay =
        calendarDisplayTime(item->time.toSecsSinceEpoch()).toString("yyyy-MM-dd");

    // The server clock the quote gateway tells, as the status bar shows it.
    route(sandbox::market::tradeStateListBody(10013, sandbox::FullSandbox::marketClock(), {}));
    StatusBar bar;
    bar.rebuild();
    const QRegularExpressionMatch day =
        QRegularExpression("\\d{4}-\\d{2}-\\d{2}").match(bar.clockText());
    ASSERT_TRUE(day.hasMatch()) << bar.clockText().toStdString();

    const QString today =
        calendarDisplayTime(sandbox::FullSandbox::marketClock()).toString("yyyy-MM-dd");
    EXPECT_EQ(day.captured().toStdString(), today.toStdString()) << "the status bar";
    EXPECT_EQ(fill.toStdString(), today.toStdString()) << "the fill";
    EXPECT_EQ(transfer.toStdString(), today.toStdString()) << "the transfer";
    EXPECT_EQ(newsDay.toStdString(), today.toStdString()) << "the news item";
}

// A line drawn on the chart goes through the window's condition-order port: closing a long
// sells at the bid whatever the offset, with the tapped price as trigger and the line's mark.
TEST_F(FuturesOrdersLoopback, ADrawnLineIsSentThroughTheChartsPortByteForByte) {
    logIn();
    service_->setPrice("rb2505", 3500);
    DrawConditionOrders* lines = engine::port<DrawConditionOrders>();
    ASSERT_NE(lines, nullptr);
    StockInfo* rb = StockData::GetInstance().getStock("rb2505.SHF");
    ASSERT_NE(rb, nullptr);
    FutuDrawConditionData closeLong;
    closeLong.isLong = false;
    closeLong.iOrderTypeTag = 1;
    closeLong.iPriceType = FutuDrawConditionData::kOpponent;
    closeLong.num = 2;
    closeLong.isGFD = false;
    FuturesCache::GetInstance().drawConditionData = closeLong;
    ASSERT_TRUE(lines->drawConditionData());
    lines->sendConditionOrder(*rb, 3400);
    EXPECT_FALSE(lines->drawConditionData());
    ASSERT_TRUE(pump([&] { return received(3022).size() == 1; }));
    EXPECT_EQ(received(3022)[0],
              (Wire{"rb2505", "SHF", '1', '1', 0, 2, 'C', '5', '8', 3400, 1}.body()));

    // The gateway holds it untriggered: the chart draws its line, moves it and deletes it.
    const auto line = [&] { return lines->getDrawConditionShow("rb2505"); };
    ASSERT_TRUE(pump([&] { return line().size() == 1; }));
    const std::string id = line()[0].strOrderID;
    EXPECT_FALSE(line()[0].isLong);
    EXPECT_EQ(line()[0].iOrderTypeTag, 1);
    EXPECT_EQ(line()[0].iPriceType, FutuDrawConditionData::kOpponent);
    EXPECT_EQ(line()[0].conditionPrice, 3400);
    lines->sendFutuCPOrderModify(id, 3450, 3500);
    ASSERT_TRUE(pump([&] { return line().size() == 1 && line()[0].conditionPrice == 3450; }));
    lines->sendFutuCPOrderCancel(id);
    ASSERT_TRUE(pump([&] { return line().empty(); }));
    EXPECT_EQ(received(3037).size(), 2u);

    // A chart hiding its section panels drops a line still waiting for its tap.
    FuturesCache::GetInstance().drawConditionData = closeLong;
    post(topics::kHideSection);
    EXPECT_FALSE(lines->drawConditionData());
}

// Stop-loss and take-profit orders on positions of every exchange, side and date: the bytes
// the gateway receives, the waiting rows it answers with, and the delete of each.
TEST_F(FuturesOrdersLoopback, StopOrdersReachTheGatewayByteForByteAndAreDeleted) {
    logIn();
    hold("rb2505", "SHFE", true, '1', 4);
    hold("rb2505", "SHFE", false, '2', 4);
    hold("sc2505", "INE", true, '2', 4);
    hold("sc2505", "INE", false, '1', 4);
    hold("m2505", "DCE", true, '2', 4);
    hold("SR505", "CZCE", false, '1', 4);
    hold("IF2505", "CFFEX", true, '2', 4);
    hold("si2505", "GFEX", false, '2', 4);
    FuturesPositions::GetInstance().addPositionData(std::nullopt, true);
    struct Case {
        const char* name;
        const char* instrument;
        const char* positionKey;
        bool isStopLoss;
        double trigger;
        Wire wire;
    };
    // Each closes its position: a sell for a long, a buy for a short. Where the exchange takes
    // no market order it is a limit at the far limit price of its side; SHFE and INE close
    // today's or yesterday's hands, and only today's SHFE and INE orders end with the day.
    const std::vector<Case> cases{
        {"take-profit, SHFE today long",
         "rb2505",
         "rb2505_0_1",
         false,
         3600,
         {"rb2505", "SHF", '1', '3', 3200, 2, '2', '3', '3', 3600, {}}},
        {"stop-loss, SHFE today long",
         "rb2505",
         "rb2505_0_1",
         true,
         3400,
         {"rb2505", "SHF", '1', '3', 3200, 2, '2', '3', '2', 3400, {}}},
        {"take-profit, SHFE earlier short",
         "rb2505",
         "rb2505_1_2",
         false,
         3400,
         {"rb2505", "SHF", '0', '4', 3800, 2, '2', '5', '3', 3400, {}}},
        {"stop-loss, SHFE earlier short",
         "rb2505",
         "rb2505_1_2",
         true,
         3600,
         {"rb2505", "SHF", '0', '4', 3800, 2, '2', '5', '2', 3600, {}}},
        {"stop-loss, INE earlier long",
         "sc2505",
         "sc2505_0_2",
         true,
         3400,
         {"sc2505", "INE", '1', '4', 3200, 2, '2', '5', '2', 3400, {}}},
        {"take-profit, INE today short",
         "sc2505",
         "sc2505_1_1",
         false,
         3400,
         {"sc2505", "INE", '0', '3', 3800, 2, '2', '3', '3', 3400, {}}},
        {"take-profit, DCE long",
         "m2505",
         "m2505_0_2",
         false,
         3600,
         {"m2505", "DCE", '1', '1', 0, 2, '1', '5', '3', 3600, {}}},
        {"stop-loss, CZCE short",
         "SR505",
         "SR505_1_1",
         true,
         3600,
         {"SR505", "CZC", '0', '1', 0, 2, '1', '5', '2', 3600, {}}},
        {"stop-loss, CFFEX long",
         "IF2505",
         "IF2505_0_2",
         true,
         3400,
         {"IF2505", "CF", '1', '1', 0, 2, 'G', '5', '2', 3400, {}}},
        {"take-profit, GFEX future short",
         "si2505",
         "si2505_1_2",
         false,
         3400,
         {"si2505", "GFEX", '0', '1', 0, 2, '1', '5', '3', 3400, {}}},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(FuturesPlacement::sendFuturesOrderLossProfit(c.instrument, c.isStopLoss, 2,
                                                                 c.positionKey, c.trigger))
            << c.name;
    ASSERT_TRUE(pump([&] { return received(3022).size() == cases.size(); }));
    const auto bodies = received(3022);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(bodies[i], cases[i].wire.body()) << cases[i].name;

    // The gateway keeps them waiting: the book lists every one as not yet triggered.
    FuturesCommissionManager& orders = FuturesCommissionManager::GetInstance();
    ASSERT_TRUE(
        pump([&] { return orders.getItemProfitLossCommissionMap().size() == cases.size(); }));
    EXPECT_TRUE(orders.getItemCommissionMap().empty()) << "no stop order is an ordinary one";
    for (const auto& [id, row] : orders.getItemProfitLossCommissionMap()) {
        EXPECT_EQ(row->texts[9], "TThostFtdcOrderStatusType_b") << id;
        EXPECT_TRUE(row->cancellable) << id;
    }

    // Deleted one by one with ActionFlag "1" and nothing else set.
    std::vector<std::string> ids;
    for (const auto& [id, row] : orders.getItemProfitLossCommissionMap())
        ids.push_back(id);
    for (const std::string& id : ids)
        orders.sendFutuCPOrderCancel(id);
    ASSERT_TRUE(pump([&] {
        return std::all_of(ids.begin(), ids.end(), [&](const std::string& id) {
            const FCommissionData* row = orders.getCommissionInfoByID(id);
            return row && row->data.OrderStatus == '5';
        });
    }));
    const auto deletes = received(3037);
    ASSERT_EQ(deletes.size(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(deletes[i], BodyWriter(3037)
                                  .str("9999")
                                  .str("0815")
                                  .str(ids[i])
                                  .u8('1')
                                  .f64(0)
                                  .u8(0)
                                  .u8(0)
                                  .f64(0)
                                  .u32(0)
                                  .u8(0)
                                  .u8(0)
                                  .u8(0)
                                  .take())
            << ids[i];
    for (const std::string& id : ids)
        EXPECT_FALSE(orders.getCommissionInfoByID(id)->cancellable) << id;
    // A second delete of a deleted order is not sent: the row is no longer cancellable, and
    // the gateway would refuse it.
}

// A stop-loss on a held position fires when the gateway's price reaches it: it becomes an
// ordinary order that fills, the position shrinks, and the stop order stays listed as
// triggered, also in the gateway's own list and in the history.
TEST_F(FuturesOrdersLoopback, AStopLossFiresWhenThePriceReachesIt) {
    ASSERT_TRUE(seedLong("m2505", "DCE", 3, 3500));
    logIn();
    FuturesPositions& positions = FuturesPositions::GetInstance();
    ASSERT_EQ(positions.getItemPositionMap(false).size(), 1u);
    const std::string key = positions.getItemPositionMap(false).front();
    ASSERT_EQ(positions.getPositionInfoByID(key)->data.Position, 3);

    ASSERT_TRUE(FuturesPlacement::sendFuturesOrderLossProfit("m2505", true, 2, key, 3450));
    FuturesCommissionManager& orders = FuturesCommissionManager::GetInstance();
    ASSERT_TRUE(pump([&] { return orders.getItemProfitLossCommissionMap().size() == 1; }));
    const std::string id = orders.getItemProfitLossCommissionMap().front().first;

    service_->setPrice("m2505", 3451);
    service_->setPrice("m2505", 3460);
    EXPECT_EQ(orders.getCommissionInfoByID(id)->data.OrderStatus, 'b');
    service_->setPrice("m2505", 3449);
    ASSERT_TRUE(pump([&] {
        const FPositionData* row = positions.getPositionInfoByID(key);
        return orders.getCommissionInfoByID(id)->data.OrderStatus == 'c' && row &&
               row->data.Position == 1;
    }));
    EXPECT_FALSE(orders.getCommissionInfoByID(id)->cancellable);
    // The order it became closed two hands at the price that fired it (beside the seed's).
    FuturesTradeManager& trades = FuturesTradeManager::GetInstance();
    ASSERT_TRUE(pump([&] { return trades.getItemTradeMap().size() == 2; }));
    const auto& tradeRows = trades.getItemTradeMap();
    EXPECT_TRUE(std::any_of(tradeRows.begin(), tradeRows.end(),
                            [](const auto& t) { return t.second->texts[7] == "3449"; }));
    const auto& ordinary = orders.getItemCommissionMap();
    ASSERT_EQ(ordinary.size(), 2u);
    EXPECT_TRUE(std::any_of(ordinary.begin(), ordinary.end(), [](const auto& o) {
        return o.second->data.OrderStatus == '0' && o.second->data.Volume == 2 &&
               o.second->data.Direction == '1' && o.second->data.ContingentCondition == '1';
    }));
    // Further prices fire nothing more.
    service_->setPrice("m2505", 3300);

    // The gateway lists it as triggered; the history pages carry it too.
    orders.orderMap.clear();
    orders.updateCPOrder();
    ASSERT_TRUE(pump([&] { return orders.getCommissionInfoByID(id) != nullptr; }));
    EXPECT_EQ(orders.getCommissionInfoByID(id)->data.OrderStatus, 'c');
    EXPECT_EQ(orders.getCommissionInfoByID(id)->data.ContingentCondition, '2');
    EXPECT_DOUBLE_EQ(orders.getCommissionInfoByID(id)->data.StopPrice, 3450);
    FuturesCommissionManager& history = FuturesCommissionManager::GetHisInstance();
    history.getFirstCommissionData(0, 4'000'000'000);
    ASSERT_TRUE(pump([&] { return history.getCommissionInfoByID(id) != nullptr; }));
    EXPECT_EQ(history.getCommissionInfoByID(id)->data.ContingentCondition, '2');

    // A triggered order cannot be deleted: the store sends it, the gateway refuses.
    const std::size_t sent = received(3037).size();
    orders.sendFutuCPOrderCancel(id);
    ASSERT_TRUE(pump([&] { return received(3037).size() == sent + 1; }));
    EXPECT_EQ(orders.getCommissionInfoByID(id)->data.OrderStatus, 'c');
    EXPECT_EQ(trades.getItemTradeMap().size(), 2u);
}

// From the stop-loss dialog to the fills, where the exchange takes no market order and its day
// limits lie off the tick: the dialog confirms the triggers and hands it sends; each order
// carries the far limit of its side inward on the tick grid in the contract's decimals; fired,
// each fills at the market's price, not at the limit it carried.
TEST_F(FuturesOrdersLoopback,
       AFiredStopLossAndTakeProfitCarryTheFarLimitOnTheTickAndFillAtTheMarket) {
    StockInfo& rebar = *StockData::GetInstance().getStock("rb2505.SHF");
    rebar.iDecimal = 0;
    rebar.tAdvQuote->fPrice = 3606;
    auto limits = std::make_shared<H5AddedInfo>();
    limits->iLimitUp = 4034'799'999;
    limits->iLimitDown = 3301'200'001;
    H5FutureData::GetInstance().updateInfo(rebar.strCodeMarket, limits);
    ASSERT_TRUE(seedLong("rb2505", "SHF", 4, 3606));
    logIn();
    FuturesContracts::GetInstance().futuContracts["rb2505"].priceTick = 1;
    FuturesPositions& positions = FuturesPositions::GetInstance();
    ASSERT_EQ(positions.getItemPositionMap(false).size(), 1u);
    const std::string key = positions.getItemPositionMap(false).front();
    const FPositionData* held = positions.getPositionInfoByID(key);
    ASSERT_NE(held, nullptr);
    ASSERT_EQ(held->data.Position, 4);

    FutuStopLossPanelState dialog("rb2505", key);
    dialog.lossPrice = "3590";
    dialog.lossHands = "2";
    dialog.profitPrice = "3620";
    dialog.profitHands = "1";
    const auto asked = dialog.onLossProfitOk();
    const auto* confirm = std::get_if<FutuStopLossPanelState::Confirm>(&asked);
    ASSERT_NE(confirm, nullptr);
    std::vector<std::pair<std::string, std::string>> rows;
    for (const FutuStopLossPanelState::Row& row : confirm->rows)
        rows.emplace_back(row.captionKey, row.value.toStdString());
    const std::string hand = " " + NScrollControl::text("nTransactionTitle_17").toStdString();
    EXPECT_EQ(rows[2], (std::pair<std::string, std::string>{"recordTitle_2_12", "3590"}));
    EXPECT_EQ(rows[3], (std::pair<std::string, std::string>{"recordTitle_1_5", "2" + hand}));
    EXPECT_EQ(rows[4], (std::pair<std::string, std::string>{"recordTitle_2_13", "3620"}));
    EXPECT_EQ(rows[5], (std::pair<std::string, std::string>{"recordTitle_1_5", "1" + hand}));
    dialog.send();

    // Both sell to close the long at the limit-down 3301.2 moved inward to 3302; the triggers
    // and hands are the confirmed ones.
    const bool today = held->data.PositionDate == '1';
    const char offset = today ? '3' : '4';
    const char time = today ? '3' : '5';
    ASSERT_TRUE(pump([&] { return received(3022).size() == 2; }));
    const auto bodies = received(3022);
    EXPECT_EQ(bodies[0],
              (Wire{"rb2505", "SHF", '1', offset, 3302, 1, '2', time, '3', 3620, {}}.body()));
    EXPECT_EQ(bodies[1],
              (Wire{"rb2505", "SHF", '1', offset, 3302, 2, '2', time, '2', 3590, {}}.body()));
    FuturesCommissionManager& orders = FuturesCommissionManager::GetInstance();
    ASSERT_TRUE(pump([&] { return orders.getItemProfitLossCommissionMap().size() == 2; }));

    FuturesTradeManager& trades = FuturesTradeManager::GetInstance();
    const auto tradedAt = [&](const char* price) {
        const auto& tradeRows = trades.getItemTradeMap();
        return std::count_if(tradeRows.begin(), tradeRows.end(),
                             [&](const auto& t) { return t.second->texts[7] == price; });
    };
    ASSERT_TRUE(pump([&] { return trades.getItemTradeMap().size() == 1; })) << "the seed";
    // The price falls through the stop: two hands go at the market, 3588.
    service_->setPrice("rb2505", 3595);
    service_->setPrice("rb2505", 3588);
    ASSERT_TRUE(pump([&] {
        const FPositionData* row = positions.getPositionInfoByID(key);
        return trades.getItemTradeMap().size() == 2 && row && row->data.Position == 2;
    }));
    EXPECT_EQ(tradedAt("3588"), 1);
    // It rises through the take-profit: one hand at 3623.
    service_->setPrice("rb2505", 3623);
    ASSERT_TRUE(pump([&] {
        const FPositionData* row = positions.getPositionInfoByID(key);
        return trades.getItemTradeMap().size() == 3 && row && row->data.Position == 1;
    }));
    EXPECT_EQ(tradedAt("3623"), 1);
    EXPECT_EQ(tradedAt("3302"), 0) << "no fill at the carried limit";
    for (const auto& [id, row] : orders.getItemProfitLossCommissionMap())
        EXPECT_EQ(row->data.OrderStatus, 'c') << id;
}

// An opening order with its stop-loss and take-profit attached (3034): the gateway fills the
// opening order and keeps the two attached ones waiting, listed with the others.
TEST_F(FuturesOrdersLoopback, AnOpeningOrderWithAttachedStopsFillsAndLeavesThemWaiting) {
    logIn();
    service_->setPrice("m2505", 3500);
    const auto order = [](char direction, char offset, char contingent, double stop) {
        InputOrder o;
        o.BrokerID = "9999";
        o.InvestorID = "0815";
        o.InstrumentID = "m2505";
        o.ExchangeID = contingent == '1' ? "" : "DCE";
        o.Direction = direction;
        o.OffsetFlag = offset;
        o.Volume = 1;
        o.OrderPriceType = '1';
        o.TimeCondition = contingent == '1' ? '3' : '5';
        o.HedgeFlag = '1';
        o.VolumeCondition = '1';
        o.ContingentCondition = contingent;
        o.StopPrice = stop;
        return o;
    };
    InputPLOrder request;
    request.Open = order('0', '0', '1', 0);
    request.Attached = {order('1', '1', '2', 3400), order('1', '1', '3', 3600)};
    HandleFuturesMetalMsg::GetInstance().sendHandleFutuPLOrderInsert(request);
    FuturesCommissionManager& orders = FuturesCommissionManager::GetInstance();
    ASSERT_TRUE(pump([&] { return orders.getItemProfitLossCommissionMap().size() == 2; }));
    FuturesTradeManager& trades = FuturesTradeManager::GetInstance();
    ASSERT_TRUE(pump([&] { return trades.getItemTradeMap().size() == 1; }));
    for (const auto& [id, row] : orders.getItemProfitLossCommissionMap())
        EXPECT_EQ(row->data.OrderStatus, 'b') << id;
    // The take-profit fires as the price rises to it and sells the hand bought.
    service_->setPrice("m2505", 3600);
    ASSERT_TRUE(pump([&] { return trades.getItemTradeMap().size() == 2; }));
    const auto& rows = orders.getItemProfitLossCommissionMap();
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                            [](const auto& r) { return r.second->data.OrderStatus == 'c'; }),
              1);
}

// A login that follows another one (here: to the same account, as after a reconnection) keeps
// its orders back until its own positions have arrived.
TEST_F(FuturesOrdersLoopback, ALoginAfterAnotherSendsNoOrderBeforeItsPositionsArrive) {
    logIn();
    Posts posts({topics::kAddRemindInfo});
    std::vector<bool> tried;
    // The moment the new login's queries have left, before any of their replies.
    const engine::Subscription queried = observe(topics::kFutuCacheSuccess, [&] {
        tried.push_back(FuturesPlacement::sendFuturesOrderDefault("rb2505", true, false, 1, 3400));
    });
    const std::size_t orders = received(3022).size();
    FuturesManager::GetInstance().futuresLogin("9999", "0815", "futu-pass", true);
    ASSERT_TRUE(pump([&] { return !tried.empty(); }));
    EXPECT_EQ(tried, (std::vector<bool>{false}));
    EXPECT_EQ(posts.reminders(RemindType::warn),
              (std::vector<std::string>{"持仓数据尚未加载完成，订单未发送，请稍后再试"}));
    ASSERT_TRUE(pump([] { return FuturesPositions::GetInstance().positionsReady; }));
    EXPECT_TRUE(FuturesPlacement::sendFuturesOrderDefault("rb2505", true, false, 1, 3400));
    ASSERT_TRUE(pump([&] { return received(3022).size() == orders + 1; }));
}

// The position-clear notice empties today's five books and asks for each again; until the
// replies come the tables have nothing to show.
TEST_F(FuturesOrdersLoopback, ThePositionClearNoticeEmptiesEveryBookAndAsksForEachAgain) {
    ASSERT_TRUE(seedLong("si2505C9000", "GFEX", 2, 80));
    logIn();
    using P = FuturesPlacement;
    FuturesPositions& positions = FuturesPositions::GetInstance();
    FuturesCommissionManager& orders = FuturesCommissionManager::GetInstance();
    FuturesTradeManager& trades = FuturesTradeManager::GetInstance();
    FuturesPrepartionManager& parked = FuturesPrepartionManager::GetInstance();
    FuturesExerciseManager& exercises = FuturesExerciseManager::GetInstance();
    ASSERT_TRUE(P::sendFuturesOrderDefault("m2505", true, false, 1, 3400));
    service_->setPrice("m2505", 3510);
    ASSERT_TRUE(P::sendFuturesOrderDefault("m2505", true, true, 2, 0));
    ASSERT_TRUE(P::sendFuturesParkedOrderDefault("rb2505", 0, true, true, 1, 0));
    const std::string option = "si2505C9000_0_1";
    ASSERT_TRUE(pump([&] { return positions.getPositionInfoByID(option) != nullptr; }));
    exercises.execOrderInsert('1', FuturesExerciseManager::getCloseFlag("GFEX"), "GFEX",
                              "si2505C9000", 1, option);
    const auto filled = [&] {
        return !positions.positionMap.empty() && !orders.orderMap.empty() &&
               !trades.tradeMap.empty() && !parked.prepartionMap.empty() && !exercises.rows.empty();
    };
    ASSERT_TRUE(pump(filled));

    const auto empty = [&] {
        return positions.positionMap.empty() && orders.orderMap.empty() &&
               trades.tradeMap.empty() && parked.prepartionMap.empty() && exercises.rows.empty();
    };
    // What the tables find when they are told of a change: after the notice, before the
    // replies, every book is empty.
    std::vector<bool> shown;
    const engine::Subscription told = observe(
        topics::kUpdateFOrder, [&](const topics::CustomEventData&) { shown.push_back(empty()); });
    const std::size_t before = service_->receivedOpcodes().size();
    ASSERT_TRUE(service_->pushPositionClear("0815"));
    // Asked for again, the books fill up from the replies.
    ASSERT_TRUE(pump([&] { return service_->receivedOpcodes().size() >= before + 8 && filled(); }));
    EXPECT_TRUE(std::find(shown.begin(), shown.end(), true) != shown.end());
    // The queries leave together, in this order; a funds query the earlier fills asked for may
    // still come before them, and later ones (the funds after the positions) follow them.
    const std::vector<int> opcodes = service_->receivedOpcodes();
    const auto from = opcodes.begin() + static_cast<std::ptrdiff_t>(before);
    const std::vector<int> batch{3007, 3032, 3078, 3028, 3036, 3035, 3030, 3029};
    EXPECT_NE(std::search(from, opcodes.end(), batch.begin(), batch.end()), opcodes.end())
        << ::testing::PrintToString(std::vector<int>(from, opcodes.end()));
}

// The gateway refuses an order of a product whose right the investor has not opened: the
// window shows the notice of that right, whose button calls the customer service.
TEST_F(FuturesOrdersLoopback, AnOrderWithoutItsTradingRightOpensTheRightsNotice) {
    listIronOre();
    logIn();
    QWidget& window = engines_.front()->window();
    ASSERT_TRUE(FuturesPlacement::sendFuturesOrderDefault("i2505", true, false, 1, 3500));
    ASSERT_TRUE(pump([&] { return window.findChild<QWidget*>("futuOrderJurisdiction"); }));
    EXPECT_EQ(window.findChild<QWidget*>("futuOrderJurisdiction2"), nullptr);
    EXPECT_EQ(window.findChild<QWidget*>("futuOptionsTips"), nullptr);
    auto* notice =
        dynamic_cast<FutuOrderJurisdiction*>(window.findChild<QWidget*>("futuOrderJurisdiction"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isFloating());
    // An order the right does not concern rests as before.
    ASSERT_TRUE(FuturesPlacement::sendFuturesOrderDefault("m2505", true, false, 1, 3400));
    ASSERT_TRUE(pump([] {
        for (const auto& [id, row] : FuturesCommissionManager::GetInstance().getItemCommissionMap())
            if (row->data.InstrumentID == "m2505" && row->cancellable) return true;
        return false;
    }));
    EXPECT_EQ(window.findChildren<QWidget*>("futuOrderJurisdiction").size(), 1);
}

// The gateway answers a refused order with the reply to the insert and then the error return,
// both with the reason: the user reads it once, beside the right's notice.
TEST_F(FuturesOrdersLoopback, ARefusedOrderShowsItsReasonOnce) {
    listIronOre();
    logIn();
    Posts posts({topics::kAddRemindInfo, topics::kShowFutuOptionTips});
    ASSERT_TRUE(FuturesPlacement::sendFuturesOrderDefault("i2505", true, false, 1, 3500));
    // The notice comes with the error return, the second of the two.
    ASSERT_TRUE(pump([&] { return posts.count(topics::kShowFutuOptionTips) == 1; }));
    EXPECT_EQ(posts.errors(), std::vector<std::string>{"没有交易权限"});
    EXPECT_EQ(received(3022).size(), 1u);
}

// An exercise the gateway accepts, and its cancellation, are reported as successes; a refused
// submission is a warning.
TEST_F(FuturesOrdersLoopback, AnAcceptedExerciseIsASuccessAndARefusedOneAWarning) {
    ASSERT_TRUE(seedLong("si2505C9000", "GFEX", 2, 80));
    logIn();
    const std::string option = "si2505C9000_0_1";
    ASSERT_TRUE(pump(
        [&] { return FuturesPositions::GetInstance().getPositionInfoByID(option) != nullptr; }));
    Posts posts({topics::kAddRemindInfo});
    FuturesExerciseManager& exercises = FuturesExerciseManager::GetInstance();
    exercises.execOrderInsert('1', FuturesExerciseManager::getCloseFlag("GFEX"), "GFEX",
                              "si2505C9000", 1, option);
    ASSERT_TRUE(pump([&] { return !exercises.rows.empty(); }));
    const ExecOrder placed = exercises.rows.begin()->second->data;
    ASSERT_TRUE(exercises.execOrderAction("GFEX", placed.ExecOrderID, placed.ExecOrderSysID,
                                          "si2505C9000"));
    ASSERT_TRUE(pump([&] { return posts.reminders(RemindType::info).size() == 2; }));
    EXPECT_EQ(posts.reminders(RemindType::info),
              (std::vector<std::string>{"行权已报", "行权已撤销"}));
    EXPECT_TRUE(posts.reminders(RemindType::warn).empty());

    ExecOrder refused = placed;
    refused.OrderSubmitStatus = '4';
    refused.StatusMsg = "期权持仓不够";
    exercises.futuRtnOrderCall(refused);
    ASSERT_TRUE(pump([&] { return !posts.reminders(RemindType::warn).empty(); }));
    EXPECT_EQ(posts.reminders(RemindType::warn), (std::vector<std::string>{"期权持仓不够"}));
}

}  // namespace
}  // namespace quillon
