// The dock's forms in their host: the default contracts they open on, the contract picker, the
// redraws a quote costs, the marks of tables with new entries and the titles in the language
// of the moment.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QWheelEvent>
#include <QtTest/QTest>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/quotes/added_info.h"
#include "app/DataBase/quotes/added_info_data.h"
#include "app/DataBase/quotes/advanced_quote.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/trading/futures/futures_contracts.h"
#include "app/DataBase/trading/futures/futures_order_points.h"
#include "app/DataBase/trading/futures/futures_positions.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/DataBase/trading/futures/futures_session_book.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/DataBase/trading/futures_records.h"
#include "app/NetModule/client_http_transport.h"
#include "app/NetModule/events/event_dispatch.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/topics.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/PCData/config.h"
#include "app/PCData/font.h"
#include "app/PCData/global_files.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/http_transport.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/home/add_stock_panel.h"
#include "app/PCUI/shell/shell_widgets.h"
#include "app/PCUI/tests/trading_dock/sent_orders.h"
#include "app/PCUI/trading/dock/futu_condition_stop_panel.h"
#include "app/PCUI/trading/dock/futures_account_panels.h"
#include "app/PCUI/trading/dock/futures_dock.h"
#include "app/PCUI/trading/dock/futures_order_panel.h"
#include "app/PCUI/trading/dock/trading_table.h"
#include "app/PCUI/trading/futures/futu_order_jurisdiction.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/inputs/box_input_fields.h"
#include "app/UI/common/inputs/filtered_line_edit.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/language_switch.h"
#include "engine/core/engine_window.h"
#include "engine/core/ports.h"
#include "engine/tests/engine_test_util.h"
#include "sandbox/services/full_sandbox.h"

namespace quillon {
namespace {

// Finds the form by its object name anywhere below host. The result is null when there is no such
// child or it has another type, so a caller that can't be sure checks it first.
FuturesOrderPanel* orderFormOf(QWidget& host) {
    return dynamic_cast<FuturesOrderPanel*>(host.findChild<QWidget*>("futuresOrderPanel"));
}

// Starts with a window, a loaded but empty catalogue and a logged-in account. The contracts come
// from the tests themselves, mostly through czc.
class DockForms : public net_test::Windows {
  protected:
    void SetUp() override {
        engine::Engine& e = open("main");
        // Ends with SetUp, so each test enters a scope of its own before it touches the window's
        // data.
        engine::Engine::Scope scope(e);
        // A fixed size, since the contract list's expected position is computed from 1600 and 900.
        e.window().resize(1600, 900);
        StockData::GetInstance().setLoaded(true);
        FuturesManager::GetInstance().futuresLoginStatus = FuturesLoginStatus::FAccountOLogIn;
    }
    engine::Engine& window() { return *engines_.front(); }

    // The defaults describe a tradable contract in the broker's list that is neither a main one
    // nor an option. A call names just what differs, and designated initializers have to keep the
    // order of declaration.
    struct Listed {
        bool tradable = true;
        bool listed = true;
        bool main = false;
        bool option = false;
    };
    // An instrument of the Zhengzhou market as the catalogue lists it, in the broker's list or
    // not.
    static StockInfo& czc(const std::string& code, Listed how) {
        StockData& catalogue = StockData::GetInstance();
        // The catalogue takes the object over and hands back a reference to its own entry, which
        // is what the tests keep and compare by address.
        StockInfo& stock = catalogue.addStock(std::make_unique<StockInfo>(code, "CZC", code));
        stock.strNType = how.option ? "OPTION" : "FUTURES";
        stock.isOption = how.option;
        stock.isTradable = how.tradable;
        stock.isMain = how.main;
        stock.tAdvQuote = std::make_shared<AdvancedQuote>();
        stock.tAdvQuote->fPrice = 5800;
        catalogue.mapMarket["CZC"].strCode = "CZC";
        // The market's list holds plain pointers in the order of the czc calls. The default is the
        // first fitting contract, so the order of these calls in a test decides which one it is.
        catalogue.mapMarket["CZC"].vtStock.push_back(&stock);
        // An unlisted contract gets no row in the broker's lists although the catalogue knows it.
        // The broker's row names the exchange CZCE where the catalogue says CZC, and it goes into
        // the option or the futures list under the same code.
        if (how.listed) {
            FContractData row;
            row.InstrumentID = code;
            row.ExchangeID = "CZCE";
            row.volumeMultiple = 5;
            row.priceTick = 2;
            (how.option ? FuturesContracts::GetInstance().optionContracts
                        : FuturesContracts::GetInstance().futuContracts)[code] = row;
        }
        return stock;
    }
    static FuturesOrderPanel* orderForm(QWidget& host) { return orderFormOf(host); }
    // Limit prices of the day, the unit of its product ("吨") and a long margin ratio of 0.1.
    static void withLimitsAndUnit(StockInfo& stock, std::int64_t up, std::int64_t down) {
        // Limits are stored multiplied by a million: 7130 becomes 7130000000, more than 32 bits
        // hold, hence the 64-bit parameters.
        auto info = std::make_shared<H5AddedInfo>();
        info->iLimitUp = up * 1'000'000;
        info->iLimitDown = down * 1'000'000;
        H5FutureData::GetInstance().updateInfo(stock.strCodeMarket, info);
        FuturesContracts& book = FuturesContracts::GetInstance();
        // The subscript creates the row when czc or the test didn't add one. The multiplier of 10
        // written below replaces czc's 5.
        FContractData& row = book.futuContracts[stock.strCode];
        row.productId = "p" + stock.strCode;
        row.multiplierText = "10";
        row.volumeMultiple = 10;
        // The unit belongs to the product and not to the contract, so the line is keyed by the
        // row's productId. For SR409 the text is a header followed by "pSR409,x,吨". A failed
        // ASSERT returns from this helper alone, which has to return void for that.
        ASSERT_TRUE(book.parseInstrumentUnit("p,n,u\n" + row.productId + ",x,吨\n"));
        InstrumentMarginRate rate;
        rate.InstrumentID = stock.strCode;
        rate.LongMarginRatio = 0.1;
        // Hands over the margin rate under the contract's own code, the same key as the row above.
        book.callContractInfo(rate);
    }
};

// Building the forms is what makes the choice: the panel's set-up fills the selection, which is
// then read directly. MA409 fits as well but comes after TA409, so the test also shows that the
// first fitting one wins.
TEST_F(DockForms, TheOrderFormsOpenOnTheFirstFittingZhengzhouContracts) {
    engine::Engine::Scope scope(window());
    // Each of the first ones misses one condition of the default.
    czc("SR409", {.tradable = false, .main = true});
    czc("SR410", {.main = false});
    czc("SR411", {.listed = false, .main = true});
    czc("SR409C6500", {.tradable = false, .option = true});
    czc("SR409C6600", {.listed = false, .option = true});
    StockInfo& future = czc("TA409", {.main = true});
    StockInfo& option = czc("TA409C5800", {.option = true});
    czc("MA409", {.main = true});
    FuturesSelection& s = FuturesSelection::GetInstance();
    {
        // The block ends this set of forms, so that the second one further down is a new set-up
        // over the same selection.
        FuturesFuncPanel forms(&window().window());
        EXPECT_EQ(s.selFutuStockInfo, future.strCodeMarket);
        EXPECT_EQ(s.selOptionStockInfo, option.strCodeMarket);
        // Exactly two codes are followed for quotes, the default of each mode, although only one
        // mode is on screen.
        EXPECT_EQ(s.tempQuoteCodes.size(), 2u);
        EXPECT_TRUE(s.tempQuoteCodes.contains(future.strCodeMarket));
        EXPECT_TRUE(s.tempQuoteCodes.contains(option.strCodeMarket));
        ASSERT_NE(orderForm(forms), nullptr);
        EXPECT_EQ(orderForm(forms)->codeField()->text(), "TA409");
        // 5800 is the last price that czc gives its contracts; the button's text begins with it.
        EXPECT_TRUE(orderForm(forms)->longButton()->text().startsWith("5800"));
        // The options mode shows its own default.
        s.switchOptions(true);
        EXPECT_EQ(orderForm(forms)->codeField()->text(), "TA409C5800");
        // The mode lives in the selection and not in the forms, so it would carry over to the next
        // set-up.
        s.switchOptions(false);
    }
    // A contract the user chose stays chosen at the next set-up.
    StockInfo& chosen = czc("MA410", {});
    // MA410 is not a main contract and so couldn't be picked as the default. Finding it in the new
    // forms shows that the user's choice was kept.
    s.selectStockInfo(&chosen);
    FuturesFuncPanel again(&window().window());
    EXPECT_EQ(s.selFutuStockInfo, chosen.strCodeMarket);
    EXPECT_EQ(orderForm(again)->codeField()->text(), "MA410");
}

// The order form's words grow with the window's scale as its fields do: the limit line, the
// unit, the prices on the three buttons and the lots hints under them; the unit stays whole.
TEST_F(DockForms, TheOrderFormsTextsFollowTheWindowsScale) {
    {
        engine::Engine::Scope scope(window());
        czc("SR409", {.main = true});
    }
    for (const double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        engine::Engine::Scope scope(window());
        // Set before the forms are built, so that they are made at this scale, and destroyed after
        // them, as locals go in reverse order.
        GlobalStartup::ScopedScale scaled(scale);
        FuturesFuncPanel forms(&window().window());
        forms.show();
        FuturesOrderPanel* form = orderForm(forms);
        ASSERT_NE(form, nullptr);
        const int size = Font::Font_DefaultSize_NormalWeight().font().pixelSize();
        // Checks the expected size before it is used as the measure: 13 at scale 1, and at 1.5 the
        // 19.5 is rounded to 20.
        ASSERT_EQ(size, static_cast<int>(std::lround(13 * scale)));
        int words = 0;
        // Direct children only: labels inside the input fields belong to those fields and are not
        // measured here.
        for (QWidget* w : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!qobject_cast<QLabel*>(w) && !qobject_cast<QPushButton*>(w)) continue;
            ++words;
            EXPECT_EQ(w->font().pixelSize(), size) << w->objectName().toStdString();
        }
        // Keeps the loop from passing because it found nothing to look at.
        EXPECT_GE(words, 10);
        auto* unit = form->findChild<QLabel*>("futuUnitTips");
        ASSERT_NE(unit, nullptr);
        // A label narrower than its size hint would cut its text, so this is the check that the
        // unit stays whole.
        EXPECT_GE(unit->width(), unit->sizeHint().width()) << unit->text().toStdString();
    }
}

// Every form of the dock, inside the dock, writes its words at the window's scale: none keeps
// the application's unscaled font among scaled labels, in either skin's palette.
TEST_F(DockForms, EveryFormOfTheDockWritesAtTheWindowsScale) {
    {
        engine::Engine::Scope scope(window());
        czc("SR409", {.main = true});
    }
    for (const double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        engine::Engine::Scope scope(window());
        GlobalStartup::ScopedScale scaled(scale);
        FuturePanel dock(&window().window());
        // 262 high at scale 1, and 1920 by 393 at 1.5, so the room grows together with the words.
        dock.resize(static_cast<int>(1280 * scale), static_cast<int>(262 * scale));
        dock.show();
        // The smallest size allowed is 11 at scale 1, and 17 at 1.5, where 16.5 is rounded up. The
        // unscaled size would fall short at the larger scale.
        const int smallest = static_cast<int>(std::lround(11 * scale));
        for (QWidget* w : dock.findChildren<QWidget*>()) {
            if (!qobject_cast<QLabel*>(w) && !qobject_cast<QPushButton*>(w)) continue;
            const QString text = qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text()
                                                          : qobject_cast<QPushButton*>(w)->text();
            // A label without text has no words to measure, whatever its font.
            if (text.isEmpty()) continue;
            // QFontInfo reports the size really used. QFont's own pixelSize is -1 for a font set
            // in points, which would make the comparison meaningless.
            EXPECT_GE(QFontInfo(w->font()).pixelSize(), smallest)
                << w->metaObject()->className() << " " << w->objectName().toStdString() << " "
                << text.toStdString();
        }
    }
}

TEST_F(DockForms, WithoutTheZhengzhouMarketNoContractIsChosen) {
    engine::Engine::Scope scope(window());
    FuturesSelection& s = FuturesSelection::GetInstance();
    // Nothing is in the catalogue yet, so there is no market to search and the selection stays
    // empty.
    EXPECT_FALSE(s.judgeCache());
    EXPECT_TRUE(s.selFutuStockInfo.empty());
    // Now the market exists but its list is empty, which has to end in the same way as no market.
    StockData::GetInstance().mapMarket["CZC"].strCode = "CZC";
    EXPECT_FALSE(s.judgeCache());
    FuturesFuncPanel forms(&window().window());
    EXPECT_EQ(orderForm(forms)->codeField()->text(), "");
    // One pair of dashes for each of the two limit prices: a form without a contract still opens
    // and shows placeholders.
    EXPECT_EQ(orderForm(forms)->limitLine()->text().count("--"), 2);
}

TEST_F(DockForms, AContractListThatArrivesAfterTheLoginGivesTheDefault) {
    engine::Engine::Scope scope(window());
    // Tradable and a main contract, but missing from the broker's list: the one condition that
    // keeps it from being the default until the list is read.
    StockInfo& future = czc("TA409", {.listed = false, .main = true});
    FuturesFuncPanel forms(&window().window());
    EXPECT_EQ(orderForm(forms)->codeField()->text(), "");
    // The list kept from an earlier run is read first.
    const std::string list =
        "InstrumentID,ExchangeID,ExchangeInstID,InstrumentName,ProductClass,"
        "VolumeMultiple,PriceTick,ProductID\nTA409,CZCE,TA409,PTA409,1,5,2,TA\n";
    // Written as raw bytes without a closing zero, under the file name that the contract book
    // reads back.
    GlobalFiles::SaveToFile(
        std::span(reinterpret_cast<const std::uint8_t*>(list.data()), list.size()), "futu.csv");
    // The selection is checked directly after this call with no waiting in between, so the stored
    // list has to be applied before the call returns.
    FuturesContracts::GetInstance().downloadFile();
    EXPECT_EQ(FuturesSelection::GetInstance().selFutuStockInfo, future.strCodeMarket);
    // The form was built while nothing was selected. It has to take over the late default by
    // itself, as nobody rebuilds it.
    EXPECT_EQ(orderForm(forms)->codeField()->text(), "TA409");
}

TEST_F(DockForms, TheOptionsLinkAsksForTheOptionsNotice) {
    engine::Engine::Scope scope(window());
    // An option alone is enough here; the futures mode the form starts in simply has no contract.
    czc("TA409C5800", {.option = true});
    FuturesFuncPanel forms(&window().window());
    FuturesOrderPanel* form = orderForm(forms);
    // The link belongs to the options mode, so the hint is read once before the switch and once
    // after it.
    EXPECT_FALSE(form->closeHint()->text().contains("optiontips"));
    FuturesSelection::GetInstance().switchOptions(true);
    ASSERT_TRUE(form->closeHint()->text().contains(NScrollControl::text("optiontips_0")));
    // Listening starts after the switch, so the single post counted below comes from the link.
    net_test::Posts posts({topics::kShowFutuOptionTips});
    // The label's signal is raised directly, which spares finding the link's place in the text.
    // The notice is asked for with the number 0, the kind that the next test pairs with the
    // options notice.
    Q_EMIT form->closeHint()->linkActivated("optiontips");
    ASSERT_EQ(posts.count(topics::kShowFutuOptionTips), 1);
    EXPECT_EQ(posts.lastAs<int>(topics::kShowFutuOptionTips), 0);
}

TEST_F(DockForms, EachRightHasItsNoticeWithTheServiceAndTheBrokersTelephone) {
    struct Case {
        int kind;
        const char* name;
        const char* condition;
    };
    // Kinds 2 and 7 share one notice. Kind 0 is the only one that has a telephone button, so it
    // closes in a different way below.
    const Case cases[] = {{0, "futuOptionsTips", "optiontips_5"},
                          {1, "futuOrderJurisdiction", "order_jurisdiction_1"},
                          {2, "futuOrderJurisdiction2", "order_jurisdiction_2"},
                          {7, "futuOrderJurisdiction2", "order_jurisdiction_2"}};
    engine::Engine::Scope scope(window());
    QWidget& host = window().window();
    host.show();
    FuturesManager& manager = FuturesManager::GetInstance();
    manager.brokerID = "9999";
    // Two numbers joined by a slash. The button is expected to show the same text with spaces
    // around the slash.
    manager.brokerContact["9999"] = "95511/400-820";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        BasePopupPanel* notice = showFutuPermissionNotice(&host, c.kind);
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->objectName(), c.name);
        // The texts are collected from every label in the notice, so the check doesn't depend on
        // which label carries the condition.
        QStringList texts;
        for (const QLabel* label : notice->findChildren<QLabel*>())
            texts << label->text();
        EXPECT_TRUE(texts.contains(NScrollControl::text(c.condition)))
            << texts.join("|").toStdString();
        auto* support = notice->findChild<QWidget*>("futuNoticeSupport");
        ASSERT_NE(support, nullptr);
        // Support panels opened in earlier rounds may still be children of the window, so the
        // count is taken before the click and compared with one more.
        const auto supports = host.findChildren<QWidget*>("supportPanel").size();
        QTest::mouseClick(support, Qt::LeftButton);
        EXPECT_EQ(host.findChildren<QWidget*>("supportPanel").size(), supports + 1);
        // Tells the kinds apart by type: the options notice is closed through its telephone
        // button, the others through their close button.
        if (auto* tips = dynamic_cast<FutuOptionsTips*>(notice)) {
            EXPECT_EQ(tips->phoneButton()->text(),
                      NScrollControl::text("optiontips_10") + "95511 / 400-820");
            // The telephone closes the notice.
            QTest::mouseClick(tips->phoneButton(), Qt::LeftButton);
            // Either sign of closing is accepted, hidden or no longer floating, so the check
            // doesn't fix how the popup is taken away.
            EXPECT_TRUE(notice->isHiding() || !notice->isFloating());
        } else {
            QTest::mouseClick(notice->findChild<QWidget*>("futuNoticeClose"), Qt::LeftButton);
            EXPECT_TRUE(notice->isHiding() || !notice->isFloating());
        }
    }
}

TEST_F(DockForms, TheContractLabelOpensTheListOfTheModeAndAChoiceSetsTheForm) {
    engine::Engine::Scope scope(window());
    window().window().show();
    StockInfo& ta = czc("TA409", {.main = true});
    StockInfo& ma = czc("MA409", {});
    StockInfo& option = czc("TA409C5800", {.option = true});
    StockData& catalogue = StockData::GetInstance();
    // Builds by hand the part of the catalogue's tree that the picker reads: one category per
    // mode, each with a single exchange list. The futures list holds TA409 then MA409, the options
    // list the option alone.
    for (const auto& [category, stocks] : {std::pair{"国内期货", std::vector{&ta, &ma}},
                                           std::pair{"国内期权", std::vector{&option}}}) {
        auto type = std::make_unique<StockTypeItem>();
        type->strNameCN = category;
        auto list = std::make_unique<StockListItem>("郑商所");
        list->strTypeName = category;
        list->vtStock = stocks;
        // The flat list takes the plain pointer before the owner is moved on the next line; after
        // the move get() would be null. The category owns the list, and both places refer to the
        // same object.
        catalogue.vtListItem.push_back(list.get());
        type->vtListItem.push_back(std::move(list));
        catalogue.vtTypeItem.push_back(std::move(type));
    }
    // The tree was filled directly, so the catalogue has to be told that its search data is out of
    // date.
    catalogue.markSearchDirty();
    FuturesSelection& s = FuturesSelection::GetInstance();
    FuturesFuncPanel forms(&window().window());
    forms.show();
    FuturesOrderPanel* form = orderForm(forms);
    ASSERT_EQ(form->codeField()->text(), "TA409");
    // Gives the first choice a selected row to let go of, which the selKind check in the loop
    // looks at.
    s.selectItem("TA409_0_1", 0, &ta);
    for (const bool options : {false, true}) {
        SCOPED_TRACE(options);
        s.switchOptions(options);
        QTest::mouseClick(forms.findChild<QWidget*>("futuOrderCodeLabel"), Qt::LeftButton);
        AddStockPanel* list = FutuAddStockPanel::current();
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->isFloating());
        // One category and not two: the picker offers just the kind of contract that the current
        // mode trades.
        ASSERT_EQ(list->categories().size(), 1u);
        EXPECT_EQ(list->categories().front().strNameCN, options ? "国内期权" : "国内期货");
        // At the window's centre, 310 to the left and 280 up.
        EXPECT_EQ(list->mapTo(&window().window(), list->contentsRect().topLeft()),
                  QPoint(1600 / 2 - 310, 900 / 2 - 280));
        // In futures mode row 1 is MA409, which differs from the TA409 on the form, so a pick that
        // did nothing would show. The options list has a single row, 0.
        list->pickRow(options ? 0 : 1);
        // A choice also closes the list, so the next round has to open a new one.
        EXPECT_EQ(FutuAddStockPanel::current(), nullptr);
        StockInfo& chosen = options ? option : ma;
        EXPECT_EQ(s.getSelStockInfo(), &chosen);
        EXPECT_EQ(s.selItemData.selKind, -1) << "the row selected before is let go";
        EXPECT_EQ(form->codeField()->text(), QString::fromStdString(chosen.strCode));
        // Runs what the closed list left for later before the next round opens another.
        engine::testing::drainEvents();
    }
    s.switchOptions(false);
}

TEST_F(DockForms, AQuoteRedrawsOnlyTheFormsOfItsContractAndHiddenFormsWhenTheyShow) {
    engine::Engine::Scope scope(window());
    window().window().show();
    StockInfo& shown = czc("TA409", {.main = true});
    StockInfo& held = czc("MA409", {});
    FuturesSelection& s = FuturesSelection::GetInstance();
    // The selection has to be listening before quotes are posted, as the counts below are read
    // straight after each post.
    s.listenQuotes();
    // Makes the second contract one that is followed although no form shows it, like that of a
    // position held.
    s.addQuoteCode({held.strCodeMarket});
    FuturesFuncPanel forms(&window().window());
    forms.show();
    FuturesOrderPanel* order = orderForm(forms);
    // The page is not on top yet but is already built, so it can be found and its refreshes
    // counted while hidden.
    auto* stop = dynamic_cast<FuturesStopLossOrderPanel*>(
        forms.findChild<QWidget*>("futuresStopLossOrderPanel"));
    ASSERT_NE(stop, nullptr);
    // Each refresh of a form asks for its display prices once.
    int orderRefreshes = 0;
    int stopRefreshes = 0;
    // The counters are captured by reference and incremented by the form's state on each refresh.
    order->state().resetStream([&] { ++orderRefreshes; });
    stop->state().resetStream([&] { ++stopRefreshes; });
    // The price is written before the notice goes out, because listeners read it from the quote
    // object; the post itself carries just the pointer to the stock.
    const auto tick = [](StockInfo& stock, double price) {
        stock.tAdvQuote->fPrice = price;
        post(topics::kAdvQuote, &stock);
    };
    tick(held, 2600);
    EXPECT_EQ(orderRefreshes, 0) << "another held instrument's quote";
    EXPECT_EQ(stopRefreshes, 0);
    tick(shown, 5810);
    EXPECT_EQ(orderRefreshes, 1) << "once per quote of the contract shown";
    EXPECT_EQ(stopRefreshes, 0) << "the hidden page waits";
    EXPECT_TRUE(order->longButton()->text().startsWith("5810"));
    // A list notice without a code whose change leaves the selected row alone redraws nothing.
    post(topics::kUpdateFOrder, topics::CustomEventData{1, -1, ""});
    EXPECT_EQ(orderRefreshes, 1);
    // The hidden page catches up once, when it shows.
    forms.updateBarSelect(1);
    EXPECT_EQ(stopRefreshes, 1);
    // The roles are now swapped: the stop page redraws at once, 1 to 2, and the order form,
    // hidden, stays at 1 until its tab comes back.
    tick(shown, 5820);
    EXPECT_EQ(stopRefreshes, 2);
    EXPECT_EQ(orderRefreshes, 1);
    forms.updateBarSelect(0);
    // Again a single catch-up redraw on showing, however many quotes went by while it was hidden.
    EXPECT_EQ(orderRefreshes, 2);
    // The counters are declared after forms and so are destroyed before it. The callbacks that
    // refer to them are taken out first.
    order->state().closeStream();
    stop->state().closeStream();
}

TEST_F(DockForms, ASelectedRowThatLeavesItsListIsLetGoAndTheFormsRedraw) {
    engine::Engine::Scope scope(window());
    StockInfo& shown = czc("TA409", {.main = true});
    FuturesSelection& s = FuturesSelection::GetInstance();
    FuturesFuncPanel forms(&window().window());
    FuturesOrderPanel* order = orderForm(forms);
    // Selects a row of kind 0 for a position that was not added to the book. The selection is
    // accepted as it is and is compared with the book only when a notice arrives.
    s.selectItem("TA409_0_1", 0, &shown);
    ASSERT_EQ(s.selItemData.selKind, 0);
    int refreshes = 0;
    order->state().resetStream([&] { ++refreshes; });
    // The position book holds no such row: the list's change lets it go.
    post(topics::kUpdateFOrder, topics::CustomEventData{0, -1, ""});
    EXPECT_EQ(s.selItemData.selKind, -1);
    EXPECT_EQ(s.getSelStockInfo(), &shown) << "its contract stays";
    // Letting the row go costs one redraw, not one for the row and another for the contract.
    EXPECT_EQ(refreshes, 1);
    // Another list's notice leaves a selection of its own kind alone.
    EXPECT_FALSE(s.refreshSelOrderItem(1));
    order->state().closeStream();
}

TEST_F(DockForms, TablesWithNewEntriesAreMarkedOnTheirTabsUntilOpened) {
    int announced = 0;
    // Declared outside the block, so that the panel outlives the first scope and is still there
    // when the queued events run.
    std::optional<FuturesContentPanel> content;
    engine::Subscription heard;
    {
        engine::Engine::Scope scope(window());
        // Counts the announcements themselves, apart from the marks they lead to.
        heard = EventDispatch::GetInstance().listen(events::kUpdateFutuPositioned,
                                                    [&] { ++announced; });
        content.emplace(&window().window());
        FuturesSelection& s = FuturesSelection::GetInstance();
        s.addPositioned(FutuPositionedTag::CommissionTag);
        // The same tag a second time: it is already marked, so it must not be announced again.
        // With the trade added through the session below, that makes two announcements out of
        // three calls.
        s.addPositioned(FutuPositionedTag::CommissionTag);
        WindowFuturesSession::make()->addTradePositioned();
    }
    // Run between the two scopes, so the tabs are marked by the event loop and not during the
    // calls above.
    engine::testing::drainEvents();
    engine::Engine::Scope scope(window());
    EXPECT_EQ(announced, 2) << "once per tag";
    // Futures mode: 持仓, 当日委托, 历史委托, 成交, ...
    const std::vector<bool> marked{false, true,  false, true,  false, false,
                                   false, false, false, false, false, false};
    ASSERT_NE(content->tabs(), nullptr);
    EXPECT_EQ(content->tabs()->marks(), marked);
    // Opening the table takes away its own mark and nothing else: index 1 is cleared, index 3
    // stays.
    content->tabs()->tap(1);
    EXPECT_FALSE(content->tabs()->marks()[1]) << "seen";
    EXPECT_TRUE(content->tabs()->marks()[3]);
    // The record behind the marks is cleared too, so a strip built later wouldn't show the mark
    // again.
    EXPECT_FALSE(FuturesSelection::GetInstance().isPositioned(1));
    // The panel was declared before the current scope and would otherwise be destroyed after it,
    // so it is taken down here while the scope still holds.
    content.reset();
}

TEST_F(DockForms, TheDocksTitlesFollowALanguageSwitch) {
    engine::Engine::Scope scope(window());
    // Language 1 is the Simplified Chinese one, set before the docks are built so that they start
    // with the titles named below.
    intl::applyLanguage(1);
    FuturePanel dock(&window().window());
    FuturesFuncFoldPanel folded(&window().window());
    // Copies the titles out as plain texts, so those read before and after the switch don't depend
    // on the strip living on.
    const auto titles = [](const DockTabStrip& strip) {
        QStringList out;
        for (int i = 0; i < strip.count(); ++i)
            out << strip.title(i);
        return out;
    };
    EXPECT_EQ(titles(*dock.forms()->tabs()).front(), "下单");
    EXPECT_EQ(titles(*dock.content()->tabs()).front(), "持仓");
    // Nothing is rebuilt by the test after this, so both the open and the folded dock have to take
    // up the new titles themselves.
    intl::applyLanguage(0);
    const QStringList english = titles(*dock.forms()->tabs());
    // Needed beside the comparison with the looked-up text: if the switch had no effect on the
    // lookup either, that one would still hold in Chinese.
    EXPECT_NE(english.front(), "下单");
    EXPECT_EQ(english.front(), S().messageByName("transactionTitle_12"));
    EXPECT_EQ(titles(*folded.tabs()), english);
    // The strip is asked for again after the switch and not kept from before, so it may have been
    // replaced in the meantime.
    ASSERT_NE(dock.content()->tabs(), nullptr);
    EXPECT_EQ(titles(*dock.content()->tabs()).front(), S().messageByName("stockTickTitle14"));
    EXPECT_NE(titles(*dock.content()->tabs()).front(), "持仓");
}

// The mode strip's captions each stay inside their half of the strip: Chinese one character
// under another, a word of another script turned on its side, at either scale.
TEST_F(DockForms, TheModeCaptionsStayInsideTheirHalves) {
    for (const int language : {0, 1}) {
        for (const double scale : {1.0, 1.5}) {
            SCOPED_TRACE(::testing::Message() << "language " << language << " at " << scale);
            engine::Engine::Scope scope(window());
            intl::applyLanguage(language);
            GlobalStartup::ScopedScale scaled(scale);
            FuturePanel dock(&window().window());
            dock.resize(static_cast<int>(1280 * scale), static_cast<int>(262 * scale));
            dock.show();
            // Judges the painted picture, since a caption drawn past its half wouldn't show in any
            // widget's geometry.
            const QImage shot = dock.grab().toImage();
            // The strip's line on its right edge aside.
            const int strip = UiScale::px(30) - 1;
            // Whole-number division: at scale 1.5 the height of 393 gives 196 rows for the first
            // half, and the second runs on to the true bottom and has 197.
            const int half = dock.height() / 2;
            for (int tab = 0; tab < 2; ++tab) {
                SCOPED_TRACE(tab);
                const int top = tab * half, bottom = tab == 0 ? half : dock.height();
                // One pixel near the half's corner gives its background colour, and whatever
                // differs from it counts as caption. Each half is sampled for itself, as the
                // chosen one may be filled differently.
                const QRgb ground = shot.pixel(1, top + 1);
                // -1 stands for no caption yet. Rows are scanned downwards, so the first hit stays
                // in first and the latest one ends up in last.
                int first = -1, last = -1;
                for (int y = top; y < bottom; ++y)
                    for (int x = 0; x < strip; ++x)
                        if (shot.pixel(x, y) != ground) {
                            if (first < 0) first = y;
                            last = y;
                        }
                ASSERT_GE(first, 0) << "no caption";
                // A caption that touches the edge rows would be cut there or run into the other
                // half, so some background has to remain above and below it.
                EXPECT_GT(first, top + 1);
                EXPECT_LT(last, bottom - 2);
            }
        }
    }
}

// In English the bottom bars' buttons (24 high, their text inset by 24 on either side) and the
// order form's price hints read whole, at either scale.
TEST_F(DockForms, InEnglishTheBarButtonsAndThePriceHintsReadWhole) {
    {
        engine::Engine::Scope scope(window());
        czc("SR409", {.main = true});
    }
    for (const double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        engine::Engine::Scope scope(window());
        intl::applyLanguage(0);
        GlobalStartup::ScopedScale scaled(scale);
        // Laid out as in a shown window: the fields place their parts when they get their size.
        window().window().show();
        FuturePanel dock(&window().window());
        dock.resize(static_cast<int>(1280 * scale), static_cast<int>(262 * scale));
        dock.show();
        // Lets the pending layout run, since widths are compared with measured texts from here on.
        engine::testing::drainEvents();
        int buttons = 0;
        for (QPushButton* b : dock.findChildren<QPushButton*>()) {
            const QString name = b->objectName();
            // The bars' buttons are recognised by object name, as the dock has many other push
            // buttons with sizes of their own.
            if (!name.startsWith("futuClose_") && name != "futuStopLossButton" &&
                name != "futuWithdrawButton")
                continue;
            ++buttons;
            EXPECT_EQ(b->height(), UiScale::px(24)) << name.toStdString();
            // The least width is the text as measured in the button's own font plus the inset on
            // both sides: 48 at scale 1 and 72 at 1.5.
            EXPECT_GE(b->width(),
                      QFontMetrics(b->font()).horizontalAdvance(b->text()) + 2 * UiScale::px(24))
                << b->text().toStdString();
        }
        // The position table's four; the order tables' withdraw buttons when built.
        EXPECT_GE(buttons, 4);
        FuturesOrderPanel* form = orderForm(dock);
        ASSERT_NE(form, nullptr);
        // The field may show the typed-price prompt or the name of a price kind, so it has to be
        // wide enough for the longest of the five. Four pixels of its width are not counted as
        // room for text.
        const FilteredLineEdit* field = form->priceField()->field();
        // The prompt for a typed price and the names of the price kinds it may show instead.
        for (const char* key :
             {"inputPrice", "transactionMarketPrice", "OpponentPrice", "QueuePrice", "LatestPrice"})
            EXPECT_GE(field->width() - 4,
                      QFontMetrics(field->font()).horizontalAdvance(S().messageByName(key)))
                << key;
    }
}

// In every language at either scale the order form's limit line keeps both limit prices whole;
// the per-lot and margin tip stands beside them where it fits there whole, and under them,
// right-aligned and whole, where it does not (English). The buttons' hints stay inside
// the form either way.
TEST_F(DockForms, TheLimitPricesAndTheUnitTipReadWholeInEveryLanguage) {
    StockInfo* sugar = nullptr;
    {
        engine::Engine::Scope scope(window());
        sugar = &czc("SR409", {.main = true});
        // Limits with four digits, so the line has two prices of real length to keep whole beside
        // the tip.
        withLimitsAndUnit(*sugar, 7130, 5834);
    }
    struct Case {
        int language;
        double scale;
        // Whether the tip is expected under the limit line and not beside it.
        bool below;
    };
    // The place depends on the language and not on the scale: text and form grow together, so what
    // fits at 1 also fits at 1.5.
    const Case cases[] = {{0, 1.0, true},  {0, 1.5, true},  {1, 1.0, false},
                          {1, 1.5, false}, {2, 1.0, false}, {2, 1.5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "language " << c.language << " at " << c.scale);
        engine::Engine::Scope scope(window());
        intl::applyLanguage(c.language);
        GlobalStartup::ScopedScale scaled(c.scale);
        window().window().show();
        FuturePanel dock(&window().window());
        dock.resize(static_cast<int>(1280 * c.scale), static_cast<int>(262 * c.scale));
        dock.show();
        engine::testing::drainEvents();
        FuturesOrderPanel* form = orderForm(dock);
        ASSERT_NE(form, nullptr);
        QLabel* limits = form->limitLine();
        EXPECT_TRUE(limits->text().contains("7130") && limits->text().contains("5834"))
            << limits->text().toStdString();
        EXPECT_GE(limits->width(), limits->sizeHint().width());
        // This label can shorten what it shows, so text() is compared with wholeText(), and an
        // empty tool tip goes with the unshortened state.
        FutuElidedLabel* unit = form->unitTips();
        const QString whole = unit->wholeText();
        // 10 is the multiplier that withLimitsAndUnit wrote. Finding it shows that the tip was
        // built from the contract and is not an empty text that would fit anywhere.
        ASSERT_TRUE(whole.contains("10")) << whole.toStdString();
        EXPECT_EQ(unit->text(), whole);
        EXPECT_GE(unit->width(), QFontMetrics(unit->font()).horizontalAdvance(whole));
        EXPECT_TRUE(unit->toolTip().isEmpty());
        EXPECT_LE(unit->geometry().right(), form->width());
        // The two placements exclude each other: below means starting under the line and reaching
        // at least as far right; beside means no overlap and the same middle height.
        if (c.below) {
            EXPECT_GE(unit->geometry().top(), limits->geometry().bottom());
            EXPECT_GE(unit->geometry().right(), limits->geometry().right());
        } else {
            EXPECT_LE(limits->geometry().right(), unit->geometry().left());
            EXPECT_EQ(limits->geometry().center().y(), unit->geometry().center().y());
        }
        // The hint's position is converted to the form's coordinates, since its own geometry is
        // relative to whatever parent it has.
        const QRect hint(form->closeHint()->mapTo(form, QPoint()), form->closeHint()->size());
        EXPECT_LE(hint.bottom(), form->height());
    }
    // The scopes of the loop are gone, so a new one is entered to set the language back for what
    // follows.
    engine::Engine::Scope scope(window());
    intl::applyLanguage(1);
}

// In English the stop-loss opening form's four hints read whole at either scale: the columns
// take widths from their hints, the hints a smaller size, down to 10, where they must; in Chinese
// the four columns keep one width. The exchange's notice of a Shanghai contract reads whole across
// the form, above the fields.
TEST_F(DockForms, TheStopLossFormsHintsAndNoticeReadWholeInEnglishAndChinese) {
    StockInfo* rebar = nullptr;
    {
        engine::Engine::Scope scope(window());
        // Gives the forms a default contract to open on; the rebar is then selected explicitly in
        // each round.
        czc("SR409", {.main = true});
        // Added by hand, because czc builds contracts of the Zhengzhou market. Here too the two
        // codes of the exchange differ: SHF in the catalogue, SHFE in the broker's row.
        rebar = &StockData::GetInstance().addStock(
            std::make_unique<StockInfo>("rb2409", "SHF", "rb2409"));
        rebar->strNType = "FUTURES";
        rebar->isTradable = true;
        rebar->tAdvQuote = std::make_shared<AdvancedQuote>();
        rebar->tAdvQuote->fPrice = 3562;
        FContractData row;
        row.InstrumentID = "rb2409";
        row.ExchangeID = "SHFE";
        row.volumeMultiple = 10;
        row.priceTick = 1;
        // Stored before withLimitsAndUnit, which looks the row up by code and completes it; a
        // later assignment would wipe out its unit and product.
        FuturesContracts::GetInstance().futuContracts["rb2409"] = row;
        withLimitsAndUnit(*rebar, 3918, 3206);
    }
    for (const int language : {0, 1}) {
        for (const double scale : {1.0, 1.5}) {
            SCOPED_TRACE(::testing::Message() << "language " << language << " at " << scale);
            engine::Engine::Scope scope(window());
            intl::applyLanguage(language);
            GlobalStartup::ScopedScale scaled(scale);
            window().window().show();
            // Chosen before the dock is built, so its forms open on the Shanghai contract and show
            // the notice from the start.
            FuturesSelection::GetInstance().selectStockInfo(rebar);
            FuturePanel dock(&window().window());
            dock.resize(static_cast<int>(1280 * scale), static_cast<int>(262 * scale));
            dock.show();
            // Turns to the page of index 1, the stop-loss opening form, through the same topic
            // that other parts of the program post.
            post(topics::kSwitchFutuFunc, 1);
            engine::testing::drainEvents();
            auto* form = dynamic_cast<FuturesStopLossOrderPanel*>(
                dock.findChild<QWidget*>("futuresStopLossOrderPanel"));
            ASSERT_NE(form, nullptr);
            // Has to hold before sizes are read, as a page that isn't shown may not have been laid
            // out yet.
            ASSERT_TRUE(form->isVisible());
            const std::vector<QString> priceHints = futuPriceKindNames();
            // Pairs each field with the hints it may show. The price field can show the name of
            // any price kind and must have room for all of them; the other three have one hint
            // each.
            const struct {
                BoxRBtnInputField* field;
                std::vector<QString> hints;
            } columns[] = {{form->handField(), {S().messageByName("recordTitle_1_5")}},
                           {form->priceField(), priceHints},
                           {form->stopField(), {S().messageByName("recordTitle_2_12")}},
                           {form->profitField(), {S().messageByName("recordTitle_2_13")}}};
            for (const auto& column : columns) {
                // Empty, the field shows its hint in the hint's size.
                column.field->clearText();
                const FilteredLineEdit* edit = column.field->field();
                SCOPED_TRACE(edit->placeholderText().toStdString());
                // The lower limit for a shrunken hint: 10 at scale 1 and 15 at 1.5.
                EXPECT_GE(edit->font().pixelSize(), static_cast<int>(std::lround(10 * scale)));
                for (const QString& hint : column.hints)
                    EXPECT_GE(edit->width() - 4, QFontMetrics(edit->font()).horizontalAdvance(hint))
                        << hint.toStdString();
                EXPECT_LE(column.field->geometry().right(), form->width());
            }
            // Equal widths are asked for in Chinese alone, since in English the columns are sized
            // by their hints.
            if (language == 1) {
                for (const auto& column : columns)
                    EXPECT_EQ(column.field->width(), form->handField()->width());
            }
            // The field with a typed price writes it at the form's size.
            form->priceField()->updateText("3560");
            // The smaller size is for the hint only. Once a price stands in the field, its font
            // has to return to the form's normal size.
            EXPECT_EQ(form->priceField()->field()->font().pixelSize(),
                      Font::Font_DefaultSize_NormalWeight().font().pixelSize());

            QLabel* notice = form->dayNotice();
            ASSERT_TRUE(notice->isVisible());
            const QFontMetrics metrics(notice->font());
            // 11 at scale 1, and 17 at 1.5, where 16.5 is rounded up.
            EXPECT_GE(notice->font().pixelSize(), static_cast<int>(std::lround(11 * scale)));
            // Measures how high the text gets when wrapped at the label's real width. The height
            // of 65536 given to the box is there so that it doesn't limit the result.
            const QRect needed = metrics.boundingRect(QRect(0, 0, notice->width(), 1 << 16),
                                                      Qt::TextWordWrap, notice->text());
            EXPECT_GE(notice->height(), needed.height());
            // The notice may wrap, but to two lines at most; more would push the fields down.
            EXPECT_LE(needed.height(), 2 * metrics.lineSpacing());
            EXPECT_LE(notice->geometry().right(), form->width());
            // Above the fields, the buttons still inside the form, and no part over another.
            EXPECT_LT(notice->geometry().bottom(), form->priceField()->geometry().top());
            EXPECT_LE(form->longButton()->geometry().bottom(), form->height());
            std::vector<QWidget*> parts;
            // Hidden children are left out, because they may keep an old place that overlaps a
            // visible part without being seen.
            for (QWidget* w : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (w->isVisible()) parts.push_back(w);
            // Starting j after i compares each pair once and no part with itself.
            for (std::size_t i = 0; i < parts.size(); ++i)
                for (std::size_t j = i + 1; j < parts.size(); ++j)
                    EXPECT_FALSE(parts[i]->geometry().intersects(parts[j]->geometry()))
                        << parts[i]->objectName().toStdString() << " "
                        << parts[j]->objectName().toStdString();
            // The selection outlives the dock, so the contract is dropped before the next language
            // or scale starts.
            FuturesSelection::GetInstance().clearSelect();
        }
    }
}

TEST_F(DockForms, AnyFormChosenInTheFoldedDockUnfoldsItOnThatForm) {
    engine::Engine::Scope scope(window());
    FuturesSelection& s = FuturesSelection::GetInstance();
    SettingData& settings = SettingData::GetInstance();
    struct Case {
        const char* name;
        int tab;
        bool fromElsewhere;
        // The table that has to be selected beside the form. The transfer form brings its own, 19;
        // with the others the table stays at 0.
        int contentTag;
    };
    const Case cases[] = {{"the tab already chosen", 0, false, 0},
                          {"the account form", 4, false, 0},
                          {"the transfer form, with its flow table", 3, false, 19},
                          {"the order form opened from elsewhere", 0, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Tags and fold setting are shared and were changed by the case before, so each case
        // starts from tab 0, table 0 and a folded dock.
        s.selectTabTag = 0;
        s.selectContentTag = 0;
        settings.foldFutures.setValue(true);
        FuturesFuncFoldPanel folded(&window().window());
        // The two ways in: a topic posted by another part of the program, or a tap on the folded
        // strip. The first case taps the tab that is already selected, which has to unfold the
        // dock although the selection doesn't change.
        if (c.fromElsewhere)
            post(topics::kSwitchFutuFunc, c.tab);
        else
            folded.tabs()->tap(c.tab);
        EXPECT_FALSE(settings.foldFutures);
        EXPECT_EQ(s.selectTabTag, c.tab);
        EXPECT_EQ(s.selectContentTag, c.contentTag);
    }
}

// The sandbox as a new user meets it, over loopback: its catalogue with the main codes, and the
// broker's futures and option lists. The forms open on its first Zhengzhou main contract and, in
// options mode, on its first Zhengzhou option, which its account may trade.
class DockFormsAgainstSandbox : public net_test::MainWindowTest {
  protected:
    // The sandbox starts first, since its configuration has to be known before it is merged, and a
    // failed start ends the set-up here. The transport and the configuration are in place before a
    // test asks for its first download.
    void SetUp() override {
        ASSERT_TRUE(sandbox_.start());
        MainWindowTest::SetUp();
        engine::PortRegistry::current().install<HttpTransport>(makeClientHttpTransport());
        Config::GetInstance().merge(sandbox_.configOverride());
        engines_.front()->window().resize(1600, 900);
        FuturesManager::GetInstance().futuresLoginStatus = FuturesLoginStatus::FAccountOLogIn;
    }
    // The reverse of the set-up: the windows and what they may still be asking for go first, the
    // server they talk to last.
    void TearDown() override {
        MainWindowTest::TearDown();
        sandbox_.stop();
    }
    sandbox::FullSandbox sandbox_{{}};
};

TEST_F(DockFormsAgainstSandbox, TheOptionsModeOpensOnTheFirstZhengzhouOption) {
    StockData& catalogue = StockData::GetInstance();
    catalogue.downloadFile();
    // The downloads finish while events run, so each step is waited for before the next one that
    // builds on it: the catalogue, then the main codes, then the broker's lists.
    ASSERT_TRUE(pump([&] { return catalogue.bLoaded; }));
    catalogue.updateConfig();
    ASSERT_TRUE(pump([&] {
        // The lookup may give null, so it is tested before the flag is read; the wait ends when
        // the contract exists and is marked as a main one.
        const StockInfo* main = catalogue.getStock("SR409.CZC");
        return main && main->isMain;
    }));
    FuturesContracts& contracts = FuturesContracts::GetInstance();
    contracts.firstDownloadFile();
    // The two lists arrive independently, and both flags have to be set: the default of each mode
    // needs its own list.
    ASSERT_TRUE(pump([&] { return contracts.downloaded[false] && contracts.downloaded[true]; }));
    const StockInfo* option = catalogue.getStock("SR409C6370.CZC");
    ASSERT_NE(option, nullptr);
    EXPECT_TRUE(option->isTradable);

    FuturesSelection& s = FuturesSelection::GetInstance();
    // Built only now, when the data is complete, so the defaults are chosen during set-up.
    FuturesFuncPanel forms(&engines_.front()->window());
    EXPECT_EQ(s.selFutuStockInfo, "SR409.CZC");
    EXPECT_EQ(s.selOptionStockInfo, "SR409C6370.CZC");
    FuturesOrderPanel* form = orderFormOf(forms);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->codeField()->text(), "SR409");
    s.switchOptions(true);
    // The form shows the code alone, while the selection above keeps it together with its market,
    // as in "SR409C6370.CZC".
    EXPECT_EQ(form->codeField()->text(), "SR409C6370");
    s.switchOptions(false);
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

// The account analysis asks for its figures as it opens; they are not looked at here.
class UnheardStatistics final : public FuturesStatisticsRequests {
  public:
    void send(const QryHisOrderInsert&) override {}
    void send(const QryTradePreference&) override {}
    void send(const QryRiskAnalysis&) override {}
    void send(const QryHisTradeAmount&) override {}
};

// Turns the wheel over the strip by one notch: down (negative) moves on to the later titles.
void turnWheel(DockTabStrip& strip, int notches) {
    // The middle of the strip, so the event falls on the strip itself. It carries both the local
    // and the global position, as a real wheel event does.
    const QPointF at = QRectF(strip.rect()).center();
    // Qt counts 120 units of angle for one notch, so -1 becomes -120. The pixel delta stays empty,
    // as with an ordinary mouse wheel.
    QWheelEvent wheel(at, strip.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers at once, so the event may live on the stack and the strip has scrolled by
    // the time this returns.
    QGuiApplication::sendEvent(&strip, &wheel);
}

// Turns the wheel until the title at `index` stands wholly where the strip shows its titles, as
// a user brings a title into sight; false when it never does.
bool bringIntoSight(DockTabStrip& strip, int index) {
    // The limit on the turns ends the search when the strip doesn't scroll or keeps jumping past
    // the title.
    for (int turn = 0; turn < 60; ++turn) {
        const QRect box = strip.titleRect(index);
        // Both parts are needed. If the title area itself reached past the strip, a title could
        // lie inside the area and still be out of sight.
        if (strip.rect().contains(strip.titleArea()) && strip.titleArea().contains(box))
            return true;
        // The title's place is read anew in each turn, since scrolling moves it. Past the right
        // edge it takes a turn towards the later titles, otherwise one back.
        turnWheel(strip, box.right() > strip.titleArea().right() ? -1 : 1);
    }
    return false;
}

// However long its titles are in a language and however large the scale, every title of the
// dock's two strips can be brought into sight and tapped: the strips scroll, none is lost past
// the edge.
TEST_F(DockForms, EveryTitleOfTheDocksStripsCanBeReachedAndTapped) {
    // In an optional, so that settle below can leave the scope and enter it again in the middle of
    // the test.
    std::optional<engine::Engine::Scope> scope(std::in_place, window());
    // The window lays out what a tap made, as between two frames.
    const auto settle = [&] {
        scope.reset();
        engine::testing::drainEvents();
        scope.emplace(window());
    };
    // Kept to be put back at the end, as the skin is a setting that outlives this test.
    const int skinBefore = SkinMgr::s_iSkinIndex();
    window().window().show();
    // The history tables and the account analysis ask for their records as they open.
    engine::PortRegistry::current().install<FuturesOrderRequests>(
        std::make_shared<dock_test::SentOrders>());
    engine::PortRegistry::current().install<FuturesStatisticsRequests>(
        std::make_shared<UnheardStatistics>());
    FuturesSelection& s = FuturesSelection::GetInstance();
    for (const int language : {0, 1, 2}) {
        for (const double scale : {1.0, 1.5}) {
            for (const int skin : {0, 1}) {
                SCOPED_TRACE(::testing::Message()
                             << "language " << language << " at " << scale << " skin " << skin);
                intl::applyLanguage(language);
                SkinMgr::setSkinIndex(skin);
                GlobalStartup::ScopedScale scaled(scale);
                // Table, form and mode are shared state. The futures mode has to be on, because
                // the tags compared below are those of arrTag(false).
                s.selectTabTag = 0;
                s.selectContentTag = 0;
                s.selOptions = false;
                // The main window at this scale (within the 1600 wide screen) less its toolbar.
                const int windowWidth = std::min(1600, static_cast<int>(1280 * scale));
                auto dock = std::make_unique<FuturePanel>(&window().window());
                // The width is 1220 at scale 1. At 1.5 the window stops at 1600 instead of 1920,
                // which leaves 1510 for titles half as large again: the case where scrolling
                // matters most.
                dock->resize(windowWidth - UiScale::px(60), UiScale::px(262));
                dock->show();
                settle();
                const std::vector<int>& tags = FuturesContentPanel::arrTag(false);
                for (int i = 0; i < static_cast<int>(tags.size()); ++i) {
                    SCOPED_TRACE(::testing::Message() << "table title " << i);
                    // Asked for in each round, since picking a table makes a new strip and a
                    // pointer kept from the last round would be stale.
                    DockTabStrip* strip = dock->content()->tabs();
                    ASSERT_NE(strip, nullptr);
                    ASSERT_TRUE(bringIntoSight(*strip, i)) << strip->title(i).toStdString();
                    // Read before the click, as this strip may be gone afterwards; the new one has
                    // to stand at the same offset.
                    const int scrolled = strip->scrolled();
                    // Clicks the middle of the title where it now stands, so the hit test is
                    // exercised together with the scrolling.
                    QTest::mouseClick(strip, Qt::LeftButton, {}, strip->titleRect(i).center());
                    // Titles are numbered by place but tables by tag, so the place is translated
                    // through tags.
                    EXPECT_EQ(s.selectContentTag, tags[static_cast<std::size_t>(i)]);
                    settle();
                    // The strip made for the table picked shows its title in sight, where the
                    // user scrolled it: the titles do not jump under the pointer.
                    DockTabStrip* again = dock->content()->tabs();
                    ASSERT_NE(again, nullptr);
                    EXPECT_TRUE(again->titleArea().contains(again->titleRect(i)));
                    EXPECT_EQ(again->scrolled(), scrolled);
                }
                // Picking a form keeps its strip, so one pointer serves the whole loop, unlike
                // with the tables above.
                DockTabStrip* forms = dock->forms()->tabs();
                for (int i = 0; i < forms->count(); ++i) {
                    SCOPED_TRACE(::testing::Message() << "form title " << i);
                    ASSERT_TRUE(bringIntoSight(*forms, i)) << forms->title(i).toStdString();
                    QTest::mouseClick(forms, Qt::LeftButton, {}, forms->titleRect(i).center());
                    EXPECT_EQ(s.selectTabTag, i);
                    EXPECT_EQ(forms->selected(), i);
                }
                // Taken down before the selection is set back, so the old dock doesn't react to
                // it, and while its scale still holds.
                dock.reset();
                s.selectTabTag = 0;
                s.selectContentTag = 0;
            }
        }
    }
    // Skin and language go back to what the tests after this one expect.
    SkinMgr::setSkinIndex(skinBefore);
    intl::applyLanguage(1);
}

// The risk word by the account card's header shows whole in each language, at either scale and
// in either skin: one Chinese character or an English word.
TEST_F(DockForms, TheRiskWordShowsWhole) {
    std::optional<engine::Engine::Scope> scope(std::in_place, window());
    const int skinBefore = SkinMgr::s_iSkinIndex();
    window().window().show();
    for (const int language : {0, 1, 2}) {
        for (const double scale : {1.0, 1.5}) {
            for (const int skin : {0, 1}) {
                SCOPED_TRACE(::testing::Message()
                             << "language " << language << " at " << scale << " skin " << skin);
                intl::applyLanguage(language);
                SkinMgr::setSkinIndex(skin);
                GlobalStartup::ScopedScale scaled(scale);
                // Built after language, skin and scale are set, as all three bear on the word's
                // text or size.
                auto card = std::make_unique<FuturesAccountPanel>(&window().window());
                card->resize(UiScale::px(400), UiScale::px(226));
                card->show();
                // The scope is left while events run, so the card is laid out before its label is
                // measured.
                scope.reset();
                engine::testing::drainEvents();
                scope.emplace(window());
                auto* word = card->findChild<QLabel*>("futuRiskWord");
                ASSERT_NE(word, nullptr);
                // An empty word would pass the width check below without showing anything.
                ASSERT_FALSE(word->text().isEmpty());
                // Takes the room inside the label's margins, not its full width, since the text
                // has just that to be drawn in.
                EXPECT_GE(word->contentsRect().width(),
                          word->fontMetrics().horizontalAdvance(word->text()))
                    << word->text().toStdString();
            }
        }
    }
    SkinMgr::setSkinIndex(skinBefore);
    intl::applyLanguage(1);
}

}  // namespace
}  // namespace quillon
