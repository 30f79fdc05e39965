#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/singleton.h"

namespace quillon {

class StockInfo;

// The trading-time and holiday tables of the socket library: their download into the writable
// directory, the count of the login phase's finished calendar downloads (these two and the
// futures session table) and the chart's two calendar questions, answered from the futures
// session table for domestic futures and by the library for the rest.
class TradeTime : public engine::Singleton<TradeTime> {
  public:
    static constexpr const char* kTradeTimeKey = "TradeTimeConfig";
    static constexpr const char* kHolidayKey = "HolidayConfig";
    static constexpr const char* kTradeTimeFile = "tradetime.csv";
    static constexpr const char* kHolidayFile = "holiday.conf";
    // The login phase's downloads: trading time, holidays, futures sessions.
    static constexpr int kLoginDownloads = 3;

    void download();
    // After each finished download of the login phase.
    void checkDownloadFinish();

    int getTotalKLineCount(const StockInfo& info) const;
    std::int64_t getLastOpenTime(const StockInfo& info,
                                 std::optional<std::int64_t> iTime = std::nullopt) const;

    int finishedCount() const { return finishedCount_; }
    bool tradeTimeSaved() const { return tradeTimeSaved_; }
    bool holidaySaved() const { return holidaySaved_; }
    const std::optional<std::vector<std::uint8_t>>& tradeTimeBytes() const {
        return tradeTimeBytes_;
    }
    const std::optional<std::vector<std::uint8_t>>& holidayBytes() const { return holidayBytes_; }
    // How often the library was told to load the tables.
    int nativeLoads() const { return nativeLoads_; }

  private:
    void fetch(const char* configKey, const char* fileName, bool& saved,
               std::optional<std::vector<std::uint8_t>>& bytes);

    bool tradeTimeSaved_ = false;
    bool holidaySaved_ = false;
    std::optional<std::vector<std::uint8_t>> tradeTimeBytes_;
    std::optional<std::vector<std::uint8_t>> holidayBytes_;
    int finishedCount_ = 0;
    int nativeLoads_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>();
};

}  // namespace quillon
