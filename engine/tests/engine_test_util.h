#pragma once

#include <chrono>
#include <functional>

namespace quillon::engine::testing {

// Runs the event loop until pred holds or the time runs out; returns pred().
bool pumpUntil(const std::function<bool()>& pred,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));
// Runs the event loop until nothing is left to deliver (deferred deletes included).
void drainEvents();

}  // namespace quillon::engine::testing
