/*
 * Provides a fixed-size box whose look and action are both passed in as functions, and two makers
 * that supply the look for a glyph and for a text button. Painting hands the function the current
 * hover state, and a press and release pass through the click tracker before the action runs.
 */
#include "app/UI/Indicator/indicator_tap_box.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "app/PCData/font.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/pictures/icon_glyphs.h"

namespace quillon {

IndicatorTapBox::IndicatorTapBox(QSize size, Paint paint, std::function<void()> onTap,
                                 QWidget* parent)
    : QWidget(parent), paint_(std::move(paint)), onTap_(std::move(onTap)) {
    setFixedSize(size);
    // Makes Qt repaint the box when the pointer enters or leaves, so the hover state given to the
    // paint function stays current.
    setAttribute(Qt::WA_Hover);
    if (onTap_) setCursor(Qt::PointingHandCursor);
}

void IndicatorTapBox::paintEvent(QPaintEvent*) {
    if (!paint_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paint_(p, QRectF(rect()), underMouse());
}

void IndicatorTapBox::mousePressEvent(QMouseEvent* event) {
    click_.press(event);
}

void IndicatorTapBox::mouseReleaseEvent(QMouseEvent* event) {
    // The tracker gets the release first, even when the box has no action.
    if (click_.release(event, rect()) && onTap_) onTap_();
}

IndicatorTapBox* indicatorGlyphButton(char32_t glyph, QSize box, std::function<void()> onTap,
                                      QWidget* parent) {
    return new IndicatorTapBox(
        box,
        [glyph](QPainter& p, const QRectF& r, bool) {
            // The scale is read at each paint. At scale 1 in a box 30 high, the glyph is 16 high
            // and starts at 7.
            const double size = 16 * GlobalStartup::sGlobalScale();
            IconGlyphs::paint(p, glyph, QRectF(r.left(), r.center().y() - size / 2, size, size),
                              SkinMgr::LightFont());
        },
        std::move(onTap), parent);
}

IndicatorTapBox* indicatorTextButton(const QString& text, QSize size, QColor fill, QColor textColor,
                                     std::function<void()> onTap) {
    return new IndicatorTapBox(
        size,
        [text, fill, textColor](QPainter& p, const QRectF& r, bool hovered) {
            // Set before any drawing, so fill and text fade together.
            p.setOpacity(hovered ? 0.8 : 1.0);
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawRoundedRect(r, 4, 4);
            p.setFont(Font::Font_DefaultSize_NormalWeight().font());
            p.setPen(textColor);
            p.drawText(r, Qt::AlignCenter, text);
        },
        std::move(onTap));
}

}  // namespace quillon
