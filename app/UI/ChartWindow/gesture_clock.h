#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace quillon {

// Time and one-shot timers of the chart gesture detector: engine timers in the canvas, a clock
// moved by hand in tests.
class GestureClock {
  public:
    using Time = std::chrono::microseconds;

    // A pending call; dropping the handle cancels it.
    class Timer {
      public:
        virtual ~Timer() = default;
    };

    virtual ~GestureClock() = default;
    virtual Time now() const = 0;
    // Runs call once after delay. The call stays alive while it runs, even when its own handle is
    // dropped inside it.
    [[nodiscard]] virtual std::unique_ptr<Timer> start(std::chrono::milliseconds delay,
                                                       std::function<void()> call) = 0;
};

}  // namespace quillon
