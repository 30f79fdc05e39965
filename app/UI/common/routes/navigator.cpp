/*
 * Owns the route stack of one window and calls each route's hooks as it is pushed, replaced,
 * removed or popped. A popped route moves from _history to _popping while its exit runs;
 * finalizeRoute then disposes it and parks it in _disposed, which a zero-delay timer empties.
 * Removed and replaced routes skip _popping. The future from push or replace ends with the pop
 * result, an empty value on removal or replacement, or a failure if the navigator is destroyed
 * first.
 */
#include "app/UI/common/routes/navigator.h"

#include <algorithm>

#include "app/PCData/log_utils.h"
#include "engine/core/bound.h"

namespace quillon {

Route::Route() = default;
Route::~Route() = default;

bool Route::isCurrent() const {
    return _navigator && _navigator->top() == this;
}

bool Route::didPop(const QVariant& result) {
    didComplete(result);
    return true;
}

void Route::didComplete(const QVariant& result) {
    // The first result wins; later calls leave the completed promise alone.
    if (!_popped.isCompleted()) _popped.complete(result);
}

int Route::addPopGuard(std::function<void()> guard) {
    // Ids count up from 1 and are not reused, so removing an old id can't hit a newer guard.
    _popGuards.emplace_back(_nextGuard, std::move(guard));
    return _nextGuard++;
}

void Route::removePopGuard(int id) {
    std::erase_if(_popGuards, [id](const auto& g) { return g.first == id; });
}

const std::vector<OverlayEntry*>& Route::overlayEntries() const {
    static const std::vector<OverlayEntry*> kNone;
    return kNone;
}

Navigator::Navigator(QWidget* window) : QObject(window), _overlay(new Overlay(window)) {
    setObjectName(QStringLiteral("quillonNavigator"));
}

Navigator::~Navigator() {
    // Out of reach first: whoever hears of an ending route below may ask for the window's
    // navigator again, and must get a new one.
    setObjectName(QString());
    // Both lists are emptied before any hook runs, so code called from dispose finds no top route,
    // and finalizeRoute finds nothing to dispose a second time.
    std::vector<std::unique_ptr<Route>> routes;
    for (auto* list : {&_history, &_popping}) {
        for (auto& r : *list)
            routes.push_back(std::move(r));
        list->clear();
    }
    for (auto& r : routes) {
        r->_active = false;
        r->dispose();
    }
    // The overlay goes only after the routes were disposed, since their layers live in it.
    delete _overlay;
    // Whoever waits on a route still open hears that it ended, as a failure: nothing should be
    // done through this navigator any more.
    for (auto& r : routes) {
        if (!r->_popped.isCompleted())
            r->_popped.complete(
                engine::Failure{"navigatorGone", "the window's navigator went", {}});
    }
}

Navigator* Navigator::of(QWidget* widget) {
    if (widget == nullptr) return nullptr;
    QWidget* window = widget->window();
    // Only direct children count, so the navigator of a dialog nested under this window is not
    // taken for the window's own.
    if (auto* n = window->findChild<Navigator*>(QStringLiteral("quillonNavigator"),
                                                Qt::FindDirectChildrenOnly)) {
        return n;
    }
    return new Navigator(window);
}

engine::Future<QVariant> Navigator::push(std::unique_ptr<Route> route) {
    Route* r = route.get();
    // Read before the new route joins the stack, since top() returns the new one afterwards.
    Route* previous = top();
    r->_navigator = this;
    r->_active = true;
    // The route is on the stack before its hooks run, so isCurrent already holds inside install
    // and didPush.
    _history.push_back(std::move(route));
    r->install();
    r->didPush();
    r->didChangeNext(nullptr);
    if (previous) previous->didChangeNext(r);
    _tell([&](NavigatorObserver* o) { o->didPush(r, previous); });
    return r->popped();
}

template <typename F>
void Navigator::_tell(F&& f) {
    // Iterates over a copy and checks each observer against the live list. One removed by an
    // earlier observer is not called, and one added meanwhile first hears the next change.
    const auto observers = _observers;
    for (NavigatorObserver* o : observers) {
        if (std::find(_observers.begin(), _observers.end(), o) != _observers.end()) f(o);
    }
}

void Navigator::addObserver(NavigatorObserver* observer) {
    if (observer && std::find(_observers.begin(), _observers.end(), observer) == _observers.end())
        _observers.push_back(observer);
}

void Navigator::removeObserver(NavigatorObserver* observer) {
    std::erase(_observers, observer);
}

void Navigator::removeRoute(Route* route) {
    auto it = std::find_if(_history.begin(), _history.end(),
                           [route](const auto& p) { return p.get() == route; });
    if (it == _history.end()) return;
    // Both neighbours are taken before the erase. Removing B from A, B, C tells A that C is next;
    // removing C tells B that nothing is.
    Route* previous = it == _history.begin() ? nullptr : std::prev(it)->get();
    Route* next = std::next(it) == _history.end() ? nullptr : std::next(it)->get();
    std::unique_ptr<Route> owned = std::move(*it);
    _history.erase(it);
    owned->_active = false;
    owned->didComplete({});
    if (previous) previous->didChangeNext(next);
    _tell([&](NavigatorObserver* o) { o->didRemove(route, previous); });
    owned->dispose();
    // Kept alive until control is back in the event loop, because the caller may be running inside
    // this route.
    _disposed.push_back(std::move(owned));
    engine::singleShot(0, this, [this] { _sweep(); });
}

engine::Future<QVariant> Navigator::replace(Route* oldRoute, std::unique_ptr<Route> newRoute) {
    auto it = std::find_if(_history.begin(), _history.end(),
                           [oldRoute](const auto& p) { return p.get() == oldRoute; });
    if (it == _history.end()) {
        LogUtils::e("Navigator: replace of a route that is not on the stack");
        return push(std::move(newRoute));
    }
    Route* r = newRoute.get();
    r->_navigator = this;
    r->_active = true;
    std::unique_ptr<Route> owned = std::move(*it);
    *it = std::move(newRoute);
    owned->_active = false;
    owned->didComplete({});
    r->install();
    r->didAdd();
    // Only a route at the top is told it has no next one; the route beneath, if there is one,
    // hears of its new neighbour either way.
    const bool atTop = top() == r;
    if (atTop) r->didChangeNext(nullptr);
    if (it != _history.begin()) std::prev(it)->get()->didChangeNext(r);
    _tell([&](NavigatorObserver* o) { o->didReplace(r, oldRoute); });
    owned->dispose();
    _disposed.push_back(std::move(owned));
    engine::singleShot(0, this, [this] { _sweep(); });
    return r->popped();
}

void Navigator::pop(const QVariant& result) {
    if (_history.empty()) {
        LogUtils::e("Navigator: pop with no route");
        return;
    }
    Route* r = top();
    // Copied because a guard may remove itself or others while the loop runs.
    auto guards = r->_popGuards;
    for (auto& g : guards)
        g.second();
    // A refusal leaves the route on the stack, though its guards have already run.
    if (!r->didPop(result)) return;
    std::unique_ptr<Route> owned = std::move(_history.back());
    _history.pop_back();
    r->_active = false;
    _popping.push_back(std::move(owned));
    Route* below = top();
    if (below) below->didPopNext(r);
    _tell([&](NavigatorObserver* o) { o->didPop(r, below); });
    // A route that still has an exit to play stays in _popping until it calls finalizeRoute
    // itself.
    if (r->finishedWhenPopped()) finalizeRoute(r);
}

engine::Future<bool> Navigator::maybePop(const QVariant& result) {
    Route* r = top();
    // An empty stack and a refusal both give false.
    if (r == nullptr || !r->willPop()) return engine::Future<bool>::ready(false);
    pop(result);
    return engine::Future<bool>::ready(true);
}

void Navigator::finalizeRoute(Route* route) {
    auto it = std::find_if(_popping.begin(), _popping.end(),
                           [route](const auto& p) { return p.get() == route; });
    // A second call for the same route ends here, so it is disposed once.
    if (it == _popping.end()) return;
    std::unique_ptr<Route> owned = std::move(*it);
    _popping.erase(it);
    owned->dispose();
    // The route may be finalized from inside its own animation's callback.
    _disposed.push_back(std::move(owned));
    engine::singleShot(0, this, [this] { _sweep(); });
}

void Navigator::_sweep() {
    // One sweep frees every waiting route; sweeps queued by other calls then find the list empty.
    _disposed.clear();
}

void Navigator::setUserGestureInProgress(bool value) {
    if (value == _userGesture) return;
    // Set before the signal, because the modal scopes connected to it read this flag to update
    // their gates.
    _userGesture = value;
    Q_EMIT userGestureChanged(value);
}

}  // namespace quillon
