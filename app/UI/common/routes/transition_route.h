#pragma once

#include <functional>

#include "app/UI/common/routes/overlay_route.h"
#include "app/UI/common/routes/route_animation.h"

namespace quillon {

class TrainHoppingAnimation;

// A route with a 0..1 transition run forward on push and in reverse on pop; it also follows the
// next route's transition as its secondary animation while that route covers it.
class TransitionRoute : public OverlayRoute {
  public:
    TransitionRoute();
    ~TransitionRoute() override;

    virtual int transitionDuration() const = 0;
    virtual int reverseTransitionDuration() const { return transitionDuration(); }
    // A route of this family is never opaque and always keeps its state.
    bool opaque() const { return false; }
    bool maintainState() const { return true; }

    // Completes with the pop result once the route is disposed.
    engine::Future<QVariant> completed() const { return _completion.future(); }
    AnimationController* controller() const { return _controller.get(); }
    const std::shared_ptr<Animation>& animation() const { return _animation; }
    const std::shared_ptr<ProxyAnimation>& secondaryAnimation() const {
        return _secondaryAnimation;
    }

    void install() override;
    void didPush() override;
    void didAdd() override;
    bool didPop(const QVariant& result) override;
    bool finishedWhenPopped() const override;
    void didPopNext(Route* nextRoute) override;
    void didChangeNext(Route* nextRoute) override;
    void dispose() override;

  protected:
    virtual std::unique_ptr<AnimationController> createAnimationController();
    // The primary animation over the controller; the controller itself by default.
    virtual std::shared_ptr<Animation> createAnimation();

  private:
    void _handleStatusChanged(AnimationStatus status);
    void _updateSecondaryAnimation(Route* nextRoute);
    void _setSecondaryAnimation(std::shared_ptr<Animation> animation,
                                engine::Future<QVariant> completion = {});

    engine::Promise<QVariant> _completion;
    std::shared_ptr<AnimationController> _controller;
    std::shared_ptr<Animation> _animation;
    std::shared_ptr<ProxyAnimation> _secondaryAnimation;
    QVariant _result;
    std::function<void()> _trainHoppingListenerRemover;
    // Guards callbacks that outlive the route (completion futures of other routes).
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace quillon
