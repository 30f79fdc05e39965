// The chart's quick order in each of its hosts, the right column of a cell among several and the
// detail panel of a single chart: when the chart opens another instrument the way a user does,
// the panel takes the new instrument's channel, captions and price step with empty entries, and
// the order it sends is the new instrument's at what the trader typed.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/quotes/advanced_quote.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/trading/futures/futures_contracts.h"
#include "app/DataBase/trading/futures/futures_positions.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/remind_data.h"
#include "app/PCData/user_default.h"
#include "app/PCUI/chart/chart_panel.h"
#include "app/PCUI/chart/chart_panel_master.h"
#include "app/PCUI/chart/quickorder/chart_quick_order_panel.h"
#include "app/PCUI/chart/side/chart_detail_panel.h"
#include "app/PCUI/chart/side/chart_right_panel.h"
#include "app/PCUI/shell/shell_widgets.h"
#include "app/PCUI/tests/chart/chart_host_fixture.h"
#include "app/PCUI/tests/trading_dock/sent_orders.h"
#include "app/PCUI/watchlist/watch_widgets.h"
#include "app/UI/common/buttons/hover_light.h"
#include "app/UI/common/inputs/box_input_fields.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/locale_id.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

// The warnings the order confirmation shows as reminders.
struct Reminders {
    std::vector<std::string> texts;
    engine::Subscription subscription =
        observe(topics::kAddRemindInfo,
                [this](const std::shared_ptr<RemindData>& r) { texts.push_back(r->strMsg); });
};

class ChartQuickOrder : public testing::ChartHostTest {
  protected:
    void SetUp() override {
        ChartHostTest::SetUp();
        warnings_.emplace();
        sent_ = std::make_shared<dock_test::SentOrders>();
        engine::PortRegistry::current().install<FuturesOrderRequests>(sent_);
        UserData::GetInstance().setIsVisitor(false);
        UserData::GetInstance().setUserID(7);
        FuturesManager& futures = FuturesManager::GetInstance();
        futures.brokerID = "9999";
        futures.investorID = "0815";
        futures.futuresLoginStatus = FuturesLoginStatus::FAccountOLogIn;
        futures.isSimulated = false;
        FuturesPositions::GetInstance().positionsReady = true;
        SettingData::GetInstance().bShowRTrade = true;
        SettingData::GetInstance().tradeConfirmation.value(false);
        contract("rb2410.SHF", 1, 0);
        contract("IF2410.CF", 0.2, 1);
        StockInfo* pair = addStock("EURUSD.FXCM");
        pair->isTradable = true;
        pair->eAccountType = StockAccountType::StockAccountType_FXSpot;
    }
    void TearDown() override {
        delete grid_;
        warnings_.reset();
        ControlsTest::TearDown();
    }
    // A contract the futures channel trades, with its price tick and decimals.
    StockInfo& contract(const std::string& codeMarket, double tick, int decimals) {
        StockInfo& s = *addStock(codeMarket);
        s.iDecimal = decimals;
        s.isTradable = true;
        s.strNType = "FUTURES";
        s.tAdvQuote = std::make_shared<AdvancedQuote>();
        FContractData& row = FuturesContracts::GetInstance().futuContracts[s.strCode];
        row.InstrumentID = s.strCode;
        row.priceTick = tick;
        return s;
    }
    static StockInfo& stock(const std::string& code) {
        return *StockData::GetInstance().getStock(code);
    }
    // The charts' grid with chart 0 on the instrument: four cells, or one with its detail panel.
    KLineParse& open(const std::string& code, bool single) {
        UserDefault::SetStringForKey(
            "chart",
            Json::array({Json{{"code", code}, {"timeType", 2}, {"using", true}, {"layout", 0}}})
                .dump());
        SettingData::GetInstance().layoutType = std::int64_t{single ? 0 : 8};
        SettingData::GetInstance().showChartDetail = single;
        grid_ = new ChartPanelMaster(host_);
        grid_->setGeometry(0, 0, 1606, 1206);
        grid_->show();
        return *ChartManager::GetInstance().chartAt(0);
    }
    ChartQuickOrderPanel* quickOrder(KLineParse& chart, bool single) const {
        ChartPanel* cell = grid_->cellOf(&chart);
        if (!cell) return nullptr;
        if (single) return cell->detailPanel() ? cell->detailPanel()->quickOrder() : nullptr;
        return cell->sideColumn() ? cell->sideColumn()->quickOrder() : nullptr;
    }
    // A user's switch: the header's instrument picker posts the chart and the pick.
    static void switchTo(KLineParse& chart, const std::string& code) {
        post(topics::kSwitchStockInfo, topics::ChartStockSwitch{&chart, &stock(code)});
        engine::testing::drainEvents();
    }
    static void type(BoxCenterInputField* field, const QString& text) {
        ASSERT_NE(field, nullptr);
        field->updateText(text, true);
    }

    std::shared_ptr<dock_test::SentOrders> sent_;
    ChartPanelMaster* grid_ = nullptr;
    std::optional<Reminders> warnings_;
};

// The caption of the box shows whole in every language and at 100 % and 150 %, in the narrow
// column beside four charts and in a single chart's detail panel; the link to the full form
// stands beside it, whole where the row has room, else as its mark with its words in the tip.
TEST_F(ChartQuickOrder, TheCaptionShowsWholeBesideTheLinkInEveryLanguageAndScale) {
    for (const std::size_t language : {0u, 1u, 2u}) {
        for (const double scale : {1.0, 1.5}) {
            for (const bool single : {false, true}) {
                SCOPED_TRACE(std::to_string(language) + " at " + std::to_string(scale) +
                             (single ? " single" : " four"));
                S::load(intl::supportedLocales()[language]);
                const GlobalStartup::ScopedScale scaled(scale);
                KLineParse& chart = open("rb2410.SHF", single);
                engine::testing::drainEvents();
                ChartQuickOrderPanel* panel = quickOrder(chart, single);
                ASSERT_NE(panel, nullptr);
                const auto* name = panel->findChild<QLabel*>("quickOrderName");
                const auto* link = panel->findChild<TapBox*>("quickPro");
                ASSERT_TRUE(name && link);
                EXPECT_EQ(name->text(), S().fastOrder());
                EXPECT_GE(name->width(), name->fontMetrics().horizontalAdvance(name->text()));
                const QRect caption(name->mapTo(panel, QPoint()), name->size());
                const QRect mark(link->mapTo(panel, QPoint()), link->size());
                EXPECT_FALSE(caption.intersects(mark));
                EXPECT_LE(mark.right(), panel->width() - 1) << "the link is cut at the right";
                EXPECT_EQ(link->text().isEmpty() ? link->toolTip() : link->text(),
                          S().detailOrderSetting());
                if (language != 0) {
                    EXPECT_EQ(link->text(), S().detailOrderSetting()) << "room for both";
                }
                delete grid_;
                grid_ = nullptr;
                engine::testing::drainEvents();
            }
        }
    }
    S::load(intl::supportedLocales()[1]);
}

TEST_F(ChartQuickOrder, TheHoveredButtonShadesTheChartsLongOrShortSide) {
    KLineParse& chart = open("rb2410.SHF", false);
    ChartQuickOrderPanel* panel = quickOrder(chart, false);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->sellButton(), nullptr);
    using A = KLineLongShortAreaType;
    const std::uint64_t before = chart.iRepaintCount;
    enter(panel->buyButton());
    EXPECT_EQ(chart.eLongShortArea, A::long_);
    EXPECT_GT(chart.iRepaintCount, before) << "the chart repaints at once";
    leave(panel->buyButton());
    enter(panel->sellButton());
    EXPECT_EQ(chart.eLongShortArea, A::short_);
    leave(panel->sellButton());
    EXPECT_EQ(chart.eLongShortArea, A::normal);
    enter(panel->buyButton());
    panel->selectTradeType(ChartQuickOrderPanel::kLimit);
    EXPECT_EQ(chart.eLongShortArea, A::normal) << "the hovered button went with its fields";
}

// A closing window ends its charts before it hides their panels: the hovered panel's leave,
// hide and end then find no chart to unshade.
TEST_F(ChartQuickOrder, APanelWhoseChartEndedWhileHoveredLeavesItAlone) {
    auto chart =
        std::make_unique<KLineParse>(QuoteType::QuoteType_DAILY, KLineViewType::normal, 0, nullptr);
    chart->pStockInfo = &stock("rb2410.SHF");
    auto* panel = new ChartQuickOrderPanel(*chart, host_);
    panel->show();
    ASSERT_NE(panel->buyButton(), nullptr);
    enter(panel->buyButton());
    ASSERT_EQ(chart->eLongShortArea, KLineLongShortAreaType::long_);
    chart.reset();
    leave(panel->buyButton());
    panel->hide();
    delete panel;
}

TEST_F(ChartQuickOrder, EveryHostRedrawsThePanelForTheInstrumentItsChartOpens) {
    for (const bool single : {false, true}) {
        SCOPED_TRACE(single ? "the detail panel of a single chart" : "the right column");
        KLineParse& chart = open("rb2410.SHF", single);
        ChartQuickOrderPanel* panel = quickOrder(chart, single);
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(panel->bSimulate);
        panel->selectTradeType(ChartQuickOrderPanel::kLimit);
        type(panel->priceField(), "3500");
        type(panel->quantityField(), "5");

        switchTo(chart, "IF2410.CF");
        panel = quickOrder(chart, single);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->iOrderType, ChartQuickOrderPanel::kLimit);
        EXPECT_TRUE(panel->strPrice.empty());
        EXPECT_TRUE(panel->strNum.empty());
        ASSERT_NE(panel->priceField(), nullptr);
        EXPECT_TRUE(panel->priceField()->field()->text().isEmpty());
        // The new contract's step and decimals: 0.2 from 3999.8.
        type(panel->priceField(), "3999.8");
        QTest::mouseClick(panel->priceField()->plusButton(), Qt::LeftButton);
        EXPECT_EQ(panel->strPrice, "4000.0");
        // An order right after the switch carries none of the old entries.
        panel->showCupertinoDialog(false);
        engine::testing::drainEvents();
        EXPECT_TRUE(sent_->orders.empty());
        EXPECT_EQ(warnings_->texts, std::vector<std::string>{S().handEmpty().toStdString()});
        type(panel->quantityField(), "2");
        // A price between two ticks does not go either.
        type(panel->priceField(), "4000.1");
        panel->showCupertinoDialog(false);
        engine::testing::drainEvents();
        EXPECT_TRUE(sent_->orders.empty());
        ASSERT_FALSE(warnings_->texts.empty());
        EXPECT_EQ(warnings_->texts.back(), S().futuPriceTick().toStdString());
        warnings_->texts.clear();
        type(panel->priceField(), "4000.0");
        panel->showCupertinoDialog(false);
        engine::testing::drainEvents();
        ASSERT_EQ(sent_->orders.size(), 1u);
        EXPECT_EQ(sent_->orders[0].InstrumentID, "IF2410");
        EXPECT_EQ(sent_->orders[0].Direction, '1');
        EXPECT_DOUBLE_EQ(sent_->orders[0].LimitPrice, 4000.0);
        EXPECT_EQ(sent_->orders[0].Volume, 2);
        sent_->orders.clear();
        delete grid_;
        grid_ = nullptr;
        engine::testing::drainEvents();
    }
}

TEST_F(ChartQuickOrder, TheChannelAndCaptionsFollowTheChartFromPracticeToFutures) {
    KLineParse& chart = open("EURUSD.FXCM", false);
    ChartQuickOrderPanel* panel = quickOrder(chart, false);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->bSimulate);
    EXPECT_EQ(panel->buyButton()->text(), S().simulatedLong());
    type(panel->quantityField(), "0.5");

    switchTo(chart, "rb2410.SHF");
    panel = quickOrder(chart, false);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->bSimulate);
    EXPECT_EQ(panel->buyButton()->text(), S().nTransactionTitle_6());
    ASSERT_NE(panel->sellButton(), nullptr);
    EXPECT_EQ(panel->sellButton()->text(), S().nTransactionTitle_7());
    EXPECT_TRUE(panel->strNum.empty());
    // Three tabs of the pair become the contract's two.
    EXPECT_EQ(panel->typeTabs()->tabs().size(), 2u);
    type(panel->quantityField(), "1");
    panel->showCupertinoDialog(true);
    engine::testing::drainEvents();
    ASSERT_EQ(sent_->orders.size(), 1u) << "the futures channel takes the order";
    EXPECT_EQ(sent_->orders[0].InstrumentID, "rb2410");
    EXPECT_EQ(sent_->orders[0].Direction, '0');
}

}  // namespace
}  // namespace quillon
