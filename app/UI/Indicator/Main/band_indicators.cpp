#include "app/UI/Indicator/Main/band_indicators.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <span>

#include "app/DataBase/kline/kline.h"
#include "app/PCData/log_utils.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_base.h"
#include "app/UI/Indicator/IndicatorData/double_pair.h"
#include "app/UI/Indicator/Main/main_indicator_support.h"
#include "app/packages/indicator/indicator_helper.h"

namespace quillon {
namespace {

using mainchart::hasValue;
using mainchart::kNoValue;

}  // namespace

// ---- BOLL ----

IndicatorBOLL::IndicatorBOLL(IndicatorHost& manager, std::unique_ptr<IndicatorSettingBase> setting,
                             double share)
    : LineSeriesIndicator(IndicatorType::BOLL, manager, std::move(setting), share) {
    init();
}

namespace {

// The native bands of the closes into the three lines from position `at` on; false on a
// failure, which is logged.
bool bandsInto(std::span<const double> closes, std::int64_t n, std::int64_t up, std::int64_t down,
               std::array<std::vector<double>, 3>& lines, std::size_t at) {
    const auto line = [&](std::size_t k) { return std::span<double>(lines[k]).subspan(at); };
    auto done = IndicatorHelper::computeBOLLInto(closes, static_cast<int>(n), static_cast<int>(up),
                                                 static_cast<int>(down), line(0), line(1), line(2));
    if (done) return true;
    LogUtils::e("indicators: Bollinger bands failed: " + done.failure().message);
    return false;
}

}  // namespace

void IndicatorBOLL::afterAddGroupKLine() {
    const BarColumns bars = sizedColumns();
    if (bars.empty()) return;
    const std::int64_t n = period(0);
    const std::size_t lead =
        n < 1 ? bars.size() : std::min(bars.size(), static_cast<std::size_t>(n - 1));
    for (auto& line : vtValue)
        std::fill_n(line.begin(), lead, kNoValue);
    if (lead == bars.size()) return;
    if (!bandsInto(bars.close, n, period(1), period(2), vtValue, lead))
        for (auto& line : vtValue)
            std::fill(line.begin(), line.end(), kNoValue);
}

void IndicatorBOLL::afterAddKLine(const KLineNode& node) {
    const auto found = recordFor(node);
    if (!found) return;
    const std::size_t i = *found;
    const std::int64_t n = period(0);
    if (n < 1 || i + 1 < static_cast<std::size_t>(n)) return;
    const auto window = static_cast<std::size_t>(n);
    bandsInto(klineParse->closes().subspan(i + 1 - window, window), n, period(1), period(2),
              vtValue, i);
}

// A bar shows in all three lines or in none.
bool IndicatorBOLL::drawsBar(std::size_t /*line*/, std::size_t index) const {
    return hasValue(vtValue[0][index]) && hasValue(vtValue[1][index]) &&
           hasValue(vtValue[2][index]);
}

QString IndicatorBOLL::lineLabel(std::size_t line) const {
    static const char* const labels[] = {"  UP:", "  MID:", "  LOW:"};
    return QString::fromUtf8(labels[line]);
}

// ---- BBI ----

IndicatorBBI::IndicatorBBI(IndicatorHost& manager, std::unique_ptr<IndicatorSettingBase> setting,
                           double share)
    : LineSeriesIndicator(IndicatorType::BBI, manager, std::move(setting), share) {
    init();
}

namespace {

std::array<std::int64_t, 4> sortedPeriods(const std::array<std::int64_t, 4>& periods) {
    std::array<std::int64_t, 4> sorted = periods;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

}  // namespace

std::string IndicatorBBI::getPeriodString() const {
    const std::array<std::int64_t, 4> p{period(0), period(1), period(2), period(3)};
    return "BBI" + mainchart::periodList(p);
}

void IndicatorBBI::afterAddGroupKLine() {
    const BarColumns bars = sizedColumns();
    if (bars.empty()) return;
    auto& out = vtValue[0];
    const auto p = sortedPeriods({period(0), period(1), period(2), period(3)});
    if (p[0] < 1 || bars.size() < static_cast<std::size_t>(p[3])) {
        std::fill(out.begin(), out.end(), kNoValue);
        return;
    }
    // The four averages summed into the line in period order, the longest, which has the
    // fewest values, deciding where the line starts.
    average_.resize(bars.size());
    const auto first = static_cast<std::size_t>(p[3] - 1);
    for (std::size_t k = 0; k < 4; ++k) {
        if (!mainchart::averageLine(bars.close, p[k], k == 0 ? std::span<double>(out) : average_)) {
            std::fill(out.begin(), out.end(), kNoValue);
            return;
        }
        if (k > 0)
            for (std::size_t b = first; b < bars.size(); ++b)
                out[b] += average_[b];
    }
    std::fill_n(out.begin(), first, kNoValue);
    for (std::size_t b = first; b < bars.size(); ++b)
        out[b] /= 4;
}

void IndicatorBBI::afterAddKLine(const KLineNode& node) {
    const auto found = recordFor(node);
    if (!found) return;
    const std::size_t i = *found;
    const auto p = sortedPeriods({period(0), period(1), period(2), period(3)});
    vtValue[0][i] = kNoValue;
    if (p[0] < 1 || i + 1 < static_cast<std::size_t>(p[3])) return;
    const auto closes = klineParse->closes();
    double sum = 0;
    for (const std::int64_t q : p) {
        const auto window = static_cast<std::size_t>(q);
        const double value = mainchart::windowAverage(closes.subspan(i + 1 - window, window));
        if (!hasValue(value)) return;
        sum += value;
    }
    vtValue[0][i] = sum / 4;
}

QString IndicatorBBI::lineLabel(std::size_t /*line*/) const {
    return QString::fromStdString(getPeriodString()) + ":";
}

// ---- PBX ----

IndicatorPBX::IndicatorPBX(IndicatorHost& manager, std::unique_ptr<IndicatorSettingBase> setting,
                           double share)
    : LineSeriesIndicator(IndicatorType::PBX, manager, std::move(setting), share) {
    init();
}

namespace {

// Bars per stretch: the closes and the three averages of a stretch stay in the cache.
constexpr std::size_t kPbxStretch = 8192;

// Stores v at p, which is 16-byte aligned, past the caches: for a long output written once and
// read later, whose lines then need not be read in before they are written. streamed() after
// the last of them makes them visible as plain stores would be.
inline void streamPair(double* p, DoublePair v) {
#if defined(__SSE2__)
    _mm_stream_pd(p, v);
#else
    storePair(p, v);
#endif
}

inline void streamed() {
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

// The averages over 4n, 2n and n summed in that order and divided by 3, four bars at a time:
// the divisions set the pace of this pass. The line is written past the caches, which hold the
// averages and the closes of the next stretches instead.
QUILLON_WIDE_LOOP void meanOfThree(double* __restrict line, const double* __restrict four,
                                   const double* __restrict twice, const double* __restrict once,
                                   std::size_t count) {
    const auto mean = [&](std::size_t i) { return (four[i] + twice[i] + once[i]) / 3; };
    std::size_t i = 0;
    for (; i < count && reinterpret_cast<std::uintptr_t>(line + i) % sizeof(DoublePair) != 0; ++i)
        line[i] = mean(i);
    using Lanes = double __attribute__((vector_size(32)));
    for (; i + 4 <= count; i += 4) {
        Lanes a, b, c;
        std::memcpy(&a, four + i, sizeof a);
        std::memcpy(&b, twice + i, sizeof b);
        std::memcpy(&c, once + i, sizeof c);
        const Lanes means = (a + b + c) / Lanes{3, 3, 3, 3};
        std::array<DoublePair, 2> halves;
        std::memcpy(halves.data(), &means, sizeof halves);
        streamPair(line + i, halves[0]);
        streamPair(line + i + 2, halves[1]);
    }
    for (; i < count; ++i)
        line[i] = mean(i);
    streamed();
}

}  // namespace

void IndicatorPBX::afterAddGroupKLine() {
    const BarColumns bars = sizedColumns();
    if (bars.empty()) return;
    const std::span<const double> closes = bars.close;
    const std::size_t count = closes.size();
    // The windows of the lines' averages over 4n, 2n and n bars, each computed once however many
    // lines share it (the defaults share three), and where each window's run lies in the scratch.
    std::array<std::size_t, 3 * kLines> windows{}, runAt{};
    std::size_t distinct = 0, room = 0;
    std::array<std::array<std::size_t, 3>, kLines> runOf{};
    std::array<bool, kLines> shown{};
    for (std::size_t k = 0; k < kLines; ++k) {
        auto& out = vtValue[k];
        const std::int64_t n = period(k);
        if (n < 1 || count < static_cast<std::size_t>(4 * n)) {
            std::fill(out.begin(), out.end(), kNoValue);
            continue;
        }
        shown[k] = true;
        std::fill_n(out.begin(), 4 * n - 1, kNoValue);
        for (std::size_t a = 0; a < 3; ++a) {
            const auto window = static_cast<std::size_t>(n) << (2 - a);
            std::size_t r = 0;
            while (r < distinct && windows[r] != window)
                ++r;
            if (r == distinct) {
                windows[distinct++] = window;
                runAt[r] = room;
                // A stretch's outputs and those of the window's block before it.
                room += kPbxStretch + window;
            }
            runOf[k][a] = r;
        }
    }
    if (distinct == 0) return;
    averages_.resize(room);
    // A stretch of bars at a time, which stays in the cache with its averages. The library sums
    // blocks of a window's length from the first value it is given: each call starts on a
    // multiple of the window, so its averages are those of the whole series.
    // Each run's first bar in the stretch and that bar's value.
    std::array<std::size_t, 3 * kLines> firstBar{};
    std::array<const double*, 3 * kLines> firstValue{};
    for (std::size_t from = 0; from < count; from += kPbxStretch) {
        const std::size_t to = std::min(count, from + kPbxStretch);
        for (std::size_t r = 0; r < distinct; ++r) {
            const std::size_t window = windows[r];
            if (to < window) continue;
            const std::size_t first = std::max(from, window - 1);
            const std::size_t start = (first + 1 - window) / window * window;
            const std::span<double> into(averages_.data() + runAt[r], to - start - window + 1);
            auto done = IndicatorHelper::computeMAInto(closes.subspan(start, to - start),
                                                       static_cast<int>(window), into);
            if (!done) {
                LogUtils::e("indicators: moving average failed: " + done.failure().message);
                for (auto& line : vtValue)
                    std::fill(line.begin(), line.end(), kNoValue);
                return;
            }
            firstBar[r] = first;
            firstValue[r] = into.data() + (first + 1 - window - start);
        }
        for (std::size_t k = 0; k < kLines; ++k) {
            const auto longest = static_cast<std::size_t>(4 * period(k));
            if (!shown[k] || to < longest) continue;
            const std::size_t at = std::max(from, longest - 1);
            const auto valueAt = [&](std::size_t a) {
                const std::size_t r = runOf[k][a];
                return firstValue[r] + (at - firstBar[r]);
            };
            meanOfThree(vtValue[k].data() + at, valueAt(0), valueAt(1), valueAt(2), to - at);
        }
    }
}

// Each line from its own first full window of 4n bars, as the full computation starts it.
void IndicatorPBX::afterAddKLine(const KLineNode& node) {
    const auto found = recordFor(node);
    if (!found) return;
    const std::size_t i = *found;
    const auto closes = klineParse->closes();
    const auto ending = [&](std::int64_t count) {
        const auto window = static_cast<std::size_t>(count);
        return mainchart::windowAverage(closes.subspan(i + 1 - window, window));
    };
    for (std::size_t k = 0; k < kLines; ++k) {
        const std::int64_t n = period(k);
        vtValue[k][i] = kNoValue;
        if (n < 1 || i + 1 < static_cast<std::size_t>(4 * n)) continue;
        vtValue[k][i] = (ending(4 * n) + ending(2 * n) + ending(n)) / 3;
    }
}

QString IndicatorPBX::lineLabel(std::size_t line) const {
    return QString::fromUtf8(line == 0 ? "PBX" : " PBX") + QString::number(period(line)) + ":";
}

// ---- MMV ----

IndicatorMMV::IndicatorMMV(IndicatorHost& manager, std::unique_ptr<IndicatorSettingBase> setting,
                           double share)
    : LineSeriesIndicator(IndicatorType::MMV, manager, std::move(setting), share) {
    init();
}

std::string IndicatorMMV::getPeriodString() const {
    const std::array<std::int64_t, 2> p{period(0), period(1)};
    return "MMV" + mainchart::periodList(p, ", ");
}

std::optional<double> IndicatorMMV::computeSlope(std::size_t index, std::int64_t m) const {
    if (m < 1 || static_cast<std::int64_t>(index) < m) return std::nullopt;
    const auto bars = klineParse->bars();
    const auto count = static_cast<std::size_t>(m);
    const auto n = static_cast<double>(m);
    const double meanX = (n + 1) / 2;
    double meanY = 0;
    for (std::size_t j = index + 1 - count; j <= index; ++j)
        meanY += bars[j].fClose;
    meanY /= n;
    double sxx = 0, sxy = 0, x = 1;
    for (std::size_t j = index + 1 - count; j <= index; ++j, ++x) {
        sxx += (x - meanX) * (x - meanX);
        sxy += (x - meanX) * (bars[j].fClose - meanY);
    }
    if (sxx == 0) sxx = 1;
    const double slope = sxy / sxx;
    return slope * 10 + meanY - slope * meanX;
}

double IndicatorMMV::computeMMV(std::size_t index, double previous) const {
    return smoothMMV(index, computeSlope(index, period(1)), previous);
}

double IndicatorMMV::smoothMMV(std::size_t index, std::optional<double> r, double previous) const {
    if (!r) return klineParse->bars()[index].fClose;
    const auto n = static_cast<double>(period(0));
    return (2 * *r + (n - 1) * previous) / (n + 1);
}

void IndicatorMMV::afterAddGroupKLine() {
    const auto bars = sizedRecords();
    if (bars.empty()) return;
    const auto closes = klineParse->closes();
    regressionValues(closes);
    const std::int64_t m = period(1);
    const auto n = static_cast<double>(period(0));
    // smoothMMV bar by bar: the close until the regression has M bars, then the smoothing.
    auto& out = vtValue[0];
    const std::size_t count = bars.size();
    const std::size_t lead = m >= 1 ? std::min(count, static_cast<std::size_t>(m)) : count;
    std::copy_n(closes.begin(), lead, out.begin());
    double running = bars[0].fClose;
    for (std::size_t i = lead; i < count; ++i)
        out[i] = running = (2 * regression_[i] + (n - 1) * running) / (n + 1);
}

// computeSlope of every bar that has one into regression_, bit for bit, sixteen bars at once:
// the sums are chains of dependent additions, and sixteen of them overlap.
void IndicatorMMV::regressionValues(std::span<const double> close) {
    const std::int64_t m = period(1);
    regression_.resize(close.size());
    if (m < 1) return;
    const auto count = static_cast<std::size_t>(m);
    const auto n = static_cast<double>(m);
    const double meanX = (n + 1) / 2;
    // The x offsets and their squares' sum are the same in every window.
    std::vector<double> dx(count);
    double sxx = 0;
    double x = 1;
    for (std::size_t k = 0; k < count; ++k, ++x) {
        dx[k] = x - meanX;
        sxx += (x - meanX) * (x - meanX);
    }
    if (sxx == 0) sxx = 1;
    constexpr std::size_t kPairs = 8;
    constexpr std::size_t kLanes = 2 * kPairs;
    std::size_t e = count;
    for (; e + kLanes <= close.size(); e += kLanes) {
        const double* w = close.data() + (e + 1 - count);
        std::array<DoublePair, kPairs> meanY{};
        for (std::size_t k = 0; k < count; ++k)
            for (std::size_t j = 0; j < kPairs; ++j)
                meanY[j] += loadPair(w + k + 2 * j);
        for (DoublePair& mean : meanY)
            mean /= splat(n);
        // Half the lanes at a time: the means and the sums of all of them would not fit the
        // registers together.
        std::array<DoublePair, kPairs> sxy{};
        for (std::size_t half = 0; half < kPairs; half += kPairs / 2)
            for (std::size_t k = 0; k < count; ++k) {
                const DoublePair d = splat(dx[k]);
                for (std::size_t j = half; j < half + kPairs / 2; ++j)
                    sxy[j] += d * (loadPair(w + k + 2 * j) - meanY[j]);
            }
        for (std::size_t j = 0; j < kPairs; ++j) {
            const DoublePair slope = sxy[j] / splat(sxx);
            storePair(regression_.data() + e + 2 * j,
                      slope * splat(10) + meanY[j] - slope * splat(meanX));
        }
    }
    for (; e < close.size(); ++e)
        regression_[e] = *computeSlope(e, m);
}

// From the value of the last smoothed bar before this one, or the seed.
void IndicatorMMV::afterAddKLine(const KLineNode& node) {
    const auto found = recordFor(node);
    if (!found) return;
    const std::size_t i = *found;
    const auto bars = klineParse->bars();
    const std::int64_t m = period(1);
    double previous = bars[0].fClose;
    if (i > 0 && static_cast<std::int64_t>(i - 1) >= m && m >= 1) {
        if (!hasValue(vtValue[0][i - 1])) return afterAddGroupKLine();
        previous = vtValue[0][i - 1];
    }
    vtValue[0][i] = computeMMV(i, previous);
}

QString IndicatorMMV::lineLabel(std::size_t /*line*/) const {
    return QString::fromStdString(getPeriodString()) + " MMV:";
}

QString IndicatorMMV::valueText(std::size_t /*line*/, double v) const {
    return QString::fromStdString(formatValue(v));
}

}  // namespace quillon
