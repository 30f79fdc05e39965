#pragma once

#include <QElapsedTimer>

#include "app/UI/ChartWindow/gesture_clock.h"

namespace quillon {

// The gesture clock of a running window: engine timers, so the timeouts of the detector, the
// zoom, the inertia and the repaint cap run with the window's engine current.
class EngineGestureClock final : public GestureClock {
  public:
    EngineGestureClock() { elapsed_.start(); }

    Time now() const override { return Time(elapsed_.nsecsElapsed() / 1000); }
    std::unique_ptr<Timer> start(std::chrono::milliseconds delay,
                                 std::function<void()> call) override;

  private:
    QElapsedTimer elapsed_;
};

}  // namespace quillon
