/*
 * Computes a pop-up's top-left corner from anchor, alignment and child size, then moves it off the
 * left edge and the caption.
 */
#include "app/UI/common/basics/custom_layout_delegate.h"

#include "app/UI/common/basics/ui_scale.h"
#include "app/packages/platform/target_platform.h"
#include "engine/core/engine.h"

namespace quillon {

QPointF CustomLayoutDelegate::getPositionForChild(QSizeF size, QSizeF childSize) const {
    const QPointF at = anchor.value_or(QPointF(size.width() / 2, size.height() / 2));
    const double cw = childSize.width();
    const double ch = childSize.height();
    // For an anchor at 100 and a child 40 wide, alignment 1 gives 100 - 20 + 20 = 100, 0 gives 80
    // and -1 gives 60.
    double x = at.x() - cw / 2 + posAligment.x() * cw / 2;
    double y = at.y() - ch / 2 + posAligment.y() * ch / 2;
    if (x <= 0) x = 1;
    if (y <= 0) y = captionHeight();
    return {x, y};
}

double CustomLayoutDelegate::captionHeight() {
    bool phone = false;
    // The platform is asked only while an engine is current; without one the desktop height
    // applies.
    if (engine::Engine::current() != nullptr) {
        const TargetPlatform& platform = TargetPlatform::GetInstance();
        phone = platform.isAndroid() || platform.isIOS();
    }
    return UiScale::pxF(phone ? 12 : 25);
}

}  // namespace quillon
