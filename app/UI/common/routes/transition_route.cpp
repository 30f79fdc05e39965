/*
 * Drives a route's own transition and ties its secondary animation to the route above it.
 * install() has to run before a push, add or pop, since these use the controller unchecked. A pop
 * stores its result and starts the reverse run; when that reaches dismissed, the navigator is
 * asked to finalize the route, and dispose() then completes the future with the stored result. A
 * route below that follows this one listens to the same future to let go of it.
 */
#include "app/UI/common/routes/transition_route.h"

namespace quillon {

TransitionRoute::TransitionRoute()
    : _secondaryAnimation(std::make_shared<ProxyAnimation>(Animation::alwaysDismissed())) {}

TransitionRoute::~TransitionRoute() {
    *_alive = false;
    // Takes this route's listener off the next route's animation, which may live on and whose
    // callback holds `this`.
    if (_trainHoppingListenerRemover) _trainHoppingListenerRemover();
}

std::unique_ptr<AnimationController> TransitionRoute::createAnimationController() {
    return std::make_unique<AnimationController>(transitionDuration(), reverseTransitionDuration());
}

std::shared_ptr<Animation> TransitionRoute::createAnimation() {
    return _controller;
}

void TransitionRoute::install() {
    // The controller comes first because createAnimation() returns it by default, and the status
    // listener is attached to what that call gives.
    _controller = createAnimationController();
    _animation = createAnimation();
    _animation->addStatusListener([this](AnimationStatus s) { _handleStatusChanged(s); });
    OverlayRoute::install();
}

void TransitionRoute::didPush() {
    _controller->forward();
}

void TransitionRoute::didAdd() {
    // Jumps to the end, so a route that is added rather than pushed shows no entry run.
    _controller->setValue(1.0);
}

bool TransitionRoute::didPop(const QVariant& result) {
    // Kept until dispose(), where the future is completed with it.
    _result = result;
    _controller->reverse();
    return OverlayRoute::didPop(result);
}

bool TransitionRoute::finishedWhenPopped() const {
    // True when no exit run is left to wait for; otherwise _handleStatusChanged() finalizes the
    // route once the run ends.
    return _controller && _controller->status() == AnimationStatus::dismissed;
}

void TransitionRoute::_handleStatusChanged(AnimationStatus status) {
    // The isActive() test keeps a route that is still in use from being finalized merely because
    // its animation stands at 0.
    if (status == AnimationStatus::dismissed && !isActive() && navigator()) {
        navigator()->finalizeRoute(this);
    }
}

void TransitionRoute::didPopNext(Route* nextRoute) {
    _updateSecondaryAnimation(nextRoute);
    OverlayRoute::didPopNext(nextRoute);
}

void TransitionRoute::didChangeNext(Route* nextRoute) {
    _updateSecondaryAnimation(nextRoute);
    OverlayRoute::didChangeNext(nextRoute);
}

void TransitionRoute::_updateSecondaryAnimation(Route* nextRoute) {
    // The old remover is set aside and run last, so the earlier hop is disposed only after the
    // secondary animation has its new parent. The field is cleared by hand because a moved-from
    // std::function has no specified content.
    std::function<void()> previousRemover = std::move(_trainHoppingListenerRemover);
    _trainHoppingListenerRemover = nullptr;

    auto* next = dynamic_cast<TransitionRoute*>(nextRoute);
    if (next == nullptr || !next->_animation) {
        _setSecondaryAnimation(Animation::alwaysDismissed());
    } else if (!_secondaryAnimation->parent() ||
               _secondaryAnimation->parent() == Animation::alwaysDismissed()) {
        _setSecondaryAnimation(next->_animation, next->completed());
    } else {
        std::shared_ptr<Animation> current = _secondaryAnimation->parent();
        if (auto* hopping = dynamic_cast<TrainHoppingAnimation*>(current.get())) {
            // When a hop is already under way, the new one starts from the animation it follows at
            // present, so hops do not nest.
            current = hopping->currentTrain();
        }
        std::shared_ptr<Animation> nextTrain = next->_animation;
        // Equal values can be swapped without a jump, and a next animation that has ended will not
        // move to meet the current one. Otherwise, with the current at 1 and the next running up
        // from 0, the current is followed until the two meet.
        if (!current || current->value() == nextTrain->value() ||
            nextTrain->status() == AnimationStatus::completed ||
            nextTrain->status() == AnimationStatus::dismissed) {
            _setSecondaryAnimation(nextTrain, next->completed());
        } else {
            auto completion = next->completed();
            // The switch callback needs the hop that is being constructed, so it reads it from
            // this holder, filled in afterwards. If it runs while the holder is still empty, it
            // does nothing.
            auto hoppingHolder = std::make_shared<std::shared_ptr<TrainHoppingAnimation>>();
            auto statusId = std::make_shared<int>(0);
            std::weak_ptr<Animation> weakNext = nextTrain;
            auto runRemover = [this] {
                if (_trainHoppingListenerRemover) {
                    // Moved out and cleared before the call, so a nested call finds no remover and
                    // the clean-up runs once.
                    auto r = std::move(_trainHoppingListenerRemover);
                    _trainHoppingListenerRemover = nullptr;
                    r();
                }
            };
            *statusId =
                nextTrain->addStatusListener([this, nextTrain = std::weak_ptr<Animation>(nextTrain),
                                              completion, runRemover](AnimationStatus s) {
                    // Covers a next animation that ends before the values meet: the secondary
                    // animation then takes it directly and the hop is dropped.
                    if (s != AnimationStatus::completed && s != AnimationStatus::dismissed) return;
                    if (auto train = nextTrain.lock()) {
                        _setSecondaryAnimation(train, completion);
                        runRemover();
                    }
                });
            _trainHoppingListenerRemover = [weakNext, statusId, hoppingHolder] {
                if (auto train = weakNext.lock()) train->removeStatusListener(*statusId);
                if (*hoppingHolder) (*hoppingHolder)->dispose();
            };
            auto hopping = std::make_shared<TrainHoppingAnimation>(
                current, nextTrain, [this, hoppingHolder, completion, runRemover] {
                    if (!*hoppingHolder) return;
                    _setSecondaryAnimation((*hoppingHolder)->currentTrain(), completion);
                    runRemover();
                });
            *hoppingHolder = hopping;
            _setSecondaryAnimation(hopping, completion);
        }
    }
    if (previousRemover) previousRemover();
}

void TransitionRoute::_setSecondaryAnimation(std::shared_ptr<Animation> animation,
                                             engine::Future<QVariant> completion) {
    _secondaryAnimation->setParent(animation);
    if (!completion.valid()) return;
    std::weak_ptr<Animation> weak = animation;
    completion.then([this, alive = std::weak_ptr<bool>(_alive), weak](const auto&) {
        auto guard = alive.lock();
        // The lock fails once the flag's owner is gone, and the flag itself is false from the
        // start of the destructor; in both cases `this` must not be touched.
        if (!guard || !*guard) return;
        auto followed = weak.lock();
        // By now another route may be followed, and the end of the earlier one must not reset
        // that.
        if (followed && _secondaryAnimation->parent() == followed) {
            _secondaryAnimation->setParent(Animation::alwaysDismissed());
            if (auto* hopping = dynamic_cast<TrainHoppingAnimation*>(followed.get())) {
                hopping->dispose();
            }
        }
    });
}

void TransitionRoute::dispose() {
    if (_controller) _controller->stop();
    OverlayRoute::dispose();
    // Completed last, after the base class has disposed of the route, and only once, so a second
    // dispose() does not complete it again.
    if (!_completion.isCompleted()) _completion.complete(_result);
}

}  // namespace quillon
