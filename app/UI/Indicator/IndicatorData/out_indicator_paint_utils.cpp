/*
 * Draws the elements that sub-chart panes share: lines, value boxes, right-aligned texts, the
 * legend and the no-data text. init binds the painter to a chart and a pane and sets up font size,
 * pens and brush. paintBorder then opens each paint: it stores the pane size that the later
 * drawing calls measure against and drops the places claimed by the previous paint. Scale values
 * go through a claim step before they are drawn, so the order of calls decides which of two
 * colliding values is written.
 */
#include "app/UI/Indicator/IndicatorData/out_indicator_paint_utils.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

#include "app/DataBase/settings/setting_data.h"
#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/Indicator/IndicatorData/indicator_chart.h"
#include "app/UI/Indicator/IndicatorData/out_indicator_base_widget.h"
#include "app/UI/common/controls/my_controls.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

// A cosmetic pen stays one pixel wide under any painter transform.
QPen hairline(QColor color) {
    QPen pen(color);
    pen.setWidthF(1);
    pen.setCosmetic(true);
    return pen;
}

// The size is rounded to whole pixels and kept at 1 or more, since QFont rejects a pixel size of
// zero or less.
QFont paneFont(const QString& family, double size) {
    QFont font(family);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    font.setWeight(QFont::Normal);
    return font;
}

// Where a text line of height 1.5 × the size has its baseline, from its top.
double baselineOf(const QFontMetricsF& metrics, double fontSize) {
    // With size 12 the line is 18 high; a font 16 high with ascent 12 gets its baseline at (18 -
    // 16) / 2 + 12 = 13.
    return (1.5 * fontSize - metrics.height()) / 2 + metrics.ascent();
}

}  // namespace

// The chart is kept as a plain pointer and must outlive its use here; it may be null, and the
// methods check for that. The pane is held by a QPointer, which turns null when the widget is
// destroyed.
void OutIndicatorPaintUtils::init(IndicatorChart* chart, const QWidget* pane) {
    klineParse = chart;
    key_ = pane;
    fFontSize = Font::SMALL_FONT_SIZE();
    linePaint = hairline(SkinMgr::PrimaryBg());
    borderPaint = hairline(SkinMgr::Bg());
    priceBgPaint = QBrush(SkinMgr::PrimaryBg());
    crossLinePaint = hairline(SkinMgr::TipFont());
}

// Without a pane the global y comes back unchanged.
double OutIndicatorPaintUtils::paneY(double globalY) const {
    return key_ ? key_->mapFromGlobal(QPointF(0, globalY)).y() : globalY;
}

void OutIndicatorPaintUtils::paintBorder(QPainter& painter, const QSizeF& size) {
    // Stored before the early return, because texts need the size even when there is no chart to
    // draw lines for.
    canvasSize = size;
    // Boxes left from the last paint would make the same values collide with themselves and
    // vanish.
    axisBoxes_.clear();
    if (!klineParse || !klineParse->isChartCell()) return;
    painter.save();
    // Antialiasing would spread a one-pixel line over two pixel rows or columns.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(linePaint);
    for (double x : klineParse->timeGridX())
        painter.drawLine(QPointF(x, 0), QPointF(x, size.height()));
    painter.setPen(borderPaint);
    painter.drawLine(QPointF(0, 0), QPointF(size.width(), 0));
    painter.setPen(linePaint);
    painter.drawLine(QPointF(0, size.height()), QPointF(size.width(), size.height()));
    painter.restore();
}

bool OutIndicatorPaintUtils::crossShown() const {
    return SettingData::GetInstance().showCross.get() && klineParse && klineParse->isMouseOver();
}

void OutIndicatorPaintUtils::drawCrossX(QPainter& painter, std::optional<QPointF> cross,
                                        const QSizeF& size) {
    // The vertical line starts below the title strip, so it doesn't cross the legend: in a pane
    // 100 high it runs from 24 to 100.
    if (!cross || !crossShown()) return;
    drawCrossLine(painter, QPointF(cross->x(), kTitleHeight), QPointF(cross->x(), size.height()));
}

void OutIndicatorPaintUtils::drawCrossY(QPainter& painter, double y) {
    if (!crossShown()) return;
    drawCrossLine(painter, QPointF(0, y), QPointF(canvasSize.width(), y));
}

void OutIndicatorPaintUtils::drawCrossLine(QPainter& painter, QPointF from, QPointF to) {
    // The crosshair colour: the tip font at 60 % opacity.
    QColor color = SkinMgr::TipFont();
    color.setAlpha(0x99);
    crossLinePaint.setColor(color);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(crossLinePaint);
    painter.drawLine(from, to);
    painter.restore();
}

void OutIndicatorPaintUtils::drawYValue(QPainter& painter, const QString& text, double y) {
    // The line goes first so that the box covers its right end. The box itself is drawn even when
    // the crosshair is hidden.
    drawCrossY(painter, y);
    const QFont font = paneFont(Font::DEFAULT_FONT_NAME(), fFontSize);
    const QFontMetricsF metrics(font);
    // The 7 extra pixels are 5 before the text and 2 after it: in a pane 300 wide, a text of 40
    // gets a box from 253 to 300 and starts at 258.
    const double w = std::ceil(metrics.horizontalAdvance(text)) + 7;
    const double width = canvasSize.width();
    painter.save();
    painter.fillRect(QRectF(QPointF(width - w, y - 8), QPointF(width, y + 8)), priceBgPaint);
    painter.setFont(font);
    painter.setPen(SkinMgr::Font());
    const double top = y - std::ceil(metrics.height()) / 2;
    painter.drawText(QPointF(width - w + 5, top + metrics.ascent()), text);
    painter.restore();
}

double OutIndicatorPaintUtils::textHeight() const {
    return std::ceil(1.5 * fFontSize);
}

// The anchor's x counts leftwards from the right edge. With pane width 300, anchor (4, 50), a text
// 30 wide and font size 12, left is 266 and the height 18; the top is 50 for mode 1, 41 for mode 0
// and 32 otherwise.
QRectF OutIndicatorPaintUtils::textBox(QPointF anchor, const QString& text, int mode) const {
    const QFontMetricsF metrics(paneFont(Font::DEFAULT_FONT_NAME(), fFontSize));
    const double width = std::ceil(metrics.horizontalAdvance(text));
    const double height = textHeight();
    const double left = canvasSize.width() - anchor.x() - width;
    const double top = mode == 1   ? anchor.y()
                       : mode == 0 ? anchor.y() - height * 0.5
                                   : anchor.y() - height;
    return {left, top, width, height};
}

void OutIndicatorPaintUtils::drawText(QPainter& painter, QPointF anchor, const QString& text,
                                      int mode, QColor color) {
    const QFont font = paneFont(Font::DEFAULT_FONT_NAME(), fFontSize);
    const QFontMetricsF metrics(font);
    const QRectF box = textBox(anchor, text, mode);
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QPointF(box.left(), box.top() + baselineOf(metrics, fFontSize)), text);
    painter.restore();
}

bool OutIndicatorPaintUtils::takeAxisBox(const QRectF& box) {
    // Inside the pane, never over another value: at a larger scale the lines grow while a low
    // pane does not.
    if (box.top() < 0 || box.bottom() > canvasSize.height()) return false;
    // Only the vertical extent is compared, and touching edges are allowed: after a box from 0 to
    // 18, one from 18 to 36 fits and one from 17 to 35 does not.
    for (const QRectF& taken : axisBoxes_)
        if (taken.top() < box.bottom() && box.top() < taken.bottom()) return false;
    axisBoxes_.push_back(box);
    return true;
}

bool OutIndicatorPaintUtils::drawAxisText(QPainter& painter, QPointF anchor, const QString& text,
                                          int mode, QColor color) {
    // The claim uses the same box that drawText computes, so the tested place is the drawn one.
    if (!takeAxisBox(textBox(anchor, text, mode))) return false;
    drawText(painter, anchor, text, mode, color);
    return true;
}

void OutIndicatorPaintUtils::drawNoData(QPainter& painter, QPointF centre,
                                        const std::optional<QString>& strText) {
    // An empty string passed in counts as given and does not fall back to the default text.
    const QString text = strText ? *strText : S().noData();
    const QFont font = paneFont(QStringLiteral("HanSans"), fFontSize);
    const QFontMetricsF metrics(font);
    // Wide enough for the pane, at most two lines.
    const double maxWidth = std::max(1.0, canvasSize.width());
    QTextLayout layout(text, font);
    layout.setTextOption(QTextOption(Qt::AlignHCenter));
    layout.beginLayout();
    double height = 0;
    double widest = 0;
    // Text left over after the second line is not drawn; a text that ends sooner gives an invalid
    // line and stops the loop.
    for (int i = 0; i < 2; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(maxWidth);
        line.setPosition(QPointF(0, height));
        height += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    painter.save();
    // The layout carries its own font, so the painter needs only the colour.
    painter.setPen(SkinMgr::Font());
    const QPointF topLeft(centre.x() - std::ceil(widest) * 0.5,
                          centre.y() - std::ceil(height) * 0.5);
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        // Each line centred on the point.
        const double indent = (widest - line.naturalTextWidth()) / 2 - line.naturalTextRect().x();
        // The indent takes out the shift that centre alignment already gave the line. With
        // maxWidth 300, widest 100 and a line of 60, that shift is 120 and the indent 20 - 120 =
        // -100, so the text starts 20 into the block.
        line.draw(&painter, topLeft + QPointF(indent, 0));
    }
    painter.restore();
}

void OutIndicatorPaintUtils::drawTitle(QPainter& painter, const QString& title,
                                       const std::vector<IndicatorTextSpan>& spans) {
    const QFont font = paneFont(QStringLiteral("HanSans"), fFontSize);
    const QFontMetricsF metrics(font);
    const bool trend = klineParse && klineParse->isTrendView();
    // A trend pane has only its settings button at the top left, which the title would run under
    // at 6: it starts after the button instead.
    const QPointF topLeft =
        trend ? QPointF(OutIndicatorBaseWidget::buttonsRight(true) + MyOffset(4, 0).x(), 0)
              : QPointF(MyOffset(53, 0));
    // The legend keeps left of the value axis, where the bars end: at a larger scale it would
    // otherwise run on to the pane's edge, under the value column or a chart's order column
    // beside the pane. A value that does not fit whole is left out, as a line breaks there.
    const double axis = klineParse ? std::max(0.0, klineParse->priceAxisWidth()) : 0.0;
    // The second bound is the smaller one only when the left edge and the axis width together come
    // to less than 40.
    const double right = std::min(canvasSize.width() - axis, topLeft.x() + canvasSize.width() - 40);
    painter.save();
    painter.setFont(font);
    // The maximum keeps the clip from turning inside out when the axis leaves no room for the
    // legend.
    painter.setClipRect(QRectF(topLeft, QPointF(std::max(topLeft.x(), right), 1.5 * fFontSize)));
    const double baseline = topLeft.y() + baselineOf(metrics, fFontSize);
    double x = topLeft.x();
    auto draw = [&](const QString& text, QColor color) {
        painter.setPen(color);
        painter.drawText(QPointF(x, baseline), text);
        x += metrics.horizontalAdvance(text);
    };
    // The title is drawn without a width check and is cut by the clip if too long.
    draw(title, SkinMgr::Font());
    for (const IndicatorTextSpan& span : spans) {
        // Stops at the first value that does not fit, so no later, shorter one takes its place:
        // with right at 240 and x at 200, a span 50 wide ends the legend.
        if (x + metrics.horizontalAdvance(span.text) > right) break;
        draw(span.text, span.color);
    }
    painter.restore();
}

}  // namespace quillon
