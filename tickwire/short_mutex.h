#pragma once

#include <atomic>

namespace tickwire {

// A mutex for the short sections of the receive queues (a few hundred pointers moved at most).
// A thread that finds it held spins for a while before it sleeps: a socket's I/O thread and a
// polling window meet on these locks once per read, and putting either to sleep and waking it
// again costs far more than the wait itself. Meets the Lockable requirements.
class ShortMutex {
  public:
    ShortMutex() = default;
    ShortMutex(const ShortMutex&) = delete;
    ShortMutex& operator=(const ShortMutex&) = delete;

    void lock() {
        if (!try_lock()) lockContended();
    }
    bool try_lock() {
        int expected = kFree;
        return state_.compare_exchange_strong(expected, kHeld, std::memory_order_acquire,
                                              std::memory_order_relaxed);
    }
    void unlock() {
        if (state_.exchange(kFree, std::memory_order_release) == kHeldWithSleepers)
            state_.notify_one();
    }

  private:
    static constexpr int kFree = 0;
    static constexpr int kHeld = 1;
    static constexpr int kHeldWithSleepers = 2;
    // Some microseconds of spinning: longer than the sections guarded, much shorter than a
    // sleep and wake-up.
    static constexpr int kSpins = 2000;

    void lockContended();

    std::atomic<int> state_{kFree};
};

}  // namespace tickwire
