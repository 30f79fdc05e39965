/*
 * Runs the timing of an ink splash but paints it with zero alpha, so no ink shows. One animation
 * carries a radius that stays at its target, the other a fade that decides when the splash ends.
 * confirm() and cancel() both start the fade, and its natural end disposes the splash.
 */
#include "app/UI/common/dialogs/custom_splash.h"

#include <QPainter>
#include <QPointer>
#include <QWidget>

#include "app/PCData/skin_mgr.h"
#include "engine/core/bound.h"

namespace quillon {
namespace {
constexpr int kFadeMs = 200;
// Once confirmed, the radius takes 10 ms per logical pixel.
constexpr double kConfirmedPxPerMs = 0.1;
}  // namespace

CustomSplash::CustomSplash(QWidget* surface, QRectF box, QPointF position, QColor color,
                           std::function<void()> removed)
    : InkSplashFeature(surface, position, box, std::move(removed)), _color(color) {
    // Always contained: the target radius reaches the farthest corner of the box.
    _targetRadius = inkTargetRadius(box, position);
    // The surface may be deleted while an animation still ticks; the guarded pointer then makes
    // the repaint do nothing.
    QPointer<QWidget> target(surface);
    auto repaint = [target] {
        if (target) target->update();
    };
    // Start and end are equal, so the radius has its full size from the first frame.
    _radiusController.setStartValue(_targetRadius);
    _radiusController.setEndValue(_targetRadius);
    _radiusController.setDuration(1);
    engine::connectBound(&_radiusController, &QVariantAnimation::valueChanged, this, repaint);
    _fadeController.setStartValue(0.0);
    _fadeController.setEndValue(1.0);
    _fadeController.setDuration(kFadeMs);
    engine::connectBound(&_fadeController, &QVariantAnimation::valueChanged, this, repaint);
    engine::connectBound(&_fadeController, &QAbstractAnimation::stateChanged, this,
                         [this](QAbstractAnimation::State state, QAbstractAnimation::State) {
                             _handleAlphaStatusChanged(state);
                         });
    _radiusController.start();
}

void CustomSplash::confirm() {
    // start() does nothing on a running animation, hence the stop first. A target radius of 50
    // gives 50 / 0.1 = 500 ms.
    _radiusController.stop();
    _radiusController.setDuration(static_cast<int>(_targetRadius / kConfirmedPxPerMs));
    _radiusController.start();
    _fadeController.start();
}

void CustomSplash::cancel() {
    // A fade already running from confirm() simply carries on, as start() does not rewind it.
    if (!disposed()) _fadeController.start();
}

void CustomSplash::_handleAlphaStatusChanged(QAbstractAnimation::State state) {
    // Stopped is also reported for a fade cut short, so only one that reached its full 200 ms
    // disposes the splash.
    if (state == QAbstractAnimation::Stopped && _fadeController.currentTime() >= kFadeMs) dispose();
}

void CustomSplash::paint(QPainter& painter) const {
    QColor color = _color;
    color.setAlpha(0);
    painter.save();
    painter.setClipRect(_box);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const double radius = _radiusController.currentValue().toDouble();
    painter.drawEllipse(_position, radius, radius);
    painter.restore();
}

std::unique_ptr<InkSplashFeature> CustomSplashFactory::create(QWidget* surface, QRectF box,
                                                              QPointF position, QColor,
                                                              const InkShape&,
                                                              std::function<void()> removed) const {
    return std::make_unique<CustomSplash>(surface, box, position, SkinMgr::PrimaryBg(),
                                          std::move(removed));
}

}  // namespace quillon
