/*
 * Remembers a left press until the next left release, which ends it wherever it lands; other
 * buttons leave the state untouched.
 */
#include "app/UI/common/controls/click_tracker.h"

#include <QMouseEvent>
#include <utility>

namespace quillon {

bool ClickTracker::press(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return false;
    _pressed = true;
    event->accept();
    return true;
}

bool ClickTracker::release(QMouseEvent* event, const QRectF& area) {
    if (event->button() != Qt::LeftButton) return false;
    event->accept();
    // The exchange runs first, so a release outside the area still clears the press.
    return std::exchange(_pressed, false) && area.contains(event->position());
}

}  // namespace quillon
