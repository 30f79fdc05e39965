/*
 * Builds a new Qt drop-shadow effect on each call and installs it on the widget, which deletes
 * whatever graphics effect the widget had before.
 */
#include "app/UI/common/controls/box_shadow_effect.h"

#include <QGraphicsDropShadowEffect>
#include <QWidget>

#include "app/UI/common/controls/my_controls.h"

namespace quillon {

void applyBoxShadow(QWidget* widget, const BoxShadow& shadow) {
    auto* effect = new QGraphicsDropShadowEffect(widget);
    effect->setColor(shadow.color);
    effect->setOffset(shadow.offset);
    effect->setBlurRadius(shadow.blurRadius);
    widget->setGraphicsEffect(effect);
}

}  // namespace quillon
