#pragma once

#include <fmt/format.h>

#include <chrono>
#include <string>

// The maker's services write their dates in China time (UTC+8), whatever the machine's zone.
namespace quillon::sandbox {

inline std::chrono::sys_seconds chinaTime(std::chrono::system_clock::time_point at) {
    return std::chrono::floor<std::chrono::seconds>(at) + std::chrono::hours(8);
}

// "yyyy-MM-dd HH:mm:ss" of a China time.
inline std::string chinaTimeText(std::chrono::sys_seconds at) {
    using namespace std::chrono;
    const sys_days day = floor<days>(at);
    const year_month_day ymd{day};
    const hh_mm_ss<seconds> clock{at - day};
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", static_cast<int>(ymd.year()),
                       static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                       clock.hours().count(), clock.minutes().count(), clock.seconds().count());
}

}  // namespace quillon::sandbox
