/*
 * Checks how a holiday text becomes closed days per market or instrument, and how a code is looked
 * up in them. The tests load text directly or through files in a temporary directory, then pass a
 * list of probes to one helper that compares isHoliday with the expected answer. Days are China
 * days, so the expected moments are built from China midnights.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tickwire/time/holiday_calendar.h"
#include "tickwire/time/tests/time_fixture.h"

namespace tickwire {
namespace {

using namespace tickwire::testing;

// China midnights of early October 2024.
constexpr int64_t kSep30 = 1727625600;
constexpr int64_t kOct1 = kSep30 + kDay;
constexpr int64_t kOct2 = kSep30 + 2 * kDay;
constexpr int64_t kOct3 = kSep30 + 3 * kDay;
constexpr int64_t kOct4 = kSep30 + 4 * kDay;

// One question to the calendar: the code, the moment in Unix seconds and whether the market must
// be closed then.
struct Probe {
    std::string_view code;
    int64_t moment;
    bool closed;
};

// A failed probe does not stop the others, and the text in what tells which file content it
// belongs to.
void expectProbes(const HolidayCalendar& calendar, std::string_view what,
                  std::initializer_list<Probe> probes) {
    for (const Probe& p : probes) {
        EXPECT_EQ(calendar.isHoliday(p.code, p.moment), p.closed)
            << what << ": " << p.code << " at " << p.moment;
    }
}

TEST(HolidayCalendar, ClosesListedMarketsForWholeChinaDays) {
    HolidayCalendar calendar;
    calendar.loadText("[Holiday]\ncount=1\ntyps1=SHF, DCE\ndays1=20241001,20241002\n");
    // The probes sit on the edges: the last second of 2 October is closed, while the second before
    // 1 October and the first of 3 October are open. The blank before DCE in the list must not
    // become part of its name.
    expectProbes(calendar, "two closed days",
                 {
                     {"rb2501.SHF", kOct1, true},
                     {"rb2501.SHF", kOct2 + kDay - 1, true},
                     {"m2501.DCE", kOct1 + hms(12, 0), true},
                     {"rb2501.SHF", kOct1 - 1, false},
                     {"rb2501.SHF", kOct3, false},
                     {"IF2501.CF", kOct1, false},
                     {"SHF", kOct1, true},  // a text without "." is its own market
                 });
}

TEST(HolidayCalendar, ReadsGroupsTheWayTheFileWritesThem) {
    struct Case {
        std::string_view what;
        std::string_view file;
        std::initializer_list<Probe> probes;
    };
    // The lookup tries the part after the dot first and the whole code only when that market has
    // no entry; the two are not merged. A later group replaces a market's days rather than adding
    // to them. In the continued value the second piece is a line break plus 20241002, which is no
    // eight-digit date, so it is skipped like the other bad pieces. 20240931 does have eight
    // digits and becomes 1 October.
    const Case cases[] = {
        {"bad date pieces are skipped, the others count",
         "[Holiday]\ncount=1\ntyps1=SHF\ndays1=2024100,202410011,2024100a,20241003\n",
         {{"a.SHF", kOct1, false}, {"a.SHF", kOct3, true}}},
        {"a market in two groups keeps only the later group's days",
         "[Holiday]\ncount=2\ntyps1=SHF\ndays1=20241001\ntyps2=DCE,SHF\ndays2=20241003\n",
         {{"a.SHF", kOct1, false}, {"a.SHF", kOct3, true}, {"a.DCE", kOct3, true}}},
        {"a continued value loses the date after the line break",
         "[Holiday]\ncount=1\ntyps1=SHF\ndays1=20241001,\n20241002\n",
         {{"a.SHF", kOct1, true}, {"a.SHF", kOct2, false}}},
        {"a remark after the value leaves the date alone",
         "[Holiday]\ncount=1\ntyps1=SHF\ndays1=20241001 # National Day\n",
         {{"a.SHF", kOct1, true}}},
        {"a market's entry hides the instrument's",
         "[Holiday]\ncount=2\ntyps1=SHF\ndays1=20241001\ntyps2=rb2501.SHF\ndays2=20241002\n",
         {{"rb2501.SHF", kOct1, true}, {"rb2501.SHF", kOct2, false}}},
        {"an instrument entry counts when its market has none",
         "[Holiday]\ncount=1\ntyps1=AAPL.US\ndays1=20241004\n",
         {{"AAPL.US", kOct4, true}, {"MSFT.US", kOct4, false}}},
        {"out-of-range days roll over",
         "[Holiday]\ncount=1\ntyps1=SHF\ndays1=20240931\n",
         {{"a.SHF", kOct1, true}}},
        {"other sections do not hide the Holiday section",
         "[Other]\nx=1\n[Holiday]\ncount=1\ntyps1=SHF\ndays1=20241001\n",
         {{"a.SHF", kOct1, true}}},
        {"no count, no holidays",
         "[Holiday]\ntyps1=SHF\ndays1=20241001\n",
         {{"a.SHF", kOct1, false}}},
        {"a huge count reads the groups that exist",
         "[Holiday]\ncount=2000000000\ntyps1=SHF\ndays1=20241001\n",
         {{"a.SHF", kOct1, true}}},
        {"not a holiday file at all", "\x01\x02garbage\n[[[\n=\n", {{"a.SHF", kOct1, false}}},
    };
    for (const Case& c : cases) {
        // Loading keeps the keys that the new text does not list, so a calendar shared by the
        // cases would carry days from one to the next.
        HolidayCalendar calendar;
        calendar.loadText(c.file);
        expectProbes(calendar, c.what, c.probes);
    }
}

TEST(HolidayCalendar, ReloadReplacesListedKeysAndKeepsOthers) {
    FixtureDir dir;
    HolidayCalendar calendar;
    dir.write("holiday.conf", "[Holiday]\ncount=1\ntyps1=SHF,DCE\ndays1=20241001\n");
    calendar.load(dir.path() + "/holiday.conf");
    // The second file lists only DCE: its old day is dropped for the new one, and SHF keeps 1
    // October from the first load.
    dir.write("holiday.conf", "[Holiday]\ncount=1\ntyps1=DCE\ndays1=20241002\n");
    calendar.load(dir.path() + "/holiday.conf");
    calendar.load(dir.path() + "/missing.conf");  // leaves everything as it was
    expectProbes(calendar, "after two loads",
                 {{"a.SHF", kOct1, true}, {"a.DCE", kOct1, false}, {"a.DCE", kOct2, true}});
}

}  // namespace
}  // namespace tickwire
