/*
 * Paints one analysis chart onto a QPainter from a window and a layout that the constructor works
 * out once. The grid goes down first with the scale texts, and the series are painted over it in
 * the order the chart lists them. The pass over the series also draws the axis units, the time
 * labels and the cursor marker, each guarded by a flag so that a chart of several series shows it
 * once. The chart is held by reference and has to outlive the painter.
 */
#include "app/PCUI/chart/side/chart_analyse_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/generated/own_texts.h"

namespace quillon {
namespace {

QFont labelFont() {
    QFont font = Font::LightFont_SmallSize_NormalWeight().font();
    font.setPixelSize(static_cast<int>(Font::SMALLER_FONT_SIZE()));
    return font;
}

QColor seriesColor(const ChartAnalyseLine& line) {
    return QColor::fromRgb(line.color);
}

}  // namespace

// Members are initialised in the order the header declares them, so window_ is clamped before
// layout_ reads it. Declaring layout_ above window_ would compute the points from an unset window.
ChartAnalysePainter::ChartAnalysePainter(const ChartAnalyseData& chart, QSizeF size)
    : chart_(chart),
      size_(size),
      window_(AnalyseWindow::clamp(chart.startIndex, chart.endIndex, chart.selectIndex,
                                   static_cast<int>(chart.xLabels.size()))),
      layout_(AnalyseLayout::compute(chart, window_, size)) {}

void ChartAnalysePainter::paint(QPainter& p) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(labelFont());
    paintGrid(p);
    paintSeries(p);
    p.restore();
}

void ChartAnalysePainter::paintGrid(QPainter& p) {
    const QFontMetricsF metrics(p.font());
    const double h = layout_.plotHeight;
    bool rightShown = false;
    for (const auto& line : chart_.lines)
        rightShown = rightShown || (line.visible && line.axis == ChartYAxis::Right);
    // The five lines split the plot height evenly, while their texts step by 2.5/8 of the axis
    // range. With largest 100 and range 80 they read 110, 85, 60, 35 and 10, so the top line lies
    // above the largest value.
    for (int i = 0; i < 5; ++i) {
        const double y = std::clamp(AnalyseLayout::kTop + h / 4 * i, 1.0, size_.height() - 1);
        p.setPen(QPen(SkinMgr::Line(), 1));
        p.drawLine(QPointF(AnalyseLayout::kLeft, y),
                   QPointF(AnalyseLayout::kLeft + layout_.plotWidth, y));
        p.setPen(SkinMgr::LightFont());
        const QString left = analysePriceStr(layout_.axis(ChartYAxis::Left).labelValue(i));
        const double lw = std::ceil(metrics.horizontalAdvance(left));
        const double lh = std::ceil(metrics.height());
        p.drawText(QPointF(AnalyseLayout::kLeft - lw - 4, y - lh * 0.5 + metrics.ascent()), left);
        if (rightShown) {
            const QString right = analysePriceStr(layout_.axis(ChartYAxis::Right).labelValue(i));
            p.drawText(QPointF(size_.width() - 40 + 4, y - lh * 0.5 + metrics.ascent()), right);
        }
    }
}

void ChartAnalysePainter::paintSeries(QPainter& p) {
    const QFontMetricsF metrics(p.font());
    const double bottom = size_.height() - AnalyseLayout::kBottom;
    // A bar group takes 0.8 of the point space. With 50 pixels and two series g is 40, a bar 12
    // and a step 14, so after the 0.15 g inset the bars cover 6 to 18 and 20 to 32. Hidden series
    // count in m and in i, so the others keep their places when one is switched off.
    const double g = 0.8 * layout_.pointSpace;
    const double m = std::max<std::size_t>(1, chart_.lines.size());
    const double barWidth = 0.6 * g / m;
    const double barStep = 0.1 * g / m + barWidth;
    bool leftUnit = false, rightUnit = false, labels = false, marker = false;
    for (std::size_t i = 0; i < chart_.lines.size(); ++i) {
        const ChartAnalyseLine& line = chart_.lines[i];
        const QString unit = Own().analysisUnit() + QString::fromStdString(line.unit);
        p.setPen(SkinMgr::LightFont());
        // The first series of each axis names the unit, even a hidden one, because this runs
        // before the visibility test.
        if (line.axis == ChartYAxis::Left && !leftUnit) {
            leftUnit = true;
            p.drawText(QPointF(0, metrics.ascent()), unit);
        } else if (line.axis == ChartYAxis::Right && !rightUnit) {
            rightUnit = true;
            p.drawText(
                QPointF(size_.width() - 4 - metrics.horizontalAdvance(unit), metrics.ascent()),
                unit);
        }
        if (!line.visible) continue;
        const auto& points = layout_.points[i];
        // Gives none for an index outside the points as well as for a missing value, so the window
        // and the cursor can be looked up without a check of their own.
        const auto at = [&](int j) -> std::optional<QPointF> {
            return j >= 0 && j < static_cast<int>(points.size())
                       ? points[static_cast<std::size_t>(j)]
                       : std::nullopt;
        };
        QPainterPath path;
        for (int j = window_.start; j < window_.end; ++j) {
            const auto point = at(j);
            if (!point) continue;
            if (chart_.style) {
                path.isEmpty() ? path.moveTo(*point) : path.lineTo(*point);
            } else {
                const double x = point->x() + 0.15 * g + barStep * static_cast<double>(i);
                p.fillRect(QRectF(QPointF(x, point->y()), QPointF(x + barWidth, bottom)),
                           seriesColor(line));
            }
        }
        // The times are drawn with the first visible series, so a chart with every series hidden
        // has none. The window's end is exclusive, hence the last label at end - 1.
        if (!labels) {
            labels = true;
            const int n = static_cast<int>(chart_.xLabels.size());
            p.setPen(SkinMgr::LightFont());
            const double top = bottom + 8 + metrics.ascent();
            p.drawText(
                QPointF(AnalyseLayout::kLeft, top),
                QString::fromStdString(chart_.xLabels[static_cast<std::size_t>(window_.start)]));
            if (window_.end >= 1 && window_.end <= n) {
                const QString last = QString::fromStdString(
                    chart_.xLabels[static_cast<std::size_t>(window_.end - 1)]);
                p.drawText(QPointF(size_.width() - metrics.horizontalAdvance(last), top), last);
            }
        }
        const auto cursorPoint = at(window_.cursor);
        // The first visible series with a value at the cursor draws the marker for all of them.
        if (!marker && cursorPoint && window_.contains(window_.cursor)) {
            marker = true;
            if (chart_.style) {
                QPen dash(SkinMgr::TipFont(), 1);
                dash.setDashPattern({4, 3});
                p.setPen(dash);
                p.drawLine(QPointF(cursorPoint->x(), AnalyseLayout::kTop),
                           QPointF(cursorPoint->x(), AnalyseLayout::kTop + layout_.plotHeight));
            } else {
                p.fillRect(QRectF(QPointF(cursorPoint->x(),
                                          AnalyseLayout::kTop + 0.05 * layout_.plotHeight),
                                  QPointF(cursorPoint->x() + g, bottom)),
                           SkinMgr::Line());
            }
        }
        if (!chart_.style) continue;
        p.setPen(QPen(seriesColor(line), line.bold ? 2 : 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        // marker stays set for the later series, so each one with a value at the cursor gets its
        // own dot. It is set only for a cursor inside the window, which keeps dots off the points
        // outside it.
        if (marker && cursorPoint) {
            p.setPen(Qt::NoPen);
            p.setBrush(seriesColor(line));
            p.drawEllipse(*cursorPoint, 3, 3);
        }
    }
}

}  // namespace quillon
