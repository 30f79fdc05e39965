#include "sandbox/services/calendar/trading_day.h"

#include <fmt/format.h>

#include <chrono>

#include "sandbox/services/china_time.h"

namespace quillon::sandbox {

std::string_view defaultDomesticHolidays() {
    return "20270101,20270211,20270212";
}

std::string tradingDay(std::int64_t unixSeconds, std::string_view holidays) {
    using namespace std::chrono;
    sys_days day = floor<days>(chinaTime(system_clock::time_point(seconds(unixSeconds))));
    const auto text = [](sys_days d) {
        const year_month_day ymd{d};
        return fmt::format("{:04}{:02}{:02}", static_cast<int>(ymd.year()),
                           static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    };
    // A year of days off in a row never happens; the bound keeps a bad table from looping.
    for (int back = 0; back < 366; ++back, day -= days(1)) {
        if (weekday{day}.iso_encoding() >= 6) continue;
        const std::string candidate = text(day);
        if (holidays.find(candidate) == std::string_view::npos) return candidate;
    }
    return text(day);
}

}  // namespace quillon::sandbox
