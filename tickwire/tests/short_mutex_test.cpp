#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <vector>

#include "loopback_util.h"
#include "tickwire/read_mostly_lock.h"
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

// Writers change two values that readers must always find equal; writers count their rounds in
// plain variables, which only the lock keeps whole. With more reader threads than the lock keeps
// per-thread marks for, the last ones count themselves in the shared counter.
TEST(ReadMostlyLock, WritersKeepOutReadersAndEachOther) {
    constexpr int kWriters = 2;
    struct Case {
        int readers;
        int rounds;
    };
    // A writer waits for each reader inside in turn, and with more threads than processors one
    // is often off its processor: the crowded case takes fewer rounds.
    for (const Case& test : {Case{4, 20000}, Case{72, 200}}) {
        SCOPED_TRACE(test.readers);
        const int readers = test.readers;
        const int rounds = test.rounds;
        ReadMostlyLock lock;
        long first = 0;
        long second = 0;
        std::atomic<bool> writing{true};
        std::atomic<long> torn{0};
        std::atomic<long> reads{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < readers; ++t) {
            threads.emplace_back([&] {
                while (writing.load(std::memory_order_relaxed)) {
                    std::shared_lock shared(lock);
                    if (first != second) torn.fetch_add(1);
                    reads.fetch_add(1, std::memory_order_relaxed);
                }
            });
        }
        std::vector<std::thread> writers;
        for (int t = 0; t < kWriters; ++t) {
            writers.emplace_back([&] {
                for (int i = 0; i < rounds; ++i) {
                    std::unique_lock exclusive(lock);
                    ++first;
                    if (i % 64 == 0) std::this_thread::yield();
                    ++second;
                }
            });
        }
        for (auto& writer : writers)
            writer.join();
        writing.store(false);
        for (auto& thread : threads)
            thread.join();
        EXPECT_EQ(torn.load(), 0);
        EXPECT_GT(reads.load(), 0);
        EXPECT_EQ(first, long{kWriters} * rounds);
        EXPECT_EQ(second, first);
    }
}

// A writer waits for the reader inside; a reader that comes while the writer waits or works is
// not let in before the writer has left, and both get through once the way is clear.
TEST(ReadMostlyLock, AWriterWaitsForTheReaderInsideAndLaterReadersForIt) {
    ReadMostlyLock lock;
    lock.lock_shared();
    std::atomic<bool> writerIn{false};
    std::atomic<bool> writerDone{false};
    std::atomic<bool> readerSawWriter{false};
    std::atomic<bool> readerDone{false};
    std::thread writer([&] {
        std::unique_lock exclusive(lock);
        writerIn.store(true);
        std::this_thread::sleep_for(20ms);
        writerIn.store(false);
        writerDone.store(true);
    });
    std::this_thread::sleep_for(30ms);
    std::thread lateReader([&] {
        std::shared_lock shared(lock);
        readerSawWriter.store(writerIn.load());
        readerDone.store(true);
    });
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(writerIn.load());
    EXPECT_FALSE(writerDone.load());
    lock.unlock_shared();
    EXPECT_TRUE(waitUntil([&] { return writerDone.load() && readerDone.load(); }));
    writer.join();
    lateReader.join();
    EXPECT_FALSE(readerSawWriter.load());
    // Free again for both kinds.
    lock.lock_shared();
    lock.unlock_shared();
    lock.lock();
    lock.unlock();
}

}  // namespace
}  // namespace tickwire::testing
