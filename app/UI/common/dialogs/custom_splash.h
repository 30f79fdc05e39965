#pragma once

#include <QVariantAnimation>

#include "app/UI/common/buttons/ink_splash.h"

namespace quillon {

// A splash that is drawn fully transparent: a surface under CustomSplashFactory shows its
// highlights but no splash, while the splash still runs its timing.
class CustomSplash : public InkSplashFeature {
    Q_OBJECT

  public:
    CustomSplash(QWidget* surface, QRectF box, QPointF position, QColor color,
                 std::function<void()> removed);
    void confirm() override;
    void cancel() override;
    void paint(QPainter& painter) const override;

    QColor color() const { return _color; }
    int radiusDurationMs() const { return _radiusController.duration(); }
    bool fading() const { return _fadeController.state() == QAbstractAnimation::Running; }

  private:
    void _handleAlphaStatusChanged(QAbstractAnimation::State state);
    QColor _color;
    QVariantAnimation _radiusController;
    QVariantAnimation _fadeController;
};

class CustomSplashFactory : public SplashFactory {
  public:
    // Takes the skin's primary background instead of the colour it is given.
    std::unique_ptr<InkSplashFeature> create(QWidget* surface, QRectF box, QPointF position,
                                             QColor color, const InkShape& border,
                                             std::function<void()> removed) const override;
};

}  // namespace quillon
