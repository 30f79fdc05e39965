/*
 * Turns mouse drags, wheel turns, pinches and native gestures into changes of the shared
 * controller, and paints the picture from its value. Each gesture opens with onScaleStart, which
 * records the scale and focal point that later steps are measured from, and closes with
 * onScaleEnd, which springs back into the limits or glides. A visible write to the controller runs
 * blindScaleListener, which bounds the position and may change the zoom state; the controller's
 * stream then asks for a repaint. The controllers are not owned and must outlive the widget.
 */
#include "app/UI/common/images/photo_view_core.h"

#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QTouchEvent>
#include <QWheelEvent>
#include <cmath>
#include <numbers>

#include "app/UI/common/basics/ui_timer.h"
#include "app/UI/common/motion/motion_controller.h"

namespace quillon {
namespace {

// Release velocity is read from the pointer's last 100 ms.
constexpr quint64 kVelocityWindowMs = 100;

double length(QPointF v) {
    return std::hypot(v.x(), v.y());
}

}  // namespace

PhotoViewCore::PhotoViewCore(QPixmap picture, PhotoViewController* controller,
                             PhotoViewScaleStateController* scaleStateController,
                             ScaleBoundaries boundaries, std::function<void()> onTap,
                             std::function<void()> onLongPress, QWidget* parent)
    : QWidget(parent),
      picture_(std::move(picture)),
      controller_(controller),
      scaleState_(scaleStateController),
      boundaries_(std::move(boundaries)),
      onTap_(std::move(onTap)),
      onLongPress_(std::move(onLongPress)),
      scaleAnimation_(std::make_unique<MotionController>(this, std::chrono::milliseconds(300))),
      positionAnimation_(std::make_unique<MotionController>(this, std::chrono::milliseconds(300))),
      longPress_(UiTimers::create(this)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_AcceptTouchEvents);
    // Each frame writes the scale invisibly, so a running spring does not make blindScaleListener
    // change the zoom state.
    scaleAnimation_->addListener([this] {
        const auto [from, to] = scaleTween_;
        setScale(from + (to - from) * scaleAnimation_->value());
    });
    // Since the spring bypasses blindScaleListener, the return to the initial state is noted here,
    // and only if the scale ended exactly on the initial one. Leaving the zoomed states is also
    // what lets scale() take up new boundaries again.
    scaleAnimation_->addStatusListener([this](AnimationStatus status) {
        if (status != AnimationStatus::completed) return;
        if (scaleState_->scaleState() != PhotoViewScaleState::initial &&
            scale() == boundaries_.initialScale())
            scaleState_->setInvisibly(PhotoViewScaleState::initial);
    });
    // Position frames are visible writes, so each one is bounded again at the scale of that
    // moment.
    positionAnimation_->addListener([this] {
        const auto [from, to] = positionTween_;
        controller_->setPosition(from + (to - from) * positionAnimation_->value());
    });
    blindListener_ = controller_->addIgnorableListener([this] { blindScaleListener(); });
    redrawListener_ = controller_->outputStateStream().listen(
        [this](const PhotoViewControllerValue&) { update(); });
    // The first scale for the scale state, before any change can reach the bookkeeping.
    scale();
}

// Both callbacks capture this widget, so they are removed before it goes.
PhotoViewCore::~PhotoViewCore() {
    controller_->outputStateStream().cancel(redrawListener_);
    controller_->removeIgnorableListener(blindListener_);
}

void PhotoViewCore::setBoundaries(ScaleBoundaries boundaries) {
    if (boundaries == boundaries_) return;
    boundaries_ = std::move(boundaries);
    // Nothing is computed yet: the next call of scale(), at the latest in the repaint, does it.
    recompute_ = true;
    update();
}

// May write to the controller as well as read it. While zoomed, recompute_ stays set, so a layout
// change during a zoom is applied once the state is no longer zoomedIn or zoomedOut. A missing
// scale is computed in any state.
double PhotoViewCore::scale() {
    if ((recompute_ && !scaleState_->isZooming()) || !controller_->scale()) {
        const double computed = getScaleForScaleState(scaleState_->scaleState(), boundaries_);
        recompute_ = false;
        controller_->setScaleInvisibly(computed);
        return computed;
    }
    return *controller_->scale();
}

void PhotoViewCore::setScale(double scale) {
    controller_->setScaleInvisibly(scale);
}

QPointF PhotoViewCore::position() const {
    return controller_->position();
}

bool PhotoViewCore::isAnimating() const {
    return scaleAnimation_->isAnimating() || positionAnimation_->isAnimating();
}

QPointF PhotoViewCore::clampPosition(QPointF position, std::optional<double> scale) {
    return boundaries_.clampPosition(position, scale.value_or(this->scale()));
}

QRectF PhotoViewCore::pictureRect() {
    const double s = scale();
    // In a 400 by 300 view, a 200 by 100 picture at scale 2 and position (10, 0) is shown 400 by
    // 200 around (210, 150), so its corner is at (10, 50). Rotation is not taken into account.
    const QSizeF shown = boundaries_.childSize * s;
    const QPointF centre = QRectF(rect()).center() + controller_->position();
    return {centre - QPointF(shown.width() / 2, shown.height() / 2), shown};
}

// Must run before the new scale is written: scale() still gives the old one here, and a gesture
// step that starts from the initial scale yields the initial state.
void PhotoViewCore::updateScaleStateFromNewScale(double newScale) {
    PhotoViewScaleState next = PhotoViewScaleState::initial;
    if (scale() != boundaries_.initialScale())
        next = newScale > boundaries_.initialScale() ? PhotoViewScaleState::zoomedIn
                                                     : PhotoViewScaleState::zoomedOut;
    scaleState_->setInvisibly(next);
}

void PhotoViewCore::blindScaleListener() {
    // A changed position runs this listener again from within; that inner call finds the position
    // already in bounds and stops. The move also rewrites prevValue_ with the current scale, so
    // the comparison below sees a scale change only when the clamp left the position alone.
    controller_->setPosition(clampPosition(controller_->position(), controller_->scale()));
    if (controller_->scale() == controller_->prevValue().scale) return;
    scaleState_->setInvisibly(scale() > boundaries_.initialScale()
                                  ? PhotoViewScaleState::zoomedIn
                                  : PhotoViewScaleState::zoomedOut);
}

void PhotoViewCore::stopAnimations() {
    scaleAnimation_->stop();
    positionAnimation_->stop();
}

void PhotoViewCore::onScaleStart(QPointF focalPoint) {
    scaleBefore_ = scale();
    // With the picture at (10, 0) and the pointer at (100, 50) this is (90, 50); subtracting it
    // from a later pointer at (130, 50) gives the new position (40, 0).
    normalizedPosition_ = focalPoint - controller_->position();
    stopAnimations();
}

// gestureScale is the total factor since onScaleStart, not the step since the last update.
// Multiplying the position by it keeps the picture point at the view's centre in place while the
// focal point rests. The clamp here uses the scale before the update; blindScaleListener clamps
// again at the new one.
void PhotoViewCore::onScaleUpdate(QPointF focalPoint, double gestureScale) {
    const double newScale = scaleBefore_ * gestureScale;
    const QPointF delta = focalPoint - normalizedPosition_;
    updateScaleStateFromNewScale(newScale);
    controller_->updateMultiple(clampPosition(delta * gestureScale), newScale);
}

void PhotoViewCore::onScaleEnd(QPointF velocity) {
    const double s = scale();
    const QPointF p = controller_->position();
    const double max = boundaries_.maxScale();
    const double min = boundaries_.minScale();
    if (s > max || s < min) {
        const double limit = s > max ? max : min;
        animateScale(s, limit);
        // The position shrinks or grows with the scale: at scale 5 with a limit of 4, (50, 0)
        // heads for (40, 0), then is bounded for the limit rather than for the current scale.
        animatePosition(p, clampPosition(p * (limit / s), limit));
        return;
    }
    const double speed = length(velocity);
    // Only a gesture that left the scale unchanged glides. A velocity of (600, 800) has speed 1000
    // and adds (60, 80), always kGlideDistance in length; the speed test also rules out a division
    // by zero.
    if (scaleBefore_ / s == 1.0 && speed >= kGlideVelocity)
        animatePosition(p, clampPosition(p + velocity / speed * kGlideDistance));
}

// A notch zooms about the pointer: the point under it stays where it is, then the position is
// bounded at the new scale.
void PhotoViewCore::onWheelNotch(QPointF point, bool zoomIn) {
    onWheelTurn(point, zoomIn ? 1 : -1);
}

void PhotoViewCore::onWheelTurn(QPointF point, double notches) {
    if (notches == 0) return;
    // Powers make partial notches multiply up to whole ones: two half notches inward give 1.1. In
    // and out are not inverses, as 1.1 times 0.9 is 0.99.
    const double g = notches > 0 ? std::pow(kWheelIn, notches) : std::pow(kWheelOut, -notches);
    onScaleStart(point);
    const double newScale = scaleBefore_ * g;
    const QPointF focal = point - QRectF(rect()).center();
    const QPointF p = controller_->position();
    updateScaleStateFromNewScale(newScale);
    // With the picture centred, a pointer 100 right of the middle and a factor of 1.1, the
    // position becomes -10: the point now 110 from the picture's centre is still at 100. The
    // position goes in unbounded and blindScaleListener limits it.
    controller_->updateMultiple(focal + (p - focal) * g, newScale);
    onScaleEnd({});
}

void PhotoViewCore::animateScale(double from, double to) {
    // The animation's listener reads the tween, so it is stored before the animation is touched.
    scaleTween_ = {from, to};
    scaleAnimation_->setValue(0);
    scaleAnimation_->fling(kFlingVelocity);
}

void PhotoViewCore::animatePosition(QPointF from, QPointF to) {
    positionTween_ = {from, to};
    positionAnimation_->setValue(0);
    positionAnimation_->fling(kFlingVelocity);
}

void PhotoViewCore::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // WA_OpaquePaintEvent promises that every pixel is painted, so the area around the picture
    // must be filled too.
    painter.fillRect(rect(), Qt::black);
    const double s = scale();
    // Pixels stay sharp when zoomed in.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The origin moves to the picture's centre first, so scaling and rotation turn about that
    // centre and the picture is drawn from minus half its size.
    painter.translate(QRectF(rect()).center() + controller_->position());
    painter.scale(s, s);
    painter.rotate(controller_->rotation() * 180 / std::numbers::pi);
    const QSizeF child = boundaries_.childSize;
    painter.drawPixmap(QRectF(QPointF(-child.width() / 2, -child.height() / 2), child), picture_,
                       QRectF(picture_.rect()));
}

void PhotoViewCore::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    event->accept();
    pressAt_ = event->position();
    dragging_ = false;
    longPressed_ = false;
    samples_ = {{event->position(), event->timestamp()}};
    longPress_->start(kLongPress, false, [this] {
        if (!pressAt_ || dragging_) return;
        longPressed_ = true;
        if (onLongPress_) onLongPress_();
    });
}

void PhotoViewCore::mouseMoveEvent(QMouseEvent* event) {
    if (!pressAt_) return QWidget::mouseMoveEvent(event);
    event->accept();
    samples_.emplace_back(event->position(), event->timestamp());
    if (!dragging_) {
        // Below the slop a move may still become a tap; after a long press the pointer no longer
        // starts a drag.
        if (length(event->position() - *pressAt_) < kSlop || longPressed_) return;
        dragging_ = true;
        longPress_->stop();
        // Starting from the press point, not the current one, lets the first update include the
        // distance covered within the slop.
        onScaleStart(*pressAt_);
    }
    onScaleUpdate(event->position(), 1);
}

// Measures from the oldest sample within the window to the last one: 20 pixels in the final 50 ms
// give 400 per second. A pointer held still for longer than the window leaves just the release
// sample and so no velocity.
QPointF PhotoViewCore::releaseVelocity() const {
    if (samples_.size() < 2) return {};
    const auto& [last, at] = samples_.back();
    auto first = samples_.front();
    for (const auto& sample : samples_)
        if (at - sample.second <= kVelocityWindowMs) {
            first = sample;
            break;
        }
    if (at <= first.second) return {};
    return (last - first.first) * (1000.0 / static_cast<double>(at - first.second));
}

void PhotoViewCore::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressAt_ || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    event->accept();
    samples_.emplace_back(event->position(), event->timestamp());
    longPress_->stop();
    // The press is cleared before the callbacks run, so code called from them finds no pointer
    // down.
    pressAt_.reset();
    if (dragging_) {
        dragging_ = false;
        onScaleEnd(releaseVelocity());
    } else if (!longPressed_ && onTap_) {
        onTap_();
    }
}

void PhotoViewCore::cancelPointer() {
    longPress_->stop();
    pressAt_.reset();
    if (dragging_) {
        dragging_ = false;
        // The drag's start stopped any running spring, so the gesture is still closed to bring the
        // scale back into its limits; zero velocity prevents a glide.
        onScaleEnd({});
    }
}

void PhotoViewCore::wheelEvent(QWheelEvent* event) {
    const int dy = event->angleDelta().y();
    // A sideways swipe is not a zoom.
    if (dy == 0) {
        event->ignore();
        return;
    }
    event->accept();
    // A touchpad or fine wheel sends a notch in many small steps: each zooms its share of it.
    onWheelTurn(event->position(), dy / kWheelNotchDelta);
}

bool PhotoViewCore::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd: {
            auto* touch = static_cast<QTouchEvent*>(event);
            const auto& points = touch->points();
            if (points.size() < 2 && event->type() == QEvent::TouchBegin) {
                // One finger is a drag, as the mouse it turns into.
                event->ignore();
                return false;
            }
            event->accept();
            QPointF focal;
            for (const auto& p : points)
                focal += p.position();
            focal /= std::max<qsizetype>(1, points.size());
            // The span is the mean distance of the fingers from their middle. Fingers 100 apart
            // have a span of 50, and spreading them to 200 gives 100, a factor of 2.
            double span = 0;
            for (const auto& p : points)
                span += length(p.position() - focal);
            span /= std::max<qsizetype>(1, points.size());
            // An update also starts the gesture when no usable span is stored, which keeps the
            // division below away from zero.
            if (event->type() == QEvent::TouchBegin || pinchSpan_ <= 0) {
                pinchSpan_ = span;
                onScaleStart(focal);
            } else if (event->type() == QEvent::TouchUpdate && pinchSpan_ > 0) {
                onScaleUpdate(focal, span / pinchSpan_);
            }
            if (event->type() == QEvent::TouchEnd) {
                pinchSpan_ = 0;
                onScaleEnd({});
            }
            return true;
        }
        case QEvent::NativeGesture: {
            auto* gesture = static_cast<QNativeGestureEvent*>(event);
            if (gesture->gestureType() == Qt::BeginNativeGesture) {
                nativeZoom_ = 1;
                onScaleStart(gesture->position());
            } else if (gesture->gestureType() == Qt::ZoomNativeGesture) {
                // Each event brings a relative step, while onScaleUpdate wants the total: two
                // steps of 0.1 give 1.21.
                nativeZoom_ *= 1 + gesture->value();
                onScaleUpdate(gesture->position(), nativeZoom_);
            } else if (gesture->gestureType() == Qt::EndNativeGesture) {
                onScaleEnd({});
            }
            return true;
        }
        default:
            return QWidget::event(event);
    }
}

}  // namespace quillon
