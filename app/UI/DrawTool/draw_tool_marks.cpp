/*
 * Paints the drawings that hang on one anchor: the arrows, the flag and the price callout. An
 * arrow's paint lists seven offsets from the anchor and hands them to the shared paintArrow, which
 * turns them into a filled shape; the flag tints one shared picture instead. The callout works out
 * its text and outline anew when it is painted and keeps the outline, so its hit test answers for
 * what was last painted. They share one margin rule for being near enough to the canvas to show.
 */
#include "app/UI/DrawTool/draw_tool_marks.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <array>
#include <cmath>
#include <numbers>

#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/DrawTool/draw_tool_manager.h"
#include "engine/core/singleton.h"

namespace quillon {
namespace {

// Length of an arrow head from base to tip. The base is 26 px wide, 13 to either side, and 26 *
// sin(36 degrees) gives about 15.28.
const double kHead = 26 * std::sin(std::numbers::pi / 5);

// A type of its own gives this picture its own Singleton instance.
struct FlagPicture {
    QPixmap picture;
};

QColor faded(QColor c) {
    c.setAlpha(150);
    return c;
}

// The price text: the decimals of the instrument, trailing zeros and a bare point dropped.
QString priceText(double price, int decimals) {
    // With 3 decimals, 1.5 becomes "1.500" and is cut to "1.5", while 12 goes through "12.000" and
    // "12." to "12".
    QString text = QString::number(price, 'f', std::clamp(decimals, 0, 8));
    // Without this test a whole number would lose its own zeros: 100 at 0 decimals would end as
    // "1".
    if (text.contains('.')) {
        while (text.endsWith('0'))
            text.chop(1);
        if (text.endsWith('.')) text.chop(1);
    }
    return text;
}

}  // namespace

// Only the anchor counts, with 30 px allowed past the edges: x = -30 still passes, x = -31 does
// not.
bool DrawToolLeftArrow::nearCanvas(const QPointF& c, const QSizeF& size) {
    return !(c.x() + 30 < 0 || c.x() - 30 > size.width() || c.y() + 30 < 0 ||
             c.y() - 30 > size.height());
}

bool DrawToolLeftArrow::checkVisible(const QSizeF& size) {
    return nearCanvas(centerPos, size) && DrawToolBase::checkVisible(size);
}

// Needs at least one offset, since the first starts the path.
void DrawToolLeftArrow::paintArrow(QPainter& canvas, std::span<const QPointF> offsets) {
    if (placed()) {
        QPainterPath path;
        path.moveTo(centerPos + offsets[0]);
        for (std::size_t i = 1; i < offsets.size(); ++i)
            path.lineTo(centerPos + offsets[i]);
        path.closeSubpath();
        canvas.fillPath(path, faded(color));
    }
    if (isSelected) paintCenterPoint(canvas);
}

void DrawToolLeftArrow::paint(QPainter& canvas, const QSizeF& /*size*/) {
    // The anchor is the middle of the head's base, not the tip: for an anchor at (100, 50) the tip
    // lands near (84.7, 50) and the shaft ends at x = 114. The other arrows are this shape turned,
    // so a change of size has to be made in all four.
    const std::array<QPointF, 7> v{QPointF(0, -13), QPointF(-kHead, 0), QPointF(0, 13),
                                   QPointF(0, 8),   QPointF(14, 8),     QPointF(14, -8),
                                   QPointF(0, -8)};
    paintArrow(canvas, v);
}

void DrawToolUpArrow::paint(QPainter& canvas, const QSizeF& /*size*/) {
    const std::array<QPointF, 7> v{QPointF(13, 0), QPointF(0, -kHead), QPointF(-13, 0),
                                   QPointF(-8, 0), QPointF(-8, 14),    QPointF(8, 14),
                                   QPointF(8, 0)};
    paintArrow(canvas, v);
}

void DrawToolRightArrow::paint(QPainter& canvas, const QSizeF& /*size*/) {
    const std::array<QPointF, 7> v{QPointF(0, -13), QPointF(kHead, 0), QPointF(0, 13),
                                   QPointF(0, 8),   QPointF(-14, 8),   QPointF(-14, -8),
                                   QPointF(0, -8)};
    paintArrow(canvas, v);
}

void DrawToolDownArrow::paint(QPainter& canvas, const QSizeF& /*size*/) {
    const std::array<QPointF, 7> v{QPointF(13, 0), QPointF(0, kHead), QPointF(-13, 0),
                                   QPointF(-8, 0), QPointF(-8, -14),  QPointF(8, -14),
                                   QPointF(8, 0)};
    paintArrow(canvas, v);
}

// ---- Flag ----

QPixmap& DrawToolFlag::pImageTag() {
    return engine::Singleton<FlagPicture>::GetInstance().picture;
}

QPixmap DrawToolFlag::loadPicture() {
    return GlobalDialogs::loadImage("img/drawToolFlag.png");
}

DrawToolFlag::DrawToolFlag(DrawToolManager& manager)
    : DrawToolLeftArrow(manager, DrawingType::eDrawingType_flag) {
    // The first flag loads the picture and later ones reuse it. If loading gives a null pixmap,
    // the next flag built tries again.
    if (pImageTag().isNull()) pImageTag() = loadPicture();
}

void DrawToolFlag::paintPicture(QPainter& canvas, QPointF centre, const QColor& color) {
    const QPixmap& picture = pImageTag();
    if (picture.isNull()) return;
    // Tinted on a separate transparent pixmap, because SourceIn on the canvas itself would also
    // recolour what is already painted there.
    QPixmap tinted(picture.size());
    tinted.fill(Qt::transparent);
    {
        QPainter p(&tinted);
        p.drawPixmap(0, 0, picture);
        // The picture's alpha acts as a mask: an opaque pixel ends at alpha 150 and a clear one
        // stays clear.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(tinted.rect(), faded(color));
    }
    canvas.drawPixmap(QRectF(centre - QPointF(15, 15), QSizeF(30, 30)), tinted,
                      QRectF(tinted.rect()));
}

void DrawToolFlag::paint(QPainter& canvas, const QSizeF& /*size*/) {
    if (placed()) paintPicture(canvas, centerPos, color);
    if (isSelected) paintCenterPoint(canvas);
}

// ---- Price label ----

DrawToolPriceLabel::DrawToolPriceLabel(DrawToolManager& manager)
    : DrawToolBase(manager, DrawingType::eDrawingType_priceLabel, 1),
      iDecimal(manager.decimals()) {}

bool DrawToolPriceLabel::checkVisible(const QSizeF& size) {
    return DrawToolLeftArrow::nearCanvas(centerPos, size) && DrawToolBase::checkVisible(size);
}

void DrawToolPriceLabel::paint(QPainter& canvas, const QSizeF& /*size*/) {
    // Cleared first, so a label that is not painted this time cannot be hit.
    labelOutline.clear();
    if (placedCount >= 1 && isVisible) {
        const double cx = centerPos.x();
        const double cy = centerPos.y();
        const QString label = priceText(manager.priceAtY(cy), iDecimal);
        text = label.toStdString();
        QFont font("HanSans");
        font.setPixelSize(
            std::max(1, static_cast<int>(std::lround(Font::SMALL_FONT_SIZE() + 2 * lineWeight))));
        const QRectF bounds =
            QFontMetricsF(font).boundingRect(QRectF(0, 0, 300, 1000), Qt::TextWordWrap, label);
        // Rounded up so that the same text still fits when it is drawn into a box of this size.
        textWidth = std::ceil(bounds.width());
        textHeight = std::ceil(bounds.height());
        const double t = 12 * std::sin(std::numbers::pi / 5);
        const double b = cy - t;
        const double top = b - textHeight - 6;
        // The tail is about 7 px high and the box leaves 5 px beside the text and 3 px above and
        // below. For an anchor at (200, 100) and text of 40 x 14, b is about 92.95, top 72.95, and
        // the box runs from x = 175 to 225.
        const double l = cx - textWidth / 2 - 5;
        const double r = cx + textWidth / 2 + 5;
        labelOutline = {{cx - 6, b}, {cx, cy}, {cx + 6, b}, {l, b}, {l, top}, {r, top}, {r, b}};
        QPainterPath path;
        path.moveTo(labelOutline[0]);
        for (std::size_t i = 1; i < labelOutline.size(); ++i)
            path.lineTo(labelOutline[i]);
        path.closeSubpath();
        canvas.fillPath(path, SkinMgr::OrangeBg());
        canvas.setFont(font);
        canvas.setPen(color);
        canvas.drawText(QRectF(cx - textWidth / 2, top + 3, textWidth, textHeight),
                        Qt::TextWordWrap, label);
    }
    if (isSelected) paintCenterPoint(canvas);
}

bool DrawToolPriceLabel::checkCustomSel(const QPointF& point) {
    return !labelOutline.empty() && isPointInPoly(labelOutline, point);
}

}  // namespace quillon
