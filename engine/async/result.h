#pragma once

#include <string>
#include <utility>
#include <variant>

#include "engine/channels/encodable_value.h"

namespace quillon::engine {

// What a failed asynchronous operation or channel call reports.
struct Failure {
    // The code of a channel call that no handler answered.
    static constexpr const char* kNotImplemented = "notImplemented";

    std::string code;
    std::string message;
    EncodableValue details;

    bool isNotImplemented() const { return code == kNotImplemented; }
    static Failure notImplemented(std::string message = {}) {
        return {kNotImplemented, std::move(message), {}};
    }
};

// The value type of operations that complete without a value.
using Unit = std::monostate;

// A value or the failure that prevented it.
template <class T>
class Result {
  public:
    using value_type = T;

    Result(T value)
        : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit on purpose
    Result(Failure failure) : v_(std::in_place_index<1>, std::move(failure)) {}  // NOLINT

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T& value() const { return std::get<0>(v_); }
    T& value() { return std::get<0>(v_); }
    const T& operator*() const { return value(); }
    const T* operator->() const { return &value(); }
    const Failure& failure() const { return std::get<1>(v_); }

  private:
    std::variant<T, Failure> v_;
};

}  // namespace quillon::engine
