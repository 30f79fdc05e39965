#pragma once

#include <stdint.h>

#include "tickwire/tickwire_export.h"

// Trading-session, holiday and bar-time queries of the native library. Moments are seconds since
// 1970-01-01 00:00:00 UTC; session times are China Standard Time (UTC+8) whatever the machine's
// zone. Texts are NUL-terminated UTF-8; instruments are written code, ".", market.

#ifdef __cplusplus
extern "C" {
#endif

// dir: directory holding "tradetime.csv" and "holiday.conf", without a trailing separator.
// Returns 1 when "tradetime.csv" was read, 0 when it could not be opened.
TICKWIRE_EXPORT int32_t initTradeTime(const char* dir);

// time: seconds since the epoch. Returns 1 while the instrument trades, else 0.
TICKWIRE_EXPORT uint32_t isTradeTime(const char* code, uint64_t time);

// time: seconds since the epoch. Returns 1 when the instrument's market (or the instrument) is
// closed on that China calendar day, else 0.
TICKWIRE_EXPORT uint32_t isHoliday(const char* code, uint64_t time);

// time: seconds since the epoch, 0 meaning now. Returns the opening moment (seconds since the
// epoch) of the current or most recent trading day, 0 when none is found.
TICKWIRE_EXPORT uint32_t getLastOpenTime(const char* code, uint32_t time);

// text: the futures session table, CR LF lines. Always returns 1.
TICKWIRE_EXPORT int32_t initKLineUtilsConfig(const char* text);

// period: minutes. Builds (or rebuilds) the bars of that period. Always returns 0.
TICKWIRE_EXPORT int32_t initKlineTime(int32_t period);

// time: seconds since the epoch; period: bar length in units; unit: 0 seconds, 1 minutes,
// 2 hours. Returns the closing moment (seconds since the epoch) of the bar holding time, or -1.
TICKWIRE_EXPORT int32_t getKlineTime(const char* code, int64_t time, int32_t period, int8_t unit);

#ifdef __cplusplus
}
#endif
