#pragma once

#include <QEasingCurve>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "app/UI/common/routes/route_animation.h"
#include "engine/core/singleton.h"

class QObject;

namespace quillon {

class UiTimer;

// The time the controls' animations run on: the steady clock, or a test's own. Frames come from
// the window's UiTimers, so a test that puts both in place steps every animation by hand.
class MotionClock : public engine::Singleton<MotionClock> {
  public:
    using Source = std::function<std::chrono::milliseconds()>;
    static std::chrono::milliseconds now();
    // Null puts the steady clock back.
    static void setSource(Source source);

  private:
    Source source_;
};

// A value between two bounds that moves over time: linear runs to a target (shaped by a curve),
// or a fling on the standard critically damped spring. Status follows the direction of the last
// run: a run upwards ends completed, one downwards dismissed.
class MotionController : public Animation {
  public:
    static constexpr std::chrono::milliseconds kFrame{16};
    // Called when a run ends: true when it reached its end, false when it was stopped or
    // replaced by another run.
    using Done = std::function<void(bool finished)>;

    MotionController(QObject* owner, std::chrono::milliseconds duration, double lower = 0,
                     double upper = 1, double value = 0);
    ~MotionController() override;

    double value() const override { return value_; }
    AnimationStatus status() const override { return status_; }
    bool isAnimating() const;
    double lowerBound() const { return lower_; }
    double upperBound() const { return upper_; }
    std::chrono::milliseconds duration() const { return duration_; }

    // Jumps to a value (held within the bounds) and stops.
    void setValue(double value);
    void forward(Done done = {});
    void reverse(Done done = {});
    // Runs to `target` over `duration` (the controller's own when absent).
    void animateTo(double target, std::optional<std::chrono::milliseconds> duration = {},
                   QEasingCurve curve = QEasingCurve::Linear, Done done = {});
    // Springs towards the upper bound (velocity > 0) or the lower one, starting with `velocity`
    // units per second.
    void fling(double velocity, Done done = {});
    void stop();

  private:
    enum class Kind { none, tween, spring };
    void start(Kind kind, bool upwards, Done done);
    void tick();
    void finish(double value);
    void setStatus(AnimationStatus status);

    std::unique_ptr<UiTimer> timer_;
    std::chrono::milliseconds duration_;
    double lower_;
    double upper_;
    double value_;
    AnimationStatus status_ = AnimationStatus::dismissed;
    Kind kind_ = Kind::none;
    bool upwards_ = true;
    std::chrono::milliseconds startedAt_{0};
    double from_ = 0;
    double to_ = 0;
    double runMs_ = 0;
    QEasingCurve curve_;
    double velocity_ = 0;
    Done done_;
};

// The critically damped spring of flings (mass 1, stiffness 500): its position relative to the
// start after t seconds, for a run from 0 to `distance` with start velocity `velocity`.
double flingSpringPosition(double distance, double velocity, double seconds);

}  // namespace quillon
