/*
 * Paints a chart through the shared fixture and compares what the painters recorded (label boxes,
 * line positions, colours) or put into an image with values worked out from the chart's own scale.
 * The price, grid and alert tests go through open, place and paint in that order, and read the
 * results after paint, so a changed bar, setting or order shows once paint has run again. The time
 * strip tests give a time painter of their own a small image and look at its pixels or its
 * crosshair box. The plain tests at the end use no chart and compare a quick way of drawing lines
 * with the ordinary one, pixel by pixel. Several tests change settings shared by the whole process
 * and put them back in their own body.
 */
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <tuple>
#include <vector>

#include <QDateTime>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QPen>
#include <QTimeZone>
#include <QTransform>

#include "app/DataBase/catalogue/time_zone_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/global_startup.h"
#include "app/UI/ChartWindow/Painter/chart_paint_kit.h"
#include "app/UI/ChartWindow/tests/painter/painter_fixture.h"

namespace quillon::painter_test {
namespace {

using Axis = PainterTest;

// Returns the layer itself and not a copy, so a reference held across a paint shows the results of
// the newest one. Tests that open another chart fetch it again afterwards.
KLineGridPricePainter& pricePainter(CandlePainter& painter) {
    return painter.layers().gridPrice;
}

TEST_F(Axis, FiveLabelsFromTheTopEdgeDownColouredAgainstThePreviousClose) {
    open(wavyBars(40));
    place(10, 0);
    paint();
    const auto& labels = pricePainter(*painter_).labels();
    ASSERT_EQ(labels.size(), 5u);
    const double H = chart().fChartHeight;
    const double s = uiScale();
    // How far each label's top lies above its row, in scaled pixels. With H at 400 and a scale of
    // 1 the tops are 0, 93, 193, 293 and 382: the first label hangs from the top edge, the middle
    // ones straddle their rows and the last stands on the bottom edge.
    const double raise[] = {0, 7 * s, 7 * s, 7 * s, 18 * s};
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(labels[k].value, scale().priceAt(H / 4 * k), 1e-9);
        EXPECT_DOUBLE_EQ(labels[k].top, H / 4 * k - raise[k]);
        // 100 is the previous close here, the same price at which the time share test expects its
        // reference line. A value equal to it counts as a rise.
        const QColor want = labels[k].value >= 100 ? SkinMgr::KLineRed() : SkinMgr::KLineGreen();
        EXPECT_EQ(labels[k].color, want);
    }
    // Rows are numbered downwards while prices grow upwards, so the first label has to hold the
    // highest price.
    EXPECT_GT(labels[0].value, labels[4].value);
}

TEST_F(Axis, ALabelExactlyAtThePreviousCloseTakesTheRiseColour) {
    open(wavyBars(40));
    place(10, 0);
    paint();
    // Make the middle label's value the previous close.
    stock_->tAdvQuote->fHstClose = scale().priceAt(chart().fChartHeight / 2);
    paint();
    // Row 2 lies at H / 4 * 2, the very height the previous close was read from, so the two prices
    // are equal and not merely near. Row 3 is a quarter of the pane lower, hence below the close
    // and in the fall colour.
    EXPECT_EQ(pricePainter(*painter_).labels()[2].color, SkinMgr::KLineRed());
    EXPECT_EQ(pricePainter(*painter_).labels()[3].color, SkinMgr::KLineGreen());
}

TEST_F(Axis, TheUsersRiseAndFallColoursReachTheLabelsAndTheLastPriceTag) {
    // The colours belong to SkinMgr and not to this chart, so the present ones are read first and
    // put back at the end of the test.
    const QColor rise = SkinMgr::KLineRedCustom(), fall = SkinMgr::KLineGreenCustom();
    const QColor purple(0x80, 0x20, 0xC0), blue(0x20, 0x40, 0xE0);
    SkinMgr::setKLineRedCustom(purple);
    SkinMgr::setKLineGreenCustom(blue);
    open(wavyBars(40));
    place(10, 0);
    paint();
    const auto& axis = pricePainter(*painter_);
    for (const auto& label : axis.labels())
        EXPECT_EQ(label.color, label.value >= 100 ? purple : blue) << label.value;
    ASSERT_TRUE(axis.lastPriceY());
    // The tag takes its colour from whether the newest bar itself rose, whereas the labels compare
    // their value with the previous close. The two can differ for the same price.
    EXPECT_EQ(axis.lastPriceColor(), chart().vtKLineNode.back().bRed ? purple : blue);
    SkinMgr::setKLineRedCustom(rise);
    SkinMgr::setKLineGreenCustom(fall);
}

TEST_F(Axis, NoLabelIsWrittenUnderTheLastPriceTagOrOverAnotherLabel) {
    struct Case {
        double height;
        double closeAtRow;  // where the newest close sits, in quarters of the pane
    };
    // A label row under the tag, just above or below it, and a pane too low for five labels.
    const Case cases[] = {{400, 2}, {400, 1.05}, {400, 2.95}, {400, 4}, {60, 2}, {40, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.height << " " << c.closeAtRow);
        // A chart is opened afresh for each case because the height is fixed when it opens.
        open(wavyBars(40), KLineType::candle, QuoteType::QuoteType_MINUTE, 500, c.height);
        place(10, 0);
        paint();
        const double H = chart().fChartHeight;
        // The first paint comes before this so that the scale can turn a height into a price; the
        // second lays the axis out around the moved close. With H at 400, 1.05 puts the close at
        // 105, just under row 1, and 4 gives min(400, 397) = 397, which keeps the close inside the
        // pane, since one outside it has no line.
        chart().vtKLineNode.back().fClose = scale().priceAt(std::min(H / 4 * c.closeAtRow, H - 3));
        paint();
        const auto& axis = pricePainter(*painter_);
        std::vector<QRectF> written;
        for (const auto& label : axis.labels())
            if (label.drawn) written.push_back(label.box);
        // Without a written label the loops below would compare nothing and pass.
        ASSERT_FALSE(written.empty());
        for (std::size_t i = 0; i < written.size(); ++i) {
            if (axis.lastPriceTag()) {
                EXPECT_FALSE(axis.lastPriceTag()->intersects(written[i])) << i;
            }
            for (std::size_t j = i + 1; j < written.size(); ++j)
                EXPECT_FALSE(written[i].intersects(written[j])) << i << " " << j;
        }
    }
}

// A condition order's orange tag lies on the axis as the last price's does: the label under it
// is left out, one between two labels leaves both.
TEST_F(Axis, NoLabelIsWrittenUnderAConditionOrdersTag) {
    open(wavyBars(40));
    place(10, 0);
    paint();
    const auto& axis = pricePainter(*painter_);
    // Looks for the first of rows 1 to 3 that is still written, because a label already hidden by
    // the last price could not show the effect of the order's tag. The edge rows are passed over.
    int row = 1;
    while (row < 4 && !axis.labels()[static_cast<std::size_t>(row)].drawn)
        ++row;
    ASSERT_LT(row, 4) << "every middle label is under the last price";
    const double H = chart().fChartHeight;
    const double under = axis.labels()[static_cast<std::size_t>(row)].value;
    // Half a row below the chosen label: with H at 400 and row 1 this is y = 150, midway between
    // the labels at 100 and 200, so its tag should hide neither.
    const double between = scale().priceAt(H / 4 * row + H / 8);
    orders_->orders = {conditionOrder("A", under), conditionOrder("B", between)};
    // The flags are copied out because axis refers to the live painter and the next paint replaces
    // them.
    std::vector<bool> before;
    for (const auto& label : axis.labels())
        before.push_back(label.drawn);
    paint();
    ASSERT_EQ(axis.labels().size(), before.size());
    const double axisWidth = view().fPriceAxisWidth;
    for (std::size_t k = 0; k < before.size(); ++k) {
        SCOPED_TRACE(k);
        const auto& label = axis.labels()[k];
        // The chosen row must go, and the others must stay as they were, including one the last
        // price had hidden before.
        EXPECT_EQ(label.drawn, before[k] && static_cast<int>(k) != row);
        if (!label.drawn) continue;
        // Checks the labels left against the rectangles of both tags, worked out anew from the
        // orders' prices, so a label that is merely touched by a tag's box fails too.
        for (const double price : {under, between}) {
            const auto y = scale().yOf(price);
            ASSERT_TRUE(y);
            EXPECT_FALSE(priceAxisTag(size(), axisWidth, *y).intersects(label.box)) << price;
        }
    }
}

// An alert's tag on the axis leaves out the label under it, as long as the crosshair layer draws
// the tag: for a price alert of the chart's instrument that has not fired, at the price its line
// shows (a dropped line's until the gateway answers).
TEST_F(Axis, NoLabelIsWrittenUnderAnAlertsTag) {
    open(wavyBars(40));
    place(10, 0);
    paint();
    const auto& axis = pricePainter(*painter_);
    int row = 1;
    while (row < 4 && !axis.labels()[static_cast<std::size_t>(row)].drawn)
        ++row;
    ASSERT_LT(row, 4) << "every middle label is under the last price";
    const double H = chart().fChartHeight;
    const double under = axis.labels()[static_cast<std::size_t>(row)].value;
    const double between = scale().priceAt(H / 4 * row + H / 8);
    // Reads the flags of the latest paint at each call, since axis is held by reference.
    const auto drawn = [&axis] {
        std::vector<bool> out;
        for (const auto& label : axis.labels())
            out.push_back(label.drawn);
        return out;
    };
    const std::vector<bool> before = drawn();
    std::vector<bool> without = before;
    without[static_cast<std::size_t>(row)] = false;

    // Each case starts from the same price alert on the label's price and changes one property of
    // it through make; leavesOut tells whether its tag should still hide the label.
    struct Case {
        const char* name;
        std::function<void(STWarn&)> make;
        bool leavesOut;
    };
    const Case cases[] = {
        {"rise alert", [](STWarn&) {}, true},
        {"fall alert", [](STWarn& w) { w.setEType(WarnType::eWarnType_less); }, true},
        {"fired alert", [](STWarn& w) { w.iWarnCount = 1; }, false},
        {"time alert", [](STWarn& w) { w.setEType(WarnType::eWarnType_time); }, false},
        {"another instrument's", [](STWarn& w) { w.strCodeMarket = "OTHER.US"; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The alerts are kept in one shared store, so one left from the case before could hide the
        // label and spoil this result.
        WarnData::GetInstance().clear();
        // The alert is changed through the returned pointer before the paint, so the painter meets
        // it in its final state. The second alert, between two rows, stays as it is in each case
        // and must never hide a label.
        c.make(*addAlert(1, under));
        addAlert(2, between);
        paint();
        EXPECT_EQ(drawn(), c.leavesOut ? without : before);
    }

    // A line dragged from between two labels onto one: that label goes while the drop waits for
    // the gateway, and comes back when the gateway refuses and the line returns.
    WarnData::GetInstance().clear();
    addAlert(7, between);
    // The crosshair is put on the alert's line before the paint, as the line's buttons are read
    // from what that paint laid out.
    crossAt({200, *scale().yOf(between)});
    paint();
    ASSERT_EQ(painter_->crossPainter().warnButtons().size(), 4u);
    const QPointF grip = painter_->crossPainter().warnButtons()[2].center();
    // Keeps the grip's x and changes the height alone, so the drag is purely a change of price.
    const QPointF to(grip.x(), *scale().yOf(under));
    // The drag runs in the order of a real one: press on the grip, move the crosshair and report
    // the move, then release. A paint follows each stage because the label flags are renewed
    // there.
    painter_->onTap(grip, grip);
    crossAt(to);
    painter_->onMoveUpdate(to);
    paint();
    EXPECT_EQ(drawn(), without) << "while dragged";
    painter_->onTapUp(to);
    paint();
    EXPECT_EQ(drawn(), without) << "dropped";
    // Until this answer the label stays hidden under the dropped line. Afterwards the flags must
    // equal the first ones, as the line is back between the two rows.
    post(topics::kAddWarnResult, 1);
    paint();
    EXPECT_EQ(drawn(), before) << "refused";
}

TEST_F(Axis, TheLastPriceTagHoldsItsWholePriceAtEveryScale) {
    for (double s : {1.0, 1.25, 1.5}) {
        SCOPED_TRACE(s);
        // Set before the chart is opened so that layout and font use the same scale, and undone at
        // the end of each pass. Inside the loop this name hides the fixture's scale().
        GlobalStartup::ScopedScale scale(s);
        auto bars = wavyBars(40);
        // All four prices move by the same amount, so the bars keep their shape while the price
        // text gains a digit. The previous close below moves along, from 100 to 2330.
        for (auto& b : bars) {
            b.fOpen += 2230;
            b.fHight += 2230;
            b.fLow += 2230;
            b.fClose += 2230;
        }
        open(bars);
        stock_->tAdvQuote->fHstClose = 2330;
        place(10, 0);
        paint();
        const auto& axis = pricePainter(*painter_);
        ASSERT_TRUE(axis.lastPriceTag());
        const QFont font = chartFont(Font::DEFAULT_FONT_NAME(), Font::SMALL_FONT_SIZE());
        // Measures the newest close as text with the chart's own number of decimals, in the small
        // chart font at the current scale. The tag must be at least 2 wider than that.
        const double text = QFontMetricsF(font).horizontalAdvance(
            QString::number(chart().vtKLineNode.back().fClose, 'f', decimalsOf(chart())));
        EXPECT_GE(axis.lastPriceTag()->width(), text + 2) << "the tag cuts its price";
    }
}

TEST_F(Axis, TheLastPriceLineFollowsTheNewestCloseAndTheSetting) {
    open(wavyBars(40));
    place(10, 0);
    paint();
    const double close = chart().vtKLineNode.back().fClose;
    ASSERT_TRUE(pricePainter(*painter_).lastPriceY());
    EXPECT_DOUBLE_EQ(*pricePainter(*painter_).lastPriceY(), yOf(close));
    // The setting is shared by the process. It is switched on again before the last check, so that
    // the missing line there comes from the price being out of the pane and not from the setting.
    SettingData::GetInstance().showCurLine = false;
    paint();
    EXPECT_FALSE(pricePainter(*painter_).lastPriceY());
    SettingData::GetInstance().showCurLine = true;
    // Scrolled so that the newest close lies above the pane: no line, no clamping.
    chart().vtKLineNode.back().fClose = 1000;
    paint();
    EXPECT_FALSE(pricePainter(*painter_).lastPriceY());
}

TEST_F(Axis, TheReferenceLineShowsOnlyOnTheTimeShare) {
    open(wavyBars(40), KLineType::candle, QuoteType::QuoteType_timeShar1min);
    place(10, 0);
    paint();
    ASSERT_TRUE(pricePainter(*painter_).referenceY());
    // The line lies at the previous close of 100.
    EXPECT_DOUBLE_EQ(*pricePainter(*painter_).referenceY(), yOf(100));
    // The same bars with the default period: the period alone decides that the line is gone.
    open(wavyBars(40));
    place(10, 0);
    paint();
    EXPECT_FALSE(pricePainter(*painter_).referenceY());
}

TEST_F(Axis, HistoryNotLoadedDrawsNoFrame) {
    open(wavyBars(40));
    place(10, 0);
    // Cleared before the first paint, so the empty lists below show that this paint laid nothing
    // out.
    chart().bLoadFinish = false;
    paint();
    EXPECT_TRUE(pricePainter(*painter_).labels().empty());
    EXPECT_TRUE(painter_->layers().grid.rows().empty());
}

TEST_F(Axis, GridRowsFollowTheSetting) {
    open(wavyBars(40));
    place(10, 0);
    paint();
    // One row for each of the five price labels.
    EXPECT_EQ(painter_->layers().grid.rows().size(), 5u);
    EXPECT_GT(painter_->layers().grid.columns(), 0);
    SettingData::GetInstance().showGrid = false;
    paint();
    // Top and bottom without sub-chart panes; no columns.
    const double H = chart().fChartHeight;
    // The two rows that remain lie one pixel inside the pane's edges. The comparison is exact, so
    // the painter has to reach the same doubles.
    EXPECT_EQ(painter_->layers().grid.rows(), (std::vector<double>{1, H - 1}));
    EXPECT_EQ(painter_->layers().grid.columns(), 0);
    SettingData::GetInstance().showGrid = true;
}

TEST_F(Axis, TimeLabelsByPeriod) {
    // A fixed offset of 28800 seconds, so the expected texts do not depend on the machine's own
    // zone.
    const QTimeZone cst(8 * 3600);
    // Times in China Standard Time, as the server sends them; no display offset.
    const auto t = [&](const QDateTime& at) {
        // Takes the display offset off beforehand, so that the expected text is the clock time of
        // the given moment at UTC+8.
        return at.toSecsSinceEpoch() - TimeZoneData::iTimeDiffSecond();
    };
    // The minutes are not zero on purpose: the hourly periods must cut 14:37 to 14:00, while the
    // five-minute one keeps it.
    const QDateTime past(QDate(2026, 3, 5), QTime(14, 37), cst);
    // The date is taken at UTC+8 and not from the local clock. At 20:00 UTC it is already 04:00 of
    // the next day there, and the local date would name the wrong day.
    const QDateTime today(QDateTime::currentDateTime().toTimeZone(cst).date(), QTime(9, 5), cst);
    struct Case {
        QuoteType type;
        QDateTime at;
        const char* text;
    };
    // The last case keeps a bare pointer into this string, so it has to live as long as the table.
    const std::string todayText = today.toString("HH:mm").toStdString();
    const Case cases[] = {
        {QuoteType::QuoteType_DAILY, past, "2026-03-05"},
        {QuoteType::QuoteType_WEEKLY, past, "2026-03-05"},
        {QuoteType::QuoteType_HOUR, past, "03-05 14:00"},
        {QuoteType::QuoteType_4hour, past, "03-05 14:00"},
        {QuoteType::QuoteType_Item5MINUTES, past, "03-05 14:37"},
        {QuoteType::QuoteType_Item5MINUTES, today, todayText.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(gridTimeText(c.type, t(c.at)).toStdString(), c.text);
    }
}

TEST_F(Axis, ATimeLabelAtEitherEdgeIsDrawnWhole) {
    open(wavyBars(40), KLineType::candle, QuoteType::QuoteType_DAILY);
    place(10, 0);
    KLineGridTimePainter time(chart());
    const std::int64_t at = chart().vtKLineNode[5].iTime;
    // The ink of one label drawn at a mark's x.
    const auto inkAt = [&](double x) {
        // Replaces the chart's marks with a single one, so that the ink counted belongs to one
        // label and no neighbour can crowd it out.
        view().vtGridNode = {GridNode{x, at}};
        QImage image(500, 30, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        // A pane height of 0 puts the strip at the top of the image.
        time.paint(p, QSizeF(500, 0));
        p.end();
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int col = 0; col < image.width(); ++col)
                ink += qAlpha(image.pixel(col, y)) > 0;
        // Counts the pixels that are not fully transparent, faint edges included, which works
        // because the image started out transparent.
        return ink;
    };
    const int whole = inkAt(250);
    ASSERT_GT(whole, 0);
    // A label centred on the edge and cut there would lose about half its ink. One tenth is
    // allowed for the glyphs falling differently on the pixels: with 200 in the middle, more than
    // 180 is wanted.
    EXPECT_GT(inkAt(0), whole * 9 / 10);
    EXPECT_GT(inkAt(500), whole * 9 / 10);
}

// The laid-out labels are the display zone's: a switch of the zone lays them out anew.
TEST_F(Axis, TheTimeLabelsFollowASwitchOfTheDisplayZone) {
    open(wavyBars(40), KLineType::candle, QuoteType::QuoteType_HOUR);
    place(10, 0);
    // One painter serves all three images, so a label kept from an earlier zone would show in a
    // later one.
    KLineGridTimePainter time(chart());
    const std::int64_t at = chart().vtKLineNode[5].iTime;
    view().vtGridNode = {GridNode{250, at}};
    const auto drawn = [&] {
        QImage image(500, 30, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        time.paint(p, QSizeF(500, 0));
        return image;
    };
    const QImage beijing = drawn();
    const QString beijingText = gridTimeText(QuoteType::QuoteType_HOUR, at);
    TimeZoneData::Init();
    // The offset is worked out for the bar's own moment, because New York is 12 or 13 hours behind
    // Beijing depending on daylight saving time.
    TimeZoneData::UpdateTimeDiffHourAt(at);
    SettingData::GetInstance().tZone.setValue(std::int64_t{1});
    TimeZoneData::UpdateTimeZone();
    // Makes sure that the switch took effect before the images are compared; -43200 seconds is the
    // summer difference and -46800 the winter one.
    ASSERT_LE(TimeZoneData::iTimeDiffSecond(), -12 * 3600) << "New York";
    EXPECT_NE(gridTimeText(QuoteType::QuoteType_HOUR, at), beijingText);
    EXPECT_NE(drawn(), beijing) << "the label kept Beijing's time";
    // Going back restores the shared setting and also shows that the switch works in both
    // directions: the third image must equal the first pixel for pixel.
    SettingData::GetInstance().tZone.setValue(std::int64_t{0});
    TimeZoneData::UpdateTimeZone();
    EXPECT_EQ(drawn(), beijing);
}

TEST_F(Axis, TheCrosshairTimeBoxStaysInsideTheStrip) {
    open(wavyBars(40), KLineType::candle, QuoteType::QuoteType_WEEKLY);
    place(10, 0);
    KLineGridTimePainter time(chart());
    QImage image(500, 30, QImage::Format_ARGB32_Premultiplied);
    // Puts the crosshair at x and paints a strip of the given width. The painter on the image ends
    // with the call, which leaves the image free for the next one.
    auto paintAt = [&](double x, double width) {
        crossAt({x, 100});
        QPainter p(&image);
        time.paint(p, QSizeF(width, 0));
    };
    paintAt(100, 500);
    const auto& box = time.crossTimePainter().box();
    ASSERT_TRUE(box);
    // Weekly shows hours and minutes; only the daily period shows the date alone.
    EXPECT_EQ(time.crossTimePainter().text().size(), std::string("yyyy-MM-dd HH:mm").size());
    EXPECT_DOUBLE_EQ(box->top(), 0);
    EXPECT_DOUBLE_EQ(box->height(), ChartViewport::PriceBgHeight());
    // Two pixels from the right end a box centred on the crosshair would stick out, so its right
    // side is held at 400.
    paintAt(398, 400);
    EXPECT_DOUBLE_EQ(time.crossTimePainter().box()->right(), 400);
    // A strip of 60 is too narrow for the whole box. Its left side then stays at 0 and the right
    // side gives way.
    paintAt(50, 60);
    EXPECT_DOUBLE_EQ(time.crossTimePainter().box()->left(), 0);
    // With the mouse gone the box must be cleared, not left over from the paint before.
    view().bMouseIn = false;
    QPainter p(&image);
    time.paint(p, QSizeF(500, 0));
    EXPECT_FALSE(time.crossTimePainter().box());
}

// The last-price line put down from its kept strip looks as the line drawn directly, at every
// place within a pixel, for every pen, and again after the pen or the place changed.
TEST(DashedLineStrip, LooksAsTheLineDrawnDirectly) {
    struct Case {
        double x, y, length;
        QPen pen;
        bool smooth;
        QTransform transform;
    };
    const Case cases[] = {
        {0, 40, 300, QPen(QColor(0x20, 0xA0, 0x60), 0.5), true, {}},
        {3.25, 40.5, 300, QPen(QColor(0x20, 0xA0, 0x60), 0.5), true, {}},
        {7.5, 41.75, 123.4, QPen(QColor(0xE0, 0x30, 0x30), 0.8), true, {}},
        {1, 20.3, 200, QPen(QColor(0x30, 0x30, 0xE0, 0x80), 2), true, {}},
        {2, 60, 250, QPen(Qt::black, 1), false, {}},
        // Where whole pixels of the canvas are not whole pixels of the image.
        {2, 30.5, 150, QPen(Qt::black, 0.5), true, QTransform::fromScale(1.5, 1.5)},
        {2, 30.5, 150, QPen(Qt::black, 0.5), true, QTransform::fromTranslate(0.5, 0)},
    };
    // Shared by all cases, so each one starts with the strip the previous pen and place left
    // behind. A strip wrongly kept would show as a wrong colour or shift, while the direct line is
    // made new for each case.
    DashedLine kept(3, 3, DashedLine::Strip::keep);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        const auto draw = [&](DashedLine& line) {
            QImage image(400, 100, QImage::Format_ARGB32_Premultiplied);
            // The background is opaque, so alpha stays full throughout and comparing red, green
            // and blue is enough, even for the half-transparent pen.
            image.fill(QColor(0xF0, 0xF0, 0xE0));
            QPainter p(&image);
            p.setTransform(c.transform);
            p.setRenderHint(QPainter::Antialiasing, c.smooth);
            p.setPen(c.pen);
            line.drawHorizontal(p, c.x + c.length, c.x, c.y);
            return image;
        };
        DashedLine direct(3, 3);
        const QImage want = draw(direct);
        // The first draw fills the strip, the second puts it down as it was kept.
        for (int pass = 0; pass < 2; ++pass) {
            const QImage got = draw(kept);
            // The largest difference of any one channel over the whole image, so a single wrong
            // pixel is not averaged away.
            int worst = 0;
            for (int y = 0; y < want.height(); ++y)
                for (int x = 0; x < want.width(); ++x) {
                    const QRgb a = want.pixel(x, y), b = got.pixel(x, y);
                    worst =
                        std::max({worst, std::abs(qRed(a) - qRed(b)),
                                  std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
                }
            // Blending the strip first rounds a channel by a level or two at most.
            EXPECT_LE(worst, 2) << "pass " << pass;
        }
    }
}

// Level and upright lines put down as whole pixels cover exactly the pixels of the stroked
// line, clipped alike; where the painter scales or shifts by part of a pixel, and for a line
// that is slanted or has no length, they are stroked as before.
TEST(PixelLinesTest, CoverThePixelsOfTheStrokedLines) {
    // asRects tells whether the whole set may go down as rectangles; the pixels must be the same
    // in either case.
    struct Case {
        const char* name;
        std::vector<QLineF> lines;
        QTransform transform;
        bool asRects;
    };
    // The right side ends inside pixel column 150, and one line at 150.6 lies in that same column,
    // so the rounding of the clip is tested as well.
    const QRectF clip(0, 0, 150.4, 90);
    const Case cases[] = {
        {"whole pixels", {{10, 5, 10, 60}, {3, 20, 140, 20}}, {}, true},
        {"parts of pixels", {{10.5, 5.25, 10.5, 60.75}, {3.7, 20.5, 140.2, 20.5}}, {}, true},
        {"drawn upwards and leftwards",
         {{33.2, 70.9, 33.2, 2.1}, {120.6, 44.4, 7.3, 44.4}},
         {},
         true},
        {"across the clip's edges",
         {{-5, 10, 300, 10}, {148.9, -8, 148.9, 200}, {150.6, 3, 150.6, 50}},
         {},
         true},
        {"a grid",
         {{1, 1, 149, 1}, {1, 45.5, 149, 45.5}, {25.3, 1, 25.3, 90}, {77, 1, 77, 90}},
         {},
         true},
        {"shifted by whole pixels", {{10.5, 5, 10.5, 60}}, QTransform::fromTranslate(3, -2), true},
        {"shifted by half a pixel",
         {{10.5, 5, 10.5, 60}},
         QTransform::fromTranslate(0.5, 0),
         false},
        {"scaled", {{10, 5, 10, 60}, {3, 20, 70, 20}}, QTransform::fromScale(1.5, 1.5), false},
        {"a slanted line among them", {{10, 5, 10, 60}, {3, 20, 70, 25}}, {}, false},
        {"a line of no length among them", {{10, 5, 10, 60}, {40.5, 30.5, 40.5, 30.5}}, {}, false},
    };
    const QColor colour(0x30, 0x60, 0x90);
    const auto draw = [&](const Case& c, const auto& how) {
        QImage image(160, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        // Set before the transform, so the clip stays in image pixels for the shifted and scaled
        // cases too.
        p.setClipRect(clip);
        p.setTransform(c.transform);
        how(p);
        return image;
    };
    // Reused from case to case, so lines left over from an earlier call would appear in a later
    // image.
    PixelLines scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage want = draw(c, [&](QPainter& p) {
            // Smoothing is off by default, so a pixel has either the line's colour or the
            // background's, and the images can be compared for equality.
            p.setPen(QPen(colour, 1));
            p.drawLines(c.lines.data(), static_cast<int>(c.lines.size()));
        });
        const QImage got =
            draw(c, [&](QPainter& p) { drawPixelLines(p, c.lines, colour, scratch); });
        EXPECT_TRUE(got == want);
        // Whether the lines went down as rectangles.
        QImage one(1, 1, QImage::Format_ARGB32_Premultiplied);
        QPainter probe(&one);
        probe.setTransform(c.transform);
        // fit judges the painter's transform and pixels each line by itself. One slanted line or
        // one of no length is enough to have the whole set stroked.
        bool rects = PixelLines::fit(probe);
        for (const QLineF& line : c.lines)
            rects = rects && PixelLines::pixels(line).has_value();
        EXPECT_EQ(rects, c.asRects);
    }
}

// A narrow candle's path (one upright line a bar, a flat bar of no length left out by the
// stroke) fills the pixels the stroked path covers; a wide candle's polygon is not lines.
TEST(PixelLinesTest, CandlePathsFillThePixelsOfTheStrokedPath) {
    QPainterPath narrow;
    // Besides an ordinary bar there is one shorter than a pixel (33.5 to 34.2), a flat one, and
    // one that runs past the clip's lower edge at 90.
    for (const auto& [x, high, low] : {std::tuple{4.0, 10.0, 70.0}, std::tuple{8.0, 33.5, 34.2},
                                       std::tuple{12.0, 50.0, 50.0}, std::tuple{16.0, 2.0, 95.0}}) {
        narrow.moveTo(x, high);
        narrow.lineTo(x, low);
    }
    const QColor colour(0xE0, 0x40, 0x40);
    const auto draw = [&](const auto& how) {
        QImage image(40, 90, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setClipRect(QRectF(0, 0, 40, 90));
        how(p);
        return image;
    };
    const QImage want = draw([&](QPainter& p) {
        p.setPen(QPen(colour, 1));
        p.drawPath(narrow);
    });
    PixelLines lines;
    // The flat bar must not make the path as a whole be refused.
    ASSERT_TRUE(lines.addPath(narrow));
    EXPECT_TRUE(draw([&](QPainter& p) { lines.fill(p, colour); }) == want);

    QPainterPath wide;
    wide.moveTo(2, 10);
    // Its sides are all level or upright, so the refusal must come from their being joined into
    // one outline and not from a slant.
    for (QPointF q : {QPointF(2, 30), QPointF(5, 30), QPointF(5, 40), QPointF(6, 40)})
        wide.lineTo(q);
    lines.clear();
    EXPECT_FALSE(lines.addPath(wide));
}

}  // namespace
}  // namespace quillon::painter_test
