#include "runner/single_instance.h"

#include <QDir>
#include <QFileInfo>

namespace quillon::runner {

MainInstanceLock::MainInstanceLock(const QString& dir)
    : lock_(QDir(dir).filePath(QString::fromUtf8(kFileName))) {
    // Only a holder that is gone makes a lock stale, however long it has been held.
    lock_.setStaleLockTime(0);
}

bool MainInstanceLock::acquire(std::chrono::milliseconds wait) {
    if (lock_.isLocked()) return true;
    QDir().mkpath(QFileInfo(QDir::cleanPath(lock_.fileName())).absolutePath());
    return lock_.tryLock(static_cast<int>(wait.count()));
}

}  // namespace quillon::runner
