/*
 * Answers whether an instrument trades at a moment and when its trading day opened. Loading parses
 * the session file into rows filed under an instrument, market or product key, then adds the
 * daylight-saving rules and the holiday calendar. Trading queries go through tradingAt, which asks
 * the holiday calendar first, then fixed rules for some markets, then the rows that rowsOf finds
 * and testRow checks. getLastOpenTime walks back in time with the same test and turns the row it
 * lands in into an opening moment. Queries use whatever is loaded, so initTradeTime has to run
 * first.
 */
#include "tickwire/time/trade_time_table.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <limits>
#include <sstream>

#include "tickwire/time/china_clock.h"
#include "tickwire/time/text_fields.h"
#include "tickwire/time/time_log.h"

namespace tickwire {
namespace {

// Far beyond any real moment, and small enough that no offset arithmetic can overflow.
constexpr uint64_t kLatestMoment = std::numeric_limits<int64_t>::max() / 4;

int64_t toMoment(uint64_t moment) {
    // The minimum is taken while the value is still unsigned, so a negative number that a caller
    // converted to uint64_t ends up at the latest moment instead of turning negative again.
    return static_cast<int64_t>(std::min(moment, kLatestMoment));
}

std::string_view marketOf(std::string_view code) {
    const size_t dot = code.rfind('.');
    // The last dot counts, and a code without a dot is its own market: "rb2401.SHF" and "SHF" both
    // give "SHF".
    return dot == std::string_view::npos ? code : code.substr(dot + 1);
}

std::filesystem::path pathOf(std::string_view dir, std::string_view name) {
    std::string text(dir);
    text.append("/").append(name);
    // char8_t marks the bytes as UTF-8. A plain char string would be read in the platform's narrow
    // encoding, which on Windows can garble a directory name outside ASCII.
    return std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

std::optional<std::string> readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file gives an empty string, not nullopt, so it still counts as opened.
    return std::move(text).str();
}

std::string lineLabel(size_t lineNumber) {
    return "tradetime.csv line " + std::to_string(lineNumber) + ": ";
}

int32_t numberOrZero(std::string_view text, size_t lineNumber) {
    // Empty text has no digit, so it takes the warning path too.
    if (const auto value = wholeTextInt(text)) return *value;
    timeLog(LogLevel::Warning,
            lineLabel(lineNumber) + "\"" + std::string(text) + "\" is not a number; read as 0");
    return 0;
}

// Instruments that trade around the clock apart from a short daily pause.
bool isRoundTheClockGood(std::string_view code) {
    return code == "COPPER.GOODS" || code == "NGAS.GOODS" || code == "USOIL.GOODS";
}

// Weekdays count 0 = Monday .. 6 = Sunday.
bool roundTheClockGoodTrading(int64_t second, int weekday) {
    switch (weekday) {
        case 0:
            // Monday starts at 07:00:00 (7 * 3600); Saturday below still trades through 06:50:00
            // (6 * 3600 + 50 * 60 = 24600).
            return second >= 25200;
        case 5:
            return second <= 24600;
        case 6:
            return false;
        case 1:
        case 2:
            return second < 24601 || second > 25199;
        default:
            return true;
    }
}

// The callers differ only in mondayOpen: 28800 is 08:00 and 25200 is 07:00. Friday's trading runs
// on to Saturday 04:00:00 inclusive.
bool bankMetalTrading(int64_t second, int weekday, int64_t mondayOpen) {
    switch (weekday) {
        case 0:
            return second >= mondayOpen;
        case 5:
            return second <= 14400;
        case 6:
            return false;
        default:
            return true;
    }
}

}  // namespace

TradeTimeTable& TradeTimeTable::instance() {
    static TradeTimeTable table;
    return table;
}

bool TradeTimeTable::initTradeTime(std::string_view dir) {
    bool loaded = false;
    if (const auto text = readFile(pathOf(dir, "tradetime.csv"))) {
        loadSessions(*text);
        // The rules are installed only once the session file has been opened, and insert_or_assign
        // lets a repeated load overwrite them. After a failed first load there are none, and
        // dstInEffectFor then answers false.
        for (const auto& [key, rule] : builtInDstRules()) {
            dstRules_.insert_or_assign(std::string(key), rule);
        }
        loaded = true;
    } else {
        timeLog(LogLevel::Warning, "tradetime.csv: cannot open it in \"" + std::string(dir) +
                                       "\"; the session table is unchanged");
    }
    holidays_.load(pathOf(dir, "holiday.conf"));
    return loaded;
}

void TradeTimeTable::loadSessions(std::string_view csvText) {
    const auto lines = splitAll(csvText, '\n');
    // The first line holds column titles.
    for (size_t index = 1; index < lines.size(); ++index) {
        std::string_view line = lines[index];
        const size_t lineNumber = index + 1;
        // The CR has to go before the empty check, or a blank CR LF line would be reported as
        // having too few fields.
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty()) continue;
        const auto fields = splitAll(line, ',');
        if (fields.size() < 4) {
            timeLog(LogLevel::Warning, lineLabel(lineNumber) + "fewer than four fields; skipped");
            continue;
        }
        const std::string code = withoutSpaces(fields[0]);
        const std::string market = withoutSpaces(fields[1]);
        const std::string sessionsText = withoutSpaces(fields[2]);
        // An unreadable key type becomes 0, which files the line under code and market.
        const int32_t keyType = numberOrZero(withoutSpaces(fields[3]), lineNumber);
        std::string key;
        switch (keyType) {
            case 0:
                key = code + "." + market;
                break;
            case 1:
                key = market;
                break;
            case 2:
                // rowsOf builds the same key from a full instrument code: "rb" with market "SHF"
                // is filed as "SHF.rb", and "rb2401.SHF" finds it there. Change both places
                // together.
                if (code.size() >= 2) key = market + "." + code.substr(0, 2);
                break;
            default:
                timeLog(LogLevel::Warning, lineLabel(lineNumber) + "unknown key type " +
                                               std::to_string(keyType) + "; stored under no key");
                break;
        }
        auto& rows = sessions_[key];
        // Clearing first means the last line for a key wins. If parsing then stops early, the key
        // keeps just the rows before the bad part, possibly none, and its former rows are gone.
        rows.clear();
        parseSessions(sessionsText, rows, lineNumber);
    }
}

void TradeTimeTable::parseSessions(std::string_view text, std::vector<SessionRow>& rows,
                                   size_t lineNumber) {
    // "9:00-11:30|21:00-2:30" gives the rows 32400..41400 and 75600..9000, the second crossing
    // midnight. Empty text still yields one empty session, which ends in the warning below with no
    // rows added.
    for (std::string_view session : splitAll(text, '|')) {
        const auto bounds = splitAll(session, '-');
        if (bounds.size() < 2) {
            timeLog(LogLevel::Warning, lineLabel(lineNumber) + "session \"" + std::string(session) +
                                           "\" is not two times joined by '-'; rest dropped");
            return;
        }
        SessionRow row;
        int64_t values[2] = {-1, -1};
        for (size_t b = 0; b < bounds.size(); ++b) {
            const auto parts = splitAll(bounds[b], ':');
            if (parts.size() != 2 && parts.size() != 3) {
                timeLog(LogLevel::Warning, lineLabel(lineNumber) + "time \"" +
                                               std::string(bounds[b]) +
                                               "\" is neither H:M nor T:H:M; rest dropped");
                return;
            }
            const bool tagged = parts.size() == 3;
            const int64_t hours = numberOrZero(parts[tagged ? 1 : 0], lineNumber);
            const int64_t minutes = numberOrZero(parts[tagged ? 2 : 1], lineNumber);
            // Bounds after the second are read (and can end the line) but do not shape the row.
            if (b >= 2) continue;
            values[b] = (hours * 60 + minutes) * 60;
            // A tag on either bound ties the whole row to one daylight-saving state: "DST" to the
            // state in effect, any other tag to the state not in effect.
            if (tagged) {
                row.hasDst = true;
                if (parts[0] == "DST") row.dstState = true;
            }
        }
        row.start = values[0];
        row.end = values[1];
        rows.push_back(row);
    }
}

// The pointer leads into sessions_, so a later load that lists the same key changes the rows
// behind it. Null means that no key matched.
const std::vector<SessionRow>* TradeTimeTable::rowsOf(std::string_view code) const {
    const std::string_view market = marketOf(code);
    if (code.size() > 1 && (market == "SHF" || market == "INE" || market == "CF")) {
        // Domestic futures exchanges are keyed by product; no fallback to the market.
        std::string key(market);
        key.append(".").append(code.substr(0, 2));
        const auto it = sessions_.find(key);
        return it == sessions_.end() ? nullptr : &it->second;
    }
    // A market entry hides an entry for the instrument itself; the full code is tried only when
    // its market has no rows.
    auto it = sessions_.find(market);
    if (it == sessions_.end()) it = sessions_.find(code);
    return it == sessions_.end() ? nullptr : &it->second;
}

bool TradeTimeTable::dstInEffectFor(std::string_view code, int64_t moment) const {
    auto it = dstRules_.find(marketOf(code));
    if (it == dstRules_.end()) it = dstRules_.find(code);
    // Without a rule the answer is false, so rows tagged with something other than "DST" apply all
    // year.
    return it != dstRules_.end() && dstInEffect(it->second, moment);
}

TradeTimeTable::RowResult TradeTimeTable::testRow(const SessionRow& row, bool dst,
                                                  int64_t secondOfDay, int weekday) {
    if (row.start < 0 || row.end < 0) return RowResult::NoMatch;
    if (row.hasDst && row.dstState != dst) return RowResult::NoMatch;
    const bool weekend = weekday >= 5;
    // Both bounds are inclusive: with 9:00-11:30, second 41400 matches and 41401 does not. Equal
    // bounds fall through to the night branch.
    if (row.end > row.start) {
        return !weekend && row.start <= secondOfDay && secondOfDay <= row.end ? RowResult::Match
                                                                              : RowResult::NoMatch;
    }
    // Night session: Saturday holds only the tail of Friday night, Sunday nothing at all, and the
    // early hours of Monday would belong to a Sunday night.
    bool match = false;
    switch (weekday) {
        case 5:
            match = secondOfDay <= row.end;
            break;
        case 6:
            // Lets tradingAt stop at once: day rows reject weekends and night rows reject Sunday,
            // so no later row could match.
            return RowResult::ClosedAllDay;
        default:
            // With 21:00-2:30, Tuesday 01:00 (3600) matches through the end bound and Monday 22:00
            // (79200) through the start bound, while Monday 01:00 matches neither.
            match = secondOfDay >= row.start || (secondOfDay <= row.end && weekday != 0);
            break;
    }
    return match ? RowResult::Match : RowResult::NoMatch;
}

bool TradeTimeTable::tradingAt(std::string_view code, int64_t moment, bool firstSessionOnly) const {
    // Holidays come first so that they also close the markets below that otherwise trade without
    // looking at any row.
    if (holidays_.isHoliday(code, moment)) return false;
    const std::string_view market = marketOf(code);
    if (market == "RCT" || market == "FX$") return true;
    const ChinaDay day = chinaDayOf(moment);
    const int64_t second = day.secondOfDay;
    const int weekday = weekdayFromMonday(day.dayNumber);
    if (isRoundTheClockGood(code)) return roundTheClockGoodTrading(second, weekday);
    if (market == "ABC") return bankMetalTrading(second, weekday, 28800);
    if (market == "ICBC") return bankMetalTrading(second, weekday, 25200);

    const auto* rows = rowsOf(code);
    if (rows == nullptr) return false;
    std::optional<bool> dst;
    for (const SessionRow& row : *rows) {
        // Looked up at most once, and only when a tagged row turns up. Until then the false
        // default reaches only untagged rows, which testRow checks without it.
        if (row.hasDst && !dst) dst = dstInEffectFor(code, moment);
        const bool inDst = dst.value_or(false);
        if (firstSessionOnly) {
            // Rows for the other daylight-saving state are passed over; the first row that applies
            // then decides alone, so an afternoon session does not count.
            if (row.hasDst && row.dstState != inDst) continue;
            return testRow(row, inDst, second, weekday) == RowResult::Match;
        }
        switch (testRow(row, inDst, second, weekday)) {
            case RowResult::Match:
                return true;
            case RowResult::ClosedAllDay:
                return false;
            case RowResult::NoMatch:
                break;
        }
    }
    return false;
}

bool TradeTimeTable::isTradeTime(std::string_view code, uint64_t moment) const {
    return tradingAt(code, toMoment(moment), false);
}

bool TradeTimeTable::isHoliday(std::string_view code, uint64_t moment) const {
    return holidays_.isHoliday(code, toMoment(moment));
}

uint32_t TradeTimeTable::getLastOpenTime(std::string_view code, uint32_t moment) const {
    int64_t probe = moment != 0 ? int64_t{moment} : static_cast<int64_t>(std::time(nullptr));
    // Walk back hour by hour over days off, weekends and holidays, at most 500 hours.
    for (int step = 0; step < 500 && !tradingAt(code, probe, true); ++step)
        probe -= 3600;

    const ChinaDay day = chinaDayOf(probe);
    const int64_t second = day.secondOfDay;
    const auto* rows = rowsOf(code);
    // Markets that tradingAt settles by fixed rules can end the walk without rows, but they get an
    // opening moment only if the session file lists them.
    if (rows == nullptr) return 0;
    const bool inDst = dstInEffectFor(code, probe);
    // Picks the row that tradingAt judged with firstSessionOnly. The state is taken at probe, not
    // at the moment asked for, so that it fits the day the walk reached.
    const auto first = std::find_if(rows->begin(), rows->end(), [&](const SessionRow& row) {
        return !row.hasDst || row.dstState == inDst;
    });
    if (first == rows->end() || first->start < 0 || first->end < 0) return 0;
    // Stays 0 when probe lies outside the chosen row, and the caller reads that as no opening
    // found.
    int64_t open = 0;
    if (first->start < first->end) {
        if (first->start <= second && second <= first->end) open = day.midnight + first->start;
    } else if (second <= first->end) {
        // For 21:00-2:30 and a probe at Tuesday 01:00, Tuesday's midnight plus 75600 less one day
        // is Monday 21:00.
        open = day.midnight + first->start - kSecondsPerDay;  // opened the evening before
    } else if (second >= first->start) {
        open = day.midnight + first->start;
    }
    return static_cast<uint32_t>(open);
}

}  // namespace tickwire
