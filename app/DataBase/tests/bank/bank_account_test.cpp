// The bank account's login state and account replies, and the card, transfer, code, binding
// and password replies.
#include <QCoreApplication>

#include "app/DataBase/account/account_stores.h"
#include "app/DataBase/tests/bank/bank_test_support.h"
#include "app/DataBase/tests/trading/shown_text_check.h"
#include "app/NetModule/events/event_dispatch.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/user_default.h"
#include "engine/tests/engine_test_util.h"

namespace quillon::bank_test {
namespace {

using Strings = std::vector<std::string>;

// The window's stores empty on an account's end, as the composition root makes them.
class BankAccount : public BankBooks {
  protected:
    void SetUp() override {
        BankBooks::SetUp();
        AccountStores::GetInstance();
    }
};

TEST_F(BankAccount, TheFirstUsableReplyActivatesTheAccountAndAsksForItsData) {
    Posts posts(
        {topics::kBusinessLoginSuccess, topics::kUpdateBusinessStatus, topics::kResetTransaction});
    bank().businessLoginDealWith(reply(info(1, 8, 1, 88)));
    EXPECT_EQ(bank().iAccountState, 2);
    EXPECT_TRUE(bank().bLoginActive);
    EXPECT_EQ(bank().iTradeNo, 88);
    EXPECT_EQ(bank().arrBindMedium, Strings{"6222020200116789"});
    EXPECT_EQ(requests_->sent, (Strings{"trader", "4015 88", "4027", "notices", "4009 88",
                                        "4018 88", "4524/3", "4524/2", "4015 88"}));
    EXPECT_EQ(posts.count(topics::kBusinessLoginSuccess), 1);
    EXPECT_EQ(posts.lastAs<bool>(topics::kBusinessLoginSuccess), true);
    EXPECT_EQ(posts.lastAs<int>(topics::kResetTransaction), 1);

    // Later replies only refresh the account: the contracts were asked for already.
    requests_->sent.clear();
    bank().businessLoginDealWith(reply(info(1, 8, 1, 88)));
    EXPECT_EQ(requests_->sent, (Strings{"trader", "4015 88"}));
    EXPECT_EQ(posts.count(topics::kBusinessLoginSuccess), 1);
}

struct StateCase {
    const char* name;
    int opened;
    int customer;
    int status;
    int accountState;
    Strings sent;  // besides the notice list
};

void PrintTo(const StateCase& c, std::ostream* os) {
    *os << c.name;
}

class AccountStates : public BankAccount, public ::testing::WithParamInterface<StateCase> {};

TEST_P(AccountStates, TheReplyDecidesTheStateAndTheQueries) {
    const StateCase& c = GetParam();
    Posts posts({topics::kUpdateBusinessStatus});
    bank().businessLoginDealWith(reply(info(c.opened, c.customer, c.status, 88)));
    EXPECT_EQ(bank().iAccountState, c.accountState);
    EXPECT_FALSE(bank().bLoginActive);
    Strings sent = c.sent;
    sent.push_back("notices");
    EXPECT_EQ(requests_->sent, sent);
    // A logged-out account stops before its card media and the status notice.
    EXPECT_EQ(bank().arrBindMedium.empty(), c.status == 2);
    EXPECT_EQ(posts.count(topics::kUpdateBusinessStatus), c.status == 2 ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Replies, AccountStates,
                         ::testing::Values(StateCase{"LoggedOut", 1, 8, 2, 1, {}},
                                           StateCase{"AwaitingReview", 1, 1, 1, 1, {}},
                                           StateCase{"NotOpened", 0, 0, 1, 0, {}},
                                           StateCase{
                                               "NotLoggedIn", 1, 0, 0, 2, {"trader", "4027"}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(BankAccount, AnUnknownLoginStatusEndsTheReplyBeforeTheState) {
    Posts posts({topics::kResetTransaction, topics::kUpdateBusinessCustomerStatus});
    bank().businessLoginDealWith(reply(info(1, 0, 5, 88)));
    EXPECT_EQ(posts.count(topics::kUpdateBusinessCustomerStatus), 1);
    EXPECT_EQ(posts.count(topics::kResetTransaction), 0);
    EXPECT_EQ(bank().iTradeNo, 0);
    EXPECT_TRUE(requests_->sent.empty());
    // A text where an integer belongs ends it the same way.
    bank().businessLoginDealWith(reply(R"j({"open_account_flag":"1"})j"));
    EXPECT_EQ(posts.count(topics::kUpdateBusinessCustomerStatus), 1);
}

TEST_F(BankAccount, TheBindLoginPromptIsAskedForOncePerClearing) {
    Posts posts({topics::kShowBusinessLogin, topics::kHideTransactionInfo});
    bank().businessLoginDealWith(reply(info(1, 1, 1, 88)));
    bank().businessLoginDealWith(reply(info(1, 1, 1, 88)));
    EXPECT_EQ(posts.names(), (Strings{"onHideTransactionInfo", "onShowBusinessLogin"}));
    bank().clearData(false);
    bank().businessLoginDealWith(reply(info(1, 1, 1, 88)));
    EXPECT_EQ(posts.count(topics::kShowBusinessLogin), 2);
}

TEST_F(BankAccount, ThePromptFollowsTheConnection) {
    struct Case {
        std::optional<int> state;
        Strings infos;
        Strings warnings;
        int shown;
    };
    for (const Case& c :
         {Case{0, {"工商交易服务器尚未连接"}, {}, 0}, Case{1, {}, {"工商交易服务器已关闭"}, 0},
          Case{2, {}, {}, 0}, Case{std::nullopt, {}, {}, 1}}) {
        Posts posts({topics::kShowBusinessLogin, topics::kAddRemindInfo});
        requests_->state = c.state;
        bank().showBindLogin();
        EXPECT_EQ(posts.reminders(RemindType::info), c.infos);
        EXPECT_EQ(posts.reminders(RemindType::warn), c.warnings);
        EXPECT_EQ(posts.count(topics::kShowBusinessLogin), c.shown);
    }
}

TEST_F(BankAccount, ALoginBeforeTheAccountIsActiveAsksForPositionsOnceItIs) {
    Posts posts(
        {topics::kBusinessLoginSuccess, topics::kHideBusinessLogin, topics::kSwitchBusiness});
    bank().loginTradeCall(reply(R"j({"return_code":0})j"));
    EXPECT_EQ(posts.names(), (Strings{"onBusinessLoginSuccess", "onHideBusinessLogin"}));
    EXPECT_TRUE(bank().bPendingLogin);
    bank().businessLoginDealWith(reply(info(1, 0, 1, 88)));
    const Strings& sent = requests_->sent;
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "4009 88"), 2);
    EXPECT_FALSE(bank().bPendingLogin);
    posts.clear();
    bank().loginTradeCall(reply(R"j({"return_code":0})j"));
    EXPECT_EQ(posts.count(topics::kSwitchBusiness), 1);
    bank().loginTradeCall(std::nullopt);
    EXPECT_EQ(posts.lastAs<bool>(topics::kBusinessLoginSuccess), false);
}

TEST_F(BankAccount, TheLoginPeriodIsStoredPerUser) {
    const std::int64_t before = QDateTime::currentMSecsSinceEpoch() * 1000;
    bank().setExpireDateTag(3);
    EXPECT_EQ(bank().iExpireDateTag, 3);
    EXPECT_GE(bank().iExpireDateTime, before + 30LL * 60 * 1000 * 1000);
    EXPECT_LE(bank().iExpireDateTime - before, 30LL * 60 * 1000 * 1000 + 5'000'000);
    EXPECT_EQ(UserDefault::GetIntForKey("businessExpireDateTag12"), 3);
    EXPECT_EQ(UserDefault::GetIntForKey("businessExpireDateTime12"), bank().iExpireDateTime);
    bank().setExpireDateTag(9);
    EXPECT_EQ(bank().iExpireDateTime, 0);
    bank().iExpireDateTag = 0;
    bank().initBusiness();
    EXPECT_EQ(bank().iExpireDateTag, 9);
}

TEST_F(BankAccount, TheOpenStatusCarriesItsNumberAndText) {
    Posts posts({topics::kUpdateBusinessOpenStatus});
    bank().getBusinessOpenStatus(reply(R"j({"actual_row":0,"account__detail":[]})j"));
    bank().getBusinessOpenStatus(reply(R"j({"actual_row":1})j"));
    EXPECT_EQ(posts.total(), 0);
    bank().getBusinessOpenStatus(reply(
        R"j({"actual_row":1,"account__detail":[{"client_id":"4321","status":"2","exchange_msg":"已受理"}]})j"));
    EXPECT_EQ(bank().iTradeNo, 4321);
    EXPECT_EQ(posts.lastAs<std::optional<std::string>>(topics::kUpdateBusinessOpenStatus),
              std::optional<std::string>("已受理"));
    bank().getBusinessOpenStatus(reply(R"j({"actual_row":1,"account__detail":[]})j"));
    EXPECT_EQ(posts.count(topics::kUpdateBusinessOpenStatus), 2);
    const auto none = posts.lastAs<std::optional<std::string>>(topics::kUpdateBusinessOpenStatus);
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
    // A client number that is not a number ends the reply without a notice.
    bank().getBusinessOpenStatus(
        reply(R"j({"actual_row":1,"account__detail":[{"client_id":"12a","status":"2"}]})j"));
    EXPECT_EQ(posts.count(topics::kUpdateBusinessOpenStatus), 2);
    EXPECT_EQ(bank().iTradeNo, 4321);
}

TEST_F(BankAccount, ALogoutClearsTheDataButKeepsTheTradeNumber) {
    activate();
    bank().mapBContract["Au(T+D)"] = {"Au(T+D)", 1, 1};
    Posts posts({topics::kBusinessLogout, topics::kUpdateBusinessStatus,
                 topics::kUpdateBusinessCustomerStatus});
    bank().businessLogOut(reply(R"j({"customer_status":0,"status":1})j"));
    EXPECT_EQ(posts.names(), Strings{"onUpdateBusinessCustomerStatus"});
    EXPECT_EQ(bank().eLoginStatus, BusinessLoginStatus::AccountOLogIn);
    bank().businessLogOut(reply(R"j({"customer_status":0,"status":2})j"));
    EXPECT_EQ(posts.names(),
              (Strings{"onUpdateBusinessCustomerStatus", "onUpdateBusinessCustomerStatus",
                       "onBusinessLogout", "updateBusinessStatus"}));
    EXPECT_EQ(bank().iTradeNo, 88);
    EXPECT_EQ(bank().iAccountState, 1);
    EXPECT_EQ(bank().eLoginStatus, BusinessLoginStatus::NoAccountOpening);
    EXPECT_FALSE(bank().bLoginActive);
    EXPECT_TRUE(bank().mapBContract.empty());
    // A logged-out account sends no balance query.
    bank().getBalanceInfoB();
    EXPECT_TRUE(requests_->sent.empty());
}

TEST_F(BankAccount, TheRiskTipShowsOnceAndTheRiskEventEveryTime) {
    int events = 0;
    auto subscription = EventDispatch::GetInstance()
                            .getStream(EventCode::changeTDRisk)
                            .listen([&](const std::any&) { ++events; });
    Posts posts({topics::kShowLeveRiskTips, topics::kUpdateProfitAndLoss});
    bank().balanceInfoCall(reply(R"j({"transaction_balance":-100,"position_margin":0})j"));
    EXPECT_EQ(posts.count(topics::kShowLeveRiskTips), 0);
    // 1000 + (-20 yuan x 100) + 5000 over 5000 = 0.8.
    bank().fTotalFloatPL = -20;
    bank().balanceInfoCall(reply(R"j({"transaction_balance":1000,"position_margin":5000})j"));
    EXPECT_EQ(posts.count(topics::kShowLeveRiskTips), 1);
    EXPECT_DOUBLE_EQ(bank().businessBalance.fPosMargin, 5000);
    bank().balanceInfoCall(reply(R"j({"transaction_balance":1000,"position_margin":5000})j"));
    EXPECT_EQ(posts.count(topics::kShowLeveRiskTips), 1);
    EXPECT_EQ(posts.count(topics::kUpdateProfitAndLoss), 3);
    EXPECT_TRUE(pumpOutside([&] { return events == 3; }));
}

TEST_F(BankAccount, CardAndTradeNumbersAreMaskedInTheLog) {
    TradeLog::Init();
    bank().businessLoginDealWith(reply(info(1, 0, 1, 77770611)));
    const std::string log = tradeLog();
    EXPECT_NE(log.find("交易编码:****0611, 电子卡:************6789"), std::string::npos) << log;
    EXPECT_EQ(log.find("77770611"), std::string::npos);
    EXPECT_EQ(log.find("6222020200116789"), std::string::npos);
}

TEST_F(BankAccount, ATradeOnlyForBankContractsOfAnActiveAccount) {
    StockInfo other;
    other.init(false, true, 2, 0, "rb", "rb2410", "CNY", "SHF", "FUTURES");
    EXPECT_FALSE(bank().isBusinessTrade(stock("Au(T+D).ICBCM")));
    activate();
    EXPECT_TRUE(bank().isBusinessTrade(stock("Au(T+D).ICBCM")));
    EXPECT_FALSE(bank().isBusinessTrade(other));
}

// ---- Card, transfer, code, binding and password replies ----

TEST_F(BankAccount, RepliesShowTheirTextsAndNothingFailedShowsAsSuccess) {
    struct Case {
        const char* name;
        void (BusinessManager::*call)(const BankReply&);
        std::string text;
        Strings infos;
        Strings successes;
        Strings errors;
    };
    using B = BusinessManager;
    const Case cases[] = {
        {"CodeVerified",
         &B::modifyPwdBySMSVerification,
         R"j({"verification_result":1})j",
         {},
         {"验证通过"},
         {}},
        {"CodeRefused",
         &B::modifyPwdBySMSVerification,
         R"j({"verification_result":2})j",
         {},
         {},
         {"短信验证失败"}},
        {"CodeUnknown",
         &B::modifyPwdBySMSVerification,
         R"j({"verification_result":0})j",
         {},
         {},
         {"短信验证失败"}},
        {"CodeWithoutResult",
         &B::modifyPwdBySMSVerification,
         R"j({"return_code":0})j",
         {},
         {},
         {"短信验证失败"}},
        {"Bound", &B::bindTradeCall, R"j({"verification_result":1})j", {"绑定成功"}, {}, {}},
        {"NotBound", &B::bindTradeCall, R"j({"verification_result":3})j", {"绑定失败"}, {}, {}},
        {"BoundWithoutResult", &B::bindTradeCall, R"j({"return_code":0})j", {"绑定失败"}, {}, {}},
        {"CodeSent",
         &B::judgeVerificationCall,
         R"j({"last_4_digits":"0000"})j",
         {"验证码获取成功"},
         {},
         {}},
        {"CodeNotSent", &B::judgeVerificationCall, R"j({"last_4_digits":""})j", {}, {}, {}},
        {"SmsForTransfer",
         &B::getDISCREPANCYCall,
         R"j({"return_code":0,"return_msg":"ok"})j",
         {"短信获取成功"},
         {},
         {}},
        {"PasswordCode", &B::modifyPwdBySMS, R"j({"return_code":0})j", {}, {"验证码获取"}, {}},
        {"PasswordChanged", &B::modifyPwdCall, R"j({"return_code":0})j", {}, {"密码修改完成"}, {}},
        {"CardBound",
         &B::electronicBindcall,
         R"j({"return_code":0})j",
         {"工商二类户电子卡绑定成功!!!"},
         {},
         {}},
        {"CardNumber",
         &B::getElectronicCardCall,
         R"j({"medium_id":"1"})j",
         {"电子卡号获取成功"},
         {},
         {}},
        {"RiskConfirmed", &B::lossProfitFlagCall, R"j({"return_code":0})j", {"确认成功"}, {}, {}},
    };
    // In every language: the Simplified texts in Simplified Chinese, texts of the window's
    // script in the other two.
    trading_test::inEveryLanguage([&](int language, intl::ScreenLanguageCheck& check) {
        const auto expectShown = [&](const Strings& shown, const Strings& simplified) {
            ASSERT_EQ(shown.size(), simplified.size());
            for (std::size_t i = 0; i < shown.size(); ++i)
                trading_test::expectShownIn(check, language, shown[i], simplified[i]);
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in language " + std::to_string(language));
            Posts posts({topics::kAddRemindInfo});
            presenter_->successes.clear();
            (bank().*c.call)(reply(c.text));
            expectShown(posts.reminders(RemindType::info), c.infos);
            expectShown(presenter_->successes, c.successes);
            expectShown(posts.reminders(RemindType::error), c.errors);
            // A refused reply shows nothing at all.
            const Strings shown = presenter_->successes;
            Posts none({topics::kAddRemindInfo});
            (bank().*c.call)(std::nullopt);
            EXPECT_EQ(none.total(), 0);
            EXPECT_EQ(presenter_->successes, shown);
        }
    });
}

TEST_F(BankAccount, ABindingPostsItsFourNoticesInOrder) {
    Posts posts({topics::kIcbcBindCall, topics::kHideBusinessLogin, topics::kSwitchBusiness,
                 topics::kShowBusinessMoney});
    bank().bindTradeCall(reply(R"j({"verification_result":1})j"));
    EXPECT_EQ(posts.names(), (Strings{"onIcbcBindCall", "onHideBusinessLogin", "switchBusiness",
                                      "onShowBusinessMoney"}));
}

TEST_F(BankAccount, ADepositQueriesTheBalanceTwiceASecondApart) {
    activate();
    Posts posts({topics::kBusinessMoney, topics::kAddRemindInfo});
    bank().onDiscrepancy(0);
    EXPECT_EQ(posts.reminders(RemindType::info), Strings{"入金完成"});
    EXPECT_EQ(posts.lastAs<int>(topics::kBusinessMoney), 0);
    EXPECT_EQ(requests_->sent, (Strings{"4513 88", "4021"}));
    bank().arrBindMedium.clear();
    bank().onDiscrepancy(1);
    EXPECT_EQ(posts.reminders(RemindType::info), (Strings{"入金完成", "出金完成"}));
    EXPECT_EQ(requests_->sent, (Strings{"4513 88", "4021", "4513 88"}));
    auto sent = requests_;
    EXPECT_TRUE(pumpOutside([&] { return sent->sent.size() == 5; }));
    EXPECT_EQ(sent->sent[3], "4513 88");
}

TEST_F(BankAccount, ACardRechargeQueriesTheCardTwice) {
    Posts posts({topics::kAddRemindInfo});
    bank().electronicRechargecall(reply(R"j({"return_code":0})j"), 1);
    bank().electronicWithdrawcall(reply(R"j({"return_code":0})j"), 0);
    EXPECT_EQ(posts.reminders(RemindType::info),
              (Strings{"工商二类户电子卡充值成功!!", "工商二类户电子卡提现申请已提交!!"}));
    EXPECT_EQ(requests_->sent, (Strings{"4021", "4021"}));
    auto sent = requests_;
    EXPECT_TRUE(pumpOutside([&] { return sent->sent.size() == 4; }));
}

TEST_F(BankAccount, TransferRecordsAccumulateBySerialNumber) {
    Posts posts({topics::kDiscrepancyInfoCall});
    const char* rows = R"j({"actual_row":3,"discrepancy_detail":[
        {"client_id":88,"icbc_serial_no":"S1","amount":100,"summary":"入金"},
        {"client_id":0,"icbc_serial_no":"S2","amount":200},
        {"client_id":88,"icbc_serial_no":"S3","amount":300}]})j";
    bank().discrepancyInfoCall(reply(rows));
    bank().discrepancyInfoCall(reply(
        R"j({"actual_row":1,"discrepancy_detail":[{"client_id":88,"icbc_serial_no":"S1","amount":150}]})j"));
    bank().discrepancyInfoCall(reply(R"j({"actual_row":0})j"));
    ASSERT_EQ(bank().mapDiscrepancy.size(), 2u);
    EXPECT_EQ(bank().mapDiscrepancy.at("S1").amount, 150);
    EXPECT_EQ(posts.count(topics::kDiscrepancyInfoCall), 3);
    bank().discrepancyInfoCall(reply(R"j({"actual_row":2})j"));
    EXPECT_EQ(posts.count(topics::kDiscrepancyInfoCall), 3);
}

TEST_F(BankAccount, TheCardBalanceMustBeADecimalText) {
    Posts posts({topics::kUpdateElectronic});
    bank().electronicCall(reply(R"j({"account_balance":"500000"})j"));
    bank().electronicCall(reply(R"j({"account_balance":"5e3"})j"));
    bank().electronicCall(reply(R"j({"account_balance":500000})j"));
    EXPECT_EQ(posts.count(topics::kUpdateElectronic), 1);
}

}  // namespace
}  // namespace quillon::bank_test
