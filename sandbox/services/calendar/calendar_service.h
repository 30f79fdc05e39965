#pragma once

#include <atomic>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace quillon::sandbox {

// The trading calendars of the configuration host: the trading-time table and the holiday table
// that the socket library reads, and the futures session table of the terminal.
class CalendarService {
  public:
    struct Settings {
        // Routes hang below this prefix ("/config/tradeTimeConf/tradetime.csv", ...).
        std::string prefix = "/config/tradeTimeConf/";
        std::string tradeTime = defaultTradeTime();
        std::string holidays = defaultHolidays();
        std::string futuresSessions = defaultFuturesSessions();
    };
    enum class File { tradeTime, holidays, futuresSessions };

    CalendarService();
    explicit CalendarService(Settings settings);

    void mount(httplib::Server& server);
    // "TradeTimeConfig", "HolidayConfig" and "FutuTradeTimeConfig" below the base address.
    nlohmann::ordered_json configOverride(const std::string& base) const;
    // The file answers 500 until set back.
    void setFailing(File file, bool failing);
    int requests(File file) const;

    static std::string defaultTradeTime();
    static std::string defaultHolidays();
    static std::string defaultFuturesSessions();

  private:
    static constexpr int kFiles = 3;
    std::string path(File file) const;
    const std::string& body(File file) const;

    Settings settings_;
    std::atomic<bool> failing_[kFiles] = {};
    std::atomic<int> requests_[kFiles] = {};
};

}  // namespace quillon::sandbox
