#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "sandbox/services/calendar/calendar_service.h"
#include "sandbox/services/calendar/trading_sessions.h"

namespace quillon::sandbox {
namespace {

// Unix seconds of a China wall-clock time on Tuesday 2026-12-29.
std::int64_t tuesday(int hour, int minute) {
    using namespace std::chrono;
    const sys_days date{year{2026} / December / day{29}};
    return date.time_since_epoch() / seconds(1) + (hour - 8) * 3600 + minute * 60;
}

TEST(TradingSessions, DomesticInstrumentsTradeInTheSessionsTheCalendarServes) {
    const TradingSessions sessions(CalendarService::defaultFuturesSessions());
    struct Case {
        const char* code;
        std::int64_t at;
        bool trades;
    };
    const std::vector<Case> cases = {
        {"rb2409.SHF", tuesday(19, 25), false},  // between the day and the night session
        {"rb2409.SHF", tuesday(21, 30), true},
        {"rb2409.SHF", tuesday(20, 59), true},   // the minute before the open joins the first bar
        {"rb2409.SHF", tuesday(10, 20), false},  // the morning break
        {"rb2409.SHF", tuesday(14, 59), true},
        {"rb2409.SHF", tuesday(15, 0), false},
        {"au2408.SHF", tuesday(1, 30), true},   // gold's night runs past midnight
        {"rb2409.SHF", tuesday(1, 30), false},  // steel's ends at 23:00
        {"600519.SH", tuesday(10, 0), true},
        {"600519.SH", tuesday(12, 0), false},
        {"i2409.DCE", tuesday(16, 0), false},
        // The table does not know the product: it trades as the market always did.
        {"zz2409.SHF", tuesday(19, 25), true},
        // Instruments whose bars carry their start follow no session here.
        {"GC.CMX", tuesday(19, 25), true},
        {"EURUSD.FX", tuesday(5, 30), true},
    };
    for (const Case& c : cases) {
        const auto hours = sessions.hoursOf(c.code);
        EXPECT_EQ(!hours || hours(c.at), c.trades) << c.code << " at " << c.at;
    }
}

}  // namespace
}  // namespace quillon::sandbox
