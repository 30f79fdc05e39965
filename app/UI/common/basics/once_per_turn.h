#pragma once

#include <QMetaObject>
#include <QObject>
#include <functional>
#include <utility>

namespace quillon {

// A refresh asked for at quote rate that runs once per turn of the event loop: the asks before
// the turn ends join the one queued. Held as a member of `context`, whose end drops a queued
// run.
class OncePerTurn {
  public:
    OncePerTurn(QObject* context, std::function<void()> run)
        : context_(context), run_(std::move(run)) {}
    OncePerTurn(const OncePerTurn&) = delete;
    OncePerTurn& operator=(const OncePerTurn&) = delete;

    void request() {
        if (queued_) return;
        queued_ = true;
        QMetaObject::invokeMethod(
            context_, [this] { flush(); }, Qt::QueuedConnection);
    }
    // Runs a queued refresh now, for a caller that needs it at once; false when none was asked.
    bool flush() {
        if (!queued_) return false;
        queued_ = false;
        run_();
        return true;
    }
    bool queued() const { return queued_; }

  private:
    QObject* context_;
    std::function<void()> run_;
    bool queued_ = false;
};

}  // namespace quillon
