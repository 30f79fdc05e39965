#pragma once

#include <QElapsedTimer>
#include <functional>
#include <memory>
#include <vector>
#include "engine/core/bound.h"

namespace quillon {

enum class AnimationStatus { dismissed, forward, reverse, completed };

// A value between 0 and 1 that changes over time, with listeners for its value and its status.
class Animation {
  public:
    virtual ~Animation() = default;
    virtual double value() const = 0;
    virtual AnimationStatus status() const = 0;
    bool isDismissed() const { return status() == AnimationStatus::dismissed; }
    bool isCompleted() const { return status() == AnimationStatus::completed; }

    virtual int addListener(std::function<void()> listener);
    virtual void removeListener(int id);
    virtual int addStatusListener(std::function<void(AnimationStatus)> listener);
    virtual void removeStatusListener(int id);

    // Shared animation that stands at 0, dismissed, for ever.
    static std::shared_ptr<Animation> alwaysDismissed();

  protected:
    void notifyListeners();
    void notifyStatusListeners(AnimationStatus status);

  private:
    template <class F>
    struct Slot {
        int id;
        F fn;
    };
    std::vector<Slot<std::function<void()>>> _listeners;
    std::vector<Slot<std::function<void(AnimationStatus)>>> _statusListeners;
    int _nextId = 1;
};

// Runs 0 → 1 (forward) and 1 → 0 (reverse) over its durations, ticking on the UI thread.
class AnimationController : public Animation {
  public:
    explicit AnimationController(int durationMs, int reverseDurationMs = -1);
    ~AnimationController() override;

    double value() const override { return _value; }
    AnimationStatus status() const override { return _status; }
    bool isAnimating() const { return _timer.isActive(); }

    void forward();
    void reverse();
    // Jumps to a value and stops; status becomes completed at 1, dismissed at 0.
    void setValue(double value);
    void stop();
    void setDuration(int ms) { _duration = ms; }

  private:
    void _run(double target, AnimationStatus running);
    void _tick();
    void _setStatus(AnimationStatus status);

    double _value = 0;
    AnimationStatus _status = AnimationStatus::dismissed;
    int _duration;
    int _reverseDuration;
    double _from = 0;
    double _target = 0;
    int _runMs = 0;
    engine::Timer _timer;
    QElapsedTimer _clock;
};

// Forwards whatever animation is plugged in as its parent; keeps the last value without one.
class ProxyAnimation : public Animation {
  public:
    explicit ProxyAnimation(std::shared_ptr<Animation> parent = nullptr);
    ~ProxyAnimation() override;

    double value() const override;
    AnimationStatus status() const override;
    const std::shared_ptr<Animation>& parent() const { return _parent; }
    void setParent(std::shared_ptr<Animation> parent);

  private:
    std::shared_ptr<Animation> _parent;
    int _valueId = 0;
    int _statusId = 0;
    double _lastValue = 0;
    AnimationStatus _lastStatus = AnimationStatus::dismissed;
};

// Follows one animation until a second one reaches the same value, then follows the second.
class TrainHoppingAnimation : public Animation {
  public:
    TrainHoppingAnimation(std::shared_ptr<Animation> currentTrain,
                          std::shared_ptr<Animation> nextTrain,
                          std::function<void()> onSwitchedTrain = {});
    ~TrainHoppingAnimation() override;

    double value() const override { return _currentTrain ? _currentTrain->value() : 0; }
    AnimationStatus status() const override {
        return _currentTrain ? _currentTrain->status() : AnimationStatus::dismissed;
    }
    const std::shared_ptr<Animation>& currentTrain() const { return _currentTrain; }
    void dispose();

  private:
    enum class Mode { minimize, maximize };
    void _attach();
    void _detach();
    void _valueChanged();

    std::shared_ptr<Animation> _currentTrain;
    std::shared_ptr<Animation> _nextTrain;
    std::function<void()> _onSwitchedTrain;
    Mode _mode = Mode::minimize;
    int _valueId = 0;
    int _statusId = 0;
    int _nextValueId = 0;
    double _lastValue = 0;
};

}  // namespace quillon
