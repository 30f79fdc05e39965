#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace tickwire {

// A reader-writer lock for state that every pop reads and that changes only when a socket or a
// key comes or goes. A reader marks itself in a counter of its own thread, on a line no other
// thread writes, and then looks for a writer: no atomic read-modify-write and, where the system
// lets a writer fence every other thread of the process, no fence either (the writer pays for
// both sides). A thread beyond the lock's slots counts itself in one shared counter with an
// atomic add. A writer marks the lock, waits for the readers inside to leave and keeps new ones
// out until it is done; writers wait for one another on a mutex. Meets the Lockable and
// SharedLockable requirements.
class ReadMostlyLock {
  public:
    ReadMostlyLock();
    ReadMostlyLock(const ReadMostlyLock&) = delete;
    ReadMostlyLock& operator=(const ReadMostlyLock&) = delete;

    void lock_shared() {
        const int index = threadSlot();
        if (index < 0) return lockSharedCounted();
        Slot& slot = slots_[static_cast<std::size_t>(index)];
        // Only this thread writes its slot: a plain increment, ordered before the look for a
        // writer by the fence below and the writer's own.
        slot.readers.store(slot.readers.load(std::memory_order_relaxed) + 1,
                           std::memory_order_relaxed);
        readerFence();
        if (writer_.load(std::memory_order_acquire) != 0) waitForWriter(slot);
    }
    void unlock_shared() {
        const int index = threadSlot();
        if (index < 0) return unlockSharedCounted();
        Slot& slot = slots_[static_cast<std::size_t>(index)];
        leave(slot);
    }
    void lock();
    void unlock();

  private:
    static constexpr std::uint32_t kWriter = 0x80000000u;
    static constexpr std::size_t kSlots = 64;

    struct alignas(64) Slot {
        // This thread's shared holds of the lock (more than one only when nested).
        std::atomic<std::uint32_t> readers{0};
    };

    // The calling thread's slot in every lock, or -1 when all are taken by live threads. Inline
    // for the thread's next calls; the first one picks the slot.
    static int threadSlot() {
        const int index = tlSlot;
        return index != kUnassigned ? index : assignThreadSlot();
    }
    static constexpr int kUnassigned = -2;
    static inline thread_local int tlSlot = kUnassigned;
    static int assignThreadSlot();

    // Orders a reader's mark before its look for a writer: only the compiler's order when the
    // writers fence the whole process, a full fence otherwise.
    void readerFence() const {
        if (processFence_)
            std::atomic_signal_fence(std::memory_order_seq_cst);
        else
            std::atomic_thread_fence(std::memory_order_seq_cst);
    }
    void leave(Slot& slot) {
        slot.readers.store(slot.readers.load(std::memory_order_relaxed) - 1,
                           std::memory_order_release);
        readerFence();
        // A writer waiting for this slot is woken; it set its mark before it looked.
        if (writer_.load(std::memory_order_relaxed) != 0) slot.readers.notify_all();
    }
    // Backs out of the slot and sleeps until the writer has left, then enters again.
    void waitForWriter(Slot& slot);
    // The same for a thread without a slot, on the shared counter.
    void lockSharedCounted() {
        if ((state_.fetch_add(1, std::memory_order_acquire) & kWriter) != 0) waitForWriterCounted();
    }
    void unlockSharedCounted() {
        const std::uint32_t before = state_.fetch_sub(1, std::memory_order_release);
        // The last reader out lets a waiting writer in.
        if (before == (kWriter | 1)) state_.notify_all();
    }
    void waitForWriterCounted();

    // True when a writer can fence every thread of the process, so readers need not.
    const bool processFence_;
    std::array<Slot, kSlots> slots_;
    // Set while a writer waits or works.
    alignas(64) std::atomic<std::uint32_t> writer_{0};
    // The writer mark and the number of readers without a slot inside (or backing out).
    std::atomic<std::uint32_t> state_{0};
    std::mutex writers_;
};

}  // namespace tickwire
