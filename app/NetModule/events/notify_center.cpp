#include "app/NetModule/events/notify_center.h"

#include <algorithm>

namespace quillon {

std::int64_t NotifyCenter::addObserver(const std::string& name, NotifyCallback callback) {
    const std::int64_t id = _sID++;
    map_[name].push_back({id, std::move(callback)});
    return id;
}

void NotifyCenter::postNotification(const std::string& name, const NotifyData& data) {
    const auto it = map_.find(name);
    if (it == map_.end()) return;
    // Observers added by a callback wait for the next post. One removed by an earlier callback
    // of this post is skipped: its owner may be gone. The snapshot keeps the running callback
    // alive when it removes itself.
    const std::vector<NotifyListener> snapshot = it->second;
    for (const NotifyListener& listener : snapshot)
        if (listener.callback && isRegistered(name, listener.id)) listener.callback(data);
}

bool NotifyCenter::isRegistered(const std::string& name, std::int64_t id) const {
    const auto it = map_.find(name);
    if (it == map_.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [id](const NotifyListener& l) { return l.id == id; });
}

void NotifyCenter::removeCallback(std::int64_t id) {
    if (id < 0) return;
    for (auto& [name, listeners] : map_) {
        const auto found = std::find_if(listeners.begin(), listeners.end(),
                                        [id](const NotifyListener& l) { return l.id == id; });
        if (found != listeners.end()) listeners.erase(found);
    }
}

void NotifyCenter::removeNotification(const std::string& name) {
    map_.erase(name);
}

}  // namespace quillon
