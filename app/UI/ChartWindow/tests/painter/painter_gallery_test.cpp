/*
 * Paints sample charts to PNG files for a person to judge; the one automatic check is that the day
 * candle picture exists at the end. frame() opens a chart and draws it with its time axis, and
 * frameWithCross() builds on it, adding a crosshair and painting again.
 */
#include "app/UI/ChartWindow/tests/painter/painter_fixture.h"

namespace quillon::painter_test {
namespace {

// Pictures of every view, the crosshair, alert and condition lines in both skins, to look at.
class Gallery : public PainterTest {
  protected:
    QImage frame(KLineType type, QuoteType period, bool decorations) {
        open(wavyBars(120), type, period, 640, 360);
        // Bar 0 starts 200 pixels left of the canvas. At spacing 5 the session starts at bars 60
        // and 100 land at x = 100 and 300, both in view.
        place(period == QuoteType::QuoteType_timeShar1min ? 5 : 9, -200);
        if (period == QuoteType::QuoteType_timeShar1min) {
            chart().vtKLineNode[60].bSessionStart = true;
            chart().vtKLineNode[100].bSessionStart = true;
        }
        if (decorations) {
            addAlert(1, 104.5, true);
            auto low = addAlert(2, 94.2, false);
            low->addRemark("回踩支撑位");
            orders_->orders = {conditionOrder("C1", 106.3)};
            orders_->orders[0].strPriceType = "市价";
        }
        // The 18 extra rows hold the time axis, drawn below the chart after the origin moves to y
        // = 360.
        QImage image(QSize(640, 360 + 18), QImage::Format_ARGB32_Premultiplied);
        image.fill(SkinMgr::Panel());
        QPainter p(&image);
        painter_->paint(p, size());
        KLineGridTimePainter time(chart());
        p.translate(0, 360);
        time.paint(p, QSizeF(640, 0));
        return image;
    }
    void frameWithCross(const char* name, QPointF at) {
        // Opens the chart before crossAt() needs its spacing and offset; its first painting is
        // wiped by the fill below.
        QImage image = frame(KLineType::candle, QuoteType::QuoteType_MINUTE, true);
        crossAt(at);
        image.fill(SkinMgr::Panel());
        QPainter p(&image);
        painter_->paint(p, size());
        KLineGridTimePainter time(chart());
        p.translate(0, 360);
        time.paint(p, QSizeF(640, 0));
        p.end();
        saveGallery(image, name);
    }
};

TEST_F(Gallery, EveryViewInBothSkins) {
    for (int skin : {0, 1}) {
        SkinMgr::setSkinIndex(skin);
        const QString suffix = skin == 0 ? "_day" : "_night";
        const std::pair<KLineType, const char*> views[] = {{KLineType::candle, "candle"},
                                                           {KLineType::candle_hollow, "hollow"},
                                                           {KLineType::bar, "bar"},
                                                           {KLineType::line, "line"},
                                                           {KLineType::area, "area"}};
        for (const auto& [type, name] : views)
            saveGallery(frame(type, QuoteType::QuoteType_MINUTE, false), name + suffix);
        saveGallery(frame(KLineType::candle, QuoteType::QuoteType_timeShar1min, false),
                    "timeshare" + suffix);
        // Must precede the hover pictures: their arguments read yOf() from the chart left by the
        // previous call, before frame() opens a new one. This leaves a decorated candle chart
        // instead of the time-sharing one.
        frameWithCross(skin == 0 ? "cross_day" : "cross_night", {300, 200});
        // On an alert line, on a condition line, over the add button.
        frameWithCross(skin == 0 ? "alert_hover_day" : "alert_hover_night", {300, yOf(94.2) + 3});
        frameWithCross(skin == 0 ? "condition_hover_day" : "condition_hover_night",
                       {300, yOf(106.3) - 2});
        frameWithCross(skin == 0 ? "add_alert_day" : "add_alert_night",
                       {640 - view().fPriceAxisWidth - 2 - 9, 250});
    }
    // The skin is shared state that outlasts the test, so it goes back to 0.
    SkinMgr::setSkinIndex(0);
    EXPECT_TRUE(QFile::exists(QStringLiteral(QUILLON_GALLERY_DIR "/candle_day.png")));
}

}  // namespace
}  // namespace quillon::painter_test
