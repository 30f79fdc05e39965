/*
 * Keeps a list of raw route pointers, fed by a navigator observer, and searches it by name. Each
 * add or remove ends in notify(), which raises a version number before it tells the listeners. A
 * search compares that number around every call of its test, so a test that alters the list ends
 * the search. The pointers are not owned: nothing here deletes a route.
 */
#include "app/UI/common/routes/route_history.h"

#include <algorithm>

#include "app/PCData/log_utils.h"
#include "app/UI/common/dialogs/custom_dialog.h"
#include "app/UI/common/popups/popup_panel.h"

namespace quillon {

// The first matching kind wins, so a dialog that also derives from RouteName gives its RouteName
// name. A null route fails all three casts and yields an empty name.
std::string routeNameOf(const Route* route) {
    if (const auto* named = dynamic_cast<const RouteName*>(route)) return named->routeName();
    if (const auto* dialog = dynamic_cast<const DialogRoute*>(route))
        return dialog->routeName().value_or(std::string());
    if (const auto* panel = dynamic_cast<const PopupPanel*>(route))
        return panel->settings().toStdString();
    return {};
}

void RouteHistory::add(Route* route) {
    routes_.push_back(route);
    notify();
}

void RouteHistory::remove(Route* route) {
    if (auto it = std::find(routes_.begin(), routes_.end(), route); it != routes_.end())
        routes_.erase(it);
    notify();
}

Route* RouteHistory::filter(const std::function<bool(Route*)>& test) {
    const unsigned before = version_;
    for (std::size_t i = 0; i < routes_.size(); ++i) {
        Route* route = routes_[i];
        const bool found = test(route);
        // Checked before `found` is used: after a change the index may stand for another route, so
        // even a test that returned true yields null.
        if (version_ != before) {
            LogUtils::e("RouteHistory: the history changed while it was searched");
            return nullptr;
        }
        if (found) return route;
    }
    return nullptr;
}

bool RouteHistory::isCurrentRoute() {
    return filter([](Route* r) {
               return routeNameOf(r) == "updatePage" && r->isActive() && r->isCurrent();
           }) != nullptr;
}

bool RouteHistory::isActive() {
    Route* route = filter([](Route* r) { return routeNameOf(r) == "SimulatedTransaction"; });
    return route != nullptr && route->isActive();
}

int RouteHistory::addListener(std::function<void()> listener) {
    // Ids count up from 1 and are not handed out again after a removal, so an old id cannot remove
    // a newer listener.
    listeners_.emplace_back(nextListener_, std::move(listener));
    return nextListener_++;
}

void RouteHistory::removeListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void RouteHistory::notify() {
    ++version_;
    // A listener may remove itself or others while they are told.
    const auto listeners = listeners_;
    for (const auto& [id, listener] : listeners) {
        // The copy still holds listeners removed during this round, so each id is looked up in the
        // live list first. A listener added during the round is not in the copy and first hears of
        // the next change.
        const bool still = std::any_of(listeners_.begin(), listeners_.end(),
                                       [id = id](const auto& l) { return l.first == id; });
        if (still && listener) listener();
    }
}

void RouteRecorder::didPush(Route* route, Route*) {
    history_.add(route);
}

void RouteRecorder::didPop(Route* route, Route*) {
    history_.remove(route);
}

void RouteRecorder::didRemove(Route* route, Route*) {
    history_.remove(route);
}

void RouteRecorder::didReplace(Route* newRoute, Route* oldRoute) {
    // With both routes given, listeners are told twice, and at the first call neither route is
    // accounted for by this replacement.
    if (oldRoute) history_.remove(oldRoute);
    if (newRoute) history_.add(newRoute);
}

}  // namespace quillon
