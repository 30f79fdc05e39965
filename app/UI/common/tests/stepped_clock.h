#pragma once

#include <chrono>

#include "app/UI/common/basics/ui_timer.h"
#include "app/UI/common/motion/motion_controller.h"
#include "app/UI/common/tests/dialogs/manual_clock.h"

namespace quillon::testing {

// Time for the controls' timers and animations that moves only when the test says so. Install it
// with the window's engine current.
class SteppedClock {
  public:
    using ms = std::chrono::milliseconds;
    void install() {
        clock_.install();
        MotionClock::setSource([this] { return clock_.now(); });
    }
    void uninstall() {
        UiTimers::setFactory(nullptr);
        MotionClock::setSource(nullptr);
    }
    void advance(ms step) { clock_.advance(step); }
    ms now() const { return clock_.now(); }

  private:
    ManualClock clock_;
};

}  // namespace quillon::testing
