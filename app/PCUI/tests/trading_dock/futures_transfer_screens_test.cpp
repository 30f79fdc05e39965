// The transfer form, the history tables, the exercise pop-up and table and the contract inquiry
// without a gateway: a port records what they would send.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/economic_calendar/calendar_date_model.h"
#include "app/DataBase/trading/futures/futures_cache.h"
#include "app/DataBase/trading/futures/futures_contract_inquiry.h"
#include "app/DataBase/trading/futures/futures_contracts.h"
#include "app/DataBase/trading/futures/futures_exercise.h"
#include "app/DataBase/trading/futures/futures_positions.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/DataBase/trading/futures/futures_transfer_requests.h"
#include "app/DataBase/trading/futures/futures_transfers.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/DataBase/trading/futures_records.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/transfer_topics.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/config.h"
#include "app/PCData/global_files.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/tests/trading_dock/sent_orders.h"
#include "app/PCUI/trading/dock/trading_table.h"
#include "app/PCUI/trading/futures/futu_exercise_orders.h"
#include "app/PCUI/trading/futures/futu_exercise_panel.h"
#include "app/PCUI/trading/futures/futu_history_tables.h"
#include "app/PCUI/trading/futures/futu_password_page.h"
#include "app/PCUI/trading/futures/futures_discrepancy_panel.h"
#include "app/PCUI/trading/futures_inquire/futu_contract_panel.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/dates/sel_calendar_panel.h"
#include "app/UI/common/popups/my_tool_tip.h"
#include "engine/core/application.h"
#include "engine/core/ports.h"
#include "engine/tests/engine_test_util.h"
#include "sandbox/services/calendar/calendar_service.h"

namespace quillon {
namespace {

using namespace std::chrono_literals;

// Stands in for the gateway: each overload keeps what it was given, so a test can check both what
// was sent and, by an unchanged count, that nothing was.
class Sent final : public FuturesTransferRequests {
  public:
    // Both lists grow together, so withdrawals[i] tells the direction of transfers[i].
    void send(const ReqTransfer& r, bool withdrawal) override {
        transfers.push_back(r);
        withdrawals.push_back(withdrawal);
    }
    void send(const QryHisTransferFlow& r) override { flows.push_back(r); }
    void send(const ExecOrderInsert& r) override { inserts.push_back(r); }
    void send(const ExecOrderAction& r) override { actions.push_back(r); }
    // The two option queries share one counter and their contents are dropped; a count cannot tell
    // them apart.
    void send(const QryOptionInstrTradeCost&) override { ++optionRates; }
    void send(const QryOptionInstrCommRate&) override { ++optionRates; }
    // Margin and commission queries write to the same list, so a contract that lacks both rates
    // would appear in it twice and one that lacks a single rate once.
    void send(const QryInstrumentMarginRate& r) override { rates.push_back(r.InstrumentID); }
    void send(const QryInstrumentCommissionRate& r) override { rates.push_back(r.InstrumentID); }
    std::vector<ReqTransfer> transfers;
    std::vector<bool> withdrawals;
    std::vector<QryHisTransferFlow> flows;
    std::vector<ExecOrderInsert> inserts;
    std::vector<ExecOrderAction> actions;
    std::vector<std::string> rates;
    int optionRates = 0;
};

// Gives each test an open main window with its engine scope entered, the recording port installed,
// a logged-in futures account and two linked banks. Tests reach the panels directly and read the
// result from sent_.
class TransferScreens : public net_test::Windows {
  protected:
    void SetUp() override {
        // The scope comes first: PortRegistry::current() and the singletons below are used inside
        // it for the rest of the test.
        scope_.emplace(open("main"));
        sent_ = std::make_shared<Sent>();
        engine::PortRegistry::current().install<FuturesTransferRequests>(sent_);
        FuturesManager& m = FuturesManager::GetInstance();
        m.brokerID = "9999";
        m.investorID = "0815";
        StockData::GetInstance().setLoaded(true);
        // Bank 5 is listed as asking no bank password and bank 2 is not; the tests rely on this
        // difference.
        FuturesCache::GetInstance().arrBankId2NoPsw = {"5"};
        FuturesTransfers& t = FuturesTransfers::GetInstance();
        // The rows arrive through the same call that takes the account answers. Their order gives
        // the index in the bank choice: bank 2 is index 0, bank 5 index 1.
        for (const auto& [bank, account] :
             {std::pair{"2", "6222020200112233445"}, {"5", "6217000010098765"}}) {
            Accountregister row;
            row.BankID = bank;
            row.BankAccount = account;
            t.futuQryHisTradeAmountCall(row, false);
        }
    }
    // The scope points to an engine that the base fixture keeps, so it must be left before the
    // base tears its windows down.
    void TearDown() override {
        scope_.reset();
        Windows::TearDown();
    }
    // Runs the event loop until the condition holds and returns false if that takes longer than
    // three seconds. The test's own scope is left while events run, entered again just for each
    // check of the condition, and restored before returning, so the caller goes on as before.
    bool pump(const std::function<bool()>& until) {
        scope_.reset();
        engine::Engine& window = *engines_.front();
        const bool met = engine::testing::pumpUntil(
            [&] {
                engine::Engine::Scope check(window);
                return until();
            },
            3000ms);
        scope_.emplace(window);
        return met;
    }
    // StockData takes ownership of the new stock; the reference returned is to the object it
    // keeps. The two option marks are set by hand because the constructor gets just code, market
    // and name.
    static StockInfo& option(const char* code, const char* market) {
        StockInfo& s =
            StockData::GetInstance().addStock(std::make_unique<StockInfo>(code, market, "期权"));
        s.strNType = "OPTION";
        s.isOption = true;
        return s;
    }
    // Builds an exercise order whose system number is "S" plus its id, so id "2" has "S2" and a
    // test can see that a cancel carries both numbers of the same row.
    static ExecOrder exec(const char* id, char result, std::int64_t at) {
        ExecOrder o;
        o.InstrumentID = "m2505-C-3300";
        o.ExchangeID = "DCE";
        o.ExecOrderID = id;
        o.ExecOrderSysID = std::string("S") + id;
        o.ActionType = '1';
        o.ExecResult = result;
        o.InsertTimeEx = at;
        return o;
    }

    std::shared_ptr<Sent> sent_;
    std::optional<engine::Engine::Scope> scope_;
};

// The computer's zone for a while; the transfer hours and the trading days are the exchanges'.
class ZoneScope {
  public:
    explicit ZoneScope(const char* zone) {
        // The value is copied into a string at once, because the pointer from getenv may no longer
        // be valid after setenv.
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", zone, 1);
        // The C library reads TZ again here; without this call local time conversions could go on
        // using the former zone.
        tzset();
    }
    // A variable that was not set is removed again instead of being set to an empty text, which
    // would be a different setting.
    ~ZoneScope() {
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

  private:
    std::optional<std::string> old_;
};

// One zone well behind the exchanges and one equal to theirs: a calculation that wrongly uses the
// computer's clock passes in the second and fails in the first.
constexpr std::array<const char*, 2> kZones{"America/New_York", "Asia/Shanghai"};

// A moment given on the exchanges' clock (China Standard Time).
QDateTime china(const char* at) {
    // The text must carry milliseconds, as the format asks for them; a text without them gives an
    // invalid time.
    QDateTime t = QDateTime::fromString(at, "yyyy-MM-dd HH:mm:ss.zzz");
    // Setting the offset keeps the clock reading and moves the moment: "2024-01-02 09:03" stays
    // 09:03 but now means 01:03 UTC, whatever zone the computer is in.
    t.setOffsetFromUtc(8 * 3600);
    return t;
}

// The sessions the sandbox serves, with New Year's Day and two days of February 2027 closed.
void loadServedCalendar() {
    // Both files have to be in place before initTradeTimeConfig reads the natives folder at the
    // end.
    GlobalFiles::SaveToString("natives/tradetime.csv",
                              sandbox::CalendarService::defaultTradeTime());
    // The days listed are weekdays, a Friday in January and a Thursday and Friday in February, so
    // just the holiday list can close them. Weekends are not listed.
    GlobalFiles::SaveToString("natives/holiday.conf",
                              "[Holiday]\ncount=1\ntyps1=SHF,INE,DCE,CZC,GFEX,CF\n"
                              "days1=20270101,20270211,20270212\n");
    // A failed ASSERT in a helper returns from the helper alone; the calling test records the
    // failure and carries on.
    ASSERT_TRUE(SocketHelper::initTradeTimeConfig(GlobalStartup::getWritablePath() + "/natives"));
}

// The rows walk along the edges of the hours: deposits are open from 08:45 to 15:30 and from 20:30
// to 02:30, withdrawals from 09:03 to 15:30. Both ends belong to the open time, so 15:30:00.000 is
// open and one millisecond later is closed.
TEST(TransferHoursTable, DepositAndWithdrawalHoursIncludeTheirEndsOnTheExchangesClock) {
    // The last flag tells whether the day before was a trading day, which matters to the hours
    // after midnight. Rows that leave it out mean no.
    struct Case {
        const char* at;
        bool tradeDay, deposit, withdraw;
        bool dayBeforeTradeDay = false;
    };
    for (const char* zone : kZones) {
        ZoneScope scope(zone);
        // After midnight the day before decides, not the day itself. Saturday 6 January at 01:00
        // is open for deposits because Friday traded, while Monday 8 January at 01:00 is closed
        // although Monday trades, because Sunday did not.
        for (const Case& c :
             std::vector<Case>{{"2024-01-02 02:00:00.000", true, false, false},
                               // The night session of the day before.
                               {"2024-01-03 01:00:00.000", true, true, false, true},
                               {"2024-01-03 02:30:00.000", true, true, false, true},
                               {"2024-01-03 02:30:00.001", true, false, false, true},
                               {"2024-01-06 01:00:00.000", false, true, false, true},
                               {"2024-01-06 03:00:00.000", false, false, false, true},
                               {"2024-01-08 01:00:00.000", true, false, false, false},
                               {"2024-01-02 08:44:59.999", true, false, false},
                               {"2024-01-02 08:45:00.000", true, true, false},
                               {"2024-01-02 09:02:59.000", true, true, false},
                               {"2024-01-02 09:03:00.000", true, true, true},
                               {"2024-01-02 15:30:00.000", true, true, true},
                               {"2024-01-02 15:30:00.001", true, false, false},
                               {"2024-01-02 20:30:00.000", true, true, false},
                               {"2024-01-02 23:59:00.000", true, true, false},
                               {"2024-01-06 10:00:00.000", false, false, false}}) {
            // The same moment as the computer's own time: the zone it is read in changes
            // nothing.
            const QDateTime now = china(c.at).toLocalTime();
            // The trading-day flags are passed in, so this test needs neither a calendar nor a
            // window and checks the clock times alone.
            const TransferHours h = TransferHours::at(now, c.tradeDay, c.dayBeforeTradeDay);
            EXPECT_EQ(h.depositOpen, c.deposit) << c.at << " " << zone;
            EXPECT_EQ(h.withdrawOpen, c.withdraw) << c.at << " " << zone;
        }
    }
}

class TradingDays : public net_test::Windows {};

// Asks the calendar about single moments, among them a listed holiday, a plain Saturday and the
// first trading days after each closure, and expects the same answers in both zones.
TEST_F(TradingDays, TheExchangesCalendarDecidesWithItsHolidaysInAnyZone) {
    {
        engine::Engine::Scope scope(open("main"));
        loadServedCalendar();
        // The time is read on the exchanges' clock, and the flag says whether the date it falls on
        // there is a trading day.
        struct Case {
            const char* at;
            bool tradeDay;
        };
        for (const char* zone : kZones) {
            ZoneScope zoned(zone);
            for (const Case& c : std::vector<Case>{
                     {"2026-12-31 10:00:00.000", true},
                     // New York's 31 December evening is already the holiday in China.
                     {"2027-01-01 09:00:00.000", false},
                     {"2027-01-01 23:59:59.000", false},
                     {"2027-01-02 10:00:00.000", false},
                     {"2027-01-04 00:00:00.000", true},
                     {"2027-02-11 12:00:00.000", false},
                     {"2027-02-15 20:00:00.000", true}}) {
                // The moment goes in as seconds since the epoch, without a zone. 2027-01-04 00:00
                // in China is still Sunday 11:00 in New York, so a check of the local date would
                // wrongly answer no.
                EXPECT_EQ(FuturesContracts::isTradeDayAt(china(c.at).toSecsSinceEpoch()),
                          c.tradeDay)
                    << c.at << " " << zone;
            }
        }
    }
}

// Unlike the trading days, these two starts follow the computer's own zone. The expected values
// are fixed epoch seconds, so the test does not repeat the calculation it checks.
TEST_F(TradingDays, TodayAndThisWeekStartAtLocalMidnight) {
    // The first number is the start of the day, the second the start of the Monday on or before
    // it.
    struct Case {
        const char* zone;
        QDate day;
        std::int64_t midnight, monday;
    };
    // 2026-03-08 is the Sunday New York turns to summer time.
    for (const Case& c :
         std::vector<Case>{{"Asia/Shanghai", QDate(2026, 3, 11), 1'773'158'400, 1'772'985'600},
                           {"America/New_York", QDate(2026, 3, 11), 1'773'201'600, 1'773'028'800},
                           {"America/New_York", QDate(2026, 3, 9), 1'773'028'800, 1'773'028'800},
                           {"America/New_York", QDate(2026, 3, 8), 1'772'946'000, 1'772'427'600},
                           {"Asia/Shanghai", QDate(2026, 3, 8), 1'772'899'200, 1'772'380'800}}) {
        ZoneScope zoned(c.zone);
        // Days are not always 86,400 seconds long: in New York 8 March starts at 1,772,946,000 and
        // 9 March at 1,773,028,800, just 82,800 seconds or 23 hours later.
        EXPECT_EQ(FuturesContracts::getUtcTimeByYMD(c.day), c.midnight)
            << c.zone << " " << c.day.toString().toStdString();
        // Weeks begin on Monday, so a Sunday belongs to the week that began six days earlier: 8
        // March gives 2 March, and Monday 9 March gives itself.
        EXPECT_EQ(FuturesContracts::getUtcTimeByYMDWeek(c.day), c.monday)
            << c.zone << " " << c.day.toString().toStdString();
    }
}

// The days are those of the display time zone (China time unless another city is chosen),
// whatever the computer's zone: the days the range button shows.
class HistoryRangeTable : public net_test::Windows {};

// Checks that both ends of a range are inclusive seconds in the display zone, for a single day and
// for a month across the turn of the year.
TEST_F(HistoryRangeTable, ADayRunsFromMidnightToOneSecondBeforeTheNext) {
    engine::Engine::Scope scope(open("main"));
    for (const char* zone : kZones) {
        SCOPED_TRACE(zone);
        ZoneScope zoned(zone);
        // The zone is taken from the display clock itself, so the expected midnight follows
        // whichever city is set instead of assuming one.
        const QTimeZone display = calendarDisplayTime(0).timeZone();
        const HistoryRange one = HistoryRange::of(QDate(2024, 3, 9), QDate(2024, 3, 9));
        // The end is the day's last second, 24 x 3600 - 1, so two ranges on neighbouring days
        // share no second.
        EXPECT_EQ(one.end - one.start, 86'399);
        EXPECT_EQ(one.start, QDateTime(QDate(2024, 3, 9), QTime(0, 0), display).toSecsSinceEpoch());
        // The start comes from the first day's midnight and the end from the last day's 23:59:59;
        // reading both back through the display clock shows that neither slips to a neighbouring
        // date.
        const HistoryRange month = HistoryRange::of(QDate(2023, 12, 15), QDate(2024, 1, 14));
        EXPECT_EQ(calendarDisplayTime(month.start).time(), QTime(0, 0));
        EXPECT_EQ(calendarDisplayTime(month.start).date(), QDate(2023, 12, 15));
        EXPECT_EQ(calendarDisplayTime(month.end).time(), QTime(23, 59, 59));
        EXPECT_EQ(calendarDisplayTime(month.end).date(), QDate(2024, 1, 14));
    }
}

// Checks how the form's choices turn into the codes sent. The rules differ by market, so the same
// type can give another action or another number of lots.
TEST(ExerciseChoiceTable, DalianAbandonsAreExercisesOfNoLots) {
    struct Case {
        const char* market;
        int type;
        bool autoClose;
        int lots;
        char action, close;
        int sentLots;
    };
    // Type 1 on DCE keeps action '1' and is told apart by its zero lots, while on CZC it becomes
    // action '2' and keeps its 3 lots. On DCE the auto-close choice gives close flag '0' and its
    // absence '1'; on CF the flag is '0' even with the choice off.
    for (const Case& c : std::vector<Case>{{"DCE", 1, false, 0, '1', '1', 0},
                                           {"DCE", 0, true, 2, '1', '0', 2},
                                           {"DCE", 0, false, 2, '1', '1', 2},
                                           {"CZC", 1, false, 3, '2', '1', 3},
                                           {"CF", 0, false, 1, '1', '0', 1}}) {
        const ExerciseChoice e = ExerciseChoice::of(c.market, c.type, c.autoClose, c.lots);
        EXPECT_EQ(e.actionType, c.action) << c.market << c.type;
        EXPECT_EQ(e.closeFlag, c.close) << c.market << c.type;
        EXPECT_EQ(e.lots, c.sentLots) << c.market << c.type;
    }
}

// Follows one panel through refused inputs, a deposit, a withdrawal and the success notice. The
// counts in sent_ build on each other, so the order of the steps matters.
TEST_F(TransferScreens, TheBankPasswordFollowsTheChosenAccountAndSuccessEmptiesTheInputs) {
    FuturesDiscrepancyPanel panel;
    // The two entries are the accounts registered in SetUp; selectBank below takes their index.
    ASSERT_EQ(panel.bankChoice()->count(), 2);
    EXPECT_TRUE(panel.needBankPassword());
    EXPECT_FALSE(panel.bankPasswordInput(0)->isHidden());
    // The second bank asks no bank password: its row goes.
    panel.selectBank(1);
    EXPECT_FALSE(panel.needBankPassword());
    EXPECT_TRUE(panel.bankPasswordInput(0)->isHidden());
    // Going back must bring the row back too: the need is worked out from the chosen bank each
    // time and not just switched off once.
    panel.selectBank(0);
    EXPECT_TRUE(panel.needBankPassword());

    // Bad amounts and a missing fund password are toasts; nothing goes out.
    for (const char* amount : {"", "abc", "1.234", "0"}) {
        // Empty, not a number, more than two decimals, and zero. The fund password is filled in
        // and the bank password is still empty, which shows that the amount is checked before the
        // bank password.
        panel.amountInput(0)->setText(amount);
        panel.fundPasswordInput(0)->setText("fund");
        // transferCall returns the key of the refusal, or a null pointer once the request has gone
        // out.
        EXPECT_STREQ(panel.transferCall(), "inputMoneyErr") << amount;
    }
    panel.amountInput(0)->setText("12.5");
    panel.fundPasswordInput(0)->clear();
    // With amount and bank password both good, the fund password is the one thing left to refuse.
    panel.bankPasswordInput(0)->setText("654321");
    EXPECT_STREQ(panel.transferCall(), "inputPwd");
    EXPECT_TRUE(sent_->transfers.empty());

    panel.fundPasswordInput(0)->setText("fund");
    EXPECT_EQ(panel.transferCall(), nullptr);
    ASSERT_EQ(sent_->transfers.size(), 1u);
    EXPECT_FALSE(sent_->withdrawals[0]);
    // The amount is sent as a whole number of hundredths: 12.5 becomes 1250.
    EXPECT_EQ(sent_->transfers[0].TradeAmount, 1250);
    EXPECT_EQ(sent_->transfers[0].BankPassword, "654321");
    EXPECT_EQ(sent_->transfers[0].BankID, "2");

    // The withdrawal page uses its own texts; a bank without password sends none.
    panel.selectBank(1);
    panel.updateBarSelect(1);
    panel.amountInput(1)->setText("3");
    panel.fundPasswordInput(1)->setText("fund2");
    panel.bankPasswordInput(1)->setText("typed before");
    panel.transferCall();
    ASSERT_EQ(sent_->transfers.size(), 2u);
    EXPECT_TRUE(sent_->withdrawals[1]);
    // The text typed earlier is still in the hidden field of bank 5, but it must not go out with
    // the request.
    EXPECT_EQ(sent_->transfers[1].BankPassword, "");
    EXPECT_EQ(sent_->transfers[1].Password, "fund2");
    EXPECT_EQ(sent_->transfers[1].BankAccount, "6217000010098765");

    // The notice of a completed transfer empties both pages, not just the one in view.
    post(topics::kFutuMoneyCall);
    for (int page = 0; page < 2; ++page) {
        EXPECT_TRUE(panel.amountInput(page)->text().isEmpty());
        EXPECT_TRUE(panel.fundPasswordInput(page)->text().isEmpty());
        EXPECT_TRUE(panel.bankPasswordInput(page)->text().isEmpty());
    }
    // With the inputs gone, pressing the button again is refused for its amount, so the same
    // transfer is not sent twice by accident.
    EXPECT_STREQ(panel.transferCall(), "inputMoneyErr");
    EXPECT_EQ(sent_->transfers.size(), 2u);
}

// Joins the two pieces tested above, the hours and the holiday calendar, as the panel's labels
// show them.
TEST_F(TransferScreens, TheHoursHintReadsClosedOnAnExchangeHolidayInAnyZone) {
    loadServedCalendar();
    FuturesDiscrepancyPanel panel;
    // The keys of the state text expected on each page: for deposits 00 is open and 02 closed, for
    // withdrawals 01 is open and 03 closed.
    struct Case {
        const char* at;
        const char* deposit;
        const char* withdraw;
    };
    for (const char* zone : kZones) {
        ZoneScope zoned(zone);
        for (const Case& c : std::vector<Case>{
                 {"2026-12-31 10:00:00.000", "futuresMoneyTips_00", "futuresMoneyTips_01"},
                 {"2027-01-01 10:00:00.000", "futuresMoneyTips_02", "futuresMoneyTips_03"},
                 {"2027-01-04 20:30:00.000", "futuresMoneyTips_00", "futuresMoneyTips_03"}}) {
            // The moment is handed in, so the test does not depend on the time of day at which it
            // runs. On 4 January at 20:30 the evening deposit hours have begun while withdrawals
            // ended at 15:30, so the two labels differ.
            panel.resetTimerShowAt(china(c.at).toLocalTime());
            // A label is made of the page's own lead text, a space and the state text. They are
            // compared as std::string so that a failure prints readable text.
            EXPECT_EQ(
                panel.hoursLabel(0)->text().toStdString(),
                (NScrollControl::text("futuresMoneyTips10") + " " + NScrollControl::text(c.deposit))
                    .toStdString())
                << c.at << " " << zone;
            EXPECT_EQ(panel.hoursLabel(1)->text().toStdString(),
                      (NScrollControl::text("futuresMoneyTips11") + " " +
                       NScrollControl::text(c.withdraw))
                          .toStdString())
                << c.at << " " << zone;
        }
    }
}

TEST_F(TransferScreens, TheRulesLinkOpensTheBrokersRulesAndTheBankTipFollowsTheBankPassword) {
    std::vector<std::string> opened;
    // The launcher records the address instead of opening a browser. It holds a reference to the
    // local list, so it has to be replaced before the list goes out of scope.
    GlobalProcesses::setUrlLauncher([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    FuturesManager& m = FuturesManager::GetInstance();
    // The account belongs to broker 9999, so an entry for another broker must not be used in its
    // place.
    m.brokerMoneyRule = {{"9998", "https://other.example/rule"}};
    FuturesDiscrepancyPanel panel(&engines_.front()->window());
    panel.resize(400, 300);
    panel.show();
    ASSERT_NE(panel.rulesButton(), nullptr);
    auto* rules = panel.rulesButton();
    // The logged-in broker names no rules: nothing opens.
    QTest::mouseClick(rules, Qt::LeftButton, {}, rules->rect().center());
    EXPECT_TRUE(opened.empty());
    // A value that is already an address is opened as it stands.
    m.brokerMoneyRule["9999"] = "http://127.0.0.1:1/futu/money_rule.html";
    QTest::mouseClick(rules, Qt::LeftButton, {}, rules->rect().center());
    EXPECT_EQ(opened, std::vector<std::string>{"http://127.0.0.1:1/futu/money_rule.html"});
    // A broker that names the configuration key of its rules.
    Config::GetInstance().merge(
        nlohmann::ordered_json{{"futuMoneyRuleShow", "https://help.example/rules"}});
    m.brokerMoneyRule["9999"] = "futuMoneyRuleShow";
    QTest::mouseClick(rules, Qt::LeftButton, {}, rules->rect().center());
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], "https://help.example/rules");
    // A value that is neither an address nor a known configuration key opens nothing, so the count
    // stays at two.
    m.brokerMoneyRule["9999"] = "noSuchKey";
    QTest::mouseClick(rules, Qt::LeftButton, {}, rules->rect().center());
    EXPECT_EQ(opened.size(), 2u);

    // The cast gives null if the tip is some other kind of widget, and the next line stops the
    // test before it is used.
    auto* tip = qobject_cast<MyToolTip*>(panel.bankTip());
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->message(), NScrollControl::text("futu_bank_tips"));
    EXPECT_FALSE(tip->isHidden());
    // The second bank asks no bank password, so the tip about it goes too.
    panel.selectBank(1);
    EXPECT_TRUE(tip->isHidden());
    // Choosing the first bank again shows the tip once more, as it does the password row.
    panel.selectBank(0);
    EXPECT_FALSE(tip->isHidden());
    EXPECT_TRUE(tip->ensureTooltipVisible());
    // Drops the launcher that refers to the local list above.
    GlobalProcesses::setUrlLauncher({});
}

// Covers seven fields: fund and bank password on the two transfer pages, and the three of the
// password change.
TEST_F(TransferScreens, EachPasswordHasItsOwnEyeThatFocusSkips) {
    FuturesDiscrepancyPanel panel(&engines_.front()->window());
    panel.resize(400, 300);
    panel.show();
    std::vector<QLineEdit*> fields;
    for (int page = 0; page < 2; ++page)
        fields.insert(fields.end(), {panel.fundPasswordInput(page), panel.bankPasswordInput(page)});
    for (int i = 0; i < 3; ++i)
        fields.push_back(panel.passwordInput(i));
    for (QLineEdit* field : fields) {
        SCOPED_TRACE(field->objectName().toStdString());
        // The eye is looked up among the field's own children, so every field must have one of its
        // own and cannot share a neighbour's.
        auto* eye = field->findChild<PasswordEye*>();
        ASSERT_NE(eye, nullptr);
        // Without focus the eye stays out of the Tab order, and a click on it does not take the
        // cursor from the field.
        EXPECT_EQ(eye->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(field->echoMode(), QLineEdit::Password);
        // A tap shows only its own field's text, a second hides it again.
        QTest::mouseClick(eye, Qt::LeftButton, {}, eye->rect().center());
        EXPECT_EQ(field->echoMode(), QLineEdit::Normal);
        EXPECT_TRUE(eye->open());
        // Compares with all the other fields, including those on pages not in view.
        for (QLineEdit* other : fields)
            if (other != field) {
                EXPECT_EQ(other->echoMode(), QLineEdit::Password);
            }
        // The second tap also restores the start for the next field, whose check expects the
        // others to be hidden.
        QTest::mouseClick(eye, Qt::LeftButton, {}, eye->rect().center());
        EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    }
}

// Each refusal has its own text, so the text returned shows which check came first.
TEST_F(TransferScreens, TheFundPasswordChangeChecksItsInputsInOrder) {
    FuturesDiscrepancyPanel panel;
    panel.changePassword();
    EXPECT_TRUE(panel.passwordPageShown());
    struct Case {
        const char *old, *next, *confirm, *refused;
    };
    // The second row has all three fields empty and still gets tip 0, so the old password is
    // checked first. "a" and "b" differ and give tip 1. Two empty texts are equal, pass that
    // comparison and are refused as empty with tip 2.
    for (const Case& c : std::vector<Case>{{"", "a", "a", "changePWDTips_0"},
                                           {"", "", "", "changePWDTips_0"},
                                           {"old", "a", "b", "changePWDTips_1"},
                                           {"old", "", "", "changePWDTips_2"}}) {
        panel.passwordInput(0)->setText(c.old);
        panel.passwordInput(1)->setText(c.next);
        panel.passwordInput(2)->setText(c.confirm);
        EXPECT_STREQ(panel.submitPassword(), c.refused) << c.old << "/" << c.next;
    }
    // The old password is still "old" from the last row of the loop, so just the new one and its
    // repeat are filled in.
    panel.passwordInput(1)->setText("new");
    panel.passwordInput(2)->setText("new");
    EXPECT_EQ(panel.submitPassword(), nullptr);
    // The change done, the pages come back.
    post(topics::kFutuTradingAccountPasswordUpdate);
    EXPECT_FALSE(panel.passwordPageShown());
}

// A simulated account has no bank and no passwords, yet its transfer takes the same path with "0"
// as bank and account.
TEST_F(TransferScreens, ASimulatedAccountWithoutBankLinksSendsItsTransferToBankZero) {
    FuturesTransfers& t = FuturesTransfers::GetInstance();
    // Removes the two accounts that SetUp registered. This and the simulated flag are set before
    // the panel is built.
    t.clearSession();
    FuturesManager::GetInstance().isSimulated = true;
    FuturesDiscrepancyPanel panel;
    EXPECT_TRUE(panel.bankChoice()->isHidden());
    EXPECT_FALSE(panel.fundPasswordInput(0)->isEnabled());
    EXPECT_EQ(panel.fundPasswordInput(0)->placeholderText(), "....");
    // Nothing to type, nothing to show.
    EXPECT_EQ(panel.fundPasswordInput(0)->findChild<PasswordEye*>(), nullptr);
    EXPECT_EQ(panel.bankPasswordInput(1)->findChild<PasswordEye*>(), nullptr);
    panel.amountInput(0)->setText("100");
    // The empty password, which a real account would be refused for, is accepted here.
    EXPECT_EQ(panel.transferCall(), nullptr);
    ASSERT_EQ(sent_->transfers.size(), 1u);
    EXPECT_EQ(sent_->transfers[0].BankID, "0");
    EXPECT_EQ(sent_->transfers[0].BankAccount, "0");
    EXPECT_EQ(sent_->transfers[0].Password, "");
    // The same hundredths as for a real account: 100 becomes 10000.
    EXPECT_EQ(sent_->transfers[0].TradeAmount, 10000);
}

// Walks through the paging: first page, next page, a request that gets no answer, and the last
// page. The count in sent_->flows shows at each step whether a request went out.
TEST_F(TransferScreens, TheTransferFlowAsksItsRangeAndPagesOnceAtATime) {
    FuturesTransferFlow table;
    // Building the table already asks for the first page; no call is needed.
    ASSERT_EQ(sent_->flows.size(), 1u);
    // Today on the display clock, which can be another date than the computer's.
    const QDate today = displayNow().date();
    EXPECT_EQ(table.firstDay(), today.addDays(-30));
    EXPECT_EQ(table.rangeButton()->text(),
              today.addDays(-30).toString("yyyy-MM-dd") + " ~ " + today.toString("yyyy-MM-dd"));
    // The request must carry the same days as the button shows, turned into seconds by
    // HistoryRange.
    const HistoryRange range = HistoryRange::of(today.addDays(-30), today);
    EXPECT_EQ(sent_->flows[0].StartTime, static_cast<std::uint64_t>(range.start));
    EXPECT_EQ(sent_->flows[0].EndTime, static_cast<std::uint64_t>(range.end));

    // A full page with more to come.
    RspHisTransferFlow page;
    page.HasMore = true;
    // The times count down from range.end - 100, newest first, so the last row, i = 29, is the
    // oldest at range.end - 129.
    for (int i = 0; i < 30; ++i) {
        RspTransferFlow row;
        row.TransferType = i % 2 ? '1' : '0';
        row.TradeDate = "20240102";
        row.TradeTime = QTime(9, 0).addSecs(i * 60).toString("HH:mm:ss").toStdString();
        row.SortTime = static_cast<std::uint64_t>(range.end - 100 - i);
        row.FutureSerial = i;
        page.rows.push_back(row);
    }
    FuturesTransfers::GetInstance().onQryHisTransferFlow(page);
    ASSERT_EQ(table.rowCount(), 30);
    // Shortened so that the time-out ends well within the three seconds pump waits.
    table.loadTimeout = 50ms;
    table.loadMore();
    ASSERT_EQ(sent_->flows.size(), 2u);
    // The next page ends one second before the oldest row held, range.end - 130, so that row is
    // not asked for again.
    EXPECT_EQ(sent_->flows[1].EndTime, static_cast<std::uint64_t>(range.end - 100 - 29 - 1));
    EXPECT_TRUE(table.isLoading());
    // A second scroll to the end while the page is on its way asks nothing.
    table.loadMore();
    EXPECT_EQ(sent_->flows.size(), 2u);
    // No answer: after the time-out the next scroll asks again.
    ASSERT_TRUE(pump([&] { return !table.isLoading(); }));
    // Once the time-out has ended the loading state, a lost answer no longer blocks the paging.
    table.loadMore();
    EXPECT_EQ(sent_->flows.size(), 3u);
    // The last page ends the paging.
    FuturesTransfers::GetInstance().onQryHisTransferFlow(RspHisTransferFlow{});
    // The answer without rows and without more to come ends both the loading and the paging, so
    // the next scroll asks nothing.
    EXPECT_FALSE(table.isLoading());
    table.loadMore();
    EXPECT_EQ(sent_->flows.size(), 3u);
}

// The calendar pop-up outlives the table that opened it. Choosing a range in it then must neither
// touch the deleted table nor send a request.
TEST_F(TransferScreens, ARangePickedAfterTheTableWentIsDropped) {
    QWidget& window = engines_.front()->window();
    window.resize(1000, 700);
    window.show();
    // QPointer turns null when its object is deleted, so the test can follow both widgets without
    // owning them.
    QPointer<FuturesTransferFlow> table = new FuturesTransferFlow(&window);
    table->setGeometry(0, 300, 900, 300);
    table->show();
    // The picker is searched for under the window, and it is still there after the table is
    // deleted.
    table->rangeButton()->click();
    QPointer<SelCalendarPanel> picker = window.findChild<SelCalendarPanel*>();
    ASSERT_TRUE(picker);
    // The logout closes the dock under the open pop-up.
    delete table;
    // Counted after the table is gone, so the table's own first request does not blur the
    // comparison.
    const std::size_t asked = sent_->flows.size();
    picker->quickRange(0);
    EXPECT_EQ(sent_->flows.size(), asked);
    // The picker goes away by itself after the choice; events have to run for that, and the null
    // pointer shows that it happened.
    ASSERT_TRUE(pump([&] { return !picker; }));
}

// Whether column x of the picture holds a mark that stands out from the ground, between its
// top and bottom edges.
bool inkedColumn(const QImage& picture, int x, QColor ground) {
    // Three pixels at the top and bottom are left out so that the button's border does not count
    // as a mark.
    for (int y = 3; y < picture.height() - 3; ++y) {
        const QColor c = picture.pixelColor(x, y);
        // The largest difference among the three colour channels decides, so a mark in one strong
        // colour counts as much as a grey one. The threshold of 40 passes over faint shading.
        if (std::max({std::abs(c.red() - ground.red()), std::abs(c.green() - ground.green()),
                      std::abs(c.blue() - ground.blue())}) > 40)
            return true;
    }
    return false;
}

// The date-range button of every history table shows its calendar icon and its dates apart, the
// dates whole inside the button, at either scale in either skin.
TEST_F(TransferScreens, TheRangeButtonsIconStandsApartFromItsDates) {
    // The skin index is shared by the whole process; it is restored at the end so that later tests
    // start with the skin they expect.
    const int skinBefore = SkinMgr::s_iSkinIndex();
    // The order and trade histories ask the gateway for their first page as they open.
    engine::PortRegistry::current().install<FuturesOrderRequests>(
        std::make_shared<dock_test::SentOrders>());
    QWidget& window = engines_.front()->window();
    window.resize(1400, 700);
    window.show();
    // A name for the failure message and a function that builds the table. The tables are built
    // afresh for every scale and skin.
    struct Case {
        const char* table;
        std::function<FutuHistoryTable*(QWidget*)> make;
    };
    const std::array<Case, 3> tables{{
        {"transfers", [](QWidget* w) { return new FuturesTransferFlow(w); }},
        {"orders", [](QWidget* w) { return new FutuHisCommissionPanel2(w); }},
        {"trades", [](QWidget* w) { return new FutuHisTradePanel2(w); }},
    }};
    for (const Case& c : tables) {
        for (const double scale : {1.0, 1.5}) {
            for (const int skin : {0, 1}) {
                SCOPED_TRACE(::testing::Message()
                             << c.table << " at " << scale << " skin " << skin);
                SkinMgr::setSkinIndex(skin);
                // The scale holds until the end of this pass and is set before the widgets are
                // built, so they are measured with it.
                GlobalStartup::ScopedScale scaled(scale);
                // On the dock's ground, as the dock shows the table.
                QWidget ground(&window);
                ground.setAutoFillBackground(true);
                QPalette palette = ground.palette();
                palette.setColor(QPalette::Window, SkinMgr::Panel());
                ground.setPalette(palette);
                ground.setGeometry(0, 0, 1300, UiScale::px(300));
                // The table is a child of the ground, so both are gone at the end of the pass and
                // the next picture starts clean.
                FutuHistoryTable* table = c.make(&ground);
                table->setGeometry(ground.rect());
                ground.show();
                // Layout and painting need the events to run, and as in pump the test's scope is
                // left meanwhile and entered again afterwards.
                scope_.reset();
                engine::testing::drainEvents();
                scope_.emplace(*engines_.front());
                QPushButton* button = table->rangeButton();
                ASSERT_TRUE(button->isVisible());
                // The picture is cut from the ground instead of the button, so it includes what is
                // painted behind the button.
                const QImage picture =
                    ground.grab(QRect(button->mapTo(&ground, QPoint()), button->size())).toImage();
                const int w = picture.width();
                // The ground colour is read near the right edge at half height, past the end of
                // the dates; all columns are compared with it.
                const QColor paper = picture.pixelColor(w - 3, picture.height() / 2);
                // Stays -1 if no column is marked. Otherwise it ends as the rightmost one, which
                // is the end of the dates.
                int last = -1;
                for (int x = 2; x < w - 2; ++x)
                    if (inkedColumn(picture, x, paper)) last = x;
                ASSERT_GT(last, 0);
                // The dates end inside the button, with room to spare.
                EXPECT_LT(last, w - UiScale::px(4));
                // The left edge of the dates is worked out backwards from their end and the width
                // of the text in the button's font: with a last column of 199 and a text 130 wide
                // it is 70.
                const int textLeft =
                    last + 1 - QFontMetrics(button->font()).horizontalAdvance(button->text());
                // The icon stands left of the dates, with an empty gap between them.
                int icon = 0;
                // Counts the marked columns up to the gap. Requiring at least ten scaled pixels
                // shows that the icon is really drawn; an absent icon would leave a perfect gap
                // too.
                for (int x = 2; x < textLeft - UiScale::px(6); ++x)
                    if (inkedColumn(picture, x, paper)) ++icon;
                EXPECT_GE(icon, UiScale::px(10));
                // The column directly before the dates is left out, as smoothed letter edges may
                // reach into it. The start is held at 2 to stay off the button's border.
                for (int x = std::max(2, textLeft - UiScale::px(6)); x < textLeft - 1; ++x)
                    EXPECT_FALSE(inkedColumn(picture, x, paper)) << "column " << x;
            }
        }
    }
    SkinMgr::setSkinIndex(skinBefore);
}

// Checks sorting, replacement, selection and cancelling together. The rows are told from ordinary
// orders by their kind, not by the id alone.
TEST_F(TransferScreens, ExerciseRowsAreTheirOwnKindAndTheirButtonCancelsTheExercise) {
    option("m2505-C-3300", "DCE");
    FuturesExerciseManager& e = FuturesExerciseManager::GetInstance();
    // Results and times are chosen for the sorting: "2" has result 'n' and is still open, the
    // others have 'c' and are finished. As text "999999999" is greater than "1000000000", because
    // '9' comes after '1', so "3" stands before "1".
    e.addExerciseData(exec("1", 'c', 1000000000), false);
    e.addExerciseData(exec("2", 'n', 999999999), false);
    e.addExerciseData(exec("3", 'c', 999999999), false);
    // The same id again replaces its row.
    e.addExerciseData(exec("1", 'c', 1000000000), true);
    FutuExerciseOrderPanel table;
    // Four calls gave three rows, because the second one for id "1" replaced the first.
    ASSERT_EQ(table.rowCount(), 3);
    // Open orders first; among the rest the greater insert time as text.
    std::vector<std::string> order;
    for (const auto& [id, row] : e.getItemTradeMap())
        order.push_back(id);
    EXPECT_EQ(order, (std::vector<std::string>{"2", "3", "1"}));
    // An order row of the same id as an exercise row is not an exercise row.
    FuturesSelection& s = FuturesSelection::GetInstance();
    // Selects an order row with the id "2", the same as the exercise row at the top of the table.
    s.selectItem("2", 1, StockData::GetInstance().getStock("m2505-C-3300.DCE"), true);
    EXPECT_FALSE(table.view()->model()->index(0, 0).data(NScrollControl::kSelectedRole).toBool());
    EXPECT_FALSE(table.withdrawButton()->isEnabled());
    // Returns false and sends nothing, which the count of one action further down confirms.
    EXPECT_FALSE(table.cancelSelected());
    // Row 0 is exercise "2", the open one. Selected from its own table it is marked and can be
    // cancelled.
    table.selectListSelect(0);
    EXPECT_TRUE(table.view()->model()->index(0, 0).data(NScrollControl::kSelectedRole).toBool());
    EXPECT_TRUE(table.withdrawButton()->isEnabled());
    table.withdrawButton()->click();
    ASSERT_EQ(sent_->actions.size(), 1u);
    // The cancel names the exercise by its id, its system number and its exchange, all taken from
    // the selected row.
    EXPECT_EQ(sent_->actions[0].ExecOrderID, "2");
    EXPECT_EQ(sent_->actions[0].ExecOrderSysID, "S2");
    EXPECT_EQ(sent_->actions[0].ExchangeID, "DCE");
    // A finished exercise cannot be cancelled.
    table.selectListSelect(1);
    EXPECT_FALSE(table.withdrawButton()->isEnabled());
    EXPECT_EQ(sent_->actions.size(), 1u);
}

// Starts with two lots held, goes through both execution types, sends one exercise, and then tries
// again after the position has closed.
TEST_F(TransferScreens, TheExercisePanelSendsTheDalianChoicesForAPositionStillHeld) {
    StockInfo& stock = option("m2505-C-3300", "DCE");
    InvestorPosition held;
    held.InstrumentID = "m2505-C-3300";
    held.ExchangeID = "DCE";
    held.PosiDirection = '2';
    held.PositionDate = '1';
    held.Position = 2;
    FuturesPositions::GetInstance().addPositionData(held, true);
    // The text is the key under which the panel finds the position added above.
    FutuExercisePanel panel(stock, "m2505-C-3300_0_1");
    EXPECT_TRUE(panel.lotsInput()->isEnabled());
    EXPECT_FALSE(panel.closeChoice()->isHidden());
    // On DCE this type sends no lots, as the choice table shows, so there is no number to type and
    // no closing to choose.
    panel.setExecutionType(1);
    EXPECT_FALSE(panel.lotsInput()->isEnabled());
    EXPECT_TRUE(panel.closeChoice()->isHidden());
    panel.setExecutionType(0);
    // Coming back to type 0 the form offers one lot, not the two held, and the closing choice
    // stands at index 1.
    EXPECT_EQ(panel.lotsInput()->text(), "1");
    EXPECT_EQ(panel.closeChoice()->currentIndex(), 1);
    // Turns the close flag from '1' to '0', which the request below confirms.
    panel.setAutoClose(true);
    ASSERT_TRUE(panel.onLossProfitOk());
    ASSERT_EQ(sent_->inserts.size(), 1u);
    const ExecOrderInsert& r = sent_->inserts[0];
    EXPECT_EQ(r.ActionType, '1');
    EXPECT_EQ(r.CloseFlag, '0');
    // The one lot in the input is sent, not the whole position.
    EXPECT_EQ(r.Volume, 1);
    EXPECT_EQ(r.ExchangeID, "DCE");
    EXPECT_EQ(r.ReservePositionFlag, '0');
    EXPECT_EQ(r.OffsetFlag, '1');
    // The position closed while the form was open: nothing to exercise.
    FutuExercisePanel again(stock, "m2505-C-3300_0_1");
    // The same position is reported again with no lots, after the second form has been built from
    // the old state.
    held.Position = 0;
    FuturesPositions::GetInstance().addPositionData(held, true);
    // The holding is looked up again at the moment of confirming; the state from when the form
    // opened is not enough.
    EXPECT_FALSE(again.onLossProfitOk());
    EXPECT_EQ(sent_->inserts.size(), 1u);
}

// The auto-close choice, or the fixed box that stands for it, starts at the fields' left edge.
TEST_F(TransferScreens, TheExercisePanelsBoxesShareOneLeftEdge) {
    struct Case {
        const char* code;
        const char* market;
        int executionType;
        const char* closeBox;
    };
    // DCE with type 0 shows the real choice. The same market with type 1, and SHFE with type 0,
    // show the fixed box. The codes differ so that each pass adds its own stock.
    for (const Case& c : {Case{"m2505-C-3300", "DCE", 0, "exerciseAutoClose"},
                          Case{"m2505-C-3400", "DCE", 1, "exerciseAutoCloseFixed"},
                          Case{"cu2505C70000", "SHFE", 0, "exerciseAutoCloseFixed"}}) {
        SCOPED_TRACE(c.closeBox);
        FutuExercisePanel panel(option(c.code, c.market), std::string(c.code) + "_0_1");
        panel.setExecutionType(c.executionType);
        // The panel must have a size and be shown before positions mean anything, since the layout
        // sets them.
        panel.resize(800, 600);
        panel.show();
        auto* box = panel.findChild<QWidget*>(c.closeBox);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isVisible());
        // Positions are brought into the panel's coordinates, because the widgets may sit in
        // different parents and their own x values could not be compared.
        const int left = panel.lotsInput()->mapTo(&panel, QPoint()).x();
        EXPECT_EQ(box->mapTo(&panel, QPoint()).x(), left);
        EXPECT_EQ(panel.findChild<QWidget*>("exerciseType")->mapTo(&panel, QPoint()).x(), left);
    }
}

// Three contracts are enough to check the search and to show that a rate update finds its row by
// code after the search has changed the rows.
TEST_F(TransferScreens, TheInquiryFindsContractsByInitialsAndRatesLandOnTheirOwnRow) {
    auto& contracts = FuturesContracts::GetInstance().futuContracts;
    const auto add = [&](const char* code, const char* name, const char* pinyin,
                         const char* initials) {
        FContractData c;
        c.InstrumentID = code;
        c.name = name;
        c.namePinyin = pinyin;
        c.nameInitials = initials;
        c.multiplierText = "10";
        c.tickText = "1";
        contracts[code] = c;
    };
    add("rb2505", "螺纹钢2505", "LUOWENGANG", "LWG");
    add("hc2505", "热卷2505", "REJUAN", "RJ");
    add("ag2506", "白银/2506", "BAIYIN", "BY");
    FutuContractPanel table(false);
    // They were added as rb, hc, ag but appear in the order of their codes.
    ASSERT_EQ(table.rowCount(), 3);
    EXPECT_EQ(table.rowAt(0)->code, "ag2506");
    // Column 4 shows the first rate text, and "--" as long as the contract has none.
    EXPECT_EQ(table.rowAt(1)->texts[4], "--");
    struct Case {
        const char* text;
        std::vector<std::string> codes;
    };
    // Initials and codes match in either case, "白银2506" finds a name written with a slash, and
    // "2505" finds two contracts, listed by code. A text that fits nothing leaves no rows.
    for (const Case& c : std::vector<Case>{{"lwg", {"rb2505"}},
                                           {"RB", {"rb2505"}},
                                           {"热卷", {"hc2505"}},
                                           {"白银2506", {"ag2506"}},
                                           {"2505", {"hc2505", "rb2505"}},
                                           {"zz", {}}}) {
        table.searchBox()->setText(c.text);
        std::vector<std::string> shown;
        for (int i = 0; i < table.rowCount(); ++i)
            shown.push_back(table.rowAt(i)->code);
        EXPECT_EQ(shown, c.codes) << c.text;
    }
    // After a search the rates of a contract reach its row, not the row of its old index.
    table.searchBox()->setText("rj");
    table.view()->model()->index(0, 0);
    // The search "rj" leaves hc2505 alone in row 0. The update for rb2505, which is not shown,
    // must leave that row at "--".
    contracts["rb2505"].rateTexts[0] = "0.1";
    post(topics::kUpdateFContract, std::string("rb2505"));
    EXPECT_EQ(table.rowAt(0)->texts[4], "--");
    contracts["hc2505"].rateTexts[0] = "0.12";
    post(topics::kUpdateFContract, std::string("hc2505"));
    EXPECT_EQ(table.rowAt(0)->texts[4], "0.12");
    // A tap asks the rates the contract lacks, by its code.
    contracts["hc2505"].hasMargin = true;
    // With the margin marked as present, just one query is sent, so the list that takes both kinds
    // holds the code once.
    ContractInquiry::sendContractInfo("hc2505");
    EXPECT_EQ(sent_->rates, (std::vector<std::string>{"hc2505"}));
}

// The code column is a second view laid over the body. The test checks that it stands still
// sideways, follows up and down, and reacts to a tap like the body.
TEST_F(TransferScreens, TheInquirysCodeColumnStaysWhileTheRatesScrollSideways) {
    auto& contracts = FuturesContracts::GetInstance().futuContracts;
    // Thirty rows, rb2510 to rb2539, are more than a table 300 high can show, so there is
    // something to scroll.
    for (int i = 0; i < 30; ++i) {
        FContractData c;
        c.InstrumentID = "rb25" + std::to_string(10 + i);
        c.name = "螺纹钢" + c.InstrumentID;
        c.multiplierText = "10";
        c.tickText = "1";
        contracts[c.InstrumentID] = c;
    }
    FutuContractPanel table(false, &engines_.front()->window());
    // Narrow enough that the columns do not fit; a wider table would have no sideways scrolling
    // and the check of the maximum below would fail.
    table.resize(600, 300);
    table.show();
    QTableView* frozen = table.frozenView();
    ASSERT_NE(frozen, nullptr);
    ASSERT_FALSE(frozen->isHidden());
    QTableView* body = table.view();
    // Both views read one model, so the rows of the two cannot differ; they can differ just in
    // width, columns and scroll position.
    EXPECT_EQ(frozen->model(), body->model());
    EXPECT_EQ(frozen->width(), body->columnWidth(0));
    for (int c = 1; c < body->model()->columnCount(); ++c)
        EXPECT_TRUE(frozen->isColumnHidden(c)) << c;
    // The two areas are taken in the table's coordinates: the frozen view itself, and the strip to
    // its right at the same height, without the last pixels at the right edge.
    const QRect code(frozen->mapTo(&table, QPoint(0, 0)), frozen->size());
    const QRect rest(code.right() + 1, code.top(), table.width() - code.width() - 20,
                     code.height());
    // Taken before the scrolling, as the picture to compare with.
    const QImage before = table.grab().toImage();
    ASSERT_GT(body->horizontalScrollBar()->maximum(), 0);
    body->horizontalScrollBar()->setValue(body->horizontalScrollBar()->maximum());
    const QImage sideways = table.grab().toImage();
    // The code column's picture is the same; the columns beside it moved.
    EXPECT_EQ(sideways.copy(code), before.copy(code));
    EXPECT_NE(sideways.copy(rest), before.copy(rest));
    EXPECT_EQ(frozen->mapTo(&table, QPoint(0, 0)), code.topLeft());
    // Up and down the two move together, whichever is scrolled.
    body->verticalScrollBar()->setValue(64);
    EXPECT_EQ(frozen->verticalScrollBar()->value(), 64);
    // Scrolled from the other side to a new value, so the link is seen to work in both directions.
    frozen->verticalScrollBar()->setValue(32);
    EXPECT_EQ(body->verticalScrollBar()->value(), 32);
    // A tap on the frozen code selects that row as a tap on the body does.
    const QModelIndex first = frozen->model()->index(frozen->rowAt(2), 0);
    ASSERT_TRUE(first.isValid());
    // The row is taken from the view instead of assumed to be 0, because the scrolling above may
    // have moved another contract to the top.
    const std::string code0 = table.rowAt(first.row())->code;
    // A missing margin makes sure that the tap has a rate to ask for.
    contracts[code0].hasMargin = false;
    QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {}, frozen->visualRect(first).center());
    // Stops the test here if nothing was sent, since front() on an empty list is undefined.
    ASSERT_FALSE(sent_->rates.empty());
    EXPECT_EQ(sent_->rates.front(), code0);
    // A search that finds nothing shows the header alone, no "no orders" placeholder.
    table.searchBox()->setText("zz");
    EXPECT_EQ(table.rowCount(), 0);
    // Without rows the frozen column is hidden as well, and the header of the body remains.
    EXPECT_TRUE(frozen->isHidden());
    EXPECT_FALSE(table.placeholderShown());
    EXPECT_FALSE(table.view()->horizontalHeader()->isHidden());
}

}  // namespace
}  // namespace quillon
