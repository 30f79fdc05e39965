#include "app/UI/ChartWindow/engine_gesture_clock.h"

#include "engine/core/bound.h"

namespace quillon {
namespace {

class Pending final : public GestureClock::Timer {
  public:
    Pending(std::chrono::milliseconds delay, std::function<void()> call)
        : timer_(new engine::Timer()) {
        timer_->setSingleShot(true);
        QObject::connect(timer_, &QTimer::timeout, timer_, std::move(call));
        timer_->start(delay);
    }
    // Dropped inside its own call too: the timer goes once that call has returned.
    ~Pending() override {
        timer_->stop();
        timer_->deleteLater();
    }

  private:
    engine::Timer* timer_;
};

}  // namespace

std::unique_ptr<GestureClock::Timer> EngineGestureClock::start(std::chrono::milliseconds delay,
                                                               std::function<void()> call) {
    return std::make_unique<Pending>(delay, std::move(call));
}

}  // namespace quillon
