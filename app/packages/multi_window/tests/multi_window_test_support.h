#pragma once

#include <fmt/format.h>

#include <string>

#include "engine/async/future.h"
#include "engine/core/application.h"
#include "engine/tests/engine_test_util.h"

namespace quillon::multi_window_test {

template <class T>
engine::Result<T> await(const engine::Future<T>& future) {
    if (!engine::testing::pumpUntil([&] { return future.isReady(); }))
        return engine::Failure{"timeout", "no answer in time", {}};
    return future.result();
}

// The start argument of a window that is not the main window.
inline std::string descriptor(const std::string& key, int index) {
    return fmt::format(R"({{"key":"{}","index":{}}})", key, index);
}

// Deletes every engine still open, those the native side opened included.
inline void deleteAllEngines() {
    for (engine::Engine* e : engine::Application::instance()->engines())
        delete e;
    engine::testing::drainEvents();
}

}  // namespace quillon::multi_window_test
