#pragma once

#include <QBrush>
#include <QColor>
#include <QPen>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "app/UI/Indicator/IndicatorData/indicator_base.h"

class QPainter;

namespace quillon {

class IndicatorChart;

// The base of the sub-chart panes' painters: the pane's common paints and elements (border and
// grid lines, crosshair lines, value boxes, texts at the right edge, the legend title and the
// no-data text), so that every sub-chart indicator looks alike. Coordinates are pane pixels.
class OutIndicatorPaintUtils {
  public:
    // The top strip that holds the legend title and the pane's buttons.
    static constexpr double kTitleHeight = 24;

    virtual ~OutIndicatorPaintUtils() = default;

    // The chart and the pane the painter draws for; the paint colours come from the skin now.
    void init(IndicatorChart* chart, const QWidget* pane);
    const QWidget* key() const { return key_; }
    // Every paint starts with paintBorder.
    virtual void paint(QPainter& painter, const QSizeF& size) = 0;

    void paintBorder(QPainter& painter, const QSizeF& size);
    void drawCrossX(QPainter& painter, std::optional<QPointF> cross, const QSizeF& size);
    void drawCrossY(QPainter& painter, double y);
    void drawYValue(QPainter& painter, const QString& text, double y);
    // Right edge at pane width − dx; mode 1 puts the top at dy, 0 centres on dy, any other
    // value puts the bottom there.
    void drawText(QPainter& painter, QPointF anchor, const QString& text, int mode, QColor color);
    // The place drawText gives a text.
    QRectF textBox(QPointF anchor, const QString& text, int mode) const;
    // A scale value at the right edge, as drawText places it, written only when it stands whole
    // in the pane and clear of the scale values written before it in this paint; true when
    // written.
    bool drawAxisText(QPainter& painter, QPointF anchor, const QString& text, int mode,
                      QColor color);
    // Claims the place of a scale value for this paint: false, and nothing claimed, when it
    // leaves the pane or runs into a value claimed before.
    bool takeAxisBox(const QRectF& box);
    // The height drawText gives a line.
    double textHeight() const;
    // the table's no-data text when none is given; at most two lines, centred on the point.
    void drawNoData(QPainter& painter, QPointF centre,
                    const std::optional<QString>& strText = std::nullopt);
    void drawTitle(QPainter& painter, const QString& title,
                   const std::vector<IndicatorTextSpan>& spans);
    // The pane's y of a global y, from where the pane is on the screen.
    double paneY(double globalY) const;

    IndicatorChart* klineParse = nullptr;
    double fFontSize = 0;
    QPen linePaint;
    QPen borderPaint;
    QBrush priceBgPaint;
    QPen crossLinePaint;
    QSizeF canvasSize;

  private:
    bool crossShown() const;
    void drawCrossLine(QPainter& painter, QPointF from, QPointF to);
    QPointer<const QWidget> key_;
    std::vector<QRectF> axisBoxes_;
};

}  // namespace quillon
