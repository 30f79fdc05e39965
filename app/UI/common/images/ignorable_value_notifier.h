#pragma once

#include <QObject>
#include <QPointer>
#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/bound.h"

namespace quillon {

// Reports a listener that threw; the image view carries on with the next one.
void reportImageViewListenerError(const char* what);

// A value with two groups of listeners: plain ones hear every change, ignorable ones only the
// visible changes. The image view's own bookkeeping listens on the second group, so it does not
// react to the values it writes through the invisible path.
template <class T>
class IgnorableValueNotifier {
  public:
    using Id = std::int64_t;

    explicit IgnorableValueNotifier(T value) : value_(std::move(value)) {}

    const T& value() const { return value_; }
    void setValue(T value) {
        if (value == value_) return;
        value_ = std::move(value);
        notifyListeners();
    }
    // Changes the value for the plain listeners only.
    void updateIgnoring(T value) {
        if (value == value_) return;
        value_ = std::move(value);
        notifySomeListeners();
    }

    Id addListener(std::function<void()> listener) { return add(plain_, std::move(listener)); }
    void removeListener(Id id) { remove(plain_, id); }
    Id addIgnorableListener(std::function<void()> listener) {
        if (!ignorable_) return -1;
        return add(*ignorable_, std::move(listener));
    }
    void removeIgnorableListener(Id id) {
        if (ignorable_) remove(*ignorable_, id);
    }
    bool hasIgnorableListener(Id id) const {
        return ignorable_ && std::any_of(ignorable_->begin(), ignorable_->end(),
                                         [id](const Slot& s) { return s.id == id; });
    }

    void notifyListeners() {
        notifySomeListeners();
        notifyList(ignorable_);
    }
    void notifySomeListeners() { notifyList(plain_); }
    void dispose() {
        ignorable_.reset();
        plain_.clear();
    }

  private:
    struct Slot {
        Id id;
        std::function<void()> fn;
    };
    Id add(std::vector<Slot>& list, std::function<void()> fn) {
        list.push_back({next_, std::move(fn)});
        return next_++;
    }
    static void remove(std::vector<Slot>& list, Id id) {
        auto it =
            std::find_if(list.begin(), list.end(), [id](const Slot& s) { return s.id == id; });
        if (it != list.end()) list.erase(it);
    }
    // A snapshot is walked; a listener removed meanwhile is skipped, one added waits for the next
    // notification, and one that throws is reported without stopping the others.
    void notifyList(std::vector<Slot>& list) {
        const std::vector<Slot> snapshot = list;
        for (const Slot& slot : snapshot) {
            if (std::none_of(list.begin(), list.end(),
                             [&](const Slot& s) { return s.id == slot.id; }))
                continue;
            try {
                slot.fn();
            } catch (const std::exception& e) {
                reportImageViewListenerError(e.what());
            } catch (...) {
                reportImageViewListenerError("unknown error");
            }
        }
    }
    void notifyList(std::optional<std::vector<Slot>>& list) {
        if (list) notifyList(*list);
    }

    T value_;
    std::vector<Slot> plain_;
    std::optional<std::vector<Slot>> ignorable_{std::in_place};
    Id next_ = 1;
};

// A broadcast of values delivered after the handler that caused them has returned.
template <class T>
class QueuedBroadcast {
  public:
    using Id = std::int64_t;
    explicit QueuedBroadcast(QObject* context) : context_(context) {}

    Id listen(std::function<void(const T&)> listener) {
        listeners_->push_back({next_, std::move(listener)});
        return next_++;
    }
    void cancel(Id id) {
        std::erase_if(*listeners_, [id](const auto& l) { return l.first == id; });
    }
    void add(const T& value) {
        if (closed_ || !context_) return;
        // Listeners present when the value is delivered hear it.
        engine::singleShot(0, context_.data(), [listeners = listeners_, value] {
            const auto snapshot = *listeners;
            for (const auto& [id, fn] : snapshot)
                fn(value);
        });
    }
    void close() {
        closed_ = true;
        listeners_->clear();
    }

  private:
    QPointer<QObject> context_;
    std::shared_ptr<std::vector<std::pair<Id, std::function<void(const T&)>>>> listeners_ =
        std::make_shared<std::vector<std::pair<Id, std::function<void(const T&)>>>>();
    Id next_ = 1;
    bool closed_ = false;
};

}  // namespace quillon
