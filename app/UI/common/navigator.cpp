/*
 * Keeps one window's stack of routes, with the current route at the back of _history. A pushed
 * route enters _history, is installed and is told about its neighbours; a pop runs its guards,
 * lets it accept or refuse, then parks it in _popping until it is finalized. Finalizing disposes
 * it and moves it to _disposed, which a deferred sweep empties. Ownership moves along those three
 * lists, so a route sits in just one at a time.
 */
#include "app/UI/common/navigator.h"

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
    // Completing twice is a no-op, so the first result is the one kept.
    if (!_popped.isCompleted()) _popped.complete(result);
}

int Route::addPopGuard(std::function<void()> guard) {
    _popGuards.emplace_back(_nextGuard, std::move(guard));
    return _nextGuard++;
}

void Route::removePopGuard(int id) {
    std::erase_if(_popGuards, [id](const auto& g) { return g.first == id; });
}

const std::vector<OverlayEntry*>& Route::overlayEntries() const {
    // A static vector keeps the returned reference valid for routes without entries.
    static const std::vector<OverlayEntry*> kNone;
    return kNone;
}

Navigator::Navigator(QWidget* window) : QObject(window), _overlay(new Overlay(window)) {
    setObjectName(QStringLiteral("quillonNavigator"));
}

Navigator::~Navigator() {
    // Routes in _disposed are left out because finalizeRoute has already disposed them.
    for (auto* list : {&_history, &_popping}) {
        for (auto& r : *list)
            r->dispose();
    }
}

Navigator* Navigator::of(QWidget* widget) {
    if (widget == nullptr) return nullptr;
    QWidget* window = widget->window();
    if (auto* n = window->findChild<Navigator*>(QStringLiteral("quillonNavigator"),
                                                Qt::FindDirectChildrenOnly)) {
        return n;
    }
    return new Navigator(window);
}

engine::Future<QVariant> Navigator::push(std::unique_ptr<Route> route) {
    Route* r = route.get();
    Route* previous = top();
    r->_navigator = this;
    r->_active = true;
    _history.push_back(std::move(route));
    r->install();
    r->didPush();
    r->didChangeNext(nullptr);
    if (previous) previous->didChangeNext(r);
    return r->popped();
}

void Navigator::pop(const QVariant& result) {
    if (_history.empty()) {
        LogUtils::e("Navigator: pop with no route");
        return;
    }
    Route* r = top();
    // Guards run on a copy, so one may add or remove guards without breaking this loop.
    auto guards = r->_popGuards;
    for (auto& g : guards)
        g.second();
    // A refusal leaves the route on top, though its guards have already run.
    if (!r->didPop(result)) return;
    std::unique_ptr<Route> owned = std::move(_history.back());
    _history.pop_back();
    r->_active = false;
    _popping.push_back(std::move(owned));
    if (Route* below = top()) below->didPopNext(r);
    if (r->finishedWhenPopped()) finalizeRoute(r);
}

engine::Future<bool> Navigator::maybePop(const QVariant& result) {
    Route* r = top();
    if (r == nullptr || !r->willPop()) return engine::Future<bool>::ready(false);
    pop(result);
    return engine::Future<bool>::ready(true);
}

void Navigator::finalizeRoute(Route* route) {
    auto it = std::find_if(_popping.begin(), _popping.end(),
                           [route](const auto& p) { return p.get() == route; });
    // A second call for the same route finds nothing here and returns, so dispose runs once.
    if (it == _popping.end()) return;
    std::unique_ptr<Route> owned = std::move(*it);
    _popping.erase(it);
    owned->dispose();
    // The route may be finalized from inside its own animation's callback.
    _disposed.push_back(std::move(owned));
    engine::singleShot(0, this, [this] { _sweep(); });
}

void Navigator::_sweep() {
    _disposed.clear();
}

void Navigator::setUserGestureInProgress(bool value) {
    if (value == _userGesture) return;
    _userGesture = value;
    Q_EMIT userGestureChanged(value);
}

}  // namespace quillon
