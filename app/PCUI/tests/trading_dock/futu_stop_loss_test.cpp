// The stop-loss and take-profit dialog of a position: what its OK refuses (and that nothing is
// sent then), the confirmation it asks, the orders it sends, and the popup driven as a user
// would with the confirmation off.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/quotes/added_info.h"
#include "app/DataBase/quotes/added_info_data.h"
#include "app/DataBase/quotes/advanced_quote.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/tests/trading/shown_text_check.h"
#include "app/DataBase/trading/futures/futures_contracts.h"
#include "app/DataBase/trading/futures/futures_order_books.h"
#include "app/DataBase/trading/futures/futures_order_requests.h"
#include "app/DataBase/trading/futures/futures_positions.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/DataBase/trading/futures_records.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/topics.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/PCData/remind_data.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/tests/trading_dock/sent_orders.h"
#include "app/PCUI/trading/dock/futu_profit_loss_panel.h"
#include "app/PCUI/trading/dock/futu_stop_loss.h"
#include "app/PCUI/trading/dock/trading_table.h"
#include "app/UI/common/inputs/box_input_fields.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/locale_id.h"
#include "engine/core/engine_window.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

using dock_test::SentOrders;

// The warnings that the placement's checks show as reminders.
struct Reminders {
    // Warnings are appended in the order they are posted, so one call that shows several can still
    // be read from the end.
    std::vector<std::string> texts;
    // Declared after the list its callback writes to, so it is destroyed first. The callback
    // captures this, so a Reminders has to stay where it was built.
    engine::Subscription subscription =
        observe(topics::kAddRemindInfo,
                [this](const std::shared_ptr<RemindData>& r) { texts.push_back(r->strMsg); });
    // Gives the empty string when nothing was heard, so comparing with an empty text checks that
    // no reminder was shown.
    std::string last() const { return texts.empty() ? std::string() : texts.back(); }
};

// The tests' numbers rest on what SetUp builds: the future m2505 with a last price of 3500 and a
// long of 3 hands. A stop-loss therefore has to lie under 3500, a take-profit above it, and the
// hands of either between 1 and 3.
class StopLossDialog : public net_test::Windows {
  protected:
    void SetUp() override {
        engine_ = &open("main");
        // Kept in a member and not in a local, so that a test can leave the scope while events run
        // and enter it again afterwards.
        scope_.emplace(*engine_);
        // The stored texts the tests compare are the Simplified Chinese ones.
        S::load(intl::supportedLocales()[1]);
        // One object is both installed as the request port and kept here, so whatever the code
        // under test sends can be read back from sent_.
        sent_ = std::make_shared<SentOrders>();
        engine::PortRegistry::current().install<FuturesOrderRequests>(sent_);
        FuturesManager& m = FuturesManager::GetInstance();
        m.brokerID = "9999";
        m.investorID = "0815";
        m.futuresLoginStatus = FuturesLoginStatus::FAccountOLogIn;
        // The one review state in which judgeFutuProfitRisk lets the account through;
        // TheReviewStateGatesTheDialog goes through the others.
        m.profitRiskTag = 2;
        StockData::GetInstance().setLoaded(true);
        StockInfo& stock =
            StockData::GetInstance().addStock(std::make_unique<StockInfo>("m2505", "DCE", "豆粕"));
        stock.iDecimal = 1;
        stock.strNType = "FUTURES";
        // The last price is held twice, as a number in the full quote and as text in strPrice.
        // They agree here; TheHintsFollowTheQuotesThatOkChecksAgainst sets them apart to see which
        // one is read.
        stock.tAdvQuote = std::make_shared<AdvancedQuote>();
        stock.tAdvQuote->fPrice = 3500;
        stock.strPrice = "3500";
        stock_ = &stock;
        // A long of 3 hands.
        InvestorPosition p;
        p.InstrumentID = "m2505";
        p.ExchangeID = "DCE";
        // The direction '2' makes this the long side, which is why the closing orders are expected
        // with Direction '1'.
        p.PosiDirection = '2';
        p.PositionDate = '2';
        p.HedgeFlag = '1';
        p.Position = 3;
        FuturesPositions& positions = FuturesPositions::GetInstance();
        positions.addPositionData(p, true);
        positions.positionsReady = true;
        // The key is read back from the book and not spelled out, so the tests don't depend on how
        // it is composed. front() needs a list that is not empty, which the position just added
        // provides.
        key_ = positions.getItemPositionMap(false).front();
    }
    void TearDown() override {
        // The scope was entered on an engine that the base class opened, so it ends before the
        // base cleans up.
        scope_.reset();
        Windows::TearDown();
    }
    // Stands for a dialog whose four fields hold these texts, without building a window. The texts
    // go in exactly as typed, so malformed ones reach the checks too.
    FutuStopLossPanelState state(const char* profitPrice, const char* profitHands,
                                 const char* lossPrice, const char* lossHands) const {
        FutuStopLossPanelState s("m2505", key_);
        s.profitPrice = profitPrice;
        s.profitHands = profitHands;
        s.lossPrice = lossPrice;
        s.lossHands = lossHands;
        return s;
    }

    engine::Engine* engine_ = nullptr;
    std::optional<engine::Engine::Scope> scope_;
    std::shared_ptr<SentOrders> sent_;
    // Borrowed: the catalogue took over the StockInfo in addStock, and this points at its entry.
    StockInfo* stock_ = nullptr;
    std::string key_;
};

// onLossProfitOk returns a variant, and a bad input has to come back as its Refusal alternative.
// The whole table runs once per language, with the expected text written in Chinese and compared
// through expectShownIn.
TEST_F(StopLossDialog, BadInputGetsTheDialogsMessageAndSendsNothing) {
    struct Case {
        const char* name;
        const char* profitPrice;
        const char* profitHands;
        const char* lossPrice;
        const char* lossHands;
        // A std::string while its neighbours are plain pointers, since one case takes its text
        // from a lookup made at run time.
        std::string warning;
    };
    // The cases name the Simplified texts; the other languages are read for foreign script.
    const std::string decimals = NScrollControl::text("futuPriceDecimals").toStdString();
    // Several rows also fix the order of the checks. With 3600 and 3400 typed and both hands
    // missing, the take-profit's message comes, so that side is looked at first. Hands without a
    // price count as no price at all. The equal price 3500 is refused on both sides, so the bounds
    // are strict. 99999999999 doesn't fit in 32 bits and still has to be judged as too many, not
    // wrapped into a small number.
    const Case cases[] = {
        {"nothing typed", "", "", "", "", "损盈价格不能同时为空"},
        {"hands without a price", "", "1", "", "1", "损盈价格不能同时为空"},
        {"take-profit without hands", "3600", "", "3400", "", "止盈手数不能为空"},
        {"stop-loss without hands", "", "", "3400", "", "止损手数不能为空"},
        {"zero price", "0", "1", "", "", "损盈价格不合法"},
        {"zero stop-loss beside a good take-profit", "3600", "1", "0", "1", "损盈价格不合法"},
        {"negative price", "-3600", "1", "", "", "损盈价格不合法"},
        {"negative stop-loss beside a good take-profit", "3600", "1", "-5", "1", "损盈价格不合法"},
        {"price not a number", "nan", "1", "", "", "损盈价格不合法"},
        {"price with two points", "36.0.1", "1", "", "", "损盈价格不合法"},
        {"too many decimals", "3600.25", "1", "", "", decimals},
        {"zero hands", "3600", "0", "", "", "止盈手数不在可设范围"},
        {"hands not whole", "", "", "3400", "1.5", "止损手数不在可设范围"},
        {"more hands than held", "3600", "4", "", "", "止盈手数不在可设范围"},
        {"more stop-loss hands than held", "", "", "3400", "99999999999", "止损手数不在可设范围"},
        {"stop-loss at the last price", "", "", "3500", "1", "止损价格不在可设范围"},
        {"stop-loss above the last price", "", "", "3501", "1", "止损价格不在可设范围"},
        {"take-profit at the last price", "3500", "1", "", "", "止盈价格不在可设范围"},
        {"take-profit below the last price", "3400", "1", "3300", "1", "止盈价格不在可设范围"},
    };
    trading_test::inEveryLanguage([&](int language, intl::ScreenLanguageCheck& check) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in language " + std::to_string(language));
            // Made anew for each case, so last() can't return a warning left by the case before.
            Reminders toasts;
            const auto outcome =
                state(c.profitPrice, c.profitHands, c.lossPrice, c.lossHands).onLossProfitOk();
            const auto* refusal = std::get_if<FutuStopLossPanelState::Refusal>(&outcome);
            ASSERT_NE(refusal, nullptr);
            // The placement's own check shows its warning itself.
            const std::string shown = refusal->text.empty() ? toasts.last() : refusal->text;
            trading_test::expectShownIn(check, language, shown, c.warning);
        }
    });
    // Checked after the loops, so it covers the whole table in each language run.
    EXPECT_TRUE(sent_->orders.empty());
}

// Works on the state without a widget: onLossProfitOk builds the question, and the orders go out
// only with the separate call of send.
TEST_F(StopLossDialog, TheConfirmationNamesWhatIsSetAndTheTakeProfitGoesFirst) {
    struct Case {
        const char* name;
        const char* profitPrice;
        const char* lossPrice;
        const char* title;
        // recordTitle_1_5 follows each price row, as every price is shown with its hands; with
        // both sides set it therefore appears twice.
        std::vector<const char*> captions;
        std::vector<char> sent;  // contingent conditions in sending order
    };
    // With both sides set the rows show the stop-loss first, while the orders go out the other way
    // round: '3', the take-profit, before '2', the stop-loss.
    const Case cases[] = {
        {"take-profit only",
         "3600",
         "",
         "profitSettings",
         {"accountName", "quoteName", "recordTitle_2_13", "recordTitle_1_5"},
         {'3'}},
        {"stop-loss only",
         "",
         "3400.5",
         "stopSettings",
         {"accountName", "quoteName", "recordTitle_2_12", "recordTitle_1_5"},
         {'2'}},
        {"both",
         "3600",
         "3400",
         "stopProfitSettings",
         {"accountName", "quoteName", "recordTitle_2_12", "recordTitle_1_5", "recordTitle_2_13",
          "recordTitle_1_5"},
         {'3', '2'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder keeps adding, so without this the second case would count the first one's
        // order as well.
        sent_->orders.clear();
        // Both hands are typed in all three cases. Where a side has no price, its hands alone must
        // produce neither rows nor an order. The amounts differ, 2 and 1, so a swap of the two
        // sides would show in Volume.
        const FutuStopLossPanelState s = state(c.profitPrice, "2", c.lossPrice, "1");
        const auto outcome = s.onLossProfitOk();
        const auto* confirm = std::get_if<FutuStopLossPanelState::Confirm>(&outcome);
        ASSERT_NE(confirm, nullptr);
        EXPECT_STREQ(confirm->titleKey, c.title);
        // Stops the test when the sizes differ, since the loop below indexes rows by the captions'
        // count.
        ASSERT_EQ(confirm->rows.size(), c.captions.size());
        for (std::size_t i = 0; i < c.captions.size(); ++i)
            EXPECT_STREQ(confirm->rows[i].captionKey, c.captions[i]);
        EXPECT_EQ(confirm->rows[1].value, "豆粕");
        s.send();
        ASSERT_EQ(sent_->orders.size(), c.sent.size());
        for (std::size_t i = 0; i < c.sent.size(); ++i) {
            const InputOrder& o = sent_->orders[i];
            EXPECT_EQ(o.ContingentCondition, c.sent[i]);
            EXPECT_EQ(o.Direction, '1') << "closing a long sells";
            EXPECT_EQ(o.Volume, c.sent[i] == '3' ? 2 : 1);
            // For '3' the trigger is 3600; for '2' it is the case's own text, so "3400.5" has to
            // arrive as 3400.5 with its decimal kept.
            EXPECT_DOUBLE_EQ(o.StopPrice, c.sent[i] == '3' ? 3600 : std::stod(c.lossPrice));
        }
    }
    // The stop-loss price is in the fall colour, the take-profit price in the rise colour.
    const auto both = state("3600", "2", "3400", "1").onLossProfitOk();
    // This refers into the variant held by both, which is why the outcome has a name: taken from a
    // temporary, the reference would dangle. Rows 2 and 3 are the stop-loss price and hands, row 4
    // the take-profit price.
    const auto& rows = std::get<FutuStopLossPanelState::Confirm>(both).rows;
    EXPECT_EQ(rows[2].colour, SkinMgr::KLineGreen());
    EXPECT_EQ(rows[4].colour, SkinMgr::KLineRed());
    EXPECT_EQ(rows[3].value, "1 " + NScrollControl::text("nTransactionTitle_17"));
}

// The three hints are the stop-loss bound, the take-profit bound and the hands held. A state whose
// position is missing has to answer with empty texts.
TEST_F(StopLossDialog, HintsFollowThePositionAndEstimatesWaitForBothFields) {
    FutuStopLossPanelState s = state("", "2", "", "");
    const auto hints = s.hints();
    EXPECT_EQ(hints[0], " < 3500");
    EXPECT_EQ(hints[1], " > 3500");
    EXPECT_EQ(hints[2], "3");
    EXPECT_EQ(s.closeTips(), "损盈单撤销前有效");
    // The estimate is worked out on this call. With 2 hands and no price there is nothing to
    // compute, so the dashes stand.
    s.updatePLShow();
    EXPECT_EQ(s.profitEstimate, "--") << "hands without a price";
    // The book has no position under this key. Its price and hands below, 3600 and 1, would pass
    // for the long that is held, so the refusal comes from the missing position.
    FutuStopLossPanelState gone("m2505", "m2505_1_2");
    EXPECT_EQ(gone.hints(), (std::array<std::string, 3>{}));
    EXPECT_EQ(gone.closeTips(), "");
    gone.profitPrice = "3600";
    gone.profitHands = "1";
    const auto outcome = gone.onLossProfitOk();
    ASSERT_NE(std::get_if<FutuStopLossPanelState::Refusal>(&outcome), nullptr);
}

// The bounds in the hints are the full quote's last price, the one OK checks the triggers
// against, and they move with its quotes while the popup is open.
TEST_F(StopLossDialog, TheHintsFollowTheQuotesThatOkChecksAgainst) {
    auto* panel = new FutuStopLossPanel(*stock_, key_, &engine_->window());
    EXPECT_EQ(panel->lossHintLabel()->text(), " < 3500");
    EXPECT_EQ(panel->profitHintLabel()->text(), " > 3500");
    // A short quote has rewritten the price text; the full quote moved to 3450.
    stock_->strPrice = "3520";
    // The two prices now disagree. A hint read from the text would say 3520, one read from the
    // full quote says 3450.
    stock_->tAdvQuote->fPrice = 3450;
    post(topics::kAdvQuote, stock_);
    EXPECT_EQ(panel->lossHintLabel()->text(), " < 3450");
    EXPECT_EQ(panel->profitHintLabel()->text(), " > 3450");
    // Another instrument's quote changes nothing.
    StockInfo& other =
        StockData::GetInstance().addStock(std::make_unique<StockInfo>("m2509", "DCE", "豆粕"));
    other.tAdvQuote = std::make_shared<AdvancedQuote>();
    // The contract shown also moves, to 3400, before the other one's quote is posted. The hint
    // staying at 3450 thus shows that the notice was passed over, not that it redrew the same
    // number.
    stock_->tAdvQuote->fPrice = 3400;
    post(topics::kAdvQuote, &other);
    EXPECT_EQ(panel->lossHintLabel()->text(), " < 3450");
    // A stop under the bound shown passes OK's check of the side.
    panel->state().lossPrice = "3390";
    // 3390 lies under the new bound of 3400 and one hand is within the 3 held, so OK has to go on
    // to the confirmation.
    panel->state().lossHands = "1";
    post(topics::kAdvQuote, stock_);
    EXPECT_EQ(panel->lossHintLabel()->text(), " < 3400");
    const auto outcome = panel->state().onLossProfitOk();
    EXPECT_NE(std::get_if<FutuStopLossPanelState::Confirm>(&outcome), nullptr);
    delete panel;
}

// A trigger between two of the contract's ticks is refused.
TEST_F(StopLossDialog, TriggersOffTheContractsTickAreRefused) {
    // The subscript creates the contract's row if there is none. With a tick of 0.5, 3400.5 is
    // 6801 ticks and passes, while 3400.2 is 6800.4 ticks and doesn't. Both have a single decimal,
    // which iDecimal allows, so the refusal comes from the tick.
    FuturesContracts::GetInstance().futuContracts["m2505"].priceTick = 0.5;
    const std::string offTick = NScrollControl::text("futuPriceTick").toStdString();
    for (const auto& [price, refused] : {std::pair{"3400.5", false}, std::pair{"3400.2", true}}) {
        SCOPED_TRACE(price);
        const auto outcome = state("", "", price, "1").onLossProfitOk();
        const auto* refusal = std::get_if<FutuStopLossPanelState::Refusal>(&outcome);
        EXPECT_EQ(refusal != nullptr, refused);
        if (refusal) {
            EXPECT_EQ(refusal->text, offTick);
        }
    }
}

TEST_F(StopLossDialog, ThePopupSendsWithoutAskingWhenConfirmationIsOff) {
    // With this off, a click on OK has to lead straight to the orders, with no question in
    // between.
    SettingData::GetInstance().tradeConfirmation.value(false);
    auto* panel = new FutuStopLossPanel(*stock_, key_, &engine_->window());
    panel->setGeometry(0, 0, 400, 300);
    // The qualified name picks QWidget's own show, whatever the panel's classes declare under that
    // name.
    panel->QWidget::show();
    // The test holds no scope from here on, so keys and clicks reach the popup as they would from
    // the event loop.
    scope_.reset();
    // Selecting the old text first makes the keys replace it. Otherwise the second entry in the
    // stop-loss field would read 36003400.
    const auto type = [](BoxRBtnInputField* input, const char* text) {
        input->field()->selectAll();
        QTest::keyClicks(input->field(), text);
    };
    type(panel->profitPriceInput(), "3600");
    type(panel->profitHandsInput(), "1");
    EXPECT_EQ(panel->state().profitPrice, "3600");
    // A refusal keeps the popup's texts: a stop-loss above the last price of a long.
    type(panel->lossPriceInput(), "3600");
    type(panel->lossHandsInput(), "1");
    QTest::mouseClick(panel->okButton(), Qt::LeftButton);
    // Events are run before the check that nothing was sent, so that an order sent a moment after
    // the click would still be caught.
    engine::testing::drainEvents();
    EXPECT_TRUE(sent_->orders.empty());
    EXPECT_EQ(panel->state().lossPrice, "3600");
    type(panel->lossPriceInput(), "3400");
    QTest::mouseClick(panel->okButton(), Qt::LeftButton);
    // Waits for exactly two orders, for at most two seconds, and ends the test if they don't come,
    // as both are indexed below.
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return sent_->orders.size() == 2; },
                                           std::chrono::milliseconds(2000)));
    EXPECT_EQ(sent_->orders[0].ContingentCondition, '3');
    EXPECT_EQ(sent_->orders[1].ContingentCondition, '2');
    EXPECT_DOUBLE_EQ(sent_->orders[1].StopPrice, 3400);
}

// The dialog opens only once the account's review of such orders is approved.
TEST_F(StopLossDialog, TheReviewStateGatesTheDialog) {
    // The warnings are the risk confirmation's texts in the language shown.
    const std::pair<int, const char*> cases[] = {{2, nullptr},
                                                 {0, "futuAuthKey_5"},
                                                 {1, "futuAuthKey_0"},
                                                 {3, "futuAuthKey_3"},
                                                 {4, nullptr}};
    for (const auto& [state, key] : cases) {
        SCOPED_TRACE(state);
        // A new listener per state, so an earlier state's warning can't answer for a silent one.
        Reminders shown;
        FuturesManager::GetInstance().profitRiskTag = state;
        // Only 2 lets the dialog open. States 0, 1 and 3 are refused with a reminder, and 4 is
        // refused without one, which the null key stands for: last() must then be empty.
        EXPECT_EQ(FuturesSelection::GetInstance().judgeFutuProfitRisk(), state == 2);
        EXPECT_EQ(shown.last(), key ? S().messageByName(key).toStdString() : std::string());
    }
}

// The stop-loss table: waiting orders first, ordinary ones left out, a delete only for an order
// that waits, its own list tag only, and the same widths in the options tab.
TEST_F(StopLossDialog, TheStopLossTableListsItsOrdersAndDeletesOnlyAWaitingOne) {
    FuturesCommissionManager& orders = FuturesCommissionManager::GetInstance();
    // Builds a sell order on m2505 with a trigger at 3400. The cases differ in id, condition,
    // status and time alone, so these are what decide listing, order and menu.
    const auto rtn = [](const char* id, char contingent, char status, std::int64_t time) {
        OrderRtn o;
        o.OrderID = id;
        o.InstrumentID = "m2505";
        o.ExchangeID = "DCE";
        o.Direction = '1';
        o.OffsetFlag = '1';
        o.Volume = 1;
        o.OrderPriceType = '1';
        o.TimeCondition = '5';
        o.HedgeFlag = '1';
        o.ContingentCondition = contingent;
        o.StopPrice = 3400;
        o.OrderStatus = status;
        o.OrderSubmitStatus = '3';
        o.InsertTimeEx = time;
        return o;
    };
    // The waiting order has the smaller time, 5 against 10, so sorting by the latest time would
    // put "fired" on top. "plain" carries the condition '1' and has to be missing from the table.
    orders.addCommissionData(rtn("fired", '2', 'c', 10), false);
    orders.addCommissionData(rtn("plain", '1', '3', 12), false);
    orders.addCommissionData(rtn("waits", '3', 'b', 5), true);
    // The selection is shared state that outlives the panel, so it is set back before the futures
    // table is built.
    FuturesSelection::GetInstance().selOptions = true;
    auto* options = new FutuProfitLossPanel(&engine_->window());
    EXPECT_EQ(options->widths()[0], 120);
    EXPECT_EQ(options->widths()[1], 100);
    delete options;
    FuturesSelection::GetInstance().selOptions = false;

    auto* panel = new FutuProfitLossPanel(&engine_->window());
    const auto& rows = panel->model()->rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].first, "waits");
    EXPECT_EQ(rows[1].first, "fired");
    // Reads through the model's display role, which is the text a view would paint.
    const auto cell = [&](int row, int column) {
        return panel->model()->data(panel->model()->index(row, column), Qt::DisplayRole).toString();
    };
    EXPECT_EQ(cell(0, 3), NScrollControl::text("TThostFtdcContingentConditionType_3"));
    EXPECT_EQ(cell(1, 4), NScrollControl::text("TThostFtdcOrderStatusType_c"));
    EXPECT_EQ(cell(0, 2), "3400");
    EXPECT_EQ(panel->rowMenu(0).size(), 3u);
    EXPECT_EQ(panel->rowMenu(0).back().key, "transactionWithdrawASingle");
    EXPECT_EQ(panel->rowMenu(1).size(), 2u) << "a triggered order has no delete";
    // Row 0, entry 2: the last of its three entries, the withdrawal. It has to arrive as a single
    // change that names "waits".
    panel->onMenuTap(0, 2);
    ASSERT_EQ(sent_->changes.size(), 1u);
    EXPECT_EQ(sent_->changes[0].OrderID, "waits");
    EXPECT_EQ(sent_->changes[0].ActionFlag, '1');

    // A new order reaches the table with its own tag only.
    orders.addCommissionData(rtn("later", '2', 'b', 20), false);
    // The notice is posted inside the scope, then the scope is left while the queued work runs and
    // entered again, because the calls on the panel that follow need it.
    const auto deliver = [&](int tag) {
        post(topics::kUpdateFOrder, topics::CustomEventData{tag, -1, ""});
        scope_.reset();
        engine::testing::drainEvents();
        scope_.emplace(*engine_);
    };
    // The new order is already in the book, so two rows after tag 5 show that the table didn't
    // reload for another list's notice; tag 6 then brings the third.
    deliver(5);
    EXPECT_EQ(panel->model()->rows().size(), 2u);
    deliver(6);
    EXPECT_EQ(panel->model()->rows().size(), 3u);
    delete panel;
}

}  // namespace
}  // namespace quillon
