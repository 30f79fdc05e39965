#pragma once

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>

#include "engine/core/singleton.h"

namespace quillon {

// A timer of the controls (the reminder ticks, a toast's life). Each window makes them through
// its UiTimers, so a test can put a clock of its own in place and run time itself.
class UiTimer {
  public:
    virtual ~UiTimer() = default;
    // Restarts the timer: `fire` runs after `interval`, and every `interval` when `repeat`.
    virtual void start(std::chrono::milliseconds interval, bool repeat,
                       std::function<void()> fire) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

class UiTimers : public engine::Singleton<UiTimers> {
  public:
    // `owner` places a real timer in the engine's tree, so its ticks run in that engine.
    using Factory = std::function<std::unique_ptr<UiTimer>(QObject* owner)>;

    static std::unique_ptr<UiTimer> create(QObject* owner);
    // Null puts the Qt timers back.
    static void setFactory(Factory factory);

  private:
    Factory factory_;
};

}  // namespace quillon
