// The chart header at each UI scale and cell width: the name, the period strip, the price line
// and the toolbar each keep their own place, nothing of the price is covered or cut, and a new
// price of another width leaves no part of the old one on screen.
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/tests/favorites/favorites_test_support.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/chart/controls/kline_tool_bar.h"
#include "app/PCUI/chart/controls/kline_vertical_set_time.h"
#include "app/PCUI/chart/kline_quote.h"
#include "app/PCUI/watchlist/watch_widgets.h"
#include "app/UI/ChartWindow/controls/chart_image_button.h"
#include "app/UI/ChartWindow/tests/viewport/viewport_fixture.h"
#include "app/UI/ChartWindow/tests/window_looks.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/generated/l10n.h"
#include "app/generated/tests/l10n/screen_language_check.h"
#include "engine/core/engine_window.h"
#include "engine/core/ports.h"

namespace quillon::favorites_test {
namespace {

class ChartHeader : public FavoritesWindow {
  protected:
    void SetUp() override {
        FavoritesWindow::SetUp();
        // A header's period strip asks for its chart's first history a moment after it is made.
        engine::PortRegistry::current().install<KLineNetwork>(
            std::make_shared<viewport_test::RecordingKLineNetwork>());
        chart_ =
            std::make_unique<KLineParse>(QuoteType::QuoteType_MINUTE, KLineViewType::horizonal, 0);
    }
    void TearDown() override {
        chart_.reset();
        FavoritesWindow::TearDown();
    }
    KLineParse& chart(const char* code, const char* price, const char* change,
                      const char* percent) {
        StockInfo& s = stock(code);
        s.strPrice = price;
        s.strRiseFall = change;
        s.strPercent = percent;
        chart_->pStockInfo = &s;
        return *chart_;
    }
    // Where the header writes its three price figures.
    static QRect priceText(const KLineQuote& header) {
        const QFont figures =
            sizedFont(header.isWide() ? Font::BIG_FONT_SIZE() : Font::DEFAULT_FONT_SIZE(), 600);
        const int w = QFontMetrics(figures).horizontalAdvance(header.shownFigures().join("  "));
        const QRect place = header.priceRect();
        return QRect(place.left(), place.top(), w, place.height());
    }
    // Along the name line, each badge's hover text in turn; the gaps between them are the name's.
    static QStringList badgeTips(const KLineQuote& header) {
        const int mid = header.height() / 2;
        const QString nameTip = header.toolTipAt(QPoint(header.nameRect().right() - 1, mid));
        QStringList tips;
        bool inBadge = false;
        for (int x = UiScale::px(14); x <= header.nameRect().right(); ++x) {
            const QString tip = header.toolTipAt(QPoint(x, mid));
            const bool badge = tip != nameTip;
            if (badge && !inBadge) tips << tip;
            inBadge = badge;
        }
        return tips;
    }
    std::unique_ptr<KLineParse> chart_;
};

TEST_F(ChartHeader, ThePeriodStripNameAndToolbarNeverStandOverThePrice) {
    struct Case {
        double scale;
        int width;
        const char* code;
        const char* price;
    };
    // The four-cell layout of a 1280 x 720 window gives cells of about 420 to 600 pixels.
    const Case cases[] = {
        {1.0, 420, "XAUUSD.GOODS", "2330.22"},  {1.0, 520, "rb2410.SHF", "3567"},
        {1.0, 600, "USDJPY.NY$", "157.017"},    {1.25, 520, "XAUUSD.GOODS", "2330.22"},
        {1.5, 600, "XAUUSD.GOODS", "2330.22"},  {1.5, 1000, "rb2410.SHF", "3567"},
        {1.0, 1000, "XAUUSD.GOODS", "2330.22"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.scale << " " << c.width << " " << c.code);
        GlobalStartup::ScopedScale scale(c.scale);
        KLineParse& k = chart(c.code, c.price, "+0.35", "+0.02%");
        k.fChartWidth = c.width;
        KLineQuote header(k, &engine_->window());
        const double h = header.isWide() ? KLineQuote::fHeight() : KLineQuote::fSmallHeight();
        header.resize(c.width, static_cast<int>(h));
        header.place();
        const QImage shot = header.grab().toImage();
        ASSERT_FALSE(shot.isNull());
        const QRect price = priceText(header);
        ASSERT_FALSE(header.shownFigures().isEmpty());
        EXPECT_EQ(header.shownFigures().front(), c.price);
        EXPECT_TRUE(header.priceRect().contains(price))
            << "the price is cut: " << price.right() << " > " << header.priceRect().right();
        EXPECT_FALSE(header.nameRect().intersects(price));
        EXPECT_LE(price.right(), header.toolBar()->geometry().left());
        // The toolbar's last button, the close cross, stands whole inside the header.
        const QWidget* close = header.toolBar()->button(4);
        ASSERT_NE(close, nullptr);
        EXPECT_LE(close->mapTo(&header, QPoint(close->width(), 0)).x(), header.width())
            << "the close cross is cut";
        EXPECT_LE(header.toolBar()->geometry().right(), header.width() - 1);
        const KLineVerticalSetTime* strip = header.periodStrip();
        if (strip->isVisibleTo(&header)) {
            EXPECT_FALSE(strip->geometry().intersects(price));
            EXPECT_GE(strip->width(), strip->sizeHint().width()) << "the period label is cut";
            EXPECT_FALSE(strip->geometry().intersects(header.nameRect()));
        }
    }
}

// Each period label of the strip stands whole in the strip at every scale and in every
// language: longer English texts leave fewer titles on the strip, never a cut one
// ("1quarter" read "1quart" at 150 %).
TEST_F(ChartHeader, EveryPeriodLabelStandsWholeInTheStrip) {
    struct Case {
        std::size_t locale;
        double scale;
        int width;
        QuoteType period;
    };
    // Cells of the four-chart layout in 1280 x 720 and 1920 x 1080 windows, and a single chart.
    std::vector<Case> cases;
    for (std::size_t locale : {std::size_t{0}, std::size_t{1}, std::size_t{2}})
        for (double scale : {1.0, 1.5})
            for (int width : {600, 640, 760, 900, 1280})
                for (QuoteType period :
                     {QuoteType::QuoteType_QUARTERLY, QuoteType::QuoteType_MINUTE})
                    cases.push_back({locale, scale, width, period});
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << intl::supportedLocales()[c.locale].languageCode << " " << c.scale << " "
                     << c.width << " " << static_cast<int>(c.period));
        S::load(intl::supportedLocales()[c.locale]);
        GlobalStartup::ScopedScale scale(c.scale);
        KLineParse& k = chart("XAUUSD.GOODS", "2330.22", "+0.35", "+0.02%");
        k.fChartWidth = c.width;
        k.eQuoteType = c.period;
        KLineQuote header(k, &engine_->window());
        const double h = header.isWide() ? KLineQuote::fHeight() : KLineQuote::fSmallHeight();
        header.resize(c.width, static_cast<int>(h));
        header.place();
        // What a paint shows.
        ASSERT_FALSE(header.grab().isNull());
        const KLineVerticalSetTime* strip = header.periodStrip();
        if (!strip->isVisibleTo(&header)) continue;
        const auto& entries = strip->entries();
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries[static_cast<std::size_t>(strip->selectedIndex())].type, c.period)
            << "the current period is always on the strip";
        TextStyle bold = Font::Orange_DefaultSize_NormalWeight();
        bold.fontWeight = 500;
        const QFontMetricsF normal(Font::LightFont_DefaultSize_NormalWeight().font());
        const QFontMetricsF selected(bold.font());
        for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
            const QString label =
                KLineVerticalSetTime::shownLabel(entries[static_cast<std::size_t>(i)]);
            const QRectF box = strip->entryRect(i);
            EXPECT_LE(std::max(normal.horizontalAdvance(label), selected.horizontalAdvance(label)),
                      box.width() + 0.01)
                << label.toStdString();
            EXPECT_LE(box.right(), strip->width() + 0.01) << label.toStdString() << " is cut";
        }
        EXPECT_LE(strip->geometry().right(), header.toolBar()->geometry().left());
    }
    S::load(intl::supportedLocales()[1]);
}

TEST_F(ChartHeader, AWiderPriceLeavesNothingOfTheOldOneOnScreen) {
    KLineParse& k = chart("XAUUSD.GOODS", "2330.2", "+0.3", "+0.0%");
    k.fChartWidth = 480;
    KLineQuote header(k, &engine_->window());
    QWidget& window = engine_->window();
    window.resize(800, 200);
    header.setGeometry(0, 0, 480, static_cast<int>(KLineQuote::fSmallHeight()));
    header.show();
    window.show();
    engine::testing::drainEvents();
    const QRect before = header.priceRect();
    StockInfo& s = *k.pStockInfo;
    s.strPrice = "12330.22";
    s.strRiseFall = "+1250.35";
    s.strPercent = "+10.02%";
    post(topics::kAdvQuote, &s);
    engine::testing::drainEvents();
    ASSERT_NE(header.priceRect(), before) << "the line should have moved for this test";
    // What the screen holds must be what a whole new paint gives.
    QScreen* screen = QGuiApplication::primaryScreen();
    const QImage onScreen =
        screen->grabWindow(window.winId(), 0, 0, header.width(), header.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    const QImage fresh = header.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(onScreen.size(), fresh.size());
    EXPECT_TRUE(onScreen == fresh) << "a stale part of the old price line stayed";
}

// The catalogue's risk tips, by code.
class TipTable final : public FutuTipLookup {
  public:
    std::optional<int> futuTip(const std::string& code) override {
        const auto it = tips.find(code);
        return it == tips.end() ? std::nullopt : std::optional<int>(it->second);
    }
    std::map<std::string, int> tips;
};

// Ahead of the name: the risk tip of a domestic contract, the closed badge tinted in the text
// colour, then the main-contract tag or else the flag; each badge says what it is on hover, the
// name its category and market, and the caret is drawn after the code.
TEST_F(ChartHeader, TheBadgesAheadOfTheNameFollowTheContractAndSayWhatTheyAre) {
    auto tips = std::make_shared<TipTable>();
    tips->tips = {{"rb2410", 1}, {"XAUUSD", 2}};
    engine::PortRegistry::current().install<FutuTipLookup>(tips);
    struct Case {
        const char* code;
        bool cnFuture;
        bool closed;
        bool main;
        const char* flag;
        std::vector<std::string> badges;
        std::vector<std::string> tips;
    };
    const Case cases[] = {
        {"rb2410.SHF",
         true,
         false,
         false,
         "",
         {"img/futuTip1B.png"},
         {"合约临近交割，请注意控制风险"}},
        {"rb2410.SHF",
         true,
         true,
         true,
         "img/flag/cn.png",
         {"img/futuTip1B.png", "img/closeM.png", "img/mainFutu.png"},
         {"合约临近交割，请注意控制风险", "已收盘", "期货主力"}},
        // Only a domestic contract carries a risk tip, whatever the catalogue holds.
        {"XAUUSD.GOODS",
         false,
         true,
         false,
         "img/flag/us.png",
         {"img/closeM.png", "img/flag/us.png"},
         {"已收盘", ""}},
        {"USDJPY.NY$", false, false, false, "", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.code << " closed " << c.closed << " main " << c.main);
        KLineParse& k = chart(c.code, "3567", "+1", "+0.03%");
        StockInfo& s = *k.pStockInfo;
        s.isCnFuture = c.cnFuture;
        s.isMain = c.main;
        s.strFlag = c.flag;
        s.eTradeState = c.closed ? TradeState::eTradeState_close : TradeState::eTradeState_open;
        k.fChartWidth = 520;
        KLineQuote header(k, &engine_->window());
        header.resize(520, static_cast<int>(KLineQuote::fSmallHeight()));
        header.place();
        EXPECT_EQ(header.badges(), c.badges);
        // Along the line, each badge's hover text in turn; the gaps between them are the name's.
        const int mid = header.height() / 2;
        const QString nameTip = header.toolTipAt(QPoint(header.nameRect().right() - 1, mid));
        EXPECT_TRUE(nameTip.endsWith(QStringLiteral("[") + QString::fromStdString(s.strMarket) +
                                     QStringLiteral("]")))
            << nameTip.toStdString();
        std::vector<std::string> shownTips;
        for (const QString& tip : badgeTips(header))
            shownTips.push_back(tip.toStdString());
        // A flag has no text of its own: it reads as a badge with an empty tip.
        EXPECT_EQ(shownTips, c.tips);

        // The caret stands in the last 6 pixels of the name line.
        const QImage shot = header.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const double dpr = shot.devicePixelRatio();
        const int caret = UiScale::px(6);
        const auto at = [&](int x, int y) {
            return shot.pixelColor(static_cast<int>(x * dpr), static_cast<int>(y * dpr));
        };
        const QColor ground = at(header.nameRect().right() + 3, 1);
        int inked = 0;
        for (int x = header.nameRect().right() - caret; x <= header.nameRect().right(); ++x)
            for (int y = mid - caret / 2; y <= mid + caret / 2; ++y) {
                const QColor p = at(x, y);
                inked += std::abs(p.red() - ground.red()) + std::abs(p.green() - ground.green()) +
                             std::abs(p.blue() - ground.blue()) >
                         60;
            }
        EXPECT_GT(inked, 2) << "no caret after the code";
    }
}

// The header of a closed main contract reads in the window's language in every look: what it
// paints and shows, and the hover texts of its badges. The instrument's name is data.
TEST_F(ChartHeader, ItReadsInTheWindowsLanguageBadgesIncluded) {
    const auto settle = [] { engine::testing::drainEvents(); };
    testing::forEachWindowLook(settle,
                               [&](const testing::WindowLook&, intl::ScreenLanguageCheck& check) {
                                   KLineParse& k = chart("rb2410.SHF", "3567", "+1", "+0.03%");
                                   StockInfo& s = *k.pStockInfo;
                                   // The name "螺纹钢2410" is painted in runs of one script each.
                                   check.allow({"螺纹钢"});
                                   s.isCnFuture = true;
                                   s.isMain = true;
                                   s.eTradeState = TradeState::eTradeState_close;
                                   k.fChartWidth = 520;
                                   KLineQuote header(k, &engine_->window());
                                   header.resize(520, static_cast<int>(KLineQuote::fSmallHeight()));
                                   header.place();
                                   const QStringList tips = badgeTips(header);
                                   EXPECT_EQ(tips.size(), 2) << "closed and main";
                                   EXPECT_EQ(check.faults(tips, "badges"), "");
                                   EXPECT_EQ(check.faults(header, "header"), "");
                               });
}

}  // namespace
}  // namespace quillon::favorites_test
