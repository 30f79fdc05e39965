// The futures dock's row menus and selected-row buttons while the books change under them: a
// choice acts on the record that was right-clicked or selected, found again by its key, and a
// record that has gone or changed gets nothing sent and a toast.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/quotes/advanced_quote.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/trading/futures/futures_exercise.h"
#include "app/DataBase/trading/futures/futures_order_books.h"
#include "app/DataBase/trading/futures/futures_order_requests.h"
#include "app/DataBase/trading/futures/futures_positions.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/DataBase/trading/futures/futures_transfer_requests.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/DataBase/trading/futures_records.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/PCUI/tests/trading_dock/dock_test_support.h"
#include "app/PCUI/tests/trading_dock/sent_orders.h"
#include "app/PCUI/trading/dock/futu_condition_modify.h"
#include "app/PCUI/trading/dock/futu_condition_table.h"
#include "app/PCUI/trading/dock/futu_order_interface.h"
#include "app/PCUI/trading/dock/futu_order_tables.h"
#include "app/PCUI/trading/dock/futu_position_panel.h"
#include "app/PCUI/trading/dock/futu_profit_loss_panel.h"
#include "app/PCUI/trading/dock/trading_table.h"
#include "app/PCUI/trading/futures/futu_exercise_orders.h"
#include "app/UI/common/buttons/my_ink_well.h"
#include "app/UI/common/buttons/my_text_button.h"
#include "app/UI/common/dialogs/custom_toast.h"
#include "app/UI/common/dialogs/futu_tra_dialog.h"
#include "app/UI/common/dialogs/home_context.h"
#include "app/UI/common/routes/navigator.h"
#include "app/generated/l10n.h"
#include "engine/core/engine_window.h"
#include "engine/core/ports.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using dock_test::chooseEntry;
using dock_test::openRowMenu;
using dock_test::SentOrders;

// The exercise cancellations, kept instead of sent.
class SentExercises final : public FuturesTransferRequests {
  public:
    // Only the exercise cancellation is kept, by its ExecOrderID. The other requests of the
    // interface are swallowed without a trace, so a test can't notice through this class that one
    // was sent.
    void send(const ReqTransfer&, bool) override {}
    void send(const QryHisTransferFlow&) override {}
    void send(const ExecOrderInsert&) override {}
    void send(const ExecOrderAction& r) override { actions.push_back(r.ExecOrderID); }
    void send(const QryOptionInstrTradeCost&) override {}
    void send(const QryOptionInstrCommRate&) override {}
    void send(const QryInstrumentMarginRate&) override {}
    void send(const QryInstrumentCommissionRate&) override {}
    // The ids in the order they were sent. restart() empties the list between cases.
    std::vector<std::string> actions;
};

// Three records of one book: 0 is right-clicked, 1 sorts below it, 2 arrives later and sorts
// above both.
constexpr const char* kOrderIds[] = {"A", "B", "C"};
// Newest first, 500 and 300 give the rows A, B, and the arrival of 900 makes them C, A, B. The
// parked orders use the same numbers as ids; all have three digits, so they sort alike as text and
// as numbers.
constexpr std::int64_t kTimes[] = {500, 300, 900};
// Positions carry no order id, so each record needs an instrument of its own. By name these sort
// ag, rb, sc, which gives the same C, A, B arrangement as the times above.
constexpr const char* kInstruments[] = {"rb2409", "sc2409", "ag2412"};

// The fixture runs one window whose engine scope stays open while test code touches the books, and
// closes only while the event loop turns. The books are singletons shared by the cases of a test,
// so a case starts with restart() or showTwo().
class RowMenus : public net_test::Windows {
  protected:
    // Prepares what the tables lean on: the scope first, then the recording ports, the login, the
    // instruments and a place for toasts. The ports go in before any table exists, so order and
    // exercise requests end up in sent_ and exercises_.
    void SetUp() override {
        engine_ = &open("main");
        scope_.emplace(*engine_);
        engine_->window().resize(1600, 900);
        engine_->window().show();
        sent_ = std::make_shared<SentOrders>();
        exercises_ = std::make_shared<SentExercises>();
        engine::PortRegistry::current().install<FuturesOrderRequests>(sent_);
        engine::PortRegistry::current().install<FuturesTransferRequests>(exercises_);
        FuturesManager& m = FuturesManager::GetInstance();
        m.brokerID = "9999";
        m.investorID = "0815";
        m.futuresLoginStatus = FuturesLoginStatus::FAccountOLogIn;
        StockData::GetInstance().setLoaded(true);
        // The instruments get a quote with a price, equal to the limit price of the test orders.
        // They are looked up later by code and exchange together, as in "rb2409.SHF".
        for (const char* code : kInstruments) {
            StockInfo& s = StockData::GetInstance().addStock(
                std::make_unique<StockInfo>(code, "SHF", std::string(code) + "名"));
            s.strNType = "FUTURES";
            s.tAdvQuote = std::make_shared<AdvancedQuote>();
            s.tAdvQuote->fPrice = 3500;
        }
        // The option that the exercise records name, and the one position whose menu has an entry
        // for exercising. Unlike the futures above, it is given no quote.
        StockInfo& option = StockData::GetInstance().addStock(
            std::make_unique<StockInfo>("m2505-C-3300", "DCE", "期权"));
        option.strNType = "OPTION";
        option.isOption = true;
        // Set by hand, as no login flow runs here to load the positions. restart() sets it again
        // after it has cleared the book.
        FuturesPositions::GetInstance().positionsReady = true;
        // Orders close at once, without their confirmation.
        SettingData::GetInstance().tradeConfirmation.value(false);
        // A plain child of the window, which owns and deletes it. HomeContext only points at it,
        // so TearDown() takes the pointer back before the window goes.
        toastHost_ = new QWidget(&engine_->window());
        toastHost_->resize(1600, 900);
        HomeContext::setBuildContext(toastHost_);
    }
    // The order matters: first the pointer to the toast host goes, then the scope on the engine
    // ends, and only then does the base class take down what it opened.
    void TearDown() override {
        HomeContext::setBuildContext(nullptr);
        scope_.reset();
        Windows::TearDown();
    }
    // The window's loop turns with no scope open, as in the application.
    void pump() {
        // Queued work such as a table's reload runs here. A test that wants the book changed but
        // the table still showing the old rows leaves this call out between the change and the
        // choice. The scope is open again on return, so the code after it runs as before.
        scope_.reset();
        engine::testing::drainEvents();
        scope_.emplace(*engine_);
    }
    // Builds record n of the orders book. The contingent condition picks the table: '1' for
    // orders, '5' for condition orders, '2' for stop-loss orders. In these tests status '3' is
    // resting, '0' all traded, 'b' waiting and 'c' triggered. A second call with the same n has
    // the same OrderID, so adding it again updates that record.
    static OrderRtn order(int n, char contingent, char status) {
        OrderRtn o;
        o.OrderID = kOrderIds[n];
        o.InstrumentID = "rb2409";
        o.ExchangeID = "SHFE";
        o.Direction = '0';
        o.OffsetFlag = '0';
        o.Volume = 1;
        o.LimitPrice = 3500;
        o.OrderPriceType = '2';
        o.TimeCondition = '3';
        o.HedgeFlag = '1';
        o.ContingentCondition = contingent;
        o.StopPrice = 3400;
        o.OrderStatus = status;
        o.OrderSubmitStatus = '3';
        o.InsertTimeEx = kTimes[n];
        return o;
    }
    // Builds parked order n with status '1', which the tests treat as not yet sent and therefore
    // open to withdrawal.
    static ParkedOrderRtn parked(int n) {
        ParkedOrderRtn p;
        // Parked orders sort by id, the greatest first.
        p.ParkedOrderID = std::to_string(kTimes[n]);
        p.InstrumentID = "rb2409";
        p.ExchangeID = "SHFE";
        p.Direction = '0';
        p.Volume = 1;
        p.Status = '1';
        return p;
    }
    // Zero hands is a valid argument: added to the book, such a record stands for the position
    // having been closed.
    static InvestorPosition position(int n, int hands) {
        return dock_test::longPosition(kInstruments[n], hands);
    }
    // Builds exercise n on the option. Result 'n' is an exercise not yet done, which can be
    // withdrawn; '0' is one that is done. The system id differs from ExecOrderID ("SA" against
    // "A"), so a cancellation that mixed up the two would show.
    static ExecOrder exercise(int n, char result) {
        ExecOrder o;
        o.InstrumentID = "m2505-C-3300";
        o.ExchangeID = "DCE";
        o.ExecOrderID = kOrderIds[n];
        o.ExecOrderSysID = std::string("S") + kOrderIds[n];
        o.ActionType = '1';
        o.ExecResult = result;
        o.InsertTimeEx = kTimes[n];
        return o;
    }
    // An empty string means that no toast is up, which is how the tests check that a choice went
    // through quietly.
    static std::string toast() {
        CustomToast* shown = CustomToast::current();
        return shown ? shown->text().toStdString() : std::string();
    }
    // The toast on screen holds finished text and no key, so the expected text is looked up from
    // the key in the same way as the menu entries.
    static std::string rowChangedText() {
        return NScrollControl::text("tradingRowChanged").toStdString();
    }
    // Dropping the held toast keeps one left by an earlier case from meeting the expectation of
    // the next.
    static void clearToast() { CustomToastHolder::GetInstance()._holder.reset(); }
    // A position reply lists every position held: the rows already in the book come again
    // before a new one ends the reply.
    static void positionReply(const InvestorPosition& added) {
        FuturesPositions& book = FuturesPositions::GetInstance();
        // The rows are copied out before any is added back, because adding writes to the book and
        // must not happen while its map is being walked.
        std::vector<InvestorPosition> held;
        for (const auto& [key, row] : book.positionMap)
            held.push_back(row.data);
        // Only the last row carries the notice. With A and B held and C added, the calls are A
        // without notice, B without notice, then C with it.
        for (const InvestorPosition& p : held)
            book.addPositionData(p, false);
        book.addPositionData(added, true);
    }

    // One table of the dock: how it is made, how a record reaches its book (and, with
    // `notify`, the notice of the change), the entry to choose and the ids it sent.
    struct Case {
        const char* name;
        // The widget has the window as its parent and is also put in a unique_ptr by the caller.
        // That is no double delete: a widget destroyed first takes itself off its parent.
        std::function<NScrollControl*(QWidget*)> make;
        // Without the notice a record goes in quietly, so several can be added and announced once,
        // with the last.
        std::function<void(int n, bool notify)> add;
        // A translation key and not the text on screen; chooseEntry() gets it as it stands.
        const char* entry;
        // Gives the ids as "A", "B" or "C" whatever kind of request the table sends, so that one
        // expectation fits all the tables.
        std::function<std::vector<std::string>()> sent;
    };
    // Lists the six tables. Their order is part of the contract: a test below picks them by index,
    // 0 for orders, 1 for condition orders and 4 for positions, so a new table belongs at the end.
    std::vector<Case> cases() {
        FuturesCommissionManager& orders = FuturesCommissionManager::GetInstance();
        // The field is a pointer to member, so the same helper reads the id out of cancellations,
        // changes and removals alike.
        const auto ids = [](const auto& list, auto field) {
            std::vector<std::string> out;
            for (const auto& r : list)
                out.push_back(r.*field);
            return out;
        };
        // The three tables of the orders book differ in their kind of order and what they send.
        const auto ofOrders = [&orders](const char* name,
                                        std::function<NScrollControl*(QWidget*)> make,
                                        char contingent, char status,
                                        std::function<std::vector<std::string>()> sent) {
            // The condition and status are captured by value, since this function's parameters are
            // gone when the closure runs. The book is a singleton, so a reference to it is fine.
            return Case{name, std::move(make),
                        [&orders, contingent, status](int n, bool notify) {
                            orders.addCommissionData(order(n, contingent, status), notify);
                        },
                        "transactionWithdrawASingle", std::move(sent)};
        };
        // Condition and stop-loss orders are withdrawn by an UpdatePLCondReq, not by the
        // InputOrderAction used for ordinary orders, so their tables share this reader.
        const auto changes = [this, ids] { return ids(sent_->changes, &UpdatePLCondReq::OrderID); };
        return {
            ofOrders(
                "orders", [](QWidget* p) { return new FutuCommissionPanel(p); }, '1', '3',
                [this, ids] { return ids(sent_->cancels, &InputOrderAction::OrderID); }),
            ofOrders(
                "condition", [](QWidget* p) { return new FutuConditionPanel(p); }, '5', 'b',
                changes),
            ofOrders(
                "stop-loss", [](QWidget* p) { return new FutuProfitLossPanel(p); }, '2', 'b',
                changes),
            {"parked", [](QWidget* p) { return new FutuPrepartionPanel(p); },
             [](int n, bool notify) {
                 FuturesPrepartionManager::GetInstance().addPrepartionData(parked(n), notify);
             },
             "transactionWithdrawASingle",
             [this, ids] {
                 // The removals carry ids such as "500", which are turned back into record names:
                 // "500" equals kTimes[0] and becomes "A". A name matches none of the times, so
                 // going on with the inner loop after a replacement does no harm.
                 std::vector<std::string> out =
                     ids(sent_->removals, &RemoveParkedOrder::ParkedOrderID);
                 // The parked ids are the records' times.
                 for (std::string& id : out)
                     for (int n = 0; n < 3; ++n)
                         if (id == std::to_string(kTimes[n])) id = kOrderIds[n];
                 return out;
             }},
            {"positions", [](QWidget* p) { return new FutuPositionPanel(p); },
             [](int n, bool notify) {
                 // With a notice the record must end a full reply that repeats the rows already
                 // held; without one it is simply put in.
                 if (notify)
                     positionReply(position(n, 2));
                 else
                     FuturesPositions::GetInstance().addPositionData(position(n, 2), false);
             },
             "OrderStatus_Closed",
             [this] {
                 // A close is sent as a new order that doesn't name the position, so the record is
                 // recognised by its instrument. An order for an instrument outside kInstruments
                 // would not appear in this list.
                 std::vector<std::string> out;
                 for (const InputOrder& o : sent_->orders)
                     for (int n = 0; n < 3; ++n)
                         if (o.InstrumentID == kInstruments[n]) out.push_back(kOrderIds[n]);
                 return out;
             }},
            {"exercise", [](QWidget* p) { return new FutuExerciseOrderPanel(p); },
             [](int n, bool notify) {
                 FuturesExerciseManager::GetInstance().addExerciseData(exercise(n, 'n'), notify);
             },
             "transactionWithdrawASingle", [this] { return exercises_->actions; }},
        };
    }
    // A fresh account: every book empty, nothing selected, nothing sent.
    void restart() {
        // The books are singletons and several cases run within one test, so what one case left
        // behind has to go before the next adds its records.
        FuturesCommissionManager::GetInstance().clearItemCommissionData();
        FuturesPrepartionManager::GetInstance().clearItemPrepartionData();
        FuturesPositions::GetInstance().clearOrder();
        FuturesExerciseManager::GetInstance().clearItemTradeData();
        FuturesPositions::GetInstance().positionsReady = true;
        FuturesSelection::GetInstance().clearSelect();
        *sent_ = SentOrders();
        // Emptied in place, as sent_ is above. The port registry shares these objects, so putting
        // new ones in the members would leave the tests reading recorders that nothing sends to.
        exercises_->actions.clear();
        clearToast();
        // Lets anything the clearing has queued run now, before the next case adds records or
        // builds its table.
        pump();
    }

    // A fresh account whose book holds records 0 and 1, and the case's table on screen.
    std::unique_ptr<NScrollControl> showTwo(const Case& c) {
        restart();
        // One notice serves both records. A then stands in row 0 and B in row 1.
        c.add(0, false);
        c.add(1, true);
        std::unique_ptr<NScrollControl> table(c.make(&engine_->window()));
        // The table needs a size and has to be shown and pumped before its rows have a place on
        // screen that can be right-clicked.
        table->resize(1400, 300);
        table->show();
        pump();
        return table;
    }

    // Points at the engine that open() returned; it is not owned here.
    engine::Engine* engine_ = nullptr;
    // Optional so that pump() and TearDown() can end the scope at a chosen moment and, in pump(),
    // begin it anew.
    std::optional<engine::Engine::Scope> scope_;
    // Shared with the port registry, which hands requests to the same object that the tests read.
    std::shared_ptr<SentOrders> sent_;
    std::shared_ptr<SentExercises> exercises_;
    QWidget* toastHost_ = nullptr;
};

// The menu opens on row 0 while the rows are A, B. Then C arrives and they become C, A, B. A menu
// that remembered the row number would now act on C; one that remembers the key still sends "A".
TEST_F(RowMenus, AChoiceActsOnTheRecordRightClickedAfterTheListReSorts) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<NScrollControl> table = showTwo(c);
        ASSERT_EQ(table->view()->model()->rowCount(), 2);
        QMenu* menu = openRowMenu(*table, 0);
        // A record that sorts above arrives while the menu is open.
        c.add(2, true);
        pump();
        // Makes sure the list really has changed under the open menu; otherwise the choice below
        // would prove nothing about re-sorting.
        ASSERT_EQ(table->view()->model()->rowCount(), 3);
        chooseEntry(menu, c.entry);
        pump();
        EXPECT_EQ(c.sent(), std::vector<std::string>{"A"});
        EXPECT_TRUE(toast().empty());
    }
}

// Here the record under the menu is filled, triggered, closed or removed before the choice. In the
// cases that keep B in the book, a choice that slipped to the neighbouring row would show up as
// "B" among the sent ids.
TEST_F(RowMenus, ARecordGoneOrChangedUnderTheMenuGetsNothingSentAndAToast) {
    FuturesCommissionManager& orders = FuturesCommissionManager::GetInstance();
    FuturesPositions& positions = FuturesPositions::GetInstance();
    struct Change {
        const char* name;
        int table;  // index into cases()
        std::function<void()> apply;
        bool turn;  // whether the loop turns before the choice
    };
    // The two timings test different things. Without a turn of the loop the table still shows the
    // old row, so the choice itself has to look at the book. With a turn the table has already
    // reloaded and the menu outlives the row it was opened on.
    const std::vector<Change> changes{
        // Filled in the same turn as the choice: the table's reload has not run yet.
        {"an order filled", 0, [&] { orders.futuRtnOrderCall(order(0, '1', '0')); }, false},
        {"the orders cleared", 0,
         [&] {
             // An empty reply in two steps: the book is cleared, then a call without a record
             // gives the notice.
             orders.clearItemCommissionData();
             orders.addCommissionData(std::nullopt, true);
         },
         true},
        {"a condition order triggered", 1,
         [&] { orders.addCommissionData(order(0, '5', 'c'), true); }, true},
        {"a position closed", 4, [&] { positions.addPositionData(position(0, 0), true); }, true},
    };
    // Kept in a variable because the loop holds references to its elements.
    const std::vector<Case> tables = cases();
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        const Case& c = tables[static_cast<std::size_t>(change.table)];
        const std::unique_ptr<NScrollControl> table = showTwo(c);
        QMenu* menu = openRowMenu(*table, 0);
        change.apply();
        if (change.turn) pump();
        chooseEntry(menu, c.entry);
        pump();
        // Both halves count: an order sent along with the toast would be as wrong as a refusal
        // without one.
        EXPECT_TRUE(c.sent().empty());
        EXPECT_EQ(toast(), rowChangedText());
    }
}

// The selection is a key: a reload that moves the selected row keeps it, one that drops its
// record drops the selection, and the bottom buttons act only on what is still selected.
TEST_F(RowMenus, TheSelectedRowsButtonsFollowTheRecordThroughReloads) {
    FuturesCommissionManager& orders = FuturesCommissionManager::GetInstance();
    FuturesSelection& selection = FuturesSelection::GetInstance();
    // Reads the selected role that the model reports for the first column, not the view's own
    // selection, so it checks what the table derives from the shared selection key.
    const auto selectedRows = [](NScrollControl& table) {
        std::vector<int> rows;
        const QAbstractItemModel* model = table.view()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 0).data(NScrollControl::kSelectedRole).toBool())
                rows.push_back(row);
        return rows;
    };
    restart();
    orders.addCommissionData(order(0, '1', '3'), false);
    orders.addCommissionData(order(1, '1', '3'), true);
    // On the stack but with a parent: it is destroyed at the end of the test, before the window,
    // and takes itself off the window's list of children.
    FutuCommissionPanel table(&engine_->window());
    // Row 1 is B, as 300 sorts below 500. The selection then holds the key "B" with kind 1, the
    // kind of the orders table.
    table.selectListSelect(1);
    ASSERT_TRUE(selection.isSelOrderItem("B", 1));
    // C sorts to the top, so B moves from row 1 to row 2. Had the selection been a row number, it
    // would now point at A.
    orders.addCommissionData(order(2, '1', '3'), true);
    pump();
    EXPECT_EQ(selectedRows(table), std::vector<int>{2});
    ASSERT_TRUE(table.withdrawButton()->isEnabled());
    table.withdrawButton()->click();
    ASSERT_EQ(sent_->cancels.size(), 1u);
    EXPECT_EQ(sent_->cancels[0].OrderID, "B");
    EXPECT_EQ(sent_->cancels[0].InstrumentID, "rb2409");
    // Filled before the table's reload has run: the button is still enabled, but nothing goes.
    orders.futuRtnOrderCall(order(1, '1', '0'));
    // click() runs the handler at once, without the loop turning, so the handler meets the new
    // state of the order while the button still has its old one. The count of cancellations stays
    // at 1.
    table.withdrawButton()->click();
    EXPECT_EQ(sent_->cancels.size(), 1u);
    EXPECT_EQ(toast(), rowChangedText());
    // Once the reload has run, the button catches up with the filled order and goes off.
    pump();
    EXPECT_FALSE(table.withdrawButton()->isEnabled());
    // The book empties: nothing is selected any more, the contract stays.
    orders.clearItemCommissionData();
    orders.addCommissionData(std::nullopt, true);
    pump();
    // A kind of -1 means that no row is selected. The contract is held apart from the row and must
    // outlast it.
    EXPECT_EQ(selection.selItemData.selKind, -1);
    ASSERT_NE(selection.getSelStockInfo(), nullptr);
    EXPECT_EQ(selection.getSelStockInfo()->strCode, "rb2409");

    // The position table's close buttons.
    restart();
    FuturesPositions& positions = FuturesPositions::GetInstance();
    // The rows are rb2409 with three hands and sc2409 with one. Row 0 is therefore rb2409, known
    // by the key "rb2409_0_1" and kind 0.
    positions.addPositionData(position(0, 3), false);
    positions.addPositionData(position(1, 1), true);
    FutuPositionPanel panel(&engine_->window());
    panel.selectListSelect(0);
    ASSERT_TRUE(selection.isSelOrderItem("rb2409_0_1", 0));
    positionReply(position(2, 1));
    // ag2412 has come in above, so the selected rb2409 is now row 1. No pump() comes before this
    // check: the position table is expected to follow its book at once, unlike the orders table
    // above.
    EXPECT_EQ(selectedRows(panel), std::vector<int>{1});
    // The number in the object name is the divisor. A third of three hands is one, which is the
    // volume expected below.
    auto* third = panel.findChild<QPushButton*>("futuClose_3");
    ASSERT_NE(third, nullptr);
    ASSERT_TRUE(third->isEnabled());
    third->click();
    pump();
    ASSERT_EQ(sent_->orders.size(), 1u);
    EXPECT_EQ(sent_->orders[0].InstrumentID, "rb2409");
    EXPECT_EQ(sent_->orders[0].Volume, 1);
    // The position is closed: nothing is selected and the buttons are off.
    positions.addPositionData(position(0, 0), true);
    // Checked without a pump() again: the record with zero hands has to drop the selection and
    // turn the buttons off straight away.
    EXPECT_EQ(selection.selItemData.selKind, -1);
    EXPECT_TRUE(selectedRows(panel).empty());
    EXPECT_FALSE(third->isEnabled());
}

// The order form's orange button withdraws the selected row as its book holds it at the press:
// an order by its own instrument whatever contract the dock has gone to since, and a row that
// has gone or can no longer be withdrawn gets nothing sent and a toast.
TEST_F(RowMenus, TheOrderFormWithdrawsTheSelectedRowAsItsBookHoldsItNow) {
    FuturesCommissionManager& orders = FuturesCommissionManager::GetInstance();
    FuturesPrepartionManager& parkedOrders = FuturesPrepartionManager::GetInstance();
    FuturesSelection& selection = FuturesSelection::GetInstance();
    StockInfo* rebar = StockData::GetInstance().getStock("rb2409.SHF");
    StockInfo* crude = StockData::GetInstance().getStock("sc2409.SHF");
    ASSERT_NE(rebar, nullptr);
    ASSERT_NE(crude, nullptr);
    // Gathers all three kinds of request, so a withdrawal sent by the wrong kind still shows. For
    // orders the instrument is added: "A@sc2409" would mean that the form had used the dock's
    // contract and not the order's own.
    const auto sentIds = [this] {
        std::vector<std::string> out;
        for (const InputOrderAction& c : sent_->cancels)
            out.push_back(c.OrderID + "@" + c.InstrumentID);
        for (const UpdatePLCondReq& c : sent_->changes)
            out.push_back(c.OrderID);
        for (const RemoveParkedOrder& r : sent_->removals)
            out.push_back(r.ParkedOrderID);
        return out;
    };
    struct Case {
        const char* name;
        // The kind tells the form which book to search: 1 for orders, 4 for parked orders, 5 for
        // condition orders and 6 for stop-loss orders.
        int kind;
        std::string id;
        std::function<void()> add;
        std::function<void()> change;  // none: the row is still there as it was
        // Empty means that the form must refuse. That one fact decides the expected answer of
        // selectedCancellable(), the requests and the outcome.
        std::vector<std::string> sent;
    };
    // An empty std::function tests as false, and so the loop skips the change step.
    const auto none = std::function<void()>{};
    const auto clearOrders = [&] {
        orders.clearItemCommissionData();
        orders.addCommissionData(std::nullopt, true);
    };
    // The parked order's id is its time as text, here "500". It is compared as sent, without being
    // turned back into "A".
    const std::string parkedId = std::to_string(kTimes[0]);
    const std::vector<Case> cases{
        {"an order",
         1,
         "A",
         [&] { orders.addCommissionData(order(0, '1', '3'), true); },
         none,
         {"A@rb2409"}},
        {"an order filled",
         1,
         "A",
         [&] { orders.addCommissionData(order(0, '1', '3'), true); },
         [&] { orders.futuRtnOrderCall(order(0, '1', '0')); },
         {}},
        {"an order gone",
         1,
         "A",
         [&] { orders.addCommissionData(order(0, '1', '3'), true); },
         clearOrders,
         {}},
        {"a parked order",
         4,
         parkedId,
         [&] { parkedOrders.addPrepartionData(parked(0), true); },
         none,
         {parkedId}},
        {"a parked order gone",
         4,
         parkedId,
         [&] { parkedOrders.addPrepartionData(parked(0), true); },
         [&] { parkedOrders.clearItemPrepartionData(); },
         {}},
        {"a condition order",
         5,
         "A",
         [&] { orders.addCommissionData(order(0, '5', 'b'), true); },
         none,
         {"A"}},
        {"a condition order triggered",
         5,
         "A",
         [&] { orders.addCommissionData(order(0, '5', 'b'), true); },
         [&] { orders.addCommissionData(order(0, '5', 'c'), true); },
         {}},
        {"a stop-loss order gone",
         6,
         "A",
         [&] { orders.addCommissionData(order(0, '2', 'b'), true); },
         clearOrders,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        c.add();
        // The row is selected together with rb2409. The dock then goes to sc2409, so the selected
        // record and the dock's contract differ when the button is pressed.
        selection.selectItem(c.id, c.kind, rebar, true);
        // The dock follows another contract; the row stays selected.
        selection.selectStockInfo(crude);
        if (c.change) c.change();
        FuturesOrderForm form;
        // The form's own answer to whether it can withdraw has to agree with what the press then
        // does. Nothing is pumped in between, so both depend on the book as it stands now.
        EXPECT_EQ(FuturesOrderForm::selectedCancellable(), !c.sent.empty());
        const FuturesOrderForm::Outcome outcome = form.tapClose();
        EXPECT_EQ(sentIds(), c.sent);
        // get_if gives null for any other outcome, so a missing toast is reported by the assertion
        // below and doesn't end in an exception.
        const auto* toast = std::get_if<FuturesOrderForm::Toast>(&outcome);
        if (c.sent.empty()) {
            ASSERT_NE(toast, nullptr);
            EXPECT_EQ(toast->key, "tradingRowChanged");
        } else {
            EXPECT_TRUE(std::holds_alternative<FuturesOrderForm::Nothing>(outcome));
        }
    }
}

// Each table's row menu by the record's state, every entry with its glyph beside it, and the
// menu of the free table area with its refresh.
TEST_F(RowMenus, EachRowMenuOffersItsEntriesWithTheirIcons) {
    using Icon = NScrollControl::MenuIcon;
    FuturesCommissionManager& orders = FuturesCommissionManager::GetInstance();
    // Each entry pairs a translation key with its glyph. These three recur in most of the cases
    // below.
    const std::pair<const char*, char32_t> quote{"advancedQuote", Icon::kQuote},
        refresh{"QRCodeR", Icon::kRefresh}, cancel{"transactionWithdrawASingle", Icon::kCancel};
    struct Case {
        const char* name;
        std::function<NScrollControl*(QWidget*)> make;
        std::function<void()> add;
        // In the order of the menu, since the loop compares the entries one by one by position.
        std::vector<std::pair<const char*, char32_t>> entries;
    };
    // Returns a closure that adds the record later, when restart() has emptied the books. The
    // condition and status are copied into it because the outer call has ended by then.
    const auto orderOf = [&orders](char contingent, char status) {
        return [&orders, contingent, status] {
            orders.addCommissionData(order(0, contingent, status), true);
        };
    };
    const auto ordersTable = [](QWidget* p) -> NScrollControl* {
        return new FutuCommissionPanel(p);
    };
    const auto conditionTable = [](QWidget* p) -> NScrollControl* {
        return new FutuConditionPanel(p);
    };
    const auto stopLossTable = [](QWidget* p) -> NScrollControl* {
        return new FutuProfitLossPanel(p);
    };
    const auto parkedOf = [](char status) {
        return [status] {
            ParkedOrderRtn p = parked(0);
            p.Status = status;
            FuturesPrepartionManager::GetInstance().addPrepartionData(p, true);
        };
    };
    const auto exerciseOf = [](char result) {
        return [result] {
            FuturesExerciseManager::GetInstance().addExerciseData(exercise(0, result), true);
        };
    };
    const auto positionOf = [](const char* instrument) {
        return [instrument] {
            FuturesPositions::GetInstance().addPositionData(dock_test::longPosition(instrument, 2),
                                                            true);
        };
    };
    // The position menu has its own order, with the quote last, and a refresh glyph different from
    // that of the other tables.
    const std::vector<std::pair<const char*, char32_t>> positionEntries{
        {"OrderStatus_Closed", Icon::kClose},
        {"Phone_Transaction_Menu_3_2", Icon::kStopLoss},
        {"QRCodeR", Icon::kPositionRefresh},
        {"advancedQuote", Icon::kQuote}};
    // An option position adds one entry at the end, for the exercise, and shares the rest with a
    // futures position.
    std::vector<std::pair<const char*, char32_t>> optionEntries = positionEntries;
    optionEntries.push_back({"exercise", Icon::kClose});
    const std::vector<Case> cases{
        {"a resting order", ordersTable, orderOf('1', '3'), {quote, refresh, cancel}},
        {"an order all traded", ordersTable, orderOf('1', '0'), {quote, refresh}},
        {"a waiting condition order",
         conditionTable,
         orderOf('5', 'b'),
         {quote, refresh, cancel, {"changeBtn", Icon::kModify}}},
        {"a triggered condition order", conditionTable, orderOf('5', 'c'), {quote, refresh}},
        {"a waiting stop-loss order", stopLossTable, orderOf('2', 'b'), {quote, refresh, cancel}},
        {"a cancelled stop-loss order", stopLossTable, orderOf('2', '5'), {quote, refresh}},
        {"a parked order not yet sent",
         [](QWidget* p) { return new FutuPrepartionPanel(p); },
         parkedOf('1'),
         {quote, refresh, cancel}},
        {"a parked order sent",
         [](QWidget* p) { return new FutuPrepartionPanel(p); },
         parkedOf('2'),
         {quote, refresh}},
        {"an exercise not yet done",
         [](QWidget* p) { return new FutuExerciseOrderPanel(p); },
         exerciseOf('n'),
         {quote, refresh, cancel}},
        {"an exercise done",
         [](QWidget* p) { return new FutuExerciseOrderPanel(p); },
         exerciseOf('0'),
         {quote, refresh}},
        {"a futures position", [](QWidget* p) { return new FutuPositionPanel(p); },
         positionOf("rb2409"), positionEntries},
        {"a long option position, in the options mode",
         [](QWidget* p) { return new FutuPositionPanel(p); },
         [positionOf] {
             // The mode has to be on for the exercise entry to be expected. The loop turns it off
             // before each case, so it doesn't carry over to a later one.
             FuturesSelection::GetInstance().selOptions = true;
             positionOf("m2505-C-3300")();
         },
         optionEntries},
    };
    // Checks that there is an icon, that the action names the glyph and that the pixels match a
    // fresh drawing. The glyph is checked as well because pictures alone can't tell two glyphs
    // that happen to draw alike. Both images are brought to one format, as QImage treats images of
    // different formats as unequal.
    const auto sameIcon = [](const QAction& action, char32_t glyph) {
        const QPixmap drawn = NScrollControl::menuIcon(glyph, 1.0);
        return !action.icon().isNull() &&
               action.property(NScrollControl::kMenuGlyphProperty).toUInt() ==
                   static_cast<uint>(glyph) &&
               action.icon()
                       .pixmap(drawn.size())
                       .toImage()
                       .convertToFormat(QImage::Format_ARGB32) ==
                   drawn.toImage().convertToFormat(QImage::Format_ARGB32);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        FuturesSelection::GetInstance().selOptions = false;
        c.add();
        const std::unique_ptr<NScrollControl> table(c.make(&engine_->window()));
        table->resize(1400, 300);
        table->show();
        pump();
        ASSERT_EQ(table->view()->model()->rowCount(), 1);
        QMenu* menu = openRowMenu(*table, 0);
        ASSERT_NE(menu, nullptr);
        const QList<QAction*> actions = menu->actions();
        // Must be an assertion that stops the test: the loop below uses the menu's index on the
        // list of expected entries, and a longer menu would read past its end.
        ASSERT_EQ(actions.size(), static_cast<qsizetype>(c.entries.size()));
        for (qsizetype i = 0; i < actions.size(); ++i) {
            const auto& [key, glyph] = c.entries[static_cast<std::size_t>(i)];
            SCOPED_TRACE(key);
            EXPECT_EQ(actions[i]->text(), NScrollControl::text(key));
            EXPECT_TRUE(sameIcon(*actions[i], glyph));
        }
        // No entry is chosen in this test, so the menu is removed by hand before the table's own
        // menu is asked for.
        delete menu;
        // Below the only row: the table's own menu.
        QTableView* view = table->view();
        // A point 40 pixels under the bottom edge of the only row, meant to lie in the free part
        // of the table, which is 300 high.
        const QPoint below(10, view->visualRect(view->model()->index(0, 0)).bottom() + 40);
        // The signal is raised directly, in place of a right-click with the mouse.
        Q_EMIT view->customContextMenuRequested(below);
        auto* area = table->findChild<QMenu*>("tradingAreaMenu");
        ASSERT_NE(area, nullptr);
        ASSERT_EQ(area->actions().size(), 1);
        EXPECT_EQ(area->actions()[0]->text(), NScrollControl::text("QRCodeR"));
        EXPECT_TRUE(sameIcon(*area->actions()[0], Icon::kRefresh));
        delete area;
    }
}

// A table's refresh, from its row menu: the row is let go, the contract stays selected, and the
// table's book and the funds are asked again.
TEST_F(RowMenus, EachTablesRefreshKeepsTheContractAndAsksItsBookAndTheFunds) {
    // Only this test watches the queries, so their recorder is installed here and not in SetUp().
    auto queries = std::make_shared<dock_test::SentQueries>();
    engine::PortRegistry::current().install<FuturesRequests>(queries);
    FuturesCommissionManager& orders = FuturesCommissionManager::GetInstance();
    struct Case {
        const char* name;
        std::function<NScrollControl*(QWidget*)> make;
        std::function<void()> add;
        const char* contract;
        // The queries in the exact order expected. Condition and stop-loss orders are asked for
        // together, whichever of the two tables is refreshed.
        std::vector<std::string> asked;
    };
    const std::vector<Case> cases{
        {"orders",
         [](QWidget* p) { return new FutuCommissionPanel(p); },
         [&] { orders.addCommissionData(order(0, '1', '3'), true); },
         "rb2409",
         {"orders", "funds"}},
        {"condition orders",
         [](QWidget* p) { return new FutuConditionPanel(p); },
         [&] { orders.addCommissionData(order(0, '5', 'b'), true); },
         "rb2409",
         {"condition", "stop-loss", "funds"}},
        {"stop-loss orders",
         [](QWidget* p) { return new FutuProfitLossPanel(p); },
         [&] { orders.addCommissionData(order(0, '2', 'b'), true); },
         "rb2409",
         {"condition", "stop-loss", "funds"}},
        {"parked orders",
         [](QWidget* p) { return new FutuPrepartionPanel(p); },
         [] { FuturesPrepartionManager::GetInstance().addPrepartionData(parked(0), true); },
         "rb2409",
         {"parked", "funds"}},
        {"positions",
         [](QWidget* p) { return new FutuPositionPanel(p); },
         [] { FuturesPositions::GetInstance().addPositionData(position(1, 2), true); },
         "sc2409",
         {"positions", "funds"}},
        {"exercise orders",
         [](QWidget* p) { return new FutuExerciseOrderPanel(p); },
         [] { FuturesExerciseManager::GetInstance().addExerciseData(exercise(0, 'n'), true); },
         "m2505-C-3300",
         {"exercise", "funds"}},
    };
    FuturesSelection& selection = FuturesSelection::GetInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        c.add();
        const std::unique_ptr<NScrollControl> table(c.make(&engine_->window()));
        table->resize(1400, 300);
        table->show();
        pump();
        ASSERT_EQ(table->view()->model()->rowCount(), 1);
        // Queries made while the table was being built and shown don't count; only those caused by
        // the refresh are compared.
        queries->sent.clear();
        chooseEntry(openRowMenu(*table, 0), "QRCodeR");
        pump();
        EXPECT_EQ(queries->sent, c.asked);
        // The row is let go but its contract stays. The positions case uses sc2409 and the
        // exercise case the option, so a contract left over from the case before would be noticed.
        EXPECT_EQ(selection.selItemData.selKind, -1);
        ASSERT_NE(selection.getSelStockInfo(), nullptr);
        EXPECT_EQ(selection.getSelStockInfo()->strCode, c.contract);
    }
}

// The position bar's fractions round up: one hand closes whole, five close two, three or five.
TEST_F(RowMenus, ThePositionBarClosesItsFractionRoundedUp) {
    struct Case {
        int held;
        int divisor;
        int closed;
    };
    // The volume is the hands held divided by the divisor, rounded up. Five hands give 5/3 = 1.67,
    // so 2, and 5/2 = 2.5, so 3. One hand gives 1 for each divisor, where rounding down would give
    // 0 for a third or a half.
    const Case cases[] = {{1, 3, 1}, {1, 2, 1}, {1, 1, 1}, {5, 3, 2}, {5, 2, 3}, {5, 1, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.held) + " held, 1/" + std::to_string(c.divisor));
        restart();
        FuturesPositions::GetInstance().addPositionData(position(0, c.held), true);
        FutuPositionPanel panel(&engine_->window());
        panel.selectListSelect(0);
        auto* button = panel.findChild<QPushButton*>(QString("futuClose_%1").arg(c.divisor));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        button->click();
        pump();
        // restart() has emptied the recorder, so exactly one order here means that one press sent
        // one close.
        ASSERT_EQ(sent_->orders.size(), 1u);
        EXPECT_EQ(sent_->orders[0].InstrumentID, "rb2409");
        EXPECT_EQ(sent_->orders[0].Volume, c.closed);
    }
}

// 修改 opens the modify dialog of the condition order right-clicked, wherever the list has moved
// it.
TEST_F(RowMenus, ModifyOpensTheDialogOfTheConditionOrderRightClicked) {
    FuturesCommissionManager& orders = FuturesCommissionManager::GetInstance();
    restart();
    orders.addCommissionData(order(0, '5', 'b'), false);
    orders.addCommissionData(order(1, '5', 'b'), true);
    FutuConditionPanel table(&engine_->window());
    table.resize(1400, 300);
    table.show();
    pump();
    // Row 0 is A at this moment. C then arrives above it, so a dialog opened by row number would
    // show C.
    QMenu* menu = openRowMenu(table, 0);
    orders.addCommissionData(order(2, '5', 'b'), true);
    pump();
    chooseEntry(menu, "changeBtn");
    pump();
    Navigator* navigator = Navigator::of(&engine_->window());
    ASSERT_NE(navigator, nullptr);
    // The dialog's route has to be on top of the window's navigator; the cast gives null for any
    // other route, or if there is none.
    ASSERT_NE(dynamic_cast<FutuConditionModify*>(navigator->top()), nullptr);
    // The panel has no meta-object of its own: it is found by name.
    auto* dialog = static_cast<FutuConditionModifyPanel*>(
        engine_->window().findChild<QWidget*>("futuConditionModifyPanel"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->state().selID, "A");
    // Opening the dialog only shows the order; no change may be sent before the user confirms one.
    EXPECT_TRUE(sent_->changes.empty());
    // The dialog is closed, and the loop turned once more, while the table it was opened from
    // still exists, since that table is destroyed at the end of the test.
    navigator->pop();
    pump();
}

// The close confirmation sends the hands it showed, even when the position grew meanwhile.
TEST_F(RowMenus, TheCloseConfirmationSendsTheHandsItShowed) {
    restart();
    // SetUp() turned the confirmation off; this test needs the dialog. The next test's SetUp()
    // turns it off again.
    SettingData::GetInstance().tradeConfirmation.value(true);
    FuturesPositions& positions = FuturesPositions::GetInstance();
    positions.addPositionData(position(0, 2), true);
    FutuPositionPanel table(&engine_->window());
    table.resize(1400, 300);
    table.show();
    pump();
    chooseEntry(openRowMenu(table, 0), "OrderStatus_Closed");
    pump();
    auto* dialog = engine_->window().findChild<FutuTraDialog*>();
    ASSERT_NE(dialog, nullptr);
    // Closing a long sells: the direction reads as the order form's close does.
    QStringList texts;
    // The texts of all labels are joined, so the check doesn't depend on which label shows the
    // direction. The other direction has to be absent too, and the whole text is printed on
    // failure.
    for (const QLabel* label : dialog->findChildren<QLabel*>())
        texts << label->text();
    const QString all = texts.join('\n');
    EXPECT_TRUE(all.contains(S().nTransactionTitle_7())) << all.toStdString();
    EXPECT_FALSE(all.contains(S().nTransactionTitle_6())) << all.toStdString();
    // The position grows from two hands to five while the dialog is open. The order must still be
    // for the two that the user saw and agreed to.
    positions.addPositionData(position(0, 5), true);
    QTest::mouseClick(dialog->okButton()->inkWell(), Qt::LeftButton);
    // The scope is closed while the loop runs, as in pump(), but here the loop runs for 400 ms, so
    // that work held back by a timer also gets its turn before the order is checked.
    scope_.reset();
    QTest::qWait(400);
    scope_.emplace(*engine_);
    ASSERT_EQ(sent_->orders.size(), 1u);
    EXPECT_EQ(sent_->orders[0].InstrumentID, "rb2409");
    EXPECT_EQ(sent_->orders[0].Volume, 2);
}

}  // namespace
}  // namespace quillon
