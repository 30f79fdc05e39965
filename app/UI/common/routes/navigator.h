#pragma once

#include <QObject>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "app/UI/common/routes/overlay.h"
#include "engine/async/future.h"

namespace quillon {

class Navigator;
class Route;

// Hears of every change of a navigator's stack.
class NavigatorObserver {
  public:
    virtual ~NavigatorObserver() = default;
    virtual void didPush(Route* route, Route* previousRoute) = 0;
    virtual void didPop(Route* route, Route* previousRoute) = 0;
    virtual void didRemove(Route* route, Route* previousRoute) = 0;
    virtual void didReplace(Route* newRoute, Route* oldRoute) = 0;
};

// The base of every route a window's navigator holds: the navigator calls these hooks in its
// usual order (install, didPush or didAdd, didChangeNext, ... didPop, dispose).
class Route {
  public:
    Route();
    virtual ~Route();
    Route(const Route&) = delete;
    Route& operator=(const Route&) = delete;

    Navigator* navigator() const { return _navigator; }
    bool isActive() const { return _active; }
    bool isCurrent() const;
    // Completes with the pop result when the route is popped.
    engine::Future<QVariant> popped() const { return _popped.future(); }

    virtual void install() {}
    virtual void didPush() {}
    virtual void didAdd() {}
    // True when the route accepts the pop; the navigator then takes it off the stack.
    virtual bool didPop(const QVariant& result);
    virtual void didComplete(const QVariant& result);
    virtual void didPopNext(Route* nextRoute) { (void)nextRoute; }
    virtual void didChangeNext(Route* nextRoute) { (void)nextRoute; }
    // Answers whether a may-pop request lets this route go.
    virtual bool willPop() { return true; }
    virtual bool finishedWhenPopped() const { return true; }
    virtual void changedInternalState() {}
    virtual void changedExternalState() {}
    virtual void dispose() {}
    virtual const std::vector<OverlayEntry*>& overlayEntries() const;
    // Guards run when the navigator is about to pop this route (a back request); they cannot
    // refuse it.
    int addPopGuard(std::function<void()> guard);
    void removePopGuard(int id);

  private:
    friend class Navigator;
    Navigator* _navigator = nullptr;
    bool _active = false;
    engine::Promise<QVariant> _popped;
    std::vector<std::pair<int, std::function<void()>>> _popGuards;
    int _nextGuard = 1;
};

// The route stack of one engine window. Routes place their layers in the window's overlay; a
// pushed route never opens a top-level window or a nested event loop: push returns a future.
class Navigator : public QObject {
    Q_OBJECT

  public:
    explicit Navigator(QWidget* window);
    ~Navigator() override;

    // The navigator of the window that holds `widget` (made on first use).
    static Navigator* of(QWidget* widget);

    Overlay& overlay() { return *_overlay; }
    engine::Future<QVariant> push(std::unique_ptr<Route> route);
    // Pops the top route unconditionally.
    void pop(const QVariant& result = {});
    // Pops the top route if it lets itself go; true when it did.
    engine::Future<bool> maybePop(const QVariant& result = {});
    bool canPop() const { return !_history.empty(); }
    // Takes a route off the stack wherever it is, without its exit.
    void removeRoute(Route* route);
    // Puts `newRoute` in the place of `oldRoute`; completes with the new route's pop result.
    engine::Future<QVariant> replace(Route* oldRoute, std::unique_ptr<Route> newRoute);
    // Observers are not owned; one removes itself before it goes.
    void addObserver(NavigatorObserver* observer);
    void removeObserver(NavigatorObserver* observer);
    // Called by a route whose exit has finished.
    void finalizeRoute(Route* route);
    const std::vector<std::unique_ptr<Route>>& history() const { return _history; }
    Route* top() const { return _history.empty() ? nullptr : _history.back().get(); }

    bool userGestureInProgress() const { return _userGesture; }
    void setUserGestureInProgress(bool value);

  Q_SIGNALS:
    void userGestureChanged(bool inProgress);

  private:
    void _sweep();
    // Observers may leave while they are told.
    template <typename F>
    void _tell(F&& f);
    std::vector<NavigatorObserver*> _observers;
    Overlay* _overlay;
    std::vector<std::unique_ptr<Route>> _history;
    // Popped routes still running their exit.
    std::vector<std::unique_ptr<Route>> _popping;
    // Finalized routes wait here until the current call has unwound.
    std::vector<std::unique_ptr<Route>> _disposed;
    bool _userGesture = false;
};

}  // namespace quillon
