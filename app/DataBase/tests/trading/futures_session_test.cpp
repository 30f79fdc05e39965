// The futures session without a gateway: the broker catalogue and its order, the error numbers
// and what they show, the login state machine with its time-outs, the settlement statement and
// the account cache. The channel's requests are recorded at their port.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/trading/futures/account_cache.h"
#include "app/DataBase/trading/futures/err_judge.h"
#include "app/DataBase/trading/futures/futures_cache.h"
#include "app/DataBase/trading/futures/futures_contracts.h"
#include "app/DataBase/trading/futures/futures_exercise.h"
#include "app/DataBase/trading/futures/futures_order_books.h"
#include "app/DataBase/trading/futures/futures_positions.h"
#include "app/DataBase/trading/futures/futures_requests.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/DataBase/trading/futures_records.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/PCData/credential_store.h"
#include "app/PCData/global_cipher.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/locale_id.h"
#include "app/generated/own_texts.h"
#include "engine/core/ports.h"
#include "sandbox/services/futures/futures_config_service.h"

namespace quillon {
namespace {

using namespace std::chrono_literals;
using net_test::Posts;
using Kind = FuturesErrorReaction::Kind;

// What the session sent, by record, in order.
class RecordedRequests : public FuturesRequests {
  public:
    void connect(const std::string& host, int port, const std::string&) override {
        sent.push_back("connect " + host + ":" + std::to_string(port));
    }
    // The record itself is kept beside its tag so that a test can look into its fields. A second
    // send overwrites the first; only the tags keep a history.
    void send(const UserSystemInfo& r) override {
        sent.push_back("3001");
        systemInfo = r;
    }
    void send(const ReqUserLogin& r) override {
        sent.push_back("3515");
        login = r;
    }
    void send(const QryQlFutuInfo&) override { sent.push_back("3012"); }
    void send(const QrySettlementInfoConfirm&) override { sent.push_back("3013"); }
    void send(const QrySettlementInfo&) override { sent.push_back("3014"); }
    // The one send whose entry carries a field: a test that counts confirmations has to spell the
    // investor too, as in "3015 0815".
    void send(const SettlementInfoConfirm& r) override { sent.push_back("3015 " + r.InvestorID); }
    void send(const ReqUserLogout&) override { sent.push_back("3511"); }
    void send(const UserPasswordUpdate&) override { sent.push_back("3512"); }
    void send(const TradingAccountPasswordUpdate&) override { sent.push_back("3005"); }
    void send(const ApplyAccountReq&) override { sent.push_back("3525"); }
    void send(const QryTradingAccount&) override { sent.push_back("3007"); }
    void send(const QryInvestorPosition&) override { sent.push_back("3032"); }
    void send(const QryOrder&) override { sent.push_back("3028"); }
    void send(const QryTrade&) override { sent.push_back("3029"); }
    void send(const QryParkedOrder&) override { sent.push_back("3030"); }
    void send(const QryAccountregister&) override { sent.push_back("3042"); }
    void send(const QryExecOrder&) override { sent.push_back("3078"); }
    // This query and the next take the same record type, so it is the method called, not an
    // overload, that decides between 3035 and 3036.
    void sendPLOrderQuery(const QryInvestor&) override { sent.push_back("3035"); }
    void sendCondOrderQuery(const QryInvestor&) override { sent.push_back("3036"); }
    void requestSetUserFutuTradeFlag() override { sent.push_back("21106"); }
    void sendGetNotify() override { sent.push_back("notices"); }

    // Entries are compared whole, not by prefix: count("3015") gives 0 after a confirmation
    // recorded as "3015 0815".
    int count(const std::string& what) const {
        return static_cast<int>(std::count(sent.begin(), sent.end(), what));
    }

    // Nothing empties this list during a test, so counts are running totals. A check for a
    // repeated request therefore expects 2, not 1.
    std::vector<std::string> sent;
    UserSystemInfo systemInfo;
    ReqUserLogin login;
};

// Stands in for the password dialogs. Each entry starts with a word for the dialog, "password" or
// "locked", so one list tells both which one opened and how many did.
class PasswordNotices : public FuturesPasswordNotices {
  public:
    void showPasswordErr(const std::string& limit, const std::string& contact) override {
        shown.push_back("password " + limit + " " + contact);
    }
    void showPasswordErr2(const std::string& contact) override {
        shown.push_back("locked " + contact);
    }
    std::vector<std::string> shown;
};

// Runs the session inside one engine window, with the two ports replaced by recorders. The
// singletons belong to the window whose scope is open, so each access to the manager or the cache
// needs scope_ to be set; pump() and the chart window test close it for a while and open it again.
class FuturesSession : public net_test::Windows {
  protected:
    void SetUp() override {
        // Opened before anything else, because the port registry and the singletons used below are
        // reached through the current scope.
        scope_.emplace(open("main"));
        // The stored texts the tests compare are the Simplified Chinese ones.
        S::load(intl::supportedLocales()[1]);
        // The fixture and the registry hold the same recorder, so what the session sends through
        // the port can be read here directly.
        requests_ = std::make_shared<RecordedRequests>();
        notices_ = std::make_shared<PasswordNotices>();
        engine::PortRegistry::current().install<FuturesRequests>(requests_);
        engine::PortRegistry::current().install<FuturesPasswordNotices>(notices_);
        CredentialStore::GetInstance().setBackend(CredentialStore::Backend::encryptedFile);
        UserData& user = UserData::GetInstance();
        // The account cache is kept by user. The cache tests build their key from "4242", so the
        // number set here and the one in those tests have to change together.
        user.setIsVisitor(false);
        user.setUserID(4242);
        FuturesManager& m = manager();
        // Gives "9999" a front to connect to. It is the only broker here with one; "4500" has a
        // built-in icon but no front, which the test of the missing front relies on.
        m.addBrokerData("9999", "127.0.0.1", 4100, "token");
        // Far longer than the few seconds a test pumps, so the time-out cannot fire by chance. The
        // tests about the time-out set a shorter one before they start the login.
        m.loginTimeout = 60s;
    }
    void TearDown() override {
        // The scope refers to an engine held by the base class, so it is closed before the base
        // tears its windows down.
        scope_.reset();
        Windows::TearDown();
    }
    static FuturesManager& manager() { return FuturesManager::GetInstance(); }
    static FuturesCache& cache() { return FuturesCache::GetInstance(); }
    // Fills only the fields that decide whose account it is and whether it is logged in. A test
    // that needs AutoLogin or PLCondAudit sets it on the returned row.
    static QlFutuInfo row(std::string broker, std::string investor, bool loggedIn) {
        QlFutuInfo r;
        r.BrokerID = std::move(broker);
        r.InvestorID = std::move(investor);
        r.IsLogin = loggedIn;
        return r;
    }
    // Runs the events queued so far with no engine scope open.
    void pump(std::chrono::milliseconds wait, const std::function<bool()>& until) {
        // Queued events have to find their own window, as in the running program, so the fixture's
        // scope may not stay open around them. The first engine is the one SetUp opened.
        scope_.reset();
        engine::Engine& window = *engines_.front();
        // The check reads the window's singletons; the events run with no scope open.
        engine::testing::pumpUntil(
            [&] {
                engine::Engine::Scope check(window);
                return until();
            },
            wait);
        // Opened again on the first window, so the lines after a pump may use the singletons. A
        // wait that runs out is not reported here: the caller's next expectation has to notice it.
        scope_.emplace(window);
    }
    // A login up to the user login's acceptance.
    void loginToAcceptance() {
        // The steps build on each other: futuresLogin() makes the attempt pending, and
        // futuresLogin2() goes on only while there is one. The user login 3515 follows the
        // terminal information 3001 through queued events, hence the pump before the acceptance is
        // told.
        manager().futuresLogin("9999", "0815", "pass", true);
        ASSERT_TRUE(manager().futuresLogin2());
        pump(3s, [&] { return requests_->count("3515") == 1; });
        // Ends the pending state, as the gateway's acceptance would; loginPending() is false from
        // here on. The account rows are still to come, and futuresInfoCall() finishes the login.
        manager().setFuturesLoginCallTag();
    }

    // Optional, because a scope has to be closed and opened again in the middle of a test.
    std::optional<engine::Engine::Scope> scope_;
    std::shared_ptr<RecordedRequests> requests_;
    std::shared_ptr<PasswordNotices> notices_;
};

// ---- Broker catalogue ---------------------------------------------------------------------

TEST_F(FuturesSession, BrokersListSimulatedFirstThenByTheirNumericSortTag) {
    // The tags are strings on purpose: as text "10" would sort before "2", as numbers "a" with 10
    // comes after "c" with 2. "b" stands in both sections, and "d" has no tag at all.
    const std::string config = R"({
      "trade": {"block": ["77"], "brokers": [
        {"brokerid": "a", "name": "A", "describe": "", "sorttag": "10"},
        {"brokerid": "b", "name": "B", "describe": "", "sorttag": "2", "msgtype": "9"},
        {"brokerid": "c", "name": "C", "describe": "", "sorttag": "2"},
        {"brokerid": "d", "name": "D", "describe": ""}]},
      "simPrd": {"brokers": [{"brokerid": "s", "name": "S", "describe": "", "sorttag": "99"},
                             {"brokerid": "b", "name": "B", "describe": ""}]}})";
    ASSERT_TRUE(cache().applyConfig(config, false));
    // "b" is also simulated; "9999" (a front without configuration) sorts as tag 0.
    EXPECT_EQ(cache().sortedBrokers(), (std::vector<std::string>{"b", "s", "9999", "d", "c", "a"}));
    // Taken from the simPrd section alone. These two lead the sorted list although "s" has the
    // highest tag, 99: being simulated counts before the tag.
    EXPECT_EQ(cache().arrSimFutuBrokeID, (std::set<std::string>{"b", "s"}));
    EXPECT_TRUE(cache().blockedBrokers["77"]);
    // The trade row of "b" says 9 and its simulated row names no type, yet 7 is kept: the later
    // section replaces the value even where it has to fall back to the default.
    EXPECT_EQ(manager().announcementTypes.at("b"), 7);  // the simulated section's types remain
    // This variant answers an unknown broker with a text that can be shown, while getBrokerTips()
    // returns an empty optional, as the next test expects for "9999".
    EXPECT_EQ(cache().getBrokerTips2("zz"), Own().unknownBroker().toStdString());
    EXPECT_EQ(cache().getBrokerIcon("a"), FuturesCache::kFallbackIcon);
    // No row gives this number, so "5" is the fallback. The password notice carries the same "5"
    // as its limit.
    EXPECT_EQ(manager().brokerErrorLogin.at("a"), "5");
}

// Two broker numbers may share one name. "9999" has a front from SetUp but no built-in name, so
// having a front does not make a broker known by name.
TEST_F(FuturesSession, BuiltInNamesServeUntilTheConfigurationArrives) {
    EXPECT_EQ(cache().getBrokerTips("7090"), "国泰君安");
    EXPECT_EQ(cache().getBrokerTips("2071"), "国泰君安");
    EXPECT_EQ(cache().getBrokerTips("9999"), std::nullopt);
    EXPECT_EQ(cache().getBrokerIcon("4500"), "img/futu_icon_0.png");
    // Text that is not JSON is refused as a whole and leaves the broker table empty, so the
    // built-in names go on serving.
    EXPECT_FALSE(cache().applyConfig("not json", false));
    EXPECT_TRUE(cache().brokerConfig.empty());
}

// ---- Error numbers ------------------------------------------------------------------------

struct ErrorCase {
    // Becomes the last part of the test's name through the lambda at the end of the table.
    // GoogleTest wants it unique within the suite and made of plain letters and digits.
    const char* name;
    int error;
    int opcode;
    Kind kind;
    // Whether the caller may go on with the reply. It is kept apart from hideLoading: a host that
    // is down is not ok, and the overlay stays all the same.
    bool ok;
    bool hideLoading;
    std::string text;
};

// Needs no window and no session: the reaction is worked out from the number, the opcode and the
// gateway's text alone, so the table runs without the fixture above.
class FuturesErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(FuturesErrors, NumberToReaction) {
    const ErrorCase& c = GetParam();
    // Each case passes the same gateway text. A row that expects it back shows that it is handed
    // through; a row with an empty or another text shows that the reaction drops or replaces it.
    const FuturesErrorReaction r = futuresErrorReaction(c.error, c.opcode, "网关的话");
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.hideLoading, c.hideLoading);
    EXPECT_EQ(r.text, c.text);
}

// The opcode can change the meaning of a number, so several numbers appear twice. -3 is a success
// on 3001 but a text to show on 3515; 28 brings the gateway's text on 3022 and none on 3503; -1
// has its own text on 3007 and none on 3503. A new rule for an opcode needs a row on both sides of
// it.
INSTANTIATE_TEST_SUITE_P(
    Table, FuturesErrors,
    ::testing::Values(
        ErrorCase{"none", 0, 3515, Kind::success, true, false, ""},
        ErrorCase{"wrongPassword", 3, 3515, Kind::passwordDialog, false, true, ""},
        ErrorCase{"wrongPassword103", -103, 3515, Kind::passwordDialog, false, true, ""},
        ErrorCase{"wrongPassword107", -107, 3515, Kind::passwordDialog, false, true, ""},
        ErrorCase{"locked", 75, 3515, Kind::lockedDialog, false, true, ""},
        ErrorCase{"unconfirmed", 42, 3022, Kind::askSettlement, false, true, "网关的话"},
        ErrorCase{"newPassword", 140, 3515, Kind::changePassword, false, true, "网关的话"},
        ErrorCase{"infoKnown", -3, 3001, Kind::success, true, false, ""},
        ErrorCase{"minus3Elsewhere", -3, 3515, Kind::showText, false, true, "网关的话"},
        ErrorCase{"hostDown", -1, 3007, Kind::hostDown, false, false, "交易所主机未连接"},
        ErrorCase{"other", 26, 3023, Kind::showText, false, true, "网关的话"},
        // A refused insert is told by its reply; the error return after it shows nothing.
        ErrorCase{"refusedInsert", 28, 3022, Kind::showText, false, true, "网关的话"},
        ErrorCase{"refusedInsertsReturn", 28, 3503, Kind::showText, false, true, ""},
        ErrorCase{"hostDownOnTheReturn", -1, 3503, Kind::hostDown, false, false, ""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(FuturesSession, APasswordErrorOpensOneNoticePerLoginAttempt) {
    // Works as a one-shot permission: the first password error uses it up, so the second call
    // below adds no notice. It has to be set again before the locked account can open one.
    cache().isShowPswErr = true;
    RspInfo wrong;
    wrong.ErrorID = 3;
    EXPECT_FALSE(manager().ErrJudge(wrong, 3515));
    EXPECT_FALSE(manager().ErrJudge(wrong, 3515));
    ASSERT_EQ(notices_->shown.size(), 1u);
    // Only the start is compared, which leaves the contact text after the limit open.
    EXPECT_TRUE(notices_->shown[0].starts_with("password 5"));
    cache().isShowPswErr = true;
    wrong.ErrorID = 75;
    manager().ErrJudge(wrong, 3515);
    ASSERT_EQ(notices_->shown.size(), 2u);
    EXPECT_TRUE(notices_->shown[1].starts_with("locked"));
}

TEST_F(FuturesSession, Error42AsksTheStatementOncePerLoginAndNeverFromTheStatementReplies) {
    // Set up before the calls, since it can count only what is posted while it listens.
    Posts posts({topics::kAddRemindInfo});
    RspInfo unconfirmed;
    unconfirmed.ErrorID = 42;
    unconfirmed.ErrorMsg = "结算单未确认";
    // Replies of the statement's own exchange. If they asked for the statement again, each refusal
    // would bring the next request, and the exchange would never end.
    for (int opcode : {3013, 3014, 3015})
        manager().ErrJudge(unconfirmed, opcode);
    EXPECT_EQ(requests_->count("3013"), 0);
    manager().ErrJudge(unconfirmed, 3022);
    manager().ErrJudge(unconfirmed, 3022);
    EXPECT_EQ(requests_->count("3013"), 1);
    // Three errors from the loop and two from 3022. The text is told each time; only the request
    // for the statement is held to one per login.
    EXPECT_EQ(posts.errors().size(), 5u);
    // A new login attempt allows the question again, so the same error on 3022 brings the total
    // from 1 to 2.
    manager().futuresLogin("9999", "0815", "pass", false);
    manager().ErrJudge(unconfirmed, 3022);
    EXPECT_EQ(requests_->count("3013"), 2);
}

TEST_F(FuturesSession, HostDownWarnsAndKeepsTheOverlay) {
    Posts posts({topics::kAddRemindInfo});
    RspInfo down;
    down.ErrorID = -1;
    EXPECT_FALSE(manager().ErrJudge(down, 3007));
    // The reminder has the fixed text for a host that is down, although the reply carried no
    // message, and it goes out as a warning, not as an error.
    EXPECT_EQ(posts.reminders(RemindType::warn), (std::vector<std::string>{"交易所主机未连接"}));
    EXPECT_TRUE(posts.errors().empty());
}

// Another window's request: the reply is judged the same, and nothing of it is shown here.
TEST_F(FuturesSession, AnErrorNotToBeToldHereShowsNothingAndIsJudgedAlike) {
    Posts posts({topics::kAddRemindInfo, topics::kShowChangePWD});
    cache().isShowPswErr = true;
    // One pair of error and opcode for each kind of refusal: plain text, wrong password, locked
    // account, forced password change, unconfirmed statement and host down. A new kind of reaction
    // belongs in this list too.
    const std::vector<std::pair<int, int>> refusals{{6, 3007},   {3, 3515},  {75, 3515},
                                                    {140, 3515}, {42, 3022}, {-1, 3007}};
    for (const auto& [error, opcode] : refusals) {
        // All pairs run through the same expectation, so a failure would not tell which one it was
        // without the number.
        SCOPED_TRACE(error);
        RspInfo refused;
        refused.ErrorID = error;
        refused.ErrorMsg = "未登录";
        // The last argument says whether this window tells the error. The verdict has to stay
        // false, because the caller still uses it to stop.
        EXPECT_FALSE(manager().ErrJudge(refused, opcode, false));
    }
    // The total covers both topics, so it also shows that 140 did not ask for a new password here.
    // The notices and the statement request go through the ports and are checked apart.
    EXPECT_EQ(posts.total(), 0);
    EXPECT_TRUE(notices_->shown.empty());
    EXPECT_EQ(requests_->count("3013"), 0);
    RspInfo known;
    known.ErrorID = -3;
    EXPECT_TRUE(manager().ErrJudge(known, 3001, false));
}

// ---- The login state machine --------------------------------------------------------------

TEST_F(FuturesSession, ALoginRunsFromTheFrontToTheQueriesOfTheBooks) {
    Posts posts({topics::kDaraDedovSuccess, topics::kFutuCacheSuccess});
    cache().isShowPswErr = true;
    loginToAcceptance();
    // Exactly the connection, the terminal information and the user login. Nothing about the
    // account may be asked before its rows have arrived.
    ASSERT_EQ(requests_->sent.size(), 3u);
    EXPECT_EQ(requests_->sent[0], "connect 127.0.0.1:4100");
    // No terminal-information plug-in here: the login goes with zero bytes.
    EXPECT_EQ(requests_->systemInfo.InfoLength, 0);
    EXPECT_TRUE(requests_->systemInfo.SystemInfo.empty());
    EXPECT_EQ(requests_->systemInfo.ClientPort, 8080);
    EXPECT_EQ(requests_->systemInfo.ClientAppID, "cvdt_qlcpc_1.0");
    EXPECT_EQ(requests_->login.Password, "pass");
    EXPECT_EQ(requests_->login.AlwaysOnline, 1);
    EXPECT_FALSE(manager().loginPending());

    QlFutuInfo account = row("9999", "0815", true);
    account.AutoLogin = true;
    // Account rows come one at a time, and the flag marks the last. This row is neither logged in
    // nor last, so it must not decide the outcome; the state is settled by the next call.
    manager().futuresInfoCall(row("7777", "", false), false);
    manager().futuresInfoCall(account, true);
    EXPECT_EQ(manager().futuresLoginStatus, FuturesLoginStatus::FAccountOLogIn);
    EXPECT_EQ(manager().investorID, "0815");
    EXPECT_TRUE(manager().isAutoLoginShow("9999"));
    EXPECT_EQ(posts.count(topics::kDaraDedovSuccess), 1);
    // Set at the start of the test and cleared by the finished login, so a password error in a
    // later reply opens no dialog.
    EXPECT_FALSE(cache().isShowPswErr);
    // The catalogue is not loaded yet: the books wait for it.
    EXPECT_EQ(posts.count(topics::kFutuCacheSuccess), 0);
    // The flag is set before the topic is posted, so whoever handles kFinished already finds the
    // catalogue complete.
    UserData::GetInstance().setDataFinish(true);
    post(topics::kFinished);
    EXPECT_EQ(posts.count(topics::kFutuCacheSuccess), 1);
    EXPECT_TRUE(manager().switchLogin);
    // The settlement question, then the books in the gateway's order (the condition orders
    // before the stop-loss ones), then the quote gateway's futures flag and the notices.
    const std::vector<std::string> tail(requests_->sent.end() - 12, requests_->sent.end());
    // The twelve entries are counted back from the end of the list. A request added to the
    // sequence or taken from it changes both that number and this list.
    EXPECT_EQ(tail, (std::vector<std::string>{"3013", "3042", "3007", "3032", "3078", "3028",
                                              "3036", "3035", "3030", "3029", "21106", "notices"}));
    // The unit words are fetched once more (no address here, so nothing goes out).
    EXPECT_EQ(FuturesContracts::GetInstance().unitDownloadTries, 1);

    // A second login to the same broker asks no settlement again.
    manager().futuresInfoCall(account, true);
    // The total is still 1 after the second pass, so the question belongs to the first login at
    // the broker and not to each set of account rows.
    EXPECT_EQ(requests_->count("3013"), 1);
}

TEST_F(FuturesSession, NoAccountsLeaveTheSessionNotOpenedAndStillApply) {
    // An empty optional is the answer of a user who has no futures account. By itself it sends no
    // application.
    manager().futuresInfoCall(std::nullopt, true);
    EXPECT_EQ(manager().futuresLoginStatus, FuturesLoginStatus::FNoAccountOpening);
    EXPECT_EQ(requests_->count("3525"), 0);
    // With this choice made beforehand, the same empty answer sends the application 3525. The
    // choice is then put back to 0, so a further empty answer would not apply a second time.
    cache().selFutuSim = 2;
    manager().futuresInfoCall(std::nullopt, true);
    EXPECT_EQ(manager().futuresLoginStatus, FuturesLoginStatus::FNoAccountOpening);
    EXPECT_EQ(requests_->count("3525"), 1);
    EXPECT_EQ(cache().selFutuSim, 0);
}

TEST_F(FuturesSession, TheLastRowNotLoggedInMarksTheKnownAccountLoggedOut) {
    Posts posts({topics::kResetTransaction, topics::kDaraDedovSuccess});
    // Makes the account known before the row arrives. That is what tells a logged-out account,
    // FAccountNLogIn, from a user without one, FNoAccountOpening.
    manager().investorID = "0815";
    manager().futuresInfoCall(row("9999", "0815", false), true);
    EXPECT_EQ(manager().futuresLoginStatus, FuturesLoginStatus::FAccountNLogIn);
    EXPECT_EQ(posts.lastAs<int>(topics::kResetTransaction), 3);
    EXPECT_EQ(posts.count(topics::kDaraDedovSuccess), 0);
}

TEST_F(FuturesSession, AResumedSessionFinishesWithoutTheSuccessNotice) {
    Posts posts({topics::kDaraDedovSuccess});
    // The last broker is read from here when futuConnect() is called without an argument.
    UserData::GetInstance().setDaraDedovCache("9999");
    manager().futuConnect();
    EXPECT_EQ(requests_->sent, (std::vector<std::string>{"connect 127.0.0.1:4100"}));
    // Connecting is not a login attempt: no futuresLogin() came before, so there is nothing to
    // continue and no password is sent.
    EXPECT_FALSE(manager().futuresLogin2());
    manager().futuresInfoCall(row("9999", "0815", true), true);
    EXPECT_EQ(manager().futuresLoginStatus, FuturesLoginStatus::FAccountOLogIn);
    // The account ends up logged in just as after a typed login. Only the notice is left out,
    // since the user did not ask for anything.
    EXPECT_EQ(posts.count(topics::kDaraDedovSuccess), 0);
}

TEST_F(FuturesSession, ABrokerWithoutFrontWarnsAndConnectsNothing) {
    Posts posts({topics::kAddRemindInfo});
    manager().allowLogin = false;
    manager().futuConnect();  // no last broker either
    // A call that finds no broker has to give the permission back, or the user could not start
    // another login. It does so silently: the one warning below belongs to "4500".
    EXPECT_TRUE(manager().allowLogin);
    manager().futuConnect("4500");
    EXPECT_TRUE(requests_->sent.empty());
    EXPECT_EQ(posts.reminders(RemindType::warn),
              (std::vector<std::string>{"4500 连接请求，未找到 IP 数据"}));
}

TEST_F(FuturesSession, ALoginWithoutAnswerTimesOutAndAllowsTheNext) {
    Posts posts({topics::kAddRemindInfo});
    // Set before the login starts, since the attempt takes its time-out when it begins.
    manager().loginTimeout = 30ms;
    cache().switchAccount = true;
    cache().isShowPswErr = true;
    // This and the flags above are put into the state of a running attempt, so that the
    // expectations after the pump can see each of them being reset.
    manager().allowLogin = false;
    manager().futuresLogin("9999", "0815", "pass", false);
    pump(2s, [&] { return manager().allowLogin; });
    EXPECT_TRUE(manager().allowLogin);
    EXPECT_FALSE(manager().loginPending());
    EXPECT_FALSE(cache().switchAccount);
    EXPECT_FALSE(cache().isShowPswErr);
    EXPECT_EQ(posts.reminders(RemindType::warn),
              (std::vector<std::string>{"期货登录超时，请重新登录"}));
    // The gateway's late answer continues nothing.
    EXPECT_FALSE(manager().futuresLogin2());
}

TEST_F(FuturesSession, AFinishedLoginStopsItsTimeOut) {
    Posts posts({topics::kAddRemindInfo});
    manager().loginTimeout = 100ms;
    loginToAcceptance();
    manager().futuresInfoCall(row("9999", "0815", true), true);
    // The condition is never true, so the pump runs for its full 300 ms. That is three times the
    // time-out, enough for a timer left running to fire and post its warning.
    pump(300ms, [] { return false; });
    EXPECT_TRUE(posts.reminders(RemindType::warn).empty());
}

TEST_F(FuturesSession, ALogoutWithoutReplyDropsTheAccountSwitch) {
    manager().logoutTimeout = 30ms;
    // The logout is tried from a logged-in state. No logOutCall() follows it, so only the time-out
    // can drop the switch.
    manager().futuresInfoCall(row("9999", "0815", true), true);
    cache().switchAccount = true;
    manager().sendfutuLogOut();
    EXPECT_EQ(requests_->count("3511"), 1);
    pump(2s, [&] { return !cache().switchAccount; });
    EXPECT_FALSE(cache().switchAccount);
}

TEST_F(FuturesSession, LogoutAndKickOutClearTheSessionToItsKeptPoint) {
    Posts posts({topics::kFutuLogout, topics::kAddRemindInfo});
    manager().futuresInfoCall(row("9999", "0815", true), true);
    // A logout is taken only for the broker that is logged in, so the state stays as it was.
    manager().logOutCall("1234", false);  // another broker's
    EXPECT_EQ(manager().futuresLoginStatus, FuturesLoginStatus::FAccountOLogIn);
    manager().logOutCall("9999", true);
    EXPECT_EQ(manager().futuresLoginStatus, FuturesLoginStatus::FNoAccountOpening);
    // The investor outlives the logout, so the account can still be named although the status is
    // back at its start.
    EXPECT_EQ(manager().investorID, "0815");
    EXPECT_EQ(posts.reminders(RemindType::warn),
              (std::vector<std::string>{"期货登录已过期,请重新登录"}));
    // The accounts are asked again straight after the logout, and it is the last request sent.
    EXPECT_EQ(requests_->sent.back(), "3012");

    // The logout above reset the status, so the account is logged in again to give the kick-out
    // something to clear.
    manager().futuresInfoCall(row("9999", "0815", true), true);
    manager().kickOut();
    EXPECT_EQ(manager().futuresLoginStatus, FuturesLoginStatus::FNoAccountOpening);
    // The last broker is forgotten as well, so a later futuConnect() without an argument has
    // nothing to resume.
    EXPECT_TRUE(UserData::GetInstance().getDaraDedovCache().empty());
    // One for the logout at "9999" and one for the kick-out; the call for "1234" posted nothing.
    EXPECT_EQ(posts.count(topics::kFutuLogout), 2);
}

// A login starts from empty day books: the last account's positions, orders, parked orders,
// trades and exercise orders never show under the next one.
TEST_F(FuturesSession, ALoginEmptiesTheLastAccountsDayBooks) {
    // The contracts come first, so that the records below refer to contracts the catalogue has.
    // The catalogue writes the exchange as SHF where the records say SHFE.
    StockData::GetInstance().setLoaded(true);
    StockData::GetInstance().addStock(std::make_unique<StockInfo>("rb2409", "SHF", "螺纹"));
    StockInfo& option = StockData::GetInstance().addStock(
        std::make_unique<StockInfo>("m2505-C-3300", "DCE", "期权"));
    option.strNType = "OPTION";
    option.isOption = true;
    InvestorPosition position;
    position.InstrumentID = "rb2409";
    position.ExchangeID = "SHFE";
    position.PosiDirection = '2';
    position.PositionDate = '1';
    position.HedgeFlag = '1';
    position.Position = position.TodayPosition = 1;
    FuturesPositions::GetInstance().addPositionData(position, true);
    OrderRtn order;
    order.OrderID = "O1";
    order.InstrumentID = "rb2409";
    order.ExchangeID = "SHFE";
    order.ContingentCondition = '1';
    order.OrderStatus = '3';
    FuturesCommissionManager::GetInstance().addCommissionData(order, true);
    ParkedOrderRtn parked;
    parked.ParkedOrderID = "P1";
    parked.InstrumentID = "rb2409";
    parked.Status = '1';
    FuturesPrepartionManager::GetInstance().addPrepartionData(parked, true);
    TradeRtn trade;
    trade.TradeID = "T1";
    trade.InstrumentID = "rb2409";
    FuturesTradeManager::GetInstance().addTradeData(trade, true);
    ExecOrder exercise;
    exercise.ExecOrderID = "E1";
    exercise.InstrumentID = "m2505-C-3300";
    exercise.ExchangeID = "DCE";
    FuturesExerciseManager::GetInstance().addExerciseData(exercise, true);
    struct Book {
        const char* name;
        // Asks the singleton at each call instead of keeping a copy, so the same table serves
        // before and after the login.
        std::function<bool()> holds;
    };
    const Book books[] = {
        {"positions", [] { return !FuturesPositions::GetInstance().positionMap.empty(); }},
        {"orders", [] { return !FuturesCommissionManager::GetInstance().orderMap.empty(); }},
        {"parked orders",
         [] { return !FuturesPrepartionManager::GetInstance().prepartionMap.empty(); }},
        {"trades", [] { return !FuturesTradeManager::GetInstance().tradeMap.empty(); }},
        {"exercise orders", [] { return !FuturesExerciseManager::GetInstance().rows.empty(); }},
    };
    // Each book has to hold something first; otherwise finding it empty after the login would
    // prove nothing. A record the book refused would stop the test here, under the book's name.
    for (const Book& book : books)
        ASSERT_TRUE(book.holds()) << book.name;
    // No reply is played back, so the books are emptied by the call itself and not by the
    // gateway's acceptance.
    manager().futuresLogin("9999", "0815", "pass", true);
    for (const Book& book : books)
        EXPECT_FALSE(book.holds()) << book.name;
}

TEST_F(FuturesSession, AChartWindowTakesTheSessionTheMainWindowHandsOver) {
    QlFutuInfo account = row("9999", "0815", true);
    account.AutoLogin = true;
    account.PLCondAudit = 2;
    manager().futuresInfoCall(account, true);
    FuturesSelection::GetInstance().selectTabTag = 3;
    FuturesSelection::GetInstance().selectCodeKey("rb2505.SHF");
    // Taken while the main window's scope is still open, because it reads that window's manager
    // and selection. From here on the JSON is the only link between the two windows.
    const FuturesManager::Json handOver = manager().backupTradeData();
    scope_.reset();
    engine::Engine& chart = open("chart2", 2);
    {
        engine::Engine::Scope inChart(chart);
        FuturesManager& there = FuturesManager::GetInstance();
        // The chart window has a manager of its own that knows nothing of the login, so what
        // follows can only come from the hand-over.
        EXPECT_EQ(there.futuresLoginStatus, FuturesLoginStatus::FNoAccountOpening);
        there.initFloatData(handOver);
        EXPECT_EQ(there.futuresLoginStatus, FuturesLoginStatus::FAccountOLogIn);
        EXPECT_EQ(there.brokerID, "9999");
        EXPECT_EQ(there.investorID, "0815");
        EXPECT_TRUE(there.isAutoLoginShow("9999"));
        // The PLCondAudit of the account row arrives under this name, so it has to be part of the
        // JSON along with the login.
        EXPECT_EQ(there.profitRiskTag, 2);
        EXPECT_EQ(there.brokerData.at("9999"), "0815");
        // The dock opens on the tab and the contract of the window it came from.
        EXPECT_EQ(FuturesSelection::GetInstance().selectTabTag, 3);
        EXPECT_EQ(FuturesSelection::GetInstance().selectedCodeKey(), "rb2505.SHF");
    }
    // The chart's scope ended with the block; the fixture goes back to the main window, as after a
    // pump.
    scope_.emplace(*engines_.front());
}

TEST_F(FuturesSession, NewNoticeTypesAreKeptAndTheNoticesAskedAgainUnderTheirFilter) {
    // An empty table is no news: the notices are not asked again for it.
    manager().resetAnnouncement({});
    EXPECT_EQ(requests_->count("notices"), 0);
    manager().resetAnnouncement({{"9999", 7}, {"7090", 9}});
    EXPECT_EQ(requests_->count("notices"), 1);
    // The text follows the order of the map's keys, "7090" before "9999", and not the order in
    // which the pairs were given.
    EXPECT_EQ(UserDefault::GetStringForKey("announcent"), R"({"7090":9,"9999":7})");
    // Logged in at 9999, its own notices are no longer left out.
    manager().futuresInfoCall(row("9999", "0815", true), true);
    // The result names what the notice request leaves out, so the broker that is logged in has to
    // be missing from it.
    EXPECT_EQ(manager().getFutuAnnouncement(), (std::map<std::string, int>{{"7090", 9}}));
}

TEST_F(FuturesSession, LeavingASimulatedAccountResetsTheOptionsTabAndTheSelection) {
    FuturesSelection& selection = FuturesSelection::GetInstance();
    // The contract is chosen while selOptions is false, because the last check reads it in that
    // state, after the reset has switched the tab back. The options tab is then selected again, so
    // the reset has something to undo.
    const auto choose = [&] {
        selection.selOptions = true;
        selection.selectContentTag = 5;
        selection.selOptions = false;
        selection.selectCodeKey("rb2505.SHF");
        selection.selOptions = true;
    };
    choose();
    manager().setIsSimulated(false);
    EXPECT_TRUE(selection.selOptions) << "it was not simulated: nothing changes";
    manager().setIsSimulated(true);
    // Setting the same value twice must not count as leaving. Only the step from true to false
    // below resets the tab, the content and the contract.
    manager().setIsSimulated(true);
    EXPECT_TRUE(selection.selOptions);
    manager().setIsSimulated(false);
    EXPECT_FALSE(selection.selOptions);
    EXPECT_EQ(selection.selectContentTag, 0);
    EXPECT_TRUE(selection.selectedCodeKey().empty());
}

// ---- Settlement ---------------------------------------------------------------------------

TEST_F(FuturesSession, TheStatementIsConfirmedUnseenOnlyWhenItHasNoTextAtAll) {
    Posts posts({topics::kShowSettlementInfo});
    manager().futuresInfoCall(row("9999", "0815", true), true);
    SettlementInfoConfirm state;
    state.BrokerID = "9999";
    state.InvestorID = "0815";
    // The state says "not confirmed" for the account logged in, so the statement's text is
    // requested with 3014.
    manager().settlementInfoConfirm(state);
    EXPECT_EQ(requests_->count("3014"), 1);
    SettlementInfo piece;
    piece.Content = "权益";
    // The statement comes in pieces, the flag marking the last. The text is in the first piece and
    // the others are empty, so the decision has to rest on all the pieces together and not on the
    // last one.
    manager().showSettlementInfo(piece, false);
    manager().showSettlementInfo(SettlementInfo{}, false);
    manager().showSettlementInfo(SettlementInfo{}, true);
    EXPECT_EQ(posts.lastAs<bool>(topics::kShowSettlementInfo), true);
    EXPECT_EQ(manager().settlementContent(), "权益");
    EXPECT_EQ(requests_->count("3015 0815"), 0);

    // Starts the second statement. The text of the first has to be gone by now, or the empty
    // pieces below would be taken for a statement with text and would not be confirmed.
    manager().settlementInfoConfirm(state);
    manager().showSettlementInfo(SettlementInfo{}, false);
    manager().showSettlementInfo(SettlementInfo{}, true);
    EXPECT_EQ(requests_->count("3015 0815"), 1);

    // A confirmed statement and one of another investor both ask for nothing, so the count stays
    // at the 2 of the earlier calls.
    state.Confirmed = true;
    manager().settlementInfoConfirm(state);
    state.Confirmed = false;
    state.InvestorID = "other";
    manager().settlementInfoConfirm(state);
    EXPECT_EQ(requests_->count("3014"), 2);
}

// ---- Account cache and the web user service -----------------------------------------------

TEST_F(FuturesSession, ABrokenCacheFieldKeepsTheFieldsReadBeforeIt) {
    // brokerData and totalData are strings that hold JSON of their own, hence the escaped quotes,
    // and each can be broken while the outer object is sound. A broker without an investor, "1"
    // here, is dropped.
    const auto good = futures_cache::parseCache(
        R"({"brokerData":"{\"9999\":\"0815\",\"1\":\"\"}","firstBrokerId":"9999","totalData":"{\"a\":\"1\"}"})");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->brokerData, (std::map<std::string, std::string>{{"9999", "0815"}}));
    EXPECT_EQ(good->firstBrokerId, "9999");
    EXPECT_EQ(good->totalData.at("a"), "1");

    // Broken totals: the brokers and the last broker stay.
    const auto totalsBroken = futures_cache::parseCache(
        R"({"brokerData":"{\"9999\":\"0815\"}","firstBrokerId":"9999","totalData":"{broken"})");
    ASSERT_TRUE(totalsBroken);
    EXPECT_EQ(totalsBroken->brokerData, (std::map<std::string, std::string>{{"9999", "0815"}}));
    EXPECT_EQ(totalsBroken->firstBrokerId, "9999");
    EXPECT_TRUE(totalsBroken->totalData.empty());
    // The record keeps the raw text of the inner tables that could be read, so the broken totals
    // are not carried along in it.
    EXPECT_EQ(totalsBroken->record,
              (std::map<std::string, std::string>{{"brokerData", R"({"9999":"0815"})"}}));
    // A broken broker table is the first field: nothing comes after it.
    const auto brokersBroken = futures_cache::parseCache(
        R"({"brokerData":"[1","firstBrokerId":"9999","totalData":"{\"a\":\"1\"}"})");
    // A broken first field still gives a result, though an empty one. No result at all is left for
    // text whose outer value is not an object, such as "[1]" below.
    ASSERT_TRUE(brokersBroken);
    EXPECT_TRUE(brokersBroken->brokerData.empty());
    EXPECT_TRUE(brokersBroken->firstBrokerId.empty());
    EXPECT_TRUE(brokersBroken->totalData.empty());
    EXPECT_FALSE(futures_cache::parseCache("[1]"));

    // Restored into the session, the kept broker becomes the account shown.
    const std::string key = futures_cache::cacheKey("4242", false);
    futures_cache::storeCache(
        key,
        R"({"brokerData":"{\"9999\":\"0815\"}","firstBrokerId":"9999","totalData":"{broken"})");
    manager().initCacheData();
    // The cache is read through queued events, so its broker shows only after pumping.
    pump(3s, [&] { return manager().brokerID == "9999"; });
    EXPECT_EQ(manager().brokerData.at("9999"), "0815");
    EXPECT_TRUE(manager().totalShowCache.empty());
}

TEST_F(FuturesSession, AnOldCacheIsReadOnceAndMovedIntoTheCredentialStore) {
    const std::string key = futures_cache::cacheKey("4242", false);
    const std::string json = R"({"brokerData":"{\"9999\":\"0815\"}","firstBrokerId":"9999"})";
    // The older place and form: the user defaults, encrypted with the global cipher. Nothing is
    // put into the credential store, so the session can only find the cache here.
    UserDefault::SetStringForKey(key, GlobalCipher::EncryptionAES(json));
    manager().initCacheData();
    pump(3s, [&] { return manager().brokerID == "9999"; });
    EXPECT_EQ(manager().brokerData.at("9999"), "0815");
    // The old entry has to go once it has been moved, or the next start would read it again in
    // place of the newer one.
    EXPECT_TRUE(UserDefault::GetStringForKey(key).empty());
    std::optional<std::string> stored;
    // Kept apart from the value, because an empty optional is an answer too and could not be told
    // from one that has not come yet. The callback writes to these locals, so the test has to wait
    // for it.
    bool read = false;
    CredentialStore::GetInstance().read(key, [&](std::optional<std::string> s) {
        stored = std::move(s);
        read = true;
    });
    pump(3s, [&] { return read; });
    // Stored as the plain JSON text it was before encryption: the credential store must not
    // receive the old cipher text.
    EXPECT_EQ(stored, json);
}

TEST_F(FuturesSession, TheWebUserBodyIsScrambledByteByByteAndTheServiceUndoesIt) {
    // A character outside the basic plane survives: the scramble never splits it.
    const std::string json = R"({"uid":7,"brokerID":"9999","investorID":"账户😀"})";
    const std::string body = FuturesManager::stringEncryption(123456, json);
    EXPECT_NE(body, json);
    // The service undoes the scramble with code of its own, from the same 123456 and the second
    // number 52013. The test therefore holds the two sides together: a change to one of them alone
    // fails here.
    EXPECT_EQ(sandbox::FuturesConfigService::unscramble(body, 123456, 52013), json);
}

}  // namespace
}  // namespace quillon
