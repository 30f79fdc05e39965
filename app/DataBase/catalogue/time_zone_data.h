#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quillon {

// One city of the display time-zone picker, in "tZone" order.
struct TimeZoneCity {
    std::string_view name;
    // Below "img/timeZone/".
    std::string_view flag;
    // Hours from the server clock before the first check of the rules.
    int initialHours;
    // The city's rules (summer time included) come from this zone.
    std::string_view zoneId;
};

// One stretch of time over which a city's offset from the server clock is fixed: iHourIn while
// iStart <= clock < iEnd, iHourOut after it.
struct CheckTimeDiff {
    std::int64_t iStart = 0;
    std::int64_t iEnd = 0;
    int iZoneIndex = 0;
    int iHourIn = 0;
    int iHourOut = 0;
};

// The display time zone of the window. Server times run on China Standard Time; screens add
// iTimeDiffSecond to them before showing them. Each city's offset follows the real rules of its
// zone (summer time in New York, London, Sydney) and is rechecked whenever the server clock
// leaves the stretch the rules were built for, whatever the computer's own zone.
class TimeZoneData {
  public:
    static const std::array<TimeZoneCity, 7>& cities();

    // Fills vtTimeDiff with the initial hours.
    static void Init();
    // iTimeDiffSecond = the chosen city's hours ("tZone"; outside 0..6 counts as 0) x 3600.
    static void UpdateTimeZone();
    // The one-second check against the server clock (the computer's clock before the first
    // server time); it first lets the catalogue run its configuration refresh when due.
    static void UpdateTimeDiffHour();
    static void UpdateTimeDiffHourAt(std::int64_t clock);
    // Rebuilds the rules when the clock is in another year or outside a rule's stretch.
    static void InitCheckTimeDiff(std::int64_t clock);

    // Midnight of 1 January of the year of t, and of the next year, China Standard Time.
    static std::int64_t GetYearTime(std::int64_t t);
    static std::int64_t GetNextYearTime(std::int64_t t);

    static const std::vector<int>& vtTimeDiff();
    static std::int64_t iTimeDiffSecond();
    static const std::vector<CheckTimeDiff>& vtCheckTimeDiff();
    static std::int64_t iCurYearTime();

    // Starts the window's one-second tick of UpdateTimeDiffHour; a second call changes nothing.
    // The tick ends with the window.
    static void startTick();
};

}  // namespace quillon
