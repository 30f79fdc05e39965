#include "sandbox/services/market/history_files.h"

#include <algorithm>
#include <charconv>

#include "sandbox/services/body.h"

namespace quillon::sandbox {

void writeKLine(BodyWriter& w, const SimBar& bar) {
    w.i64(bar.time).i64(bar.high).i64(bar.open).i64(bar.low).i64(bar.close).i64(bar.volume);
}

std::string klineRecords(std::span<const SimBar> bars) {
    BodyWriter w;
    for (const SimBar& bar : bars)
        writeKLine(w, bar);
    const auto& bytes = w.bytes();
    return {bytes.begin(), bytes.end()};
}

HistoryFiles::HistoryFiles(std::string_view codeMarket, int period, std::vector<SimBar> closedBars,
                           std::size_t barsPerFile)
    : bars_(std::move(closedBars)), perFile_(std::max<std::size_t>(1, barsPerFile)) {
    for (SimBar& bar : bars_)
        bar.time = MarketSimulator::wireBarTime(codeMarket, bar.time, period);
}

std::size_t HistoryFiles::fileCount() const {
    return (bars_.size() + perFile_ - 1) / perFile_;
}

std::span<const SimBar> HistoryFiles::barsOf(std::size_t file) const {
    const std::size_t first = file * perFile_;
    return std::span<const SimBar>(bars_).subspan(first, std::min(perFile_, bars_.size() - first));
}

std::string HistoryFiles::listedName(std::size_t file) const {
    const auto bars = barsOf(file);
    const std::string number = std::to_string(file);
    return "k" + number + "." + std::to_string(bars.size()) + "." +
           std::to_string(bars.front().time) + "." + std::to_string(bars.back().time) + "." +
           number;
}

std::vector<std::string> HistoryFiles::listed(std::uint64_t time, int direction,
                                              std::size_t max) const {
    std::vector<std::string> names;
    const std::size_t files = fileCount();
    if (files == 0) return names;
    const auto at = static_cast<std::int64_t>(std::min<std::uint64_t>(time, kLatestHistory));
    if (direction < 0) {
        // The file of the newest bar before the time, then older ones.
        const auto after =
            std::lower_bound(bars_.begin(), bars_.end(), at,
                             [](const SimBar& bar, std::int64_t t) { return bar.time < t; });
        const auto before = static_cast<std::size_t>(after - bars_.begin());
        if (before == 0) return names;
        for (std::size_t file = (before - 1) / perFile_ + 1; file-- > 0 && names.size() < max;)
            names.push_back(listedName(file));
        return names;
    }
    for (std::size_t file = 0; file < files && names.size() < max; ++file) {
        if (barsOf(file).front().time > at) names.push_back(listedName(file));
    }
    return names;
}

std::optional<std::vector<SimBar>> HistoryFiles::file(std::string_view name) const {
    if (name.size() < 2 || name.front() != 'k') return std::nullopt;
    std::size_t file = 0;
    const char* begin = name.data() + 1;
    const char* end = name.data() + name.size();
    const auto [stop, error] = std::from_chars(begin, end, file);
    if (error != std::errc() || stop != end || file >= fileCount()) return std::nullopt;
    // "k01" is not a name the files were listed under.
    if (name != "k" + std::to_string(file)) return std::nullopt;
    const auto bars = barsOf(file);
    return std::vector<SimBar>(bars.begin(), bars.end());
}

}  // namespace quillon::sandbox
