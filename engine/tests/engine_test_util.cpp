/*
 * Turns the Qt event loop for the tests. pumpUntil, drainEvents, deliverPending and wait all go
 * through deliver(), which lifts the caller's Scope for one round and also carries out deferred
 * deletes.
 */
#include "engine/tests/engine_test_util.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

#include "engine/core/engine.h"

namespace quillon::engine::testing {
namespace {

// maxMs < 0: what is pending now.
void deliver(int maxMs) {
    Engine::Scope none(nullptr);
    if (maxMs < 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    else
        QCoreApplication::processEvents(QEventLoop::AllEvents, maxMs);
    // processEvents alone leaves deleteLater objects waiting when no event loop is running, so
    // their deletion is asked for by type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

bool pumpUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout) {
    QElapsedTimer timer;
    timer.start();
    while (!pred()) {
        if (timer.elapsed() > timeout.count()) return pred();
        deliver(10);
        QThread::msleep(1);
    }
    return true;
}

void drainEvents() {
    for (int i = 0; i < 5; ++i)
        deliver(-1);
}

void deliverPending() {
    deliver(-1);
}

void wait(int ms) {
    QDeadlineTimer deadline(ms);
    do {
        // At least 1, so an expired deadline still takes the timed branch.
        deliver(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
        QThread::msleep(1);
    } while (!deadline.hasExpired());
}

}  // namespace quillon::engine::testing
