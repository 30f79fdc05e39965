#pragma once

#include <QLockFile>
#include <QString>
#include <chrono>

namespace quillon::runner {

// One main process per user: a second one beside a running main window would rewrite the
// preference file from its own copy. The lock lives in the writable directory and goes with
// the process, also when it crashes.
class MainInstanceLock {
  public:
    static constexpr const char* kFileName = "main.lock";

    explicit MainInstanceLock(const QString& dir);
    // True when this process now holds the lock; waits up to `wait` for a holder that is ending
    // (a restart starts its successor before it closes).
    bool acquire(std::chrono::milliseconds wait = std::chrono::milliseconds(0));

  private:
    QLockFile lock_;
};

}  // namespace quillon::runner
