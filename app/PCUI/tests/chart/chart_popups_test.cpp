// The chart host's smaller parts: the long-short bar and its explanation, the fired-alert card
// and the chart styles saved to "chartStyle" and applied to another chart.
#include <gtest/gtest.h>

#include <QDir>
#include <QPushButton>
#include <QTest>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/alerts/st_warn.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/chart_info.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/quotes/advanced_quote.h"
#include "app/DataBase/settings/chart_style_data.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/chart/warn_tip_dialog.h"
#include "app/PCUI/tests/chart/chart_host_fixture.h"
#include "app/UI/ChartWindow/chart_canvases.h"
#include "app/UI/ChartWindow/kline_long_short.h"
#include "app/UI/ChartWindow/tests/window_looks.h"
#include "app/UI/DrawTool/draw_tool_manager.h"
#include "app/UI/Indicator/kline_indicator_chart.h"
#include "app/generated/tests/l10n/screen_language_check.h"

namespace quillon {
namespace {

// Gives the tests a chart host with one known instrument. They set figures straight on stock_ and
// also compare it by address, so a widget has to arrive at this very object and not at an equal
// one.
class ChartPopupsTest : public testing::ChartHostTest {
  protected:
    void SetUp() override {
        ChartHostTest::SetUp();
        stock_ = addStock("XAUUSD.GOODS", "黄金");
    }
    // Dereferences without a check, so the index must be that of a chart the manager already has;
    // the tests use 0 and 1.
    KLineParse& chart(int i) { return *ChartManager::GetInstance().chartAt(i); }
    StockInfo* stock_ = nullptr;
};

// At a text height of 10 the two sides share what is left after 61: 80 leaves 19, or 9.5 each, and
// 141 leaves 80, which 62 to 38 splits into 49.6 and 30.4. One pixel below 80 nothing is shown and
// both heights are 0.
TEST(LongShortLayout, SplitsTheFreeHeightByTheFigures) {
    struct Case {
        double h;
        std::int64_t longPercent, shortPercent;
        bool shown;
        double longHeight, shortHeight;
    } cases[] = {
        {79, 50, 50, false, 0, 0},
        // 80 high: 40 of it stays free for the texts (10 each), the divider and the segments.
        {80, 50, 50, true, 9.5, 9.5},
        {141, 100, 0, true, 80, 0},
        {141, 0, 100, true, 0, 80},
        {141, 62, 38, true, 49.6, 30.4},
        // No figures at all split evenly instead of dividing by nothing.
        {141, 0, 0, true, 40, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.h << " " << c.longPercent << "/" << c.shortPercent);
        const LongShortLayout l = KLineLongShort::layoutOf(c.h, c.longPercent, c.shortPercent, 10);
        EXPECT_EQ(l.shown, c.shown);
        // Shares such as 0.62 of 80 have no exact binary form, hence the small tolerance.
        EXPECT_NEAR(l.longHeight, c.longHeight, 1e-9);
        EXPECT_NEAR(l.shortHeight, c.shortHeight, 1e-9);
    }
}

// IsShow() needs both the setting and a user who is not a visitor, so each is switched off once
// while the other allows the bar.
TEST_F(ChartPopupsTest, TheBarShowsOnlyForSignedInUsersAndExplainsItsFigures) {
    SettingData::GetInstance().showLongShort.setValue(true);
    UserData::GetInstance().setIsVisitor(true);
    EXPECT_FALSE(KLineLongShort::IsShow());
    UserData::GetInstance().setIsVisitor(false);
    EXPECT_TRUE(KLineLongShort::IsShow());
    SettingData::GetInstance().showLongShort.setValue(false);
    EXPECT_FALSE(KLineLongShort::IsShow());

    // The figures go in as given, 62 and 38, and the wording depends on the language loaded, so
    // the test accepts more than one beginning.
    const QString text = KLineLongShort::explanation(62, 38);
    EXPECT_TRUE(text.startsWith(QStringLiteral("看多62%,看空38%")) ||
                text.startsWith(QStringLiteral("buy62% sell38%")) ||
                text.startsWith(QStringLiteral("看多62%,看空38%")))
        << text.toStdString();

    chart(0).setStockInfo(stock_);
    stock_->iLongPercent = 70;
    stock_->iShortPercent = 30;
    // showLongShort is still off at this point, so the bar's figures, subscription and popup are
    // expected whatever IsShow() says.
    auto* bar = new KLineLongShort(chart(0), host_);
    // The area must be high enough for the layout to show at all; in one too low both heights
    // would be 0 and the comparison below would fail.
    bar->setAreaHeight(300);
    bar->show();
    EXPECT_EQ(bar->longShortCodeMarket(), "XAUUSD.GOODS");
    EXPECT_GT(bar->layout().longHeight, bar->layout().shortHeight);
    // The long-short registry of the window subscribes the chart's instrument.
    EXPECT_TRUE(QuoteSubscribeRegistry::GetInstance().joinLongShort().contains("XAUUSD.GOODS"));
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, 100));
    ASSERT_NE(bar->explanationPopup(), nullptr);
    const QString dir = QDir::temp().filePath("quillon-chart-popups");
    QDir().mkpath(dir);
    bar->grab().save(dir + "/long_short_bar.png");
    // Deleted by hand before the end of the test, because the next line checks that the bar's end
    // also takes its instrument out of the registry.
    delete bar;
    EXPECT_FALSE(QuoteSubscribeRegistry::GetInstance().joinLongShort().contains("XAUUSD.GOODS"));
}

// The first part checks the band's colour for each alert type, the second the texts and the button
// of one full card. The price shown is that of the quote carried by the alert, and the
// instrument's two decimals turn 1923.5 into "1923.50".
TEST_F(ChartPopupsTest, TheAlertCardShowsThePriceInTheAlertsColourAndOpensTheChart) {
    stock_->iDecimal = 2;
    struct Case {
        WarnType type;
        QColor band;
    } cases[] = {
        {WarnType::eWarnType_more, QColor(0xFF, 0x41, 0x51)},
        {WarnType::eWarnType_less, QColor(0x00, 0xB3, 0x95)},
        {WarnType::eWarnType_time, SkinMgr::Orange()},
    };
    for (const Case& c : cases) {
        auto warn = std::make_shared<STWarn>();
        warn->strCodeMarket = "XAUUSD.GOODS";
        warn->setEType(c.type);
        warn->tQuote = std::make_shared<AdvancedQuote>();
        warn->tQuote->fPrice = 1923.5;
        WarnTipDialog dialog(warn, host_);
        EXPECT_EQ(dialog.startColor(), c.band);
        EXPECT_EQ(dialog.priceText().toStdString(), "1923.50");
        EXPECT_TRUE(dialog.remarkText().isEmpty());
        // The alert carries only a code, so the card has to look the instrument up, and it must
        // find the catalogue's own object.
        EXPECT_EQ(dialog.stock(), stock_);
    }
    // No type is set here, so the text below also fixes that an alert's default type reads as a
    // price at or above the limit. The limit is 1900, and 1923.5 is the quote that came with it.
    auto warn = std::make_shared<STWarn>();
    warn->strCodeMarket = "XAUUSD.GOODS";
    warn->fPrice = 1900;
    warn->addRemark("突破前高");
    warn->tQuote = std::make_shared<AdvancedQuote>();
    warn->tQuote->fPrice = 1923.5;
    auto* dialog = new WarnTipDialog(warn, host_);
    EXPECT_EQ(dialog->remarkText().toStdString(), "突破前高");
    EXPECT_TRUE(dialog->warnText().startsWith(QStringLiteral("提醒：价格 >= ")))
        << dialog->warnText().toStdString();
    dialog->show();
    const QString dir = QDir::temp().filePath("quillon-chart-popups");
    QDir().mkpath(dir);
    dialog->grab().save(dir + "/warn_tip_dialog.png");
    StockInfo* opened = nullptr;
    // The subscription is held in a local for as long as the click needs it. It is declared after
    // the pointer its callback writes to and so is destroyed before it.
    auto heard = observe(topics::kOpenStockInfoInExist, [&](StockInfo* s) { opened = s; });
    QTest::mouseClick(dialog->detailButton(), Qt::LeftButton);
    EXPECT_EQ(opened, stock_);
    // The click must leave the card alive; one that deleted itself there would be freed twice.
    delete dialog;
}

// The alert card reads in the window's language in every look, for a price and a time alert:
// its button and every line it paints. The instrument's name and the remark are data.
TEST_F(ChartPopupsTest, TheAlertCardReadsInTheWindowsLanguage) {
    stock_->iDecimal = 2;
    const auto settle = [] { engine::testing::drainEvents(); };
    testing::forEachWindowLook(
        settle, [&](const testing::WindowLook&, intl::ScreenLanguageCheck& check) {
            // These two words are the test's own data and stay Chinese in every look; without the
            // allowance they would count as text in the wrong language.
            check.allow({"黄金", "突破前高"});
            for (const WarnType type : {WarnType::eWarnType_more, WarnType::eWarnType_time}) {
                auto warn = std::make_shared<STWarn>();
                warn->strCodeMarket = "XAUUSD.GOODS";
                warn->setEType(type);
                warn->fPrice = 1900;
                warn->iWarnTime = 93000;
                warn->iWarnValue = 3;
                warn->addRemark("突破前高");
                warn->tQuote = std::make_shared<AdvancedQuote>();
                warn->tQuote->fPrice = 1923.5;
                // Built anew inside each look, so that its texts are made in the language then
                // loaded.
                WarnTipDialog dialog(warn, host_);
                dialog.show();
                // faults() answers with text, empty when all is well, so a failure prints what was
                // found.
                EXPECT_EQ(check.faults(dialog, "alert card"), "");
                // The end of the line is the same in each language: the sign and the limit with
                // the instrument's two decimals, 1900 as "1900.00". A time alert has no such
                // ending.
                if (type == WarnType::eWarnType_more) {
                    EXPECT_TRUE(dialog.warnText().endsWith(QStringLiteral(" >= 1900.00")))
                        << dialog.warnText().toStdString();
                }
            }
        });
}

// The style makes the whole round: copied from chart 0, saved under a name, loaded back and pasted
// on chart 1.
TEST_F(ChartPopupsTest, AStyleSavedToTheFileAppliesItsLookToAnotherChart) {
    KLineParse& from = chart(0);
    from.setStockInfo(stock_);
    from.setKLineType(KLineType::line, false);
    from.eQuoteType = QuoteType::QuoteType_DAILY;
    from.scaleX = 5;
    from.candleScaleX = 5;
    ChartStyleData& styles = ChartStyleData::GetInstance();
    // The copy is taken now, so the look has to be set on the chart before this line.
    styles.addStyle("日线", from.copyChartStyle());
    // Loading has to be finished on return, since the list is read at once. Exactly one style is
    // expected, so the test depends on starting without saved ones.
    ASSERT_TRUE(styles.loadStyle().isReady());
    ASSERT_EQ(styles.vtStyle.size(), 1u);
    EXPECT_EQ(styles.vtStyle[0].name, "日线");

    KLineParse& to = chart(1);
    to.setStockInfo(stock_);
    // A period other than the style's daily one, so that the two pastes can be told apart. The
    // paste without the period comes first: after the other the chart would already be daily, and
    // keeping its own period would prove nothing.
    to.eQuoteType = QuoteType::QuoteType_Item5MINUTES;
    // Without its period the chart keeps the five minutes.
    to.pasteChartStyle(styles.vtStyle[0], false);
    EXPECT_EQ(to.eKLineType, KLineType::line);
    EXPECT_EQ(to.eQuoteType, QuoteType::QuoteType_Item5MINUTES);
    EXPECT_DOUBLE_EQ(to.scaleX, 5);
    EXPECT_DOUBLE_EQ(to.candleScaleX, 5);
    to.pasteChartStyle(styles.vtStyle[0], true);
    EXPECT_EQ(to.eQuoteType, QuoteType::QuoteType_DAILY);
}

}  // namespace
}  // namespace quillon
