#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tickwire {

// A session as its two HH:MM:SS texts, China time.
struct Session {
    std::string start;
    std::string end;
};

// A bar in China seconds after midnight; start > end means it crosses midnight.
struct Bar {
    int32_t start = 0;
    int32_t end = 0;
    bool operator==(const Bar&) const = default;
};

// HH:MM:SS to seconds after midnight; -1 for a text that is not 8 characters long.
int32_t timeTextSeconds(std::string_view text);

// The process-wide session and bar tables behind the bar-time exports. No lock: the main window
// initialises them before other windows ask, and lookups only read.
class KLineUtils {
  public:
    KLineUtils();
    static KLineUtils& instance();

    // The futures session text (CR LF lines: ignored, product key, ignored, sessions...).
    void initKLineUtilsConfig(std::string_view text);
    void initKlineTime(int32_t periodMinutes) { buildBars(periodMinutes, 1); }
    // Unit 0 seconds, 1 minutes, 2 hours. Building again replaces the period's bars.
    void buildBars(int32_t period, int unit);

    // Closing moment of the bar of the period holding moment; -1 when there is none.
    int32_t getKlineTime(std::string_view code, int64_t moment, int32_t period, int unit) const;

    const std::vector<Bar>* barsOf(std::string_view key, int unit, int32_t period) const;

  private:
    using SessionTable = std::map<std::string, std::vector<Session>, std::less<>>;
    using BarTable =
        std::map<std::string, std::map<int, std::map<int32_t, std::vector<Bar>>>, std::less<>>;

    static void buildInto(const SessionTable& sessions, BarTable& bars, int32_t period, int unit);
    static const std::vector<Bar>* listOf(const BarTable& bars, std::string_view key, int unit,
                                          int32_t period);
    std::optional<Bar> findBar(std::string_view market, std::string_view product, int64_t second,
                               int32_t period, int unit) const;

    SessionTable exchangeSessions_;
    SessionTable productSessions_;
    BarTable exchangeBars_;
    BarTable productBars_;
    std::map<std::string, std::vector<std::pair<int32_t, int32_t>>, std::less<>> preOpenMinutes_;
};

}  // namespace tickwire
