#pragma once

#include <QPixmap>
#include <QPointF>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/UI/common/images/photo_view_scale.h"

namespace quillon {

class MotionController;
class UiTimer;

// The interactive surface of one decoded picture: drawn centred, moved and scaled by the
// controller's value; drags pan, pinches and the wheel zoom, and after a gesture the picture
// springs back into its limits. Taps and long presses go to the owner.
class PhotoViewCore : public QWidget {
  public:
    static constexpr double kWheelIn = 1.1;
    static constexpr double kWheelOut = 0.9;
    // The wheel's angle for one notch, in eighths of a degree.
    static constexpr double kWheelNotchDelta = 120;
    static constexpr double kGlideVelocity = 400;
    static constexpr double kGlideDistance = 100;
    static constexpr double kFlingVelocity = 0.4;
    static constexpr double kSlop = 4;
    static constexpr std::chrono::milliseconds kLongPress{500};

    PhotoViewCore(QPixmap picture, PhotoViewController* controller,
                  PhotoViewScaleStateController* scaleStateController, ScaleBoundaries boundaries,
                  std::function<void()> onTap, std::function<void()> onLongPress,
                  QWidget* parent = nullptr);
    ~PhotoViewCore() override;

    // A new layout of the view (its size or limits): the scale is recomputed unless zoomed.
    void setBoundaries(ScaleBoundaries boundaries);
    const ScaleBoundaries& boundaries() const { return boundaries_; }
    // The current scale, computed for the scale state when due.
    double scale();
    QPointF position() const;
    // Where the picture is drawn, in the view's coordinates.
    QRectF pictureRect();
    bool isAnimating() const;

    void onScaleStart(QPointF focalPoint);
    void onScaleUpdate(QPointF focalPoint, double gestureScale);
    void onScaleEnd(QPointF velocity);
    // One wheel notch at a point of the view: in (away from the user) or out.
    void onWheelNotch(QPointF point, bool zoomIn);
    // A turn of the wheel in notches, positive away from the user; a part of a notch zooms by
    // that part of a notch's factor, so many small steps add up to whole notches.
    void onWheelTurn(QPointF point, double notches);
    // Forgets a pressed pointer (its drag was taken by the page view).
    void cancelPointer();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void setScale(double scale);
    QPointF clampPosition(QPointF position, std::optional<double> scale = {});
    void updateScaleStateFromNewScale(double newScale);
    void blindScaleListener();
    void animateScale(double from, double to);
    void animatePosition(QPointF from, QPointF to);
    void stopAnimations();
    QPointF releaseVelocity() const;

    QPixmap picture_;
    PhotoViewController* controller_;
    PhotoViewScaleStateController* scaleState_;
    ScaleBoundaries boundaries_;
    std::function<void()> onTap_;
    std::function<void()> onLongPress_;
    bool recompute_ = true;
    QPointF normalizedPosition_;
    double scaleBefore_ = 1;
    std::unique_ptr<MotionController> scaleAnimation_;
    std::unique_ptr<MotionController> positionAnimation_;
    std::pair<double, double> scaleTween_;
    std::pair<QPointF, QPointF> positionTween_;
    PhotoViewController::Id blindListener_ = -1;
    std::int64_t redrawListener_ = -1;

    // The pointer: pressed, then a drag (scale gesture) or a tap or long press.
    std::optional<QPointF> pressAt_;
    bool dragging_ = false;
    bool longPressed_ = false;
    std::unique_ptr<UiTimer> longPress_;
    std::vector<std::pair<QPointF, quint64>> samples_;
    // Two touch points: their starting spread.
    double pinchSpan_ = 0;
    double nativeZoom_ = 1;
};

}  // namespace quillon
