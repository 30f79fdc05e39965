#include "tickwire/time/china_clock.h"

namespace tickwire {

int64_t floorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int64_t floorMod(int64_t a, int64_t b) {
    return a - floorDiv(a, b) * b;
}

int64_t daysFromCivil(int64_t year, int64_t month, int64_t day) {
    year += floorDiv(month - 1, 12);
    const int64_t m = floorMod(month - 1, 12) + 1;
    // Days of the 1st of the month (era-based, proleptic Gregorian), then the day offset, which
    // carries any out-of-range day into neighbouring months.
    const int64_t y = m <= 2 ? year - 1 : year;
    const int64_t era = floorDiv(y, 400);
    const int64_t yearOfEra = y - era * 400;
    const int64_t dayOfYear = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468 + (day - 1);
}

CivilDate civilFromDays(int64_t days) {
    const int64_t z = days + 719468;
    const int64_t era = floorDiv(z, 146097);
    const int64_t dayOfEra = z - era * 146097;
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    CivilDate date;
    date.day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    date.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    date.year = yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0);
    return date;
}

// 1970-01-01 was a Thursday.
int weekdayFromMonday(int64_t days) {
    return static_cast<int>(floorMod(days + 3, 7));
}
int weekdayFromSunday(int64_t days) {
    return static_cast<int>(floorMod(days + 4, 7));
}

ChinaDay chinaDayOf(int64_t moment) {
    const int64_t china = moment + kChinaOffsetSeconds;
    ChinaDay day;
    day.dayNumber = floorDiv(china, kSecondsPerDay);
    day.secondOfDay = china - day.dayNumber * kSecondsPerDay;
    day.midnight = moment - day.secondOfDay;
    return day;
}

int64_t chinaMidnightOf(int64_t year, int64_t month, int64_t day) {
    return daysFromCivil(year, month, day) * kSecondsPerDay - kChinaOffsetSeconds;
}

}  // namespace tickwire
