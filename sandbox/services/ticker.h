#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace quillon::sandbox {

// A thread of its own that runs a step every interval until stop() or destruction; the market
// steps of the gateway services.
class Ticker {
  public:
    Ticker() = default;
    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;
    ~Ticker() { stop(); }

    // Does nothing while it runs.
    void start(std::chrono::milliseconds interval, std::function<void()> step) {
        if (thread_.joinable()) return;
        stopping_ = false;
        thread_ = std::thread([this, interval, step = std::move(step)] {
            std::unique_lock lock(mutex_);
            while (!wake_.wait_for(lock, interval, [this] { return stopping_; })) {
                lock.unlock();
                step();
                lock.lock();
            }
        });
    }
    void stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

  private:
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
};

}  // namespace quillon::sandbox
