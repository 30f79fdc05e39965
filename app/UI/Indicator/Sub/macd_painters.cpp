/*
 * Draws three indicator panes below the chart: two histograms, one of them with two curves over
 * it, and an oscillator with four fixed levels. The painters compute no indicator values; they
 * read each record and its screen points from the indicator, which must have computed and placed
 * them before a paint. A paint runs from border to bars or curves, axis labels, crosshair and
 * title, and later steps cover earlier ones. The view classes tie a painter to its indicator, and
 * the factory functions at the end are the way in, since everything else has internal linkage.
 */
#include <QFontMetricsF>
#include <cmath>

#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/Indicator/Sub/line_indicators.h"
#include "app/UI/Indicator/Sub/macd_indicators.h"
#include "app/UI/Indicator/Sub/sub_painter.h"
#include "app/UI/Indicator/Sub/sub_views.h"

namespace quillon {
namespace {

// A histogram bar at least 1 unit tall, filled in the rise or fall colour.
void fillBar(QPainter& p, QPointF a, QPointF b, bool rise) {
    // The value corner may lie above or below the base, which gives the rectangle a negative
    // height; normalized() swaps the edges so that either order fills the same area.
    p.fillRect(QRectF(a, b).normalized(),
               rise ? SkinMgr::KLineRedCustom() : SkinMgr::KLineGreenCustom());
}

class IndicatorMACDViewPainter : public OutIndicatorPaintUtils {
  public:
    explicit IndicatorMACDViewPainter(IndicatorMACD& indicator)
        : ind_(&indicator), pens_(indicator) {}

    void paint(QPainter& p, const QSizeF& size) override {
        using M = IndicatorMACD;
        if (!ind_->hasDisplayedBars()) return;
        paintBorder(p, size);
        QPainterPath dif, dea;
        bool first = true;
        for (const KLineNode* bar : ind_->displayedBars()) {
            // A negative index wraps to a huge number in this cast, so i is used only after the
            // test below has turned such a bar away.
            const auto i = static_cast<std::size_t>(bar->iIndex);
            if (bar->iIndex < 0 || i >= ind_->records.size()) continue;
            auto* points = ind_->pointsAt(i);
            if (!points) continue;
            const auto& r = ind_->records[i];
            auto& pt = *points;
            QPointF& base = pt[M::BASE_CORNER];
            QPointF& value = pt[M::VALUE_CORNER];
            // A value of exactly 0 counts as a fall and takes the fall colour.
            const bool rise = r.values[M::MACD] > 0;
            // Widens a bar that would be too thin to see. With the base at 100 and a rising value
            // at 99.6, the base moves to 98.6 and the fill covers 98.6 to 99.6. pt is a reference,
            // so the corner is changed in the points that pointsAt handed out, not in a local
            // copy.
            if (std::abs(base.y() - value.y()) < 1) {
                if (rise)
                    base.setY(value.y() - 1);
                else
                    value.setY(base.y() + 1);
            }
            fillBar(p, base, value, rise);
            // The flag falls only after a bar has passed the checks above, so each path opens with
            // moveTo even when the first displayed bars are skipped; a lineTo on an empty path
            // would start at the origin. A bar skipped later is bridged by a straight segment.
            if (first) {
                dif.moveTo(pt[M::DIF]);
                dea.moveTo(pt[M::DEA]);
            } else {
                dif.lineTo(pt[M::DIF]);
                dea.lineTo(pt[M::DEA]);
            }
            first = false;
        }
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        // drawPath also fills with the current brush, closing an open curve to do so; without this
        // an inherited brush would colour the area under the lines.
        p.setBrush(Qt::NoBrush);
        if (pens_.shown(0)) {
            p.setPen(pens_.pens[0]);
            p.drawPath(dif);
        }
        if (pens_.shown(1)) {
            p.setPen(pens_.pens[1]);
            p.drawPath(dea);
        }
        p.restore();
        subpaint::axisLabels(*this, p, size, fixed(ind_->maxValue, 5), fixed(ind_->minValue, 5));
        if (klineParse && klineParse->isChartCell())
            drawAxisText(p, QPointF(5, ind_->fMidY), fixed(ind_->fCenter, 5), 0,
                         SkinMgr::LightFont());
        subpaint::crosshair(*this, p, size,
                            [&](double y) { return fixed(ind_->crossValue(y, size.height()), 5); });
        std::vector<IndicatorTextSpan> spans;
        const auto& records = ind_->records;
        // back() needs at least one record; with none, the title is drawn without values.
        if (!records.empty()) {
            const auto at = subpaint::crossIndex(klineParse);
            // Off the crosshair, or with it beyond the records, the legend shows the newest
            // record, which need not be the last bar on display.
            const auto& r = at && *at < records.size() ? records[*at] : records.back();
            spans = {{QStringLiteral("  DIF:") + fixed(r.values[M::DIF], 5), ind_->lineColor(0)},
                     {QStringLiteral("  DEA:") + fixed(r.values[M::DEA], 5), ind_->lineColor(1)},
                     {QStringLiteral("  MACD:") + fixed(r.values[M::MACD], 5), ind_->lineColor(2)}};
        }
        drawTitle(p, ind_->legendTitle(), spans);
    }

  private:
    // Not owned: the indicator must outlive the painter.
    IndicatorMACD* ind_;
    LinePens pens_;
};

class IndicatorOSMAViewPainter : public OutIndicatorPaintUtils {
  public:
    explicit IndicatorOSMAViewPainter(IndicatorOSMA& indicator) : ind_(&indicator) {}

    void paint(QPainter& p, const QSizeF& size) override {
        using O = IndicatorOSMA;
        if (!ind_->hasDisplayedBars()) return;
        paintBorder(p, size);
        // The pane is symmetric about zero, so the lower label is the negated maximum rather than
        // minValue. The labels go down before the bars here, so a bar that reaches one is painted
        // over it.
        subpaint::axisLabels(*this, p, size, fixed(ind_->maxValue, 4), fixed(-ind_->maxValue, 4));
        for (const KLineNode* bar : ind_->displayedBars()) {
            const auto i = static_cast<std::size_t>(bar->iIndex);
            if (bar->iIndex < 0 || i >= ind_->records.size()) continue;
            auto* points = ind_->pointsAt(i);
            if (!points) continue;
            const auto& r = ind_->records[i];
            auto& pt = *points;
            QPointF& base = pt[O::BASE_CORNER];
            QPointF& value = pt[O::VALUE_CORNER];
            const bool rise = r.values[O::OSMA] > 0;
            if (std::abs(base.y() - value.y()) < 1) {
                if (rise)
                    base.setY(value.y() + 1);
                else
                    value.setY(base.y() - 1);
            }
            fillBar(p, base, value, rise);
        }
        const auto& records = ind_->records;
        const auto at = subpaint::crossIndex(klineParse);
        // Decides both the crosshair and the legend: off the records no crosshair is drawn and the
        // legend falls back to the newest value.
        const bool onBar = at && *at < records.size();
        if (onBar)
            subpaint::crosshair(*this, p, size, [&](double y) {
                return fixed(ind_->crossValue(y, size.height()), 4);
            });
        std::vector<IndicatorTextSpan> spans;
        if (!records.empty()) {
            const auto& r = onBar ? records[*at] : records.back();
            spans = {{QStringLiteral("  OSMA:") + fixed(r.values[O::OSMA], 4), ind_->lineColor(0)}};
        }
        drawTitle(p, ind_->legendTitle(), spans);
    }

  private:
    IndicatorOSMA* ind_;
};

// The label writer of the RZMA pane: a text line 0.8 of the font size high.
void rzmaText(OutIndicatorPaintUtils& u, QPainter& p, double y, const QString& text, int mode) {
    const double height = 0.8 * u.fFontSize;
    // Mode 1 hangs the text below y, 0 centres it on y and any other value stands it on y. For a
    // font size of 10 the box is 8 high, so y = 50 gives a top of 50, 46 or 42.
    const double top = mode == 1 ? y : mode == 0 ? y - height / 2 : y - height;
    QFont font(Font::DEFAULT_FONT_NAME());
    // Qt needs a pixel size above 0, hence the floor of 1 for very small font sizes.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(u.fFontSize))));
    const QFontMetricsF metrics(font);
    const double width = std::ceil(metrics.horizontalAdvance(text));
    const double left = u.canvasSize.width() - 5 - width;
    // The glyphs centred on the short line box; a level with no room for them is left out.
    const double centre = top + height / 2;
    const double glyphs = metrics.ascent() + metrics.descent();
    if (!u.takeAxisBox(QRectF(left, centre - glyphs / 2, width, glyphs))) return;
    p.save();
    p.setFont(font);
    p.setPen(SkinMgr::LightFont());
    // drawText takes the baseline, not the top. With ascent 9, descent 3 and centre 54 the
    // baseline is 57, and the glyphs run from 48 to 60, evenly about the centre.
    p.drawText(QPointF(left, centre + (metrics.ascent() - metrics.descent()) / 2), text);
    p.restore();
}

class IndicatorRZMAViewPainter : public OutIndicatorPaintUtils {
  public:
    explicit IndicatorRZMAViewPainter(IndicatorRZMA& indicator)
        : ind_(&indicator), pens_(indicator) {
        // The colour is read once, at construction, while fillBar asks the skin again for every
        // bar.
        levelPaint_ = QPen(SkinMgr::Line());
        levelPaint_.setWidthF(1);
    }

    void paint(QPainter& p, const QSizeF& size) override {
        using R = IndicatorRZMA;
        if (!ind_->hasDisplayedBars()) return;
        paintBorder(p, size);
        const double a = ind_->fDrawHeight;
        const double w = size.width();
        if (klineParse && klineParse->isChartCell()) {
            struct Level {
                double fraction;
                const char* text;
                int mode;
            };
            p.save();
            p.setPen(levelPaint_);
            // The fractions count down from the top of a 0 to 100 scale: 80 lies at 0.2 of the
            // draw height, below the title strip. The lines stop 20 short of the right edge, where
            // the labels stand.
            for (const Level& level : {Level{0.2, "80", 1}, Level{0.1, "90", 0},
                                       Level{0.8, "20", 2}, Level{0.9, "10", 0}}) {
                const double y = kTitleHeight + level.fraction * a;
                p.drawLine(QPointF(0, y), QPointF(w - 20, y));
            }
            p.restore();
            // This list must match the one above, or labels and lines part. The modes push 80 down
            // and 20 up, away from the centred 90 and 10 beside them.
            for (const Level& level : {Level{0.2, "80", 1}, Level{0.1, "90", 0},
                                       Level{0.8, "20", 2}, Level{0.9, "10", 0}})
                rzmaText(*this, p, kTitleHeight + level.fraction * a,
                         QString::fromLatin1(level.text), level.mode);
        }
        // All three lines are drawn whatever the setting's visibility.
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setBrush(Qt::NoBrush);
        // k picks both the point of a bar and the pen, so the values' order must agree with the
        // order of the setting's lines.
        for (std::size_t k : {R::S, R::M, R::L}) {
            QPainterPath path;
            bool first = true;
            for (const KLineNode* bar : ind_->displayedBars()) {
                const auto* r = ind_->recordOf(*bar);
                if (!r) continue;
                if (first)
                    path.moveTo(ind_->pointOf(*bar, k));
                else
                    path.lineTo(ind_->pointOf(*bar, k));
                first = false;
            }
            if (k < pens_.pens.size()) p.setPen(pens_.pens[k]);
            p.drawPath(path);
        }
        p.restore();
        subpaint::crosshair(*this, p, size,
                            [&](double y) { return fixed(ind_->crossValue(y, size.height()), 2); });
        std::vector<IndicatorTextSpan> spans;
        const auto at = subpaint::crossIndex(klineParse);
        // There is no fallback to the newest record here: without a crosshair on a record the
        // title stands alone.
        if (at && *at < ind_->records.size()) {
            const auto& r = ind_->records[*at];
            spans = {{QStringLiteral("  S:") + fixed(r.values[R::S], 4), ind_->lineColor(0)},
                     {QStringLiteral("  M:") + fixed(r.values[R::M], 4), ind_->lineColor(1)},
                     {QStringLiteral("  L:") + fixed(r.values[R::L], 4), ind_->lineColor(2)}};
        }
        drawTitle(p, ind_->legendTitle(), spans);
    }

  private:
    IndicatorRZMA* ind_;
    LinePens pens_;
    QPen levelPaint_;
};

// The inherited constructors take the manager, the indicator and the parent, as the factories
// below pass them.
class IndicatorMACDView : public SubChartView<IndicatorMACD, IndicatorMACDViewPainter> {
    using SubChartView::SubChartView;
};
class IndicatorOSMAView : public SubChartView<IndicatorOSMA, IndicatorOSMAViewPainter> {
    using SubChartView::SubChartView;
};
class IndicatorRZMAView : public SubChartView<IndicatorRZMA, IndicatorRZMAViewPainter> {
    using SubChartView::SubChartView;
};

}  // namespace

std::unique_ptr<OutIndicatorBaseWidget> makeMACDView(IndicatorManager& m, IndicatorBase& i,
                                                     QWidget* parent) {
    return std::make_unique<IndicatorMACDView>(m, i, parent);
}
std::unique_ptr<OutIndicatorBaseWidget> makeOSMAView(IndicatorManager& m, IndicatorBase& i,
                                                     QWidget* parent) {
    return std::make_unique<IndicatorOSMAView>(m, i, parent);
}
std::unique_ptr<OutIndicatorBaseWidget> makeRZMAView(IndicatorManager& m, IndicatorBase& i,
                                                     QWidget* parent) {
    return std::make_unique<IndicatorRZMAView>(m, i, parent);
}

}  // namespace quillon
