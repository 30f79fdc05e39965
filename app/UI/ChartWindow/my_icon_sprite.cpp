/*
 * Draws one icon glyph and tells whether a point falls in its square. The constructor and setIcon
 * fill the paragraph that paint draws; setPos alone derives the hit square from the position and
 * the sprite's own size.
 */
#include "app/UI/ChartWindow/my_icon_sprite.h"

#include <QFont>
#include <QPainter>

#include "app/PCData/font.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/pictures/icon_glyphs.h"

namespace quillon {

void IconParagraph::paint(QPainter& painter, QPointF origin) const {
    // Our icon font is drawn as shapes; a glyph takes a box of its font size.
    if (icon.fontFamily == QLatin1String(IconGlyphs::kFontFamily)) {
        IconGlyphs::paint(painter, icon.codePoint, QRectF(origin, QSizeF(fontSize, fontSize)),
                          color);
        return;
    }
    QFont font(icon.fontFamily);
    // The cast truncates, so 12.8 gives 12; a size below 1 is raised to 1 because Qt refuses a
    // pixel size of zero.
    font.setPixelSize(std::max(1, static_cast<int>(fontSize)));
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    const char32_t code = icon.codePoint;
    painter.drawText(QRectF(origin, QSizeF(layoutWidth, fontSize * 1.5)),
                     Qt::AlignLeft | Qt::AlignTop, QString::fromUcs4(&code, 1));
    painter.restore();
}

MyIconSprite::MyIconSprite(IconData icon, double size, QColor color)
    : icon_(std::move(icon)), fSize_(size), color_(color) {
    // Passes the members, not the parameters: icon has already been moved into icon_ and may be
    // empty.
    setIcon(icon_, color_, fSize_);
    setPos({0, 0});
}

void MyIconSprite::setIcon(const IconData& icon, std::optional<QColor> color,
                           std::optional<double> size) {
    // The optional values reach the paragraph only. color_ and fSize_ stay, so the hit square
    // keeps its size.
    paragraph_ =
        IconParagraph{icon, color.value_or(color_), Font::BIG_FONT_SIZE(), size.value_or(fSize_)};
}

void MyIconSprite::setPos(QPointF p) {
    pos_ = p;
    rect_ = QRectF(p, QSizeF(fSize_, fSize_));
}

bool MyIconSprite::onHitTest(QPointF p) const {
    return p.x() >= rect_.left() && p.x() < rect_.right() && p.y() >= rect_.top() &&
           p.y() < rect_.bottom();
}

bool MyIconSprite::onTap(QPointF p) {
    if (!onHitTest(p)) return false;
    // The callback is optional: a hit returns true without one too.
    if (tagCallback_) tagCallback_();
    return true;
}

void MyIconSprite::paint(QPainter& painter) const {
    const double scale = UiScale::factor();
    paragraph_.paint(painter, pos_ + QPointF(3 * scale, 1 * scale));
}

}  // namespace quillon
