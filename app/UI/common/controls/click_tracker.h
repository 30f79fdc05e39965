#pragma once

#include <QRectF>

class QMouseEvent;

namespace quillon {

// A press and then a release of the left button, both inside the control, make one click; a
// release elsewhere cancels it. The control hands its mouse events over and keeps the left ones.
class ClickTracker {
  public:
    // True (and the event accepted) for a left press.
    bool press(QMouseEvent* event);
    // True when a left release inside `area` ends a press; a left release is accepted either way.
    bool release(QMouseEvent* event, const QRectF& area);
    bool pressed() const { return _pressed; }

  private:
    bool _pressed = false;
};

}  // namespace quillon
