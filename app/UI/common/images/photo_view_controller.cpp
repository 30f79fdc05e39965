/*
 * Keeps the pan and zoom value of an image view and, separately, a coarse zoom state, each in a
 * notifier whose changes are copied into a queued stream. Setters other than setValue store the
 * old value as the previous one before they write, so a listener can compare the two. Writes made
 * with updateIgnoring pass by the ignorable listeners but still reach the stream. Disposal runs
 * once, whether called by the owner or by the destructor, and closes the stream before the
 * notifier that feeds it.
 */
#include "app/UI/common/images/photo_view_controller.h"

#include <string>

#include "app/PCData/log_utils.h"

namespace quillon {

void reportImageViewListenerError(const char* what) {
    LogUtils::e(std::string("image view: a listener failed: ") + what);
}

QString PhotoViewControllerValue::toString() const {
    auto offset = [](QPointF p) { return QString("Offset(%1, %2)").arg(p.x()).arg(p.y()); };
    return QString(
               "PhotoViewControllerValue{position: %1, scale: %2, rotation: %3, "
               "rotationFocusPoint: %4}")
        .arg(offset(position), scale ? QString::number(*scale) : QString("null"),
             QString::number(rotation),
             rotationFocusPoint ? offset(*rotationFocusPoint) : QString("null"));
}

PhotoViewController::PhotoViewController(QObject* context)
    : notifier_(PhotoViewControllerValue{}), prevValue_(notifier_.value()), output_(context) {
    notifier_.addListener([this] { output_.add(notifier_.value()); });
    // The listener reports changes only, so the starting value is put on the stream by hand.
    output_.add(notifier_.value());
}

PhotoViewController::~PhotoViewController() {
    dispose();
}

// Leaves prevValue_ alone; the setters that end here record the old value themselves first.
void PhotoViewController::setValue(PhotoViewControllerValue value) {
    notifier_.setValue(std::move(value));
}

void PhotoViewController::setPosition(QPointF position) {
    if (position == value().position) return;
    // The saved value carries the current scale too, so after a pure move a listener finds the old
    // and new scales equal.
    prevValue_ = value();
    PhotoViewControllerValue next = value();
    next.position = position;
    setValue(next);
}

// The scale is taken as given, so an absent one clears it, while an absent rotation or focus point
// keeps the current one.
void PhotoViewController::updateMultiple(QPointF position, std::optional<double> scale,
                                         std::optional<double> rotation,
                                         std::optional<QPointF> rotationFocusPoint) {
    prevValue_ = value();
    setValue({.position = position,
              .scale = scale,
              .rotation = rotation.value_or(value().rotation),
              .rotationFocusPoint =
                  rotationFocusPoint ? rotationFocusPoint : value().rotationFocusPoint});
}

void PhotoViewController::setScaleInvisibly(std::optional<double> scale) {
    if (scale == value().scale) return;
    prevValue_ = value();
    PhotoViewControllerValue next = value();
    next.scale = scale;
    notifier_.updateIgnoring(next);
}

void PhotoViewController::dispose() {
    if (disposed_) return;
    disposed_ = true;
    output_.close();
    notifier_.dispose();
}

PhotoViewScaleStateController::PhotoViewScaleStateController(QObject* context) : output_(context) {
    notifier_.addListener([this] { output_.add(notifier_.value()); });
    output_.add(notifier_.value());
}

PhotoViewScaleStateController::~PhotoViewScaleStateController() {
    dispose();
}

void PhotoViewScaleStateController::setInvisibly(PhotoViewScaleState state) {
    if (state == scaleState()) return;
    prev_ = scaleState();
    notifier_.updateIgnoring(state);
}

bool PhotoViewScaleStateController::isZooming() const {
    return scaleState() == PhotoViewScaleState::zoomedIn ||
           scaleState() == PhotoViewScaleState::zoomedOut;
}

void PhotoViewScaleStateController::dispose() {
    if (disposed_) return;
    disposed_ = true;
    output_.close();
    notifier_.dispose();
}

}  // namespace quillon
