#pragma once

#include <chrono>
#include <functional>

namespace quillon::engine::testing {

// The event loop runs here as it does in the application: with no engine current, whatever
// Scope the caller holds (it is lifted while events are delivered and back for pred).

// Runs the event loop until pred holds or the time runs out; returns pred().
bool pumpUntil(const std::function<bool()>& pred,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));
// Runs the event loop until nothing is left to deliver (deferred deletes included).
void drainEvents();
// Runs the event loop for about ms milliseconds (instead of QTest::qWait).
void wait(int ms);
// Delivers what is pending now, once (instead of QCoreApplication::processEvents).
void deliverPending();

}  // namespace quillon::engine::testing
