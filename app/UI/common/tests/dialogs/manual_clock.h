/*
 * Replaces the controls' timers with ones that follow a clock moved by hand, so timed behaviour
 * runs without waiting. Once installed, the factory makes timers that enter themselves in the
 * clock's list, and advance fires those that fall due. The factory and the timers refer to the
 * clock, so it must outlive their use.
 */
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "app/UI/common/basics/ui_timer.h"

namespace quillon::testing {

// Time for the controls' timers that only moves when the test says so.
class ManualClock {
  public:
    using ms = std::chrono::milliseconds;

    void install() {
        UiTimers::setFactory([this](QObject*) { return std::make_unique<Timer>(*this); });
    }
    ms now() const { return now_; }
    // Runs every timer that falls due up to now + step, in time order.
    void advance(ms step) {
        const ms end = now_ + step;
        // Searches afresh each round, as a callback may start, stop or destroy timers.
        for (;;) {
            Timer* next = nullptr;
            for (Timer* t : timers_)
                if (t->active_ && t->due_ <= end && (!next || t->due_ < next->due_)) next = t;
            if (!next) break;
            now_ = next->due_;
            if (next->repeat_)
                next->due_ += next->interval_;
            else
                next->active_ = false;
            // Copied, because the callback may restart or destroy its own timer.
            auto fire = next->fire_;
            if (fire) fire();
        }
        now_ = end;
    }

  private:
    class Timer : public UiTimer {
      public:
        explicit Timer(ManualClock& clock) : clock_(clock) { clock_.timers_.push_back(this); }
        ~Timer() override {
            auto& all = clock_.timers_;
            all.erase(std::remove(all.begin(), all.end(), this), all.end());
        }
        void start(ms interval, bool repeat, std::function<void()> fire) override {
            interval_ = interval;
            repeat_ = repeat;
            fire_ = std::move(fire);
            due_ = clock_.now_ + interval;
            active_ = true;
        }
        void stop() override { active_ = false; }
        bool isActive() const override { return active_; }

        ManualClock& clock_;
        ms interval_{0};
        ms due_{0};
        bool repeat_ = false;
        bool active_ = false;
        std::function<void()> fire_;
    };

    ms now_{0};
    std::vector<Timer*> timers_;
};

}  // namespace quillon::testing
