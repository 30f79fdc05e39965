/*
 * Paints the main-chart indicators over a chart of fixture bars and judges them by the pixels and
 * texts they leave. The helpers draw plain candles or bend the bars into shapes that some
 * indicators look for, laying the chart out again after a change. The tests fill the chart of a
 * new window, add indicators through its manager, call updatePos and only then paint. Settings,
 * bars and levels are in place before that, and a candles-only picture serves as the baseline or
 * the starting point of the pixel tests.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <cmath>

#include "app/DataBase/quotes/tc_point_data.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/Indicator/Main/feed_level_indicators.h"
#include "app/UI/Indicator/tests/main/main_test_support.h"
#include "app/generated/l10n/language_switch.h"
#include "app/generated/tests/l10n/screen_language_check.h"

namespace quillon {
namespace paint_test {

using main_test::kStart;
using Kind = IndicatorType;

// Draws the bars the way the candle canvas does: wick, then body, rise red and fall green.
void drawCandles(QPainter& painter, const main_test::TestChart& chart) {
    // Points 4 and 5 are the ends of the wick, points 0 and 2 opposite corners of the body. They
    // are screen positions set by the chart's layout, so bars changed after the last layout would
    // be drawn in their old place.
    for (const KLineNode& n : chart.nodes) {
        const QColor colour = n.bRed ? QColor::fromRgba(0xFFD94C58) : QColor::fromRgba(0xFF08A68C);
        painter.setPen(colour);
        painter.drawLine(QPointF(n.vtPoint[4].x, n.vtPoint[4].y),
                         QPointF(n.vtPoint[5].x, n.vtPoint[5].y));
        painter.fillRect(QRectF(QPointF(n.vtPoint[0].x, n.vtPoint[0].y),
                                QPointF(n.vtPoint[2].x, n.vtPoint[2].y)),
                         colour);
    }
}

// A bullish pin after the first clearly falling bar and a bearish one after the next clearly
// rising bar.
void makePinBars(main_test::TestChart& chart) {
    auto& bars = chart.nodes;
    // The bullish pass runs first, so the bearish one searches bars that may already hold the
    // bullish pin. The bound i + 1 < size guarantees a following bar to reshape.
    for (bool bull : {true, false})
        for (std::size_t i = 5; i + 1 < bars.size(); ++i) {
            const double body = std::abs(bars[i].fClose - bars[i].fOpen);
            // A bullish pin needs a falling bar before it and a bearish pin a rising one, hence
            // the skip when bRed equals bull. Bodies under 0.8 are passed over too, since the
            // pin's size is derived from that body.
            if (bars[i].bRed == bull || body < 0.8) continue;
            KLineNode& pin = bars[i + 1];
            // Bullish pins land on even indexes and bearish ones on odd indexes, so the second
            // pass can't overwrite the pin of the first.
            if (pin.iIndex % 2 == (bull ? 1 : 0)) continue;
            // For a falling bar with a body of 1 that closes at 100, the bullish pin opens at 100,
            // closes at 100.2, and reaches from 97 up to 100.3: a long lower shadow under a small
            // body. The bearish pin is the mirror image, closing at 99.8 between 103 and 99.7.
            const double o = bars[i].fClose;
            pin.fOpen = o;
            pin.fClose = bull ? o + 0.2 * body : o - 0.2 * body;
            pin.fLow = bull ? o - 3 * body : pin.fClose - 0.1 * body;
            pin.fHight = bull ? pin.fClose + 0.1 * body : o + 3 * body;
            pin.bRed = bull;
            // Ends the search for this direction only, so at most one pin of each kind is made.
            break;
        }
    chart.layout();
}

// Every other high and low pushed out, so that pivots of one bar cluster into channels.
void zigzag(main_test::TestChart& chart) {
    // An even bar with high 110 and low 108 becomes 111.5 and 106.5 while its odd neighbours keep
    // their values, so it stands out on both sides unless a neighbour reaches 1.5 further.
    for (KLineNode& bar : chart.nodes)
        if (bar.iIndex % 2 == 0) {
            bar.fHight += 1.5;
            bar.fLow -= 1.5;
        }
    chart.layout();
}

// One indicator to paint, with the settings and the bar distance it needs.
struct PaintCase {
    Kind type;
    // Copied in order into the first lines of the default setting; an empty list leaves the
    // defaults. There must not be more entries than the setting has lines, because the copy
    // doesn't check.
    std::vector<std::int64_t> periods;
    // Seconds between two bars. At 7200, twelve bars span a whole day, while the default of 60
    // gives minute bars.
    std::int64_t barSeconds = 60;
};

// Every main-chart indicator over the fixture chart, to a PNG in the temp folder; each image
// must show more than the bars alone.
TEST(MainIndicatorPaintTest, EveryIndicatorDrawsOverTheFixtureChart) {
    const PaintCase cases[] = {
        {Kind::MA, {5, 10, 20}},
        {Kind::EMA, {10, 1}},
        {Kind::SMA, {5, 2}},
        {Kind::EXPMA, {5, 10, 20, 30}},
        {Kind::SMMA, {13, 8, 5, 3}},
        {Kind::WMA, {7}},
        {Kind::RAIL, {7}},
        {Kind::BOLL, {20, 2, 2}},
        {Kind::BBI, {12, 3, 6, 24}},
        {Kind::PBX, {2, 3, 4, 5, 6, 8}},
        {Kind::MMV, {10, 5}},
        {Kind::SAR, {2, 20, 4}},
        {Kind::TimeShare, {}},
        {Kind::TCPOINT, {}},
        {Kind::LSO, {}},
        {Kind::PINBAR, {15, 15}},
        {Kind::PPS, {15, 0}, 7200},
        {Kind::VPC, {1, 5}},
        {Kind::VP, {150, 24, 70}},
        {Kind::SPT, {5, 3}},
    };
    const QString folder = QDir::temp().filePath(QStringLiteral("main_indicator_png"));
    // QImage::save doesn't create folders, so the folder must exist before the first picture is
    // written.
    QDir().mkpath(folder);
    for (const PaintCase& c : cases) {
        // A new window for each case keeps the indicators and chart settings of one case out of
        // the next picture.
        main_test::MainWindow w;
        // Splits the bars into two sessions: bar 24, at kStart + 1440, still belongs to kStart,
        // and bar 25, at kStart + 1500, opens the second one.
        w.chart.sessions = [](std::int64_t t) {
            return t >= kStart + 60 * 25 ? kStart + 60 * 25 : kStart;
        };
        // One session start for all times, the same 0 that the chart reports when no session
        // function is set.
        if (c.type == Kind::PPS) w.chart.sessions = [](std::int64_t) { return std::int64_t{0}; };
        w.chart.nodes.clear();
        for (std::size_t i = 0; i < std::size(main_test::kBars); ++i)
            w.chart.append(main_test::kBars[i], kStart + c.barSeconds * static_cast<int>(i));
        if (c.type == Kind::PINBAR) makePinBars(w.chart);
        if (c.type == Kind::VPC) zigzag(w.chart);
        // The cross stands on bar 30, so the fixture needs at least 31 bars. Its x is read from
        // the laid-out bar and therefore has to follow the reshaping above.
        w.chart.crossIndex = 30;
        w.chart.cross = QPointF(w.chart.nodes[30].vtPoint[4].x, 150);
        if (c.type == Kind::TCPOINT) {
            // The levels go into a singleton's map under the code that MainWindow gives its chart.
            // They rise from 100 to 116 around the pivot at 108.
            STTCPointData levels;
            levels.fResistance3 = 116;
            levels.fResistance2 = 114;
            levels.fResistance1 = 112;
            levels.fSupport1 = 104;
            levels.fSupport2 = 102;
            levels.fSupport3 = 100;
            levels.fPivot = 108;
            levels.fLast = 110;
            TCPointData::GetInstance().mapTCPoint["XAUUSD"] = levels;
        }
        auto setting = IndicatorManager::newSetting(c.type);
        // The setting is moved into the manager afterwards, so the periods have to be written
        // first.
        for (std::size_t i = 0; i < c.periods.size(); ++i)
            setting->vtLine[i].period = c.periods[i];
        IndicatorBase* indicator = w.manager->_addIndicator(c.type, std::move(setting));
        ASSERT_TRUE(indicator) << valueName(c.type);
        if (c.type == Kind::LSO) {
            auto& lso = dynamic_cast<IndicatorLSO&>(*indicator);
            // Bands 196 to 236 give 41 rows at prices 98 to 118, one per step of 0.5. The second
            // value peaks at band 215 (price 107.5) with 30 + 2 = 32, the third at band 218 (price
            // 109) with 25.
            for (int band = 196; band <= 236; ++band)
                lso.vtInfo.push_back({band * 0.5, 30.0 / (1 + std::abs(band - 215)) + band % 3,
                                      25.0 / (1 + std::abs(band - 218)) + band % 2, 0});
            lso.fPriceStep = 0.5;
            lso.lastUpdateTime = kStart;
        }
        w.manager->updatePos();
        const QSizeF size(w.chart.width, w.chart.height);
        QImage image(size.toSize(), QImage::Format_ARGB32);
        image.fill(SkinMgr::Bg());
        // The copy shares its pixels until one of the two is painted on, so drawing on bare leaves
        // image as it was.
        QImage bare = image;
        {
            QPainter painter(&bare);
            // Both pictures use the same antialiasing; otherwise the candles' edges would differ
            // and be counted as drawn by the indicator.
            painter.setRenderHint(QPainter::Antialiasing);
            drawCandles(painter, w.chart);
        }
        for (int frame = 0; frame < 2; ++frame) {  // the feed's levels show from the 2nd paint
            // Wipes the earlier frame, so the saved picture holds one paint and not two laid over
            // each other.
            image.fill(SkinMgr::Bg());
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            // What beforePaint draws lies beneath the candles, what the manager paints lies above
            // them. The order must stay for the picture to show that.
            indicator->beforePaint(painter, size);
            drawCandles(painter, w.chart);
            w.manager->paint(painter, size);
        }
        const QString file =
            folder + "/" + QString::fromStdString(std::string(valueName(c.type))) + ".png";
        ASSERT_TRUE(image.save(file)) << file.toStdString();
        // The legend row alone differs from the bare bars; the indicator must draw over them too.
        int changedBelowLegend = 0;
        for (int y = 40; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != bare.pixel(x, y)) ++changedBelowLegend;
        // A few stray pixels aren't enough: at least 51 must differ from the candles from row 40
        // down.
        EXPECT_GT(changedBelowLegend, 50)
            << valueName(c.type) << " drew nothing: " << file.toStdString();
    }
}

// The pin-bar marks and the average-price legend read in the window's language; the marks'
// word PINBAR reads alike in every language.
TEST(MainIndicatorPaintTest, TheMarksAndTheAverageLegendReadInTheWindowsLanguage) {
    struct Case {
        int language;
        const char* bull;
        const char* bear;
        const char* average;
    };
    // The language number is passed to applyLanguage; the three strings are UTF-8 and are
    // converted before they are compared.
    for (const Case& c : {Case{0, "Bullish PINBAR", "Bearish PINBAR", "average"},
                          Case{2, "牛市PINBAR", "熊市PINBAR", "均線"},
                          Case{1, "牛市PINBAR", "熊市PINBAR", "均线"}}) {
        SCOPED_TRACE(c.language);
        main_test::MainWindow w;
        // MainWindow's constructor applies language 1, so this call has to come after it, and
        // before the indicators are built and painted.
        intl::applyLanguage(c.language);
        w.chart.sessions = [](std::int64_t) { return kStart; };
        w.chart.nodes.clear();
        for (std::size_t i = 0; i < std::size(main_test::kBars); ++i)
            w.chart.append(main_test::kBars[i], kStart + 60 * static_cast<int>(i));
        makePinBars(w.chart);
        w.chart.crossIndex = 30;
        w.chart.cross = QPointF(w.chart.nodes[30].vtPoint[4].x, 150);
        IndicatorBase* pinbar =
            w.manager->_addIndicator(Kind::PINBAR, IndicatorManager::newSetting(Kind::PINBAR));
        IndicatorBase* average = w.manager->_addIndicator(
            Kind::TimeShare, IndicatorManager::newSetting(Kind::TimeShare));
        ASSERT_TRUE(pinbar && average);
        w.manager->updatePos();
        const QSizeF size(w.chart.width, w.chart.height);
        // A paint device that keeps the texts drawn on it, so the words can be checked without
        // reading pixels.
        intl::PaintedTexts device(size.toSize());
        {
            QPainter painter(&device);
            pinbar->paint(painter, size);
        }
        // A text is painted in runs of one script each.
        const QString painted = device.texts().join(QString());
        EXPECT_TRUE(painted.contains(QString::fromUtf8(c.bull))) << painted.toStdString();
        EXPECT_TRUE(painted.contains(QString::fromUtf8(c.bear)));
        std::vector<IndicatorTextSpan> spans;
        average->getTitleText(spans);
        // Stops here on an empty legend, because the next check reads the first span.
        ASSERT_FALSE(spans.empty());
        EXPECT_TRUE(spans[0].text.startsWith(QString::fromUtf8(c.average) + ' '))
            << spans[0].text.toStdString();
    }
}

// The averages' lines put down together leave the same pixels as each indicator painting its
// legend and then its lines in turn; and where a line reaches the legends they are painted in
// turn.
TEST(MainIndicatorPaintTest, LinesPutDownTogetherLeaveThePixelsOfEachInTurn) {
    for (const bool reachingLegends : {false, true}) {
        main_test::MainWindow w;
        w.chart.loadFixture();
        // The fitted range's top reaches up into the legend rows, or the range is squeezed into
        // the lower part, clear of them.
        w.chart.fit = false;
        // loadFixture has already fitted the mapping. With fit turned off, the next layout keeps
        // the values edited here instead of fitting them again.
        w.chart.mapping.yOffset = 0;
        w.chart.mapping.baseY = w.chart.height * (reachingLegends ? 0.9 : 1);
        // The fit made the price range 0.8 × 360 = 288 pixels high; this shrinks it to 172.8.
        if (!reachingLegends) w.chart.mapping.yScale *= 0.6;
        w.chart.layout();
        // Four separate MA indicators, each with its own first line and the default others, so the
        // manager has several to combine.
        for (const std::int64_t period : {5, 10, 20, 30}) {
            auto setting = IndicatorManager::newSetting(Kind::MA);
            setting->vtLine[0].period = period;
            ASSERT_TRUE(w.manager->_addIndicator(Kind::MA, std::move(setting)));
        }
        w.manager->updatePos();
        const QSizeF size(w.chart.width, w.chart.height);
        QImage together(size.toSize(), QImage::Format_ARGB32_Premultiplied);
        together.fill(SkinMgr::Bg());
        {
            QPainter painter(&together);
            drawCandles(painter, w.chart);
        }
        // Copied after the candles are drawn, so both pictures start from identical pixels and
        // differ only in how the indicators are painted.
        QImage inTurn = together.copy();
        {
            QPainter painter(&together);
            // Keeps the drawing off the price axis: with a width of 640 and an axis of 60, x ends
            // at 580. The other picture needs the same clip to be comparable.
            painter.setClipRect(QRectF(0, 0, size.width() - w.chart.axis, size.height()));
            w.manager->paint(painter, size);
        }
        {
            QPainter painter(&inTurn);
            painter.setClipRect(QRectF(0, 0, size.width() - w.chart.axis, size.height()));
            // The reference order: legend, then lines, one indicator after the other, in the
            // manager's own order.
            for (IndicatorBase* indicator : w.manager->vtInIndicator) {
                indicator->paintInfo(painter, size);
                indicator->paint(painter, size);
            }
        }
        EXPECT_EQ(together, inTurn) << (reachingLegends ? "reaching the legends" : "clear of them");
    }
}

}  // namespace paint_test
}  // namespace quillon
