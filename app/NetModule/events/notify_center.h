#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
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

// A post's value as listeners see it: typed posts lend their value, posts by name carry a
// boxed one. A value is boxed only for a listener that takes it as posted, so a quote's notice
// costs no allocation.
class NotifyPayload {
  public:
    NotifyPayload() = default;
    explicit NotifyPayload(const NotifyData& boxed) : type_(&boxed.type()), boxed_(&boxed) {}
    template <class T>
    static NotifyPayload lend(const T& value) {
        NotifyPayload p;
        p.type_ = &typeid(T);
        p.value_ = &value;
        p.box_ = [](const void* v) { return NotifyData(*static_cast<const T*>(v)); };
        return p;
    }

    // The value when it is a T, else null.
    template <class T>
    const T* get() const {
        if (boxed_) return std::any_cast<T>(boxed_);
        return *type_ == typeid(T) ? static_cast<const T*>(value_) : nullptr;
    }
    const std::type_info& type() const { return *type_; }
    // The value as posted; boxed once per post however many listeners ask.
    const NotifyData& boxed() const;

  private:
    const std::type_info* type_ = &typeid(void);
    const void* value_ = nullptr;
    const NotifyData* boxed_ = nullptr;
    NotifyData (*box_)(const void*) = nullptr;
    mutable NotifyData cache_;
};

using NotifyDelivery = std::function<void(const NotifyPayload& payload)>;

// One registration under a notification name.
struct NotifyListener {
    std::int64_t id = -1;
    NotifyDelivery callback;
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
    // Quotes post many times a second: the name is looked up as it stands, and the value is
    // lent to the listeners, not copied.
    void post(const Topic<void>& topic) { deliver(topic.name, NotifyPayload()); }
    template <class T>
    void post(const Topic<T>& topic, std::type_identity_t<T> value) {
        deliver(topic.name, NotifyPayload::lend<T>(value));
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
        return subscribe(topic.name, nullptr, raw(std::move(callback)));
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
    static NotifyDelivery typed(std::string_view name, F&& f) {
        if constexpr (std::is_void_v<T>) {
            return [f = std::forward<F>(f)](const NotifyPayload&) { f(); };
        } else {
            return [name, f = std::forward<F>(f)](const NotifyPayload& data) {
                const T* value = data.template get<T>();
                if (!value) {
                    reportMismatch(name, data.type());
                } else if constexpr (std::is_invocable_v<F&, const T&>) {
                    f(*value);
                } else {
                    f();
                }
            };
        }
    }
    static NotifyDelivery raw(NotifyCallback callback);
    std::int64_t add(std::string name, NotifyDelivery callback);
    static void reportMismatch(std::string_view name, const std::type_info& type);
    engine::Subscription subscribe(std::string_view name, QObject* context,
                                   NotifyDelivery callback);

    using Listeners = std::vector<NotifyListener>;
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>{}(name);
        }
    };
    void deliver(std::string_view name, const NotifyPayload& data);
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
