#pragma once

#include <QCoreApplication>
#include <QEnterEvent>
#include <QEvent>
#include <QPointF>
#include <QWidget>

#include "app/PCData/global_startup.h"
#include "app/PCData/user_default.h"

namespace quillon::testing {

// The "globalScale" preference: 0 → 100 %, 1 → 125 %, 2 → 150 %.
inline void setUiScaleSetting(int setting) {
    UserDefault::SetIntForKey("globalScale", setting);
    GlobalStartup::initGlobalScale();
}

// The pointer entering and leaving a control, as the window system reports it.
inline void sendEnter(QWidget* w, QPointF pos = {1, 1}) {
    QEnterEvent event(pos, w->mapTo(w->window(), pos), w->mapToGlobal(pos));
    QCoreApplication::sendEvent(w, &event);
}
inline void sendLeave(QWidget* w) {
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(w, &event);
}

}  // namespace quillon::testing
