#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QThreadPool>

namespace quillon::engine::testing {

// Whether one of the toolkit's pool threads still runs (Linux names each thread; elsewhere
// nothing is seen and nobody waits).
inline bool poolThreadsRunning() {
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        if (name.open(QIODevice::ReadOnly) && name.readAll().startsWith("Thread (pooled)"))
            return true;
    }
    return false;
}

// What a test program does after its last test, before its application object goes, so that
// the leak check at exit reads only what was really lost. The application's end drops the
// events still queued, so what a test left to deleteLater is freed first. The pool threads
// (the raster engine fills large areas on them) let go of their own state only as they exit,
// after the pool has let them go: the program waits for them, within a bound.
inline void settleBeforeExit() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThreadPool::globalInstance()->waitForDone();
    const QDeadlineTimer bound(2000);
    while (poolThreadsRunning() && !bound.hasExpired())
        QThread::msleep(1);
}

}  // namespace quillon::engine::testing
