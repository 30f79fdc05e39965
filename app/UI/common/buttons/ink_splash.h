#pragma once

#include <QColor>
#include <QObject>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QVariantAnimation>
#include <functional>
#include <memory>

class QPainter;
class QWidget;

namespace quillon {

// Outline of an ink surface for a box: highlights fill it and standard splashes clip to it.
using InkShape = std::function<QPainterPath(const QRectF& box)>;
InkShape roundedRectInkShape(double radius);

// A splash painted on an ink surface. It owns its animations and asks the surface to repaint on
// every tick; `removed` runs once when it disposes itself (after its fade, or when cancelled).
class InkSplashFeature : public QObject {
    Q_OBJECT

  public:
    ~InkSplashFeature() override;
    virtual void confirm() = 0;
    virtual void cancel() = 0;
    virtual void paint(QPainter& painter) const = 0;
    void dispose();
    bool disposed() const { return _disposed; }
    double targetRadius() const { return _targetRadius; }

  protected:
    InkSplashFeature(QWidget* surface, QPointF position, QRectF box, std::function<void()> removed);
    QWidget* surface() const { return _surface; }
    QPointF _position;
    QRectF _box;
    double _targetRadius = 0;

  private:
    QWidget* _surface;
    std::function<void()> _removed;
    bool _disposed = false;
};

// Makes the splash of a press; which one a surface uses comes from its theme (SplashTheme).
class SplashFactory {
  public:
    virtual ~SplashFactory() = default;
    virtual std::unique_ptr<InkSplashFeature> create(QWidget* surface, QRectF box, QPointF position,
                                                     QColor color, const InkShape& border,
                                                     std::function<void()> removed) const = 0;
};

// The ordinary splash: a circle of the splash colour growing from the press point, clipped to
// the box (and the border when given), fading after the press is confirmed or cancelled.
class InkSplash : public InkSplashFeature {
    Q_OBJECT

  public:
    InkSplash(QWidget* surface, QRectF box, QPointF position, QColor color, InkShape border,
              std::function<void()> removed);
    void confirm() override;
    void cancel() override;
    void paint(QPainter& painter) const override;

  private:
    QColor _color;
    InkShape _border;
    QVariantAnimation _radius;
    QVariantAnimation _alpha;
};

class InkSplashFactory : public SplashFactory {
  public:
    std::unique_ptr<InkSplashFeature> create(QWidget* surface, QRectF box, QPointF position,
                                             QColor color, const InkShape& border,
                                             std::function<void()> removed) const override;
};

// The splash factory of a widget tree: set on an ancestor, read by every ink surface below it.
// Without one the ordinary InkSplashFactory serves.
class SplashTheme {
  public:
    static void setSplashFactory(QWidget* subtree, std::shared_ptr<const SplashFactory> factory);
    static std::shared_ptr<const SplashFactory> splashFactoryOf(const QWidget* widget);
};

// Radius that covers the whole box from a point: the distance to its farthest corner, rounded up.
double inkTargetRadius(QRectF box, QPointF position);

}  // namespace quillon
