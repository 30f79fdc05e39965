#include "app/UI/ChartWindow/tests/painter/painter_fixture.h"

#include <QPaintEngine>
#include <optional>

#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_base.h"
#include "app/UI/Indicator/indicator_manager.h"
#include "app/UI/Indicator/kline_indicator_chart.h"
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

// The canvas's ground held back and put down with the bars and the averages drawn on it, against
// the ground filled first and the same layers over it: every pixel alike, in the next frame too,
// and the window's pixels around a canvas that is a part of it as they were. Narrow candles and
// averages go down band by band, the marks and the legends between them on rows put down for
// them; wide candles, a line view, an indicator drawn under the bars and averages that reach the
// legends let the toolkit draw on a ground put down whole.
TEST_F(Candles, AHeldGroundLeavesThePixelsOfAGroundFilledFirst) {
    struct Case {
        const char* name;
        double spacing;
        KLineType type;
        std::vector<IndicatorType> indicators;
        double height = 600;
        // Where the canvas lies in its window's image; none: the image is the canvas.
        std::optional<QPoint> inWindow = {};
    };
    const std::vector<IndicatorType> averages(2, IndicatorType::MA);
    const Case cases[] = {
        {"narrow", 3, KLineType::candle, averages},
        {"noAverages", 3, KLineType::candle, {}},
        {"wide", 9, KLineType::candle, averages},
        {"line", 3, KLineType::line, averages},
        {"underTheBars", 3, KLineType::candle, {IndicatorType::VP, IndicatorType::MA}},
        // Six legends reach below the averages' top in a short pane.
        {"intoTheLegends", 3, KLineType::candle, std::vector(6, IndicatorType::MA), 330},
        {"inAWindow", 3, KLineType::candle, averages, 600, QPoint(37, 91)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A pane large enough for a ground written straight, the bars across it short of the axis.
        const int count = static_cast<int>(700 / c.spacing);
        open(wavyBars(count), c.type, QuoteType::QuoteType_MINUTE, 800, c.height);
        installIndicatorManager(chart());
        auto& manager = dynamic_cast<IndicatorManager&>(*chart().managers.indicator);
        std::int64_t period = 5;
        for (const IndicatorType type : c.indicators) {
            auto setting = IndicatorManager::newSetting(type);
            if (type == IndicatorType::MA && setting && !setting->vtLine.empty())
                setting->vtLine[0].period = period *= 2;
            manager._addIndicator(type, std::move(setting));
        }
        place(c.spacing, 5);
        view().updateExternalPos();
        crossAt({400, c.height / 2});
        // Two frames of a painter of their own each: the last price's ring pulses from frame
        // to frame.
        const auto frames = [&](bool held) {
            CandlePainter painter(chart());
            std::vector<QImage> images;
            for (int i = 0; i < 2; ++i) {
                const QSize canvas = size().toSize();
                QImage& image = images.emplace_back(c.inWindow ? canvas + QSize(100, 150) : canvas,
                                                    QImage::Format_ARGB32_Premultiplied);
                // What the frame before left, and the window's other pixels.
                image.fill(Qt::magenta);
                // As a widget's repaint holds its painter to the widget.
                if (c.inWindow)
                    image.paintEngine()->setSystemClip(QRegion(QRect(*c.inWindow, canvas)));
                QPainter p(&image);
                if (c.inWindow) p.translate(*c.inWindow);
                if (held) {
                    painter.paint(p, size(), SkinMgr::Panel());
                } else {
                    fillBackground(p, QRectF(QPointF(0, 0), size()), SkinMgr::Panel());
                    painter.paint(p, size());
                }
            }
            return images;
        };
        const std::vector<QImage> expected = frames(false), held = frames(true);
        EXPECT_EQ(held[0], expected[0]);
        EXPECT_EQ(held[1], expected[1]) << "next frame";
    }
}

}  // namespace
}  // namespace quillon::painter_test
