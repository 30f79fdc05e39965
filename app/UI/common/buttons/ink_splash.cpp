/*
 * Grows and fades the ink circle that a press leaves on a surface, and finds the factory that
 * makes it. A splash starts growing slowly as soon as it is built. confirm() hurries the growth
 * and starts the fade, while cancel() starts the fade alone. The end of the fade calls dispose(),
 * whose callback lets the owner drop the splash. Factories are kept as a dynamic property on
 * widgets and looked up by walking from a widget through its parents.
 */
#include "app/UI/common/buttons/ink_splash.h"
#include "engine/core/bound.h"

#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <cmath>

namespace quillon {
namespace {

constexpr int kUnconfirmedSplashMs = 1000;
constexpr int kSplashFadeMs = 200;
// Logical pixels per millisecond once the press is confirmed.
constexpr double kSplashConfirmedVelocity = 1.0;
constexpr const char* kSplashFactoryProperty = "quillonSplashFactory";

// Wraps the shared pointer in a type of its own, so it can be stored in a QVariant property and
// recognised when read back.
struct FactoryHolder {
    std::shared_ptr<const SplashFactory> factory;
};

}  // namespace
}  // namespace quillon

// The macro has to stand at global scope, hence the closed and reopened namespace around it.
Q_DECLARE_METATYPE(quillon::FactoryHolder)

namespace quillon {

// The path is built anew for the box passed in, so one shape keeps fitting a surface that changes
// size.
InkShape roundedRectInkShape(double radius) {
    return [radius](const QRectF& box) {
        QPainterPath path;
        path.addRoundedRect(box, radius, radius);
        return path;
    };
}

// For a 30 by 40 box, a press in a corner gives 50 and one in the centre gives 25.
double inkTargetRadius(QRectF box, QPointF position) {
    double farthest = 0;
    for (const QPointF corner :
         {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()}) {
        farthest =
            std::max(farthest, std::hypot(corner.x() - position.x(), corner.y() - position.y()));
    }
    return std::ceil(farthest);
}

InkSplashFeature::InkSplashFeature(QWidget* surface, QPointF position, QRectF box,
                                   std::function<void()> removed)
    : _position(position), _box(box), _surface(surface), _removed(std::move(removed)) {}

InkSplashFeature::~InkSplashFeature() = default;

// The flag is set before the callback runs, so a repeated or nested call returns at once and the
// callback runs at most once.
void InkSplashFeature::dispose() {
    if (_disposed) return;
    _disposed = true;
    if (_surface) _surface->update();
    // The callback may destroy this feature: nothing of it is touched afterwards.
    if (auto removed = std::move(_removed)) removed();
}

InkSplash::InkSplash(QWidget* surface, QRectF box, QPointF position, QColor color, InkShape border,
                     std::function<void()> removed)
    : InkSplashFeature(surface, position, box, std::move(removed)),
      _color(color),
      _border(std::move(border)) {
    _targetRadius = inkTargetRadius(box, position);
    // The guarded pointer turns null when the widget is destroyed, so a later animation tick skips
    // the repaint.
    QPointer<QWidget> target(surface);
    auto repaint = [target] {
        if (target) target->update();
    };
    _radius.setStartValue(0.0);
    _radius.setEndValue(_targetRadius);
    _radius.setDuration(kUnconfirmedSplashMs);
    engine::connectBound(&_radius, &QVariantAnimation::valueChanged, this, repaint);
    _alpha.setStartValue(1.0);
    _alpha.setEndValue(0.0);
    _alpha.setDuration(kSplashFadeMs);
    engine::connectBound(&_alpha, &QVariantAnimation::valueChanged, this, repaint);
    engine::connectBound(&_alpha, &QVariantAnimation::finished, this, [this] { dispose(); });
    _radius.start();
}

// The circle goes on from its current radius instead of jumping. With a target of 100 and a radius
// of 20, the remaining 80 pixels take 80 ms at the confirmed velocity. A circle that is already
// full gets the minimum of 1 ms.
void InkSplash::confirm() {
    const double now = _radius.currentValue().toDouble();
    _radius.stop();
    _radius.setStartValue(now);
    _radius.setDuration(
        std::max(1, static_cast<int>((_targetRadius - now) / kSplashConfirmedVelocity)));
    _radius.start();
    // Restarting a running fade would throw the splash back to full opacity.
    if (_alpha.state() != QAbstractAnimation::Running) _alpha.start();
}

void InkSplash::cancel() {
    if (_alpha.state() != QAbstractAnimation::Running) _alpha.start();
}

void InkSplash::paint(QPainter& painter) const {
    const double alpha =
        _alpha.state() == QAbstractAnimation::Running ? _alpha.currentValue().toDouble() : 1.0;
    QColor color = _color;
    // The fade multiplies the colour's own opacity: a half transparent colour halfway through the
    // fade is painted at 0.25.
    color.setAlphaF(static_cast<float>(color.alphaF() * alpha));
    painter.save();
    // This replaces the current clip, so the border has to come second and intersect with it;
    // restore() brings the caller's clip back.
    painter.setClipRect(_box);
    if (_border) painter.setClipPath(_border(_box), Qt::IntersectClip);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const double radius = _radius.currentValue().toDouble();
    painter.drawEllipse(_position, radius, radius);
    painter.restore();
}

std::unique_ptr<InkSplashFeature> InkSplashFactory::create(QWidget* surface, QRectF box,
                                                           QPointF position, QColor color,
                                                           const InkShape& border,
                                                           std::function<void()> removed) const {
    return std::make_unique<InkSplash>(surface, box, position, color, border, std::move(removed));
}

void SplashTheme::setSplashFactory(QWidget* subtree, std::shared_ptr<const SplashFactory> factory) {
    subtree->setProperty(kSplashFactoryProperty,
                         QVariant::fromValue(FactoryHolder{std::move(factory)}));
}

std::shared_ptr<const SplashFactory> SplashTheme::splashFactoryOf(const QWidget* widget) {
    // The nearest factory wins, beginning with the widget itself. A holder with a null factory
    // does not end the search, so setting null on a subtree hands the choice back to its
    // ancestors.
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        const QVariant value = w->property(kSplashFactoryProperty);
        if (value.canConvert<FactoryHolder>()) {
            if (auto factory = value.value<FactoryHolder>().factory) return factory;
        }
    }
    static const auto standard = std::make_shared<const InkSplashFactory>();
    return standard;
}

}  // namespace quillon
