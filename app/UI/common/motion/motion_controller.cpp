/*
 * Moves a value between two bounds over time and reports each change to listeners. Every run goes
 * through start, which ends the run before it, and then advances in timer ticks until finish puts
 * the value on its end. Progress is worked out from the clock and not from the number of ticks, so
 * late frames do not lengthen a run. The end callback is taken out of its field before it is
 * called, so it is called at most once.
 */
#include "app/UI/common/motion/motion_controller.h"

#include <algorithm>
#include <cmath>

#include "app/UI/common/basics/ui_timer.h"

namespace quillon {
namespace {

using std::chrono::milliseconds;

// The spring of the toolkit's fling: mass 1, stiffness 500, damping ratio 1. It aims a little
// past the bound and counts as arrived within that margin.
constexpr double kSpringOmega = 22.360679774997898;  // sqrt(500)
constexpr double kFlingTolerance = 0.01;

}  // namespace

milliseconds MotionClock::now() {
    const Source& source = GetInstance().source_;
    if (source) return source();
    return std::chrono::duration_cast<milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

void MotionClock::setSource(Source source) {
    GetInstance().source_ = std::move(source);
}

double flingSpringPosition(double distance, double velocity, double seconds) {
    // x(t) = distance + (c1 + c2 t) e^(-ωt) with x(0) = 0 and x'(0) = velocity.
    const double c1 = -distance;
    // Follows from the start velocity: x'(0) = c2 - ωc1 must equal velocity.
    const double c2 = velocity + kSpringOmega * c1;
    return distance + (c1 + c2 * seconds) * std::exp(-kSpringOmega * seconds);
}

MotionController::MotionController(QObject* owner, milliseconds duration, double lower,
                                   double upper, double value)
    : timer_(UiTimers::create(owner)),
      duration_(duration),
      lower_(lower),
      upper_(upper),
      value_(std::clamp(value, lower, upper)) {
    // A start value below the upper bound, even one between the bounds, keeps the default
    // dismissed.
    if (value_ >= upper_) status_ = AnimationStatus::completed;
}

MotionController::~MotionController() {
    // Dropped without a call: destroying the controller reports nothing to the run's owner.
    done_ = {};
    timer_->stop();
}

bool MotionController::isAnimating() const {
    return kind_ != Kind::none;
}

void MotionController::setValue(double value) {
    // A run in progress gets its callback with false before the value jumps.
    stop();
    value_ = std::clamp(value, lower_, upper_);
    notifyListeners();
    // A value strictly between the bounds leaves the status as it was.
    if (value_ == upper_) {
        setStatus(AnimationStatus::completed);
    } else if (value_ == lower_) {
        setStatus(AnimationStatus::dismissed);
    }
}

void MotionController::forward(Done done) {
    animateTo(upper_, {}, QEasingCurve::Linear, std::move(done));
}

void MotionController::reverse(Done done) {
    animateTo(lower_, {}, QEasingCurve::Linear, std::move(done));
}

void MotionController::animateTo(double target, std::optional<milliseconds> duration,
                                 QEasingCurve curve, Done done) {
    target = std::clamp(target, lower_, upper_);
    const double range = upper_ - lower_;
    from_ = value_;
    to_ = target;
    curve_ = curve;
    // Without an explicit duration the run takes the share of the whole that it covers.
    runMs_ = duration ? static_cast<double>(duration->count())
             : range > 0
                 ? static_cast<double>(duration_.count()) * std::abs(target - value_) / range
                 : 0;
    start(Kind::tween, target >= value_, std::move(done));
}

void MotionController::fling(double velocity, Done done) {
    from_ = value_;
    // A velocity of exactly 0 springs upwards.
    upwards_ = velocity >= 0;
    // The spring only creeps up on its target, so the target lies just past the bound: with an
    // upper bound of 1 it aims at 1.01 and is done once it passes 1.
    to_ = upwards_ ? upper_ + kFlingTolerance : lower_ - kFlingTolerance;
    velocity_ = velocity;
    start(Kind::spring, upwards_, std::move(done));
}

void MotionController::start(Kind kind, bool upwards, Done done) {
    // A run replaced by this one ends unfinished.
    if (Done previous = std::exchange(done_, {})) previous(false);
    timer_->stop();
    kind_ = kind;
    upwards_ = upwards;
    done_ = std::move(done);
    startedAt_ = MotionClock::now();
    setStatus(upwards ? AnimationStatus::forward : AnimationStatus::reverse);
    // A run with no time or no distance ends at once, yet still passes through the running status,
    // so status listeners see both changes. This also keeps tick from dividing by zero.
    if (kind == Kind::tween && (runMs_ <= 0 || from_ == to_)) {
        finish(to_);
        return;
    }
    timer_->start(kFrame, true, [this] { tick(); });
}

void MotionController::tick() {
    const double elapsed = static_cast<double>((MotionClock::now() - startedAt_).count());
    if (kind_ == Kind::tween) {
        const double t = std::min(1.0, elapsed / runMs_);
        if (t >= 1.0) return finish(to_);
        value_ = from_ + (to_ - from_) * curve_.valueForProgress(t);
        notifyListeners();
        return;
    }
    const double moved = flingSpringPosition(to_ - from_, velocity_, elapsed / 1000);
    const double x = from_ + moved;
    // Ends on the exact bound, not on the target beyond it.
    if (std::abs(x - to_) < kFlingTolerance) return finish(upwards_ ? upper_ : lower_);
    // A fast fling can overshoot; the clamp keeps that from showing.
    value_ = std::clamp(x, lower_, upper_);
    notifyListeners();
}

void MotionController::finish(double value) {
    timer_->stop();
    // The run counts as over before listeners are told of the last value, so isAnimating is
    // already false for them.
    kind_ = Kind::none;
    value_ = std::clamp(value, lower_, upper_);
    notifyListeners();
    // Taken out before the status changes: a status listener that starts a new run would otherwise
    // have this callback called with false.
    Done done = std::exchange(done_, {});
    setStatus(upwards_ ? AnimationStatus::completed : AnimationStatus::dismissed);
    if (done) done(true);
}

void MotionController::stop() {
    // Without a run there is nothing to report. Otherwise the value and the status stay where the
    // run left them, so a stopped run still reads forward or reverse.
    if (kind_ == Kind::none) return;
    timer_->stop();
    kind_ = Kind::none;
    if (Done done = std::exchange(done_, {})) done(false);
}

void MotionController::setStatus(AnimationStatus status) {
    // Status listeners hear only real changes, so a second run in the same direction does not
    // announce it again while the first is under way.
    if (status == status_) return;
    status_ = status;
    notifyStatusListeners(status);
}

}  // namespace quillon
