#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/singleton.h"

namespace quillon {

class StockInfo;

struct TimeItem {
    int hour = 0;
    int minute = 0;

    int minutes() const { return hour * 60 + minute; }
    bool operator==(const TimeItem&) const = default;
};

// One daily session; an end not later than the start runs past midnight.
struct TimeRange {
    TimeItem start;
    TimeItem end;

    bool operator==(const TimeRange&) const = default;
};

// The sessions of the domestic futures products by product key ("rb888", "a9888"). The main
// window downloads the table after login, hands it to the socket library's bar-time tables and
// saves it for the chart windows, which read it once when they open.
class FutuTradeTime : public engine::Singleton<FutuTradeTime> {
  public:
    static constexpr const char* kConfigKey = "FutuTradeTimeConfig";
    static constexpr const char* kFileName = "futuTradeTime2.csv";

    void download();
    // Replaces the entries of the products the text names; the others stay.
    void decode(std::string_view text);
    // A chart window's table: the main window's saved copy.
    void initToMultiWindow();

    // Minutes of trading per day of the instrument's product; 0 for an unknown product.
    int getTotalKLineCount(const StockInfo& info) const;
    // The first session start of the last trading day at or before the moment (the instrument's
    // last quote time when none), skipping weekends and holidays; 0 for an unknown product.
    std::int64_t getLastOpenTime(const StockInfo& info,
                                 std::optional<std::int64_t> iTime = std::nullopt) const;

    const std::map<std::string, std::vector<TimeRange>>& sessions() const { return sessions_; }

  private:
    std::map<std::string, std::vector<TimeRange>> sessions_;
    std::shared_ptr<int> alive_ = std::make_shared<int>();
};

}  // namespace quillon
