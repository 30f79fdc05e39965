// The simulated books' requests through the window's wiring, as the sandbox's trade gateway
// receives them over loopback: one row of expected bytes per order kind and request.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <QLabel>
#include <functional>
#include <memory>
#include <string>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/quotes/advanced_quote.h"
#include "app/DataBase/trading/client_order_id.h"
#include "app/DataBase/trading/simulated/simulated_manager.h"
#include "app/NetModule/TransactionMsg/handle_trade_msg.h"
#include "app/NetModule/handle_msg.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/PCUI/trading/simulated/simulated_transaction.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/locale_id.h"
#include "app/root/simulated_wiring.h"
#include "engine/core/ports.h"
#include "engine/tests/engine_test_util.h"
#include "sandbox/gateway.h"
#include "sandbox/services/trade/trade_gateway_service.h"

namespace quillon {
namespace {

using namespace std::chrono_literals;
using net_test::Bytes;

Bytes fromHex(std::string hex) {
    std::erase(hex, ' ');
    Bytes out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// A text on the wire: 16-bit length, then the bytes.
std::string textHex(const std::string& text) {
    std::string out = fmt::format("{:02x}{:02x}", text.size() & 0xFF, text.size() >> 8);
    for (const unsigned char c : text)
        out += fmt::format("{:02x}", c);
    return out;
}

class SimulatedGateway : public net_test::MainWindowTest {
  protected:
    void SetUp() override {
        service_.emplace(sandbox::TradeGatewayService::Settings{});
        service_->setPrice("XAUUSD.FX", 2350);
        service_->setPrice("EURUSD.FX", 1.085);
        MainWindowTest::SetUp();
        // The stored texts the tests compare are the Simplified Chinese ones.
        S::load(intl::supportedLocales()[1]);
        installSimulatedPorts(engine::PortRegistry::current());
        HandleMsg::GetInstance();
        UserData& user = UserData::GetInstance();
        user.setUserID(100001);
        user.setIsVisitor(false);
        user.setDataFinish(true);
        user.setUserName("trader");
        StockData& data = StockData::GetInstance();
        data.setLoaded(true);
        for (const auto& [code, decimals] : {std::pair{"XAUUSD", 2}, std::pair{"EURUSD", 5}}) {
            auto stock = std::make_unique<StockInfo>(code, "FX", code);
            stock->iDecimal = decimals;
            stock->eAccountType = StockAccountType::StockAccountType_FXSpot;
            data.addStock(std::move(stock));
        }
        HandleTradeMsg::GetInstance().connectTradeGateway("127.0.0.1", service_->port(),
                                                          "trade-token");
        ASSERT_TRUE(pump([] {
            return SimulatedManager::GetInstance().judgeStockAccount(
                StockAccountType::StockAccountType_FXSpot);
        }));
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        service_.reset();
    }
    std::optional<sandbox::TradeGatewayService> service_;
};

TEST_F(SimulatedGateway, EachOrderKindArrivesToTheByte) {
    SimulatedManager& books = SimulatedManager::GetInstance();
    StockData& data = StockData::GetInstance();
    const std::string account = "0d003130303030312e465853706f74";  // "100001.FXSpot"
    const struct {
        const char* name;
        std::function<void()> send;
        // "C" stands for the client order number the request carries.
        std::string expected;
    } cases[] = {
        {"market buy",
         [&] { books.sendSimlatedOrder(100, *data.getStock("XAUUSD.FX"), 2350, 0, 0, "B", "0"); },
         "3375 C 0600584155555344 02004658 00000000005ca240 6400000000000000 42 30 "
         "0000000000000000 0000000000000000 00000000 " +
             account},
        {"limit sell with stops",
         [&] {
             books.sendSimlatedOrder(200, *data.getStock("XAUUSD.FX"), 2345.5, 2330, 2360, "S",
                                     "1");
         },
         "3375 C 0600584155555344 02004658 000000000053a240 c800000000000000 53 31 "
         "000000000070a240 000000000034a240 00000000 " +
             account},
        {"breakthrough buy",
         [&] {
             books.sendSimlatedOrder(15000, *data.getStock("EURUSD.FX"), 1.0875, 0, 0, "B", "4");
         },
         "3375 C 0600455552555344 02004658 666666666666f13f 983a000000000000 42 34 "
         "0000000000000000 0000000000000000 00000000 " +
             account},
        {"close",
         [&] {
             engine::PortRegistry::current().find<SimulatedRequests>()->sendCloseOrder(
                 ClientOrderId::GetInstance().next(), "S1");
         },
         "3d75 C 02005331"},
        {"cancel",
         [&] {
             engine::PortRegistry::current().find<SimulatedRequests>()->sendWithdraw(
                 ClientOrderId::GetInstance().next(), "S2");
         },
         "3475 C 02005332 0000"},
        {"stop change",
         [&] {
             engine::PortRegistry::current().find<SimulatedRequests>()->sendChangeOrder("S1", 2340,
                                                                                        2360);
         },
         "3e75 C 02005331 000000000048a240 000000000070a240"},
        {"open account", [&] { books.openAccount(StockAccountType::StockAccountType_FnFut); },
         "1979 04 0600313030303031"},
        {"practice money",
         [&] {
             engine::PortRegistry::current().find<SimulatedRequests>()->sendApplyMoney(
                 "100001.FXSpot");
         },
         "4375 " + account},
        {"orders again", [&] { books.initFloatData(nlohmann::ordered_json::object()); },
         "2279 0600747261646572 02"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = service_->gateway().received().size();
        // Each request carries the number after the last one.
        const std::string client = std::to_string(ClientOrderId::GetInstance().clientOrderID() + 1);
        c.send();
        std::string hex = c.expected;
        if (const auto at = hex.find('C'); at != std::string::npos)
            hex.replace(at, 1, textHex(client));
        const Bytes expected = fromHex(hex);
        // The first body of the request's opcode after those already received.
        Bytes got;
        ASSERT_TRUE(pump([&] {
            const auto all = service_->gateway().received();
            for (std::size_t i = before; i < all.size(); ++i)
                if (all[i].body.size() >= 2 && all[i].body[0] == expected[0] &&
                    all[i].body[1] == expected[1]) {
                    got = all[i].body;
                    return true;
                }
            return false;
        }));
        EXPECT_EQ(got, expected);
    }
}

TEST_F(SimulatedGateway, AStopLossFiresAndTheOrderLeavesTheBook) {
    SimulatedManager& books = SimulatedManager::GetInstance();
    books.sendSimlatedOrder(100, *StockData::GetInstance().getStock("XAUUSD.FX"), 2350, 0, 2340,
                            "B", "0");
    ASSERT_TRUE(pump([&] {
        const auto* list = books.getList2Type(StockAccountType::StockAccountType_FXSpot);
        return list && list->size() == 1 && !list->front().second->Data.bPending;
    }));
    const std::string id =
        books.getList2Type(StockAccountType::StockAccountType_FXSpot)->front().first;
    EXPECT_TRUE(books.judgeCloseIDBySet(id));
    service_->setPrice("XAUUSD.FX", 2339);
    ASSERT_TRUE(pump(
        [&] { return books.getList2Type(StockAccountType::StockAccountType_FXSpot)->empty(); }));
    EXPECT_TRUE(books.findOrder(id)->Data.isClosed());
    EXPECT_FALSE(books.judgeCloseIDBySet(id));
}

// The order dialog's "约可交易手数" is what the funds carry at the price and the margin: the
// gateway takes that many hands and refuses one more for the money.
TEST_F(SimulatedGateway, TheTradableHandsOfTheDialogAreWhatTheGatewayTakes) {
    SimulatedManager& books = SimulatedManager::GetInstance();
    StockInfo& gold = *StockData::GetInstance().getStock("XAUUSD.FX");
    // The hands table (100 units a hand) and the funds have come with the login.
    ASSERT_TRUE(pump([&] {
        return books.getSimulateData(StockAccountType::StockAccountType_FXSpot).iLeverage > 0;
    }));
    auto quote = std::make_shared<AdvancedQuote>();
    quote->fPrice = 2350;
    quote->fBid = 2349.9;
    quote->fAsk = 2350.1;
    gold.tAdvQuote = quote;
    gold.iQuoteTime = 1;
    // Another suite of this program may have left English loaded.
    S::load(intl::supportedLocales()[1]);
    QWidget parent;
    SimulatedTransactionShow form(gold, {}, &parent);
    // 1 000 000 available at 1:100 buys 42 553 units at 2350: 425 whole hands.
    EXPECT_DOUBLE_EQ(form.maxLots(), 425);
    const auto* lots = form.findChild<QLabel*>("simLots");
    ASSERT_NE(lots, nullptr);
    EXPECT_EQ(lots->text(), QStringLiteral("约可交易手数：425 手"));

    net_test::Posts posts({topics::kAddRemindInfo});
    // Whether the gateway took an order of that many hands (false when it refused it).
    const auto taken = [&](std::int64_t hands) {
        const std::size_t orders = service_->orders().size();
        const std::size_t errors = posts.errors().size();
        books.sendSimlatedOrder(hands * 100, gold, 2350, 0, 0, "B", "0");
        EXPECT_TRUE(pump(
            [&] { return service_->orders().size() > orders || posts.errors().size() > errors; }));
        return service_->orders().size() > orders;
    };
    // One hand more than the dialog allows is refused; the hands it allows are taken.
    EXPECT_FALSE(taken(426));
    EXPECT_TRUE(taken(425));
}

// Refused requests of this window, and then the burst of reports a new chart window asks for:
// only the orders and the cancel that succeeded here are announced as such.
TEST_F(SimulatedGateway, AfterARefusalTheBurstOfReportsAnnouncesNoSuccess) {
    net_test::Posts posts({topics::kAddRemindInfo});
    SimulatedManager& books = SimulatedManager::GetInstance();
    SimulatedRequests& requests = *engine::PortRegistry::current().find<SimulatedRequests>();
    StockInfo& gold = *StockData::GetInstance().getStock("XAUUSD.FX");
    const auto live = [&] {
        return books.getList2Type(StockAccountType::StockAccountType_FXSpot)->size();
    };
    const auto infos = [&] { return posts.reminders(RemindType::info); };
    // Buy limits below the market rest: the first is cancelled from here, the second stays.
    books.sendSimlatedOrder(100, gold, 2300, 0, 0, "B", "1");
    ASSERT_TRUE(pump([&] { return live() == 1; }));
    requests.sendWithdraw(
        ClientOrderId::GetInstance().next(),
        books.getList2Type(StockAccountType::StockAccountType_FXSpot)->front().first);
    ASSERT_TRUE(pump([&] { return live() == 0; }));
    books.sendSimlatedOrder(100, gold, 2310, 0, 0, "B", "1");
    ASSERT_TRUE(pump([&] { return infos().size() == 3; }));

    // An order beyond the funds, and the cancel of an order already filled, are refused.
    books.sendSimlatedOrder(100'000'000, gold, 2350, 0, 0, "B", "0");
    ASSERT_TRUE(pump([&] { return posts.errors().size() == 1; }));
    books.sendSimlatedOrder(100, gold, 2350, 0, 0, "B", "0");
    ASSERT_TRUE(pump([&] { return live() == 2; }));
    std::string filled;
    for (const auto& [id, item] : *books.getList2Type(StockAccountType::StockAccountType_FXSpot))
        if (!item->Data.bPending) filled = id;
    ASSERT_FALSE(filled.empty());
    requests.sendWithdraw(ClientOrderId::GetInstance().next(), filled);
    ASSERT_TRUE(pump([&] { return posts.errors().size() == 2; }));

    // Every order reported again (cancelled, resting, filled), then one more order from here,
    // whose report comes after them.
    requests.sendReacquireOrder();
    books.sendSimlatedOrder(100, gold, 2320, 0, 0, "B", "1");
    ASSERT_TRUE(pump([&] { return infos().size() >= 4; }));
    EXPECT_EQ(infos(), (std::vector<std::string>{"下单成功", "撤单成功", "下单成功", "下单成功"}));
}

}  // namespace
}  // namespace quillon
