#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace tickwire {

// A reader-writer lock for state that every pop reads and that changes only when a socket or a
// key comes or goes. A reader takes and leaves it with one atomic add each, inline: a window
// popping at full speed pays for nothing more. A writer marks it, waits for the readers inside to
// leave and keeps new ones out until it is done; writers wait for one another on a mutex. Meets
// the Lockable and SharedLockable requirements.
class ReadMostlyLock {
  public:
    ReadMostlyLock() = default;
    ReadMostlyLock(const ReadMostlyLock&) = delete;
    ReadMostlyLock& operator=(const ReadMostlyLock&) = delete;

    void lock_shared() {
        if ((state_.fetch_add(1, std::memory_order_acquire) & kWriter) != 0) waitForWriter();
    }
    void unlock_shared() {
        const std::uint32_t before = state_.fetch_sub(1, std::memory_order_release);
        // The last reader out lets a waiting writer in.
        if (before == (kWriter | 1)) state_.notify_all();
    }
    void lock();
    void unlock();

  private:
    static constexpr std::uint32_t kWriter = 0x80000000u;

    // Backs out of the count and sleeps until the writer has left, then enters again.
    void waitForWriter();

    // The writer mark and the number of readers inside (or backing out).
    std::atomic<std::uint32_t> state_{0};
    std::mutex writers_;
};

}  // namespace tickwire
