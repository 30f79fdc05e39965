/*
 * Checks the hour differences between Beijing and the other cities, and that they change at the
 * right second when summer time starts or ends. Times are passed in as server-clock seconds built
 * by cst, so no test depends on the present date. Most tests repeat their checks under several
 * computer zones through ComputerZone, because the results must not depend on where the program
 * runs.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "app/DataBase/catalogue/time_zone_data.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/tests/settings/settings_test_support.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::Engine;
using engine::testing::drainEvents;
using settings_test::Posts;
using settings_test::Windows;

// A server-clock time written as China Standard Time.
std::int64_t cst(const char* text) {
    const QString s = QString::fromLatin1(text);
    return QDateTime(QDate::fromString(s.left(10), "yyyy-MM-dd"),
                     QTime::fromString(s.mid(11), "HH:mm:ss"), QTimeZone(8 * 3600))
        .toSecsSinceEpoch();
}

// Runs the body under the computer zone `zone`, then restores the previous one.
class ComputerZone {
  public:
    explicit ComputerZone(const char* zone) {
        // Copied into a string at once, since the setenv call below may invalidate the pointer
        // from getenv.
        if (const char* old = std::getenv("TZ")) previous_ = old;
        setenv("TZ", zone, 1);
        // Makes the C library take up the new TZ value; the destructor needs it for the same
        // reason.
        tzset();
    }
    ~ComputerZone() {
        // Empty means that TZ was not set at all, which is restored by removing it, not by setting
        // an empty text.
        if (previous_)
            setenv("TZ", previous_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

  private:
    std::optional<std::string> previous_;
};

// hours are whole hours to add to Beijing time. At 12:00 on 1 July it is 00:00 in New York, hence
// -12; in winter it is 23:00 the day before, hence -13.
struct HoursCase {
    const char* clock;
    std::vector<int> hours;  // Beijing, New York, London, Tokyo, Sydney, Singapore, Hong Kong
};

const char* const kComputerZones[] = {"Asia/Shanghai", "America/Los_Angeles", "Europe/London"};

TEST(TimeZone, CityOffsetsFollowTheRealSummerTimeRules) {
    const std::vector<HoursCase> cases = {
        {"2023-07-01 12:00:00", {0, -12, -7, 1, 2, 0, 0}},
        {"2023-12-01 12:00:00", {0, -13, -8, 1, 3, 0, 0}},
        // New York: 12 March 02:00 EST is 15:00 here; 5 November 02:00 EDT is 14:00.
        {"2023-03-12 14:59:59", {0, -13, -8, 1, 3, 0, 0}},
        {"2023-03-12 15:00:00", {0, -12, -8, 1, 3, 0, 0}},
        {"2023-11-05 13:59:59", {0, -12, -8, 1, 3, 0, 0}},
        {"2023-11-05 14:00:00", {0, -13, -8, 1, 3, 0, 0}},
        // London: 26 March and 29 October at 01:00 UTC, 09:00 here.
        {"2023-03-26 08:59:59", {0, -12, -8, 1, 3, 0, 0}},
        {"2023-03-26 09:00:00", {0, -12, -7, 1, 3, 0, 0}},
        {"2023-10-29 08:59:59", {0, -12, -7, 1, 3, 0, 0}},
        {"2023-10-29 09:00:00", {0, -12, -8, 1, 3, 0, 0}},
        // Sydney: summer time ends 2 April 2023 and starts 1 October 2023, midnight here.
        {"2023-04-01 23:59:59", {0, -12, -7, 1, 3, 0, 0}},
        {"2023-04-02 00:00:00", {0, -12, -7, 1, 2, 0, 0}},
        {"2023-10-01 00:00:00", {0, -12, -7, 1, 3, 0, 0}},
    };
    for (const char* zone : kComputerZones) {
        // Set before the engine is opened, so everything built for the case sees this zone.
        ComputerZone computer(zone);
        for (const HoursCase& c : cases) {
            SCOPED_TRACE(std::string(zone) + " at " + c.clock);
            Windows windows;
            Engine& main = windows.open();
            Engine::Scope scope(main);
            TimeZoneData::Init();
            TimeZoneData::UpdateTimeDiffHourAt(cst(c.clock));
            EXPECT_EQ(TimeZoneData::vtTimeDiff(), c.hours);
        }
    }
}

// The shown offset is the chosen city's hours in seconds: New York, index 1, gives -12 * 3600 =
// -43200 in summer and -13 * 3600 = -46800 in winter.
TEST(TimeZone, ChoosingACityAndCrossingAChangeMoveTheShownOffset) {
    for (const char* zone : kComputerZones) {
        SCOPED_TRACE(zone);
        ComputerZone computer(zone);
        Windows windows;
        Engine& main = windows.open();
        Posts posts;
        posts.watch(main, {topics::kChangeTimeZone});
        {
            Engine::Scope scope(main);
            TimeZoneData::Init();
            TimeZoneData::UpdateTimeDiffHourAt(cst("2023-07-01 12:00:00"));
            SettingData::GetInstance().tZone.setValue(std::int64_t{1});
        }
        drainEvents();
        Engine::Scope scope(main);
        EXPECT_EQ(TimeZoneData::iTimeDiffSecond(), -43200);
        EXPECT_EQ(posts.count(topics::kChangeTimeZone), 1);

        // Months later but one second before the change, so the offset is equal and no
        // notification may be posted.
        TimeZoneData::UpdateTimeDiffHourAt(cst("2023-11-05 13:59:59"));
        EXPECT_EQ(posts.count(topics::kChangeTimeZone), 1) << "nothing changed yet";
        TimeZoneData::UpdateTimeDiffHourAt(cst("2023-11-05 14:00:00"));
        EXPECT_EQ(TimeZoneData::iTimeDiffSecond(), -46800);
        // Counted without a drain: the update itself posts when the shown offset moves.
        EXPECT_EQ(posts.count(topics::kChangeTimeZone), 2);
    }
}

// The two updates are one second apart across New Year, and the start of the year must follow.
// Init is not called here, so the first update has to build the rules by itself.
TEST(TimeZone, TheRulesAreRebuiltInANewServerYear) {
    for (const char* zone : kComputerZones) {
        SCOPED_TRACE(zone);
        ComputerZone computer(zone);
        Windows windows;
        Engine& main = windows.open();
        Engine::Scope scope(main);
        TimeZoneData::UpdateTimeDiffHourAt(cst("2023-12-31 23:59:59"));
        EXPECT_EQ(TimeZoneData::iCurYearTime(), cst("2023-01-01 00:00:00"));
        TimeZoneData::UpdateTimeDiffHourAt(cst("2024-01-01 00:00:00"));
        EXPECT_EQ(TimeZoneData::iCurYearTime(), cst("2024-01-01 00:00:00"));
        EXPECT_EQ(TimeZoneData::GetNextYearTime(cst("2024-06-01 00:00:00")),
                  cst("2025-01-01 00:00:00"));
        for (const CheckTimeDiff& rule : TimeZoneData::vtCheckTimeDiff()) {
            // A rule covers its start but not its end. Each one in the list must contain the new
            // moment, which leaves no rule of the old year behind.
            EXPECT_LE(rule.iStart, cst("2024-01-01 00:00:00")) << rule.iZoneIndex;
            EXPECT_GT(rule.iEnd, cst("2024-01-01 00:00:00")) << rule.iZoneIndex;
        }
    }
}

TEST(TimeZone, AnUnknownCityShowsBeijingTime) {
    Windows windows;
    Engine& main = windows.open();
    Engine::Scope scope(main);
    // The table has seven cities, indexes 0 to 6, so 9 matches none and the offset falls back to
    // 0.
    SettingData::GetInstance().tZone = 9;
    TimeZoneData::UpdateTimeDiffHourAt(cst("2023-07-01 12:00:00"));
    EXPECT_EQ(TimeZoneData::iTimeDiffSecond(), 0);
}

}  // namespace
}  // namespace quillon
