/*
 * Loads the trading sessions of each product from a text table and answers questions about them in
 * China time. download decodes the table and saves it to a file, from which initToMultiWindow can
 * fill sessions_ without a request. The two queries look an instrument up by its main code and
 * give 0 while the table does not hold that product.
 */
#include "app/DataBase/calendars/futu_trade_time.h"

#include <charconv>

#include <fmt/format.h>

#include "app/DataBase/calendars/trade_time.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/kline_time_utils.h"
#include "app/DataBase/quotes/data_http.h"
#include "app/DataBase/quotes/relate_data.h"
#include "app/PCData/NetModule/pc_socket.h"
#include "app/PCData/config.h"
#include "app/PCData/global_files.h"
#include "app/PCData/log_utils.h"

namespace quillon {
namespace {

constexpr int kOk = 200;
constexpr int kDayMinutes = 1440;
constexpr std::int64_t kDay = 86'400;
// The sessions are exchange times: China wall-clock time, whatever the computer's zone.
constexpr std::int64_t kChinaOffset = 8 * 3600;
constexpr int kLastOpenTries = 31;
constexpr std::size_t kKeyField = 2;

// The whole text must be a number: 09 gives 9, while 9x or an empty text gives 0.
int integerOr0(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

std::optional<TimeItem> readBound(std::string_view text) {
    const std::vector<std::string_view> parts = DataHttp::split(text, ":");
    if (parts.size() < 2) return std::nullopt;
    return TimeItem{integerOr0(parts[0]), integerOr0(parts[1])};
}

// Whole days since 1970-01-01 in China time.
std::int64_t chinaDay(std::int64_t time) {
    // Integer division rounds toward zero, so a local time before 1970 needs a correction: -1
    // second belongs to day -1, not day 0.
    const std::int64_t local = time + kChinaOffset;
    return local / kDay - (local % kDay < 0 ? 1 : 0);
}

std::int64_t chinaMidnight(std::int64_t time) {
    return chinaDay(time) * kDay - kChinaOffset;
}

// 1970-01-01 was a Thursday; 0 is Sunday.
int chinaWeekday(std::int64_t time) {
    // Adding 7 keeps the result within 0 to 6 for days before 1970: day -5 gives 6, a Saturday.
    return static_cast<int>(((chinaDay(time) + 4) % 7 + 7) % 7);
}

}  // namespace

void FutuTradeTime::download() {
    const std::string url = Config::GetInstance().getString(kConfigKey);
    if (url.empty()) {
        LogUtils::e(fmt::format("futures sessions: no address under \"{}\"", kConfigKey));
        return;
    }
    DataHttp::GetInstance().send(
        {.method = DataRequest::Method::get, .url = url, .repeat = true}, alive_,
        [this](int status, std::vector<std::uint8_t> body) {
            // A failed answer leaves both the sessions in memory and the saved file as they were.
            if (status != kOk) {
                LogUtils::e(fmt::format("futures sessions: the table answered {}", status));
                return;
            }
            const std::string text(DataHttp::textOf(body));
            // Both users of the text receive it before checkDownloadFinish is called.
            decode(text);
            KLineTimeUtils::GetInstance().initConfig(text);
            TradeTime::GetInstance().checkDownloadFinish();
            GlobalFiles::SaveToString(kFileName, text);
        });
}

void FutuTradeTime::decode(std::string_view text) {
    for (std::string_view line : DataHttp::split(text, "\r\n")) {
        if (line.empty()) continue;
        const std::vector<std::string_view> fields = DataHttp::split(line, ",");
        if (fields.size() <= kKeyField) {
            LogUtils::e(
                fmt::format("futures sessions: a line without a product key: \"{}\"", line));
            continue;
        }
        std::vector<TimeRange> ranges;
        for (std::size_t f = kKeyField; f < fields.size(); ++f) {
            if (fields[f].empty()) continue;
            const std::vector<std::string_view> bounds = DataHttp::split(fields[f], "-");
            if (bounds.size() != 2) continue;
            const std::optional<TimeItem> start = readBound(bounds[0]);
            const std::optional<TimeItem> end = readBound(bounds[1]);
            if (!start || !end) {
                LogUtils::e(fmt::format("futures sessions: \"{}\" is not a session", fields[f]));
                continue;
            }
            ranges.push_back({*start, *end});
        }
        // Replaces the product's sessions as a whole. Products absent from this text keep what
        // they had, and of two lines with the same key the last wins. A line without a readable
        // session stores an empty list.
        sessions_.insert_or_assign(std::string(fields[kKeyField]), std::move(ranges));
    }
}

void FutuTradeTime::initToMultiWindow() {
    const std::string text = GlobalFiles::GetFileString(kFileName);
    if (!text.empty()) decode(text);
}

int FutuTradeTime::getTotalKLineCount(const StockInfo& info) const {
    const auto found = sessions_.find(RelateData::getMainCode(info.strCode));
    if (found == sessions_.end()) return 0;
    int total = 0;
    for (const TimeRange& range : found->second) {
        const int s = range.start.minutes();
        const int e = range.end.minutes();
        // An end at or before the start lies on the next day: 21:00 to 02:30 is 150 - 1260 + 1440
        // = 330 minutes. Equal bounds count as a full day.
        total += s < e ? e - s : e - s + kDayMinutes;
    }
    return total;
}

std::int64_t FutuTradeTime::getLastOpenTime(const StockInfo& info,
                                            std::optional<std::int64_t> iTime) const {
    const auto found = sessions_.find(RelateData::getMainCode(info.strCode));
    // A product without a session answers as an unknown one.
    if (found == sessions_.end() || found->second.empty()) return 0;
    const std::int64_t t = iTime.value_or(info.iQuoteTime);
    const TimeItem& first = found->second.front().start;
    // Only the first listed session counts as the opening. If it starts at 21:00 and the time is
    // Monday 08:00, Monday's opening is still ahead, so the search starts at Sunday 21:00 and
    // reaches Friday 21:00, unless that is a holiday.
    std::int64_t o = chinaMidnight(t) + first.hour * 3600 + first.minute * 60;
    if (o > t) o -= kDay;
    // Bounds the search: after 31 refused days, the day before the last one tested is returned
    // untested.
    for (int i = 0; i < kLastOpenTries; ++i) {
        const int weekday = chinaWeekday(o);
        if (weekday != 0 && weekday != 6 &&
            PCSocket::isHolidayEx(info.strCodeMarket.c_str(), static_cast<std::uint64_t>(o)) == 0)
            return o;
        o -= kDay;
    }
    return o;
}

}  // namespace quillon
