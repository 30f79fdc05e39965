#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillon::sandbox {

// The domestic days of the calendar service's holiday table, "yyyyMMdd,yyyyMMdd,...".
std::string_view defaultDomesticHolidays();

// The trading day of a moment, "yyyyMMdd": its China date when the domestic markets trade that
// day, else the last day before it that they trade (weekends and the domestic days of the
// holiday table have no sessions).
std::string tradingDay(std::int64_t unixSeconds,
                       std::string_view holidays = defaultDomesticHolidays());

}  // namespace quillon::sandbox
