#include <fmt/format.h>

#include <QDateTime>
#include <QTimeZone>

#include "app/DataBase/economic_calendar/calendar_date_model.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/PCData/global_startup.h"
#include "app/UI/ChartWindow/tests/painter/painter_fixture.h"

namespace quillon::painter_test {
namespace {

using Info = PainterTest;

KLineCandleInfoPainter& info(CandlePainter& painter) {
    return painter.layers().candleInfo;
}

TEST_F(Info, TheBoxMovesRightNearTheLeftEdgeAndBackNearTheRightEdge) {
    open(wavyBars(60));
    place(8, 0);
    const double s = uiScale();
    const double W = chart().fChartWidth;
    struct Step {
        double x;
        bool right;
    };
    const Step steps[] = {
        {300, false}, {100, true}, {250, true}, {W - 130 * s - 5, true}, {W - 130 * s + 2, false},
        {250, false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.x);
        crossAt({step.x, 200});
        paint();
        EXPECT_EQ(info(*painter_).onRight(), step.right);
        ASSERT_TRUE(info(*painter_).box());
        const double left = step.right ? W - 203 * s + 12 * s : 12 * s;
        EXPECT_DOUBLE_EQ(info(*painter_).box()->left(), left);
    }
}

TEST_F(Info, RowsOfABarWithChangesAgainstThePreviousClose) {
    auto bars = wavyBars(10);
    bars[4] = bar(bars[4].iTime, 99, 100, 95, 97);
    bars[3].fClose = 98;
    open(bars);
    place(40, 10);
    const double x = chart().vtKLineNode[4].vtPoint[4].x;
    crossAt({x, 200});
    paint();
    const auto& rows = info(*painter_).rows();
    ASSERT_EQ(rows.size(), 7u);  // no volume row outside domestic futures
    EXPECT_EQ(rows[1].value, "100.00");
    // The high equals the previous close of the quote: the neutral text colour.
    EXPECT_EQ(rows[1].color, SkinMgr::Font());
    EXPECT_EQ(rows[2].value, "95.00");
    EXPECT_EQ(rows[2].color, SkinMgr::KLineGreen());
    EXPECT_EQ(rows[5].value, "-1.00");
    EXPECT_EQ(rows[6].value, "-1.02%");
    EXPECT_EQ(rows[6].color, SkinMgr::KLineGreen());
}

// A price pane too short for the box below the legend lines: the box rises until it ends at the
// pane's bottom, never above its top, so that no row is cut by the pane under it.
TEST_F(Info, TheBoxKeepsItsRowsInsideAShortPane) {
    struct Case {
        double scale;
        double height;
    };
    const Case cases[] = {{1.0, 400}, {1.0, 150}, {1.0, 90}, {1.5, 400}, {1.5, 200}, {1.5, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.scale << " x, pane " << c.height);
        GlobalStartup::ScopedScale scale(c.scale);
        open(wavyBars(10), KLineType::candle, QuoteType::QuoteType_MINUTE, 500, c.height);
        place(40, 10);
        crossAt({chart().vtKLineNode[4].vtPoint[4].x, c.height / 2});
        paint();
        const auto& box = info(*painter_).box();
        ASSERT_TRUE(box);
        const double startY = info(*painter_).getStartY();
        if (startY + box->height() <= c.height)
            EXPECT_DOUBLE_EQ(box->top(), startY);
        else if (box->height() <= c.height)
            EXPECT_DOUBLE_EQ(box->bottom(), c.height);
        else
            EXPECT_DOUBLE_EQ(box->top(), 0);
    }
}

// The user's own rise and fall colours, as the colour panel stores them.
struct UserColors final : KLineColorSource {
    SkinMgr::KLineColorSettings klineColors() override { return settings; }
    SkinMgr::KLineColorSettings settings{false, 0xFF8A2BE2, 0xFF1E90FF};
};

// A bar that falls below the previous close and one that rises above it: their prices, change
// and percentage rise and fall in the colours the candles take, the inverse setting swapping
// them, never in the skin's default red and green.
TEST_F(Info, ABarsFiguresRiseAndFallInTheUsersColours) {
    auto colors = std::make_shared<UserColors>();
    engine::PortRegistry::current().install<KLineColorSource>(colors);
    auto bars = wavyBars(10);
    bars[3].fClose = 98;
    bars[4] = bar(bars[4].iTime, 99, 99.5, 95, 97);
    bars[5] = bar(bars[5].iTime, 101, 104, 100.5, 103);
    open(bars);
    place(40, 10);
    const QColor purple = QColor::fromRgba(0xFF8A2BE2);
    const QColor blue = QColor::fromRgba(0xFF1E90FF);
    struct Case {
        bool inverse;
        std::size_t bar;
        QColor expected;
    };
    const Case cases[] = {{false, 4, blue}, {false, 5, purple}, {true, 4, purple}, {true, 5, blue}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "bar " << c.bar << (c.inverse ? ", inverse" : ""));
        colors->settings.inverColor = c.inverse;
        SkinMgr::setInverseKLineColor();
        crossAt({chart().vtKLineNode[c.bar].vtPoint[4].x, 200});
        paint();
        const auto& rows = info(*painter_).rows();
        ASSERT_EQ(rows.size(), 7u);
        // High, low, open and close against the quote's previous close of 100, then the change
        // and the percentage against the bar before.
        for (std::size_t row = 1; row < rows.size(); ++row)
            EXPECT_EQ(rows[row].color, c.expected) << rows[row].title << " " << rows[row].value;
    }
    colors->settings = {};
    SkinMgr::setInverseKLineColor();
}

TEST_F(Info, TheOldestBarChangesAgainstItsOwnOpen) {
    open({bar(1'700'000'000, 100, 103, 99, 102), bar(1'700'000'060, 102, 104, 101, 103)});
    place(40, 10);
    crossAt({chart().vtKLineNode[0].vtPoint[4].x, 200});
    paint();
    const auto& rows = info(*painter_).rows();
    ASSERT_GE(rows.size(), 7u);
    EXPECT_EQ(rows[5].value, "2.00");
    EXPECT_EQ(rows[6].value, "2.00%");
}

TEST_F(Info, DomesticFuturesChangeTheNewestBarAgainstTheQuotesBase) {
    open({bar(1'700'000'000, 100, 103, 99, 102), bar(1'700'000'060, 102, 104, 101, 103),
          bar(1'700'000'120, 103, 106, 102, 105)});
    stock_->strMarket = "SHF";
    stock_->tAdvQuote->fBase = 100;
    place(40, 10);
    const auto changeAt = [&](std::size_t i) {
        crossAt({chart().vtKLineNode[i].vtPoint[4].x, 200});
        paint();
        return info(*painter_).rows()[5].value;
    };
    // Setting 0: the newest bar against the base, an older one against the bar before.
    EXPECT_EQ(changeAt(2), "5.00");
    EXPECT_EQ(changeAt(1), "1.00");
    // Setting 2: every bar against its own open.
    SettingData::GetInstance().futuColseTypeN = std::int64_t{2};
    EXPECT_EQ(changeAt(2), fmt::format("{:.2f}", chart().vtKLineNode[2].fChange()));
    SettingData::GetInstance().futuColseTypeN = std::int64_t{0};
}

TEST_F(Info, TheBoxReadsTheBarUnderTheCrosshairAfterANewBarMovedTheList) {
    open(wavyBars(10));
    place(40, 10);
    chart().fLastDragX = 1;  // scrolled: the view stays where it is
    view().moveCross({chart().vtKLineNode[4].vtPoint[4].x, 200});
    // The list is full, so the next bar moves it.
    chart().vtKLineNode.shrink_to_fit();
    const KLineNode* before = chart().vtKLineNode.data();
    chart().addKLine(bar(chart().getLastKLineITime() + 60, 100, 101, 99, 100));
    ASSERT_NE(chart().vtKLineNode.data(), before);
    paint();
    const auto& rows = info(*painter_).rows();
    ASSERT_GE(rows.size(), 7u);
    EXPECT_EQ(rows[1].value, fmt::format("{:.2f}", chart().vtKLineNode[4].fHight));
}

TEST_F(Info, RightOfTheNewestBarTheBoxNeedsTheAskAndBidSetting) {
    open(wavyBars(10));
    place(20, 10);
    crossAt({400, 200});
    ASSERT_EQ(view().crossKLineNode(), nullptr);
    paint();
    EXPECT_FALSE(info(*painter_).box());
    SettingData::GetInstance().showBuySell = true;
    paint();
    ASSERT_TRUE(info(*painter_).box());
    EXPECT_EQ(info(*painter_).rows().size(), 3u);
    SettingData::GetInstance().showBuySell = false;
}

TEST_F(Info, TheFlashingPointPulsesOnlyAtTheRightEndOfAnOpenMarket) {
    open(wavyBars(200));
    place(8, 480 - 200 * 8);
    auto& flash = painter_->layers().flashPoint;
    std::vector<double> alphas;
    for (int i = 0; i < 36; ++i) {
        paint();
        ASSERT_TRUE(flash.drawn());
        alphas.push_back(flash.alpha());
    }
    // 4, 8, ..., 128, then down again.
    EXPECT_DOUBLE_EQ(alphas[0], 4);
    EXPECT_DOUBLE_EQ(alphas[31], 128);
    EXPECT_DOUBLE_EQ(alphas[32], 124);
    stock_->eTradeState = TradeState::eTradeState_close;
    paint();
    EXPECT_FALSE(flash.drawn());
    stock_->eTradeState = TradeState::eTradeState_open;
    place(8, 0);  // the newest bar lies far right of the canvas
    paint();
    EXPECT_FALSE(flash.drawn());
}

TEST_F(Info, TheLongShortBandLiesAboveTheAskOrBelowTheBid) {
    open(wavyBars(60));
    place(8, 0);
    stock_->tAdvQuote->fAsk = 101;
    stock_->tAdvQuote->fBid = 99;
    painter_->showLongShortArea(KLineLongShortAreaType::long_);
    paint();
    const auto& band = painter_->layers().longShortArea.band();
    ASSERT_TRUE(band);
    EXPECT_DOUBLE_EQ(band->bottom(), yOf(101));
    EXPECT_DOUBLE_EQ(band->height(), chart().fChartHeight / 2);
    painter_->showLongShortArea(KLineLongShortAreaType::short_);
    paint();
    EXPECT_DOUBLE_EQ(painter_->layers().longShortArea.band()->top(), yOf(99));
    painter_->showLongShortArea(KLineLongShortAreaType::normal);
    paint();
    EXPECT_FALSE(painter_->layers().longShortArea.band());
}

// The calendar's panel as the economic calendar would open it.
class FixedCalendar final : public ChartCalendarBook {
  public:
    double panelWidth() const override { return 300; }
    void showCalendarPanel(std::span<const CalendarPos> marks, QPointF at) override {
        shown.assign(marks.begin(), marks.end());
        where = at;
    }
    std::vector<CalendarPos> shown;
    QPointF where;
};

TEST_F(Info, CalendarMarksStandUnderTheirBarsAndATapListsThoseNearIt) {
    auto calendar = std::make_shared<FixedCalendar>();
    engine::PortRegistry::current().install<ChartCalendarBook>(calendar);
    stock_->isShowEvent = true;
    open(wavyBars(60));
    place(8, 0);
    const auto& bars = chart().vtKLineNode;
    // Two seconds of events 4 pixels apart (half a slot), and one past the newest bar.
    const auto file = [](std::int64_t time, int releases) {
        for (int i = 0; i < releases; ++i) {
            auto release = std::make_shared<CalendarDateModel>();
            release->dataId = time * 10 + i;
            release->pubTime = QDateTime::fromSecsSinceEpoch(time, QTimeZone::utc());
            release->publicState = CalendarPublicState::Public;
            ChartManager::GetInstance().addCalendarData(release);
        }
    };
    file(bars[10].iTime, 3);
    file(bars[10].iTime + 30, 4);
    file(bars.back().iTime + 600, 1);
    paint();
    const auto& marks = painter_->layers().calendar.marks();
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_DOUBLE_EQ(marks[0].point.x(), bars[10].vtPoint[4].x);
    EXPECT_DOUBLE_EQ(marks[0].point.y(), chart().fChartHeight - 10);
    const QPointF between = (marks[0].point + marks[1].point) / 2;
    painter_->onTap(between, QPointF(600, 700));
    ASSERT_EQ(calendar->shown.size(), 2u);
    // Seven events count as five for the panel's height.
    const double s = uiScale();
    EXPECT_DOUBLE_EQ(calendar->where.x(), 600 - 150);
    EXPECT_DOUBLE_EQ(calendar->where.y(), 700 - ((5 * 100 + 60) * s + 10));
    calendar->shown.clear();
    painter_->onTap({5, 5}, {5, 5});
    EXPECT_TRUE(calendar->shown.empty());
}

}  // namespace
}  // namespace quillon::painter_test
