#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTimeZone>
#include <cmath>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/catalogue/time_zone_data.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/global_files.h"
#include "app/PCData/global_startup.h"
#include "app/UI/ChartWindow/canvas_path_manager.h"
#include "app/UI/ChartWindow/tests/viewport/viewport_fixture.h"
#include "app/generated/l10n/s_base.h"

namespace quillon::viewport_test {
namespace {

using Geometry = ViewportTest;

// Spacing 10 (scale 10 / 3), offset set by hand.
void geometryAt(ChartViewport& view, double offset, double spacing = 10) {
    view.chart().fSpaceX = spacing;
    view.chart().fOffsetX = offset;
    view.getNeedDrawKLine();
}

TEST_F(Geometry, ShownBarsStartAtTheOffsetAndSpanTheWidthPlusThree) {
    makeChart();
    load(risingBars(100));
    struct Case {
        double offset;
        std::size_t first, last;
    };
    const Case cases[] = {
        {0, 0, 52},                       // 500 / 10 + 2 past the first
        {40, 0, 52},                      // empty space left of the oldest bar
        {-95, 9, 61},                     // 95 / 10 truncated
        {-100, 10, 62},  {-600, 60, 99},  // cut at the newest bar
        {-5000, 99, 99},                  // never past the newest
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        geometryAt(view(), c.offset);
        ASSERT_FALSE(shown().empty());
        EXPECT_EQ(shown().front(), c.first);
        EXPECT_EQ(shown().back(), c.last);
        EXPECT_EQ(shown().size(), c.last - c.first + 1);
    }
}

TEST_F(Geometry, ShownBarsAreWidthOverSpacingPlusThreeAtEveryZoomStep) {
    makeChart(QuoteType::QuoteType_MINUTE, KLineViewType::horizonal, 1000, 400);
    load(risingBars(20000));
    for (const double scale : {0.25, 0.4, 0.5, 1.0, 1.7, 2.0, 3.0, 4.5, 7.0, 10.0, 15.0, 20.0}) {
        SCOPED_TRACE(scale);
        chart().scaleX = scale;
        view().updateSpaceX();
        EXPECT_DOUBLE_EQ(chart().fSpaceX, 3 * scale);
        EXPECT_DOUBLE_EQ(view().fLineWidth, scale);
        chart().fOffsetX = -5000 * chart().fSpaceX;
        view().getNeedDrawKLine();
        EXPECT_EQ(shown().size(), static_cast<std::size_t>(1000 / chart().fSpaceX) + 3);
        EXPECT_EQ(shown().front(), 5000u);
    }
}

TEST_F(Geometry, BarsStandAtFlooredCentresOfTheirIndex) {
    makeChart();
    load(risingBars(30));
    geometryAt(view(), -12.5, 7.3);
    for (std::size_t at : shown()) {
        const KLineNode& node = chart().vtKLineNode[at];
        const double centre = std::floor(-12.5 + static_cast<double>(at) * 7.3);
        EXPECT_EQ(node.vtPoint[4].x, centre) << at;
        EXPECT_EQ(node.vtPoint[0].x, centre - std::floor(view().fLineWidth)) << at;
        EXPECT_EQ(node.vtPoint[1].x, centre + std::floor(view().fLineWidth)) << at;
    }
}

TEST_F(Geometry, XMapsToTheNearestBarIndexTruncatedTowardZero) {
    makeChart();
    load(risingBars(100));
    geometryAt(view(), 0);
    struct Case {
        double x;
        std::int64_t index;
    };
    for (const Case c : {Case{4.9, 0}, Case{5, 1}, Case{-12, 0}, Case{14.99, 1}, Case{15, 2},
                         Case{-16, -1}, Case{995, 100}}) {
        EXPECT_EQ(view().getKlineIndexByPos(c.x), c.index) << c.x;
    }
    // Bar 9 stands at -5, bar 10 at 5.
    geometryAt(view(), -95);
    EXPECT_EQ(view().getKlineIndexByPos(-1), 9);
    EXPECT_EQ(view().getKlineIndexByPos(0), 10);
    EXPECT_EQ(view().getKlineIndexByPos(9.9), 10);
}

TEST_F(Geometry, IndexAndTimeMapBothWaysAndExtrapolateBeyondTheBars) {
    makeChart(QuoteType::QuoteType_15min);
    // 50 bars 15 minutes apart, the last three spaced 30 minutes (a pause).
    std::vector<KLine> bars = risingBars(47, 1'700'000'000, 900);
    const std::int64_t t46 = bars.back().iTime;
    for (int i = 1; i <= 3; ++i)
        bars.push_back(bar(t46 + i * 1800, 1, 2, 0.5, 1.5));
    chart().vtKLineNode.clear();
    for (std::size_t i = 0; i < bars.size(); ++i) {
        chart().vtKLineNode.emplace_back(bars[i]);
        chart().vtKLineNode.back().iIndex = static_cast<int>(i);
    }
    const std::int64_t first = bars.front().iTime;
    const std::int64_t last = bars.back().iTime;
    struct TimeCase {
        std::int64_t time;
        double index;
    };
    const TimeCase times[] = {
        {last + 1800, 51.0},   // 30 minutes after the last bar of 50
        {last, 49.0},          // exact
        {first, 0.0},          // exact
        {first - 2700, -3.0},  // 45 minutes before the first
        {first + 450, 0.5},    // halfway between the first two
        {t46 + 900, 46.5},     // halfway into the 30-minute pause
        {t46 + 1800 + 600, 47.0 + 600.0 / 1800},
    };
    for (const TimeCase& c : times)
        EXPECT_DOUBLE_EQ(view().getKlineIndex(c.time), c.index) << c.time;

    struct IndexCase {
        std::int64_t index;
        std::int64_t time;
    };
    const IndexCase indexes[] = {
        {0, first},       {49, last},        {-2, first - 1800},
        {50, last + 900}, {52, last + 2700}, {10, first + 9000},
    };
    for (const IndexCase& c : indexes)
        EXPECT_EQ(view().getKLineTimeByIndex(c.index), c.time) << c.index;
    chart().fSpaceX = 10;
    chart().fOffsetX = -100;
    EXPECT_EQ(view().getKlineTimeByPos(3), view().getKLineTimeByIndex(10));
    EXPECT_EQ(view().getKlineNodeByIndex(-1), nullptr);
    EXPECT_EQ(view().getKlineNodeByIndex(50), nullptr);
    EXPECT_EQ(view().getKlineNodeByIndex(49)->iTime, last);
}

TEST_F(Geometry, NoBarsGiveZeroesAndShowNothing) {
    makeChart();
    EXPECT_EQ(view().getKLineTimeByIndex(5), 0);
    EXPECT_EQ(view().getKlineIndex(1'700'000'000), 0);
    EXPECT_EQ(view().firstDrawNode(), nullptr);
    EXPECT_EQ(view().getCalendarPosXWithTime(1'700'000'000), 0);
    const double scaleY = view().fScaleY;
    view().getNeedDrawKLine();
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(view().fScaleY, scaleY);
}

struct RangeCase {
    const char* name;
    double low, high;  // every shown bar has this low and high, open and close between
    double minPrice, maxPrice;
};

class FlatRange : public ViewportTest, public ::testing::WithParamInterface<RangeCase> {};

// A flat range opens by a tenth of |v| each way (1 around zero) and is never upside down.
TEST_P(FlatRange, IsWidenedAroundTheValueAndPlacedInTheMiddle) {
    const RangeCase& c = GetParam();
    makeChart();
    std::vector<KLine> bars;
    for (int i = 0; i < 10; ++i)
        bars.push_back(bar(1'700'000'000 + i * 60, c.low, c.high, c.low, c.high));
    load(bars);
    EXPECT_DOUBLE_EQ(view().fMinPrice, c.minPrice);
    EXPECT_DOUBLE_EQ(view().fMaxPrice, c.maxPrice);
    EXPECT_LT(view().fMinPrice, view().fMaxPrice);
    EXPECT_GT(view().fScaleY, 0);
    EXPECT_DOUBLE_EQ(chart().fMaxValue, c.high);
    EXPECT_DOUBLE_EQ(chart().fMinValue, c.low);
    const KLineNode& node = chart().vtKLineNode[shown().front()];
    if (c.low == c.high) {
        // The middle of the price area: 400 − (0.5 × 320 + 40).
        EXPECT_NEAR(node.vtPoint[5].y, 200, 1);
    } else {
        EXPECT_EQ(node.vtPoint[4].y, 400 - 40 - 320);
        EXPECT_EQ(node.vtPoint[5].y, 400 - 40);
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, FlatRange,
                         ::testing::Values(RangeCase{"flat100", 100, 100, 90, 110},
                                           RangeCase{"flatNegative", -50, -50, -55, -45},
                                           RangeCase{"flatZero", 0, 0, -1, 1},
                                           RangeCase{"flatTiny", 0.002, 0.002, 0.0018, 0.0022},
                                           RangeCase{"negative", -20, -10, -20, -10},
                                           RangeCase{"spanningZero", -5, 5, -5, 5}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Geometry, TheOlderOfTwoEqualExtremesIsTheExtremeBar) {
    makeChart();
    load({bar(1'700'000'000, 10, 15, 9, 11), bar(1'700'000'060, 10, 15, 9, 11),
          bar(1'700'000'120, 10, 12, 8, 11)});
    geometryAt(view(), 0);
    EXPECT_EQ(view().getMaxKlineNode(), &chart().vtKLineNode[0]);
    EXPECT_EQ(view().getMinKlineNode(), &chart().vtKLineNode[2]);
    EXPECT_EQ(view().getMaxKlineNodeByClose(), &chart().vtKLineNode[0]);
    EXPECT_EQ(view().getMinKlineNodeByClose(), &chart().vtKLineNode[0]);
}

TEST_F(Geometry, LineViewsFitTheClosesCandleViewsTheHighsAndLows) {
    makeChart();
    load(risingBars(20));
    geometryAt(view(), 0);
    EXPECT_DOUBLE_EQ(view().fMaxPrice, 119 + 2);
    EXPECT_DOUBLE_EQ(view().fMinPrice, 100 - 2);
    chart().eKLineType = KLineType::line;
    view().getNeedDrawKLine();
    EXPECT_DOUBLE_EQ(view().fMaxPrice, 119 + 1);
    EXPECT_DOUBLE_EQ(view().fMinPrice, 100 + 1);
    const QPointF p = view().calcPosition(3, chart().fMinValue);
    EXPECT_DOUBLE_EQ(p.x(), 30);
    EXPECT_DOUBLE_EQ(p.y(), 400 - view().fMarginY);
}

TEST_F(Geometry, NarrowSpacingDrawsCandlesAsSingleLines) {
    makeChart();
    load(risingBars(5));
    geometryAt(view(), 0, 4.9);
    const KLineNode& node = chart().vtKLineNode[shown().front()];
    ASSERT_TRUE(node.bRed);
    EXPECT_EQ(view().getCandlePath(node, false)->elementCount(), 2);
    chart().fSpaceX = 5.0;
    const auto body = view().getCandlePath(node, false);
    EXPECT_EQ(body->elementCount(), 13);
    // Filled polygon: the wick one pixel wide, the body one pixel wider on the right.
    const auto& p = node.vtPoint;
    EXPECT_EQ(QPointF(body->elementAt(5)), QPointF(p[4].x + 1, p[2].y));
    EXPECT_EQ(QPointF(body->elementAt(6)), QPointF(p[2].x + 1, p[2].y));
    // A hollow rising candle is its outline with the wicks there and back.
    const auto hollow = view().getCandlePath(node, true);
    ASSERT_EQ(hollow->elementCount(), 11);
    EXPECT_EQ(QPointF(hollow->elementAt(3)), QPointF(p[4].x, p[5].y));
    EXPECT_EQ(QPointF(hollow->elementAt(8)), QPointF(p[4].x, p[4].y));
    EXPECT_EQ(QPointF(hollow->elementAt(10)), QPointF(p[0].x, p[0].y));
}

TEST_F(Geometry, RisingAndFallingBarsGoIntoTheirOwnPath) {
    makeChart();
    load({bar(1'700'000'000, 10, 12, 9, 11), bar(1'700'000'060, 11, 12, 8, 9),
          bar(1'700'000'120, 9, 13, 9, 12)});
    geometryAt(view(), 0);
    EXPECT_EQ(view().pathRise.subPaths.size() + view().pathFall.subPaths.size(), 3u);
    EXPECT_EQ(view().pathFall.subPaths.size(), 1u);
    EXPECT_FALSE(view().pathRise.path.isEmpty());
    // Borrowed from the pool and handed back on the next build.
    const std::size_t free = CanvasPathManager::Instance().freeCount();
    view().repainKLine();
    EXPECT_EQ(CanvasPathManager::Instance().freeCount(), free);
}

// Hollow rising candles are stroked, falling ones filled, as the candle painter does.
TEST_F(Geometry, CandleShapesDrawAsBodiesWithWicks) {
    makeChart(QuoteType::QuoteType_MINUTE, KLineViewType::horizonal, 400, 200);
    chart().eKLineType = KLineType::candle_hollow;
    std::vector<KLine> bars;
    for (int i = 0; i < 40; ++i) {
        const double p = 100 + 10 * std::sin(i / 4.0);
        const double c = p + ((i % 3) - 1) * 2.5;
        bars.push_back(
            bar(1'700'000'000 + i * 60, p, std::max(p, c) + 1.5, std::min(p, c) - 1.5, c));
    }
    load(bars);
    QImage image(400, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setPen(QPen(Qt::red, 1));
        painter.drawPath(view().pathRise.path);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 160, 0));
        painter.drawPath(view().pathFall.path);
    }
    for (std::size_t at : shown()) {
        const KLineNode& node = chart().vtKLineNode[at];
        const auto& p = node.vtPoint;
        if (p[2].y - p[0].y < 4 || p[4].x < 0 || p[4].x >= 400) continue;
        const QPoint inside(static_cast<int>(p[0].x) + 1, static_cast<int>((p[0].y + p[2].y) / 2));
        EXPECT_EQ(image.pixelColor(inside), node.bRed ? QColor(Qt::white) : QColor(0, 160, 0))
            << at;
    }
    QDir().mkpath(QUILLON_GALLERY_DIR);
    image.save(QStringLiteral(QUILLON_GALLERY_DIR "/candle_shapes.png"));
}

TEST_F(Geometry, OhlcBarsTickTheOpenLeftAndTheCloseRight) {
    makeChart();
    load({bar(1'700'000'000, 10, 12, 9, 11), bar(1'700'000'060, 11, 12, 8, 9)});
    geometryAt(view(), 0);
    for (const KLineNode& node : chart().vtKLineNode) {
        const QPainterPath path = ChartViewport::getBarPath(node);
        ASSERT_EQ(path.elementCount(), 6);
        const auto& p = node.vtPoint;
        const double openY = node.fClose >= node.fOpen ? p[2].y : p[0].y;
        const double closeY = node.fClose >= node.fOpen ? p[0].y : p[2].y;
        EXPECT_EQ(QPointF(path.elementAt(0)), QPointF(p[0].x, openY));
        EXPECT_EQ(QPointF(path.elementAt(5)), QPointF(p[1].x, closeY));
    }
}

TEST_F(Geometry, TimeGridMarksEveryNthBarNewestFirst) {
    makeChart(QuoteType::QuoteType_MINUTE, KLineViewType::horizonal, 900, 400);
    load(risingBars(300));
    chart().scaleX = 3;
    view().updateSpaceX();
    chart().fOffsetX = -50 * 9 - 4;
    view().getNeedDrawKLine();
    ASSERT_FALSE(view().vtGridNode.empty());
    // 200 / 9 = 22 bars a step.
    std::int64_t previous = -1;
    for (const GridNode& mark : view().vtGridNode) {
        const KLineNode* node = nullptr;
        for (const KLineNode& n : chart().vtKLineNode)
            if (n.iTime == mark.iKLineTime) node = &n;
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->iIndex % 22, 0);
        EXPECT_GE(mark.fPosX, 0);
        EXPECT_EQ(mark.fPosX, node->vtPoint[5].x);
        if (previous >= 0) {
            EXPECT_EQ(previous - node->iIndex, 22);
        }
        previous = node->iIndex;
    }
    // Shown are bars 50 to 152; bar 50 stands left of the canvas.
    EXPECT_EQ(view().vtGridNode.front().iKLineTime, chart().vtKLineNode[132].iTime);
    EXPECT_EQ(view().vtGridNode.back().iKLineTime, chart().vtKLineNode[66].iTime);
}

TEST_F(Geometry, CalendarMarksStandAtTheirBarOrBetweenTwo) {
    makeChart();
    load(risingBars(10, 1'700'000'000, 60));
    geometryAt(view(), 0);
    const auto x = [&](int i) {
        return chart().vtKLineNode[static_cast<std::size_t>(i)].vtPoint[4].x;
    };
    EXPECT_EQ(view().getCalendarPosXWithTime(1'700'000'000 - 1), 0);
    EXPECT_EQ(view().getCalendarPosXWithTime(1'700'000'000 + 3 * 60), x(3));
    EXPECT_EQ(view().getCalendarPosXWithTime(1'700'000'000 + 3 * 60 + 1), x(3) + 5);
    EXPECT_EQ(view().getCalendarPosXWithTime(1'700'000'000 + 9 * 60), x(9));
    EXPECT_EQ(view().getCalendarPosXWithTime(1'700'000'000 + 9 * 60 + 1), 0);
}

TEST_F(Geometry, BarLabelsFollowThePeriod) {
    // 3 January 2024 was a Wednesday; 09:30 China time.
    const std::int64_t t =
        QDateTime(QDate(2024, 1, 3), QTime(9, 30), QTimeZone(8 * 3600)).toSecsSinceEpoch() -
        TimeZoneData::iTimeDiffSecond();
    makeChart(QuoteType::QuoteType_DAILY);
    EXPECT_EQ(view().singleTimeShow(t),
              QStringLiteral("20240103/") + intl::SBase().messageByName("Week_3"));
    makeChart(QuoteType::QuoteType_timeShar1min);
    EXPECT_EQ(view().singleTimeShow(t), QStringLiteral("09:30"));
    makeChart(QuoteType::QuoteType_HOUR);
    EXPECT_EQ(view().singleTimeShow(t), QStringLiteral("01-03 09:30"));
}

TEST_F(Geometry, NarrowingACandleChartKeepsTheNewestBarsInView) {
    makeChart(QuoteType::QuoteType_MINUTE, KLineViewType::horizonal, 800, 400);
    load(risingBars(500));
    const double before = chart().fOffsetX;
    const std::size_t newest = shown().back();
    view().setChartSize(700, 400);
    EXPECT_DOUBLE_EQ(chart().fOffsetX, before - 100);
    EXPECT_EQ(shown().back(), newest);
}

// A window still being laid out gives its charts a few narrow widths before its own: bars that
// came meanwhile must not keep their newest bar under the price axis once the chart is wide.
TEST_F(Geometry, BarsLoadedAtANarrowWidthShowTheirNewestLeftOfThePriceAxisWhenWidened) {
    struct Case {
        const char* name;
        std::vector<double> widths;  // the first one the bars came at
        bool dragged;
        double rightEnd;  // where the newest bar's slot ends at the last width
    };
    const Case cases[] = {
        // Placed again at 448, as a load there would, and then 890 keeps its distance.
        {"laid out", {180, 448, 890}, false, 890 - 0.25 * 448},
        {"at once", {180, 890}, false, 0.75 * 890},
        // A chart its user scrolled keeps the distance from the border it was given.
        {"scrolled", {180, 890}, true, 890 - 0.25 * 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeChart(QuoteType::QuoteType_MINUTE, KLineViewType::horizonal, c.widths.front(), 400);
        load(risingBars(300));
        ASSERT_GT(chart().fOffsetX + chart().fKLineTotalWidth,
                  c.widths.front() - view().fPriceAxisWidth);
        if (c.dragged) chart().fLastDragX = 1;
        for (std::size_t i = 1; i < c.widths.size(); ++i)
            view().setChartSize(c.widths[i], 400);
        const double width = c.widths.back();
        EXPECT_DOUBLE_EQ(chart().fOffsetX + chart().fKLineTotalWidth, c.rightEnd);
        if (!c.dragged) {
            EXPECT_LT(c.rightEnd, width - view().fPriceAxisWidth);
            EXPECT_EQ(shown().back(), chart().vtKLineNode.size() - 1);
        }
    }
}

// A chart that grows (a restored window laid out, a cell maximised) until room opens left of its
// oldest bar asks for the history before it, as a zoom out would; one that keeps its bars edge
// to edge asks nothing.
TEST_F(Geometry, AChartWidenedPastItsOldestBarAsksForOlderHistory) {
    StockInfo steel("rb2409", "SHF");
    struct Case {
        const char* name;
        double width;
        bool asks;
    };
    const Case cases[] = {
        {"room opens", 1800, true},
        {"still full", 900, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeChart(QuoteType::QuoteType_MINUTE, KLineViewType::horizonal, 600, 400);
        chart().pStockInfo = &steel;
        load(risingBars(100));
        chart().iNextHistoryTime = 1'699'999'999;
        ASSERT_LE(chart().fOffsetX, 0);
        network_->requests.clear();
        view().setChartSize(c.width, 400);
        ASSERT_EQ(chart().fOffsetX > 0, c.width > 1000);
        ASSERT_EQ(network_->requests.size(), c.asks ? 1u : 0u);
        if (c.asks) {
            EXPECT_EQ(network_->requests[0].time, 1'699'999'999);
            EXPECT_EQ(network_->requests[0].direction, -1);
        }
        chart().pStockInfo = nullptr;
    }
}

// A zoom that takes the newest bars past the price axis is the user's place: a later resize
// keeps its distance from the border instead of putting the bars back where a load would.
TEST_F(Geometry, AResizeAfterAZoomKeepsTheZoomedPlace) {
    makeChart(QuoteType::QuoteType_MINUTE, KLineViewType::horizonal, 890, 400);
    load(risingBars(300));
    for (int i = 0; i < 6; ++i)
        view().scaleByMouse({445, 200}, -100);
    ASSERT_GT(chart().fOffsetX + chart().fKLineTotalWidth, 890 - view().fPriceAxisWidth);
    const double before = chart().fOffsetX;
    view().setChartSize(1000, 400);
    EXPECT_DOUBLE_EQ(chart().fOffsetX, before + 110);
}

class GeometryDayBars final : public TradingDayBars {
  public:
    int getTotalKLineCount(const KLineParse&) const override { return minutes; }
    int minutes = 250;
};

TEST_F(Geometry, ATimeShareDaySpreadsOverTheWidthLeftOfThePriceAxis) {
    auto days = std::make_shared<GeometryDayBars>();
    engine::PortRegistry::current().install<TradingDayBars>(days);
    makeChart(QuoteType::QuoteType_timeShar1min, KLineViewType::horizonal, 1000, 400);
    EXPECT_EQ(chart().fSpaceX, 1);  // no bars yet
    load(risingBars(100));
    ASSERT_GT(view().fPriceAxisWidth, 0);
    EXPECT_DOUBLE_EQ(chart().fSpaceX, (1000 - view().fPriceAxisWidth) / 250);
    EXPECT_DOUBLE_EQ(chart().scaleX, chart().fSpaceX / 2.5);
    EXPECT_DOUBLE_EQ(view().fLineWidth, chart().scaleX * 0.25);
    EXPECT_DOUBLE_EQ(chart().fKLineTotalWidth, 100 * chart().fSpaceX);

    // A product the session table lacks has 0 minutes a day; it is given a whole day.
    days->minutes = 0;
    view().updateSpaceX();
    EXPECT_DOUBLE_EQ(chart().fSpaceX, (1000 - view().fPriceAxisWidth) / 1440);
}

// The time-share puts the first bar of the data's last session at the left edge: the session
// is found from the last quote, or the newest bar before any quote, never from the clock, or a
// chart of an older session draws nothing.
TEST_F(Geometry, ATimeShareStartsAtTheSessionOfItsData) {
    GlobalFiles::SaveToString("natives/tradetime.csv",
                              "code,market,sessions,type\n,NYM,6:00-5:00,1\n");
    GlobalFiles::SaveToString("natives/holiday.conf", "[Holiday]\ncount=0\n");
    ASSERT_TRUE(SocketHelper::initTradeTimeConfig(GlobalStartup::getWritablePath() + "/natives"));
    // 300 bars up to 2024-06-11 08:00 China time; that day's session opened at 06:00.
    constexpr std::int64_t kNewest = 1'718'064'000;
    constexpr std::int64_t kOpen = kNewest - 2 * 3600;
    const std::vector<KLine> bars = risingBars(300, kNewest - 299 * 60);
    const int today = static_cast<int>((kNewest - kOpen) / 60) + 1;
    for (const std::int64_t quoteTime : {std::int64_t{0}, kNewest}) {
        SCOPED_TRACE(quoteTime);
        StockInfo oil("CL", "NYM");
        oil.iQuoteTime = quoteTime;
        makeChart(QuoteType::QuoteType_timeShar1min, KLineViewType::horizonal, 1000, 400);
        chart().pStockInfo = &oil;
        load(bars);
        EXPECT_EQ(chart().getTodayKLineCount(), today);
        EXPECT_DOUBLE_EQ(chart().fOffsetX, (today - 300) * chart().fSpaceX);
        ASSERT_FALSE(shown().empty()) << "the session's bars are on the canvas";
        EXPECT_LE(shown().front(), static_cast<std::size_t>(300 - today));
        EXPECT_EQ(shown().back(), 299u);
        chart().pStockInfo = nullptr;
    }
}

TEST_F(Geometry, ThePriceAxisIsAsWideAsTheNewestClose) {
    makeChart();
    EXPECT_EQ(view().fPriceAxisWidth, 0);
    load(risingBars(3));
    view().updateTotalHeight();
    const double width = view().fPriceAxisWidth;
    EXPECT_GE(width, 20);
    load({bar(1'700'000'000 + 10 * 60, 1, 123456.7, 1, 123456.7)});
    view().updateTotalHeight();
    EXPECT_GT(view().fPriceAxisWidth, width);
}

}  // namespace
}  // namespace quillon::viewport_test
