/*
 * Supplies timers behind one interface: create() asks the factory if one is set and otherwise
 * wraps an engine timer.
 */
#include "app/UI/common/basics/ui_timer.h"

#include <QPointer>
#include "engine/core/bound.h"

namespace quillon {
namespace {

class QtUiTimer : public UiTimer {
  public:
    // The lambda uses this object, which is sound because the destructor deletes the timer and its
    // connection with it.
    explicit QtUiTimer(QObject* owner) : timer_(new engine::Timer(owner)) {
        QObject::connect(timer_, &engine::Timer::timeout, timer_, [this] {
            if (fire_) {
                // The callback may stop or restart this timer; it runs on a copy.
                auto fire = fire_;
                fire();
            }
        });
    }
    ~QtUiTimer() override { delete timer_.data(); }

    void start(std::chrono::milliseconds interval, bool repeat,
               std::function<void()> fire) override {
        if (!timer_) return;
        fire_ = std::move(fire);
        timer_->setSingleShot(!repeat);
        timer_->start(interval);
    }
    void stop() override {
        if (timer_) timer_->stop();
    }
    bool isActive() const override { return timer_ && timer_->isActive(); }

  private:
    // Reads null once the timer is deleted elsewhere, for instance with its owner; start() and
    // stop() then do nothing.
    QPointer<engine::Timer> timer_;
    std::function<void()> fire_;
};

}  // namespace

std::unique_ptr<UiTimer> UiTimers::create(QObject* owner) {
    const Factory& factory = GetInstance().factory_;
    if (factory) return factory(owner);
    return std::make_unique<QtUiTimer>(owner);
}

void UiTimers::setFactory(Factory factory) {
    // Affects later create() calls only; an empty factory brings the engine timer back.
    GetInstance().factory_ = std::move(factory);
}

}  // namespace quillon
