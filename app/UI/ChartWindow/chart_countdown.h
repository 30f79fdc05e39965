#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace quillon {

class KLineParse;
enum class QuoteType;

// The countdown to the end of a chart's newest bar, shown in its badge.
struct ChartCountdown {
    // Day and longer periods and the time-share have none.
    static bool hasCountdown(QuoteType type);
    // Seconds left in the newest bar at the server clock, never below 0; none without bars or
    // in a period without a countdown. Mainland stock and domestic futures bars carry the end
    // of their period, all others its start.
    static std::optional<std::int64_t> remaining(const KLineParse& chart, std::int64_t serverTime);
    // "HH:mm:ss" of a UTC clock; hours count modulo 24.
    static QString getCountdownString(std::int64_t seconds);
};

}  // namespace quillon
