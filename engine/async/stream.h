#pragma once

// Event streams for the engine's UI thread. A single-subscription stream accepts one listener
// and refuses a second; a broadcast stream accepts any number. Events are delivered to the
// listeners present when they are added.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/async/result.h"

namespace quillon::engine {

// Cancels its subscription when destroyed or on cancel(). Empty when the listen was refused.
class Subscription {
  public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, {})) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            cancel();
            cancel_ = std::exchange(other.cancel_, {});
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { cancel(); }

    explicit operator bool() const { return static_cast<bool>(cancel_); }
    void cancel() {
        if (auto c = std::exchange(cancel_, {})) c();
    }
    // Keeps the subscription for the stream's whole life.
    void detach() { cancel_ = {}; }

  private:
    std::function<void()> cancel_;
};

template <class T>
class StreamController;

template <class T>
class Stream {
  public:
    using OnData = std::function<void(const T&)>;
    using OnError = std::function<void(const Failure&)>;
    using OnDone = std::function<void()>;

    Stream() = default;
    bool valid() const { return state_ != nullptr; }
    bool operator==(const Stream& other) const { return state_ == other.state_; }

    // An empty Subscription means the listen was refused (a second listener on a
    // single-subscription stream, or a closed stream).
    Subscription listen(OnData onData, OnError onError = {}, OnDone onDone = {}) const {
        if (!state_ || state_->closed) return {};
        if (!state_->broadcast && state_->everListened) return {};
        state_->everListened = true;
        const std::uint64_t id = ++state_->nextId;
        state_->listeners.push_back({id, std::move(onData), std::move(onError), std::move(onDone)});
        if (state_->listeners.size() == 1 && state_->onListen) state_->onListen();
        std::weak_ptr<typename StreamController<T>::State> weak = state_;
        return Subscription([weak, id] {
            if (auto s = weak.lock()) s->remove(id);
        });
    }

  private:
    friend class StreamController<T>;
    explicit Stream(std::shared_ptr<typename StreamController<T>::State> s)
        : state_(std::move(s)) {}
    std::shared_ptr<typename StreamController<T>::State> state_;
};

template <class T>
class StreamController {
    struct State;

  public:
    explicit StreamController(bool broadcast = false) : state_(std::make_shared<State>()) {
        state_->broadcast = broadcast;
    }

    Stream<T> stream() const { return Stream<T>(state_); }

    // For callbacks that the controller itself holds, which must not keep it alive.
    class WeakRef {
      public:
        std::optional<StreamController> lock() const {
            if (auto s = state_.lock()) return StreamController(std::move(s));
            return std::nullopt;
        }

      private:
        friend class StreamController;
        explicit WeakRef(std::weak_ptr<State> s) : state_(std::move(s)) {}
        std::weak_ptr<State> state_;
    };
    WeakRef weak() const { return WeakRef(state_); }
    bool hasListener() const { return !state_->listeners.empty(); }
    bool isClosed() const { return state_->closed; }

    // Called when the first listener arrives and when the last one leaves.
    void setOnListen(std::function<void()> f) { state_->onListen = std::move(f); }
    void setOnCancel(std::function<void()> f) { state_->onCancel = std::move(f); }

    void add(const T& value) const {
        for (auto& l : snapshot())
            if (l.onData) l.onData(value);
    }
    void addError(const Failure& failure) const {
        for (auto& l : snapshot())
            if (l.onError) l.onError(failure);
    }
    void close() const {
        if (state_->closed) return;
        state_->closed = true;
        auto listeners = std::move(state_->listeners);
        state_->listeners.clear();
        for (auto& l : listeners)
            if (l.onDone) l.onDone();
    }

  private:
    friend class Stream<T>;
    struct Listener {
        std::uint64_t id;
        typename Stream<T>::OnData onData;
        typename Stream<T>::OnError onError;
        typename Stream<T>::OnDone onDone;
    };
    struct State {
        bool broadcast = false;
        bool closed = false;
        bool everListened = false;
        std::uint64_t nextId = 0;
        std::vector<Listener> listeners;
        std::function<void()> onListen;
        std::function<void()> onCancel;

        void remove(std::uint64_t id) {
            std::erase_if(listeners, [id](const Listener& l) { return l.id == id; });
            if (listeners.empty() && onCancel) onCancel();
        }
    };
    explicit StreamController(std::shared_ptr<State> s) : state_(std::move(s)) {}

    // Listeners added or removed by a callback do not disturb the delivery in progress.
    std::vector<Listener> snapshot() const { return state_->listeners; }

    std::shared_ptr<State> state_;
};

}  // namespace quillon::engine
