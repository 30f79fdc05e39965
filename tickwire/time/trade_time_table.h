#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tickwire/time/dst_rule.h"
#include "tickwire/time/holiday_calendar.h"

namespace tickwire {

// One trading session of an instrument, product or market, in China seconds after midnight. A row
// whose end is not after its start crosses midnight.
struct SessionRow {
    int64_t start = -1;
    int64_t end = -1;
    bool dstState = false;  // the daylight-saving state in which the row applies
    bool hasDst = false;    // false: the row applies all year
};

// The process-wide session, daylight-saving and holiday tables behind the trade-time exports.
// No lock: the main window loads it before other windows ask, and queries only read.
class TradeTimeTable {
  public:
    static TradeTimeTable& instance();

    // Loads "tradetime.csv" and then "holiday.conf" from dir; false when the session file cannot
    // be opened (the holiday file is read either way).
    bool initTradeTime(std::string_view dir);
    // The session file's contents; keys it lists replace their rows, others stay.
    void loadSessions(std::string_view csvText);

    bool isTradeTime(std::string_view code, uint64_t moment) const;
    // Opening moment of the current or most recent trading day; moment 0 means now.
    uint32_t getLastOpenTime(std::string_view code, uint32_t moment) const;
    bool isHoliday(std::string_view code, uint64_t moment) const;

    const std::vector<SessionRow>* rowsOf(std::string_view code) const;
    bool dstInEffectFor(std::string_view code, int64_t moment) const;

  private:
    enum class RowResult { NoMatch, Match, ClosedAllDay };

    bool tradingAt(std::string_view code, int64_t moment, bool firstSessionOnly) const;
    static RowResult testRow(const SessionRow& row, bool dst, int64_t secondOfDay, int weekday);
    void parseSessions(std::string_view text, std::vector<SessionRow>& rows, size_t lineNumber);

    std::map<std::string, std::vector<SessionRow>, std::less<>> sessions_;
    std::map<std::string, DstRule, std::less<>> dstRules_;
    HolidayCalendar holidays_;
};

}  // namespace tickwire
