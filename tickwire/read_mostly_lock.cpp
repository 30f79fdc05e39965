#include "tickwire/read_mostly_lock.h"

#include <bitset>

#if defined(__linux__)
#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace tickwire {
namespace {

#if defined(__linux__)
// The expedited form interrupts only the processors running this process's threads; it must be
// registered once before use.
bool registerProcessFence() {
    const long commands = syscall(SYS_membarrier, MEMBARRIER_CMD_QUERY, 0, 0);
    if (commands < 0 || (commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED) == 0) return false;
    return syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
}
#endif

bool processFenceAvailable() {
#if defined(__linux__)
    static const bool available = registerProcessFence();
    return available;
#else
    return false;
#endif
}

// A full fence on every thread of the process at once, with a reader's plain fence falling on
// one side of it; without the system's help the readers fence themselves.
void writerFence(bool processFence) {
    std::atomic_thread_fence(std::memory_order_seq_cst);
#if defined(__linux__)
    if (!processFence || syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0) == 0)
        return;
    // Should the registration be missing (a child of fork() may not keep it), register again.
    syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0);
    syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0);
#else
    (void)processFence;
#endif
}

// Which slot index each live thread holds, shared by every lock.
class SlotRegistry {
  public:
    int take(std::size_t count) {
        std::lock_guard lock(mutex_);
        for (std::size_t i = 0; i < count; ++i) {
            if (!used_[i]) {
                used_[i] = true;
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    void give(int index) {
        std::lock_guard lock(mutex_);
        used_[static_cast<std::size_t>(index)] = false;
    }

  private:
    std::mutex mutex_;
    std::bitset<256> used_;
};

SlotRegistry& registry() {
    // Never destroyed: threads may end after the statics are gone.
    static auto* slots = new SlotRegistry;
    return *slots;
}

}  // namespace

ReadMostlyLock::ReadMostlyLock() : processFence_(processFenceAvailable()) {}

int ReadMostlyLock::assignThreadSlot() {
    // Hands the slot back when the thread ends; a thread ends holding no lock.
    struct Holder {
        int index = registry().take(kSlots);
        ~Holder() {
            if (index >= 0) registry().give(index);
            tlSlot = -1;
        }
    };
    thread_local Holder holder;
    tlSlot = holder.index;
    return tlSlot;
}

void ReadMostlyLock::waitForWriter(Slot& slot) {
    for (;;) {
        leave(slot);
        std::uint32_t writer = writer_.load(std::memory_order_relaxed);
        while (writer != 0) {
            writer_.wait(writer, std::memory_order_relaxed);
            writer = writer_.load(std::memory_order_relaxed);
        }
        slot.readers.store(slot.readers.load(std::memory_order_relaxed) + 1,
                           std::memory_order_relaxed);
        readerFence();
        if (writer_.load(std::memory_order_acquire) == 0) return;
    }
}

void ReadMostlyLock::waitForWriterCounted() {
    for (;;) {
        unlockSharedCounted();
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
    writer_.store(1, std::memory_order_relaxed);
    // Every reader that marked its slot before this point is seen below; every later one sees
    // the writer's mark and backs out.
    writerFence(processFence_);
    for (Slot& slot : slots_) {
        std::uint32_t readers = slot.readers.load(std::memory_order_acquire);
        while (readers != 0) {
            slot.readers.wait(readers, std::memory_order_acquire);
            readers = slot.readers.load(std::memory_order_acquire);
        }
    }
    std::uint32_t state = state_.fetch_or(kWriter, std::memory_order_acquire) | kWriter;
    while (state != kWriter) {
        state_.wait(state, std::memory_order_acquire);
        state = state_.load(std::memory_order_acquire);
    }
}

void ReadMostlyLock::unlock() {
    state_.fetch_and(~kWriter, std::memory_order_release);
    state_.notify_all();
    writer_.store(0, std::memory_order_release);
    writer_.notify_all();
    writers_.unlock();
}

}  // namespace tickwire
