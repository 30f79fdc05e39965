#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "sandbox/services/calendar/calendar_service.h"
#include "sandbox/services/full_sandbox.h"

namespace quillon::sandbox {
namespace {

int minuteOf(const std::string& clock) {
    const auto colon = clock.find(':');
    return std::stoi(clock.substr(0, colon)) * 60 + std::stoi(clock.substr(colon + 1));
}

// "9:00-10:15|10:30-11:30" as minute ranges of the day; a range past midnight ends the next day.
std::vector<std::pair<int, int>> sessionsOf(const std::string& market) {
    std::istringstream rows(CalendarService::defaultTradeTime());
    std::string row;
    while (std::getline(rows, row)) {
        const std::string prefix = "," + market + ",";
        if (row.rfind(prefix, 0) != 0) continue;
        std::istringstream sessions(row.substr(prefix.size(), row.rfind(',') - prefix.size()));
        std::vector<std::pair<int, int>> out;
        std::string session;
        while (std::getline(sessions, session, '|')) {
            const auto dash = session.find('-');
            out.emplace_back(minuteOf(session.substr(0, dash)), minuteOf(session.substr(dash + 1)));
        }
        return out;
    }
    return {};
}

// A time-share chart shows the instrument's session; quotes made while it is closed never reach
// it, so the demo market must start where the domestic markets trade.
TEST(DemoMarket, StartsOnAWeekdayInsideTheDaySessionOfEveryDomesticMarket) {
    constexpr std::int64_t kChinaOffset = 8 * 3600;
    const std::int64_t local = FullSandbox::kMarketStart + kChinaOffset;
    // 1970-01-01 was a Thursday.
    const std::int64_t weekday = (local / 86400 + 4) % 7;
    EXPECT_GE(weekday, 1);
    EXPECT_LE(weekday, 5);
    const int minute = static_cast<int>(local % 86400 / 60);
    for (const char* market : {"SHF", "INE", "DCE", "CZC", "GFEX", "CF", "SH", "SZ"}) {
        const auto sessions = sessionsOf(market);
        ASSERT_FALSE(sessions.empty()) << market;
        bool open = false;
        for (const auto& [from, to] : sessions)
            open = open || (from < to && from <= minute && minute < to);
        EXPECT_TRUE(open) << market << " is closed at minute " << minute;
    }
}

}  // namespace
}  // namespace quillon::sandbox
