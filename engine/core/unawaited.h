#pragma once

#include <stdexcept>
#include <string>

#include "engine/async/future.h"

namespace quillon::engine {

// What the handler of uncaught errors receives for a failed call nobody waited for.
class UnawaitedFailure : public std::runtime_error {
  public:
    UnawaitedFailure(const std::string& what, Failure failure);
    const Failure& failure() const { return failure_; }

  private:
    Failure failure_;
};

// Hands the failure of a call whose caller does not wait to the application's handler of
// uncaught errors, as an exception that unwinds through nobody.
void reportUnawaited(const std::string& what, const Failure& failure);

template <class T>
void leaveUnawaited(const Future<T>& future, std::string what) {
    future.then([what = std::move(what)](const Result<T>& result) {
        if (!result.ok()) reportUnawaited(what, result.failure());
    });
}

}  // namespace quillon::engine
