/*
 * Keeps a widget stretched over its host by filtering the host's resize events, and converts sizes
 * to the UI scale.
 */
#include "app/PCUI/overlay_layer.h"

#include <QEvent>

#include "app/PCData/global_startup.h"
#include "app/UI/common/routes/overlay.h"

namespace quillon {

OverlayLayer::OverlayLayer(QWidget* host) : QWidget(host) {
    setGeometry(host->rect());
    host->installEventFilter(this);
    // Above any pop-up route of the window, also one opened later.
    if (Overlay* overlay = Overlay::of(host)) overlay->insertOnTop(this);
}

bool OverlayLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        // The new size is set before hostResized, so overrides can lay out with it.
        setGeometry(parentWidget()->rect());
        hostResized();
    }
    return QWidget::eventFilter(watched, event);
}

int scaledPx(double size) {
    // Adding 0.5 rounds positive sizes to the nearest pixel: 10 at scale 1.25 is 12.5 and becomes
    // 13.
    return static_cast<int>(size * GlobalStartup::sGlobalScale() + 0.5);
}

}  // namespace quillon
