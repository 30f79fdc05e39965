#include "tickwire/read_mostly_lock.h"

namespace tickwire {

void ReadMostlyLock::waitForWriter() {
    for (;;) {
        unlock_shared();
        std::uint32_t state = state_.load(std::memory_order_relaxed);
        while ((state & kWriter) != 0) {
            state_.wait(state, std::memory_order_relaxed);
            state = state_.load(std::memory_order_relaxed);
        }
        if ((state_.fetch_add(1, std::memory_order_acquire) & kWriter) == 0) return;
    }
}

void ReadMostlyLock::lock() {
    writers_.lock();
    std::uint32_t state = state_.fetch_or(kWriter, std::memory_order_acquire) | kWriter;
    while (state != kWriter) {
        state_.wait(state, std::memory_order_acquire);
        state = state_.load(std::memory_order_acquire);
    }
}

void ReadMostlyLock::unlock() {
    state_.fetch_and(~kWriter, std::memory_order_release);
    state_.notify_all();
    writers_.unlock();
}

}  // namespace tickwire
