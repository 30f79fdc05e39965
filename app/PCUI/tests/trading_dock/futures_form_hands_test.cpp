// The dock's order forms send what they show: the lots a selected position gives each form, on
// whichever tab the row was clicked and whether the confirmation asks or not, and the contract
// the form names, after its field is overtyped or the position bar is used.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/quotes/added_info.h"
#include "app/DataBase/quotes/added_info_data.h"
#include "app/DataBase/quotes/advanced_quote.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/trading/futures/futures_contracts.h"
#include "app/DataBase/trading/futures/futures_order_books.h"
#include "app/DataBase/trading/futures/futures_order_requests.h"
#include "app/DataBase/trading/futures/futures_positions.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/PCUI/tests/trading_dock/dock_test_support.h"
#include "app/PCUI/tests/trading_dock/sent_orders.h"
#include "app/PCUI/trading/dock/futu_condition_fields.h"
#include "app/PCUI/trading/dock/futu_condition_stop_panel.h"
#include "app/PCUI/trading/dock/futu_position_panel.h"
#include "app/PCUI/trading/dock/futu_stop_loss.h"
#include "app/PCUI/trading/dock/futures_account_panels.h"
#include "app/PCUI/trading/dock/futures_dock.h"
#include "app/PCUI/trading/dock/futures_order_panel.h"
#include "app/PCUI/trading/dock/trading_table.h"
#include "app/UI/common/buttons/my_ink_well.h"
#include "app/UI/common/buttons/my_text_button.h"
#include "app/UI/common/dialogs/custom_toast.h"
#include "app/UI/common/dialogs/futu_tra_dialog.h"
#include "app/UI/common/dialogs/home_context.h"
#include "app/UI/common/inputs/box_input_fields.h"
#include "app/UI/common/routes/overlay.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/language_switch.h"
#include "app/generated/tests/l10n/screen_language_check.h"
#include "engine/core/engine_window.h"
#include "engine/core/ports.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using dock_test::SentOrders;

// The widget of class T under HOST; the forms carry no meta-object of their own.
template <class T>
T* childOf(const QObject& host) {
    for (QWidget* child : host.findChildren<QWidget*>())
        if (auto* found = dynamic_cast<T*>(child)) return found;
    return nullptr;
}

class FormHands : public net_test::Windows {
  protected:
    void SetUp() override {
        engine_ = &open("main");
        scope_.emplace(*engine_);
        engine_->window().resize(1600, 900);
        engine_->window().show();
        sent_ = std::make_shared<SentOrders>();
        engine::PortRegistry::current().install<FuturesOrderRequests>(sent_);
        FuturesManager& m = FuturesManager::GetInstance();
        m.brokerID = "9999";
        m.investorID = "0815";
        m.futuresLoginStatus = FuturesLoginStatus::FAccountOLogIn;
        m.profitRiskTag = 2;
        StockData::GetInstance().setLoaded(true);
        for (const char* code : {"rb2409", "rb2410"}) {
            StockInfo& s = StockData::GetInstance().addStock(
                std::make_unique<StockInfo>(code, "SHF", std::string(code) + "名"));
            s.strNType = "FUTURES";
            s.tAdvQuote = std::make_shared<AdvancedQuote>();
            s.tAdvQuote->fPrice = code == std::string("rb2409") ? 3500 : 3600;
            s.tAdvQuote->fBid = s.tAdvQuote->fPrice - 1;
            s.tAdvQuote->fAsk = s.tAdvQuote->fPrice + 1;
            auto limits = std::make_shared<H5AddedInfo>();
            limits->iLimitUp = 3800'000'000;
            limits->iLimitDown = 3200'000'000;
            H5FutureData::GetInstance().updateInfo(s.strCodeMarket, limits);
            FContractData row;
            row.InstrumentID = code;
            row.ExchangeID = "SHFE";
            row.volumeMultiple = 10;
            FuturesContracts::GetInstance().futuContracts[code] = row;
        }
        toastHost_ = new QWidget(&engine_->window());
        toastHost_->resize(1600, 900);
        HomeContext::setBuildContext(toastHost_);
    }
    void TearDown() override {
        HomeContext::setBuildContext(nullptr);
        scope_.reset();
        Windows::TearDown();
    }
    // The window's loop turns with no scope open, as in the application.
    void pump() {
        scope_.reset();
        engine::testing::drainEvents();
        scope_.emplace(*engine_);
    }
    static StockInfo& stock(const char* code) {
        return *StockData::GetInstance().getStock(std::string(code) + ".SHF");
    }
    // A fresh account holding rb2409 long `hands`, nothing selected, nothing sent.
    void restart(int hands, bool confirmation) {
        FuturesCommissionManager::GetInstance().clearItemCommissionData();
        FuturesPositions::GetInstance().clearOrder();
        FuturesPositions::GetInstance().positionsReady = true;
        FuturesSelection& s = FuturesSelection::GetInstance();
        s.clearSelect();
        s.selectStockInfo(&stock("rb2409"));
        *sent_ = SentOrders();
        CustomToastHolder::GetInstance()._holder.reset();
        SettingData::GetInstance().tradeConfirmation.value(confirmation);
        FuturesPositions::GetInstance().addPositionData(dock_test::longPosition("rb2409", hands),
                                                        true);
        pump();
    }
    // The confirmation, when one asks, answered yes; the hands line it showed.
    std::string confirm() {
        pump();
        auto* dialog = engine_->window().findChild<FutuTraDialog*>();
        if (!dialog) return {};
        std::string shown;
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (label->text().contains(NScrollControl::text("recordTitle_1_5")))
                shown = label->text().toStdString();
        QTest::mouseClick(dialog->okButton()->inkWell(), Qt::LeftButton);
        scope_.reset();
        QTest::qWait(400);
        scope_.emplace(*engine_);
        return shown;
    }
    // The lots of every order sent, whatever its kind.
    std::vector<int> sentVolumes() const {
        std::vector<int> out;
        for (const InputOrder& o : sent_->orders)
            out.push_back(o.Volume);
        for (const InputPLOrder& o : sent_->plOrders)
            out.push_back(o.Open.Volume);
        return out;
    }

    engine::Engine* engine_ = nullptr;
    std::optional<engine::Engine::Scope> scope_;
    std::shared_ptr<SentOrders> sent_;
    QWidget* toastHost_ = nullptr;
};

// Each form, on each tab the position row can be clicked from, with the confirmation on and
// off: the field shows the position's lots and the order carries the field's number.
TEST_F(FormHands, EveryFormSendsTheLotsItsFieldShowsWhereverTheRowWasClicked) {
    enum class Form { order, stopLoss, condition };
    struct Press {
        Form form;
        int tab;
    };
    const Press presses[] = {{Form::order, 0}, {Form::stopLoss, 1}, {Form::condition, 2}};
    for (const Press& press : presses)
        for (int clickedOn = 0; clickedOn < 5; ++clickedOn)
            for (const bool confirmation : {true, false}) {
                SCOPED_TRACE("form tab " + std::to_string(press.tab) + ", row clicked on tab " +
                             std::to_string(clickedOn) +
                             (confirmation ? ", confirmed" : ", no confirmation"));
                restart(5, confirmation);
                FuturesFuncPanel forms(&engine_->window());
                forms.resize(460, 300);
                forms.show();
                forms.updateBarSelect(clickedOn);
                FutuPositionPanel table(&engine_->window());
                table.resize(1000, 200);
                table.show();
                pump();
                table.selectListSelect(0);
                pump();
                forms.updateBarSelect(press.tab);
                pump();

                BoxRBtnInputField* hands = nullptr;
                if (press.form == Form::order) {
                    auto* form = childOf<FuturesOrderPanel>(forms);
                    hands = form->handField();
                    form->closeButton()->click();
                } else if (press.form == Form::stopLoss) {
                    auto* form = childOf<FuturesStopLossOrderPanel>(forms);
                    hands = form->handField();
                    form->stopField()->updateText("3400");
                    form->longButton()->click();
                } else {
                    auto* fields = childOf<FutuConditionFields>(forms);
                    hands = fields->handField();
                    fields->triggerField()->updateText("3400");
                    fields->priceField()->updateText("3500");
                    forms.findChild<QPushButton*>("futuConditionOrder")->click();
                }
                const std::string field = hands->field()->text().toStdString();
                EXPECT_EQ(field, "5");
                const std::string shown = confirm();
                if (confirmation) {
                    EXPECT_NE(
                        shown.find(field +
                                   NScrollControl::text("nTransactionTitle_17").toStdString()),
                        std::string::npos)
                        << shown;
                }
                EXPECT_EQ(sentVolumes(), std::vector<int>{std::stoi(field)});
            }
}

// The lots taken from a position follow it while the trader leaves them; typed lots stay.
TEST_F(FormHands, TakenLotsFollowThePositionAndTypedLotsStay) {
    restart(4, false);
    FuturesFuncPanel forms(&engine_->window());
    forms.resize(460, 300);
    forms.show();
    forms.updateBarSelect(3);
    FutuPositionPanel table(&engine_->window());
    table.resize(1000, 200);
    table.show();
    pump();
    table.selectListSelect(0);
    pump();
    auto* order = childOf<FuturesOrderPanel>(forms);
    auto* stopLoss = childOf<FuturesStopLossOrderPanel>(forms);
    EXPECT_EQ(order->handField()->field()->text(), "4");
    EXPECT_EQ(stopLoss->handField()->field()->text(), "4");
    // Two lots closed elsewhere.
    FuturesPositions::GetInstance().addPositionData(dock_test::longPosition("rb2409", 2), true);
    pump();
    EXPECT_EQ(order->handField()->field()->text(), "2");
    EXPECT_EQ(order->state().strHand, "2");
    // Lots the trader typed are the trader's.
    stopLoss->handField()->updateText("1");
    FuturesPositions::GetInstance().addPositionData(dock_test::longPosition("rb2409", 3), true);
    pump();
    EXPECT_EQ(stopLoss->handField()->field()->text(), "1");
    EXPECT_EQ(stopLoss->state().strHand, "1");
    EXPECT_EQ(order->handField()->field()->text(), "3");
    forms.updateBarSelect(0);
    pump();
    // The form showing hears the fill with the quotes still: its field and close hint follow.
    FuturesPositions::GetInstance().addPositionData(dock_test::longPosition("rb2409", 1), true);
    pump();
    EXPECT_EQ(order->handField()->field()->text(), "1");
    EXPECT_EQ(order->closeHint()->text(), "1");
    order->closeButton()->click();
    confirm();
    EXPECT_EQ(sentVolumes(), std::vector<int>{1});
}

// A contract typed over the selected position's lets the row go: nothing closes the position at
// the other contract's prices. The position bar's stop-loss takes the position's own contract.
TEST_F(FormHands, TheContractShownIsTheContractSent) {
    restart(2, false);
    FuturesFuncPanel forms(&engine_->window());
    forms.resize(460, 300);
    forms.show();
    forms.updateBarSelect(0);
    FutuPositionPanel table(&engine_->window());
    table.resize(1000, 200);
    table.show();
    pump();
    table.selectListSelect(0);
    pump();
    auto* order = childOf<FuturesOrderPanel>(forms);
    ASSERT_EQ(order->codeField()->text(), "rb2409");
    order->codeField()->updateText("rb2410");
    pump();
    EXPECT_FALSE(FuturesSelection::GetInstance().selItemData.allowClose());
    order->closeButton()->click();
    confirm();
    EXPECT_TRUE(sentVolumes().empty());
    // The same contract typed again keeps the row.
    table.selectListSelect(0);
    pump();
    order->codeField()->updateText("rb2409");
    pump();
    EXPECT_TRUE(FuturesSelection::GetInstance().selItemData.allowClose());

    // The dock moved to another contract with the row still selected (a chart's order).
    FuturesSelection::GetInstance().selectStockInfo(&stock("rb2410"));
    pump();
    QPushButton* bar = table.findChild<QPushButton*>("futuStopLossButton");
    ASSERT_NE(bar, nullptr);
    bar->click();
    pump();
    auto* panel = childOf<FutuStopLossPanel>(engine_->window());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->state().code(), "rb2409");
    panel->tapCancel();
    pump();
    // And the order form's close refuses the position of another contract than its own.
    order->closeButton()->click();
    confirm();
    EXPECT_TRUE(sentVolumes().empty());
}

// A language switch retexts the forms under the tabs, the transfer tab, the account card and
// the folded strip, not only the tab titles; the forms keep the selected position's lots.
TEST_F(FormHands, TheFormsTheTransferTabAndTheStripFollowALanguageSwitch) {
    intl::applyLanguage(1);
    restart(3, false);
    FuturePanel dock(&engine_->window());
    dock.resize(1400, 320);
    dock.show();
    FuturesContentFoldPanel folded(&engine_->window());
    folded.show();
    pump();
    FutuPositionPanel table(&engine_->window());
    table.selectListSelect(0);
    pump();
    const char* keys[] = {"quoteName", "recordTitle_2_12", "futures_tips_54", "futures_tips_13",
                          FuturesAccountFigures5::titleKeys()[0]};
    std::vector<QString> chinese;
    for (const char* key : keys)
        chinese.push_back(S().messageByName(key));
    intl::applyLanguage(0);
    pump();
    QStringList shown;
    for (const QWidget* host : {static_cast<QWidget*>(&dock), static_cast<QWidget*>(&folded)})
        for (const QWidget* w : host->findChildren<QWidget*>()) {
            if (const auto* l = qobject_cast<const QLabel*>(w)) shown << l->text();
            if (const auto* b = qobject_cast<const QAbstractButton*>(w)) shown << b->text();
        }
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        SCOPED_TRACE(keys[i]);
        const QString english = S().messageByName(keys[i]);
        ASSERT_NE(english, chinese[i]);
        EXPECT_TRUE(shown.contains(english));
        EXPECT_FALSE(shown.contains(chinese[i]));
    }
    auto* order = childOf<FuturesOrderPanel>(*dock.forms()->pages());
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->handField()->field()->text(), "3");
    intl::applyLanguage(1);
}

// The dock with its forms and the folded strip read in English and Traditional Chinese: every
// label, button and painted caption, the instruments' names and the server's words aside.
TEST_F(FormHands, TheDockAndItsFormsReadInTheWindowsLanguage) {
    intl::applyLanguage(1);
    restart(3, false);
    FuturePanel dock(&engine_->window());
    dock.resize(1400, 320);
    dock.show();
    FuturesContentFoldPanel folded(&engine_->window());
    folded.show();
    pump();
    for (const int language : {0, 2}) {
        intl::applyLanguage(language);
        pump();
        intl::ScreenLanguageCheck check(language);
        ASSERT_TRUE(check.ready());
        // The instruments' names of this window end in "名": data.
        check.allow({"名"});
        EXPECT_EQ(check.faults(dock, "dock"), "") << language;
        EXPECT_EQ(check.faults(folded, "strip"), "") << language;
    }
    intl::applyLanguage(1);
}

}  // namespace
}  // namespace quillon
