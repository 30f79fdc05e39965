#include "tickwire/time/kline_utils.h"

#include <algorithm>
#include <limits>

#include "tickwire/time/china_clock.h"
#include "tickwire/time/text_fields.h"
#include "tickwire/time/time_log.h"

namespace tickwire {
namespace {

const std::vector<Session> kCommodityDay = {{"21:00:00", "23:00:00"},
                                            {"09:00:00", "10:15:00"},
                                            {"10:30:00", "11:30:00"},
                                            {"13:30:00", "15:00:00"}};
const std::vector<Session> kStockDay = {{"09:30:00", "11:30:00"}, {"13:00:00", "15:00:00"}};

std::vector<std::string_view> splitAtCrLf(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t from = 0;
    while (true) {
        const size_t at = text.find("\r\n", from);
        if (at == std::string_view::npos) {
            lines.push_back(text.substr(from));
            return lines;
        }
        lines.push_back(text.substr(from, at - from));
        from = at + 2;
    }
}

int64_t stepOf(int32_t period, int unit) {
    switch (unit) {
        case 0:
            return period;
        case 1:
            return int64_t{period} * 60;
        case 2:
            return int64_t{period} * 3600;
        default:
            return 60;
    }
}

bool holds(const Bar& bar, int64_t second, bool endIncluded) {
    if (bar.start < bar.end) {
        return bar.start <= second && (endIncluded ? second <= bar.end : second < bar.end);
    }
    return second >= bar.start || (endIncluded ? second <= bar.end : second < bar.end);
}

}  // namespace

int32_t timeTextSeconds(std::string_view text) {
    if (text.size() != 8) return -1;
    return leadingInt(text.substr(0, 2)) * 3600 + leadingInt(text.substr(3, 2)) * 60 +
           leadingInt(text.substr(6, 2));
}

KLineUtils::KLineUtils() {
    const std::vector<std::pair<int32_t, int32_t>> futures = {{75540, 75600}, {32340, 32400}};
    const std::vector<std::pair<int32_t, int32_t>> morning = {{34140, 34200}};
    for (const char* exchange : {"SHF", "INE", "CZC", "DCE"})
        preOpenMinutes_[exchange] = futures;
    for (const char* exchange : {"CF", "SH", "SZ"})
        preOpenMinutes_[exchange] = morning;
}

KLineUtils& KLineUtils::instance() {
    static KLineUtils utils;
    return utils;
}

void KLineUtils::initKLineUtilsConfig(std::string_view text) {
    const auto lines = splitAtCrLf(text);
    for (size_t index = 0; index < lines.size(); ++index) {
        const std::string label = "futures sessions line " + std::to_string(index + 1) + ": ";
        const auto fields = splitFields(lines[index], ',');
        if (fields.size() < 4) {
            if (!lines[index].empty()) {
                timeLog(LogLevel::Warning, label + "fewer than four fields; skipped");
            }
            continue;
        }
        std::vector<Session> sessions;
        for (size_t f = 3; f < fields.size(); ++f) {
            const auto times = splitAll(fields[f], '-');
            if (times.size() != 2) {
                timeLog(LogLevel::Warning, label + "session \"" + std::string(fields[f]) +
                                               "\" is not two times joined by '-'; skipped");
                continue;
            }
            if (times[0].size() != 8 || times[1].size() != 8) {
                timeLog(LogLevel::Warning, label + "session \"" + std::string(fields[f]) +
                                               "\" is not HH:MM:SS-HH:MM:SS");
            }
            sessions.push_back({std::string(times[0]), std::string(times[1])});
        }
        productSessions_.insert_or_assign(std::string(fields[1]), std::move(sessions));
    }
    for (const char* exchange : {"DCE", "CZC"})
        exchangeSessions_[exchange] = kCommodityDay;
    for (const char* exchange : {"SH", "SZ"})
        exchangeSessions_[exchange] = kStockDay;
}

void KLineUtils::buildBars(int32_t period, int unit) {
    if (period < 1) return;
    buildInto(productSessions_, productBars_, period, unit);
    buildInto(exchangeSessions_, exchangeBars_, period, unit);
}

void KLineUtils::buildInto(const SessionTable& sessions, BarTable& bars, int32_t period, int unit) {
    const int64_t step = stepOf(period, unit);
    for (const auto& [key, list] : sessions) {
        std::vector<Bar> built;
        // Seconds are counted on across the pauses between sessions, so a bar may start in one
        // session and close in a later one; only the day's last bar may be short.
        int64_t count = 0;
        // A plain flag and value: GCC's optimiser wrongly takes an optional's value here as
        // possibly unset.
        bool open = false;
        int64_t openedAt = 0;
        auto walk = [&](int64_t from, int64_t to) {  // the seconds from .. to - 1
            while (from < to) {
                if (!open) {
                    openedAt = from;
                    open = true;
                }
                const int64_t taken = std::min(step - count % step, to - from);
                count += taken;
                from += taken;
                if (count % step == 0) {
                    built.push_back({static_cast<int32_t>(openedAt), static_cast<int32_t>(from)});
                    open = false;
                }
            }
        };
        for (const Session& session : list) {
            const int64_t start = timeTextSeconds(session.start);
            const int64_t end = timeTextSeconds(session.end);
            if (start < end) {
                walk(start, end);
            } else {
                if (start < kSecondsPerDay) walk(start, kSecondsPerDay);
                if (end > 0) walk(0, end);
            }
        }
        if (open && !list.empty()) {
            built.push_back({static_cast<int32_t>(openedAt), timeTextSeconds(list.back().end)});
        }
        // Replacing (not appending) keeps a second build of the same period from leaving a stale
        // copy ahead of the new bars.
        bars[key][unit].insert_or_assign(period, std::move(built));
    }
}

const std::vector<Bar>* KLineUtils::listOf(const BarTable& bars, std::string_view key, int unit,
                                           int32_t period) {
    const auto byKey = bars.find(key);
    if (byKey == bars.end()) return nullptr;
    const auto byUnit = byKey->second.find(unit);
    if (byUnit == byKey->second.end()) return nullptr;
    const auto byPeriod = byUnit->second.find(period);
    return byPeriod == byUnit->second.end() ? nullptr : &byPeriod->second;
}

const std::vector<Bar>* KLineUtils::barsOf(std::string_view key, int unit, int32_t period) const {
    if (const auto* list = listOf(exchangeBars_, key, unit, period)) return list;
    return listOf(productBars_, key, unit, period);
}

std::optional<Bar> KLineUtils::findBar(std::string_view market, std::string_view product,
                                       int64_t second, int32_t period, int unit) const {
    const std::vector<Bar>* list = nullptr;
    if (exchangeBars_.contains(market)) {
        list = listOf(exchangeBars_, market, unit, period);
    } else if (productBars_.contains(product)) {
        list = listOf(productBars_, product, unit, period);
    }
    if (list == nullptr) return std::nullopt;
    // A moment exactly at the day's last close belongs to the last bar, hence the second pass.
    for (const bool endIncluded : {false, true}) {
        const auto it = std::find_if(list->begin(), list->end(), [&](const Bar& bar) {
            return holds(bar, second, endIncluded);
        });
        if (it != list->end()) return *it;
    }
    return std::nullopt;
}

int32_t KLineUtils::getKlineTime(std::string_view code, int64_t moment, int32_t period,
                                 int unit) const {
    // Far beyond any real moment; keeps the offset arithmetic below from overflowing.
    constexpr int64_t kLimit = std::numeric_limits<int64_t>::max() / 4;
    moment = std::clamp(moment, -kLimit, kLimit);
    if (unit != 0) moment = floorDiv(moment, 60) * 60;
    const ChinaDay day = chinaDayOf(moment);
    int64_t second = day.secondOfDay;
    const int64_t midnight = day.midnight;

    const size_t dot = code.find('.');
    const std::string_view market = dot == std::string_view::npos ? code : code.substr(dot + 1);
    const size_t digit = code.find_first_of("0123456789");
    const std::string_view product = digit == std::string_view::npos ? code : code.substr(0, digit);

    std::optional<Bar> bar;
    bool preOpenBar = false;
    if (const auto it = preOpenMinutes_.find(market); it != preOpenMinutes_.end()) {
        for (const auto& [preOpen, open] : it->second) {
            if (preOpen <= second && second < open) {
                // The minute before the open is a bar of its own for 1-minute bars and joins the
                // session's first bar otherwise.
                if (period == 1 && unit == 1) {
                    bar = Bar{preOpen, open};
                    preOpenBar = true;
                } else {
                    second += 60;
                }
                break;
            }
        }
    }
    if (!preOpenBar) bar = findBar(market, product, second, period, unit);
    if (!bar || bar->start == -1 || bar->end == -1) return -1;
    if (bar->start <= bar->end) return static_cast<int32_t>(midnight + bar->end);

    // A night bar: the weekday of the China day decides whether it reaches over the weekend.
    const int weekday = weekdayFromSunday(day.dayNumber);
    const int64_t wholeDays = (int64_t{period} * 60 / kSecondsPerDay) * kSecondsPerDay;
    int64_t close = 0;
    if (second <= bar->end) {
        close = midnight + bar->end;
    } else {
        close = midnight + wholeDays + bar->end + (weekday == 5 ? 259200 : 86400);
    }
    return static_cast<int32_t>(close);
}

}  // namespace tickwire
