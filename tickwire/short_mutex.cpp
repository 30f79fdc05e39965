#include "tickwire/short_mutex.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace tickwire {
namespace {

void relax() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#endif
}

}  // namespace

void ShortMutex::lockContended() {
    for (int spin = 0; spin < kSpins; ++spin) {
        if (state_.load(std::memory_order_relaxed) == kFree && try_lock()) return;
        relax();
    }
    // Whoever leaves the lock while it is marked so wakes one sleeper; the woken thread marks it
    // again, as others may still sleep.
    while (state_.exchange(kHeldWithSleepers, std::memory_order_acquire) != kFree)
        state_.wait(kHeldWithSleepers, std::memory_order_relaxed);
}

}  // namespace tickwire
