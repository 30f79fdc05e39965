#pragma once

#include <QPointF>
#include <array>
#include <cstddef>
#include <optional>

#include "app/UI/ChartWindow/gesture_clock.h"

namespace quillon {

// The velocity of one pointer from its latest positions: a least-squares line through the
// samples of the last 100 ms, up to a pause of more than 40 ms.
class VelocityTracker {
  public:
    struct Estimate {
        QPointF velocity;  // pixels per second
        QPointF offset;    // from the oldest to the newest sample used
    };

    static constexpr std::size_t kHistory = 20;
    static constexpr GestureClock::Time kHorizon = std::chrono::milliseconds(100);
    static constexpr GestureClock::Time kStopped = std::chrono::milliseconds(40);

    void addPosition(GestureClock::Time time, QPointF position);
    // None with fewer than two usable samples, or when the pointer has been still since
    // the newest sample for longer than a pause.
    std::optional<Estimate> estimate(GestureClock::Time now) const;

  private:
    struct Sample {
        GestureClock::Time time{};
        QPointF position;
    };
    std::array<Sample, kHistory> samples_{};
    std::size_t count_ = 0;
    std::size_t next_ = 0;
};

}  // namespace quillon
