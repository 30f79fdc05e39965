#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace quillon {

// Bytes received so far and the total; the total is -1 while the size is unknown.
using NetProgress = std::function<void(std::int64_t received, std::int64_t total)>;

// Cancels a download; copies share the flag. Cancelling cannot be undone: a new token is
// needed for the next download.
class CancelToken {
  public:
    CancelToken() : flag_(std::make_shared<std::atomic<bool>>(false)) {}
    void cancel() { flag_->store(true); }
    bool isCancelled() const { return flag_->load(); }
    const std::shared_ptr<std::atomic<bool>>& flag() const { return flag_; }

  private:
    std::shared_ptr<std::atomic<bool>> flag_;
};

}  // namespace quillon
