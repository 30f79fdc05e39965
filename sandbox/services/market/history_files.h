#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sandbox/services/market/market_simulator.h"

namespace quillon::sandbox {

class BodyWriter;

// The time a history query asks for when it wants the newest files.
inline constexpr std::uint64_t kLatestHistory = 3140000000ull;

// One bar as it travels and as history files hold it: time, high, open, low, close and
// volume, six little-endian int64, 48 bytes.
inline constexpr std::size_t kKLineRecordBytes = 48;
void writeKLine(BodyWriter& w, const SimBar& bar);
// The records of the bars one after another, nothing before or between them.
std::string klineRecords(std::span<const SimBar> bars);

// The history files of one instrument and base period: its finished bars, stamped with the
// times they travel with, cut into files of kBarsPerFile (unless told) from the oldest, so every
// file but the newest is full and never changes. A file is named "k" + its number; it is listed as
// name.version.begin.end.tag with the bar count as version (the newest file's grows, which
// gives its cached copy a new name) and the number as tag.
class HistoryFiles {
  public:
    static constexpr std::size_t kBarsPerFile = 500;

    HistoryFiles(std::string_view codeMarket, int period, std::vector<SimBar> closedBars,
                 std::size_t barsPerFile = kBarsPerFile);

    std::size_t fileCount() const;
    // Up to `max` listed names, nearest first: for direction -1 the file holding the newest
    // bar before `time` (the newest file for kLatestHistory) and older ones; for +1 the files
    // that begin after `time`, oldest first.
    std::vector<std::string> listed(std::uint64_t time, int direction, std::size_t max) const;
    // The bars of the file with that name (as in the download address), none when there is no
    // such file.
    std::optional<std::vector<SimBar>> file(std::string_view name) const;

  private:
    std::string listedName(std::size_t file) const;
    std::span<const SimBar> barsOf(std::size_t file) const;

    std::vector<SimBar> bars_;
    std::size_t perFile_;
};

}  // namespace quillon::sandbox
