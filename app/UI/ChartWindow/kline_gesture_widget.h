#pragma once

#include <QPointF>
#include <QWidget>
#include <map>
#include <memory>

#include "app/UI/ChartWindow/kline_gesture_detector.h"

namespace quillon {

// Puts the chart's gesture detector around a child canvas: it watches the child's mouse, touch
// and hover events without taking them from it, and claims wheel events the child leaves.
class KLineGestureWidget : public QWidget {
  public:
    // A wheel notch, in the detector's pixels (downwards positive).
    static constexpr double kPixelsPerNotch = 53;
    static constexpr std::int64_t kMousePointer = 1;

    KLineGestureWidget(QWidget* child, KLineGestureCallbacks callbacks, QWidget* parent = nullptr);
    ~KLineGestureWidget() override;

    QWidget* child() const { return child_; }
    KLineGestureDetector& detector() { return *detector_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    PointerInput inputAt(std::int64_t pointer, QPointF globalPosition, int buttons) const;
    bool handleTouch(QEvent* event);

    QWidget* child_;
    std::unique_ptr<GestureClock> clock_;
    std::unique_ptr<KLineGestureDetector> detector_;
    bool mouseDown_ = false;
};

}  // namespace quillon
