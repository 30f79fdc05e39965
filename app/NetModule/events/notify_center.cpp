/*
 * Keeps the listeners of named notifications and calls them synchronously when a name is posted.
 * Typed and raw observers are both stored as a NotifyDelivery under a growing id, and the
 * subscription handed back removes that id. Lists are copied on write, so callbacks may add,
 * remove or post while a post is running.
 */
#include "app/NetModule/events/notify_center.h"

#include <QObject>
#include <QPointer>
#include <QtGlobal>
#include <algorithm>

namespace quillon {

const NotifyData& NotifyPayload::boxed() const {
    if (boxed_) return *boxed_;
    // A post without data has no box_, so the empty cache_ is returned. A lent value is read
    // through a pointer to the poster's argument, so boxing must happen during the post.
    if (box_ && !cache_.has_value()) cache_ = box_(value_);
    return cache_;
}

NotifyCenter::NotifyCenter() : self_(std::make_shared<NotifyCenter*>(this)) {}

NotifyCenter::~NotifyCenter() = default;

engine::Subscription NotifyCenter::subscribe(std::string_view name, QObject* context,
                                             NotifyDelivery callback) {
    // A destroyed context only silences the callback; the entry stays in the list until the
    // subscription removes it.
    if (context) {
        callback = [guard = QPointer<QObject>(context),
                    callback = std::move(callback)](const NotifyPayload& data) {
            if (guard) callback(data);
        };
    }
    const std::int64_t id = add(std::string(name), std::move(callback));
    return engine::Subscription([weak = std::weak_ptr<NotifyCenter*>(self_), id] {
        if (const auto self = weak.lock()) (*self)->removeCallback(id);
    });
}

NotifyDelivery NotifyCenter::raw(NotifyCallback callback) {
    return [callback = std::move(callback)](const NotifyPayload& data) { callback(data.boxed()); };
}

void NotifyCenter::reportMismatch(std::string_view name, const std::type_info& type) {
    // The view may lack a terminating zero, hence the explicit length.
    qWarning("notification \"%.*s\": a payload of type %s is ignored",
             static_cast<int>(name.size()), name.data(), type.name());
}

NotifyCenter::Listeners& NotifyCenter::writable(std::shared_ptr<Listeners>& list) {
    if (!list)
        list = std::make_shared<Listeners>();
    else if (list.use_count() > 1)
        list = std::make_shared<Listeners>(*list);
    ++changes_;
    return *list;
}

std::int64_t NotifyCenter::addObserver(const std::string& name, NotifyCallback callback) {
    return add(name, raw(std::move(callback)));
}

std::int64_t NotifyCenter::add(std::string name, NotifyDelivery callback) {
    const std::int64_t id = _sID++;
    writable(map_[std::move(name)]).push_back({id, std::move(callback)});
    return id;
}

void NotifyCenter::postNotification(const std::string& name, const NotifyData& data) {
    deliver(name, NotifyPayload(data));
}

void NotifyCenter::deliver(std::string_view name, const NotifyPayload& data) {
    const auto it = map_.find(name);
    if (it == map_.end()) return;
    // Observers added by a callback wait for the next post. One removed by an earlier callback
    // of this post is skipped: its owner may be gone. Holding the list keeps the running
    // callback alive when it removes itself.
    const std::shared_ptr<const Listeners> snapshot = it->second;
    const std::uint64_t changesAtStart = changes_;
    for (const NotifyListener& listener : *snapshot) {
        if (!listener.callback) continue;
        // Without changes no search is made. After any change, even an added observer, each
        // remaining listener is looked up by id.
        if (changes_ != changesAtStart && !isRegistered(name, listener.id)) continue;
        listener.callback(data);
    }
}

bool NotifyCenter::isRegistered(std::string_view name, std::int64_t id) const {
    const auto it = map_.find(name);
    if (it == map_.end()) return false;
    return std::any_of(it->second->begin(), it->second->end(),
                       [id](const NotifyListener& l) { return l.id == id; });
}

void NotifyCenter::removeCallback(std::int64_t id) {
    if (id < 0) return;
    const auto holds = [id](const NotifyListener& l) { return l.id == id; };
    for (auto& [name, listeners] : map_) {
        // Lists without the id are passed over before writable(), which would count a change and
        // might copy them.
        if (std::none_of(listeners->begin(), listeners->end(), holds)) continue;
        Listeners& list = writable(listeners);
        // Searched anew because list may be a fresh copy; the check above ensures a match.
        list.erase(std::find_if(list.begin(), list.end(), holds));
    }
}

void NotifyCenter::removeNotification(const std::string& name) {
    // A post already walking this name finds its remaining listeners unregistered and skips them.
    if (map_.erase(name)) ++changes_;
}

}  // namespace quillon
