#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/UI/common/routes/navigator.h"
#include "engine/core/singleton.h"

namespace quillon {

// The name of a route, as the root view's history looks routes up: a route class that has a
// name also derives from this.
class RouteName {
  public:
    explicit RouteName(std::string name) : name_(std::move(name)) {}
    virtual ~RouteName() = default;
    const std::string& routeName() const { return name_; }

  private:
    std::string name_;
};

// The name of a route, empty when it has none: a named route, a dialog route's or a pop-up
// panel's settings name.
std::string routeNameOf(const Route* route);

// The routes on the window navigator's stack, in the order they arrived, so that code far from
// the navigator can ask whether a page is open. Listeners hear of every add and remove.
class RouteHistory : public engine::Singleton<RouteHistory> {
  public:
    void add(Route* route);
    // Removes the first equal route when there is one; listeners hear of it either way.
    void remove(Route* route);
    // The first route for which the test holds, or null. A test that changes the history makes
    // the search fail (logged, null).
    Route* filter(const std::function<bool(Route*)>& test);
    // Whether a route named "updatePage" is active and is the navigator's current route.
    bool isCurrentRoute();
    // The active flag of the first route named "SimulatedTransaction"; false without one.
    bool isActive();

    const std::vector<Route*>& routes() const { return routes_; }
    int addListener(std::function<void()> listener);
    void removeListener(int id);

  private:
    void notify();
    std::vector<Route*> routes_;
    std::vector<std::pair<int, std::function<void()>>> listeners_;
    int nextListener_ = 1;
    // Bumped by every change, so a search notices a change made during it.
    unsigned version_ = 0;
};

// The navigator observer of the root view: keeps a history equal to the navigator's stack.
class RouteRecorder final : public NavigatorObserver {
  public:
    explicit RouteRecorder(RouteHistory& history) : history_(history) {}
    void didPush(Route* route, Route* previousRoute) override;
    void didPop(Route* route, Route* previousRoute) override;
    void didRemove(Route* route, Route* previousRoute) override;
    void didReplace(Route* newRoute, Route* oldRoute) override;

  private:
    RouteHistory& history_;
};

}  // namespace quillon
