#pragma once

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

namespace quillon::testing {

// A move of the held left button to a point of the screen, delivered to the control that took
// the press as the window delivers it (that control may itself have moved meanwhile); the time
// stamp says when, in milliseconds.
inline void dragMove(QWidget* w, QPointF global, quint64 timestamp = 0) {
    QMouseEvent event(QEvent::MouseMove, w->mapFromGlobal(global), global, Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    if (timestamp) event.setTimestamp(timestamp);
    QCoreApplication::sendEvent(w, &event);
}

}  // namespace quillon::testing
