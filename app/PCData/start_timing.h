#pragma once

#include <chrono>
#include <string_view>

namespace quillon {

// The start-up's own timing lines in the window's log, which bench/start_time.sh reads:
//   "start: mark <name> at <ms since the epoch>"  a moment, on the wall clock, that the
//                                                 benchmark sets against its own clock;
//   "start: part <name> <ms> ms"                  how long one step of the start took.
// Names are single words.
struct StartTiming {
    using Clock = std::chrono::steady_clock;

    // Logs the moment `name` now, once per window.
    static void markOnce(std::string_view name);
    // Logs the time since `from` as part `name`.
    static void part(std::string_view name, Clock::time_point from);
    // A step that ends in another call (a reply, a decode): begin remembers the moment, end
    // logs the part and forgets it; an end without a begin logs nothing. A second begin before
    // the end keeps the first moment.
    static void begin(std::string_view name);
    static void end(std::string_view name);
};

}  // namespace quillon
