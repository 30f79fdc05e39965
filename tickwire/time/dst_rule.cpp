#include "tickwire/time/dst_rule.h"

#include "tickwire/time/china_clock.h"

namespace tickwire {
namespace {

// Day of the month of the week-th weekday; out-of-range results roll into the next month.
int64_t weekdayInMonth(int64_t year, int32_t month, int32_t week, int32_t weekday) {
    const int64_t first = daysFromCivil(year, month, 1);
    const int64_t w1 = weekdayFromSunday(first);
    const int64_t offset = floorMod(int64_t{weekday} - w1, 7);
    if (week != kLastWeek) return int64_t{week} * 7 + offset - 6;
    const int64_t length = daysFromCivil(year, int64_t{month} + 1, 1) - first;
    const int64_t fifth = 5 * 7 + offset - 6;
    return fifth > length ? fifth - 7 : fifth;
}

// The boundary as seconds on the zone's standard-time scale, counted like a UTC moment.
int64_t boundary(int64_t year, int32_t month, int32_t week, int32_t weekday, int32_t hour) {
    const int64_t day = weekdayInMonth(year, month, week, weekday);
    return daysFromCivil(year, month, day) * kSecondsPerDay + int64_t{hour} * 3600;
}

}  // namespace

bool dstInEffect(const DstRule& rule, int64_t moment) {
    const int64_t local = moment + int64_t{rule.offsetHours} * 3600;
    const int64_t year = civilFromDays(floorDiv(local, kSecondsPerDay)).year;
    const int64_t start =
        boundary(year, rule.startMonth, rule.startWeek, rule.startWeekday, rule.startHour);
    const int64_t end = boundary(year, rule.endMonth, rule.endWeek, rule.endWeekday, rule.endHour);
    if (start <= end) return start <= local && local <= end;
    // Southern-hemisphere seasons span the turn of the year.
    return local >= start || local <= end;
}

const std::vector<std::pair<std::string_view, DstRule>>& builtInDstRules() {
    static const std::vector<std::pair<std::string_view, DstRule>> rules = [] {
        constexpr DstRule kNorthAmerica{-5, 3, 2, 0, 2, 11, 1, 0, 2};
        constexpr DstRule kAustralia{10, 10, 1, 0, 2, 4, 1, 0, 2};
        constexpr DstRule kBrazil{-3, 10, 3, 0, 0, 2, 3, 0, 0};
        constexpr DstRule kMexico{-6, 4, 1, 0, 2, 10, 1, 0, 2};
        constexpr DstRule kLondon{0, 3, kLastWeek, 0, 2, 10, kLastWeek, 0, 2};
        constexpr DstRule kCentralEurope{1, 3, kLastWeek, 0, 2, 10, kLastWeek, 0, 2};
        constexpr DstRule kIsrael{2, 3, kLastWeek, 0, 2, 10, kLastWeek, 0, 2};
        struct Group {
            std::vector<std::string_view> keys;
            DstRule rule;
        };
        const Group groups[] = {
            {{"NYF", "NY$", "FXCM", "NYM", "CMX", "DJI.INDEX", "SPX.INDEX", "IXIC.INDEX",
              "GSPTSE.INDEX"},
             kNorthAmerica},
            {{"AXJO.INDEX"}, kAustralia},
            {{"BVSP.INDEX"}, kBrazil},
            {{"MXX.INDEX"}, kMexico},
            {{"LME", "FTSE.INDEX"}, kLondon},
            {{"GDAXI.INDEX", "FCHI.INDEX", "FTMIB.INDEX", "IBEX.INDEX", "SSMI.INDEX", "AEX.INDEX",
              "OMXS30.INDEX"},
             kCentralEurope},
            {{"TA25.INDEX"}, kIsrael},
        };
        std::vector<std::pair<std::string_view, DstRule>> out;
        for (const Group& group : groups) {
            for (std::string_view key : group.keys)
                out.emplace_back(key, group.rule);
        }
        return out;
    }();
    return rules;
}

}  // namespace tickwire
