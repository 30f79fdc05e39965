/*
 * Supplies the values and statuses that route transitions listen to. AnimationController produces
 * them from a timer and a clock, while ProxyAnimation and TrainHoppingAnimation relay other
 * animations that they share ownership of. A relaying object registers listeners that capture
 * itself, so it unregisters them before it releases or replaces a source. Notifications are
 * synchronous, and at the end of a run value listeners hear the final value before status
 * listeners hear completed or dismissed.
 */
#include "app/UI/common/routes/route_animation.h"

#include <algorithm>
#include "engine/core/bound.h"

namespace quillon {

namespace {

class DismissedAnimation final : public Animation {
  public:
    double value() const override { return 0; }
    AnimationStatus status() const override { return AnimationStatus::dismissed; }
    // It never changes, so listeners are never called and need not be kept.
    int addListener(std::function<void()>) override { return 0; }
    void removeListener(int) override {}
    int addStatusListener(std::function<void(AnimationStatus)>) override { return 0; }
    void removeStatusListener(int) override {}
};

}  // namespace

std::shared_ptr<Animation> Animation::alwaysDismissed() {
    static const std::shared_ptr<Animation> kDismissed = std::make_shared<DismissedAnimation>();
    return kDismissed;
}

// Value and status listeners draw ids from one counter but sit in separate lists, so an id must go
// back to the matching remove method. Removing an unknown id does nothing.
int Animation::addListener(std::function<void()> listener) {
    _listeners.push_back({_nextId, std::move(listener)});
    return _nextId++;
}

void Animation::removeListener(int id) {
    std::erase_if(_listeners, [id](const auto& s) { return s.id == id; });
}

int Animation::addStatusListener(std::function<void(AnimationStatus)> listener) {
    _statusListeners.push_back({_nextId, std::move(listener)});
    return _nextId++;
}

void Animation::removeStatusListener(int id) {
    std::erase_if(_statusListeners, [id](const auto& s) { return s.id == id; });
}

// Listeners may add or remove listeners (or end the animation's owner's interest) while
// running, so each is looked up again before it is called.
void Animation::notifyListeners() {
    // Walks a snapshot of ids. If listeners 1, 2 and 3 are registered and 1 removes 2 and adds 4,
    // this pass calls 1 and 3; 4 waits for the next one.
    std::vector<int> ids;
    for (const auto& s : _listeners)
        ids.push_back(s.id);
    for (int id : ids) {
        auto it = std::find_if(_listeners.begin(), _listeners.end(),
                               [id](const auto& s) { return s.id == id; });
        if (it == _listeners.end()) continue;
        // Calls a copy, because a listener that removes itself would otherwise destroy the
        // function while it runs.
        auto fn = it->fn;
        fn();
    }
}

void Animation::notifyStatusListeners(AnimationStatus status) {
    std::vector<int> ids;
    for (const auto& s : _statusListeners)
        ids.push_back(s.id);
    for (int id : ids) {
        auto it = std::find_if(_statusListeners.begin(), _statusListeners.end(),
                               [id](const auto& s) { return s.id == id; });
        if (it == _statusListeners.end()) continue;
        auto fn = it->fn;
        fn(status);
    }
}

// A negative reverse duration means the same duration both ways.
AnimationController::AnimationController(int durationMs, int reverseDurationMs)
    : _duration(durationMs),
      _reverseDuration(reverseDurationMs < 0 ? durationMs : reverseDurationMs) {
    _timer.setInterval(16);
    _timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&_timer, &engine::Timer::timeout, [this] { _tick(); });
}

AnimationController::~AnimationController() = default;

void AnimationController::forward() {
    _run(1.0, AnimationStatus::forward);
}

void AnimationController::reverse() {
    _run(0.0, AnimationStatus::reverse);
}

// Starts from the current value and scales the time to the distance left: reversing a 300 ms run
// at 0.5 takes 150 ms. Interrupting a transition therefore neither jumps nor changes its speed.
void AnimationController::_run(double target, AnimationStatus running) {
    _timer.stop();
    _from = _value;
    _target = target;
    const int full = running == AnimationStatus::forward ? _duration : _reverseDuration;
    _runMs = static_cast<int>(full * std::abs(target - _value));
    _setStatus(running);
    // With no time or distance left, the run finishes inside this call. It also guarantees that
    // _runMs is above zero when _tick divides by it.
    if (_runMs <= 0 || _value == target) {
        _value = target;
        notifyListeners();
        _setStatus(target >= 1.0 ? AnimationStatus::completed : AnimationStatus::dismissed);
        return;
    }
    _clock.start();
    _timer.start();
}

void AnimationController::_tick() {
    // Progress comes from the clock, not from counting ticks, so late ticks don't stretch the run.
    // Going from 0.5 to 0 in 150 ms, 75 ms gives t = 0.5 and a value of 0.25.
    const double t = std::min(1.0, static_cast<double>(_clock.elapsed()) / _runMs);
    _value = _from + (_target - _from) * t;
    if (t >= 1.0) {
        _value = _target;
        _timer.stop();
    }
    notifyListeners();
    if (t >= 1.0) {
        _setStatus(_target >= 1.0 ? AnimationStatus::completed : AnimationStatus::dismissed);
    }
}

// Ends any run and jumps to the clamped value. A value strictly between 0 and 1 takes its status
// from the direction of the last run, even though the timer is stopped.
void AnimationController::setValue(double value) {
    _timer.stop();
    _value = std::clamp(value, 0.0, 1.0);
    notifyListeners();
    if (_value >= 1.0) {
        _setStatus(AnimationStatus::completed);
    } else if (_value <= 0.0) {
        _setStatus(AnimationStatus::dismissed);
    } else {
        _setStatus(_target >= _from ? AnimationStatus::forward : AnimationStatus::reverse);
    }
}

// Leaves value and status where they are and notifies nobody.
void AnimationController::stop() {
    _timer.stop();
}

void AnimationController::_setStatus(AnimationStatus status) {
    if (status == _status) return;
    _status = status;
    notifyStatusListeners(status);
}

ProxyAnimation::ProxyAnimation(std::shared_ptr<Animation> parent) {
    setParent(std::move(parent));
}

ProxyAnimation::~ProxyAnimation() {
    setParent(nullptr);
}

// Without a parent, the proxy keeps reporting what the last parent showed when it was detached.
double ProxyAnimation::value() const {
    return _parent ? _parent->value() : _lastValue;
}

AnimationStatus ProxyAnimation::status() const {
    return _parent ? _parent->status() : _lastStatus;
}

void ProxyAnimation::setParent(std::shared_ptr<Animation> parent) {
    if (parent == _parent) return;
    // Read before the switch, so that listeners are told only if the new parent really differs.
    // Detaching to null keeps the saved values and so stays silent.
    const double oldValue = value();
    const AnimationStatus oldStatus = status();
    if (_parent) {
        _lastValue = _parent->value();
        _lastStatus = _parent->status();
        _parent->removeListener(_valueId);
        _parent->removeStatusListener(_statusId);
    }
    _parent = std::move(parent);
    if (_parent) {
        _valueId = _parent->addListener([this] { notifyListeners(); });
        _statusId =
            _parent->addStatusListener([this](AnimationStatus s) { notifyStatusListeners(s); });
    }
    if (value() != oldValue) notifyListeners();
    if (status() != oldStatus) notifyStatusListeners(status());
}

// Follows the current animation until the next one meets or crosses it, then follows that one, so
// the value doesn't jump. A next animation requires a current one, which is read unchecked.
TrainHoppingAnimation::TrainHoppingAnimation(std::shared_ptr<Animation> currentTrain,
                                             std::shared_ptr<Animation> nextTrain,
                                             std::function<void()> onSwitchedTrain)
    : _currentTrain(std::move(currentTrain)),
      _nextTrain(std::move(nextTrain)),
      _onSwitchedTrain(std::move(onSwitchedTrain)) {
    if (_nextTrain) {
        // Already equal, so the switch happens here and the callback is not called.
        if (_currentTrain->value() == _nextTrain->value()) {
            _currentTrain = std::move(_nextTrain);
            _nextTrain.reset();
        } else {
            // From 0.8 with the next at 0.2 the mode is maximize: the hop waits until the next
            // value is at least the current one.
            _mode = _currentTrain->value() > _nextTrain->value() ? Mode::maximize : Mode::minimize;
        }
    }
    _lastValue = value();
    _attach();
}

TrainHoppingAnimation::~TrainHoppingAnimation() {
    dispose();
}

void TrainHoppingAnimation::_attach() {
    if (_currentTrain) {
        _valueId = _currentTrain->addListener([this] { _valueChanged(); });
        _statusId = _currentTrain->addStatusListener(
            [this](AnimationStatus s) { notifyStatusListeners(s); });
    }
    if (_nextTrain) _nextValueId = _nextTrain->addListener([this] { _valueChanged(); });
}

void TrainHoppingAnimation::_detach() {
    if (_currentTrain) {
        _currentTrain->removeListener(_valueId);
        _currentTrain->removeStatusListener(_statusId);
    }
    if (_nextTrain) _nextTrain->removeListener(_nextValueId);
}

// Can run more than once, as it does when the destructor follows an explicit call: the pointers
// are null by then and nothing is left to detach.
void TrainHoppingAnimation::dispose() {
    _detach();
    _currentTrain.reset();
    _nextTrain.reset();
    _onSwitchedTrain = {};
}

void TrainHoppingAnimation::_valueChanged() {
    bool hop = false;
    if (_nextTrain) {
        hop = _mode == Mode::minimize ? _nextTrain->value() <= _currentTrain->value()
                                      : _nextTrain->value() >= _currentTrain->value();
        if (hop) {
            // The stored ids belong to the old pair, so they must be given back before the
            // pointers move and _attach overwrites them.
            _detach();
            _currentTrain = std::move(_nextTrain);
            _nextTrain.reset();
            _attach();
            notifyStatusListeners(status());
        }
    }
    // Ticks of the next animation arrive here too; those that leave the followed value unchanged
    // are not passed on.
    if (value() != _lastValue) {
        _lastValue = value();
        notifyListeners();
    }
    if (hop && _onSwitchedTrain) {
        // The callback may dispose this animation, which clears _onSwitchedTrain, so a copy is
        // called, and as the last step.
        auto cb = _onSwitchedTrain;
        cb();
    }
}

}  // namespace quillon
