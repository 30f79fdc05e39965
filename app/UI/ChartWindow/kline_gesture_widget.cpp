#include "app/UI/ChartWindow/kline_gesture_widget.h"

#include <QMouseEvent>
#include <QTouchEvent>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "app/PCData/platform_data.h"
#include "app/UI/ChartWindow/engine_gesture_clock.h"

namespace quillon {

KLineGestureWidget::KLineGestureWidget(QWidget* child, KLineGestureCallbacks callbacks,
                                       QWidget* parent)
    : QWidget(parent),
      child_(child),
      clock_(std::make_unique<EngineGestureClock>()),
      detector_(std::make_unique<KLineGestureDetector>(std::move(callbacks), *clock_,
                                                       PlatformData::isPC())) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(child_);
    // Hover moves reach us only while the child tracks the mouse.
    child_->setMouseTracking(true);
    child_->setAttribute(Qt::WA_AcceptTouchEvents);
    child_->installEventFilter(this);
}

KLineGestureWidget::~KLineGestureWidget() {
    if (child_) child_->removeEventFilter(this);
}

PointerInput KLineGestureWidget::inputAt(std::int64_t pointer, QPointF globalPosition,
                                         int buttons) const {
    const QWidget* top = window();
    return {pointer, QPointF(mapFromGlobal(globalPosition)),
            top ? QPointF(top->mapFromGlobal(globalPosition)) : globalPosition, buttons};
}

bool KLineGestureWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched != child_) return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Touches come to us as touches; the mouse events made from them would count twice.
            if (mouse->source() != Qt::MouseEventNotSynthesized) return false;
            const int buttons = static_cast<int>(mouse->buttons().toInt());
            const PointerInput input = inputAt(kMousePointer, mouse->globalPosition(), buttons);
            if (event->type() == QEvent::MouseMove) {
                if (buttons == 0) {
                    detector_->onPointerHover(input);
                } else {
                    detector_->onPointerMove(input);
                }
            } else if (event->type() == QEvent::MouseButtonRelease) {
                // One pointer for the mouse: it is up when its last button is.
                if (buttons == 0 && mouseDown_) {
                    mouseDown_ = false;
                    detector_->onPointerUp(input);
                }
            } else if (event->type() == QEvent::MouseButtonDblClick) {
                // The second press of a double click came just before as a press.
                if (!mouseDown_) detector_->onPointerDown(input);
                mouseDown_ = true;
            } else if (buttons == static_cast<int>(mouse->button())) {
                // A press with no other button held. One while we think the mouse is down
                // means its release went elsewhere (a pop-up took the mouse): that sequence
                // ends first. A further button on a held mouse changes nothing.
                if (mouseDown_) detector_->onPointerCancel(input);
                mouseDown_ = true;
                detector_->onPointerDown(input);
            }
            return false;
        }
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
            return handleTouch(event);
        default:
            return false;
    }
}

bool KLineGestureWidget::handleTouch(QEvent* event) {
    auto* touch = static_cast<QTouchEvent*>(event);
    // Touch ids beside the mouse's one.
    const auto pointerOf = [](const QEventPoint& p) { return kMousePointer + 1 + p.id(); };
    for (const QEventPoint& point : touch->points()) {
        const PointerInput input = inputAt(pointerOf(point), point.globalPosition(), 1);
        if (event->type() == QEvent::TouchCancel) {
            detector_->onPointerCancel(input);
            continue;
        }
        switch (point.state()) {
            case QEventPoint::Pressed:
                detector_->onPointerDown(input);
                break;
            case QEventPoint::Updated:
                detector_->onPointerMove(input);
                break;
            case QEventPoint::Released:
                detector_->onPointerUp(input);
                break;
            default:
                break;
        }
    }
    // Taken, or the toolkit would send the same touch again as mouse events.
    event->accept();
    return true;
}

void KLineGestureWidget::wheelEvent(QWheelEvent* event) {
    const QPointF local = event->position();
    const PointerScroll scroll{
        local, inputAt(0, event->globalPosition(), 0).position,
        QPointF(-event->angleDelta().x(), -event->angleDelta().y()) / 120.0 * kPixelsPerNotch};
    if (detector_->onPointerSignal(scroll)) {
        event->accept();
    } else {
        event->ignore();
    }
}

}  // namespace quillon
