/*
 * Compares day splitting, date conversion and daylight-saving seasons with fixed Unix seconds.
 * Each test walks a table of cases and streams the case into the failure message, so a wrong row
 * can be found at once. The season test looks its rule up by key and asks it about moments at and
 * next to the boundaries.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "tickwire/time/china_clock.h"
#include "tickwire/time/dst_rule.h"
#include "tickwire/time/tests/time_fixture.h"

namespace tickwire {
namespace {

using namespace tickwire::testing;

// The eight-hour shift comes before the split into days: 0 and -1 both fall in the China day that
// began at -28800, at seconds 28800 and 28799.
TEST(ChinaClock, SplitsMomentsAtChinaMidnight) {
    struct Case {
        int64_t moment;
        int64_t dayMidnight;
        int64_t secondOfDay;
        int weekdayFromMonday;
    };
    const Case cases[] = {
        {july(kMon), july(kMon), 0, 0},
        {july(kMon) - 1, july(kSun) - 7 * kDay, 86399, 6},  // Sunday 23:59:59 China time
        {july(kSat) + hms(1, 0), july(kSat), 3600, 5},
        // 16:00 UTC is already the next China day.
        {1719849600, july(kTue), 0, 1},
        {0, -28800, 28800, 3},  // 1970-01-01 08:00 China time, a Thursday
        {-1, -28800, 28799, 3},
    };
    for (const Case& c : cases) {
        const ChinaDay day = chinaDayOf(c.moment);
        EXPECT_EQ(day.midnight, c.dayMidnight) << c.moment;
        EXPECT_EQ(day.secondOfDay, c.secondOfDay) << c.moment;
        EXPECT_EQ(weekdayFromMonday(day.dayNumber), c.weekdayFromMonday) << c.moment;
        // Both weekday counts describe the same day: Sunday is 6 counted from Monday and (6 + 1) %
        // 7 = 0 counted from Sunday.
        EXPECT_EQ(weekdayFromSunday(day.dayNumber), (c.weekdayFromMonday + 1) % 7) << c.moment;
    }
}

TEST(ChinaClock, DatesRollOverLikeTheCLibrary) {
    struct Case {
        int64_t year, month, day;
        int64_t chinaMidnight;
    };
    // Out-of-range parts carry over instead of failing: month 19 is twelve months plus July of the
    // next year, and day 0 is the last day of the month before.
    const Case cases[] = {
        {2024, 7, 1, kJulyMonday},      {2024, 2, 30, 1709222400},  // 2024-03-01
        {2024, 3, 0, 1709136000},                                   // 2024-02-29
        {2023, 19, 1, kJulyMonday},                                 // month 19 of 2023 is July 2024
        {2024, 12, 2, kDecemberMonday}, {1970, 1, 1, -28800},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chinaMidnightOf(c.year, c.month, c.day), c.chinaMidnight)
            << c.year << "-" << c.month << "-" << c.day;
    }
    // Converting to a date and back must give the same day number on either side of 1970; 19905,
    // for one, is 2024-07-01.
    for (int64_t days : {-719468, -1, 0, 19905, 2932896}) {
        const CivilDate date = civilFromDays(days);
        EXPECT_EQ(daysFromCivil(date.year, date.month, date.day), days);
    }
}

// Returns a copy of the rule with this key. ADD_FAILURE marks the test as failed but goes on, as
// an ASSERT cannot be used in a function that returns a value; the default rule only lets the
// caller's loop finish.
DstRule ruleOf(std::string_view key) {
    for (const auto& [name, rule] : builtInDstRules()) {
        if (name == key) return rule;
    }
    ADD_FAILURE() << "no rule for " << key;
    return {};
}

TEST(DstRule, SeasonBoundariesFollowTheQueriedYear) {
    struct Case {
        std::string_view key;
        int64_t moment;
        bool inEffect;
        std::string_view what;
    };
    // Both ends of a season are given in standard time. For New York 02:00 is therefore 07:00 UTC
    // in March and in November, and the end second 1730617200 still counts while the next does
    // not. In the south the start lies later in the year than the end, so January is in season
    // although it comes before that year's start.
    const Case cases[] = {
        {"NYM", 1710054000, true, "2nd Sunday of March 2024, 02:00 New York standard time"},
        {"NYM", 1710053999, false, "a second earlier"},
        {"NYM", 1730617200, true, "1st Sunday of November 2024, 02:00 (end included)"},
        {"NYM", 1730617201, false, "a second later"},
        {"DJI.INDEX", 1710054000, true, "instrument keys share the New York rule"},
        // The last Sunday is the 4th in some years and the 5th in others.
        {"LME", 1806199200, true, "last Sunday of March 2027 is the 28th (4th Sunday)"},
        {"LME", 1806199199, false, "a second earlier"},
        {"LME", 1792893600, true, "last Sunday of October 2026 is the 25th (4th Sunday)"},
        {"LME", 1792893601, false, "a second later"},
        {"LME", 1824948000, true, "last Sunday of October 2027 is the 31st (5th Sunday)"},
        {"LME", 1824948001, false, "a second later"},
        {"FTSE.INDEX", 1806249600, true, "2027-03-29"},
        {"GDAXI.INDEX", 1806195600, true, "UTC+1: 2027-03-28 02:00 is 01:00 UTC"},
        {"GDAXI.INDEX", 1806195599, false, "a second earlier"},
        // Southern seasons wrap the turn of the year.
        {"AXJO.INDEX", 1728144000, true, "1st Sunday of October 2024, 02:00 Sydney standard"},
        {"AXJO.INDEX", 1728143999, false, "a second earlier"},
        {"AXJO.INDEX", 1712419200, true, "1st Sunday of April 2024, 02:00 (end included)"},
        {"AXJO.INDEX", 1712419201, false, "a second later"},
        {"AXJO.INDEX", 1705276800, true, "mid January 2024"},
        {"BVSP.INDEX", 1729393200, true, "3rd Sunday of October 2024, 00:00 Brasilia"},
        {"BVSP.INDEX", 1729393199, false, "a second earlier"},
        {"BVSP.INDEX", 1739674800, true, "3rd Sunday of February 2025 (end included)"},
        {"BVSP.INDEX", 1739674801, false, "a second later"},
        {"MXX.INDEX", kJulyMonday, true, "July"},
        {"MXX.INDEX", kDecemberMonday, false, "December"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dstInEffect(ruleOf(c.key), c.moment), c.inEffect) << c.key << ": " << c.what;
    }
}

}  // namespace
}  // namespace tickwire
