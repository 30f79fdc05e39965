#include "app/UI/ChartWindow/tests/painter/painter_fixture.h"

#include "app/UI/common/pictures/image_mgr.h"
#include "engine/tests/engine_test_util.h"

namespace quillon::painter_test {
namespace {

using Candles = PainterTest;

QColor at(const QImage& image, double x, double y) {
    return image.pixelColor(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

// Ten bars: the fourth and the seventh share the highest high, the second has the lowest low.
std::vector<KLine> markedBars() {
    std::vector<KLine> bars;
    for (int i = 0; i < 10; ++i)
        bars.push_back(bar(1'700'000'000 + i * 60, 100, 102, 98, 101));
    bars[3].fHight = bars[6].fHight = 110;
    bars[1].fLow = 90;
    bars[8].fClose = 108;
    bars[2].fClose = 95;
    return bars;
}

TEST_F(Candles, HighestAndLowestMarksSitAtTheirBarsAndTiesGoToTheOldest) {
    open(markedBars());
    place(40, 10);
    paint();
    const auto& bars = chart().vtKLineNode;
    EXPECT_DOUBLE_EQ(painter_->maxMark().value, 110);
    EXPECT_DOUBLE_EQ(painter_->maxMark().anchor.x(), bars[3].vtPoint[4].x);
    EXPECT_DOUBLE_EQ(painter_->maxMark().anchor.y(), bars[3].vtPoint[4].y);
    EXPECT_DOUBLE_EQ(painter_->minMark().value, 90);
    EXPECT_DOUBLE_EQ(painter_->minMark().anchor.x(), bars[1].vtPoint[5].x);
    // Both in the left half: the label starts 12 pixels right of the bar.
    EXPECT_FALSE(painter_->maxMark().rightAligned);
    EXPECT_DOUBLE_EQ(painter_->maxMark().endX, bars[3].vtPoint[4].x + 12);
    EXPECT_DOUBLE_EQ(chart().fMaxValue, 110);
    EXPECT_DOUBLE_EQ(chart().fMinValue, 90);
}

TEST_F(Candles, AMarkInTheRightHalfEndsTwelvePixelsBeforeItsBar) {
    auto bars = markedBars();
    bars[3].fHight = 102;
    bars[6].fHight = 102;
    bars[9].fHight = 111;
    open(bars);
    place(40, 10);
    paint();
    const double x = chart().vtKLineNode[9].vtPoint[4].x;
    ASSERT_GE(x, 250);
    EXPECT_TRUE(painter_->maxMark().rightAligned);
    EXPECT_DOUBLE_EQ(painter_->maxMark().endX, x - 12);
}

TEST_F(Candles, TheHighAndLowLabelsStayWholeInsideTheBarsArea) {
    // The extremes at the newest bar beside the axis, at the oldest by the left edge, and in a
    // narrow chart where the right half is shorter than a label.
    struct Case {
        int highAt, lowAt;
        double width;
        double spacing;
    };
    const Case cases[] = {{9, 0, 500, 40}, {0, 9, 500, 40}, {9, 8, 200, 14}, {5, 4, 120, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.highAt << " " << c.lowAt << " " << c.width);
        auto bars = markedBars();
        bars[3].fHight = bars[6].fHight = 102;
        bars[1].fLow = 98;
        bars[static_cast<std::size_t>(c.highAt)].fHight = 3717;
        bars[static_cast<std::size_t>(c.lowAt)].fLow = 3.5;
        open(bars, KLineType::candle, QuoteType::QuoteType_MINUTE, c.width, 300);
        place(c.spacing, 0);
        paint();
        const QRectF area(0, 0, c.width - view().fPriceAxisWidth, 300);
        for (const MinMaxMark& m : {painter_->maxMark(), painter_->minMark()}) {
            SCOPED_TRACE(m.value);
            EXPECT_GE(m.textRect.left(), area.left() - 0.5);
            EXPECT_LE(m.textRect.right(), area.right() + 0.5) << "cut at the axis";
            EXPECT_GE(m.textRect.top(), 0);
            EXPECT_LE(m.textRect.bottom(), area.bottom() + 0.5);
        }
    }
}

TEST_F(Candles, LineAndTimeShareViewsMarkTheClosesInsteadOfHighAndLow) {
    for (const auto& [type, period] :
         {std::pair{KLineType::line, QuoteType::QuoteType_MINUTE},
          std::pair{KLineType::area, QuoteType::QuoteType_MINUTE},
          std::pair{KLineType::candle, QuoteType::QuoteType_timeShar1min}}) {
        SCOPED_TRACE(static_cast<int>(type));
        open(markedBars(), type, period);
        place(40, 10);
        paint();
        EXPECT_DOUBLE_EQ(painter_->maxMark().value, 108);
        EXPECT_DOUBLE_EQ(painter_->maxMark().anchor.y(), chart().vtKLineNode[8].vtPoint[6].y);
        EXPECT_DOUBLE_EQ(painter_->minMark().value, 95);
    }
}

TEST_F(Candles, HollowCandlesOutlineRisingBodiesWhileSpacingAllowsAFill) {
    // One tall rising bar and one tall falling bar.
    const std::vector<KLine> bars = {bar(1'700'000'000, 90, 112, 88, 110),
                                     bar(1'700'000'060, 110, 112, 88, 90)};
    struct Case {
        KLineType type;
        double spacing;
        bool riseFilled;
        bool fallFilled;
    };
    const Case cases[] = {
        {KLineType::candle, 60, true, true},
        {KLineType::candle_hollow, 60, false, true},
        // Below 5 pixels every bar is a line: no body anywhere.
        {KLineType::candle, 4, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type) * 100 + c.spacing);
        open(bars, c.type);
        chart().vtKLineNode[0].bRed = true;
        chart().vtKLineNode[1].bRed = false;
        place(c.spacing, 40);
        const QImage image = paint();
        const auto& rise = chart().vtKLineNode[0].vtPoint;
        const auto& fall = chart().vtKLineNode[1].vtPoint;
        // A point inside each body, off the wick (left of the centre column).
        const double riseX = std::floor((rise[0].x + rise[4].x) / 2),
                     riseY = (rise[0].y + rise[2].y) / 2;
        const double fallX = std::floor((fall[0].x + fall[4].x) / 2),
                     fallY = (fall[0].y + fall[2].y) / 2;
        EXPECT_EQ(at(image, riseX, riseY) == SkinMgr::KLineRedCustom(), c.riseFilled);
        EXPECT_EQ(at(image, fallX, fallY) == SkinMgr::KLineGreenCustom(), c.fallFilled);
    }
}

TEST_F(Candles, ANarrowBarIsAOnePixelLineInItsOwnColour) {
    const std::vector<KLine> bars = {bar(1'700'000'000, 90, 112, 88, 110),
                                     bar(1'700'000'060, 110, 112, 88, 90)};
    open(bars);
    chart().vtKLineNode[0].bRed = true;
    chart().vtKLineNode[1].bRed = false;
    place(4, 40);
    // No grid line through the pixels looked at.
    SettingData::GetInstance().showGrid = false;
    const QImage image = paint();
    SettingData::GetInstance().showGrid = true;
    for (const auto& [index, colour] :
         {std::pair{0, SkinMgr::KLineRedCustom()}, std::pair{1, SkinMgr::KLineGreenCustom()}}) {
        SCOPED_TRACE(index);
        const auto& p = chart().vtKLineNode[static_cast<std::size_t>(index)].vtPoint;
        const int x = static_cast<int>(p[4].x);
        const int y = static_cast<int>((p[4].y + p[5].y) / 2);
        // The bar's colour itself, not a half-tone spread over the next column.
        EXPECT_EQ(image.pixelColor(x, y), colour);
        EXPECT_EQ(image.pixelColor(x - 1, y), SkinMgr::Panel());
        EXPECT_EQ(image.pixelColor(x + 1, y), SkinMgr::Panel());
    }
}

TEST_F(Candles, TimeShareDrawsTheAreaAndAnOpenLineAtEachSessionStart) {
    open(wavyBars(60), KLineType::candle, QuoteType::QuoteType_timeShar1min);
    place(8, 0);
    chart().vtKLineNode[20].bSessionStart = true;
    const QImage image = paint();
    const double x = chart().vtKLineNode[20].vtPoint[4].x;
    // The orange dashed line runs down the whole pane at the session's first bar.
    int orange = 0;
    for (int y = 2; y < 398; ++y) {
        const QColor c = image.pixelColor(static_cast<int>(x), y);
        if (c.red() - c.blue() > 40) ++orange;
    }
    EXPECT_GT(orange, 100);
    // Under the line the gradient tints the background.
    const auto& p = chart().vtKLineNode[30].vtPoint[6];
    EXPECT_NE(at(image, p.x, std::min(399.0, p.y + 20)), SkinMgr::Panel());
}

TEST_F(Candles, NoShownBarsPaintsNothingAtAll) {
    open({});
    EXPECT_FALSE(painter_->shouldRepaint());
    crossAt({100, 100});
    const QImage image = paint();
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            ASSERT_EQ(image.pixelColor(x, y), SkinMgr::Panel()) << x << "," << y;
}

// Room left of the oldest bar: while older history is asked for a flat tint fills it; once
// the reply wait is over with no reply nothing does; once there is no more, the loading
// picture does (decoded only then).
TEST_F(Candles, RoomLeftOfTheOldestBarShowsThePictureOnceThereIsNoMoreHistory) {
    ImageMgr::load([](bool ok) { ASSERT_TRUE(ok); });
    open(markedBars());
    place(10, 300);
    chart().historyReplyWait = std::chrono::milliseconds(200);
    ASSERT_TRUE(chart().requestHistoryFileOfTime(1'600'000'000, -1));
    const QImage loading = paint();
    EXPECT_NE(loading.pixelColor(10, 10), SkinMgr::Panel());
    // The wait runs out as the window runs, with no scope open.
    scope_.reset();
    const bool waitedOut = engine::testing::pumpUntil([&] { return !chart().isLoadingHistory(); },
                                                      std::chrono::seconds(5));
    scope_.emplace(*engine_);
    ASSERT_TRUE(waitedOut);
    const QImage waited = paint();
    // Above the bottom edge's line.
    for (int y = 0; y < waited.height() - 8; y += 7)
        for (int x = 0; x < 250; x += 7)
            ASSERT_EQ(waited.pixelColor(x, y), SkinMgr::Panel()) << x << "," << y;
    chart().bNoMoreHistory = true;
    const QImage none = paint();
    int pictured = 0;
    for (int y = 0; y < none.height() / 4; ++y)
        for (int x = 0; x < 250; ++x)
            pictured += none.pixel(x, y) != loading.pixel(x, y);
    EXPECT_GT(pictured, 250 * none.height() / 8);
}

TEST_F(Candles, BarViewTicksOpenAndCloseInTheBarsColour) {
    open({bar(1'700'000'000, 95, 110, 90, 105), bar(1'700'000'060, 105, 110, 90, 95)});
    chart().vtKLineNode[0].bRed = true;
    chart().vtKLineNode[1].bRed = false;
    chart().eKLineType = KLineType::bar;
    place(60, 40);
    const QImage image = paint();
    const auto& rise = chart().vtKLineNode[0].vtPoint;
    // The close tick of the rising bar, right of the centre at its close.
    EXPECT_EQ(at(image, (rise[4].x + rise[2].x) / 2, rise[0].y), SkinMgr::KLineRedCustom());
    const auto& fall = chart().vtKLineNode[1].vtPoint;
    EXPECT_EQ(at(image, (fall[0].x + fall[4].x) / 2, fall[0].y), SkinMgr::KLineGreenCustom());
}

}  // namespace
}  // namespace quillon::painter_test
