#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace tickwire {

// Closed days per market (the part after the last "." of an instrument text) or per whole
// instrument text. A day is held as the moment its China calendar day begins.
class HolidayCalendar {
  public:
    // Reads "holiday.conf"; keys the file lists replace their days, all other keys stay. A missing
    // file leaves the calendar as it was.
    void load(const std::filesystem::path& file);
    void loadText(std::string_view text);

    bool isHoliday(std::string_view code, int64_t moment) const;

  private:
    std::map<std::string, std::set<int64_t>, std::less<>> days_;
};

}  // namespace tickwire
