#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace tickwire::testing {

inline constexpr int64_t kDay = 86400;

// China midnights (UTC+8) of two reference weeks; the other days follow at kDay steps.
inline constexpr int64_t kJulyMonday = 1719763200;      // 2024-07-01, Monday
inline constexpr int64_t kDecemberMonday = 1733068800;  // 2024-12-02, Monday

inline constexpr int64_t july(int weekdayFromMonday) {
    return kJulyMonday + weekdayFromMonday * kDay;
}
inline constexpr int64_t december(int weekdayFromMonday) {
    return kDecemberMonday + weekdayFromMonday * kDay;
}
inline constexpr int64_t hms(int hours, int minutes, int seconds = 0) {
    return hours * 3600 + minutes * 60 + seconds;
}

inline constexpr int kMon = 0, kTue = 1, kWed = 2, kThu = 3, kFri = 4, kSat = 5, kSun = 6;

// A fresh directory for the files one test hands to the library; removed afterwards.
class FixtureDir {
  public:
    FixtureDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tickwire_time_XXXXXX");
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~FixtureDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    FixtureDir(const FixtureDir&) = delete;
    FixtureDir& operator=(const FixtureDir&) = delete;

    void write(std::string_view name, std::string_view text) const {
        std::ofstream out(path_ / name, std::ios::binary);
        out << text;
    }
    std::string path() const { return path_.string(); }

  private:
    std::filesystem::path path_;
};

}  // namespace tickwire::testing
