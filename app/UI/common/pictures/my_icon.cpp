/*
 * Shows one glyph as a square widget or renders it into a pixmap, with IconGlyphs doing the
 * drawing in both cases.
 */
#include "app/UI/common/pictures/my_icon.h"

#include <QPainter>
#include <cmath>

#include "app/UI/common/controls/my_controls.h"
#include "app/UI/common/pictures/icon_glyphs.h"

namespace quillon {

MyIcon::MyIcon(char32_t glyph, QColor color, std::optional<double> size, QWidget* parent)
    : QWidget(parent), glyph_(glyph), color_(color), size_(scaledLength(size)) {
    // sizeHint rounds in the same way, so the hint and the fixed size stay equal.
    const int side = static_cast<int>(std::lround(size_.value_or(kThemeSize)));
    setFixedSize(side, side);
}

void MyIcon::setColor(QColor color) {
    color_ = color;
    update();
}

void MyIcon::setGlyph(char32_t glyph) {
    glyph_ = glyph;
    update();
}

QSize MyIcon::sizeHint() const {
    const int side = static_cast<int>(std::lround(size_.value_or(kThemeSize)));
    return {side, side};
}

QPixmap MyIcon::pixmap(char32_t glyph, QColor color, double size, double pixelRatio) {
    // Rounding up keeps the last partial pixel: 15 at a ratio of 1.25 is 18.75, so 19 pixels. Once
    // the ratio is set on the pixmap the painter works in logical units, hence the rect of size by
    // size.
    const int side = std::max(1, static_cast<int>(std::ceil(size * pixelRatio)));
    QPixmap out(side, side);
    out.setDevicePixelRatio(pixelRatio);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    IconGlyphs::paint(painter, glyph, QRectF(0, 0, size, size), color);
    return out;
}

void MyIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    IconGlyphs::paint(painter, glyph_, QRectF(rect()), color_);
}

}  // namespace quillon
