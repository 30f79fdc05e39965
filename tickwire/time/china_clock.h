#pragma once

#include <cstdint>

// Calendar arithmetic on moments (seconds since 1970-01-01 UTC). Session times are China Standard
// Time, so everything here is computed at UTC+8 explicitly; the machine's zone is never consulted.
namespace tickwire {

inline constexpr int64_t kSecondsPerDay = 86400;
inline constexpr int64_t kChinaOffsetSeconds = 8 * 3600;

int64_t floorDiv(int64_t a, int64_t b);
int64_t floorMod(int64_t a, int64_t b);

struct CivilDate {
    int64_t year = 1970;
    int month = 1;
    int day = 1;
};

// Days since 1970-01-01 of a Gregorian date. Months and days out of range roll over the way the
// C library normalises them (month 13 is January of the next year, day 0 the last of the month
// before).
int64_t daysFromCivil(int64_t year, int64_t month, int64_t day);
CivilDate civilFromDays(int64_t days);

int weekdayFromMonday(int64_t days);  // 0 Monday .. 6 Sunday
int weekdayFromSunday(int64_t days);  // 0 Sunday .. 6 Saturday

// The China calendar day a moment falls on.
struct ChinaDay {
    int64_t dayNumber = 0;    // days since 1970-01-01 on the China calendar
    int64_t secondOfDay = 0;  // 0 .. 86399, China time
    int64_t midnight = 0;     // moment at which that China day began
};

ChinaDay chinaDayOf(int64_t moment);

// Moment of 00:00:00 China time on a date (normalised as in daysFromCivil).
int64_t chinaMidnightOf(int64_t year, int64_t month, int64_t day);

}  // namespace tickwire
