/*
 * Drives timer-dependent code in tests without real waiting. Starting a timer queues an entry and
 * hands back a handle; the two share one flag, which is cleared when the handle is destroyed or
 * the timer fires. Advancing the time runs the due callbacks and discards entries whose flag is
 * cleared.
 */
#pragma once

#include <algorithm>
#include <vector>

#include "app/UI/ChartWindow/gesture_clock.h"

namespace quillon::testing {

// Time moves only when the test says so; timers due by then fire in order.
class FakeGestureClock : public GestureClock {
  public:
    Time now() const override { return now_; }

    std::unique_ptr<Timer> start(std::chrono::milliseconds delay,
                                 std::function<void()> call) override {
        auto alive = std::make_shared<bool>(true);
        pending_.push_back({now_ + delay, seq_++, alive, std::move(call)});
        return std::make_unique<Handle>(alive);
    }

    void advance(std::chrono::milliseconds by) {
        const Time until = now_ + by;
        // Searches afresh on each pass because a callback may start or drop timers; one it starts
        // that falls due within the span fires in the same advance.
        for (;;) {
            std::erase_if(pending_, [](const Entry& e) { return !*e.alive; });
            auto next = std::min_element(pending_.begin(), pending_.end(), [](auto& a, auto& b) {
                return a.due != b.due ? a.due < b.due : a.seq < b.seq;
            });
            if (next == pending_.end() || next->due > until) break;
            // The callback sees its own due time, not the end of the span.
            now_ = next->due;
            *next->alive = false;
            // Kept here while it runs: it may drop its own handle.
            const std::function<void()> call = std::move(next->call);
            call();
        }
        now_ = until;
    }

    // Dropped timers stay queued until the next advance, so only live ones are counted.
    std::size_t pendingCount() const {
        return static_cast<std::size_t>(
            std::count_if(pending_.begin(), pending_.end(), [](auto& e) { return *e.alive; }));
    }

  private:
    struct Entry {
        Time due;
        int seq;
        std::shared_ptr<bool> alive;
        std::function<void()> call;
    };
    struct Handle : Timer {
        explicit Handle(std::shared_ptr<bool> alive) : alive_(std::move(alive)) {}
        ~Handle() override { *alive_ = false; }
        std::shared_ptr<bool> alive_;
    };

    Time now_{};
    int seq_ = 0;
    std::vector<Entry> pending_;
};

}  // namespace quillon::testing
