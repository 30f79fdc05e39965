/*
 * Computes seven moving-average indicators on top of LineSeriesIndicator, which stores and draws
 * their values. Each has two paths: afterAddGroupKLine fills every bar in one pass, and
 * afterAddKLine writes the record of one live bar. Both paths follow the same formula and must be
 * changed together, or a live bar would jump at the next full computation. The full passes mostly
 * slide a sum or carry the previous value, while the live paths of the windowed averages go over
 * their window again, so the two can differ in the last digits.
 */
#include "app/UI/Indicator/Main/moving_average_indicators.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "app/DataBase/kline/kline.h"
#include "app/PCData/log_utils.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_base.h"
#include "app/UI/Indicator/Main/main_indicator_support.h"
#include "app/packages/indicator/indicator_helper.h"

namespace quillon {
namespace {

using mainchart::hasValue;
using mainchart::kNoValue;

// Rolling sums drift; they are summed afresh this often.
constexpr std::size_t kResync = 4096;

// The later prefix begins with spaces, which set a line's text apart from the one before it in the
// legend.
QString label(const char* first, const char* later, std::size_t line, const QString& suffix) {
    return QString::fromUtf8(line == 0 ? first : later) + suffix;
}

}  // namespace

// ---- MA ----

IndicatorMA::IndicatorMA(IndicatorHost& manager, std::unique_ptr<IndicatorSettingBase> setting,
                         double share)
    : LineSeriesIndicator(IndicatorType::MA, manager, std::move(setting), share) {
    init();
}

// Records are not cleared here, because averageLine writes the NaN bars of a line as well as its
// averages.
void IndicatorMA::afterAddGroupKLine() {
    const BarColumns bars = sizedColumns();
    if (bars.empty()) return;
    for (std::size_t k = 0; k < kLines; ++k)
        mainchart::averageLine(bars.close, period(k), vtValue[k]);
}

void IndicatorMA::afterAddKLine(const KLineNode& node) {
    const auto found = recordFor(node);
    if (!found) return;
    const std::size_t at = *found;
    const BarColumns bars = klineParse->columns();
    for (std::size_t k = 0; k < kLines; ++k) {
        const std::int64_t p = period(k);
        // Written first, so that a bar without a full window ends up with no value even if it held
        // one before.
        vtValue[k][at] = kNoValue;
        if (p < 1 || at + 1 < static_cast<std::size_t>(p)) continue;
        // For bar 9 and period 5 the window starts at 9 + 1 − 5 = 5 and covers closes 5 to 9.
        const auto window = static_cast<std::size_t>(p);
        vtValue[k][at] = mainchart::windowAverage(bars.close.subspan(at + 1 - window, window));
    }
}

// The line starts one bar after the first value: with period 5, bar 4 has an average that the
// legend can show, but the polyline begins at bar 5.
bool IndicatorMA::drawsBar(std::size_t line, std::size_t index) const {
    return hasValue(vtValue[line][index]) && index >= static_cast<std::size_t>(period(line));
}

QString IndicatorMA::lineLabel(std::size_t line) const {
    return label("MA", "  MA", line, QString::number(period(line)) + ":");
}

// ---- EMA ----

IndicatorEMA::IndicatorEMA(IndicatorHost& manager, std::unique_ptr<IndicatorSettingBase> setting,
                           double share)
    : LineSeriesIndicator(IndicatorType::EMA, manager, std::move(setting), share) {
    init();
}

// The caller passes the value of the bar before. With N 9 and M 1 the weights are 0.2 and 0.8, so
// close 15 after 10 gives 11. The first N − 1 bars simply take their close, as does every bar when
// N + M is 0 and the weights would divide by zero.
double IndicatorEMA::computeEMA(std::size_t index, double previous) const {
    const double close = klineParse->closes()[index];
    const auto n = static_cast<double>(period(0));
    const auto m = static_cast<double>(period(1));
    if (static_cast<double>(index) < n - 1 || n + m == 0) return close;
    // Weights 2M and N − M over N + M, so that a constant price stays constant for every M.
    return (2 * m / (n + m)) * close + ((n - m) / (n + m)) * previous;
}

void IndicatorEMA::afterAddGroupKLine() {
    const BarColumns bars = sizedColumns();
    if (bars.empty()) return;
    const auto n = static_cast<double>(period(0));
    const auto m = static_cast<double>(period(1));
    const bool weighted = n + m != 0;
    double* out = vtValue[0].data();
    const double* closes = bars.close.data();
    const std::size_t count = bars.size();
    // The bars that carry their own close, then computeEMA's smoothing with its factors taken
    // once.
    const double lead = weighted ? std::max(0.0, std::ceil(n - 1)) : static_cast<double>(count);
    // With N 9, bars 0 to 7 copy their close and bar 8 is the first one smoothed, starting from
    // close 7.
    const std::size_t own = std::min(count, static_cast<std::size_t>(lead));
    std::copy_n(closes, own, out);
    double running = own > 0 ? closes[own - 1] : closes[0];
    // When N + M is 0 these factors are not usable numbers, but own then equals count and the loop
    // below does not run.
    const double take = 2 * m / (n + m), keep = (n - m) / (n + m);
    for (std::size_t i = own; i < count; ++i)
        out[i] = running = take * closes[i] + keep * running;
}

// Reads the stored value of the previous bar and never its own, so repeated updates of the same
// live bar do not compound. A previous record without a value, as left by a jump in the index,
// leads to a full computation.
void IndicatorEMA::afterAddKLine(const KLineNode& node) {
    const auto found = recordFor(node);
    if (!found) return;
    const std::size_t at = *found;
    // A live bar follows its latest close, from the settled value of the bar before it.
    if (at > 0 && !hasValue(vtValue[0][at - 1])) return afterAddGroupKLine();
    vtValue[0][at] = computeEMA(at, at > 0 ? vtValue[0][at - 1] : klineParse->closes()[0]);
}

QString IndicatorEMA::lineLabel(std::size_t /*line*/) const {
    return "EMA" + QString::number(period(0)) + ":";
}

// ---- SMA ----

IndicatorSMA::IndicatorSMA(IndicatorHost& manager, std::unique_ptr<IndicatorSettingBase> setting,
                           double share)
    : LineSeriesIndicator(IndicatorType::SMA, manager, std::move(setting), share) {
    init();
}

// Restarts from the oldest close of the window for each bar instead of carrying on from the
// previous average. With N 3, M 1 and closes 3, 6, 10 it runs 3, then (6 + 2·3) / 3 = 4, then (10
// + 2·4) / 3 = 6. The first value lies at index N, not N − 1.
double IndicatorSMA::computeSMA(std::size_t index) const {
    const std::int64_t n = period(0);
    const std::int64_t m = period(1);
    if (n < 1 || static_cast<std::int64_t>(index) < n || n < m) return kNoValue;
    const auto bars = klineParse->bars();
    const std::size_t first = index + 1 - static_cast<std::size_t>(n);
    double x = bars[first].fClose;
    for (std::size_t j = first + 1; j <= index; ++j)
        x = (static_cast<double>(m) * bars[j].fClose + static_cast<double>(n - m) * x) /
            static_cast<double>(n);
    return x;
}

void IndicatorSMA::afterAddGroupKLine() {
    // The records must be cleared here, since the returns below and the bars before index w rely
    // on NaN being there already.
    if (freshRecords().empty()) return;
    const std::int64_t n = period(0);
    const std::int64_t m = period(1);
    const std::span<const double> close = klineParse->closes();
    const auto w = static_cast<std::size_t>(std::max<std::int64_t>(n, 1));
    // The first value sits at index w, so at least w + 1 closes are needed.
    if (n < 1 || n < m || close.size() <= w) return;
    // Each value runs x = (M·c + (N − M)·x) ÷ N over the N closes up to its bar, from the first
    // of them. Unrolled, that is the first close weighted b^(N−1) plus the later N − 1 closes
    // weighted a·b^age, a window that slides by one multiplication and two terms a bar instead
    // of N divisions.
    const double a = static_cast<double>(m) / static_cast<double>(n);
    const double b = static_cast<double>(n - m) / static_cast<double>(n);
    double lead = 1;
    for (std::size_t k = 1; k < w; ++k)
        lead *= b;
    // The weight that the oldest close in the tail reaches after one more multiplication by b.
    const double leaving = a * lead;
    double* out = vtValue[0].data();
    double tail = 0;
    // The tail covers every close of the window but the first. For N 3, M 1 and a window of 3, 6,
    // 10, lead is 4/9 and tail 14/3, so 4/9 · 3 + 14/3 gives 6, the same as computeSMA.
    for (std::size_t j = 2; j <= w; ++j)
        tail = b * tail + a * close[j];
    out[w] = lead * close[1] + tail;
    for (std::size_t i = w + 1; i < close.size(); ++i) {
        // This close was the oldest in the tail and now becomes the window's first, so it leaves
        // the tail and is weighted by lead instead. With M from 1 to N, b is below 1 and old
        // rounding errors fade, so no fresh summing is needed.
        const double first = close[i + 1 - w];
        tail = b * tail - leaving * first + a * close[i];
        out[i] = lead * first + tail;
    }
}

void IndicatorSMA::afterAddKLine(const KLineNode& node) {
    const auto found = recordFor(node);
    if (!found) return;
    const std::size_t at = *found;
    vtValue[0][at] = computeSMA(at);
}

QString IndicatorSMA::lineLabel(std::size_t /*line*/) const {
    return QStringLiteral("SMA:");
}

// ---- EXPMA ----

IndicatorEXPMA::IndicatorEXPMA(IndicatorHost& manager,
                               std::unique_ptr<IndicatorSettingBase> setting, double share)
    : LineSeriesIndicator(IndicatorType::EXPMA, manager, std::move(setting), share) {
    init();
}

namespace {

// The first p − 1 bars take their close. From there the weights are 2 and p − 1 over p + 1: with p
// 5, close 16 after 10 gives (32 + 40) / 6 = 12.
double expma(double close, double previous, std::size_t index, std::int64_t p) {
    if (static_cast<std::int64_t>(index) < p - 1 || p < 0) return close;
    return (2 * close + static_cast<double>(p - 1) * previous) / static_cast<double>(p + 1);
}

}  // namespace

void IndicatorEXPMA::afterAddGroupKLine() {
    const auto bars = sizedRecords();
    if (bars.empty()) return;
    // The lines run side by side: each is a chain of divisions, and their chains overlap.
    std::array<std::int64_t, kLines> p{};
    std::array<double, kLines> running{};
    std::array<double*, kLines> out{};
    for (std::size_t k = 0; k < kLines; ++k) {
        p[k] = period(k);
        // Starting from the first close leaves bar 0 at its own close for period 1 too, where the
        // smoothing applies from the very first bar.
        running[k] = bars[0].fClose;
        out[k] = vtValue[k].data();
    }
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const double close = bars[i].fClose;
        for (std::size_t k = 0; k < kLines; ++k)
            out[k][i] = running[k] = expma(close, running[k], i, p[k]);
    }
}

void IndicatorEXPMA::afterAddKLine(const KLineNode& node) {
    const auto found = recordFor(node);
    if (!found) return;
    const std::size_t at = *found;
    const auto bars = klineParse->bars();
    if (at > 0 && !hasValue(vtValue[0][at - 1])) return afterAddGroupKLine();
    for (std::size_t k = 0; k < kLines; ++k)
        vtValue[k][at] =
            expma(bars[at].fClose, at > 0 ? vtValue[k][at - 1] : bars[0].fClose, at, period(k));
}

// The number is the line's position, not its period.
QString IndicatorEXPMA::lineLabel(std::size_t line) const {
    return QString::fromUtf8(line == 0 ? "MA" : "  MA") + QString::number(line + 1) + ":";
}

// ---- SMMA ----

IndicatorSMMA::IndicatorSMMA(IndicatorHost& manager, std::unique_ptr<IndicatorSettingBase> setting,
                             double share)
    : LineSeriesIndicator(IndicatorType::SMMA, manager, std::move(setting), share) {
    init();
}

namespace {

// Takes one average share out of the window sum and puts the given close in its place: sum 50,
// close 15 and a 5 give (50 − 10 + 15) / 5 = 11.
double smmaOf(double sum, double close, std::int64_t a) {
    const auto n = static_cast<double>(a);
    return (sum - sum / n + close) / n;
}

// The bar b places earlier, held at bar 0: index 10 with b 5 gives 5, index 3 gives 0.
std::size_t smmaBack(std::size_t index, std::int64_t b) {
    return static_cast<std::int64_t>(index) - b < 0 ? 0 : index - static_cast<std::size_t>(b);
}

}  // namespace

// Here a is the window length and b the distance back to the close that is blended in. Only that
// close is shifted; the sum covers the a bars ending at index.
double IndicatorSMMA::computeSMMA(std::size_t index, std::int64_t a, std::int64_t b) const {
    if (a < 1 || static_cast<std::int64_t>(index) < a - 1) return kNoValue;
    const auto bars = klineParse->bars();
    double sum = 0;
    for (std::size_t j = index + 1 - static_cast<std::size_t>(a); j <= index; ++j)
        sum += bars[j].fClose;
    return smmaOf(sum, bars[smmaBack(index, b)].fClose, a);
}

void IndicatorSMMA::afterAddGroupKLine() {
    const BarColumns bars = sizedColumns();
    if (bars.empty()) return;
    const std::span<const double> close = bars.close;
    const std::size_t count = close.size();
    for (std::size_t k = 0; k < kLines; ++k) {
        double* out = vtValue[k].data();
        const std::int64_t a = period(k);
        const std::int64_t b = period(k + 1);
        if (a < 1 || count < static_cast<std::size_t>(a)) {
            std::fill_n(out, count, kNoValue);
            continue;
        }
        const auto window = static_cast<std::size_t>(a);
        std::fill_n(out, window - 1, kNoValue);
        // The window sums first, slid along and summed afresh every kResync bars; then the
        // averages, whose divisions do not wait on one another.
        for (std::size_t start = window - 1; start < count; start += kResync) {
            double sum = 0;
            for (std::size_t j = start + 1 - window; j <= start; ++j)
                sum += close[j];
            // The output array holds the raw sums for now and is turned into averages in place
            // further down.
            out[start] = sum;
            const std::size_t end = std::min(count, start + kResync);
            for (std::size_t i = start + 1; i < end; ++i) {
                sum += close[i];
                sum -= close[i - window];
                out[i] = sum;
            }
        }
        // One index runs through both loops, so each sum is converted exactly once; a second visit
        // would treat a finished average as a sum. The first loop covers the bars whose shifted
        // close is held at bar 0, the second those with a real bar b places back, which spares it
        // the test.
        std::size_t i = window - 1;
        for (; i < count && smmaBack(i, b) == 0; ++i)
            out[i] = smmaOf(out[i], close[0], a);
        const std::size_t back = b > 0 ? static_cast<std::size_t>(b) : 0;
        for (; i < count; ++i)
            out[i] = smmaOf(out[i], close[i - back], a);
    }
}

void IndicatorSMMA::afterAddKLine(const KLineNode& node) {
    const auto found = recordFor(node);
    if (!found) return;
    const std::size_t at = *found;
    for (std::size_t k = 0; k < kLines; ++k)
        vtValue[k][at] = computeSMMA(at, period(k), period(k + 1));
}

QString IndicatorSMMA::lineLabel(std::size_t line) const {
    static const char* const labels[] = {"JAW:", "  TEETH:", "  LIPS:"};
    return QString::fromUtf8(labels[line]);
}

// ---- WMA ----

IndicatorWMA::IndicatorWMA(IndicatorHost& manager, std::unique_ptr<IndicatorSettingBase> setting,
                           double share)
    : LineSeriesIndicator(IndicatorType::WMA, manager, std::move(setting), share) {
    init();
}

namespace {

// The window's sums: of the closes, of weight × close and of weight² × close, weights 1 (oldest)
// to N.
struct WeightedSums {
    double s = 0, w1 = 0, w2 = 0;

    // Expects the window oldest first, since the weight rises with the position.
    static WeightedSums over(std::span<const double> window) {
        WeightedSums sums;
        double w = 1;
        for (const double close : window) {
            sums.s += close;
            sums.w1 += w * close;
            sums.w2 += w * w * close;
            ++w;
        }
        return sums;
    }
    // The window moves on by one bar: every weight drops by one and the new close takes N.
    void slide(double leaving, double entering, double n) {
        // The order matters: w2 needs the old w1 and s, and w1 needs the old s. Sliding from 1, 2,
        // 3 to 2, 3, 4 takes w2 from 36 to 36 − 28 + 6 + 36 = 50, w1 from 14 to 20 and s from 6 to
        // 9.
        w2 += -2 * w1 + s + n * n * entering;
        w1 += -s + n * entering;
        s += entering - leaving;
    }
};

// The four averages' divisors as factors, taken once for a window of n.
struct WmaFactors {
    // Each factor is one over the sum of its weights: n + 1 for the plain average, which counts
    // the last close twice, n(n + 1) / 2 for the linear one and n(n + 1)(2n + 1) / 6 for the
    // squares. Pairs would divide by zero for n 1, where storeWma uses the close instead.
    explicit WmaFactors(double n)
        : n(n),
          plain(1 / (n + 1)),
          linear(2 / (n * (n + 1))),
          pairs(n > 1 ? 1 / (n * (n - 1)) : 0),
          square(6 / (n * (n + 1) * (2 * n + 1))) {}
    double n, plain, linear, pairs, square;
};

// The sums must already include the given close as their newest. For the window 2, 3, 4 the
// results are 13/4, 20/6, 19/6 and 50/14.
void storeWma(std::array<std::vector<double>, 4>& out, std::size_t at, const WeightedSums& sums,
              double close, const WmaFactors& f) {
    out[0][at] = (sums.s + close) * f.plain;
    out[1][at] = sums.w1 * f.linear;
    // Pairs of neighbours: sum of w × (close w + close w+1) = 2·W1 − S − N·close N.
    out[2][at] = f.n > 1 ? (2 * sums.w1 - sums.s - f.n * close) * f.pairs : close;
    out[3][at] = sums.w2 * f.square;
}

}  // namespace

void IndicatorWMA::afterAddGroupKLine() {
    const BarColumns bars = sizedColumns();
    if (bars.empty()) return;
    const std::int64_t p = period(0);
    // The number of leading bars without a full window; a period below 1 makes that all of them,
    // and the loop is never reached.
    const std::size_t lead =
        p < 1 ? bars.size() : std::min(bars.size(), static_cast<std::size_t>(p - 1));
    for (auto& line : vtValue)
        std::fill_n(line.begin(), lead, kNoValue);
    if (lead == bars.size()) return;
    const auto window = static_cast<std::size_t>(p);
    const auto n = static_cast<double>(p);
    const WmaFactors factors(n);
    const double* closes = bars.close.data();
    WeightedSums sums;
    for (std::size_t i = window - 1; i < bars.size(); ++i) {
        // The first pass has remainder 0, so the sums are always built from a full window before
        // slide is used.
        if ((i + 1 - window) % kResync == 0)
            sums = WeightedSums::over(bars.close.subspan(i + 1 - window, window));
        else
            sums.slide(closes[i - window], closes[i], n);
        storeWma(vtValue, i, sums, closes[i], factors);
    }
}

void IndicatorWMA::afterAddKLine(const KLineNode& node) {
    const auto found = recordFor(node);
    if (!found) return;
    const std::size_t at = *found;
    const BarColumns bars = klineParse->columns();
    const std::int64_t p = period(0);
    if (p < 1 || at + 1 < static_cast<std::size_t>(p)) {
        for (auto& line : vtValue)
            line[at] = kNoValue;
        return;
    }
    const auto window = static_cast<std::size_t>(p);
    storeWma(vtValue, at, WeightedSums::over(bars.close.subspan(at + 1 - window, window)),
             bars.close[at], WmaFactors(static_cast<double>(p)));
}

QString IndicatorWMA::lineLabel(std::size_t line) const {
    return QString::fromUtf8(line == 0 ? "WMA" : "  WMA") + QString::number(line + 1) + ":";
}

// ---- RAIL ----

IndicatorRAIL::IndicatorRAIL(IndicatorHost& manager, std::unique_ptr<IndicatorSettingBase> setting,
                             double share)
    : LineSeriesIndicator(IndicatorType::RAIL, manager, std::move(setting), share) {
    init();
}

// Slides three window sums, of close, high and low, side by side over one period. The bars before
// the first full window keep the NaN that freshRecords put there.
void IndicatorRAIL::afterAddGroupKLine() {
    const auto bars = freshRecords();
    if (bars.empty()) return;
    const std::int64_t p = period(0);
    if (p < 1 || bars.size() < static_cast<std::size_t>(p)) return;
    const auto window = static_cast<std::size_t>(p);
    const auto n = static_cast<double>(p);
    double close = 0, high = 0, low = 0;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        close += bars[i].fClose;
        high += bars[i].fHight;
        low += bars[i].fLow;
        // The new bar is added above and the one that has just left the window is taken out here:
        // with window 5, bar 5 drops bar 0.
        if (i >= window) {
            close -= bars[i - window].fClose;
            high -= bars[i - window].fHight;
            low -= bars[i - window].fLow;
        }
        if (i + 1 < window) continue;
        // Replaces the sums by freshly added ones at the first full window and every kResync bars
        // after it, which bounds the rounding error of the sliding.
        if ((i + 1 - window) % kResync == 0) {
            close = high = low = 0;
            for (std::size_t j = i + 1 - window; j <= i; ++j) {
                close += bars[j].fClose;
                high += bars[j].fHight;
                low += bars[j].fLow;
            }
        }
        vtValue[0][i] = close / n;
        vtValue[1][i] = high / n;
        vtValue[2][i] = low / n;
    }
}

void IndicatorRAIL::afterAddKLine(const KLineNode& node) {
    const auto found = recordFor(node);
    if (!found) return;
    const std::size_t at = *found;
    const auto bars = klineParse->bars();
    const std::int64_t p = period(0);
    // Clears the old values before the return below, so a period without a full window leaves no
    // stale numbers.
    for (auto& line : vtValue)
        line[at] = kNoValue;
    if (p < 1 || at + 1 < static_cast<std::size_t>(p)) return;
    double close = 0, high = 0, low = 0;
    for (std::size_t j = at + 1 - static_cast<std::size_t>(p); j <= at; ++j) {
        close += bars[j].fClose;
        high += bars[j].fHight;
        low += bars[j].fLow;
    }
    const auto n = static_cast<double>(p);
    vtValue[0][at] = close / n;
    vtValue[1][at] = high / n;
    vtValue[2][at] = low / n;
}

QString IndicatorRAIL::lineLabel(std::size_t line) const {
    static const char* const labels[] = {"MA_CLOSE:", "  MA_HIGH:", "  MA_LOW:"};
    return QString::fromUtf8(labels[line]);
}

}  // namespace quillon
