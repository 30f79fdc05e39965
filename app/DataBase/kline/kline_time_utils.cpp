#include "app/DataBase/kline/kline_time_utils.h"

#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/kline.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/PCData/NetModule/socket_helper.h"

namespace quillon {
namespace {

constexpr std::int64_t kChinaOffset = 8 * 3600;

// The rounding step of a derived period in China wall-clock time, and whether it rounds hours.
struct ChinaStep {
    int minutes = 1;
    bool hours = false;
};

ChinaStep stepOf(QuoteType type) {
    using Q = QuoteType;
    switch (type) {
        case Q::QuoteType_2min:
            return {2, false};
        case Q::QuoteType_3min:
            return {3, false};
        case Q::QuoteType_4min:
            return {4, false};
        case Q::QuoteType_10min:
            return {10, false};
        case Q::QuoteType_15min:
            return {15, false};
        case Q::QuoteType_20min:
            return {20, false};
        case Q::QuoteType_2hour:
            return {2, true};
        case Q::QuoteType_3hour:
            return {3, true};
        case Q::QuoteType_4hour:
            return {4, true};
        case Q::QuoteType_6hour:
            return {6, true};
        case Q::QuoteType_8hour:
            return {8, true};
        case Q::QuoteType_12hour:
            return {12, true};
        default:
            return {1, false};
    }
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

void KLineTimeUtils::initConfig(const std::string& text) {
    SocketHelper::initKLineUtilsConfig(text);
    for (const int minutes : kPeriods)
        SocketHelper::initKlineTime(minutes);
    // Charts loaded before the table came hold derived bars the tables could not place.
    ChartManager::GetInstance().onKLineTimesReady();
}

std::int64_t KLineTimeUtils::getKlineTime(const std::string& codeMarket, std::int64_t time,
                                          int minutes) {
    return SocketHelper::getKlineTime(codeMarket, time, minutes);
}

std::int64_t KLineTimeUtils::alignChinaTime(std::int64_t time, QuoteType type) {
    // Whole days are the same in UTC and in China time, so only the time of day is rounded.
    const std::int64_t china = time + kChinaOffset;
    const std::int64_t day = floorDiv(china, 86400) * 86400;
    const std::int64_t secondOfDay = china - day;
    std::int64_t hour = secondOfDay / 3600;
    std::int64_t minute = secondOfDay % 3600 / 60;
    const ChinaStep step = stepOf(type);
    if (step.hours) {
        hour -= hour % step.minutes;
        minute = 0;
    } else {
        minute -= minute % step.minutes;
    }
    return day + hour * 3600 + minute * 60 - kChinaOffset;
}

}  // namespace quillon
