// The simulated screens in a window: the dock's tabs and cards, the order tables with their
// close and cancel confirmations, the order form across an instrument change, the stop checks
// in whole ticks and the picker without varieties.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QSignalSpy>
#include <QTableView>
#include <QTimeZone>
#include <QtTest/QTest>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

#include "app/DataBase/account/rank_mgr.h"
#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/catalogue/time_zone_data.h"
#include "app/DataBase/economic_calendar/calendar_date_model.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/quotes/advanced_quote.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/DataBase/trading/simulated/simulated_cache.h"
#include "app/DataBase/trading/simulated/simulated_manager.h"
#include "app/DataBase/trading/simulated_records.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/remind_data.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/chart/quickorder/chart_quick_order_panel.h"
#include "app/PCUI/rank/rank_page.h"
#include "app/PCUI/shell/shell_widgets.h"
#include "app/PCUI/tests/trading_dock/dock_test_support.h"
#include "app/PCUI/trading/simulated/simulated_dock.h"
#include "app/PCUI/trading/simulated/simulated_modify.h"
#include "app/PCUI/trading/simulated/simulated_order_panel.h"
#include "app/PCUI/trading/simulated/simulated_record_tables.h"
#include "app/PCUI/trading/simulated/simulated_sel_code_button.h"
#include "app/PCUI/trading/simulated/simulated_transaction.h"
#include "app/PCUI/trading/simulated/transaction_entry.h"
#include "app/PCUI/watchlist/watch_widgets.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/my_ink_well.h"
#include "app/UI/common/buttons/my_text_button.h"
#include "app/UI/common/controls/my_expansion_panel_list.h"
#include "app/UI/common/dialogs/custom_toast.h"
#include "app/UI/common/dialogs/futu_tra_dialog.h"
#include "app/UI/common/dialogs/home_context.h"
#include "app/UI/common/inputs/box_input_fields.h"
#include "app/UI/common/routes/navigator.h"
#include "app/UI/common/tests/picture_ink.h"
#include "app/generated/l10n.h"
#include "engine/core/engine_window.h"
#include "engine/core/ports.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using namespace std::chrono_literals;
using net_test::Posts;
constexpr auto kFX = StockAccountType::StockAccountType_FXSpot;
constexpr auto kFn = StockAccountType::StockAccountType_FnFut;

// Stands in for the gateway: nothing is sent or answered. Most requests become one line of text
// that starts with the request's number, so a test can compare the whole sequence; placed orders
// are kept whole, because tests look at single fields.
class Sent : public SimulatedRequests {
  public:
    void sendPlaceOrder(const SimulatedOrderData& o) override { orders.push_back(o); }
    void sendApplyAccount(int kind, const std::string&) override {
        sent.push_back("31001 " + std::to_string(kind));
    }
    void sendApplyMoney(const std::string& a) override { sent.push_back("30019 " + a); }
    void sendReacquireOrder() override {}
    void sendCloseOrder(const std::string&, const std::string& id) override {
        sent.push_back("30013 " + id);
    }
    void sendWithdraw(const std::string&, const std::string& id) override {
        sent.push_back("30004 " + id);
    }
    void sendChangeOrder(const std::string& id, double sl, double tp) override {
        sent.push_back(fmt::format("30014 {} {} {}", id, sl, tp));
    }
    // The text follows the order of the arguments: times then account here, account then times for
    // the settlement.
    void sendHistoryOrder(std::int64_t start, std::int64_t end, const std::string& a) override {
        sent.push_back(fmt::format("31002 {} {} {}", start, end, a));
    }
    void sendTDSettle(const std::string& a, std::int64_t start, std::int64_t end) override {
        sent.push_back(fmt::format("31006 {} {} {}", a, start, end));
    }
    std::vector<std::string> sent;
    std::vector<SimulatedOrderData> orders;
};

// Opens a main window with one spot pair, one foreign future and one A-share in the catalogue.
// Only the spot account is open at the start, so tests of the other types either open one first or
// check what happens without it.
class SimulatedScreens : public net_test::Windows {
  protected:
    void SetUp() override {
        engine::Engine& e = open("main");
        scope_.emplace(e);
        // Another suite of this program may have left English loaded.
        S::load(intl::supportedLocales()[1]);
        e.window().resize(1600, 900);
        e.window().show();
        sent_ = std::make_shared<Sent>();
        engine::PortRegistry::current().install<SimulatedRequests>(sent_);
        UserData& user = UserData::GetInstance();
        user.setUserID(12);
        user.setIsVisitor(false);
        user.setDataFinish(true);
        StockData& data = StockData::GetInstance();
        data.setLoaded(true);
        // Adds an instrument with d decimals, whose name is its code followed by 名. It is found
        // later as code.market, for example EURUSD.FXCM. The catalogue takes ownership.
        const auto add = [&](const char* code, const char* market, StockAccountType type, int d) {
            auto stock = std::make_unique<StockInfo>();
            stock->init(false, true, d, 0, std::string(code) + "名", code, "USD", market, "T");
            stock->eAccountType = type;
            data.addStock(std::move(stock));
        };
        add("EURUSD", "FXCM", kFX, 4);
        add("GC", "CMX", kFn, 2);
        add("600519", "SH", StockAccountType::StockAccountType_SHSZ, 2);
        SimulatedManager::GetInstance().arrStockAccount[kFX] = "12.FXSpot";
    }
    // The scope refers to the base class's engine, so it is left before the base class tears its
    // windows down.
    void TearDown() override {
        scope_.reset();
        Windows::TearDown();
    }
    QWidget& root() { return engines_.front()->window(); }
    // Dereferences the lookup without a check, so the key has to be one that the test or SetUp()
    // added.
    static StockInfo& stock(const std::string& key) {
        return *StockData::GetInstance().getStock(key);
    }
    // Runs the event loop for the given time outside the engine's scope. Work that the screens put
    // off to the next turn, such as table refreshes, and timed work, such as closing routes,
    // happens only here.
    void pump(int ms = 50) {
        scope_.reset();
        QTest::qWait(ms);
        scope_.emplace(*engines_.front());
    }
    // Feeds one order report straight into the books, as if the gateway had sent it. In these
    // tests status '0' is a pending order, '2' an open one, '4' a cancelled one and '6' a closed
    // one. Reporting the same id again changes that order.
    static void report(const char* id, char status, char side, const char* code = "EURUSD",
                       const char* market = "FXCM", std::int64_t at = 1'700'000'000'000) {
        OrderCallback o;
        o.strOrderID = id;
        o.strCode = code;
        o.strMarket = market;
        o.iStatus = status;
        o.iDirection = side;
        o.oderType = '0';
        o.iQuantity = o.iAvailable = 100000;
        o.iOrderTime = at;
        o.fPrice = o.fTradePrice = 1.1;
        o.fMultiplier = 1;
        o.strAccount = "12.FXSpot";
        SimulatedManager::GetInstance().dealWithHistoryOrder(o);
    }
    // The value texts of the confirmation on show.
    QStringList confirmValues() {
        QStringList values;
        if (auto* dialog = root().findChild<FutuTraDialog*>())
            for (QLabel* label : dialog->findChildren<QLabel*>("confirmValue"))
                values << label->text();
        return values;
    }

    std::optional<engine::Engine::Scope> scope_;
    std::shared_ptr<Sent> sent_;
};

// Gold has five content tabs where the others have four. Leaving gold on its fifth tab, which the
// next type does not have, must end on tag 2, and coming back to gold must give tag 3 and not the
// tab used in between.
TEST_F(SimulatedScreens, TheDockOpensOnForeignFuturesAndKeepsATabPerAccountType) {
    SimulatedPage page(&root());
    page.resize(1400, 262);
    page.show();
    SimulatedContentPanel& content = *page.contentPanel();
    EXPECT_NE(dynamic_cast<SimulatedOrderPanel*>(content.table()), nullptr);
    EXPECT_EQ(content.findChildren<TapBox*>(QRegularExpression("^simContentTab")).size(), 4);
    page.funcPanel()->updateBarSelect(3);  // 黄金
    pump();
    EXPECT_EQ(content.findChildren<TapBox*>(QRegularExpression("^simContentTab")).size(), 5);
    content.callShowContainer(4);
    page.funcPanel()->updateBarSelect(1);
    pump();
    EXPECT_EQ(SimulatedCache::GetInstance().getSelectContentTag(), 2);
    content.callShowContainer(1);
    pump();
    EXPECT_NE(dynamic_cast<SimulatedNoDealOrderPanel*>(content.table()), nullptr);
    page.funcPanel()->updateBarSelect(3);
    pump();
    EXPECT_EQ(SimulatedCache::GetInstance().getSelectContentTag(), 3);
    // The A-share card has no leverage.
    EXPECT_EQ(page.funcPanel()->card(2)->findChild<QLabel*>("simFigure4"), nullptr);
    EXPECT_NE(page.funcPanel()->card(1)->findChild<QLabel*>("simFigure4"), nullptr);
}

// An order placed from this window, from a chart as from the dock, turns the dock to the tab of
// its account; reports of orders placed elsewhere leave the tab alone.
TEST_F(SimulatedScreens, TheDockShowsTheAccountAnOrderPlacedHereWentTo) {
    SimulatedPage page(&root());
    page.resize(1400, 262);
    page.show();
    pump();
    ASSERT_EQ(page.funcPanel()->shownTab(), 0);  // 国际期货
    report("E1", '2', 'B');
    pump();
    EXPECT_EQ(page.funcPanel()->shownTab(), 0) << "an order of another window";

    // Registers the client id as sent from here. The dock turns only for a report that carries
    // such an id, and the first order, E1, carried none.
    SimulatedManager::GetInstance().orderSent("cE2", "12.FXSpot");
    // Filled in by hand, because the report() helper leaves the client id empty.
    OrderCallback placed;
    placed.strOrderID = "E2";
    placed.strClientOrderID = "cE2";
    placed.strCode = "EURUSD";
    placed.strMarket = "FXCM";
    placed.iStatus = '2';
    placed.iDirection = 'B';
    placed.iQuantity = placed.iAvailable = 100000;
    placed.iOrderTime = 1'700'000'000'000;
    placed.strAccount = "12.FXSpot";
    SimulatedManager::GetInstance().dealWithHistoryOrder(placed);
    pump();
    EXPECT_EQ(page.funcPanel()->shownTab(), 1);  // 外汇现货
    EXPECT_EQ(SimulatedCache::GetInstance().selectStockAccountType, kFX);
    auto* table = dynamic_cast<SimulatedOrderPanel*>(page.contentPanel()->table());
    ASSERT_NE(table, nullptr);
    // Both orders are on the spot account, so the table holds E1 too: that report was recorded
    // even though it did not turn the dock.
    EXPECT_EQ(table->model()->rows().size(), 2u);
}

TEST_F(SimulatedScreens, AnAccountNotOpenedShowsItsCardAndOpensFromIt) {
    // Without the confirmation, opening an account sends its request directly and no dialog has to
    // be answered.
    SettingData::GetInstance().tradeConfirmation.value(false);
    SimulatedOrderPanel table(kFn, false, &root());
    table.resize(800, 200);
    table.show();
    ASSERT_NE(table.emptyContent(), nullptr);
    EXPECT_EQ(table.emptyContent()->objectName(), "simOpenAccountCard");
    // Above the table's own empty text and over the whole body, after the layout settles.
    table.resize(900, 240);
    pump();
    const QWidget* viewport = table.view()->viewport();
    // The last child of a widget is painted on top, so the card lies above whatever else the table
    // draws in its body, and it must cover the body exactly after the resize.
    EXPECT_EQ(table.emptyContent()->geometry(), viewport->rect());
    EXPECT_EQ(viewport->children().constLast(), table.emptyContent());
    table.openAccount();
    EXPECT_EQ(sent_->sent, (std::vector<std::string>{"31001 4"}));
    // Plays the gateway's answer: the account appears in the books and the notice is posted. The
    // table must swap the card for its empty text within the post, without a turn of the event
    // loop.
    SimulatedManager::GetInstance().arrStockAccount[kFn] = "12.FnFut";
    post(topics::kUpdateTransaction);
    EXPECT_EQ(table.emptyContent()->objectName(), "simEmptyOrders");
    // The card's money button opens the account first, asked without a dialog here.
    SimulatedAccountPanel card(StockAccountType::StockAccountType_SHSZ, &root());
    card.getMoney();
    pump();
    EXPECT_EQ(sent_->sent.back(), "31001 2");

    // An opened account asks for practice money below its threshold; above it the rule shows
    // as the forms' centred tip and nothing is sent.
    HomeContext::setBuildContext(&root());
    SimulatedAccountPanel spot(kFX, &root());
    // The first value is the equity the threshold is compared with: 999 still allows a request and
    // 5000 does not. The count is taken before the second try, since the list already holds
    // earlier requests.
    SimulatedManager::GetInstance().arrSimulateData[kFX] = {999, 999, 100, 0, 0};
    spot.getMoney();
    EXPECT_EQ(sent_->sent.back(), "30019 12.FXSpot");
    SimulatedManager::GetInstance().arrSimulateData[kFX] = {5000, 5000, 100, 0, 0};
    const std::size_t before = sent_->sent.size();
    spot.getMoney();
    pump();
    EXPECT_EQ(sent_->sent.size(), before);
    ASSERT_NE(CustomToast::current(), nullptr);
    EXPECT_EQ(CustomToast::current()->text(), S().requestMontyTips());
}

// The words of the empty table stand out from its ground in both skins, for an account not
// yet opened as for one without orders.
TEST_F(SimulatedScreens, TheEmptyTablesWordsReadOnItsGroundInBothSkins) {
    // Looks at the painted pixels, because a colour taken from the widget would not show whether
    // the words really differ from what lies behind them.
    const auto lightness = [](const QColor& c) { return static_cast<double>(c.lightnessF()); };
    struct Case {
        int skin;
        bool opened;
    };
    // Covers both skins, each with and without an account, since the two states show different
    // words in the same place.
    for (const Case c : {Case{0, false}, Case{1, false}, Case{0, true}, Case{1, true}}) {
        SCOPED_TRACE(::testing::Message() << "skin " << c.skin << (c.opened ? " opened" : ""));
        SkinMgr::setSkinIndex(c.skin);
        S::load(intl::supportedLocales()[0]);
        auto& accounts = SimulatedManager::GetInstance().arrStockAccount;
        if (c.opened)
            accounts[kFn] = "12.FnFut";
        else
            accounts.erase(kFn);
        SimulatedOrderPanel table(kFn, false, &root());
        table.resize(800, 200);
        table.show();
        pump();
        ASSERT_NE(table.emptyContent(), nullptr);
        // The label is found by its text in the loaded language, so the assertion below also
        // proves that the right message is shown for the state.
        const QString words =
            c.opened ? S().phone_order_empty_tips() : S().SimulatedAccountTips_3();
        QLabel* tip = nullptr;
        for (QLabel* label : table.emptyContent()->findChildren<QLabel*>())
            if (label->text() == words) tip = label;
        ASSERT_NE(tip, nullptr) << words.toStdString();
        // Only the label's own area is pictured, so the card's button or border cannot lend it
        // contrast.
        const QImage shot = table.emptyContent()->grab(tip->geometry()).toImage();
        const QColor ground = SkinMgr::Panel();
        double farthest = 0;
        // Letter edges are blended with the ground, so an average would say little. The pixel
        // farthest from the ground in lightness stands for the letters' colour and must differ by
        // 0.35 on a scale from 0 to 1.
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                farthest = std::max(farthest,
                                    std::abs(lightness(shot.pixelColor(x, y)) - lightness(ground)));
        EXPECT_GE(farthest, 0.35) << words.toStdString();
    }
    // Skin, account and language are shared by the whole program, so they are put back for the
    // tests that follow.
    SkinMgr::setSkinIndex(0);
    SimulatedManager::GetInstance().arrStockAccount.erase(kFn);
    S::load(intl::supportedLocales()[1]);
}

// One order is open and one pending, and each table must show only its own kind. Closing an open
// order and cancelling a pending one use the same kind of dialog but different words.
TEST_F(SimulatedScreens, OpenAndPendingOrdersAndTheirConfirmations) {
    report("F1", '2', 'B');
    report("P1", '0', 'S');
    SimulatedOrderPanel open(kFX, false, &root());
    SimulatedNoDealOrderPanel pending(kFX, &root());
    // Each quote asks for a refresh, taken once per turn of the event loop; the same orders
    // change in place, so hover and selection stay while quotes tick.
    QSignalSpy resets(open.model(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(open.model(), &QAbstractItemModel::dataChanged);
    QSignalSpy pendingResets(pending.model(), &QAbstractItemModel::modelReset);
    // Each turn posts three notices. The change count is still the old one before pump() and one
    // higher after it, so three requests make one refresh; doing it twice shows that the table
    // asks again after the first.
    for (int turn = 0; turn < 2; ++turn) {
        for (int i = 0; i < 3; ++i)
            post(topics::kUpdateOrder, 2);
        EXPECT_EQ(changes.count(), turn);
        pump();
        EXPECT_EQ(changes.count(), turn + 1);
    }
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(pendingResets.count(), 0);
    ASSERT_EQ(open.model()->rows().size(), 1u);
    ASSERT_EQ(pending.model()->rows().size(), 1u);
    EXPECT_EQ(open.model()->data(open.model()->index(0, 6), Qt::DisplayRole).toString(), "多");

    // F1 was bought, so closing it is a sale and the dialog names the opposite side. Its quantity
    // of 100000 reads as 1 lot.
    open.close("F1");
    pump();
    EXPECT_EQ(confirmValues(), (QStringList{"模拟账号", "EURUSD名", "做空", "平仓", "1手"}));
    QTest::mouseClick(root().findChild<FutuTraDialog*>()->okButton()->inkWell(), Qt::LeftButton);
    pump(400);
    EXPECT_EQ(sent_->sent, (std::vector<std::string>{"30013 F1"}));

    // A cancel names the order's own side and what it does.
    pending.close("P1");
    pump();
    EXPECT_EQ(confirmValues(), (QStringList{"模拟账号", "EURUSD名", "做空", "撤单"}));
    EXPECT_EQ(root().findChild<FutuTraDialog*>()->titleShow(), "撤单");

    // Another order changes the rows: the table resets.
    report("F2", '2', 'B');
    // A row was added, which cannot be shown by changing rows in place, so the model resets
    // exactly once.
    post(topics::kUpdateOrder, 2);
    pump();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(open.model()->rows().size(), 2u);
}

// The row menu keeps the order's id: a report that re-sorts the list under it still closes the
// order right-clicked, and an order that went or changed before the choice or before its
// confirmation gets nothing sent and a toast.
TEST_F(SimulatedScreens, RowMenusActOnTheOrderRightClickedWhateverTheReportsDo) {
    HomeContext::setBuildContext(&root());
    const auto toast = [] {
        CustomToast* shown = CustomToast::current();
        return shown ? shown->text().toStdString() : std::string();
    };
    // Presses the button of the open confirmation, so a dialog must be on show when it is called.
    const auto confirm = [&] {
        QTest::mouseClick(root().findChild<FutuTraDialog*>()->okButton()->inkWell(),
                          Qt::LeftButton);
        pump(400);
    };
    constexpr std::int64_t t = 1'700'000'000'000;
    // The table puts the newest order first, so F1 starts in row 0 with F2, one second older,
    // below it.
    report("F1", '2', 'B', "EURUSD", "FXCM", t);
    report("F2", '2', 'B', "EURUSD", "FXCM", t - 1000);
    SimulatedOrderPanel open(kFX, false, &root());
    open.resize(1400, 300);
    open.show();
    pump();
    ASSERT_EQ(open.model()->rows().size(), 2u);
    ASSERT_EQ(open.model()->rows()[0].orderId, "F1");
    QMenu* menu = dock_test::openRowMenu(open, 0);
    // A newer order sorts above while the menu is open.
    report("F3", '2', 'B', "EURUSD", "FXCM", t + 1000);
    post(topics::kUpdateOrder, 2);
    pump();
    ASSERT_EQ(open.model()->rows()[0].orderId, "F3");
    // F3 now holds row 0, where the menu was opened. A menu that remembered the row would close
    // F3; the request must still name F1.
    dock_test::chooseEntry(menu, "OrderStatus_Closed");
    pump();
    confirm();
    EXPECT_EQ(sent_->sent, (std::vector<std::string>{"30013 F1"}));

    // Closed by the gateway while its menu is open, the table not yet reset.
    menu = dock_test::openRowMenu(open, 2);
    // Row 2 is F2: F1 keeps its place because only a request to close it was sent, with no report
    // back. F2 is then reported closed without pumping, so the row on screen is out of date when
    // the entry is chosen.
    report("F2", '6', 'B', "EURUSD", "FXCM", t - 1000);
    dock_test::chooseEntry(menu, "OrderStatus_Closed");
    pump();
    EXPECT_EQ(root().findChild<FutuTraDialog*>(), nullptr);
    EXPECT_EQ(toast(), S().messageByName("tradingRowChanged").toStdString());

    // A pending order that fills while its cancel waits for the confirmation.
    CustomToastHolder::GetInstance()._holder.reset();
    report("P1", '0', 'S');
    SimulatedNoDealOrderPanel pending(kFX, &root());
    pending.close("P1");
    pump();
    // The dialog is already open when the order fills. Its id still exists in the books, so a
    // check for the id alone would let the cancel through; the status has to be compared as well.
    report("P1", '2', 'S');
    confirm();
    EXPECT_EQ(sent_->sent, (std::vector<std::string>{"30013 F1"}));
    EXPECT_EQ(toast(), S().messageByName("tradingRowChanged").toStdString());
    // The build context points at this test's window and is cleared before the window goes.
    HomeContext::setBuildContext(nullptr);
}

TEST_F(SimulatedScreens, AnotherInstrumentStartsAFreshOrder) {
    // Fills every field with a value that would be wrong for the next instrument. After the change
    // to an A-share the type is back to 0, the texts are gone, the short button is hidden and the
    // unit is shares.
    SimulatedTransactionShow form(stock("EURUSD.FXCM"), {}, &root());
    EXPECT_TRUE(form.emptyTip()->isVisibleTo(&form));
    form.selectOrderType(2);
    form.priceInput()->updateText("1.0875", true);
    form.numInput()->updateText("0.29", true);
    form.stopInput()->updateText("1.05", true);
    form.profitInput()->updateText("1.2", true);
    form.onChangeInfo(stock("600519.SH"));
    EXPECT_EQ(form.orderType(), 0);
    EXPECT_TRUE(form.numInput()->field()->text().isEmpty());
    EXPECT_TRUE(form.stopInput()->field()->text().isEmpty());
    EXPECT_FALSE(form.shortButton()->isVisibleTo(&form));
    EXPECT_EQ(form.unit(), "股");
    SettingData::GetInstance().tradeConfirmation.value(false);
    stock("600519.SH").tAdvQuote->fPrice = 1650;
    form.numInput()->updateText("100", true);
    form.showCupertinoDialog(true);
    pump();
    // The order is the proof that nothing hidden was carried over: no stops are sent, the price is
    // the A-share's own and 100 shares stay 100, with no conversion from lots.
    ASSERT_EQ(sent_->orders.size(), 1u);
    EXPECT_EQ(sent_->orders[0].type, "0");
    EXPECT_EQ(sent_->orders[0].fPrice, 1650);
    EXPECT_EQ(sent_->orders[0].fStopLoss, 0);
    EXPECT_EQ(sent_->orders[0].fTakeProfit, 0);
    EXPECT_EQ(sent_->orders[0].iQuantity, 100);
}

TEST_F(SimulatedScreens, AMarketOrderQuotesTheAskToBuyAndSendsThePriceInTheDecimals) {
    SettingData::GetInstance().tradeConfirmation.value(false);
    StockInfo& gold = stock("GC.CMX");
    SimulatedManager::GetInstance().arrStockAccount[kFn] = "12.Future";
    auto quote = std::make_shared<AdvancedQuote>();
    // As the scaled quote reads back: 2330.3399999999997.
    quote->fPrice = static_cast<double>(2330'340'000) * 0.000001;
    quote->fBid = 2330.3;
    quote->fAsk = 2330.4;
    gold.tAdvQuote = quote;
    gold.strBid = "2330.30";
    gold.strAsk = "2330.40";
    SimulatedTransactionShow form(gold, {}, &root());
    // Buying shows the ask and selling the bid, each as the text the quote carries and not a
    // number formatted again.
    EXPECT_EQ(form.quoteOf(true), "2330.40");
    EXPECT_EQ(form.quoteOf(false), "2330.30");
    form.numInput()->updateText("1", true);
    form.showCupertinoDialog(true);
    pump();
    ASSERT_EQ(sent_->orders.size(), 1u);
    // The price sent is the last price, not the ask on show. It is compared exactly, so it must
    // have been rounded to the instrument's two decimals; the raw 2330.3399999999997 would fail.
    EXPECT_EQ(sent_->orders[0].fPrice, 2330.34);
}

// Three tries on one form: a quantity of 0 and a missing price each leave a reminder and send
// nothing, and only the third produces an order. The form's order type 2 is sent as type "4".
TEST_F(SimulatedScreens, TheFormRefusesAnEmptyQuantityAndSendsABreakthrough) {
    SettingData::GetInstance().tradeConfirmation.value(false);
    Posts posts({topics::kAddRemindInfo});
    SimulatedTransactionShow form(stock("EURUSD.FXCM"), {}, &root());
    form.numInput()->updateText("0", true);
    form.showCupertinoDialog(true);
    form.selectOrderType(1);
    form.numInput()->updateText("0.29", true);
    form.showCupertinoDialog(false);
    EXPECT_EQ(posts.reminders(RemindType::info),
              (std::vector<std::string>{"手数不为空", "价格不能为空"}));
    form.selectOrderType(2);
    form.priceInput()->updateText("1.0875", true);
    form.showCupertinoDialog(false);
    pump();
    ASSERT_EQ(sent_->orders.size(), 1u);
    EXPECT_EQ(sent_->orders[0].type, "4");
    EXPECT_EQ(sent_->orders[0].strDirection, "S");
    // 0.29 lots of 100000 are 29000. As doubles the product falls just short of that, so cutting
    // it to a whole number would send 28999; the form has to round.
    EXPECT_EQ(sent_->orders[0].iQuantity, 29000);
    EXPECT_DOUBLE_EQ(sent_->orders[0].fPrice, 1.0875);
}

// A long order is measured from the bid and a short one from the ask, with at least ten ticks of
// 0.01 between. With 100.00 and 100.02 a long stop may be at most 99.90 and its profit price at
// least 100.10, while a short needs 100.12 and 99.92.
TEST_F(SimulatedScreens, StopsAreCheckedInWholeTicks) {
    StockInfo& gold = stock("GC.CMX");  // 2 decimals: a tick is 0.01
    gold.tAdvQuote->fBid = 100.00;
    gold.tAdvQuote->fAsk = 100.02;
    gold.tAdvQuote->fPrice = 100.01;
    const std::string e14 = "止损价与买价至少相差10个点!";
    const std::string e15 = "止盈价与买价至少相差10个点!";
    const std::string e16 = "止损价与卖价至少相差10个点!";
    const std::string e17 = "止盈价与卖价至少相差10个点!";
    // A price of 0 means that the field was left empty. One empty price is simply not checked, but
    // both empty are refused.
    const struct {
        bool isLong;
        double sl;
        double tp;
        std::optional<std::string> refusal;
    } cases[] = {
        // 99.90 is exactly ten ticks under the bid; as doubles 100.00 - 0.10 is not 99.90.
        {true, 99.90, 0, std::nullopt},
        {true, 99.95, 0, e14},
        {true, 0, 100.05, e15},
        {true, 0, 100.10, std::nullopt},
        {false, 100.12, 0, std::nullopt},
        {false, 100.11, 0, e16},
        {false, 0, 99.92, std::nullopt},
        {false, 0, 99.93, e17},
        {true, 0, 0, std::string("损盈价格不能同时为空")},
    };
    for (const auto& c : cases) {
        // In most cases one of the two prices is 0, so their sum names the price under test.
        SCOPED_TRACE(c.sl + c.tp);
        EXPECT_EQ(StopCheck::refusal(gold, c.isLong, c.sl, c.tp), c.refusal);
    }
    // Without a bid a long order checks against the last price; without any quote it says so.
    gold.tAdvQuote->fBid = 0;
    // The last price is 100.01, so 99.91 is again exactly ten ticks below and passes. With that
    // price at 0 too there is nothing to measure from.
    EXPECT_EQ(StopCheck::refusal(gold, true, 99.91, 0), std::nullopt);
    gold.tAdvQuote->fPrice = 0;
    EXPECT_EQ(StopCheck::refusal(gold, true, 99.91, 0), std::string("此品种没有行情，不支持"));
}

TEST_F(SimulatedScreens, TheStopDialogFillsTheOrdersStopsAndSendsTheChange) {
    report("F1", '2', 'B', "GC", "CMX");
    // The report helper sets no stops, so the profit price is written into the stored order to see
    // the dialog pick it up.
    SimulatedManager::GetInstance().findOrder("F1")->Data.fTakeProfit = 2400;
    StockInfo& gold = stock("GC.CMX");
    gold.tAdvQuote->fBid = 2330;
    gold.tAdvQuote->fAsk = 2330.2;
    SimulatedModifyShow dialog(gold, "F1", {}, &root());
    EXPECT_EQ(dialog.profitInput()->field()->text(), "2400");
    // The limits are ten ticks on either side of the bid of 2330, because the order is long. A
    // chosen distance of 15 ticks then fills in 2330 - 0.15 = 2329.85.
    EXPECT_EQ(dialog.profitSpreadTips(), ">= 2330.10");
    EXPECT_EQ(dialog.stopSpreadTips(), "<= 2329.90");
    dialog.selecStopSpread(15);
    EXPECT_EQ(dialog.stopInput()->field()->text(), "2329.85");
    EXPECT_EQ(dialog.stopSpreadStr(), "15 点");
    dialog.tapOk();
    // The profit price of 2400 was not touched, yet it travels with the new stop: the request
    // carries both values.
    EXPECT_EQ(sent_->sent, (std::vector<std::string>{"30014 F1 2329.85 2400"}));
}

// The change goes only for an order still there: one closed, cancelled or gone meanwhile gets
// nothing sent, a toast, and the dialog goes; a pending one that filled meanwhile takes it.
TEST_F(SimulatedScreens, TheStopDialogSendsNothingForAnOrderClosedOrGone) {
    // Each case changes the order between filling the dialog and confirming it, which is when a
    // real report could arrive.
    StockInfo& gold = stock("GC.CMX");
    gold.tAdvQuote->fBid = 2330;
    gold.tAdvQuote->fAsk = 2330.2;
    struct Case {
        const char* name;
        char opened;
        std::function<void()> change;
        bool sent;
    };
    const Case cases[] = {
        {"closed", '2', [] { report("F1", '6', 'B', "GC", "CMX"); }, false},
        {"cancelled", '0', [] { report("F1", '4', 'B', "GC", "CMX"); }, false},
        {"gone", '2', [] { SimulatedManager::GetInstance().clearData(); }, false},
        {"filled", '0', [] { report("F1", '2', 'B', "GC", "CMX"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one id and one set of books, so both the orders and the request log are
        // emptied first.
        SimulatedManager::GetInstance().clearData();
        sent_->sent.clear();
        report("F1", c.opened, 'B', "GC", "CMX");
        int closed = 0;
        SimulatedModifyShow dialog(
            gold, "F1", [&closed] { ++closed; }, &root());
        dialog.selecStopSpread(15);
        c.change();
        dialog.tapOk();
        EXPECT_EQ(sent_->sent.size(), c.sent ? 1u : 0u);
        // The dialog reports its end once in every case, whether or not the change was sent.
        EXPECT_EQ(closed, 1);
    }
}

TEST_F(SimulatedScreens, APickerWithoutVarietiesLoadsNothing) {
    // With no groups at all there is no variety to load, so the index is -1 and the list is empty.
    // The search works on the catalogue itself and still finds the pair, ignoring the blanks
    // around the text and its case.
    StockData::GetInstance().m_vtSimTitle = nlohmann::ordered_json::array();
    StockList list(stock("EURUSD.FXCM"), kFX, {}, &root());
    EXPECT_EQ(list.loadIndex(), -1);
    EXPECT_EQ(list.getShowCount(), 0);
    list.onTextFieldChange(" eur ");
    EXPECT_EQ(list.getShowCount(), 1);
    EXPECT_EQ(list.getShowItemData(0)->strCode, "EURUSD");
    list.onTextFieldChange("");
    EXPECT_EQ(list.getShowCount(), 0);
    EXPECT_EQ(list.searchField()->maxLength(), 20);
}

TEST_F(SimulatedScreens, PickerRowsFollowShortQuotesAndAFuturesLogoutClosesThePicker) {
    StockData::GetInstance().m_vtSimTitle = nlohmann::ordered_json::array();
    StockInfo& euro = stock("EURUSD.FXCM");
    SimulatedSelCodeButton button(euro, true, {}, &root());
    button.show();
    // The picker is opened as a route, so the button has to find a navigator above it before it is
    // tapped.
    ASSERT_NE(Navigator::of(&button), nullptr);
    button.onTap();
    pump(400);
    // Closing the picker may delete it. The QPointer then turns null, where a plain pointer would
    // dangle.
    QPointer<StockList> list = root().findChild<StockList*>("simStockList");
    ASSERT_TRUE(list);
    list->onTextFieldChange("eur");
    ASSERT_EQ(list->rows().rowCount(), 1);
    EXPECT_EQ(list->rows().stockAt(0), &euro);
    // The picker is one of the window's short-quote subscribers, for the row it shows.
    const BaseShortSubscribe* picker = list.data();
    const auto& panels = BaseShortSubscribe::GetAllShortPanel();
    EXPECT_NE(std::find(panels.begin(), panels.end(), picker), panels.end());
    // The picker adds the codes it wants to the set it is given; with one row found that must be
    // exactly this pair.
    CodeSet codes;
    list->getShortQuote(codes);
    EXPECT_EQ(codes.items(), std::vector<std::string>{euro.strCodeMarket});
    // A short quote of its instrument repaints the row with the new figures.
    QWidget* rows = list->list()->viewport();
    // Pictures are compared because the rows are painted, so there is no label whose text could be
    // read. The new figures are written into the instrument before the notice that points to it.
    const QImage before = rows->grab().toImage();
    euro.strPrice = "1.2345";
    euro.strPercent = "+0.12%";
    euro.tColor = SkinMgr::Red();
    post(topics::kShortQuote, &euro);
    pump();
    EXPECT_NE(rows->grab().toImage(), before);

    post(topics::kFutuLogout);
    pump(400);
    // Both endings are accepted, deleted or only hidden.
    EXPECT_FALSE(list && list->isVisible()) << "the picker stays open after a futures logout";
    // The picker may be gone by now, so its old pointer is compared only as a value and never
    // followed. It must have left the list of subscribers, or the next quote would still be passed
    // to it.
    EXPECT_EQ(std::find(BaseShortSubscribe::GetAllShortPanel().begin(),
                        BaseShortSubscribe::GetAllShortPanel().end(), picker),
              BaseShortSubscribe::GetAllShortPanel().end());
}

// The picker opens 436 x 412 just under its field, 16 in from the field's left edge, at every
// scale and whatever room the window has; a pick closes it and switches the field.
TEST_F(SimulatedScreens, ThePickerOpensUnderItsFieldAndAPickSwitchesTheField) {
    StockData::GetInstance().m_vtSimTitle = nlohmann::ordered_json::array();
    const struct {
        const char* name;
        double scale;
        QRect field;
    } cases[] = {
        {"wide field", 1.0, {40, 60, 380, 44}},
        {"narrow field near the right edge", 1.0, {1500, 60, 90, 44}},
        {"150 %", 1.5, {40, 60, 380, 44}},
    };
    // The second field starts at 1500, so its panel would run from 1516 to 1952 in a window 1600
    // wide. The panel must keep its size and place all the same, without being pulled back or
    // shrunk.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GlobalStartup::ScopedScale scoped(c.scale);
        std::vector<StockInfo*> changed;
        SimulatedSelCodeButton field(
            stock("EURUSD.FXCM"), true, [&](StockInfo& s) { changed.push_back(&s); }, &root());
        field.setGeometry(c.field);
        field.show();
        field.onTap();
        pump(500);
        auto* route = dynamic_cast<SimulatedPickerRoute*>(Navigator::of(&field)->top());
        ASSERT_NE(route, nullptr);
        const QRectF panel = route->restingRect();
        EXPECT_EQ(panel.size().toSize(), UiScale::size(StockList::kWidth, StockList::kHeight));
        // QRect::bottom() is the field's last row, so one more is the first row below it. For the
        // first field the corner is at (40 + 16, 60 + 44) = (56, 104); at 150 % the inset becomes
        // 24.
        EXPECT_EQ(panel.topLeft().toPoint(),
                  QPoint(c.field.left() + UiScale::px(16), field.geometry().bottom() + 1));

        StockList* list = route->stockList();
        ASSERT_NE(list, nullptr);
        list->onTextFieldChange("gc");
        pump();
        ASSERT_EQ(list->rows().rowCount(), 1);
        // The row is asked from the view and clicked in its middle, since it has no widget that
        // could be found by name.
        const QRect row = list->list()->visualRect(list->list()->model()->index(0, 0));
        QTest::mouseClick(list->list()->viewport(), Qt::LeftButton, {}, row.center());
        pump(500);
        EXPECT_NE(Navigator::of(&field)->top(), route) << "the pick closes the picker";
        // The callback must come once and with the catalogue's own object: the addresses are
        // compared, not the codes.
        EXPECT_EQ(changed, std::vector<StockInfo*>{&stock("GC.CMX")});
        EXPECT_EQ(&field.stock(), &stock("GC.CMX"));
    }
}

// The picker's groups are panels that open and close on a tap anywhere on their header: the
// instrument's own group starts open, the others closed, and a variety in a group opened by a
// tap loads its instruments.
TEST_F(SimulatedScreens, ThePickersGroupsOpenAndCloseFromTheirHeaders) {
    using Json = nlohmann::ordered_json;
    // Builds the nested form the picker reads: an account type holds groups, a group holds
    // varieties, and a variety holds its keys.
    const auto branch = [](StockAccountType type, const char* group, const char* variety,
                           const char* key) {
        return Json{
            {"index", static_cast<int>(type)},
            {"name", "?"},
            {"data",
             Json::array({Json{{"name", group},
                               {"data", Json::array({Json{{"name", variety},
                                                          {"data", Json::array({key})}}})}}})}};
    };
    StockData::GetInstance().m_vtSimTitle =
        Json::array({branch(kFX, "直盘", "美元", "FXCM-T"), branch(kFn, "金属", "黄金", "CMX-T")});
    SimulatedSelCodeButton field(stock("EURUSD.FXCM"), true, {}, &root());
    field.show();
    field.onTap();
    pump(500);
    QPointer<StockList> list = root().findChild<StockList*>("simStockList");
    ASSERT_TRUE(list);
    auto* route = dynamic_cast<SimulatedPickerRoute*>(Navigator::of(&field)->top());
    ASSERT_NE(route, nullptr);
    // The opening animation must be over before heights are measured, as the checks below expect
    // the resting layout.
    ASSERT_TRUE(route->controller()->isCompleted());
    // Under X a window keeps showing the fade's last frame while an effect stays on the page.
    EXPECT_EQ(route->panel()->parentWidget()->graphicsEffect(), nullptr);
    MyExpansionPanelList* groups = list->groupList();
    ASSERT_NE(groups, nullptr);
    ASSERT_EQ(groups->panelCount(), 2);
    EXPECT_TRUE(groups->_isChildExpanded(0)) << "the instrument's own group";
    EXPECT_FALSE(groups->_isChildExpanded(1));
    // Two panels have a single gap between them, hence one entry.
    EXPECT_EQ(groups->gapHeights(), std::vector<int>{UiScale::px(8)});
    EXPECT_EQ(list->closedGroups(), std::vector<std::string>{"金属"});
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(groups->headerRow(i)->height(), UiScale::px(34))
            << "a header squeezed to the row's minimum cuts its name";
    }
    // Clicks near the top right corner of the header, far from its name, to prove that the whole
    // row reacts.
    const auto tapHeader = [&](int index) {
        QWidget* header = groups->headerRow(index);
        QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(header->width() - 4, 4));
        pump(400);
    };
    // A tap at the arrow's end of the header opens the closed group.
    tapHeader(1);
    EXPECT_TRUE(list->closedGroups().empty());
    EXPECT_TRUE(groups->_isChildExpanded(1));
    ASSERT_GT(groups->bodyArea(1)->height(), 0);
    int gold = -1;
    const auto& rows = SimulatedCache::GetInstance().arrTypeModel;
    // The model keeps all rows in one flat list, some of them without an item, and those are
    // passed over. The position found is also the number in the variety widget's name and the
    // value loadIndex() must give after the click.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].item && rows[i].item->name == "黄金") gold = static_cast<int>(i);
    ASSERT_GE(gold, 0);
    auto* variety = list->findChild<QWidget*>(QStringLiteral("simVariety%1").arg(gold));
    ASSERT_NE(variety, nullptr);
    ASSERT_TRUE(variety->isVisible());
    QTest::mouseClick(variety, Qt::LeftButton, {}, variety->rect().center());
    pump();
    EXPECT_EQ(list->loadIndex(), gold);
    ASSERT_TRUE(list);
    // The instrument's own group can be closed like any other. It is the only name in the closed
    // list now, because the other group was opened before.
    tapHeader(0);
    EXPECT_EQ(list->closedGroups(), std::vector<std::string>{"直盘"});
    EXPECT_FALSE(groups->_isChildExpanded(0));
    EXPECT_EQ(groups->bodyArea(0)->height(), 0);
}

// A search matching most of the catalogue makes no row widgets, and asks short quotes only for
// the rows that fit in the list, following its scrolling.
TEST_F(SimulatedScreens, ThePickerSubscribesOnlyTheRowsInView) {
    // Adds 500 instruments, A000 to A499, which all match the search for "a". Subscribing to every
    // match would ask for hundreds of quotes that nobody sees.
    StockData::GetInstance().m_vtSimTitle = nlohmann::ordered_json::array();
    StockData& data = StockData::GetInstance();
    for (int i = 0; i < 500; ++i) {
        auto s = std::make_unique<StockInfo>();
        const std::string code = fmt::format("A{:03}", i);
        s->init(false, true, 4, 0, code + "名", code, "USD", "FXCM", "T");
        s->eAccountType = kFX;
        data.addStock(std::move(s));
    }
    SimulatedSelCodeButton button(stock("EURUSD.FXCM"), true, {}, &root());
    button.show();
    button.onTap();
    pump(400);
    QPointer<StockList> list = root().findChild<StockList*>("simStockList");
    ASSERT_TRUE(list);
    list->onTextFieldChange("a");
    pump();
    ASSERT_GE(list->rows().rowCount(), 500);
    // The most rows the list could show: 412 / 48 gives 8 whole rows, and one more may be partly
    // visible.
    const int fit = UiScale::px(StockList::kHeight) / UiScale::px(48) + 1;
    const auto inView = [&] {
        CodeSet codes;
        list->getShortQuote(codes);
        return codes.items();
    };
    const std::vector<std::string> top = inView();
    EXPECT_GE(top.size(), 1u);
    EXPECT_LE(static_cast<int>(top.size()), fit);
    EXPECT_EQ(top.front(), list->rows().stockAt(0)->strCodeMarket);
    // Rows are painted by the view, so their number does not add widgets.
    EXPECT_TRUE(list->list()->viewport()->findChildren<QWidget*>().isEmpty()) << "no row widgets";

    list->list()->scrollToBottom();
    pump();
    // After scrolling to the end the last row must be asked for and the first one dropped, so the
    // set moves with the view and does not just grow.
    const std::vector<std::string> bottom = inView();
    EXPECT_LE(static_cast<int>(bottom.size()), fit);
    const int last = list->rows().rowCount() - 1;
    EXPECT_NE(std::find(bottom.begin(), bottom.end(), list->rows().stockAt(last)->strCodeMarket),
              bottom.end());
    EXPECT_EQ(std::find(bottom.begin(), bottom.end(), top.front()), bottom.end());
}

// The dialog's instrument field: the quote stands whole, left of the drop-down mark, and a name
// too long for the field gives way to it.
TEST_F(SimulatedScreens, TheInstrumentFieldKeepsItsQuoteWholeAndClearOfTheMark) {
    // Uses a short and a very long name at three scales. The quote is expected to read the same
    // each time, so the name is the part that has to give up room.
    StockInfo& gold = stock("GC.CMX");
    gold.strPrice = "2328.0";
    gold.strPercent = "-0.01%";
    gold.strRiseFall = "-0.3";
    const char* names[] = {"美黄金", "美国黄金期货主力连续合约（迷你，纽约商品交易所）"};
    for (double scale : {1.0, 1.25, 1.5}) {
        for (const char* name : names) {
            SCOPED_TRACE(fmt::format("{} at {}", name, scale));
            GlobalStartup::ScopedScale scoped(scale);
            // The name is changed on the shared instrument before the field is built, because the
            // field takes its texts from there.
            gold.strName = name;
            SimulatedSelCodeButton field(gold, true, {}, &root());
            // The dialog's width less its side margins.
            field.setFixedWidth(UiScale::px(SimulatedTransactionShow::kWidth - 32));
            field.show();
            pump();
            auto* quote = field.findChild<QLabel*>("simSelQuote");
            auto* title = field.findChild<QLabel*>("simSelName");
            ASSERT_TRUE(quote && title);
            EXPECT_EQ(quote->text(), "2328.0 -0.01% -0.3");
            // Measures the text with the label's own font; a label narrower than this would cut
            // the quote.
            const int textWidth = QFontMetrics(quote->font()).horizontalAdvance(quote->text());
            EXPECT_GE(quote->width(), textWidth) << "the quote is cut";
            EXPECT_LT(quote->geometry().right(), field.markRect().left())
                << "the quote runs under the drop-down mark";
            EXPECT_LE(title->geometry().right(), quote->geometry().left())
                << "the name runs into the quote";
            // A long name must be shortened and not pushed out past the field's left edge.
            EXPECT_GE(title->geometry().left(), 0);
        }
    }
}

TEST_F(SimulatedScreens, TheCardRewritesItsFiguresOncePerTurnOfTheQuotes) {
    // With the setting at false the figures are shown, not covered by stars.
    SettingData::GetInstance().showTradeData.value(false);
    SimulatedManager::GetInstance().arrSimulateData[kFX] = {1e6, 9e5, 100, 0, 0};
    SimulatedAccountPanel card(kFX, &root());
    QLabel* profit = card.findChild<QLabel*>("simFigure0");
    ASSERT_NE(profit, nullptr);
    EXPECT_EQ(profit->text(), "0.00");
    SimulatedManager::GetInstance().arrSimulateData[kFX].fFloatProfit = 12.5;
    // Three notices arrive in one turn and the label must still hold the old text. The single
    // rewrite comes with the next turn, when 12.5 is shown with two decimals and a plus sign.
    for (int i = 0; i < 3; ++i)
        post(topics::kUpdateOrder, 2);
    EXPECT_EQ(profit->text(), "0.00");
    pump();
    EXPECT_EQ(profit->text(), "+12.50");
}

// ---- History, positions and settlement ----

namespace records {

// The seconds of midnight of a date of the display time zone (China time unless chosen), whatever
// the computer's zone.
std::int64_t midnight(QDate day) {
    // The zone is given as a fixed offset from UTC, 8 hours plus the chosen difference. With no
    // difference, 2024-03-01 starts at 1709222400, eight hours before midnight UTC.
    return QDateTime(day, QTime(0, 0), QTimeZone(8 * 3600 + TimeZoneData::iTimeDiffSecond()))
        .toSecsSinceEpoch();
}

// Reads a cell as text. For the foreground role it gives the colour's name, so colours can be
// compared as strings as well.
QString cell(const QAbstractItemModel& m, int row, int column, int role = Qt::DisplayRole) {
    const QVariant v = m.data(m.index(row, column), role);
    return role == Qt::ForegroundRole ? v.value<QColor>().name() : v.toString();
}

}  // namespace records

TEST_F(SimulatedScreens, TheHistoryTableAsksForItsRangeAndOnlyItsAccount) {
    // The day is taken in the display zone, not the computer's, because the requested range is
    // built on the same zone.
    const QDate today = displayNow().date();
    SimulatedHisPanel history(kFX, &root());
    // The range ends at the coming midnight, so today's orders fall inside it.
    const std::string first =
        fmt::format("31002 {} {} 12.FXSpot", records::midnight(today.addDays(-30)),
                    records::midnight(today.addDays(1)));
    ASSERT_EQ(sent_->sent, (std::vector<std::string>{first}));
    EXPECT_EQ(history.startText(), today.addDays(-30).toString("yyyy-MM-dd"));
    EXPECT_TRUE(history.placeholderShown());
    EXPECT_EQ(history.findChild<QLabel*>("tradingTableEmptyText")->text(), "暂无订单");

    // One day picked, even end before start: that whole day of the display zone.
    const QDate day(2024, 3, 1);
    // The start is at 15:00 and the end at 9:00 of the same day. The times are dropped, and the
    // request runs from that midnight to the next.
    history.onRangeChosen(QDateTime(day, QTime(15, 0)), QDateTime(day, QTime(9, 0)));
    EXPECT_EQ(sent_->sent.back(), fmt::format("31002 {} {} 12.FXSpot", records::midnight(day),
                                              records::midnight(day.addDays(1))));
    EXPECT_EQ(history.rangeText(), "     2024-03-01 ~ 2024-03-01");

    HistoryOrder page;
    page.strAccount = "12.FXSpot";
    MultiorderData row;
    row.strOrderID = "H1";
    row.strCode = "EURUSD";
    row.strMarket = "FXCM";
    row.iStatus = '6';
    row.iDirection = 'S';
    row.iQuantity = 100000;
    row.iOrderTime = 1'700'000'000'000;
    row.fProfit = 0;
    page.list = {row};
    SimulatedManager::GetInstance().setHistoryData(page);
    ASSERT_EQ(history.model()->rowCount(), 1);
    EXPECT_EQ(records::cell(*history.model(), 0, 10), "H1");
    // A profit of zero and a short side are drawn in the fall colour.
    const QString fall = SkinMgr::KLineGreen().name();
    // A profit of exactly 0 does not count as a gain, so it gets the same colour as a short side.
    EXPECT_EQ(records::cell(*history.model(), 0, 3, Qt::ForegroundRole), fall);
    EXPECT_EQ(records::cell(*history.model(), 0, 4, Qt::ForegroundRole), fall);
    EXPECT_EQ(records::cell(*history.model(), 0, 4), "空");

    // Quote refreshes leave it alone; another account type starts over and asks for its own.
    QSignalSpy resets(history.model(), &QAbstractItemModel::modelReset);
    post(topics::kUpdateOrder, 2);
    post(topics::kUpdateOrder, 0);
    EXPECT_EQ(resets.count(), 0);
    // Changing the type empties the stored history and sends a request for the TD account with the
    // default 30 days, not with the day chosen before.
    history.setType(StockAccountType::StockAccountType_AccountTD);
    EXPECT_TRUE(SimulatedManager::GetInstance().arrHistoryData.empty());
    EXPECT_EQ(sent_->sent.back(),
              fmt::format("31002 {} {} 12.TD", records::midnight(today.addDays(-30)),
                          records::midnight(today.addDays(1))));
    // The spot reply that was on its way shows nowhere.
    SimulatedManager::GetInstance().setHistoryData(page);
    // The late page names the spot account, so the model ignores it. The row count stays at 1
    // because nothing has reset the model since the spot page was shown.
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(history.model()->rowCount(), 1);
    // A table opened for another type does not show what the books keep of the first.
    SimulatedHisPanel other(kFn, &root());
    EXPECT_EQ(other.model()->rowCount(), 0);
}

TEST_F(SimulatedScreens, PositionAndSettlementTablesFollowOnlyTheirOwnNotices) {
    // The value sent with kUpdateOrder says which tables are meant: here 0 concerns positions and
    // 1 the history. The settlement has a topic of its own, so none of these tables reloads for
    // another's news.
    SimulatedManager& books = SimulatedManager::GetInstance();
    PositionData held;
    held.stockCode = "EURUSD.FXCM";
    held.bLong = false;
    held.bLoss = true;
    held.eAccountType = kFX;
    held.arrShowData = {"FXCM", "EURUSD名", "EURUSD", "short", "1", "0.00", "1.1000", "1100"};
    books.addPositionData("EURUSD.FXCM.S", held);
    SimulatedPositionPanel positions(kFX, &root());
    SimulatedTDSettlePanel settle(&root());
    // The settlement always asks for the TD account, whatever the dock shows.
    EXPECT_TRUE(sent_->sent.back().starts_with("31006 12.TD "));
    ASSERT_EQ(positions.model()->rowCount(), 1);
    // Column 2 shows the fifth display text, the quantity. The side comes from bLong and the
    // colour from bLoss, not from the texts.
    EXPECT_EQ(records::cell(*positions.model(), 0, 2), "1");
    EXPECT_EQ(records::cell(*positions.model(), 0, 4), "空");
    EXPECT_EQ(records::cell(*positions.model(), 0, 3, Qt::ForegroundRole),
              SkinMgr::KLineGreen().name());

    SimTDSettle reply;
    SimTDData day;
    day.iDate = 1'709'251'200;
    day.fEquity = 1'000'000;
    reply.list = {day};
    QSignalSpy positionResets(positions.model(), &QAbstractItemModel::modelReset);
    books.updateSimTDSettleData(reply);
    post(topics::kUpdateSimultedDaily);
    ASSERT_EQ(settle.model()->rowCount(), 1);
    // The value is midnight UTC, which is 8:00 on the same day in the default display zone.
    EXPECT_EQ(records::cell(*settle.model(), 0, 0), "2024/03/01");
    EXPECT_EQ(positionResets.count(), 0);
    // A history reply leaves the settlement rows as they are.
    QSignalSpy settleResets(settle.model(), &QAbstractItemModel::modelReset);
    post(topics::kUpdateOrder, 1);
    EXPECT_EQ(settleResets.count(), 0);
    // Quotes ask at their rate: the rows follow once per turn, in place.
    QSignalSpy changes(positions.model(), &QAbstractItemModel::dataChanged);
    // Changes the stored position directly, as a new quote would. Three notices then give one
    // change in place and no reset.
    books.getPosiList2Type(kFX).front().second->Data.arrShowData[4] = "3";
    for (int quote = 0; quote < 3; ++quote)
        post(topics::kUpdateOrder, 0);
    pump();
    EXPECT_EQ(positionResets.count(), 0);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(records::cell(*positions.model(), 0, 2), "3");
    // Removing the only position changes the number of rows, and that does reset the model, once.
    books.removePositionData("EURUSD.FXCM.S");
    post(topics::kUpdateOrder, 0);
    pump();
    EXPECT_EQ(positions.model()->rowCount(), 0);
    EXPECT_EQ(positionResets.count(), 1);
}

TEST_F(SimulatedScreens, TheDockShowsTheRecordTablesOfItsTabs) {
    SimulatedPage page(&root());
    page.resize(1400, 262);
    page.show();
    SimulatedContentPanel& content = *page.contentPanel();
    content.callShowContainer(2);
    EXPECT_NE(dynamic_cast<SimulatedPositionPanel*>(content.table()), nullptr);
    content.callShowContainer(3);
    EXPECT_NE(dynamic_cast<SimulatedHisPanel*>(content.table()), nullptr);
    EXPECT_NE(content.table()->findChild<TapBox*>("simRangeButton"), nullptr);
}

// The history's date-range button shows a calendar page (a frame a row of ink wide, not upright
// bars) and its dates clear of it, at either scale in either skin.
TEST_F(SimulatedScreens, TheHistoryRangeButtonShowsACalendarApartFromItsDates) {
    // The skin is shared by the whole program and is put back at the end.
    const int skinBefore = SkinMgr::s_iSkinIndex();
    for (const double scale : {1.0, 1.5}) {
        for (const int skin : {0, 1}) {
            SCOPED_TRACE(::testing::Message() << scale << " skin " << skin);
            SkinMgr::setSkinIndex(skin);
            // The scale must be in force before the page is made, as the sizes are taken then.
            GlobalStartup::ScopedScale scaled(scale);
            SimulatedPage page(&root());
            page.resize(UiScale::px(1400), UiScale::px(262));
            page.show();
            page.contentPanel()->callShowContainer(3);
            pump();
            auto* button = page.contentPanel()->table()->findChild<TapBox*>("simRangeButton");
            ASSERT_NE(button, nullptr);
            const QImage picture = button->grab().toImage();
            // The ground is read from the button itself, 3 in from its right edge at half height,
            // so the test needs no colour of its own for each skin.
            const QColor ground = picture.pixelColor(picture.width() - 3, picture.height() / 2);
            const auto inked = [&](int x, int y) {
                return testing::standsOut(picture.pixelColor(x, y), ground, 40);
            };
            // The icon's box: 20 wide, 4 in from the left, in the middle of the height.
            const int left = UiScale::px(4);
            const int size = UiScale::px(20);
            const QRect box(left, (picture.height() - size) / 2, size, size);
            // A calendar's frame has a long horizontal line, while upright bars give only short
            // runs in any row. At scale 1 the box is 20 wide and a run of at least 10 is required;
            // at 1.5 it is 15 of 30.
            const int longestRun = testing::longestInkRun(picture, box, ground, 40);
            EXPECT_GE(longestRun, size / 2);
            // Between the icon and the dates, a gap of the ground.
            for (int x = left + size; x < left + size + UiScale::px(6); ++x)
                for (int y = 2; y < picture.height() - 2; ++y)
                    EXPECT_FALSE(inked(x, y)) << x << "," << y;
        }
    }
    SkinMgr::setSkinIndex(skinBefore);
}

// ---- The chart's quick order ----

TEST_F(SimulatedScreens, QuickOrderCaptionsPerChannel) {
    using P = ChartQuickOrderPanel;
    // A null sell caption stands for a channel without a sell button, which is the case for the
    // simulated A-share alone.
    struct Case {
        bool simulated, aShare, futuresSimulated;
        const char* buy;
        const char* sell;
    };
    // Both tabs alike: an A-share is bought ("模拟买入") at the market and at a limit.
    const Case cases[] = {
        {true, true, false, "simulatedBuy", nullptr},
        {true, false, false, "simulatedLong", "simulatedShort"},
        {false, false, true, "nTransactionTitle_8", "nTransactionTitle_9"},
        {false, false, false, "nTransactionTitle_6", "nTransactionTitle_7"},
    };
    for (const Case& c : cases) {
        const P::Captions got = P::captions(c.simulated, c.aShare, c.futuresSimulated);
        EXPECT_STREQ(got.buy, c.buy);
        // Checks first that both sides agree on having a sell caption. The texts are compared only
        // when neither is null.
        EXPECT_EQ(got.sell == nullptr, c.sell == nullptr);
        if (got.sell && c.sell) {
            EXPECT_STREQ(got.sell, c.sell);
        }
    }
}

// The chart menu's trade entry on a domestic contract moves the futures dock to it, in the
// view of its kind, and opens the dock.
TEST_F(SimulatedScreens, TheChartsTradeEntryOpensTheFuturesDockInTheViewOfTheContractsKind) {
    Posts posts({topics::kPopShowFutu});
    StockData& data = StockData::GetInstance();
    // Adds an option and its underlying future; the flags and not the form of the code decide
    // which view they belong to.
    for (const auto& [code, option] : {std::pair{"m2409-C-3300", true}, {"m2409", false}}) {
        auto s = std::make_unique<StockInfo>();
        s->init(false, true, 0, 0, std::string(code) + "名", code, "CNY", "DCE", "T");
        s->isCnFuture = true;
        s->isOption = option;
        data.addStock(std::move(s));
    }
    FuturesManager::GetInstance().allowLogin = true;
    FuturesSelection& selection = FuturesSelection::GetInstance();
    const struct {
        const char* key;
        bool options;
    } cases[] = {{"m2409-C-3300.DCE", true}, {"m2409.DCE", false}, {"m2409-C-3300.DCE", true}};
    // Each contract in the list is of the other kind than the one before, so every step switches
    // the view. The content tag is set to 3 each time to make the return to 0 visible.
    int opened = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        selection.selectContentTag = 3;
        TransactionEntry::fastOrder2(&root(), stock(c.key));
        EXPECT_EQ(selection.selOptions, c.options);
        EXPECT_EQ(selection.selectContentTag, 0) << "a switch of view starts at its first form";
        // The two views remember their instrument separately, so the key must land in the field of
        // its own kind.
        EXPECT_EQ(c.options ? selection.selOptionStockInfo : selection.selFutuStockInfo, c.key);
        EXPECT_EQ(posts.count(topics::kPopShowFutu), ++opened);
    }
}

// The quick order's title row names it and links, above the order types, to the full form of
// the chart's instrument.
TEST_F(SimulatedScreens, TheQuickOrderTitleRowLinksToTheFullOrderForm) {
    KLineParse chart(QuoteType::QuoteType_MINUTE, KLineViewType::horizonal, 0);
    chart.pStockInfo = &stock("EURUSD.FXCM");
    ChartQuickOrderPanel panel(chart, &root());
    panel.resize(240, 400);
    panel.show();
    pump();
    const auto* name = panel.findChild<QLabel*>("quickOrderName");
    auto* link = panel.findChild<TapBox*>("quickPro");
    ASSERT_NE(name, nullptr);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(name->text(), "快捷下单");
    EXPECT_EQ(link->text(), "专业下单");
    EXPECT_EQ(panel.findChildren<TapBox*>("quickPro").size(), 1) << "the link only at the top";
    // All positions are mapped to the panel first, because the widgets may have different parents
    // and their own coordinates could not be compared.
    const int tabsTop = panel.typeTabs()->mapTo(&panel, QPoint()).y();
    EXPECT_LT(link->mapTo(&panel, QPoint()).y(), tabsTop);
    EXPECT_GT(link->mapTo(&panel, QPoint()).x(), name->mapTo(&panel, QPoint()).x());
    // Looked for before the click too, so that the form found afterwards is known to come from the
    // link.
    EXPECT_EQ(root().findChild<QWidget*>("simulatedTransactionShow"), nullptr);
    QTest::mouseClick(link, Qt::LeftButton);
    pump(400);
    EXPECT_NE(root().findChild<QWidget*>("simulatedTransactionShow"), nullptr);
}

TEST_F(SimulatedScreens, TheQuickOrderFollowsTheChartAndBuysOneLot) {
    SettingData::GetInstance().tradeConfirmation.value(false);
    Posts posts({topics::kAddRemindInfo});
    KLineParse chart(QuoteType::QuoteType_MINUTE, KLineViewType::horizonal, 0);
    chart.pStockInfo = &stock("EURUSD.FXCM");
    ChartQuickOrderPanel panel(chart, &root());
    // A spot pair: the market and limit tabs as for any instrument, lots in hundredths.
    EXPECT_EQ(panel.typeTabs()->tabs().size(), 2u);
    ASSERT_NE(panel.sellButton(), nullptr);
    EXPECT_EQ(panel.buyButton()->text(), "模拟做多");
    // With no quantity entered the panel warns and sends nothing. The reminder is of the warn type
    // here, where the full form uses info.
    panel.showCupertinoDialog(true);
    EXPECT_EQ(posts.reminders(RemindType::warn), (std::vector<std::string>{"手数不为空"}));
    EXPECT_TRUE(sent_->orders.empty());

    panel.selectTradeType(1);
    ASSERT_NE(panel.priceField(), nullptr);
    panel.priceField()->updateText("1.0875", true);
    panel.quantityField()->updateText("0.29", true);
    // Another instrument: empty fields, the type kept; an A-share has no sell button.
    chart.pStockInfo = &stock("600519.SH");
    // The panel reads the instrument from the chart, so a change there takes effect with
    // rebuild(). The texts are cleared, as a price or lot count of the pair means nothing for a
    // share, but the chosen order type stays.
    panel.rebuild();
    EXPECT_TRUE(panel.strNum.empty());
    EXPECT_TRUE(panel.strPrice.empty());
    EXPECT_EQ(panel.iOrderType, ChartQuickOrderPanel::kLimit);
    EXPECT_EQ(panel.strUnit, "股");
    EXPECT_EQ(panel.sellButton(), nullptr);
    EXPECT_EQ(panel.typeTabs()->tabs().size(), 2u);
    // Back on market, one lot of the pair, confirmed without a dialog.
    chart.pStockInfo = &stock("EURUSD.FXCM");
    panel.rebuild();
    panel.selectTradeType(0);
    // A market order takes no price, so the field does not exist in that tab and the accessor
    // gives null.
    EXPECT_EQ(panel.priceField(), nullptr);
    stock("EURUSD.FXCM").tAdvQuote->fPrice = 1.0901;
    panel.quantityField()->updateText("1", true);
    panel.showCupertinoDialog(true);
    pump();
    ASSERT_EQ(sent_->orders.size(), 1u);
    EXPECT_EQ(sent_->orders[0].type, "0");
    EXPECT_EQ(sent_->orders[0].strDirection, "B");
    // One lot of the pair is sent as 100000 units.
    EXPECT_EQ(sent_->orders[0].iQuantity, 100000);
    EXPECT_EQ(sent_->orders[0].strCode, "EURUSD");
    // The fields keep their texts after an order.
    EXPECT_EQ(panel.strNum, "1");
}

// The chart's quick order has its two tabs in every channel; a simulated pair offers no third.
TEST_F(SimulatedScreens, TheQuickOrderOffersMarketAndLimitOnly) {
    KLineParse chart(QuoteType::QuoteType_MINUTE, KLineViewType::horizonal, 0);
    chart.pStockInfo = &stock("EURUSD.FXCM");
    ChartQuickOrderPanel panel(chart, &root());
    EXPECT_EQ(panel.typeTabs()->tabs().size(), 2u);
    // Index 2 has no tab, so the choice is ignored and the type stays at market instead of
    // pointing at nothing.
    panel.selectTradeType(2);
    EXPECT_EQ(panel.iOrderType, ChartQuickOrderPanel::kMarket) << "no tab there";
    chart.pStockInfo = &stock("600519.SH");
    panel.rebuild();
    EXPECT_EQ(panel.iOrderType, ChartQuickOrderPanel::kMarket);
    EXPECT_EQ(panel.typeTabs()->selected(), 0);
    panel.selectTradeType(ChartQuickOrderPanel::kLimit);
    ASSERT_TRUE(panel.buyButton());
    EXPECT_EQ(panel.buyButton()->text(), "模拟买入") << "an A-share is bought at a limit too";
    EXPECT_FALSE(panel.sellButton());
}

// ---- The ranking page ----

class SentRankings : public TradeRankings {
  public:
    bool sendAllRanking(int code, int accountType) override {
        sent.emplace_back(code, accountType);
        return true;
    }
    std::vector<std::pair<int, int>> sent;
};

// The web service of the domestic-futures ranking, as the requests it would get.
class RankingService : public AccountNetwork {
  public:
    // Keeps the address and drops the callback, so a request is seen but never answered.
    void http(AccountRequest request, HttpDone) override { urls.push_back(request.url); }
    void requestLogin(const std::string&, const std::string&, const std::string&, int) override {}
    void requestLoginByToken(const std::string&) override {}
    void requestFastRegister() override {}
    void requestLoginElseWhere(bool) override {}
    std::string loginErrMsg(const std::string&) override { return {}; }
    std::string loginErrTip(int) override { return {}; }
    std::string appId() override { return "test"; }
    void sendLoginClick(const std::string&) override {}
    std::vector<std::string> urls;
};

TEST_F(SimulatedScreens, TheRankingPageAsksForTheWeekOfSpotAndShowsTheOwnRow) {
    // Both services are installed before the page is made, because its constructor already sends
    // the first request.
    auto rankings = std::make_shared<SentRankings>();
    engine::PortRegistry::current().install<TradeRankings>(rankings);
    auto service = std::make_shared<RankingService>();
    engine::PortRegistry::current().install<AccountNetwork>(service);
    RankPage page(&root());
    ASSERT_EQ(rankings->sent.size(), 1u);
    // The period is sent as a letter, 'w' for the week, and 5 is the number of the spot account
    // type.
    EXPECT_EQ(rankings->sent[0], std::make_pair(int('w'), 5));
    EXPECT_EQ(page.arrRank(), nullptr);
    EXPECT_EQ(page.myRank(), nullptr);
    // The position serves as the number, as the first column's text and as the key of the row.
    const auto row = [](int pos, const char* gain) {
        RankData d;
        d.pos = pos;
        d.strData = {std::to_string(pos), "n", "0.1", "50.0", gain};
        return ItemRankData{d.strData[0], d};
    };
    // The result is stored under the page's current key. The page finds it there once the notice
    // arrives, and both accessors stop being null.
    RankMgr::GetInstance().takeTradeRanking(*page.strRankKey, row(7, "12.0"),
                                            {row(1, "5.0"), row(2, "-1.0")});
    post(topics::kUpdateRankAll);
    ASSERT_NE(page.arrRank(), nullptr);
    EXPECT_EQ(page.arrRank()->size(), 2u);
    ASSERT_NE(page.myRank(), nullptr);
    EXPECT_EQ(page.myRank()->data.pos, 7);
    // Gain titles per tab and the gain colour's reading of the text.
    const char* titles[] = {"orderRankingTitle_0_5", "orderRankingTitle_0_4",
                            "orderRankingTitle_0_4", "orderRankingTitle_0_5",
                            "orderRankingTitle_0_4"};
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(RankPage::gainTitleKey(i), titles[i]);
    // Only a number above zero is a gain. Zero, "nan" and an empty text are all refused, so a
    // value that cannot be read is not drawn as a profit.
    EXPECT_TRUE(RankPage::isGain("12.5"));
    EXPECT_FALSE(RankPage::isGain("0.0"));
    EXPECT_FALSE(RankPage::isGain("nan"));
    EXPECT_FALSE(RankPage::isGain(""));
    // Domestic futures come from the web service (the list and the own row), never the gateway.
    page.chooseType(2);
    // The gateway's count is still the one from the start, while the web service received two
    // requests.
    EXPECT_EQ(rankings->sent.size(), 1u);
    EXPECT_EQ(service->urls.size(), 2u);
    page.chooseTime(2);
    page.chooseType(4);
    // Back on a gateway type, the request carries the period chosen in between, 'y', and account
    // type 1. The own row of the first ranking must not remain under the new choice.
    EXPECT_EQ(rankings->sent.back(), std::make_pair(int('y'), 1));
    EXPECT_EQ(page.myRank(), nullptr);
    // The page paints its rows and the empty own row without trouble.
    QImage shot(page.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32);
    page.render(&shot);
}

}  // namespace
}  // namespace quillon
