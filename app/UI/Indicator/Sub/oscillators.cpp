#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <limits>
#include <optional>

#include "app/DataBase/kline/kline.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_base.h"
#include "app/UI/Indicator/Sub/line_indicators.h"
#include "app/UI/Indicator/Sub/sub_painter.h"

namespace quillon {
namespace {

// The mean of value k of the records from..to, both included.
template <std::size_t N>
double meanOf(const std::vector<SeriesInfo<N>>& records, std::size_t k, std::size_t from,
              std::size_t to) {
    double sum = 0;
    for (std::size_t j = from; j <= to; ++j)
        sum += records[j].values[k];
    return sum / static_cast<double>(to - from + 1);
}

// meanOf of value `of` over each window of p records that fits, into value `into`.
template <std::size_t N>
void windowMeans(std::vector<SeriesInfo<N>>& records, std::size_t count, int p, std::size_t of,
                 std::size_t into) {
    if (p <= 0) return;
    windowSums(
        static_cast<std::size_t>(p - 1), count, static_cast<std::size_t>(p),
        [&](std::size_t i) { return records[i].values[of]; },
        [&](std::size_t e, double sum) { records[e].values[into] = sum / static_cast<double>(p); });
}

// The full pass of a line followed by its mean over m bars, as computeBar gives both: each
// bar's own values first with `unset` for the mean, then the means of the windows that fit,
// eight at once. False (nothing done) for an m of 0 or less, which computeBar takes as it is.
template <std::size_t N, class Own>
bool meansAfter(std::vector<SeriesInfo<N>>& records, std::size_t count, int m, std::size_t of,
                std::size_t into, double unset, Own own) {
    if (m <= 0) return false;
    for (std::size_t i = 0; i < count; ++i) {
        own(i);
        records[i].values[into] = unset;
    }
    windowMeans(records, count, m, of, into);
    return true;
}

// The highest high and the lowest low of the n bars up to each bar i from bar n − 1 on, as a
// fold from bar i's own high and low over the window gives them: NaN when bar i has none, the
// bars without one left out otherwise. visit(i, highest, lowest).
template <class Visit>
void rangeExtremes(const BarColumns& bars, std::size_t n, Visit visit) {
    windowExtremes(bars.high, bars.low, n, [&](std::size_t i, double highest, double lowest) {
        if (i + 1 < n) return;
        const double high = bars.high[i];
        const double low = bars.low[i];
        visit(i, std::isnan(high) ? high : highest, std::isnan(low) ? low : lowest);
    });
}

// A reference level drawn when it lies inside the stored range, as KDJ and RSI draw theirs.
void bandLevel(const SubIndicator& ind, OutIndicatorPaintUtils& u, QPainter& p, const QSizeF& size,
               const std::vector<QPen>& pens, std::size_t line) {
    if (!ind.setting || line >= ind.setting->vtLine.size() || line >= pens.size()) return;
    const IndicatorLine& level = ind.setting->vtLine[line];
    const double v = static_cast<double>(level.period);
    if (!level.visible || v < ind.minValue || v > ind.maxValue) return;
    const double span = ind.maxValue - ind.minValue;
    // A range of one value puts the level at the top of the value area.
    const double fraction = span == 0 ? 0 : 1 - (v - ind.minValue) / span;
    const double y = fraction * ind.fDrawHeight + OutIndicatorPaintUtils::kTitleHeight;
    subpaint::levelLine(u, p, size, pens[line], y, static_cast<int>(level.period), 0, y);
}

}  // namespace

// ROC

SeriesLook IndicatorROC::look() const {
    return {{{ROC, 0, "ROC"}, {ROCMA, 1, "ROCMA"}}};
}

void IndicatorROC::recompute(std::span<const KLineNode> all) {
    if (!meansAfter(records, all.size(), period(1), ROC, ROCMA, 0,
                    [&](std::size_t i) { computeRate(all, i); }))
        SeriesIndicator::recompute(all);
}

void IndicatorROC::computeBar(std::span<const KLineNode> all, std::size_t i) {
    const int m = period(1);
    computeRate(all, i);
    Info& r = records[i];
    r.values[ROCMA] = m != 0 && static_cast<long>(i) >= m - 1
                          ? meanOf(records, ROC, i + 1 - static_cast<std::size_t>(m), i)
                          : 0;
}

void IndicatorROC::computeRate(std::span<const KLineNode> all, std::size_t i) {
    const int n = period(0);
    Info& r = records[i];
    r.values[ROC] = 0;
    if (n != 0 && static_cast<long>(i) - n >= 0) {
        double base = all[i - static_cast<std::size_t>(n)].fClose;
        if (base == 0) base = 1;
        r.values[ROC] = (all[i].fClose - base) / base * 100;
    }
}

// TRIX

SeriesLook IndicatorTRIX::look() const {
    return {{{TRIX, 0, "TRIX"}, {TRIXMA, 1, "TRIXMA"}}, 3, 3, 2};
}

namespace {

using TrixInfo = SeriesInfo<6>;

// The state before the first bar: the average starts at the first close.
TrixInfo trixStart(double firstClose) {
    TrixInfo start;
    start.values[IndicatorTRIX::EMA] = firstClose;
    start.values[IndicatorTRIX::TR] = 1;
    return start;
}

// The averages and TRIX of bar i from its close and the record of the bar before (the start for
// bar 0); TRIXMA is left as it is.
void trixStep(double close, const TrixInfo& prev, std::size_t i, double n, TrixInfo& r) {
    using X = IndicatorTRIX;
    const auto li = static_cast<long>(i);
    r.values[X::EMA] = prev.values[X::EMA];
    r.values[X::EMA2] = prev.values[X::EMA2];
    r.values[X::EMA3] = prev.values[X::EMA3];
    double tr = 1;
    if (li >= n - 1) {
        const double ema = (2 * close + (n - 1) * prev.values[X::EMA]) / (n + 1);
        r.values[X::EMA] = ema;
        // The averages so far, this one included.
        const double count = static_cast<double>(li) - n + 2;
        double ema2 = ema;
        if (count >= n - 1) {
            ema2 = (2 * ema + (n - 1) * prev.values[X::EMA2]) / (n + 1);
            r.values[X::EMA2] = ema2;
            if (ema2 == 0) ema2 = 1;
        } else {
            r.values[X::EMA2] = ema2;
        }
        double ema3 = ema2;
        if (count >= n - 1) {
            ema3 = (2 * ema2 + (n - 1) * prev.values[X::EMA3]) / (n + 1);
            r.values[X::EMA3] = ema3;
            if (ema3 == 0) ema3 = 1;
        } else {
            r.values[X::EMA3] = ema3;
        }
        tr = ema3 == 0 ? 1 : ema3;
    }
    r.values[X::TR] = tr;
    const double before = i == 0 ? 1 : prev.values[X::TR];
    r.values[X::TRIX] = li < n ? 0 : (tr - before) * 100 / before;
}

}  // namespace

void IndicatorTRIX::recompute(std::span<const KLineNode> all) {
    const int m = period(1);
    if (m <= 0) return SeriesIndicator::recompute(all);
    // The bar before carried along instead of read back from the records.
    const auto closing = closes();
    const double n = period(0);
    Info prev = trixStart(closing[0]);
    for (std::size_t i = 0; i < all.size(); ++i) {
        Info& r = records[i];
        trixStep(closing[i], prev, i, n, r);
        r.values[TRIXMA] = 1;
        prev = r;
    }
    windowMeans(records, all.size(), m, TRIX, TRIXMA);
}

void IndicatorTRIX::computeBar(std::span<const KLineNode> all, std::size_t i) {
    const int m = period(1);
    const auto li = static_cast<long>(i);
    computeAverages(all, i);
    records[i].values[TRIXMA] =
        m != 0 && li >= m - 1 ? meanOf(records, TRIX, i + 1 - static_cast<std::size_t>(m), i) : 1;
}

void IndicatorTRIX::computeAverages(std::span<const KLineNode> all, std::size_t i) {
    // Each record carries the averages it was computed from, so the forming bar is computed
    // again from the bar before it at every tick instead of being frozen at its first one.
    trixStep(all[i].fClose, i == 0 ? trixStart(all[0].fClose) : records[i - 1], i, period(0),
             records[i]);
}

// KDJ

SeriesLook IndicatorKDJ::look() const {
    return {{{K, 0, "K"}, {D, 1, "D"}, {J, 2, "J"}}, -1};
}

void IndicatorKDJ::recompute(std::span<const KLineNode> all) {
    // computeBar of every bar, the window's extremes sliding without a branch on the prices, a
    // bar without a price left out of them as computeBar leaves it out.
    const int n = period(0);
    if (n <= 0) {
        for (Info& r : records)
            r.values = {};
        return;
    }
    const double m1 = period(1);
    const double m2 = period(2);
    const double inv1 = 1 / m1;
    const double inv2 = 1 / m2;
    const BarColumns prices = columns();
    const double* close = prices.close.data();
    // K and D of the bar before, carried from bar to bar; the warm-up bars hold zeros.
    double prevK = 0;
    double prevD = 0;
    const auto window = static_cast<std::size_t>(n);
    for (Info& r : std::span(records).first(std::min(window, all.size())))
        r.values = {};
    windowExtremes(prices.high, prices.low, window, [&](std::size_t i, double hi, double lo) {
        if (i < window) return;
        double range = hi - lo;
        if (range == 0) range = 1;
        const double rsv = (close[i] - lo) / range * 100;
        double k = (rsv + (m1 - 1) * prevK) * inv1;
        k = k > 100 ? 100 : k < 0 ? 0 : k;
        double d = (k + (m2 - 1) * prevD) * inv2;
        d = d > 100 ? 100 : d < 0 ? 0 : d;
        records[i].values = {k, d, 3 * k - 2 * d};
        prevK = k;
        prevD = d;
    });
}

void IndicatorKDJ::computeBar(std::span<const KLineNode> all, std::size_t i) {
    const int n = period(0);
    if (n <= 0 || i < static_cast<std::size_t>(n)) {
        // A real-time bar of the warm-up keeps its zero record.
        return;
    }
    const double inv1 = 1.0 / period(1);
    const double inv2 = 1.0 / period(2);
    const double m1 = period(1);
    const double m2 = period(2);
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    for (std::size_t k = i + 1 - static_cast<std::size_t>(n); k <= i; ++k) {
        lo = std::min(lo, all[k].fLow);
        hi = std::max(hi, all[k].fHight);
    }
    double range = hi - lo;
    if (range == 0) range = 1;
    const double rsv = (all[i].fClose - lo) / range * 100;
    const Info& prev = records[i - 1];
    Info& r = records[i];
    double k = (rsv + (m1 - 1) * prev.values[K]) * inv1;
    k = k > 100 ? 100 : k < 0 ? 0 : k;
    double d = (k + (m2 - 1) * prev.values[D]) * inv2;
    d = d > 100 ? 100 : d < 0 ? 0 : d;
    r.values[K] = k;
    r.values[D] = d;
    r.values[J] = 3 * k - 2 * d;
}

void IndicatorKDJ::paintLevels(OutIndicatorPaintUtils& u, QPainter& p, const QSizeF& size,
                               const std::vector<QPen>& pens) const {
    bandLevel(*this, u, p, size, pens, 3);
    bandLevel(*this, u, p, size, pens, 4);
}

// RSI

SeriesLook IndicatorRSI::look() const {
    return {{{0, 0, "RSI1"}, {1, 1, "RSI2"}, {2, 2, "RSI3"}}, -1};
}

RSIData IndicatorRSI::TA_RSI(std::span<const double> values, int p) {
    RSIData result;
    const auto n = static_cast<long>(values.size());
    if (values.empty() || p < 2) {
        result.iRet = -1;
        return result;
    }
    if (n - 1 < p) {
        result.iRet = -2;
        return result;
    }
    result.out.assign(values.size(), 0.0);
    const double period = p;
    double prev = values[0];
    double gain = 0;
    double loss = 0;
    const auto add = [&](double change) {
        if (change < 0)
            loss -= change;
        else
            gain += change;
    };
    for (long k = 1; k <= p; ++k) {
        add(values[static_cast<std::size_t>(k)] - prev);
        prev = values[static_cast<std::size_t>(k)];
    }
    const double inverse = 1 / period;
    gain *= inverse;
    loss *= inverse;
    const auto ratio = [&] { return gain + loss == 0 ? 0.0 : 100 * gain / (gain + loss); };
    result.out[0] = ratio();
    std::size_t j = 1;
    for (long k = p + 1; k < n; ++k, ++j) {
        const double v = values[static_cast<std::size_t>(k)];
        gain *= period - 1;
        loss *= period - 1;
        add(v - prev);
        gain *= inverse;
        loss *= inverse;
        result.out[j] = ratio();
        prev = v;
    }
    result.iBegin = p;
    result.iLen = static_cast<int>(n - p);
    return result;
}

namespace {

// The three lines' smoothing state once every valid line takes the same steps.
struct RsiLines {
    std::array<double, 3> keep{}, inverse{}, gain{}, loss{};
    std::array<bool, 3> valid{};
};

// The lines' steps from bar `from` on, side by side in four lanes (the fourth idle): their
// chains overlap, and the three divisions of a bar, which set the pace, go as one or two.
QUILLON_WIDE_LOOP void rsiSteps(std::span<const double> closes, std::size_t from,
                                const RsiLines& state, std::span<SeriesInfo<3>> records) {
    using Lanes = double __attribute__((vector_size(32)));
    using Mask = std::int64_t __attribute__((vector_size(32)));
    const auto& [k, v, g, l, valid] = state;
    const Lanes keep{k[0], k[1], k[2], 1}, inverse{v[0], v[1], v[2], 1};
    Lanes gain{g[0], g[1], g[2], 0}, loss{l[0], l[1], l[2], 0};
    const Mask idle = {!state.valid[0] ? -1 : 0, !state.valid[1] ? -1 : 0, !state.valid[2] ? -1 : 0,
                       -1};
    for (std::size_t i = from; i < closes.size(); ++i) {
        const double change = closes[i] - closes[i - 1];
        const double up = std::max(change, 0.0);
        const double down = std::max(-change, 0.0);
        gain = (gain * keep + Lanes{up, up, up, up}) * inverse;
        loss = (loss * keep + Lanes{down, down, down, down}) * inverse;
        const Lanes total = gain + loss;
        const Lanes ratio = 100 * gain / total;
        // 0 where the total is 0 and in the lanes without a line.
        const Mask zero = (total == 0) | idle;
        Mask bits;
        std::memcpy(&bits, &ratio, sizeof bits);
        bits &= ~zero;
        Lanes out;
        std::memcpy(&out, &bits, sizeof out);
        records[i].values = {out[0], out[1], out[2]};
    }
}

}  // namespace

void IndicatorRSI::recompute(std::span<const KLineNode> all) {
    // The three lines in one pass, each step as TA_RSI takes it: their smoothing chains then
    // run side by side.
    struct Line {
        double p, inverse, gain = 0, loss = 0;
        std::size_t period;
        bool valid;
    };
    const std::size_t n = all.size();
    std::array<Line, 3> lines{};
    for (std::size_t k = 0; k < 3; ++k) {
        const int p = period(k);
        lines[k] = {static_cast<double>(p),
                    1 / static_cast<double>(p),
                    0,
                    0,
                    static_cast<std::size_t>(std::max(p, 0)),
                    p >= 2 && n > static_cast<std::size_t>(p)};
    }
    const auto closing = closes();
    // Up to the longest valid period some lines still gather their first sums; after it every
    // valid line takes the same steps, without a branch.
    std::size_t warmUp = 1;
    for (const Line& l : lines)
        if (l.valid) warmUp = std::max(warmUp, l.period + 1);
    warmUp = std::min(warmUp, n);
    for (std::size_t i = 0; i < warmUp; ++i)
        records[i].values = {};
    for (std::size_t i = 1; i < warmUp; ++i) {
        const double change = closing[i] - closing[i - 1];
        auto& v = records[i].values;
        for (std::size_t k = 0; k < 3; ++k) {
            Line& l = lines[k];
            if (!l.valid) continue;
            if (i > l.period) {
                l.gain *= l.p - 1;
                l.loss *= l.p - 1;
            }
            if (change < 0)
                l.loss -= change;
            else
                l.gain += change;
            if (i < l.period) continue;
            l.gain *= l.inverse;
            l.loss *= l.inverse;
            v[k] = l.gain + l.loss == 0 ? 0.0 : 100 * l.gain / (l.gain + l.loss);
        }
    }
    // The same steps: adding max(change, 0) to the gain and max(−change, 0) to the loss adds
    // exactly what the branches above add. An invalid line runs on a dummy period and stores 0.
    RsiLines steady;
    for (std::size_t k = 0; k < 3; ++k) {
        const bool valid = lines[k].valid;
        steady.keep[k] = valid ? lines[k].p - 1 : 1;
        steady.inverse[k] = valid ? lines[k].inverse : 1;
        steady.gain[k] = valid ? lines[k].gain : 0;
        steady.loss[k] = valid ? lines[k].loss : 0;
        steady.valid[k] = valid;
    }
    rsiSteps(closing, warmUp, steady, records);
}

void IndicatorRSI::afterAddKLine(const KLineNode& node) {
    const auto all = bars();
    if (node.iIndex < 0 || static_cast<std::size_t>(node.iIndex) >= all.size()) return;
    afterAddGroupKLine();
}

void IndicatorRSI::paintLevels(OutIndicatorPaintUtils& u, QPainter& p, const QSizeF& size,
                               const std::vector<QPen>& pens) const {
    if (!klineParse || !klineParse->isChartCell()) return;
    bandLevel(*this, u, p, size, pens, 3);
    bandLevel(*this, u, p, size, pens, 4);
}

// RS

SeriesLook IndicatorRS::look() const {
    return {{{0, 0, "RS1"}, {1, 1, "RS2"}}};
}

double IndicatorRS::computeRS(std::span<const KLineNode> all, std::size_t i, int p) {
    if (p <= 0 || static_cast<long>(i) - p < 0) return 0;
    double rise = 0;
    double fall = 0;
    for (std::size_t k = i + 1 - static_cast<std::size_t>(p); k <= i; ++k) {
        const double change = all[k].fClose - all[k - 1].fClose;
        if (change > 0)
            rise += change;
        else
            fall += change;
    }
    const double a = rise / p;
    double b = std::abs(fall / p);
    if (b == 0) b = 1;
    return a / b;
}

// computeRS of every bar, bit for bit, its window sums run sixteen bars at once. Adding the 0
// of the other side changes neither sum: neither is ever −0.
void IndicatorRS::recompute(std::span<const KLineNode> all) {
    const std::size_t count = all.size();
    const auto close = closes();
    // Each change's rise and fall, the other side 0.
    rises_.resize(count);
    falls_.resize(count);
    rises_[0] = falls_[0] = 0;
    for (std::size_t k = 1; k < count; ++k) {
        const double change = close[k] - close[k - 1];
        rises_[k] = change > 0 ? change : 0.0;
        falls_[k] = change > 0 ? 0.0 : change;
    }
    for (std::size_t line = 0; line < 2; ++line) {
        const int p = period(line);
        // The sums below write every bar from p on.
        const std::size_t lead = p <= 0 ? count : std::min(count, static_cast<std::size_t>(p));
        for (std::size_t i = 0; i < lead; ++i)
            records[i].values[line] = 0;
        if (p <= 0) continue;
        const auto width = static_cast<std::size_t>(p);
        riseSums_.resize(count);
        fallSums_.resize(count);
        windowSums(width, count, width, std::span<const double>(rises_),
                   [&](std::size_t e, double rise) { riseSums_[e] = rise; });
        windowSums(width, count, width, std::span<const double>(falls_),
                   [&](std::size_t e, double fall) { fallSums_[e] = fall; });
        // The ratios two bars at a time: three divisions a bar would set the pace one by one.
        const double* rise = riseSums_.data();
        const double* fall = fallSums_.data();
        const DoublePair by = splat(p);
        std::size_t e = width;
        for (; e + 2 <= count; e += 2) {
            const DoublePair ratio =
                loadPair(rise + e) / by / nonZeroOrOne(absLanes(loadPair(fall + e) / by));
            records[e].values[line] = ratio[0];
            records[e + 1].values[line] = ratio[1];
        }
        for (; e < count; ++e) {
            const double a = rise[e] / p;
            double b = std::abs(fall[e] / p);
            if (b == 0) b = 1;
            records[e].values[line] = a / b;
        }
    }
}

void IndicatorRS::computeBar(std::span<const KLineNode> all, std::size_t i) {
    records[i].values[0] = computeRS(all, i, period(0));
    records[i].values[1] = computeRS(all, i, period(1));
}

// VR

SeriesLook IndicatorVR::look() const {
    return {{{0, 0, "VR"}}, -1};
}

double IndicatorVR::computeVR(std::span<const KLineNode> all, std::size_t i, int n) {
    // The window begins after bar 0: bar N − 1, whose window would reach it, gives 0 too.
    if (n <= 0 || static_cast<long>(i) - n + 1 <= 0) return 0;
    std::int64_t rising = 0;
    std::int64_t other = 0;
    for (std::size_t k = i + 1 - static_cast<std::size_t>(n); k <= i; ++k) {
        if (all[k].fClose > all[k - 1].fClose)
            rising += all[k].iVolume;
        else
            other += all[k].iVolume;
    }
    return static_cast<double>(rising) / static_cast<double>(other == 0 ? 1 : other) * 100;
}

void IndicatorVR::computeBar(std::span<const KLineNode> all, std::size_t i) {
    records[i].values[0] = computeVR(all, i, period(0));
}

// computeVR of every bar with the window's volumes slid along: whole numbers add and take
// away exactly, so the values are the same.
void IndicatorVR::recompute(std::span<const KLineNode> all) {
    const int n = period(0);
    for (std::size_t i = 0; i < all.size(); ++i)
        records[i].values[0] = 0;
    if (n <= 0) return;
    const auto width = static_cast<std::size_t>(n);
    std::int64_t rising = 0;
    std::int64_t other = 0;
    const auto take = [&](std::size_t k, std::int64_t sign) {
        (all[k].fClose > all[k - 1].fClose ? rising : other) += sign * all[k].iVolume;
    };
    for (std::size_t i = 1; i < all.size(); ++i) {
        take(i, 1);
        if (i > width) take(i - width, -1);
        if (i < width) continue;
        records[i].values[0] =
            static_cast<double>(rising) / static_cast<double>(other == 0 ? 1 : other) * 100;
    }
}

void IndicatorVR::setPos(double a, double b, double c, double d) {
    if (!hasDisplayedBars()) return;
    SeriesIndicator::setPos(a, b, c, d);
    const double scale = fDrawHeight / spanOrOne();
    fUpperY = valueY(period(1), scale);
    fLowerY = valueY(period(2), scale);
}

void IndicatorVR::paintLevels(OutIndicatorPaintUtils& u, QPainter& p, const QSizeF& size,
                              const std::vector<QPen>& pens) const {
    if (!setting || setting->vtLine.size() < 3 || pens.size() < 3) return;
    const auto& lines = setting->vtLine;
    if (maxValue > static_cast<double>(lines[1].period) && lines[1].visible)
        subpaint::levelLine(u, p, size, pens[1], fUpperY, period(1), 1, fUpperY - 12);
    if (minValue < static_cast<double>(lines[2].period) && lines[2].visible)
        subpaint::levelLine(u, p, size, pens[2], fLowerY, period(2), 1, fLowerY - 12);
}

// DMI

SeriesLook IndicatorDMI::look() const {
    return {{{DI1, 0, "DI1"}, {DI2, 1, "DI2"}, {ADX, 2, "ADX"}, {ADXR, 3, "ADXR"}}};
}

namespace {

struct Movement {
    double tr;
    double up;
    double down;
};

// Bars per stretch of the steady part of DMI's full pass: its scratch stays in the first cache.
constexpr std::size_t kDmiStretch = 512;

// What bar i adds to the window sums of DMI.
inline Movement movementOf(const BarColumns& bars, std::size_t i) {
    const double high = bars.high[i];
    const double low = bars.low[i];
    const double close = bars.close[i - 1];
    // The pairwise form of std::max({...}): the same comparisons, and small enough to be
    // inlined into the full pass rather than returned through memory.
    const double tr =
        std::max(std::max(std::abs(high - low), std::abs(high - close)), std::abs(low - close));
    const double up = high - bars.high[i - 1];
    const double down = bars.low[i - 1] - low;
    return {tr, up > 0 && up > down ? up : 0, down > 0 && down > up ? down : 0};
}

}  // namespace

namespace {

// DI1 and DI2 from the three sums of a window that fits; 0 is shown as 1.
std::array<double, 2> directionIndices(double tr, double up, double down) {
    if (tr == 0) tr = 1;
    const double scale = 100 / tr;
    const double di1 = up * scale;
    const double di2 = down * scale;
    return {di1 == 0 ? 1 : di1, di2 == 0 ? 1 : di2};
}

double directionalIndex(double a, double b) {
    return a + b == 0 ? 0 : std::abs(b - a) / (a + b) * 100;
}

}  // namespace

void IndicatorDMI::storeDI(std::size_t e, int n, double tr, double up, double down) {
    Info& r = records[e];
    if (n == 0 || static_cast<long>(e) < n - 1) {
        r.values[DI1] = r.values[DI2] = 1;
        return;
    }
    const auto [di1, di2] = directionIndices(tr, up, down);
    r.values[DI1] = di1;
    r.values[DI2] = di2;
}

double IndicatorDMI::dxOf(std::size_t i) const {
    return directionalIndex(records[i].values[DI1], records[i].values[DI2]);
}

void IndicatorDMI::storeADX(std::size_t e, int m, double dxSum) {
    Info& r = records[e];
    r.values[ADX] = r.values[ADXR] = 0;
    if (m <= 0 || static_cast<long>(e) < m - 1) return;
    // A factor rather than a division: the next bars need not wait for it.
    r.values[ADX] = dxSum * (1.0 / m);
    const long back = static_cast<long>(e) - m;
    const double before = back < 0 ? 0 : records[static_cast<std::size_t>(back)].values[ADX];
    r.values[ADXR] = (r.values[ADX] + before) * 0.5;
}

namespace {

// The running state of DMI's full pass: the three window sums and the sum of DX.
struct DmiRun {
    double tr, up, down, dxSum;
};

// movementOf of the bars first..first + count − 1 into tr, up and down, the bars side by side.
QUILLON_WIDE_LOOP void dmiMovements(const BarColumns& bars, std::size_t first, std::size_t count,
                                    double* __restrict tr, double* __restrict up,
                                    double* __restrict down) {
    const double* high = bars.high.data();
    const double* low = bars.low.data();
    const double* close = bars.close.data();
    for (std::size_t j = 0; j < count; ++j) {
        const std::size_t i = first + j;
        tr[j] = std::max(std::max(std::abs(high[i] - low[i]), std::abs(high[i] - close[i - 1])),
                         std::abs(low[i] - close[i - 1]));
        const double u = high[i] - high[i - 1];
        const double d = low[i - 1] - low[i];
        up[j] = u > 0 && u > d ? u : 0;
        down[j] = d > 0 && d > u ? d : 0;
    }
}

// directionIndices and directionalIndex of a stretch's window sums, four bars at a time: each
// bar is apart from the others, so their divisions overlap. Written out in vectors, as the
// compiler keeps the choices of 1 for 0 as branches. `count` is rounded up to whole fours; the
// arrays hold that many.
QUILLON_WIDE_LOOP void dmiIndices(std::size_t count, const double* __restrict tr,
                                  const double* __restrict up, const double* __restrict down,
                                  double* __restrict di1, double* __restrict di2,
                                  double* __restrict dx) {
    using Lanes = double __attribute__((vector_size(32)));
    using Mask = std::int64_t __attribute__((vector_size(32)));
    const Lanes zero{0, 0, 0, 0}, one{1, 1, 1, 1}, hundred{100, 100, 100, 100};
    const Mask sign{INT64_MIN, INT64_MIN, INT64_MIN, INT64_MIN};
    for (std::size_t j = 0; j < count; j += 4) {
        Lanes t, u, d;
        std::memcpy(&t, tr + j, sizeof t);
        std::memcpy(&u, up + j, sizeof u);
        std::memcpy(&d, down + j, sizeof d);
        const Lanes scale = hundred / (t == zero ? one : t);
        const Lanes a0 = u * scale, b0 = d * scale;
        const Lanes a = a0 == zero ? one : a0;
        const Lanes b = b0 == zero ? one : b0;
        const Lanes sum = a + b;
        Mask distance;
        const Lanes difference = b - a;
        std::memcpy(&distance, &difference, sizeof distance);
        distance &= ~sign;
        Lanes magnitude;
        std::memcpy(&magnitude, &distance, sizeof magnitude);
        const Lanes index = magnitude / (sum == zero ? one : sum) * hundred;
        const Lanes value = sum == zero ? zero : index;
        std::memcpy(di1 + j, &a, sizeof a);
        std::memcpy(di2 + j, &b, sizeof b);
        std::memcpy(dx + j, &value, sizeof value);
    }
}

// The buffers of DMI's steady part. Each of the movements, of DX and of ADX holds the values of
// the bars before the stretch (N or M of them) and then the stretch's own; the others a
// stretch's.
struct DmiStretch {
    DmiStretch(std::size_t n, std::size_t m, std::size_t stretch)
        : n(n),
          m(m),
          tr(n + stretch),
          up(n + stretch),
          down(n + stretch),
          dx(m + stretch),
          adx(m + stretch),
          sumTr(stretch),
          sumUp(stretch),
          sumDown(stretch),
          di1(stretch),
          di2(stretch) {}
    std::size_t n, m;
    std::vector<double> tr, up, down, dx, adx, sumTr, sumUp, sumDown, di1, di2;
};

// The running sums in order: the window sums of the `count` bars of the stretch now in the
// movement buffers, beside the sums of DX and the records of the `done` bars of the stretch
// before, from bar `doneFrom` (whose indices are in the buffers). Two chains of additions that
// overlap, out of line so that they stay in registers.
[[gnu::noinline]] DmiRun dmiChains(DmiRun run, DmiStretch& s, std::size_t count, std::size_t done,
                                   std::size_t doneFrom, double perM,
                                   std::vector<SeriesInfo<4>>& records) {
    const std::size_t n = s.n, m = s.m;
    const double *tr = s.tr.data(), *up = s.up.data(), *down = s.down.data();
    const double *dx = s.dx.data(), *di1 = s.di1.data(), *di2 = s.di2.data();
    double *sumTr = s.sumTr.data(), *sumUp = s.sumUp.data(), *sumDown = s.sumDown.data();
    SeriesInfo<4>* out = records.data() + doneFrom;
    double* adxOf = s.adx.data();
    const std::size_t both = std::min(count, done);
    std::size_t j = 0;
    const auto sums = [&] {
        sumTr[j] = run.tr = run.tr + tr[n + j] - tr[j];
        sumUp[j] = run.up = run.up + up[n + j] - up[j];
        sumDown[j] = run.down = run.down + down[n + j] - down[j];
    };
    // ADXR takes the ADX of M bars before from the buffer, not from the records, which are
    // written past the caches where the records lie on 16-byte bounds: a long history's records
    // are written once and not read in the pass, so reading their lines in first would only
    // double the memory's traffic.
#if defined(__SSE2__)
    const bool stream = reinterpret_cast<std::uintptr_t>(out) % 16 == 0;
#endif
    const auto averages = [&] {
        run.dxSum = run.dxSum + dx[m + j] - dx[j];
        const double adx = run.dxSum * perM;
        adxOf[m + j] = adx;
        const std::array<double, 4> values{di1[j], di2[j], adx, (adx + adxOf[j]) * 0.5};
#if defined(__SSE2__)
        if (stream) {
            double* at = out[j].values.data();
            _mm_stream_pd(at, _mm_loadu_pd(values.data()));
            _mm_stream_pd(at + 2, _mm_loadu_pd(values.data() + 2));
            return;
        }
#endif
        out[j].values = values;
    };
    for (; j < both; ++j) {
        sums();
        averages();
    }
    for (; j < count; ++j)
        sums();
    for (; j < done; ++j)
        averages();
#if defined(__SSE2__)
    _mm_sfence();
#endif
    return run;
}

// DMI's full pass from bar `from` on, where every bar has a full window of movements behind it
// and M DX values: a stretch at a time, its movements and its indices bar beside bar, and only
// the running sums in order, those of DX a stretch behind the window sums. `moves` and `dx`
// hold the movements of the N bars and the DX values of the M bars before `from`, oldest
// first.
void dmiSteady(const BarColumns& bars, std::size_t from, std::span<const Movement> moves,
               std::span<const double> dx, DmiRun run, std::vector<SeriesInfo<4>>& records) {
    const std::size_t n = moves.size(), m = dx.size();
    // Whole fours, for dmiIndices.
    const std::size_t stretch = (std::max({kDmiStretch, n, m}) + 3) / 4 * 4;
    DmiStretch s(n, m, stretch);
    for (std::size_t i = 0; i < n; ++i) {
        s.tr[i] = moves[i].tr;
        s.up[i] = moves[i].up;
        s.down[i] = moves[i].down;
    }
    std::copy(dx.begin(), dx.end(), s.dx.begin());
    for (std::size_t i = 0; i < m; ++i)
        s.adx[i] = records[from - m + i].values[2];
    const double perM = 1.0 / static_cast<double>(m);
    const std::size_t total = records.size();
    const auto toFront = [](std::vector<double>& values, std::size_t at, std::size_t count) {
        std::copy_n(values.begin() + static_cast<std::ptrdiff_t>(at), count, values.begin());
    };
    std::size_t done = 0;
    for (std::size_t start = from; start < total; start += stretch) {
        const std::size_t count = std::min(stretch, total - start);
        dmiMovements(bars, start, count, s.tr.data() + n, s.up.data() + n, s.down.data() + n);
        run = dmiChains(run, s, count, done, start - done, perM, records);
        // The stretch's last N movements, and the last M DX values of the one before, on to
        // the front for the next.
        toFront(s.tr, stretch, n);
        toFront(s.up, stretch, n);
        toFront(s.down, stretch, n);
        if (done > 0) {
            toFront(s.dx, stretch, m);
            toFront(s.adx, done, m);
        }
        dmiIndices((count + 3) / 4 * 4, s.sumTr.data(), s.sumUp.data(), s.sumDown.data(),
                   s.di1.data(), s.di2.data(), s.dx.data() + m);
        done = count;
    }
    dmiChains(run, s, 0, done, total - done, perM, records);
}

}  // namespace

void IndicatorDMI::recompute(std::span<const KLineNode> all) {
    // Running window sums over bars e − N + 1 .. e, bar 0 left out (it has no bar before). The
    // sums start at 0, not 1: one price unit would swamp a low-priced instrument's movements.
    // storeDI, dxOf and storeADX of every bar, their values kept at hand.
    const int n = period(0);
    const int m = period(1);
    const BarColumns bars = columns();
    double tr = 0, up = 0, down = 0;
    // The movements and DX values still inside their windows, as rings: slot e of a ring of
    // size N holds what bar e − N left there, which leaves the window at bar e.
    std::vector<Movement> moves(static_cast<std::size_t>(std::max(n, 1)), Movement{0, 0, 0});
    std::vector<double> dx(static_cast<std::size_t>(std::max(m, 1)), 0.0);
    std::size_t moveSlot = 0, dxSlot = 0;
    double dxSum = 0;
    const double perM = 1.0 / m;
    // From bar max(N, M) on every bar takes the same steps, which dmiSteady takes faster.
    const std::size_t steady = n > 0 && m > 0
                                   ? std::min(all.size(), static_cast<std::size_t>(std::max(n, m)))
                                   : all.size();
    for (std::size_t e = 0; e < steady; ++e) {
        const Movement mv = e > 0 ? movementOf(bars, e) : Movement{0, 0, 0};
        tr += mv.tr;
        up += mv.up;
        down += mv.down;
        const long leaving = static_cast<long>(e) - n + 1;
        if (n > 0) {
            // Bar e − N + 1 is the window's first bar; bar e − N has just left it (bar 0 adds
            // nothing, so its slot holds zeros).
            Movement& slot = moves[moveSlot];
            if (leaving > 0) {
                tr -= slot.tr;
                up -= slot.up;
                down -= slot.down;
            }
            slot = mv;
            moveSlot = moveSlot + 1 == moves.size() ? 0 : moveSlot + 1;
        }
        Info& r = records[e];
        std::array<double, 2> di{1, 1};
        if (n != 0 && static_cast<long>(e) >= n - 1) {
            // The walk of a window that begins at bar 0 adds nothing.
            const bool empty = n < 0 || leaving <= 0;
            di = directionIndices(empty ? 0 : tr, empty ? 0 : up, empty ? 0 : down);
        }
        r.values[DI1] = di[0];
        r.values[DI2] = di[1];
        const double value = directionalIndex(di[0], di[1]);
        dxSum += value;
        if (m > 0) {
            if (e >= static_cast<std::size_t>(m)) dxSum -= dx[dxSlot];
            dx[dxSlot] = value;
            dxSlot = dxSlot + 1 == dx.size() ? 0 : dxSlot + 1;
        }
        r.values[ADX] = r.values[ADXR] = 0;
        if (m <= 0 || static_cast<long>(e) < m - 1) continue;
        r.values[ADX] = dxSum * perM;
        const double before = e < static_cast<std::size_t>(m) ? 0 : records[e - m].values[ADX];
        r.values[ADXR] = (r.values[ADX] + before) * 0.5;
    }
    if (steady == all.size()) return;
    DmiRun run{tr, up, down, dxSum};
    // The rings' contents oldest first: the movements of the N bars and the DX values of the M
    // bars before the first steady one.
    std::vector<Movement> lastMoves(moves.size());
    std::vector<double> lastDx(dx.size());
    for (std::size_t i = 0; i < moves.size(); ++i)
        lastMoves[i] = moves[(moveSlot + i) % moves.size()];
    for (std::size_t i = 0; i < dx.size(); ++i)
        lastDx[i] = dx[(dxSlot + i) % dx.size()];
    dmiSteady(bars, steady, lastMoves, lastDx, run, records);
}

void IndicatorDMI::computeBar(std::span<const KLineNode> /*all*/, std::size_t e) {
    const int n = period(0);
    const BarColumns bars = columns();
    double tr = 0, up = 0, down = 0;
    if (n > 0 && static_cast<long>(e) - n + 1 > 0) {
        for (std::size_t i = e + 1 - static_cast<std::size_t>(n); i <= e; ++i) {
            const Movement mv = movementOf(bars, i);
            tr += mv.tr;
            up += mv.up;
            down += mv.down;
        }
    }
    storeDI(e, n, tr, up, down);
    const int m = period(1);
    double dxSum = 0;
    if (m > 0 && static_cast<long>(e) >= m - 1)
        for (std::size_t i = e + 1 - static_cast<std::size_t>(m); i <= e; ++i)
            dxSum += dxOf(i);
    storeADX(e, m, dxSum);
}

// ASI and SI

namespace {

// The swing index of a bar from its prices and those of the bar before it (a).
double swingOf(double open, double high, double low, double close, double aOpen, double aLow,
               double aClose) {
    const double pa = std::abs(high - aClose);
    const double pb = std::abs(low - aClose);
    const double pc = std::abs(high - aLow);
    const double pd = std::abs(aClose - aOpen);
    const double k = std::max(pa, pb);
    double r = pa > pb && pa > pc   ? pa + pb / 2 + pd / 4
               : pb > pa && pb > pc ? pb + pa / 2 + pd / 4
                                    : pc + pd / 4;
    if (r == 0) r = 1;
    const double x = close + 0.5 * (close - open) - aOpen;
    return ((16 * x) * k) / r;
}

}  // namespace

double swingIndex(std::span<const KLineNode> all, std::size_t e, double first) {
    if (e == 0) return first;
    const KLineNode& b = all[e];
    const KLineNode& a = all[e - 1];
    return swingOf(b.fOpen, b.fHight, b.fLow, b.fClose, a.fOpen, a.fLow, a.fClose);
}

SeriesLook IndicatorASI::look() const {
    return {{{ASI, 0, "ASI"}, {ASIMA, 1, "ASIMA"}}};
}

template <class Swing>
void IndicatorASI::computeBarFrom(std::size_t e, Swing swing) {
    const int n = period(0);
    const int m = period(1);
    Info& r = records[e];
    r.values[ASI] = 0;
    if (n > 0 && static_cast<long>(e) >= n - 1) {
        double sum = 0;
        for (std::size_t i = e + 1 - static_cast<std::size_t>(n); i <= e; ++i)
            sum += swing(i);
        r.values[ASI] = sum;
    }
    r.values[ASIMA] = m > 0 && static_cast<long>(e) >= m - 1
                          ? meanOf(records, ASI, e + 1 - static_cast<std::size_t>(m), e)
                          : 0;
}

void IndicatorASI::computeBar(std::span<const KLineNode> all, std::size_t e) {
    computeBarFrom(e, [&](std::size_t i) { return swingIndex(all, i, 1); });
}

void IndicatorASI::recompute(std::span<const KLineNode> all) {
    // Each bar's swing index once; every window is still summed afresh in the same order, as
    // computeBarFrom sums it.
    const std::size_t count = all.size();
    const BarColumns bars = columns();
    std::vector<double> swing(count);
    swing[0] = 1;
    for (std::size_t i = 1; i < count; ++i)
        swing[i] = swingOf(bars.open[i], bars.high[i], bars.low[i], bars.close[i], bars.open[i - 1],
                           bars.low[i - 1], bars.close[i - 1]);
    const int n = period(0);
    const int m = period(1);
    for (std::size_t e = 0; e < count; ++e)
        records[e].values[ASI] = records[e].values[ASIMA] = 0;
    if (n > 0)
        windowSums(
            static_cast<std::size_t>(n - 1), count, static_cast<std::size_t>(n),
            [&](std::size_t i) { return swing[i]; },
            [&](std::size_t e, double sum) { records[e].values[ASI] = sum; });
    windowMeans(records, count, m, ASI, ASIMA);
}

SeriesLook IndicatorSI::look() const {
    return {{{0, 0, "SI"}}};
}

void IndicatorSI::computeBar(std::span<const KLineNode> all, std::size_t e) {
    records[e].values[0] = swingIndex(all, e, 0);
}

// DMA

SeriesLook IndicatorDMA::look() const {
    return {{{DMA, 0, "DMA"}, {AMA, 1, "AMA"}}};
}

void IndicatorDMA::computeBar(std::span<const KLineNode> all, std::size_t e) {
    const int s = period(0);
    const int l = period(1);
    const int a = period(2);
    const auto ma = [&](int p) -> std::optional<double> {
        if (p <= 0 || static_cast<long>(e) < p - 1) return std::nullopt;
        double sum = 0;
        for (std::size_t i = e + 1 - static_cast<std::size_t>(p); i <= e; ++i)
            sum += all[i].fClose;
        return sum / p;
    };
    Info& r = records[e];
    const auto fast = ma(s);
    const auto slow = ma(l);
    r.values[DMA] = !fast || !slow ? 0 : s <= l ? *fast - *slow : *slow - *fast;
    r.values[AMA] = a > 0 && static_cast<long>(e) >= a - 1
                        ? meanOf(records, DMA, e + 1 - static_cast<std::size_t>(a), e)
                        : 0;
}

void IndicatorDMA::recompute(std::span<const KLineNode> all) {
    // The values computeBar gives, each window still summed afresh in order.
    const int s = period(0);
    const int l = period(1);
    const int a = period(2);
    const std::size_t count = all.size();
    const auto closing = closes();
    const auto average = [&](int p, std::vector<double>& out) {
        out.resize(count);
        if (p <= 0) return;
        windowSums(static_cast<std::size_t>(p - 1), count, static_cast<std::size_t>(p), closing,
                   [&](std::size_t e, double sum) { out[e] = sum / p; });
    };
    average(s, fast_);
    average(l, slow_);
    const auto fits = [&](int p, std::size_t e) { return p > 0 && static_cast<long>(e) >= p - 1; };
    difference_.resize(count);
    for (std::size_t e = 0; e < count; ++e) {
        const double fast = fast_[e];
        const double slow = slow_[e];
        const double dma = !fits(s, e) || !fits(l, e) ? 0 : s <= l ? fast - slow : slow - fast;
        difference_[e] = dma;
        records[e].values = {dma, 0};
    }
    if (a > 0)
        windowSums(static_cast<std::size_t>(a - 1), count, static_cast<std::size_t>(a),
                   std::span<const double>(difference_), [&](std::size_t e, double sum) {
                       records[e].values[AMA] = sum / static_cast<double>(a);
                   });
}

// DKBY

SeriesLook IndicatorDKBY::look() const {
    return {{{BUY, 0, "BUY"}, {SELL, 1, "SELL"}}};
}

void IndicatorDKBY::computeBar(std::span<const KLineNode> all, std::size_t i) {
    const double nb = std::max(1, period(0));
    const int ns = period(1);
    const double m = period(2);
    // Both raw measures over NS bars; 1 until the window fits.
    const auto n = static_cast<std::size_t>(std::max(1, ns));
    double var1 = 1;
    double var2 = 1;
    if (i + 1 >= n) {
        double hh = all[i].fHight;
        double ll = all[i].fLow;
        for (std::size_t k = i + 1 - n; k <= i; ++k) {
            hh = std::max(hh, all[k].fHight);
            ll = std::min(ll, all[k].fLow);
        }
        double span = hh - ll;
        if (span == 0) span = 1;
        var2 = (all[i].fClose - ll) / span * 100;
        var1 = (hh - all[i].fClose) / span * 100 - 10;
    }
    const double nsd = static_cast<double>(n);
    Info& r = records[i];
    // The smoothings keep their state per record, so the forming bar follows every tick.
    if (i == 0) {
        // The smoothings start from the first values themselves, not from the first close: a
        // price seeding a percentage of the range would take some twenty bars to wash out.
        r.values[INNER] = var2;
        r.values[BUY] = var2;
        r.values[SELL] = var1;
        return;
    }
    const Info& prev = records[i - 1];
    r.values[INNER] = (m * var2 + (nb - m) * prev.values[INNER]) / nb;
    r.values[BUY] = (m * r.values[INNER] + (nb - m) * prev.values[BUY]) / nb;
    r.values[SELL] = (m * var1 + (nsd - m) * prev.values[SELL]) / nsd;
}

// computeBar of every bar, bit for bit, the window's extremes sliding and the smoothings
// carried from bar to bar.
void IndicatorDKBY::recompute(std::span<const KLineNode> all) {
    const double nb = std::max(1, period(0));
    const double m = period(2);
    const auto n = static_cast<std::size_t>(std::max(1, period(1)));
    const double nsd = static_cast<double>(n);
    const BarColumns bars = columns();
    // The raw measures: 1 until the window fits.
    std::vector<std::array<double, 2>> raw(all.size(), {1, 1});
    rangeExtremes(bars, n, [&](std::size_t i, double hh, double ll) {
        double span = hh - ll;
        if (span == 0) span = 1;
        raw[i] = {(hh - bars.close[i]) / span * 100 - 10, (bars.close[i] - ll) / span * 100};
    });
    double inner = raw[0][1], buy = raw[0][1], sell = raw[0][0];
    records[0].values = {buy, sell, inner};
    for (std::size_t i = 1; i < all.size(); ++i) {
        const auto [var1, var2] = raw[i];
        inner = (m * var2 + (nb - m) * inner) / nb;
        buy = (m * inner + (nb - m) * buy) / nb;
        sell = (m * var1 + (nsd - m) * sell) / nsd;
        records[i].values = {buy, sell, inner};
    }
}

// RZMA

SeriesLook IndicatorRZMA::look() const {
    return {{{S, 0, "S"}, {M, 1, "M"}, {L, 2, "L"}}, -1, 4, 2};
}

namespace {

// Where the close lies in the high-low range of n bars, −100 to 0; 0 until the window fits.
double positionInRange(std::span<const KLineNode> all, std::size_t i, int period) {
    const auto n = static_cast<std::size_t>(std::max(1, period));
    if (i + 1 < n) return 0;
    double hh = all[i].fHight;
    double ll = all[i].fLow;
    for (std::size_t k = i + 1 - n; k <= i; ++k) {
        hh = std::max(hh, all[k].fHight);
        ll = std::min(ll, all[k].fLow);
    }
    double span = hh - ll;
    if (span == 0) span = 1;
    return -100 * (hh - all[i].fClose) / span;
}

// values[i] /= by[i], four lanes at a time where the processor has them.
QUILLON_WIDE_LOOP void divideEach(double* __restrict values, const double* __restrict by,
                                  std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        values[i] /= by[i];
}

// positionInRange of every bar into `out`, bit for bit: the window's extremes slide, and the
// divisions, which would set the pace one at a time, run two at once after them.
void positionsInRange(const BarColumns& bars, int period, std::vector<double>& out,
                      std::vector<double>& spans) {
    const std::size_t count = bars.size();
    const auto n = static_cast<std::size_t>(std::max(1, period));
    // The window visits every bar from n − 1 on; a bar before it fits keeps 0 (0 ÷ 1).
    out.resize(count);
    spans.resize(count);
    std::fill_n(out.begin(), std::min(count, n - 1), 0.0);
    std::fill_n(spans.begin(), std::min(count, n - 1), 1.0);
    // Plain pointers: the stores through them cannot move the arrays read beside them.
    double* values = out.data();
    double* by = spans.data();
    const double* close = bars.close.data();
    rangeExtremes(bars, n, [=](std::size_t i, double hh, double ll) {
        const double span = hh - ll;
        by[i] = span == 0 ? 1 : span;
        values[i] = -100 * (hh - close[i]);
    });
    divideEach(values, by, count);
}

}  // namespace

// computeBar's values bar by bar, each record written once: the windows' extremes slide, the
// windows of L are summed afresh in the same order, eight at once, and M's chain of divisions
// runs beside those sums.
void IndicatorRZMA::recompute(std::span<const KLineNode> all) {
    const int p2 = period(1);
    const BarColumns bars = columns();
    const std::size_t count = all.size();
    positionsInRange(bars, period(0), shortPositions_, spans_);
    positionsInRange(bars, p2, midPositions_, spans_);
    // M and L over the same period (their defaults) share their positions.
    const bool shared = period(2) == p2;
    if (!shared) positionsInRange(bars, period(2), longPositions_, spans_);
    const std::span<const double> longPositions(shared ? midPositions_ : longPositions_);
    double lastM = 0;
    Info* const rows = records.data();
    const double* const shortAt = shortPositions_.data();
    const double* const midAt = midPositions_.data();
    const auto write = [&lastM, rows, shortAt, midAt, p2](std::size_t i, double l) {
        double m = 0;
        if (i >= 3 && static_cast<long>(i) >= p2 - 1) {
            lastM = (2 * midAt[i] + 3 * lastM) / 5;
            m = lastM + 100;
        }
        rows[i].values = {shortAt[i] + 100, m, l, lastM};
    };
    for (std::size_t i = 0; i < std::min<std::size_t>(18, count); ++i)
        write(i, 0);
    windowSums(18, count, 19, longPositions,
               [&](std::size_t e, double sum) { write(e, sum / 19 + 100); });
}

void IndicatorRZMA::computeBar(std::span<const KLineNode> all, std::size_t i) {
    const int p2 = period(1);
    Info& r = records[i];
    r.values[S] = positionInRange(all, i, period(0)) + 100;
    // M's state before this bar is kept per record, so the forming bar follows every tick and
    // computing a bar again gives the same value.
    const double lastM = i == 0 ? 0 : records[i - 1].values[LASTM];
    r.values[LASTM] = lastM;
    r.values[M] = 0;
    if (i >= 3 && static_cast<long>(i) >= p2 - 1) {
        const double m = (2 * positionInRange(all, i, p2) + 3 * lastM) / 5;
        r.values[LASTM] = m;
        r.values[M] = m + 100;
    }
    r.values[L] = 0;
    if (i >= 18) {
        double sum = 0;
        for (std::size_t k = i - 18; k <= i; ++k)
            sum += positionInRange(all, k, period(2));
        r.values[L] = sum / 19 + 100;
    }
}

void IndicatorRZMA::setPos(double, double, double, double) {
    const auto shown = displayedBars();
    if (shown.empty()) return;
    maxValue = 100;
    minValue = 0;
    place(shown);
}

double IndicatorRZMA::crossValue(double y, double paneHeight) const {
    return (paneHeight - y) / fDrawHeight * 100;
}

}  // namespace quillon
