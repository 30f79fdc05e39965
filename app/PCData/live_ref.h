#pragma once

#include <memory>

namespace quillon {

// A handle to an object whose owner may end it at any time (an indicator that a period change,
// an instrument switch or a reconnect rebuilds; a manager that goes with its chart): it gives
// the object while it lives and null after. The object keeps a LiveToken of itself.
template <class T>
class LiveRef {
  public:
    LiveRef() = default;
    T* get() const {
        const auto self = self_.lock();
        return self ? *self : nullptr;
    }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const LiveRef& other) const { return get() == other.get(); }

  private:
    template <class>
    friend class LiveToken;
    explicit LiveRef(std::weak_ptr<T* const> self) : self_(std::move(self)) {}
    std::weak_ptr<T* const> self_;
};

// Held by the object itself: its handles go null when it is destroyed.
template <class T>
class LiveToken {
  public:
    explicit LiveToken(T* self) : self_(std::make_shared<T* const>(self)) {}
    LiveToken(const LiveToken&) = delete;
    LiveToken& operator=(const LiveToken&) = delete;
    LiveRef<T> ref() const { return LiveRef<T>(self_); }

  private:
    std::shared_ptr<T* const> self_;
};

}  // namespace quillon
