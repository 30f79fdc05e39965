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
    Q_EMIT closed();
}

void EngineWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (isVisible()) Q_EMIT moved();
}

}  // namespace quillon::engine
