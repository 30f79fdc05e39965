#include "tickwire/time/holiday_calendar.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "tickwire/time/china_clock.h"
#include "tickwire/time/ini_reader.h"
#include "tickwire/time/text_fields.h"
#include "tickwire/time/time_log.h"

namespace tickwire {
namespace {

std::string_view marketOf(std::string_view code) {
    const size_t dot = code.rfind('.');
    return dot == std::string_view::npos ? code : code.substr(dot + 1);
}

// YYYYMMDD to the start of that China day; anything but eight digits is no date.
std::optional<int64_t> dayFromText(std::string_view text) {
    if (text.size() != 8 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return chinaMidnightOf(leadingInt(text.substr(0, 4)), leadingInt(text.substr(4, 2)),
                           leadingInt(text.substr(6, 2)));
}

std::string valueOf(const std::map<std::string, std::string>& values, const std::string& name) {
    const auto it = values.find(name);
    if (it != values.end()) return it->second;
    timeLog(LogLevel::Warning, "holiday.conf: " + name + " is missing");
    return {};
}

}  // namespace

void HolidayCalendar::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        timeLog(LogLevel::Warning, "holiday.conf: cannot open " + file.string());
        return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    loadText(text.str());
}

void HolidayCalendar::loadText(std::string_view text) {
    const auto values = readIniFile(text, '#', '=');
    const auto countIt = values.find("Holiday+count");
    if (countIt == values.end()) {
        timeLog(LogLevel::Warning, "holiday.conf: no Holiday count; no holidays loaded");
        return;
    }
    int64_t count = leadingInt(countIt->second);
    // Each group needs lines of its own, so a count beyond the file's size is corrupt; cap it
    // rather than spin through millions of missing groups.
    const int64_t limit = static_cast<int64_t>(values.size());
    if (count > limit) {
        timeLog(LogLevel::Warning, "holiday.conf: count " + std::to_string(count) +
                                       " exceeds the file; reading " + std::to_string(limit));
        count = limit;
    }
    for (int64_t group = 1; group <= count; ++group) {
        const std::string index = std::to_string(group);
        const std::string keys = withoutSpaces(valueOf(values, "Holiday+typs" + index));
        const std::string dates = withoutSpaces(valueOf(values, "Holiday+days" + index));
        std::set<int64_t> closed;
        for (std::string_view piece : splitAll(dates, ',')) {
            if (const auto day = dayFromText(piece)) {
                closed.insert(*day);
            } else {
                timeLog(LogLevel::Warning, "holiday.conf: days" + index + " skips bad date \"" +
                                               std::string(piece) + "\"");
            }
        }
        for (std::string_view key : splitAll(keys, ',')) {
            days_.insert_or_assign(std::string(key), closed);
        }
    }
}

bool HolidayCalendar::isHoliday(std::string_view code, int64_t moment) const {
    const int64_t day = chinaDayOf(moment).midnight;
    auto it = days_.find(marketOf(code));
    if (it == days_.end()) it = days_.find(code);
    return it != days_.end() && it->second.contains(day);
}

}  // namespace tickwire
