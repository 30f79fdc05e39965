#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "loopback_util.h"
#include "tickwire/short_mutex.h"

namespace tickwire::testing {
namespace {

TEST(ShortMutex, KeepsOutEveryOtherThreadUnderContention) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 100000;
    ShortMutex mutex;
    long counter = 0;  // plain on purpose: only the mutex keeps the increments whole
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                std::lock_guard lock(mutex);
                ++counter;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(counter, long{kThreads} * kRounds);
}

// Held far longer than the spinning lasts, so the waiters go to sleep; leaving the lock must wake
// each of them in turn.
TEST(ShortMutex, WakesThreadsThatWentToSleepWaiting) {
    ShortMutex mutex;
    mutex.lock();
    EXPECT_FALSE(mutex.try_lock());
    std::atomic<int> through{0};
    std::vector<std::thread> waiters;
    for (int t = 0; t < 3; ++t) {
        waiters.emplace_back([&] {
            std::lock_guard lock(mutex);
            through.fetch_add(1);
            std::this_thread::sleep_for(5ms);
        });
    }
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(through.load(), 0);
    mutex.unlock();
    EXPECT_TRUE(waitUntil([&] { return through.load() == 3; }));
    for (auto& waiter : waiters)
        waiter.join();
    EXPECT_TRUE(mutex.try_lock());
    mutex.unlock();
}

}  // namespace
}  // namespace tickwire::testing
