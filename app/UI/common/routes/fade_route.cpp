#include "app/UI/common/routes/fade_route.h"

#include <QGraphicsOpacityEffect>
#include <algorithm>

namespace quillon {

FadeRoute::FadeRoute(QWidget* page)
    : PageRouteBuilder([shown = QPointer<QWidget>(page)](
                           QWidget*, std::shared_ptr<Animation>) -> QWidget* { return shown; },
                       [](QWidget* target, const Animation& animation) {
                           const double t = std::clamp(animation.value(), 0.0, 1.0);
                           auto* effect =
                               qobject_cast<QGraphicsOpacityEffect*>(target->graphicsEffect());
                           // Only while the fade runs: a window under X keeps showing the frame
                           // it had when an effect stays installed on the page.
                           if (t >= 1.0) {
                               if (effect) target->setGraphicsEffect(nullptr);
                               return;
                           }
                           if (effect == nullptr) {
                               effect = new QGraphicsOpacityEffect(target);
                               target->setGraphicsEffect(effect);
                           }
                           effect->setOpacity(t);
                       }) {}

}  // namespace quillon
