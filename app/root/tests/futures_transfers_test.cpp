// Transfers, their history and exercise orders through the window's wiring to the sandbox's
// futures gateway over loopback: the bytes the gateway receives, and the books its answers fill.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/trading/futures/futures_cache.h"
#include "app/DataBase/trading/futures/futures_contracts.h"
#include "app/DataBase/trading/futures/futures_exercise.h"
#include "app/DataBase/trading/futures/futures_positions.h"
#include "app/DataBase/trading/futures/futures_transfers.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/topics.h"
#include "app/NetModule/events/transfer_topics.h"
#include "app/NetModule/handle_msg.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/PCData/remind_data.h"
#include "app/root/futures_wiring.h"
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

// Serves as the seeded position's instrument, the catalogue entry and the stem of the position key
// "m2505-C-3300_0_1", so the tests rely on one spelling everywhere.
constexpr const char* kOption = "m2505-C-3300";
// The login tests expect the registered accounts to be exactly these two, in this order. In the
// expected bodies the first goes out under bank id "2" and the second under "5".
constexpr const char* kBank1 = "6222020200112233445";
constexpr const char* kBank2 = "6217000010098765";

// Runs the window against a gateway service owned by the fixture, so a test can drive the
// terminal's singletons and then read the raw bodies that arrived. Each test calls logIn itself,
// which leaves room to seed more server data first.
class FuturesTransfersLoopback : public net_test::MainWindowTest {
  protected:
    void SetUp() override {
        sandbox::FuturesGatewayService::Settings settings;
        // Small enough that the six transfers seeded by the history test need two pages, four rows
        // and then two.
        settings.historyPage = 4;
        // The broker's clock: a Tuesday, 10:00 China time, unless a test moves it.
        settings.transferClock = [this] { return brokerClock_; };
        service_.emplace(settings);
        sandbox::MatchingEngine::Order option;
        option.orderId = "seed";
        option.instrument = kOption;
        option.exchange = "DCE";
        option.volume = 2;
        // Seeded before any login, so the position is already in the account when the terminal
        // first asks for it. The volume of 2 leaves one lot over when the exercise test uses one.
        service_->seedPosition("0815", option, 80);
        MainWindowTest::SetUp();
        // The ports go into the current registry after the base window is up and before HandleMsg
        // is first touched here. The reference returned by HandleMsg is dropped, since the call is
        // made only for its effect.
        installFuturesPorts(engine::PortRegistry::current());
        HandleMsg::GetInstance();
        UserData& user = UserData::GetInstance();
        user.setIsVisitor(true);
        user.setDataFinish(true);
        StockData::GetInstance().setLoaded(true);
        FuturesManager& m = FuturesManager::GetInstance();
        // The port is read from the running service, which is why the service has to be emplaced
        // earlier in this method. Broker id "9999" is the one logIn and the expected bodies use.
        m.addBrokerData("9999", "127.0.0.1", service_->port(), "futu-token");
        m.collectTimeout = 200ms;
        StockInfo& stock = StockData::GetInstance().addStock(
            std::make_unique<StockInfo>(kOption, "DCE", "豆粕购"));
        stock.strNType = "OPTION";
        stock.isOption = true;
        // Bank id "5" belongs to kBank2, so bank2NoPsw answers true for that account and false for
        // kBank1. Withdrawals to kBank2 in these tests therefore carry an empty bank password.
        FuturesCache::GetInstance().arrBankId2NoPsw = {"5"};
    }
    void TearDown() override {
        // The window goes down while the service still exists, and the service is destroyed after
        // it. Reversing the two would leave the window running with its gateway gone.
        MainWindowTest::TearDown();
        service_.reset();
    }
    // Brings the session to the state the tests start from: log in, wait for the settlement
    // notice, confirm it, then wait until positions are ready and both bank accounts have arrived.
    // Transfers need the account list, so waiting for positions alone would not be enough.
    void logIn() {
        // Counting starts before the login is sent, so the notice cannot slip by uncounted.
        Posts posts({topics::kShowSettlementInfo});
        FuturesManager::GetInstance().futuresLogin("9999", "0815", "futu-pass", true);
        ASSERT_TRUE(pump([&] { return posts.count(topics::kShowSettlementInfo) == 1; }));
        FuturesManager::GetInstance().settlementInfoConfirm2();
        ASSERT_TRUE(pump([] {
            return FuturesPositions::GetInstance().positionsReady &&
                   FuturesTransfers::GetInstance().bankAccounts.size() == 2;
        }));
    }
    // Picks the bodies whose first two bytes, low byte first, spell the opcode, keeping the
    // gateway's order. For example DF 0B gives 0xDF + 0x0B * 256 = 3039. The size check comes
    // first so that a body under two bytes is skipped instead of read past its end.
    std::vector<Bytes> received(int opcode) {
        std::vector<Bytes> bodies;
        for (const auto& r : service_->gateway().received())
            if (r.body.size() >= 2 && (r.body[0] | (r.body[1] << 8)) == opcode)
                bodies.push_back(r.body);
        return bodies;
    }
    // Builds the body a transfer should have, field by field in wire order, so one comparison
    // covers both values and layout. The amount is in cents but written as a double: 12.5 goes out
    // as 1250.
    static Bytes transfer(int opcode, const char* bank, const char* account, const char* bankPwd,
                          const char* fundPwd, double cents) {
        BodyWriter w(static_cast<std::uint16_t>(opcode));
        w.str(bank).str("0000").str("9999").str("").str(account).str(bankPwd).str("0815");
        return w.str(fundPwd).f64(cents).take();
    }

    // The service's clock callback reads this on each call, so assigning it moves the broker's
    // time without a restart. It is declared before service_, and members are destroyed in reverse
    // order, so it outlives the service that reads it.
    std::int64_t brokerClock_ = 1798509600;
    std::optional<sandbox::FuturesGatewayService> service_;
};

// The rules in a window: a flow row's date and time follow the window's display time zone.
class FuturesTransferRules : public net_test::MainWindowTest {};

TEST_F(FuturesTransferRules, AmountsMustBeFinitePositiveWithAtMostTwoDecimals) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double amount;
        std::optional<std::int64_t> cents;
    };
    // 0.1 + 0.2 is slightly above 0.3 as a double yet must give 30, so tiny binary error is
    // tolerated, while 0.005 is half a cent and is refused. 1e14 is finite and whole but refused
    // as well: as cents it would be 1e16, beyond 2^53, where doubles no longer hold every integer.
    for (const Case& c : std::vector<Case>{{12.5, 1250},
                                           {0.01, 1},
                                           {0.1 + 0.2, 30},
                                           {1234567.89, 123456789},
                                           {0, {}},
                                           {-5, {}},
                                           {0.005, {}},
                                           {12.345, {}},
                                           {nan, {}},
                                           {inf, {}},
                                           {1e14, {}}})
        EXPECT_EQ(transferCents(c.amount), c.cents) << c.amount;
    struct Text {
        const char* text;
        std::optional<double> amount;
    };
    // The whole text must be a plain decimal. A leading point is accepted but a trailing one is
    // not, and exponents, "nan", "inf", grouping commas and trailing blanks are refused, though
    // strtod would read a number from many of these. Zero is refused too, however it is written.
    for (const Text& t : std::vector<Text>{{"12.5", 12.5},
                                           {"100", 100},
                                           {".5", 0.5},
                                           {"0.01", 0.01},
                                           {"", {}},
                                           {"12.", {}},
                                           {"1.234", {}},
                                           {"-3", {}},
                                           {"0", {}},
                                           {"0.00", {}},
                                           {"1e3", {}},
                                           {"nan", {}},
                                           {"inf", {}},
                                           {"1,000", {}},
                                           {"12 ", {}}})
        EXPECT_EQ(parseTransferAmount(t.text), t.amount) << '"' << t.text << '"';
}

TEST_F(FuturesTransferRules, FlowRowsMaskAccountsAndKeepTheStatusAfterTheLastColon) {
    EXPECT_EQ(maskBankAccount("6222020200112233"), "6222 **** **** 2233");
    EXPECT_EQ(maskBankAccount("622202"), "622202");
    // Seven characters is the shortest case masked here; six come back unchanged. The first four
    // and last four then overlap on the fourth digit, giving 6222 and 2020.
    EXPECT_EQ(maskBankAccount("6222020"), "6222 **** **** 2020");
    EXPECT_EQ(flowStatusText("0:转账成功"), "转账成功");
    EXPECT_EQ(flowStatusText("E1:银行:余额不足"), "余额不足");
    EXPECT_EQ(flowStatusText("成功"), "成功");
    RspTransferFlow morning;
    morning.TradeDate = "20240102";
    morning.TradeTime = "09:30:00";
    morning.TransferType = '0';
    // Copied from the morning row, so the date is equal and only the time can decide the order.
    // The comparison below puts the later row first.
    RspTransferFlow afternoon = morning;
    afternoon.TradeTime = "14:00:00";
    afternoon.TransferType = '1';
    afternoon.ErrorID = 3;
    const FTransferFlowData a = FTransferFlowData::make(afternoon);
    EXPECT_TRUE(FuturesTransfers::compTransferFlowData(a, FTransferFlowData::make(morning)));
    EXPECT_TRUE(a.isWithdrawal);
    EXPECT_FALSE(a.succeeded);
    EXPECT_EQ(a.texts[0], "Withdrawal");
    EXPECT_EQ(a.texts[3], "2024-01-02");
}

TEST_F(FuturesTransfersLoopback, DepositAndWithdrawalGoOutByteForByteAndMoveTheFunds) {
    logIn();
    FuturesTransfers& t = FuturesTransfers::GetInstance();
    EXPECT_EQ(t.bankAccounts, (std::vector<std::string>{kBank1, kBank2}));
    EXPECT_FALSE(t.bank2NoPsw(kBank1));
    EXPECT_TRUE(t.bank2NoPsw(kBank2));
    EXPECT_FALSE(t.bank2NoPsw("unknown"));
    const double before = FuturesPositions::GetInstance().getFutuAvailable();

    // Declared after the login, so only money notices caused by the transfers below are counted.
    Posts posts({topics::kFutuMoneyCall});
    // No account chosen: the first registered one goes out.
    ASSERT_TRUE(t.sendFutuMoney(false, 12.5, "654321", "fund-pass", ""));
    ASSERT_TRUE(pump([&] { return posts.count(topics::kFutuMoneyCall) == 1; }));
    // The notice and the new funds are waited for separately, since the notice alone does not
    // prove that the balance has been refreshed. The tolerance absorbs rounding in the doubles.
    ASSERT_TRUE(pump([&] {
        return std::fabs(FuturesPositions::GetInstance().getFutuAvailable() - before - 12.5) < 1e-6;
    }));
    ASSERT_TRUE(t.sendFutuMoney(true, 2.25, "", "fund-pass", kBank2));
    ASSERT_TRUE(pump([&] { return posts.count(topics::kFutuMoneyCall) == 2; }));
    ASSERT_TRUE(pump([&] {
        return std::fabs(FuturesPositions::GetInstance().getFutuAvailable() - before - 10.25) <
               1e-6;
    }));
    // A wrong fund password is refused by the bank: no success, funds unchanged.
    ASSERT_TRUE(t.sendFutuMoney(false, 1, "654321", "wrong", kBank1));
    // The request with the wrong password still reaches the gateway, making two bodies with 3039.
    // Waiting for it matters, because the checks below would otherwise run before the refusal
    // could have any effect.
    ASSERT_TRUE(pump([&] { return received(3039).size() == 2; }));
    // Refused here: nothing goes out.
    EXPECT_FALSE(t.sendFutuMoney(false, 0.001, "654321", "fund-pass", kBank1));
    EXPECT_FALSE(t.sendFutuMoney(false, std::nan(""), "654321", "fund-pass", kBank1));
    EXPECT_FALSE(t.sendFutuMoney(false, 5, "654321", "fund-pass", "not-registered"));
    // Checked right after the transfer from an account outside the registered list was turned
    // down.
    EXPECT_TRUE(t.registerRetryPending());
    // The condition never holds, so events are pumped for the full wait. That gives a stray notice
    // or request time to show up before the counts are checked.
    pump([] { return false; });
    EXPECT_EQ(posts.count(topics::kFutuMoneyCall), 2);

    const auto deposits = received(3039);
    ASSERT_EQ(deposits.size(), 2u);
    // The call named no account, yet kBank1 and its bank id appear in the body.
    EXPECT_EQ(deposits[0], transfer(3039, "2", kBank1, "654321", "fund-pass", 1250));
    EXPECT_EQ(deposits[1], transfer(3039, "2", kBank1, "654321", "wrong", 100));
    ASSERT_EQ(received(3040).size(), 1u);
    EXPECT_EQ(received(3040).front(), transfer(3040, "5", kBank2, "", "fund-pass", 225));
}

// The broker refuses a transfer outside its hours, China time, and the terminal says so: the
// funds stay, as the form's hint of the hours said.
TEST_F(FuturesTransfersLoopback, ABankTransferOutsideTheBrokersHoursIsRefusedAndSaidSo) {
    logIn();
    FuturesTransfers& t = FuturesTransfers::GetInstance();
    std::vector<std::string> warned;
    // The subscription is declared after the vector its handler fills, so it is destroyed first
    // and the handler cannot run on a dead vector.
    engine::Subscription heard = NotifyCenter::GetInstance().observeRaw(
        topics::kAddRemindInfo, [&warned](const NotifyData& d) {
            warned.push_back(std::any_cast<std::shared_ptr<RemindData>>(d)->strMsg);
        });
    struct Case {
        const char* at;  // China time
        std::int64_t clock;
        bool withdrawal;
        bool taken;
    };
    // Deposits and withdrawals have different hours: at 09:00 a deposit is taken and a withdrawal
    // is not, while the test above withdraws at 10:00. Friday's session runs past midnight, so
    // Saturday 01:00 is still open and 03:00 is closed.
    const Case cases[] = {
        {"Tuesday 19:22", 1798543320, false, false},
        {"Tuesday 19:22", 1798543320, true, false},
        {"Tuesday 09:00", 1798506000, false, true},
        {"Tuesday 09:00", 1798506000, true, false},
        {"Saturday 01:00, after Friday's night session", 1798822800, false, true},
        {"Saturday 03:00", 1798830000, false, false},
    };
    Posts posts({topics::kFutuMoneyCall});
    int taken = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.at) + (c.withdrawal ? " withdrawal" : " deposit"));
        brokerClock_ = c.clock;
        warned.clear();
        const double before = FuturesPositions::GetInstance().getFutuAvailable();
        // True even for the cases the broker refuses: the terminal sends the request regardless of
        // the hour, and the refusal comes back as an answer.
        ASSERT_TRUE(t.sendFutuMoney(c.withdrawal, 1, c.withdrawal ? "" : "654321", "fund-pass",
                                    c.withdrawal ? kBank2 : kBank1));
        if (c.taken) {
            ++taken;
            // The notice count runs on across the cases, so it is compared with the number taken
            // so far, not with one.
            ASSERT_TRUE(pump([&] { return posts.count(topics::kFutuMoneyCall) == taken; }));
            ASSERT_TRUE(pump([&] {
                return std::fabs(FuturesPositions::GetInstance().getFutuAvailable() - before) >
                       1 - 1e-6;
            }));
            EXPECT_EQ(warned, std::vector<std::string>{"入金成功"});
        } else {
            ASSERT_TRUE(pump([&] { return !warned.empty(); }));
            // Comparing the whole list also proves that exactly one reminder was raised. Its
            // wording depends on the direction of the transfer.
            EXPECT_EQ(warned, std::vector<std::string>{c.withdrawal ? "2006:当前为不可出金时段"
                                                                    : "2006:当前为不可入金时段"});
            EXPECT_NEAR(FuturesPositions::GetInstance().getFutuAvailable(), before, 1e-6);
        }
    }
}

TEST_F(FuturesTransfersLoopback, TransferHistoryPagesToItsEnd) {
    const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    // One transfer a day going back from yesterday, with amounts 100, 101, -50, 103, 104 and 105.
    // The negative one puts a movement in the other direction among the deposits.
    std::vector<std::pair<std::int64_t, double>> past;
    for (int k = 0; k < 6; ++k)
        past.emplace_back(now - 86'400 * (k + 1), k == 2 ? -50.0 : 100.0 + k);
    ASSERT_TRUE(service_->seedTransfers("0815", past));
    logIn();
    FuturesTransfers& t = FuturesTransfers::GetInstance();
    // A zero bound or a reversed range asks nothing.
    t.getFirstTrasferFlowData(0, now);
    t.getFirstTrasferFlowData(now, now - 1);
    EXPECT_TRUE(received(3058).empty());

    Posts posts({topics::kUpdateTransferFlowData});
    const std::int64_t start = now - 10 * 86'400;
    t.getFirstTrasferFlowData(start, now);
    ASSERT_TRUE(pump([&] { return posts.count(topics::kUpdateTransferFlowData) == 1; }));
    ASSERT_EQ(t.getItemTrasferFlowMap().size(), 4u);
    // The next page ends just before the last row of this one.
    const std::int64_t next = now - 4 * 86'400 - 1;
    // The fourth row is four days old, and the next request ends one second before it, so that row
    // is not fetched twice.
    EXPECT_EQ(t.flowNextEnd, next);
    const auto& first = *t.getItemTrasferFlowMap().front().second;
    EXPECT_EQ(first.texts[6], "6222 **** **** 3445");
    EXPECT_EQ(first.texts[9], "转账成功");
    EXPECT_EQ(first.texts[1], "100");
    t.getMoreTrasferFlowData();
    ASSERT_TRUE(pump([&] { return posts.count(topics::kUpdateTransferFlowData) == 2; }));
    EXPECT_EQ(t.getItemTrasferFlowMap().size(), 6u);
    // The second page holds only two rows, and zero marks that nothing is left. The further call
    // below must then send nothing, which the count of two requests confirms.
    EXPECT_EQ(t.flowNextEnd, 0);
    t.getMoreTrasferFlowData();
    // Newest first across both pages.
    const auto& rows = t.getItemTrasferFlowMap();
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_GE(rows[i - 1].second->data.SortTime, rows[i].second->data.SortTime);
    pump([] { return false; });
    const auto asked = received(3058);
    ASSERT_EQ(asked.size(), 2u);
    // Both requests keep the same start, and only the end moves back from page to page.
    auto page = [](std::int64_t from, std::int64_t to) {
        return BodyWriter(3058)
            .str("9999")
            .str("0815")
            .u64(static_cast<std::uint64_t>(from))
            .u64(static_cast<std::uint64_t>(to))
            .take();
    };
    EXPECT_EQ(asked[0], page(start, now));
    EXPECT_EQ(asked[1], page(start, next));
}

TEST_F(FuturesTransfersLoopback, AnExerciseIsSentListedAndCancelled) {
    logIn();
    FuturesExerciseManager& e = FuturesExerciseManager::GetInstance();
    // The exercise refers to its position by key, so that entry has to exist before the order is
    // placed.
    ASSERT_TRUE(pump([] {
        return FuturesPositions::GetInstance().getPositionInfoByID(std::string(kOption) + "_0_1");
    }));
    e.execOrderInsert('1', FuturesExerciseManager::getCloseFlag("DCE"), "DCE", kOption, 1,
                      std::string(kOption) + "_0_1");
    ASSERT_TRUE(pump([&] { return e.getItemTradeMap().size() == 1; }));
    // A copy, not a reference: the list changes on cancelling and is cleared later, while the
    // order ids are still needed for the cancel request and its expected body.
    const FExerciseData row = *e.getItemTradeMap().front().second;
    EXPECT_TRUE(row.isOpen);
    EXPECT_TRUE(row.isExercise);
    EXPECT_EQ(row.texts[4], "TThostFtdcActionTypeType_1");
    EXPECT_EQ(row.texts[16], "TThostFtdcExecOrderPositionFlagType_0");
    ASSERT_EQ(received(3076).size(), 1u);
    BodyWriter insert(3076);
    insert.str("9999").str("0815").str(kOption).str("DCE").u32(1).u8('1').u8('1').u8('1');
    EXPECT_EQ(received(3076).front(), insert.u8('0').u8('2').u8('1').str("").take());

    // Without any id nothing goes out.
    EXPECT_FALSE(e.execOrderAction("DCE", "", "", kOption));
    ASSERT_TRUE(e.execOrderAction("DCE", row.data.ExecOrderID, row.data.ExecOrderSysID, kOption));
    // Cancelling keeps the row in the list and only turns its open flag off.
    ASSERT_TRUE(pump([&] { return !e.getItemTradeMap().front().second->isOpen; }));
    ASSERT_EQ(received(3077).size(), 1u);
    EXPECT_EQ(received(3077).front(), BodyWriter(3077)
                                          .str("9999")
                                          .str("0815")
                                          .str(kOption)
                                          .str("DCE")
                                          .str(row.data.ExecOrderID)
                                          .str(row.data.ExecOrderSysID)
                                          .take());
    // The list asked again holds the cancelled order once.
    e.clearItemTradeData();
    // The list was emptied just before, so the single row awaited here can only come from the new
    // answer.
    e.getExercise();
    ASSERT_TRUE(pump([&] { return e.getItemTradeMap().size() == 1; }));

    // Option rates: asked once, then known.
    e.sendContractInfo(kOption);
    ASSERT_TRUE(pump([&] {
        const auto& rows = FuturesContracts::GetInstance().optionContracts;
        const auto it = rows.find(kOption);
        return it != rows.end() && it->second.hasMargin;
    }));
    // The wait above covers only the margin, so the commission flag is set by hand. With both
    // present, the second call must not send another 3071.
    FuturesContracts::GetInstance().optionContracts[kOption].hasCommission = true;
    e.sendContractInfo(kOption);
    pump([] { return false; });
    EXPECT_EQ(received(3071).size(), 1u);
    const FContractData& rates = FuturesContracts::GetInstance().optionContracts[kOption];
    EXPECT_EQ(rates.rateTexts.at(0), "1500");
    EXPECT_EQ(rates.rateTexts.at(1), "1200");
    EXPECT_EQ(rates.rateTexts.at(8), "80");
}

}  // namespace
}  // namespace quillon
