#pragma once

// Single-threaded futures for the engine's UI thread. A continuation attached to a completed
// future runs at once; one attached before completion runs when the promise completes. Nothing
// here locks: promises are completed on the thread that owns the engine.

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/async/result.h"

namespace quillon::engine {

template <class T>
class Promise;

template <class T>
class Future {
  public:
    using Callback = std::function<void(const Result<T>&)>;

    Future() = default;

    static Future ready(T value) {
        Promise<T> p;
        p.complete(std::move(value));
        return p.future();
    }
    static Future failed(Failure failure) {
        Promise<T> p;
        p.complete(std::move(failure));
        return p.future();
    }

    bool valid() const { return state_ != nullptr; }
    bool isReady() const { return state_ && state_->result.has_value(); }
    // Only when isReady().
    const Result<T>& result() const { return *state_->result; }

    // Refused once the result has been taken (see thenTake).
    void then(Callback callback) const {
        if (!state_ || state_->taken) return;
        if (state_->result) {
            callback(*state_->result);
        } else {
            state_->callbacks.push_back(std::move(callback));
        }
    }

    // For the future's last reader, which takes the result rather than reading it (a body
    // that would otherwise be copied): `callback` gets it moved out, after every continuation
    // attached with then(). A future has one taker; a second one, and any then() once the
    // result is taken, is refused.
    void thenTake(std::function<void(Result<T>)> callback) const {
        if (!state_ || state_->taken || state_->taker) return;
        if (state_->result) {
            state_->taken = true;
            callback(std::move(*state_->result));
        } else {
            state_->taker = std::move(callback);
        }
    }

    // A future of f(value); failures pass through unchanged.
    template <class F>
    auto map(F f) const -> Future<std::invoke_result_t<F, const T&>> {
        using U = std::invoke_result_t<F, const T&>;
        Promise<U> next;
        then([next, f = std::move(f)](const Result<T>& r) mutable {
            if (r.ok()) {
                next.complete(f(r.value()));
            } else {
                next.complete(r.failure());
            }
        });
        return next.future();
    }

    // A future of f(value) where f may fail: f returns a Result<U>.
    template <class F>
    auto mapResult(F f) const -> Future<typename std::invoke_result_t<F, const T&>::value_type> {
        using U = typename std::invoke_result_t<F, const T&>::value_type;
        Promise<U> next;
        then([next, f = std::move(f)](const Result<T>& r) mutable {
            if (r.ok()) {
                next.complete(f(r.value()));
            } else {
                next.complete(r.failure());
            }
        });
        return next.future();
    }

  private:
    friend class Promise<T>;
    struct State {
        std::optional<Result<T>> result;
        std::vector<Callback> callbacks;
        std::function<void(Result<T>)> taker;
        // The result has moved to the taker.
        bool taken = false;
    };
    explicit Future(std::shared_ptr<State> state) : state_(std::move(state)) {}

    std::shared_ptr<State> state_;
};

template <class T>
class Promise {
  public:
    Promise() : state_(std::make_shared<typename Future<T>::State>()) {}

    Future<T> future() const { return Future<T>(state_); }
    bool isCompleted() const { return state_->result.has_value(); }

    // A second completion is ignored: the first outcome stands.
    void complete(Result<T> result) const {
        if (state_->result) return;
        state_->result.emplace(std::move(result));
        auto callbacks = std::move(state_->callbacks);
        state_->callbacks.clear();
        for (auto& cb : callbacks)
            cb(*state_->result);
        if (auto taker = std::exchange(state_->taker, nullptr)) {
            state_->taken = true;
            taker(std::move(*state_->result));
        }
    }

  private:
    std::shared_ptr<typename Future<T>::State> state_;
};

}  // namespace quillon::engine
