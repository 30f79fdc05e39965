#include "engine/core/engine_window.h"

#include <QCloseEvent>
#include <QMoveEvent>

namespace quillon::engine {

void EngineWindow::forceClose() {
    forced_ = true;
    close();
}

void EngineWindow::closeEvent(QCloseEvent* event) {
    if (!forced_ && closeRequest_ && !closeRequest_()) {
        event->ignore();
        return;
    }
    event->accept();
    emit closed();
}

void EngineWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (isVisible()) emit moved();
}

}  // namespace quillon::engine
