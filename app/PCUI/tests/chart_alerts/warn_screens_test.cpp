// The alert list and the alert form as screens, against the sandbox's quote gateway.
#include <QTest>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/PCUI/chart/alerts/kline_vertical_add_warn.h"
#include "app/PCUI/chart/alerts/kline_vertical_warn_list.h"
#include "app/PCUI/home/add_stock_panel.h"
#include "app/PCUI/tests/chart_alerts/warn_gateway_fixture.h"
#include "app/UI/ChartWindow/tests/window_looks.h"
#include "app/UI/common/inputs/filtered_line_edit.h"
#include "app/generated/tests/l10n/screen_language_check.h"
#include "engine/core/engine_window.h"

namespace quillon::alerts_test {
namespace {

class WarnScreens : public WarnGateway {
  protected:
    void SetUp() override {
        WarnGateway::SetUp();
        engine_->window().resize(1200, 800);
    }
    // The opcode takes the first two bytes of a body and the operation the next two, high byte
    // first. Operation 23 is the delete, which sets it apart from the other messages sent under
    // 10017.
    std::size_t deletesSent() const {
        std::size_t n = 0;
        for (const auto& body : alertBodies())
            if (body.size() > 4 && body[2] == 0 && body[3] == 23) ++n;
        return n;
    }
};

TEST_F(WarnScreens, DeleteAllAsksFirstAndSendsEveryIdOnlyAfterAYes) {
    connect();
    gatewayHolds(1, "rb2410.SHF");
    gatewayHolds(2, "rb2410.SHF");
    // The list is made after both alerts have been answered, so its first rows already come from
    // WarnData.
    auto* list = new KLineVerticalWarnList(&engine_->window(), &engine_->window());
    EXPECT_EQ(list->rowIds(), (std::vector<std::int64_t>{1, 2}));

    // One answer for each of the two presses below: a no, then a dialog closed without a choice.
    // Both have to count as a refusal, so the handler must test for a true value and not merely
    // for an answer.
    loading_->answers = {false, std::nullopt};
    list->onPressDeleteAll();
    list->onPressDeleteAll();
    ASSERT_TRUE(pump([&] { return sawOpcode(10017); }));
    EXPECT_EQ(loading_->questions.size(), 2u);
    EXPECT_EQ(deletesSent(), 0u) << "a no, or a tap outside, deletes nothing";

    loading_->answers = {true};
    list->onPressDeleteAll();
    // The local list empties when the gateway's answer is handled, which happens only while events
    // run.
    ASSERT_TRUE(pump([&] { return WarnData::GetInstance().list().empty(); }));
    // One message carries the whole deletion: the operation, the user, the number of ids and then
    // the ids in row order. Sending one message per alert would fail this comparison.
    const Bytes expected = BodyWriter(10017).u16(23).u32(kUser).u16(2).u32(1).u32(2).take();
    EXPECT_EQ(alertBodies().back(), expected);
    EXPECT_TRUE(list->rowIds().empty()) << "the rows follow the gateway's answer";
    EXPECT_TRUE(market_->alerts(kUser).empty());
    delete list;
}

// No connection is made here: with no rows the handler returns before it opens a dialog or sends
// anything.
TEST_F(WarnScreens, DeleteAllWithoutAlertsAsksNothing) {
    auto* list = new KLineVerticalWarnList(&engine_->window(), &engine_->window());
    list->onPressDeleteAll();
    EXPECT_TRUE(loading_->questions.empty());
    delete list;
}

TEST_F(WarnScreens, AnAlertCountsAsFiredByItsKind) {
    struct Case {
        const char* name;
        WarnType type;
        std::int64_t fired;
        std::int64_t total;
        bool expected;
    };
    // The third figure depends on the kind. For a time alert it is the number of times to fire, so
    // 2 of 3 is still running and 3 of 3 is done. For a price alert it is the price, so comparing
    // 1 with 3700 would never count as fired; a single firing is enough there.
    const std::vector<Case> cases = {
        {"time alert 2 of 3", WarnType::eWarnType_time, 2, 3, false},
        {"time alert 3 of 3", WarnType::eWarnType_time, 3, 3, true},
        {"rise alert fired once", WarnType::eWarnType_more, 1, 3700, true},
        {"fall alert not fired", WarnType::eWarnType_less, 0, 3700, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            KLineVerticalWarnList::isFired(static_cast<std::int64_t>(c.type), c.fired, c.total),
            c.expected)
            << c.name;
}

TEST_F(WarnScreens, AddingFromTheListStopsAtAHundredAlerts) {
    auto* list = new KLineVerticalWarnList(&engine_->window(), &engine_->window());
    // The alerts go straight into WarnData, so neither a connection nor the gateway's own rules
    // play a part. Distinct ids keep them a hundred separate entries.
    for (int id = 1; id <= 100; ++id) {
        auto warn = std::make_shared<STWarn>();
        warn->iWarnID = id;
        warn->strCodeMarket = "rb2410.SHF";
        WarnData::GetInstance().addWarnData(warn);
    }
    // With exactly 100 held the limit is already reached: the press gives the reminder where it
    // would otherwise open the form.
    list->onPressAddWarn();
    EXPECT_EQ(reminds, (std::vector<std::string>{"您当前预警数量过多，请您删除一些已过期的！"}));
    delete list;
}

// A new alert from the list starts on the catalogue's first instrument, whatever the selected
// chart shows (the chart's own menu adds on its instrument).
TEST_F(WarnScreens, AddingFromTheListStartsOnTheCataloguesFirstInstrument) {
    // A second instrument is put on the selected chart, so the expected rb2410 can't come out
    // right by way of the chart.
    StockInfo& pair = StockData::GetInstance().addStock(
        std::make_unique<StockInfo>("EURUSD", "FXCM", "欧元美元"));
    KLineParse* chart = ChartManager::GetInstance().charts().at(1);
    chart->pStockInfo = &pair;
    ChartManager::GetInstance().setSelect(chart);
    // The first instrument of the first show-list of the first category, when there is one.
    StockData& catalogue = StockData::GetInstance();
    // The catalogue may come without categories or lists, so the missing levels are added before
    // anything is put at the front.
    if (catalogue.vtTypeItem.empty())
        catalogue.vtTypeItem.push_back(std::make_unique<StockTypeItem>());
    auto& lists = catalogue.vtTypeItem.front()->vtListItem;
    if (lists.empty()) lists.push_back(std::make_unique<StockListItem>("全部"));
    StockInfo* first = catalogue.getStock("rb2410.SHF");
    ASSERT_TRUE(first);
    // The list holds plain pointers to instruments, so the one inserted is the very object
    // firstInstrument() has to return.
    lists.front()->vtStock.insert(lists.front()->vtStock.begin(), first);
    EXPECT_EQ(KLineVerticalWarnList::firstInstrument(), first);
    chart->pStockInfo = nullptr;
}

// What the form refuses is told as an error, never under a success tick.
TEST_F(WarnScreens, TheFormsRefusalIsAnError) {
    StockInfo& stock = *StockData::GetInstance().getStock("rb2410.SHF");
    stock.tShortQuote.iCurPrice = 3650 * M;
    stock.tShortQuote.fCurPrice = 3650;
    std::vector<RemindType> kinds;
    // The fixture keeps only the text of a reminder, so a second observer records its type. The
    // subscription has to stay in a variable for as long as reminders are expected.
    const engine::Subscription told =
        observe(topics::kAddRemindInfo,
                [&](const std::shared_ptr<RemindData>& r) { kinds.push_back(r->type); });
    auto* form = new KLineVerticalAddWarn("rb2410.SHF", std::nullopt, {}, &engine_->window());
    form->model().selectGroup(WarnType::eWarnType_less);
    // 5000 lies above the current 3650, so there is no fall to express and the percent is left
    // empty.
    form->model().setField(WarnFormModel::kFallPrice, "5000");
    EXPECT_EQ(form->model().field(WarnFormModel::kFallPercent), "") << "no fall at all";
    form->onPressOK();
    EXPECT_EQ(reminds, (std::vector<std::string>{"下限价格不能高于当前价格！"}));
    EXPECT_EQ(kinds, (std::vector<RemindType>{RemindType::error}));
    // The loading overlay never appeared, so the form stopped before it began to submit.
    EXPECT_EQ(loading_->shown, 0);
    delete form;
}

TEST_F(WarnScreens, TheFormSendsTheTypedAlertAndClosesOnTheGatewaysYes) {
    connect();
    StockInfo& stock = *StockData::GetInstance().getStock("rb2410.SHF");
    // With no decimals the defaults are whole numbers: 3650 * 1.002 = 3657.3 shows as 3657, and
    // 3650 * 0.998 = 3642.7 as 3643. This has to be set before the form is built.
    stock.iDecimal = 0;
    stock.tShortQuote.iCurPrice = 3650 * M;
    stock.tShortQuote.fCurPrice = 3650;
    bool closed = false;
    auto* form = new KLineVerticalAddWarn(
        "rb2410.SHF", std::nullopt, [&] { closed = true; }, &engine_->window());
    EXPECT_EQ(form->input(WarnFormModel::kRisePrice)->text(), "3657");
    EXPECT_EQ(form->input(WarnFormModel::kFallPrice)->text(), "3643");
    // The click is delivered with the test's scope closed, so the widget's handlers can't lean on
    // a window the test happens to hold open. The scope is entered again for the checks that
    // follow.
    scope_.reset();
    QTest::mouseClick(form->stepButton(WarnFormModel::kRisePrice, true), Qt::LeftButton);
    scope_.emplace(*engine_);
    // One step is one unit when the instrument has no decimals.
    EXPECT_EQ(form->input(WarnFormModel::kRisePrice)->text(), "3658");
    form->onPressOK();
    // The form's callback sets this flag, and it waits for the gateway's answer, so checking
    // straight after the press would be too early.
    ASSERT_TRUE(pump([&] { return closed; }));
    ASSERT_EQ(market_->alerts(kUser).size(), 1u);
    EXPECT_EQ(market_->alerts(kUser)[0].value, 3658 * M);
    EXPECT_EQ(market_->alerts(kUser)[0].type, 1);
    // The alert is now held on both sides: by the gateway for this user, and in the client's own
    // list.
    ASSERT_EQ(WarnData::GetInstance().list().size(), 1u);
    delete form;
}

TEST_F(WarnScreens, TheFormRefusesAPriceOfZeroWithoutSending) {
    // The gateway is connected although nothing may be sent, so the missing overlay is owed to the
    // form's refusal and not to a missing connection.
    connect();
    StockInfo& stock = *StockData::GetInstance().getStock("rb2410.SHF");
    stock.tShortQuote.iCurPrice = 3650 * M;
    stock.tShortQuote.fCurPrice = 3650;
    auto* form = new KLineVerticalAddWarn("rb2410.SHF", std::nullopt, {}, &engine_->window());
    form->model().selectGroup(WarnType::eWarnType_less);
    form->model().setField(WarnFormModel::kFallPrice, "0");
    form->onPressOK();
    EXPECT_EQ(reminds, (std::vector<std::string>{"请输入正确的预警价格！"}));
    EXPECT_EQ(loading_->shown, 0);
    delete form;
}

// The price fields take the decimals of the instrument picked in the form, so a price of the
// new instrument can be typed; the percent fields keep two.
TEST_F(WarnScreens, ThePriceFieldsTakeThePickedInstrumentsDecimals) {
    // The two instruments differ as far as they can, 0 decimals against 5, so a field that kept
    // the old filter would show it in the typed text.
    StockInfo& rb = *StockData::GetInstance().getStock("rb2410.SHF");
    rb.iDecimal = 0;
    rb.tShortQuote.iCurPrice = 3650 * M;
    rb.tShortQuote.fCurPrice = 3650;
    StockInfo& pair = StockData::GetInstance().addStock(
        std::make_unique<StockInfo>("EURUSD", "FXCM", "欧元美元"));
    pair.iDecimal = 5;
    pair.tShortQuote.iCurPrice = static_cast<std::int64_t>(1.08 * M);
    pair.tShortQuote.fCurPrice = 1.08;
    auto* form = new KLineVerticalAddWarn("rb2410.SHF", std::nullopt, {}, &engine_->window());
    form->QWidget::show();
    // Empties a field and types into it key by key, so every key passes the field's filter. A key
    // the filter refuses is dropped and the rest goes on: "3700.5" without decimals ends as
    // "37005".
    const auto typed = [&](int index, const QString& keys) {
        FilteredLineEdit* field = form->input(index);
        field->setProgramText({});
        scope_.reset();
        QTest::keyClicks(field, keys);
        scope_.emplace(*engine_);
        return field->text();
    };
    EXPECT_EQ(typed(WarnFormModel::kRisePrice, "3700.5"), "37005") << "rb2410 has no decimals";

    // The user opens the picker from the card, searches and takes the first row.
    const auto pick = [&](const QString& search) {
        auto* card = form->findChild<QWidget*>("warnCard");
        ASSERT_NE(card, nullptr);
        scope_.reset();
        QTest::mouseClick(card, Qt::LeftButton);
        scope_.emplace(*engine_);
        AddStockPanel* picker = nullptr;
        // The window can hold several of these panels; the picker opened from the card is the
        // floating one.
        for (AddStockPanel* open : engine_->window().findChildren<AddStockPanel*>())
            if (open->isFloating()) picker = open;
        ASSERT_NE(picker, nullptr);
        picker->searchField()->setText(search);
        // The search result is ready only after the pending events have run. Without this the rows
        // could still be those from before the search.
        engine::testing::drainEvents();
        ASSERT_FALSE(picker->getStockList().empty());
        picker->pickRow(0);
        engine::testing::drainEvents();
    };
    pick("EURUSD");
    ASSERT_EQ(form->codeMarket(), "EURUSD.FXCM");
    // Picking the pair also sets new defaults at its own precision: 1.08 * 1.002 = 1.08216.
    EXPECT_EQ(form->input(WarnFormModel::kRisePrice)->text(), "1.08216");
    EXPECT_EQ(typed(WarnFormModel::kRisePrice, "1.0875"), "1.0875");
    // The sixth decimal is refused as it is typed, which leaves 1.07500. The percent below works
    // the same way with two decimals: 0.755 stops at 0.75 and is not rounded up.
    EXPECT_EQ(typed(WarnFormModel::kFallPrice, "1.075001"), "1.07500");
    EXPECT_EQ(typed(WarnFormModel::kRisePercent, "0.755"), "0.75");
    // Back on a contract without decimals, its prices are whole again.
    pick("rb2410");
    ASSERT_EQ(form->codeMarket(), "rb2410.SHF");
    EXPECT_EQ(typed(WarnFormModel::kFallPrice, "3600.5"), "36005");
    delete form;
}

// The form reads in the window's language in every look: its labels, the trigger choices and
// the refusal of OK. The instrument's name is data.
TEST_F(WarnScreens, TheFormReadsInTheWindowsLanguage) {
    StockInfo& stock = *StockData::GetInstance().getStock("rb2410.SHF");
    stock.tShortQuote.iCurPrice = 3650 * M;
    stock.tShortQuote.fCurPrice = 3650;
    testing::forEachWindowLook(
        scope_, *engine_, [&](const testing::WindowLook& look, intl::ScreenLanguageCheck& check) {
            // The checker would report the instrument's Chinese name as untranslated text, so the
            // name is exempted in each look.
            check.allow({stock.strName.c_str()});
            // The Traditional table writes the comparisons of the group titles as Simplified does.
            if (look.language == 2) check.allow({"大于等于", "小于等于"});
            // The reminders pile up over the looks, and the check below expects the single one
            // from this round.
            reminds.clear();
            // A new form is built for each look, so its labels are made in the language and scale
            // then in force.
            auto* form =
                new KLineVerticalAddWarn("rb2410.SHF", std::nullopt, {}, &engine_->window());
            form->QWidget::show();
            EXPECT_EQ(check.faults(*form, "alert form"), "");
            // A fall price above the current 3650 makes OK refuse, which brings up a text that the
            // form's own labels don't contain.
            form->model().selectGroup(WarnType::eWarnType_less);
            form->model().setField(WarnFormModel::kFallPrice, "5000");
            form->onPressOK();
            ASSERT_EQ(reminds.size(), 1u);
            EXPECT_EQ(check.faults({QString::fromStdString(reminds[0])}, "refusal"), "");
            delete form;
        });
}

}  // namespace
}  // namespace quillon::alerts_test
