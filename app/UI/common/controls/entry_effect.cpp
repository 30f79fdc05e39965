/*
 * Paints a widget as a faded, shifted pixmap of itself. setEntryFrame compares the wanted frame
 * with the installed effect and, on a difference, removes that effect and installs a fresh one
 * that already holds the new state, which draw then reads.
 */
#include "app/UI/common/controls/entry_effect.h"

#include <QPainter>
#include <QWidget>

namespace quillon {

void EntryEffect::setState(double opacity, QPointF offset) {
    if (opacity == opacity_ && offset == offset_) return;
    opacity_ = opacity;
    offset_ = offset;
    updateBoundingRect();
    update();
}

QRectF EntryEffect::boundingRectFor(const QRectF& rect) const {
    // Covers the unmoved and the moved place: 100 by 20 with offset (0, 10) gives 100 by 30.
    return rect.united(rect.translated(offset_));
}

void EntryEffect::draw(QPainter* painter) {
    QPoint origin;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &origin, NoPad);
    painter->save();
    // Multiplied, so an opacity already set on the painter still counts.
    painter->setOpacity(painter->opacity() * opacity_);
    painter->drawPixmap(QPointF(origin) + offset_, pixmap);
    painter->restore();
}

void setEntryFrame(QWidget* widget, double opacity, QPointF offset, bool settled) {
    if (!widget) return;
    const auto* current = qobject_cast<EntryEffect*>(widget->graphicsEffect());
    if (settled ? !current
                : current && current->opacity() == opacity && current->offset() == offset)
        return;
    widget->setGraphicsEffect(nullptr);
    if (settled) return;
    auto* effect = new EntryEffect(widget);
    effect->setState(opacity, offset);
    widget->setGraphicsEffect(effect);
}

}  // namespace quillon
