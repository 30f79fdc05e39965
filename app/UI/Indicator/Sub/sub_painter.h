#pragma once

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <memory>
#include <vector>

#include "app/DataBase/kline/kline.h"
#include "app/UI/Indicator/IndicatorData/out_indicator_base_widget.h"
#include "app/UI/Indicator/IndicatorData/out_indicator_paint_utils.h"
#include "app/UI/Indicator/Sub/sub_indicator.h"

namespace quillon {

// The pens of an indicator's setting lines and their visibility, as they were when the painter
// was made; a later settings change makes a new painter.
struct LinePens {
    explicit LinePens(const IndicatorBase& indicator, bool antialiased = true);
    std::vector<QPen> pens;
    std::vector<bool> visible;
    bool shown(std::size_t line) const { return line < visible.size() && visible[line]; }
};

// Painting steps the sub-chart painters share.
namespace subpaint {
// The maximum with its top on the title strip's lower edge, the minimum with its bottom on the
// pane's bottom edge, at the right edge in the light text colour; only in chart cells.
void axisLabels(OutIndicatorPaintUtils& u, QPainter& p, const QSizeF& size, const QString& top,
                const QString& bottom);
// The crosshair's vertical line and, while its height lies inside the value area, its value box.
template <class ValueAt>
void crosshair(OutIndicatorPaintUtils& u, QPainter& p, const QSizeF& size, ValueAt valueAt) {
    if (!u.klineParse) return;
    u.drawCrossX(p, u.klineParse->crossLocalPos(), size);
    const std::optional<QPointF> global = u.klineParse->crossGlobalPos();
    if (!global) return;
    const double y = u.paneY(global->y());
    if (y > OutIndicatorPaintUtils::kTitleHeight && y < size.height())
        u.drawYValue(p, valueAt(y), y);
}
// The index of the bar under the crosshair, none when there is no crosshair or no bar.
std::optional<std::size_t> crossIndex(const IndicatorChart* chart);
// A reference level across the pane at y, to pane width − 30, with its value at the right edge.
void levelLine(OutIndicatorPaintUtils& u, QPainter& p, const QSizeF& size, const QPen& pen,
               double y, int level, int textMode, double textY);
}  // namespace subpaint

// The painter of the line indicators: border, levels, one path per curve, axis labels,
// crosshair and legend.
template <std::size_t N>
class SeriesPainter : public OutIndicatorPaintUtils {
  public:
    explicit SeriesPainter(SeriesIndicator<N>& indicator)
        : indicator_(&indicator), look_(indicator.look()), pens_(indicator) {}

    void paint(QPainter& p, const QSizeF& size) override {
        SeriesIndicator<N>& ind = *indicator_;
        if (!ind.hasDisplayedBars()) return;
        paintBorder(p, size);
        if (ind.showsNoData()) {
            drawTitle(p, ind.legendTitle(), {});
            drawNoData(p, QPointF(size.width() / 2, size.height() / 2));
            return;
        }
        ind.paintLevels(*this, p, size, pens_.pens);
        const auto shown = ind.displayedBars();
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        for (const SeriesCurve& curve : look_.curves) {
            if (!pens_.shown(curve.line)) continue;
            QPainterPath path;
            bool first = true;
            for (const KLineNode* bar : shown) {
                const auto* r = ind.recordOf(*bar);
                if (!r) continue;
                const QPointF at = ind.pointOf(*bar, curve.value);
                if (first)
                    path.moveTo(at);
                else
                    path.lineTo(at);
                first = false;
            }
            p.setPen(pens_.pens[curve.line]);
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
        }
        p.restore();
        if (look_.axisDecimals >= 0)
            subpaint::axisLabels(*this, p, size, fixed(ind.maxValue, look_.axisDecimals),
                                 fixed(ind.minValue, look_.axisDecimals));
        subpaint::crosshair(*this, p, size, [&](double y) {
            return fixed(ind.crossValue(y, size.height()), look_.crossDecimals);
        });
        std::vector<IndicatorTextSpan> spans;
        if (const auto* r = legendRecord()) {
            for (const SeriesCurve& curve : look_.curves)
                spans.push_back({QStringLiteral("  %1:%2").arg(
                                     QLatin1String(curve.label),
                                     fixed(r->values[curve.value], look_.legendDecimals)),
                                 ind.lineColor(curve.line)});
        }
        drawTitle(p, ind.legendTitle(), spans);
    }

  protected:
    // The record of the bar under the crosshair, else the newest.
    const SeriesInfo<N>* legendRecord() const {
        const auto& records = indicator_->records;
        if (records.empty()) return nullptr;
        if (const auto at = subpaint::crossIndex(klineParse); at && *at < records.size())
            return &records[*at];
        return &records.back();
    }

    SeriesIndicator<N>* indicator_;
    SeriesLook look_;
    LinePens pens_;
};

// The pane of a sub-chart indicator with its own painter.
template <class Indicator, class Painter>
class SubChartView : public OutIndicatorBaseWidget {
  public:
    using OutIndicatorBaseWidget::OutIndicatorBaseWidget;

  protected:
    std::unique_ptr<OutIndicatorPaintUtils> createPainter() override {
        return std::make_unique<Painter>(static_cast<Indicator&>(*indicator()));
    }
};

}  // namespace quillon
