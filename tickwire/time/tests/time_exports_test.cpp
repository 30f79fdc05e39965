/*
 * Checks the exported functions, which take C strings and answer from tables shared by the whole
 * process. The suite loads those tables once, and the tests then query them, pass bad arguments or
 * change the TZ variable. Because the state is shared, no test may leave other sessions, holidays
 * or zone settings behind for the next.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <ctime>
#include <optional>
#include <string>

#include "tickwire/time/tests/time_fixture.h"
#include "tickwire/time/time_exports.h"

namespace tickwire {
namespace {

using namespace tickwire::testing;

constexpr const char* kSessions =
    "code,market,sessions,type\n"
    "rb,SHF,21:00-23:00|9:00-10:15|10:30-11:30|13:30-15:00,2\n"
    ",RCT,7:00-7:00,1\n";
// 20240704 is the Thursday that the tests reach as july(kThu).
constexpr const char* kHolidays = "[Holiday]\ncount=1\ntyps1=SHF\ndays1=20240704\n";
constexpr const char* kSilverSessions = "1,ag,SHFE,21:00:00-01:00:00,09:00:00-10:15:00\r\n";

uint64_t at(int64_t moment) {
    return static_cast<uint64_t>(moment);
}

// Loads the process-wide tables once for this executable.
class TimeExports : public ::testing::Test {
  protected:
    // The directory goes when this function returns, so loading must have read the files by then.
    // Success is 1 for the first two calls but 0 for initKlineTime, which needs the sessions set
    // just before it.
    static void SetUpTestSuite() {
        FixtureDir dir;
        dir.write("tradetime.csv", kSessions);
        dir.write("holiday.conf", kHolidays);
        ASSERT_EQ(initTradeTime(dir.path().c_str()), 1);
        ASSERT_EQ(initKLineUtilsConfig(kSilverSessions), 1);
        ASSERT_EQ(initKlineTime(15), 0);
        ASSERT_EQ(initKlineTime(120), 0);
    }
};

TEST_F(TimeExports, AnswerFromTheProcessWideTables) {
    EXPECT_EQ(isTradeTime("rb2501.SHF", at(july(kTue) + hms(9, 30))), 1u);
    EXPECT_EQ(isTradeTime("rb2501.SHF", at(july(kTue) + hms(12, 0))), 0u);
    EXPECT_EQ(isTradeTime("rb2501.SHF", at(july(kThu) + hms(9, 30))), 0u);
    EXPECT_EQ(isHoliday("rb2501.SHF", at(july(kThu) + hms(23, 59, 59))), 1u);
    EXPECT_EQ(isHoliday("rb2501.SHF", at(july(kFri))), 0u);
    // Wednesday's trading day began with the night session on Tuesday at 21:00.
    EXPECT_EQ(getLastOpenTime("rb2501.SHF", static_cast<uint32_t>(july(kWed) + hms(10, 0))),
              static_cast<uint32_t>(july(kTue) + hms(21, 0)));
    EXPECT_EQ(getKlineTime("ag2412.SHF", july(kTue) + hms(21, 7), 15, 1),
              static_cast<int32_t>(july(kTue) + hms(21, 15)));
    // No bars were built for period 7.
    EXPECT_EQ(getKlineTime("ag2412.SHF", july(kTue) + hms(21, 7), 7, 1), -1);
}

TEST_F(TimeExports, BadArgumentsGiveNeutralResults) {
    EXPECT_EQ(initTradeTime(nullptr), 0);
    EXPECT_EQ(initTradeTime("/nonexistent/tickwire-time"), 0);
    EXPECT_EQ(isTradeTime(nullptr, at(july(kTue) + hms(9, 30))), 0u);
    EXPECT_EQ(isHoliday(nullptr, at(july(kThu))), 0u);
    EXPECT_EQ(getLastOpenTime(nullptr, 1), 0u);
    EXPECT_EQ(getKlineTime(nullptr, july(kTue), 15, 1), -1);
    // Null text returns 1, the same as a good configuration.
    EXPECT_EQ(initKLineUtilsConfig(nullptr), 1);
    // The largest unsigned value lies far beyond real dates and must give a plain no.
    EXPECT_EQ(isTradeTime("rb2501.SHF", UINT64_MAX), 0u);
    // The failed loads changed nothing.
    EXPECT_EQ(isTradeTime("rb2501.SHF", at(july(kTue) + hms(9, 30))), 1u);
}

TEST_F(TimeExports, LastOpenTimeZeroMeansNow) {
    // RCT's one row opens at 07:00 every day, so there is always an answer.
    const auto before = getLastOpenTime("X.RCT", static_cast<uint32_t>(std::time(nullptr)));
    // The clock may pass 07:00 between the calls, so the answer for 0 has to equal one of its two
    // neighbours, not a particular one.
    const auto now = getLastOpenTime("X.RCT", 0);
    const auto after = getLastOpenTime("X.RCT", static_cast<uint32_t>(std::time(nullptr)));
    EXPECT_NE(now, 0u);
    EXPECT_TRUE(now == before || now == after) << now;
}

// Sets TZ for one scope and puts the old value back.
class ZoneScope {
  public:
    explicit ZoneScope(const char* zone) {
        // setenv may invalidate the pointer that getenv returns, so the text is copied. An empty
        // optional means TZ was unset, and the destructor then removes it again.
        if (const char* old = getenv("TZ")) old_ = old;
        setenv("TZ", zone, 1);
        // Makes the C library take up the new value at once; without it, some time functions may
        // go on using the old zone.
        tzset();
    }
    ~ZoneScope() {
        if (old_) {
            setenv("TZ", old_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

  private:
    std::optional<std::string> old_;
};

TEST_F(TimeExports, AnswersDoNotDependOnTheMachineZone) {
    // The zones lie on both sides of China's. At Thursday 23:30 in China it is already Friday
    // 04:15 in Chatham, so a local weekday would move the last bar to Monday instead of Friday
    // 01:00.
    for (const char* zone : {"Asia/Shanghai", "America/New_York", "Pacific/Chatham", "UTC"}) {
        ZoneScope scope(zone);
        // Thursday 2024-07-04 is closed from 00:00 to 23:59:59 China time.
        EXPECT_EQ(isHoliday("rb2501.SHF", at(july(kThu))), 1u) << zone;
        EXPECT_EQ(isHoliday("rb2501.SHF", at(july(kThu) - 1)), 0u) << zone;
        EXPECT_EQ(isHoliday("rb2501.SHF", at(july(kFri) - 1)), 1u) << zone;
        EXPECT_EQ(isHoliday("rb2501.SHF", at(july(kFri))), 0u) << zone;
        EXPECT_EQ(isTradeTime("rb2501.SHF", at(july(kSat) + hms(9, 30))), 0u) << zone;
        EXPECT_EQ(isTradeTime("rb2501.SHF", at(july(kFri) + hms(22, 0))), 1u) << zone;
        EXPECT_EQ(getLastOpenTime("rb2501.SHF", static_cast<uint32_t>(july(kSat) + hms(12, 0))),
                  static_cast<uint32_t>(july(kFri) + hms(21, 0)))
            << zone;
        // The weekday of a night bar is the China weekday.
        EXPECT_EQ(getKlineTime("ag2412.SHF", july(kFri) + hms(23, 30), 120, 1),
                  static_cast<int32_t>(july(kMon) + 7 * kDay + hms(1, 0)))
            << zone;
        EXPECT_EQ(getKlineTime("ag2412.SHF", july(kThu) + hms(23, 30), 120, 1),
                  static_cast<int32_t>(july(kFri) + hms(1, 0)))
            << zone;
    }
}

}  // namespace
}  // namespace tickwire
