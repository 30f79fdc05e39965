/*
 * Lays out, paints and picks text drawings: plain text beside its point, notes whose text shows
 * above an icon while selected, and anchored forms of both that hold a relative place in the
 * chart. Layout stores the block's size, and the origin and the hit test read it later, so picking
 * goes by the last layout. In the anchored forms arPos is the fraction of the area and centerPos
 * the pixel: unselected, the fraction sets the pixel and the point; selected, the point sets the
 * pixel and the fraction.
 */
#include "app/UI/DrawTool/draw_tool_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "app/PCData/font.h"
#include "app/UI/DrawTool/draw_tool_manager.h"
#include "app/UI/DrawTool/draw_tool_marks.h"

namespace quillon {
namespace {

// A note's text stands centred above its icon.
QPointF aboveIcon(QPointF centre, double width, double height) {
    // Leaves 15 pixels between the text's bottom and the icon's centre: a 100 by 40 block over
    // (200, 300) starts at (150, 245) and ends at y 285.
    return {centre.x() - width / 2, centre.y() - height - 15};
}

bool pictureReady() {
    return !DrawToolFlag::pImageTag().isNull();
}

// The picture is shared, so once it is loaded later notes reuse it. A load that gives a null
// picture is tried again when the next note is constructed; until one succeeds, notes paint
// neither icon nor text.
void loadPicture() {
    if (!pictureReady()) DrawToolFlag::pImageTag() = DrawToolFlag::loadPicture();
}

}  // namespace

// ---- Text ----

double DrawToolText::fontSize() const {
    return Font::SMALL_FONT_SIZE() + 2 * lineWeight;
}

QFont DrawToolText::textFont() const {
    QFont font(QStringLiteral("HanSans"));
    // Qt accepts only pixel sizes above zero, hence the floor of 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(fontSize()))));
    font.setWeight(QFont::Normal);
    return font;
}

int DrawToolText::textFlags() const {
    // Words wrap at the block's width; a word longer than a line is broken anywhere.
    const QFontMetricsF metrics(textFont());
    const QString label = QString::fromStdString(text);
    const QRectF words =
        metrics.boundingRect(QRectF(0, 0, kWrapWidth, 1e6), Qt::TextWordWrap, label);
    // The choice holds for the whole text: one overlong word lets the shorter words break in the
    // middle too.
    return words.width() > kWrapWidth ? Qt::TextWrapAnywhere : Qt::TextWordWrap;
}

QRectF DrawToolText::layOutText() {
    const QString label = QString::fromStdString(text);
    const QRectF bounds =
        QFontMetricsF(textFont()).boundingRect(QRectF(0, 0, kWrapWidth, 1e6), textFlags(), label);
    // The size has to be set before textOrigin() is called below, which reads it. Empty text gives
    // 0 by 0, which checkForSelect() takes as no box to hit.
    textWidth = label.isEmpty() ? 0 : std::ceil(bounds.width());
    textHeight = label.isEmpty() ? 0 : std::ceil(bounds.height());
    return QRectF(textOrigin(), QSizeF(textWidth, textHeight));
}

QPointF DrawToolText::textOrigin() const {
    return {centerPos.x() + fontSize() / 2 + 2, centerPos.y() - textHeight / 2};
}

void DrawToolText::paintText(QPainter& canvas) {
    // Laid out even when the text is empty, so that clearing a text also clears its old pick box.
    const QRectF block = layOutText();
    if (text.empty()) return;
    canvas.setFont(textFont());
    canvas.setPen(color);
    // Drawn in the full wrap width with the flags used for measuring, so the lines break where
    // they did in the layout.
    canvas.drawText(QRectF(block.topLeft(), QSizeF(kWrapWidth, textHeight)), textFlags(),
                    QString::fromStdString(text));
}

void DrawToolText::paint(QPainter& canvas, const QSizeF& /*size*/) {
    if (placedCount >= 1 && isVisible) paintText(canvas);
    if (isSelected) paintCenterPoint(canvas);
}

bool DrawToolText::checkVisible(const QSizeF& size) {
    return DrawToolLeftArrow::nearCanvas(centerPos, size) && DrawToolBase::checkVisible(size);
}

bool DrawToolText::addDrawPoint(std::int64_t time, double price, bool bTip) {
    if (placedCount >= needCount) return true;
    newDrawPoint(time, price);
    // Points restored from a record come with bTip false and so open no input.
    if (bTip) showTextInput();
    return placeStep(bTip);
}

bool DrawToolText::checkForSelect(const QPointF& point) {
    // The centre goes first: a press there can grab the point, while one on the text only selects.
    // A miss on both deselects.
    if (withinGrab(centerPos, point)) return checkCenterPoint(point);
    if (textWidth != 0 && textHeight != 0) {
        const QPointF origin = textOrigin();
        if (point.x() >= origin.x() && point.x() < origin.x() + textWidth &&
            point.y() >= origin.y() && point.y() < origin.y() + textHeight) {
            selectWithoutGrab();
            return true;
        }
    }
    setIsSelected(false);
    return false;
}

// ---- Note ----

DrawToolNote::DrawToolNote(DrawToolManager& manager)
    : DrawToolText(manager, DrawingType::eDrawingType_note) {
    loadPicture();
}

QPointF DrawToolNote::textOrigin() const {
    return aboveIcon(centerPos, textWidth, textHeight);
}

void DrawToolNote::paint(QPainter& canvas, const QSizeF& /*size*/) {
    if (placedCount >= 1 && isVisible && pictureReady()) {
        DrawToolFlag::paintPicture(canvas, centerPos, color);
        // The box of the last shown text stays for picking after deselection.
        if (isSelected) paintText(canvas);
    }
    if (isSelected) paintCenterPoint(canvas);
}

// ---- Anchored text ----

void DrawToolTextAR::changeArPos() {
    const QSizeF area = arSize.value_or(QSizeF());
    // Without a known area the old fraction stays, or stays unset. Otherwise a centre of (200,
    // 150) in 800 by 600 gives (0.25, 0.25).
    if (area.width() <= 0 || area.height() <= 0) return;
    arPos = QPointF(centerPos.x() / area.width(), centerPos.y() / area.height());
}

void DrawToolTextAR::updateCenterPos() {
    if (arPos && !isSelected) {
        const ChartGeometry g = manager.geometry();
        // The chart's current geometry goes before the last painted size.
        const QSizeF area =
            g.width > 0 && g.height > 0 ? QSizeF(g.width, g.height) : arSize.value_or(QSizeF());
        centerPos = QPointF(arPos->x() * area.width(), arPos->y() * area.height());
        if (!points.empty()) {
            // Time and price are rewritten from the pixel, so the point follows the drawing's
            // fixed place when the chart beneath it scrolls or rescales.
            points.front().setPos(manager.timeAtX(centerPos.x()), manager.priceAtY(centerPos.y()));
            points.front().pos = centerPos;
        }
        DrawToolBase::updatePointKIndex();
        return;
    }
    if (points.empty()) return;
    centerPos = points.front().pos;
    // A selected drawing follows its anchor; its relative place follows at once, so that a
    // record taken right after a drag holds where it was dragged to.
    if (arPos && isSelected) changeArPos();
}

void DrawToolTextAR::followArea(const QSizeF& size) {
    if (arSize && *arSize == size) return;
    // Stored first, because updateCenterPos() may fall back on it.
    arSize = size;
    updateCenterPos();
}

void DrawToolTextAR::paint(QPainter& canvas, const QSizeF& size) {
    followArea(size);
    if (placedCount >= 1 && isVisible) {
        if (!arPos) {
            changeArPos();
            updateCenterPos();
        }
        paintText(canvas);
    }
    if (isSelected) {
        paintCenterPoint(canvas);
        // A dragged drawing keeps the place it was dragged to.
        changeArPos();
    }
}

void DrawToolTextAR::savePoints() {
    if (!arPos) {
        const ChartGeometry g = manager.geometry();
        // A drawing saved before its first paint has no area yet and takes the chart's.
        if (!arSize && g.width > 0 && g.height > 0) arSize = QSizeF(g.width, g.height);
        changeArPos();
    }
    if (!arPos) {
        DrawToolBase::savePoints();
        return;
    }
    // Whole percent of the width, as the record holds it. The small allowance keeps a place
    // read back from a record (29 % is 0.29 × 100 = 28.999...) at the percent it was.
    DrawPoint stored;
    // The time field carries the percent and the price field the unrounded height fraction:
    // (0.296, 0.5) is stored as 29 and 0.5.
    stored.setPos(static_cast<std::int64_t>(std::trunc(arPos->x() * 100 + 1e-9)), arPos->y());
    info.points = {stored};
}

void DrawToolTextAR::loadFromSave(DrawToolInfo record) {
    // Read before the record is moved away below. loadPoint() places the drawing from this
    // fraction and ignores the record it is given.
    arPos = record.points.empty() ? QPointF(0, 0)
                                  : QPointF(static_cast<double>(record.points.front().time) * 0.01,
                                            record.points.front().price);
    DrawToolBase::loadFromSave(std::move(record));
}

void DrawToolTextAR::loadPoint(const DrawToolInfo& /*record*/) {
    points.clear();
    const QPointF fraction = arPos.value_or(QPointF());
    const ChartGeometry g = manager.geometry();
    const double x = g.width * fraction.x();
    const double y = g.height * fraction.y();
    // Only the point depends on the geometry at loading; arPos is left as it was, so an unselected
    // drawing is placed afresh from it when a new size is painted.
    addDrawPoint(manager.timeAtX(x), manager.priceAtY(y), false);
}

// ---- Anchored note ----

DrawToolNoteAR::DrawToolNoteAR(DrawToolManager& manager)
    : DrawToolTextAR(manager, DrawingType::eDrawingType_anchoredNote) {
    loadPicture();
}

QPointF DrawToolNoteAR::textOrigin() const {
    return aboveIcon(centerPos, textWidth, textHeight);
}

void DrawToolNoteAR::paint(QPainter& canvas, const QSizeF& size) {
    followArea(size);
    if (placedCount >= 1 && isVisible && pictureReady()) {
        if (!arPos) {
            // With no fraction yet, this takes the centre from the placed point, and the fraction
            // is then derived from that centre.
            updateCenterPos();
            changeArPos();
        }
        DrawToolFlag::paintPicture(canvas, centerPos, color);
        if (isSelected) paintText(canvas);
    }
    if (isSelected) {
        paintCenterPoint(canvas);
        // Outside the picture test, so a dragged note keeps its new place even when no icon could
        // be loaded.
        changeArPos();
    }
}

}  // namespace quillon
