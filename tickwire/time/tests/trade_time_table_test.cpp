/*
 * Checks when a code counts as trading and when its current trading day opened. Session rows,
 * built-in rules, daylight-saving rules and holidays together decide the answer, and the table is
 * filled either from text or from tradetime.csv and holiday.conf in a directory. Most tests build
 * a table and hand a list of probes to a helper; the last one asks for the opening time instead.
 * Weekdays and clock times are China time.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tickwire/time/tests/time_fixture.h"
#include "tickwire/time/trade_time_table.h"

namespace tickwire {
namespace {

using namespace tickwire::testing;

// The loader does not read the first line as a row, so text given without a header would lose its
// first row.
constexpr std::string_view kHeader = "code,market,sessions,type\n";

// 2027-03-29 and 2026-10-26, Mondays just after Europe's clocks change.
constexpr int64_t kMarch29th2027 = 1806249600;
// Like the constant above it a China midnight, so probes can add China clock times to it.
constexpr int64_t kOctober26th2026 = 1792944000;

// One question to the table; what gives the reason for the expected answer and appears in the
// failure message.
struct Probe {
    std::string_view code;
    int64_t moment;
    bool trading;
    std::string_view what;
};

// Loads sessions only, so holidays play no part in tables made here.
TradeTimeTable tableWith(std::string_view rows) {
    TradeTimeTable table;
    table.loadSessions(std::string(kHeader) + std::string(rows));
    return table;
}

void expectTrading(const TradeTimeTable& table, std::initializer_list<Probe> probes) {
    for (const Probe& p : probes) {
        // The table takes unsigned moments, hence the cast; the probes all lie after 1970, so it
        // does not change their value.
        EXPECT_EQ(table.isTradeTime(p.code, static_cast<uint64_t>(p.moment)), p.trading)
            << p.code << ": " << p.what;
    }
}

TEST(TradeTime, NightSessionsCrossMidnightButNotTheWeekend) {
    // An end earlier than the start means the session runs past midnight. Its tail belongs to the
    // evening before: Saturday 01:00 is open because Friday had a night session, and Monday 01:00
    // is closed because Sunday had none. Both ends are included, so 02:30:00 trades and 02:30:01
    // does not.
    const auto table = tableWith("ag,SHF,21:00-2:30|9:00-10:15,2\n");
    expectTrading(table, {
                             {"ag2412.SHF", july(kTue) + hms(1, 0), true, "Tuesday 01:00"},
                             {"ag2412.SHF", july(kWed) + hms(2, 30), true, "end is inclusive"},
                             {"ag2412.SHF", july(kWed) + hms(2, 30, 1), false, "just after"},
                             {"ag2412.SHF", july(kWed) + hms(21, 0), true, "Wednesday 21:00"},
                             {"ag2412.SHF", july(kWed) + hms(20, 59, 59), false, "before"},
                             {"ag2412.SHF", july(kSat) + hms(1, 0), true, "Friday night's tail"},
                             {"ag2412.SHF", july(kSat) + hms(21, 30), false, "Saturday night"},
                             {"ag2412.SHF", july(kMon) + hms(1, 0), false, "no Sunday night"},
                             {"ag2412.SHF", july(kMon) + hms(21, 30), true, "Monday night"},
                             {"ag2412.SHF", july(kSun) + hms(9, 30), false, "Sunday"},
                             {"ag2412.SHF", july(kSun) + hms(22, 0), false, "Sunday night"},
                         });
}

TEST(TradeTime, DaySessionsIncludeTheirLastSecondOnWeekdaysOnly) {
    // The end is compared to the second: 10:15:00 still trades, 10:15:01 does not. Weekend days
    // are closed even at times that fall inside a row.
    const auto table = tableWith("rb,SHF,9:00-10:15|13:30-15:00,2\n");
    expectTrading(table, {
                             {"rb2501.SHF", july(kTue) + hms(9, 0), true, "open"},
                             {"rb2501.SHF", july(kTue) + hms(10, 15), true, "10:15:00"},
                             {"rb2501.SHF", july(kTue) + hms(10, 15, 1), false, "10:15:01"},
                             {"rb2501.SHF", july(kTue) + hms(12, 0), false, "lunch"},
                             {"rb2501.SHF", july(kFri) + hms(14, 0), true, "Friday"},
                             {"rb2501.SHF", july(kSat) + hms(9, 30), false, "Saturday"},
                             {"rb2501.SHF", july(kSun) + hms(9, 30), false, "Sunday"},
                         });
}

TEST(TradeTime, BuiltInRoundTheClockRules) {
    TradeTimeTable table;  // no rows at all: these answer from their own rules
    // FX$ and RCT are open even at the weekend, while the others follow weekly hours whose gaps
    // depend on the weekday: 06:55 is closed on Tuesday but open on Thursday. The .GOODS suffix
    // alone is not enough, as GOLD.GOODS stays closed without rows. The two AU markets differ in
    // their Monday opening, 08:00 against 07:00.
    expectTrading(table, {
                             {"EURUSD.FX$", july(kSun) + hms(3, 0), true, "FX$ on Sunday"},
                             {"X.RCT", july(kSat) + hms(23, 0), true, "RCT"},
                             {"COPPER.GOODS", july(kMon) + hms(6, 59, 59), false, "Mon"},
                             {"COPPER.GOODS", july(kMon) + hms(7, 0), true, "Mon 07:00"},
                             {"NGAS.GOODS", july(kSat) + hms(6, 50), true, "Sat 06:50:00"},
                             {"NGAS.GOODS", july(kSat) + hms(6, 50, 1), false, "Sat 06:50:01"},
                             {"USOIL.GOODS", july(kTue) + hms(6, 55), false, "Tue pause"},
                             {"USOIL.GOODS", july(kWed) + hms(7, 0), true, "Wed 07:00"},
                             {"COPPER.GOODS", july(kThu) + hms(6, 55), true, "no Thu pause"},
                             {"COPPER.GOODS", july(kSun) + hms(12, 0), false, "Sunday"},
                             {"GOLD.GOODS", july(kThu) + hms(6, 55), false, "not one of them"},
                             {"AU.ABC", july(kMon) + hms(7, 59, 59), false, "ABC Mon"},
                             {"AU.ABC", july(kMon) + hms(8, 0), true, "ABC Mon 08:00"},
                             {"AU.ICBC", july(kMon) + hms(7, 0), true, "ICBC Mon 07:00"},
                             {"AU.ICBC", july(kSat) + hms(4, 0), true, "Sat 04:00:00"},
                             {"AU.ICBC", july(kSat) + hms(4, 0, 1), false, "Sat 04:00:01"},
                             {"AU.ABC", july(kWed) + hms(3, 0), true, "midweek night"},
                             {"AU.ABC", july(kSun) + hms(12, 0), false, "Sunday"},
                         });
}

TEST(TradeTime, RowsAreFoundByProductMarketOrInstrument) {
    // The last column goes with the kind of row: 2 for a product, 1 for a whole market, 0 for a
    // single instrument. The kinds are not merged. A SHF code is looked up by product, so cu888 is
    // closed although SHF has market rows. For DCE the market rows answer and hide those of m2409;
    // DJI finds its own rows because INDEX has no market rows.
    const auto table = tableWith(
        "rb,SHF,9:00-10:00,2\n"
        ",SHF,13:00-14:00,1\n"
        ",DCE,9:00-10:15,1\n"
        "m2409,DCE,21:00-23:00,0\n"
        "DJI,INDEX,22:00-23:00,0\n");
    const int64_t tue = july(kTue);
    expectTrading(table, {
                             {"rb888.SHF", tue + hms(9, 30), true, "product key SHF.rb"},
                             {"rb888.SHF", tue + hms(13, 30), false, "not the market rows"},
                             {"cu888.SHF", tue + hms(13, 30), false, "no product key: closed"},
                             {"m2409.DCE", tue + hms(9, 30), true, "market rows win"},
                             {"m2409.DCE", tue + hms(22, 0), false, "instrument rows hidden"},
                             {"DJI.INDEX", tue + hms(22, 30), true, "instrument rows"},
                             {"SPX.INDEX", tue + hms(22, 30), false, "no key at all"},
                         });
}

TEST(TradeTime, LaterLinesReplaceAndBadSessionsEndTheirLine) {
    // A later line for the same key replaces the earlier sessions instead of adding to them. A
    // session that cannot be split, such as 11:00 without '-' or a time of four parts, ends its
    // line, and the sessions read before it stay. A bad minute is milder: x5 has no leading digit
    // and reads as 0, so the session ends at 12:00 and the line goes on.
    const auto table = tableWith(
        "rb,SHF,9:00-10:00,2\n"
        "rb,SHF,13:00-14:00,2\r\n"
        "\n"
        "hc,SHF,9:00-10:15|11:00|13:30-15:00,2\n"
        "fu,SHF,9:00-10:15|11:00-12:x5|13:30-15:00,2\n"
        "bu,SHF,9:00-10:15|1:2:3:4-5:00|13:30-15:00,2\n"
        "ss,SHF\n"
        " s p , SHF , 9 : 00 - 10 : 00 , 2 \n");
    const int64_t tue = july(kTue);
    expectTrading(table, {
                             {"rb2501.SHF", tue + hms(9, 30), false, "first line replaced"},
                             {"rb2501.SHF", tue + hms(13, 30), true, "later line (CR LF)"},
                             {"hc2501.SHF", tue + hms(9, 30), true, "first session kept"},
                             {"hc2501.SHF", tue + hms(14, 0), false, "rest of the line dropped"},
                             {"fu2501.SHF", tue + hms(12, 0), true, "12:x5 reads as 12:00"},
                             {"fu2501.SHF", tue + hms(12, 0, 1), false, "so it ends there"},
                             {"fu2501.SHF", tue + hms(14, 0), true, "and the line goes on"},
                             {"bu2501.SHF", tue + hms(14, 0), false, "four-part time ends it"},
                             {"sp2501.SHF", tue + hms(9, 30), true, "spaces are removed"},
                         });
}

TEST(TradeTime, DaylightSavingTagsPickRowsBySeason) {
    // The directory is gone when the lambda returns, so the table must hold everything it needs by
    // then. EXPECT_TRUE is used because an ASSERT cannot stand in a function that returns a value.
    const auto table = [] {
        TradeTimeTable t;
        FixtureDir dir;
        dir.write("tradetime.csv", std::string(kHeader) +
                                       ",NYM,DST:6:00-DST:5:00|STD:7:00-STD:6:00,1\n"
                                       ",LME,DST:8:00-DST:9:00|STD:10:00-STD:11:00,1\n");
        EXPECT_TRUE(t.initTradeTime(dir.path()));
        return t;
    }();
    // Each NYM row leaves one hour of the day closed: 05:00 to 06:00 with the DST tag, 06:00 to
    // 07:00 with STD. Probing 06:30 and 05:30 therefore shows which row was picked. For LME the
    // two rows do not overlap, so 08:30 and 10:30 do the same job.
    expectTrading(table,
                  {
                      {"CL.NYM", july(kWed) + hms(6, 30), true, "July: the DST row"},
                      {"CL.NYM", july(kWed) + hms(5, 30), false, "July: not the winter row"},
                      {"CL.NYM", december(kWed) + hms(6, 30), false, "December: not DST"},
                      {"CL.NYM", december(kWed) + hms(5, 30), true, "December: winter row"},
                      // The last Sunday of the month is resolved for the year asked about.
                      {"CA.LME", kMarch29th2027 + hms(8, 30), true, "2027 summer began 28th"},
                      {"CA.LME", kMarch29th2027 + hms(10, 30), false, "2027-03-29"},
                      {"CA.LME", kMarch29th2027 - 3 * kDay + hms(10, 30), true, "Friday before"},
                      {"CA.LME", kOctober26th2026 + hms(10, 30), true, "2026 summer ended 25th"},
                      {"CA.LME", kOctober26th2026 + hms(8, 30), false, "2026-10-26"},
                  });
}

TEST(TradeTime, HolidaysCloseEverySession) {
    FixtureDir dir;
    dir.write("tradetime.csv", std::string(kHeader) + "rb,SHF,9:00-10:15,2\n");
    // The first group closes a whole market, the second a single instrument by its full code.
    // EURUSD.FX$ has no rows, so its probes show that a holiday also overrides a built-in rule.
    dir.write("holiday.conf",
              "[Holiday]\ncount=2\ntyps1=SHF\ndays1=20240702\n"
              "typs2=EURUSD.FX$\ndays2=20240703\n");
    TradeTimeTable table;
    ASSERT_TRUE(table.initTradeTime(dir.path()));
    expectTrading(table, {
                             {"rb2501.SHF", july(kTue) + hms(9, 30), false, "holiday"},
                             {"rb2501.SHF", july(kWed) + hms(9, 30), true, "next day"},
                             {"EURUSD.FX$", july(kWed) + hms(9, 30), false, "FX$ holiday"},
                             {"EURUSD.FX$", july(kTue) + hms(9, 30), true, "FX$ otherwise"},
                         });
    // Midnight is already part of the holiday, although no session is open at that hour.
    EXPECT_TRUE(table.isHoliday("rb2501.SHF", static_cast<uint64_t>(july(kTue))));
}

TEST(TradeTime, MissingSessionFileKeepsTheTableButReadsHolidays) {
    FixtureDir first;
    first.write("tradetime.csv", std::string(kHeader) + "rb,SHF,9:00-10:15,2\n");
    TradeTimeTable table;
    ASSERT_TRUE(table.initTradeTime(first.path()));

    // This directory has no tradetime.csv, so the call reports false. The holidays are taken over
    // all the same, and the rows from the first directory stay.
    FixtureDir second;
    second.write("holiday.conf", "[Holiday]\ncount=1\ntyps1=SHF\ndays1=20240703\n");
    EXPECT_FALSE(table.initTradeTime(second.path()));
    expectTrading(table, {
                             {"rb2501.SHF", july(kTue) + hms(9, 30), true, "rows kept"},
                             {"rb2501.SHF", july(kWed) + hms(9, 30), false, "holiday read"},
                         });
    // A directory that does not exist gives the same plain false and no exception.
    EXPECT_FALSE(table.initTradeTime(second.path() + "/no-such-dir"));
}

TEST(LastOpenTime, StepsBackToTheOpeningOfTheTradingDay) {
    FixtureDir dir;
    dir.write("tradetime.csv", std::string(kHeader) +
                                   "rb,SHF,21:00-23:00|9:00-10:15|10:30-11:30|13:30-15:00,2\n"
                                   "ag,SHF,21:00-2:30|9:00-10:15,2\n"
                                   ",NYM,DST:6:00-DST:5:00|STD:7:00-STD:6:00,1\n"
                                   ",FX$,7:00-6:00,1\n");
    // The closed day is a Tuesday and concerns DCE only, so it leaves the case table alone and
    // matters just for the last check.
    dir.write("holiday.conf", "[Holiday]\ncount=1\ntyps1=DCE\ndays1=20240702\n");
    TradeTimeTable table;
    ASSERT_TRUE(table.initTradeTime(dir.path()));
    // This changes only the file on disk. The table was loaded above and answers the cases from
    // the first rows; the second initTradeTime below picks up the DCE row.
    dir.write("tradetime.csv", std::string(kHeader) + ",DCE,21:00-23:00|9:00-10:15,1\n");
    // A query and the opening expected for it, where 0 stands for no answer.
    struct Case {
        std::string_view code;
        int64_t moment;
        int64_t open;
        std::string_view what;
    };
    // The answer is the start of the trading day's first row, not of the session in progress.
    // Wednesday 10:00 lies in the morning session but gives Tuesday 21:00, and Monday 10:00 goes
    // back over the weekend to Friday. For tagged rows the season chooses the row. Without rows
    // the result is 0, even for COPPER.GOODS, which trades by a built-in rule.
    const Case cases[] = {
        {"rb2501.SHF", july(kWed) + hms(10, 0), july(kTue) + hms(21, 0), "night opens the day"},
        {"rb2501.SHF", july(kWed) + hms(22, 0), july(kWed) + hms(21, 0), "in the night session"},
        {"rb2501.SHF", july(kMon) + hms(10, 0), july(kFri) - 7 * kDay + hms(21, 0),
         "over the weekend"},
        {"rb2501.SHF", july(kSat) + hms(12, 0), july(kFri) + hms(21, 0), "Saturday"},
        {"ag2412.SHF", july(kWed) + hms(10, 0), july(kTue) + hms(21, 0), "crossing first row"},
        {"ag2412.SHF", july(kWed) + hms(1, 0), july(kTue) + hms(21, 0), "after midnight"},
        {"CL.NYM", july(kWed) + hms(8, 0), july(kWed) + hms(6, 0), "summer row"},
        {"CL.NYM", december(kWed) + hms(8, 0), december(kWed) + hms(7, 0), "winter row"},
        {"EURUSD.FX$", july(kWed) + hms(12, 0), july(kWed) + hms(7, 0), "built-in, rows"},
        {"COPPER.GOODS", july(kWed) + hms(12, 0), 0, "built-in, no rows"},
        {"zz.NONE", july(kWed) + hms(12, 0), 0, "no key"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table.getLastOpenTime(c.code, static_cast<uint32_t>(c.moment)),
                  static_cast<uint32_t>(c.open))
            << c.code << ": " << c.what;
    }

    // A holiday is skipped like a weekend day.
    ASSERT_TRUE(table.initTradeTime(dir.path()));
    // Wednesday's trading day would open on Tuesday at 21:00, but Tuesday is a holiday, so the
    // search goes one more day back to Monday 21:00.
    EXPECT_EQ(table.getLastOpenTime("m2501.DCE", static_cast<uint32_t>(july(kWed) + hms(10, 0))),
              static_cast<uint32_t>(july(kMon) + hms(21, 0)));
}

}  // namespace
}  // namespace tickwire
