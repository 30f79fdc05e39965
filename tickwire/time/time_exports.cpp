/*
 * Forwards C calls to two process-wide objects, one for sessions and holidays and one for bar
 * times, turning null texts into empty ones and bools into 1 or 0. The trade-time queries answer
 * from what initTradeTime loaded before them.
 */
#include "tickwire/time/time_exports.h"

#include <string_view>

#include "tickwire/time/kline_utils.h"
#include "tickwire/time/time_log.h"
#include "tickwire/time/trade_time_table.h"

namespace {

// A null text from the caller reads as empty rather than crashing the host.
std::string_view textOf(const char* text) {
    return text != nullptr ? text : std::string_view{};
}

}  // namespace

extern "C" {

int32_t initTradeTime(const char* dir) {
    // A null directory is refused here rather than passed through textOf: an empty name would make
    // the table look for "/tradetime.csv" at the root of the file system.
    if (dir == nullptr) {
        tickwire::timeLog(tickwire::LogLevel::Error, "initTradeTime: no directory given");
        return 0;
    }
    return tickwire::TradeTimeTable::instance().initTradeTime(dir) ? 1 : 0;
}

uint32_t isTradeTime(const char* code, uint64_t time) {
    return tickwire::TradeTimeTable::instance().isTradeTime(textOf(code), time) ? 1 : 0;
}

uint32_t isHoliday(const char* code, uint64_t time) {
    return tickwire::TradeTimeTable::instance().isHoliday(textOf(code), time) ? 1 : 0;
}

uint32_t getLastOpenTime(const char* code, uint32_t time) {
    return tickwire::TradeTimeTable::instance().getLastOpenTime(textOf(code), time);
}

int32_t initKLineUtilsConfig(const char* text) {
    tickwire::KLineUtils::instance().initKLineUtilsConfig(textOf(text));
    return 1;
}

int32_t initKlineTime(int32_t period) {
    tickwire::KLineUtils::instance().initKlineTime(period);
    return 0;
}

int32_t getKlineTime(const char* code, int64_t time, int32_t period, int8_t unit) {
    return tickwire::KLineUtils::instance().getKlineTime(textOf(code), time, period, unit);
}

}  // extern "C"
