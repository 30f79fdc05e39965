#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/NetModule/events/topics.h"
#include "engine/async/stream.h"
#include "engine/core/singleton.h"

class QObject;

namespace quillon {

// The data of a post; empty when the poster sends none.
using NotifyData = std::any;
using NotifyCallback = std::function<void(const NotifyData& data)>;

// One registration under a notification name.
struct NotifyListener {
    std::int64_t id = -1;
    NotifyCallback callback;
};

// Named notifications of one window. Posting calls the observers registered at the moment of
// the post and still registered when their turn comes, synchronously and in registration order;
// nothing posted here leaves the window.
class NotifyCenter : public engine::Singleton<NotifyCenter> {
  public:
    NotifyCenter();
    ~NotifyCenter();
    NotifyCenter(const NotifyCenter&) = delete;
    NotifyCenter& operator=(const NotifyCenter&) = delete;

    // Posts a topic's payload; its type is the topic's.
    // Quotes post many times a second: the name is looked up as it stands, and a payload is
    // only wrapped when someone listens.
    void post(const Topic<void>& topic) { deliver(topic.name, {}); }
    template <class T>
    void post(const Topic<T>& topic, std::type_identity_t<T> value) {
        if (map_.find(topic.name) == map_.end()) return;
        deliver(topic.name, NotifyData(std::move(value)));
    }

    // Observes a topic until the subscription ends, or until the context (when given) is
    // destroyed. The handler takes the payload as const T&, or nothing when it has no use for
    // it. A payload of another type (posted by name) is logged and skipped.
    template <class T, class F>
    [[nodiscard]] engine::Subscription observe(const Topic<T>& topic, QObject* context, F&& f) {
        return subscribe(topic.name, context, typed<T>(topic.name, std::forward<F>(f)));
    }
    template <class T, class F>
    [[nodiscard]] engine::Subscription observe(const Topic<T>& topic, F&& f) {
        return observe(topic, nullptr, std::forward<F>(f));
    }
    // The raw payload of any topic, for observers that keep it as posted.
    [[nodiscard]] engine::Subscription observeRaw(TopicName topic, NotifyCallback callback) {
        return subscribe(topic.name, nullptr, std::move(callback));
    }

    // The layer under the topics, keyed by the names as texts.
    // Ids are non-negative, increase by one and are never reused; callers keep -1 for "none".
    std::int64_t addObserver(const std::string& name, NotifyCallback callback);
    // A callback that throws ends the post; the error reaches the poster.
    void postNotification(const std::string& name, const NotifyData& data = {});
    // Removes the first listener with that id from every name's list; empty lists stay.
    void removeCallback(std::int64_t id);
    void removeNotification(const std::string& name);

  private:
    template <class T, class F>
    static NotifyCallback typed(std::string_view name, F&& f) {
        if constexpr (std::is_void_v<T>) {
            return [f = std::forward<F>(f)](const NotifyData&) { f(); };
        } else {
            return [name, f = std::forward<F>(f)](const NotifyData& data) {
                const T* value = std::any_cast<T>(&data);
                if (!value) {
                    reportMismatch(name, data);
                } else if constexpr (std::is_invocable_v<F&, const T&>) {
                    f(*value);
                } else {
                    f();
                }
            };
        }
    }
    static void reportMismatch(std::string_view name, const NotifyData& data);
    engine::Subscription subscribe(std::string_view name, QObject* context,
                                   NotifyCallback callback);

    using Listeners = std::vector<NotifyListener>;
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>{}(name);
        }
    };
    void deliver(std::string_view name, const NotifyData& data);
    bool isRegistered(std::string_view name, std::int64_t id) const;
    // The name's list, copied first when a post in progress still walks it.
    Listeners& writable(std::shared_ptr<Listeners>& list);

    // A post walks the list it began with; changes made meanwhile go to a copy.
    std::unordered_map<std::string, std::shared_ptr<Listeners>, NameHash, std::equal_to<>> map_;
    // Counts every change of the lists, so that a post only checks registrations when some
    // callback changed them.
    std::uint64_t changes_ = 0;
    std::int64_t _sID = 0;
    // Subscriptions reach the centre through this; it ends with the centre, so a subscription
    // that outlives its window ends quietly.
    std::shared_ptr<NotifyCenter*> self_;
};

// The current window's centre, through its topics.
inline void post(const Topic<void>& topic) {
    NotifyCenter::GetInstance().post(topic);
}
template <class T>
void post(const Topic<T>& topic, std::type_identity_t<T> value) {
    NotifyCenter::GetInstance().post(topic, std::move(value));
}
template <class T, class F>
[[nodiscard]] engine::Subscription observe(const Topic<T>& topic, QObject* context, F&& f) {
    return NotifyCenter::GetInstance().observe(topic, context, std::forward<F>(f));
}
template <class T, class F>
[[nodiscard]] engine::Subscription observe(const Topic<T>& topic, F&& f) {
    return NotifyCenter::GetInstance().observe(topic, std::forward<F>(f));
}

}  // namespace quillon
