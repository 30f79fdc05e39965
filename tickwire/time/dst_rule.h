#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace tickwire {

// Week number meaning "the last such weekday of the month", resolved for the year being asked
// about (the last Sunday of March is the 4th in some years and the 5th in others).
inline constexpr int32_t kLastWeek = -1;

// A foreign market's daylight-saving season. Weekdays count 0 = Sunday; hours are the zone's
// standard time.
struct DstRule {
    int32_t offsetHours = 0;
    int32_t startMonth = 0;
    int32_t startWeek = 0;
    int32_t startWeekday = 0;
    int32_t startHour = 0;
    int32_t endMonth = 0;
    int32_t endWeek = 0;
    int32_t endWeekday = 0;
    int32_t endHour = 0;
};

bool dstInEffect(const DstRule& rule, int64_t moment);

// The rules of the foreign markets the session table knows, by market or instrument key.
const std::vector<std::pair<std::string_view, DstRule>>& builtInDstRules();

}  // namespace tickwire
