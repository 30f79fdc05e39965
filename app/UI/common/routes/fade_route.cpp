#include "app/UI/common/routes/fade_route.h"

#include <QGraphicsOpacityEffect>

namespace quillon {

FadeRoute::FadeRoute(QWidget* page)
    : PageRouteBuilder([shown = QPointer<QWidget>(page)](
                           QWidget*, std::shared_ptr<Animation>) -> QWidget* { return shown; },
                       [](QWidget* target, const Animation& animation) {
                           auto* effect =
                               qobject_cast<QGraphicsOpacityEffect*>(target->graphicsEffect());
                           if (effect == nullptr) {
                               effect = new QGraphicsOpacityEffect(target);
                               target->setGraphicsEffect(effect);
                           }
                           effect->setOpacity(animation.value());
                       }) {}

}  // namespace quillon
