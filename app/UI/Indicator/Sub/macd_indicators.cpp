/*
 * Computes two oscillators from one recursion over the closes and places them in the pane. Two
 * smoothings of the close give DIF, a smoothing of DIF gives DEA, and twice their gap is MACD;
 * OSMA then takes a mean of MACD off it. Each record carries its averages, so a bar needs only the
 * finished record before it for them, and records must be filled in rising order. Full passes and
 * single bars follow the same formulas. setPos fits the value range to the displayed bars, and
 * crossValue inverts that mapping, so it relies on setPos having run.
 */
#include "app/UI/Indicator/Sub/macd_indicators.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/DataBase/kline/kline.h"

namespace quillon {
namespace {

// One exponential smoothing step with period n: prev × (n − 1) ÷ (n + 1) + x × 2 ÷ (n + 1), its
// two factors taken once per pass.
struct Smoothing {
    // The two factors add up to 1. With n = 3 both are 0.5, so 10 followed by 20 gives 15; with n
    // = 1 the result is simply x.
    explicit Smoothing(double n) : keep((n - 1) / (n + 1)), take(2 / (n + 1)) {}
    double operator()(double prev, double x) const { return prev * keep + x * take; }
    double keep;
    double take;
};

// MACD of bar i ≥ 1 from the record before it, in the value order of `Indicator`; bar 1
// starts from bar 0's close and a DEA of firstSignal(DIF).
template <class Indicator, class Info, class FirstSignal>
void macdStep(std::span<const double> closes, std::vector<Info>& records, std::size_t i,
              const Smoothing& fast, const Smoothing& slow, const Smoothing& signal,
              FirstSignal firstSignal) {
    using M = Indicator;
    const double c = closes[i];
    auto& v = records[i].values;
    // Bar 0's record holds zeros, not averages, so bar 1 must smooth from bar 0's close; reading
    // the record would drag both averages towards 0.
    if (i == 1) {
        const double p = closes[0];
        v[M::FAST] = fast(p, c);
        v[M::SLOW] = slow(p, c);
        v[M::DIF] = v[M::FAST] - v[M::SLOW];
        v[M::DEA] = firstSignal(v[M::DIF]);
    } else {
        const auto& p = records[i - 1].values;
        v[M::FAST] = fast(p[M::FAST], c);
        v[M::SLOW] = slow(p[M::SLOW], c);
        v[M::DIF] = v[M::FAST] - v[M::SLOW];
        v[M::DEA] = signal(p[M::DEA], v[M::DIF]);
    }
    v[M::MACD] = 2 * (v[M::DIF] - v[M::DEA]);
}

// MACD's step, its DEA starting from 0.
template <class Info>
void macdStep(std::span<const double> closes, std::vector<Info>& records, std::size_t i,
              const Smoothing& fast, const Smoothing& slow, const Smoothing& signal) {
    macdStep<IndicatorMACD>(closes, records, i, fast, slow, signal,
                            [&](double dif) { return signal(0, dif); });
}

}  // namespace

// MACD

void IndicatorMACD::recompute(std::span<const KLineNode> all) {
    const Smoothing fast(period(0)), slow(period(1)), signal(period(2));
    records[0].values = {};
    if (all.size() < 2) return;
    const auto closing = closes();
    // Bar 1 has its own seeding and goes through the shared step; the loop can then treat the bars
    // from 2 on alike.
    macdStep(closing, records, 1, fast, slow, signal);
    // The same steps as macdStep, the averages carried in registers from bar to bar.
    double fastAverage = records[1].values[FAST];
    double slowAverage = records[1].values[SLOW];
    double dea = records[1].values[DEA];
    for (std::size_t i = 2; i < all.size(); ++i) {
        const double c = closing[i];
        fastAverage = fast(fastAverage, c);
        slowAverage = slow(slowAverage, c);
        const double dif = fastAverage - slowAverage;
        dea = signal(dea, dif);
        // The values are filled by position, so this order has to match the class's value indices.
        records[i].values = {dif, dea, 2 * (dif - dea), fastAverage, slowAverage};
    }
}

// Needs the record of bar i − 1 to be final. Computing the same bar again is harmless, as only its
// own record is written.
void IndicatorMACD::computeBar(std::span<const KLineNode> /*all*/, std::size_t i) {
    if (i == 0) {
        records[0].values = {};
        return;
    }
    macdStep(closes(), records, i, Smoothing(period(0)), Smoothing(period(1)),
             Smoothing(period(2)));
}

void IndicatorMACD::setPos(double, double, double, double) {
    const auto shown = displayedBars();
    if (shown.empty()) return;
    // Starting from the infinities lets any value replace them. A NaN fails both comparisons and
    // leaves the range alone, and if nothing was found hi stays below lo, which the check after
    // the loop catches.
    double hi = -std::numeric_limits<double>::infinity();
    double lo = std::numeric_limits<double>::infinity();
    for (const KLineNode* bar : shown)
        if (const Info* r = recordOf(*bar))
            for (std::size_t k : {DIF, DEA, MACD}) {
                hi = std::max(hi, r->values[k]);
                lo = std::min(lo, r->values[k]);
            }
    if (hi < lo) hi = lo = 0;
    // The range always holds 0.
    if (hi < 0) hi = 0.001;
    if (lo > 0) lo = -0.001;
    // A bound of exactly 0 is widened so that the height is never divided by 0: all zeros give −1
    // to 1, and values from 0 to 5 give −5 to 5.
    maxValue = hi == 0 ? 1 : hi;
    minValue = lo == 0 ? -maxValue : lo;
    fCenter = (maxValue + minValue) * 0.5;
    const double scale = fDrawHeight / (maxValue - minValue);
    fZeroY = fMidY + fCenter * scale;
    const auto y = [&](double v) { return finiteOr(fMidY - (v - fCenter) * scale, fMidY); };
    for (const KLineNode* bar : shown) {
        const auto i = static_cast<std::size_t>(bar->iIndex);
        if (bar->iIndex < 0 || i >= records.size()) continue;
        const Info& r = records[i];
        auto& pt = pointsOf(i);
        const double x = barCenterX(*bar);
        const double w = barHalfWidth(*bar);
        pt[DIF] = QPointF(x, y(r.values[DIF]));
        pt[DEA] = QPointF(x, y(r.values[DEA]));
        // The MACD bar is kept as two opposite corners, one on the zero line at the left edge and
        // one at the value's height at the right edge.
        pt[BASE_CORNER] = QPointF(x - w, fZeroY);
        pt[VALUE_CORNER] = QPointF(x + w, y(r.values[MACD]));
    }
}

double IndicatorMACD::crossValue(double y, double) const {
    return (fZeroY - y) / fDrawHeight * (maxValue - minValue);
}

// OSMA

void IndicatorOSMA::afterAddGroupKLine() {
    const auto all = bars();
    // With fewer than two bars there is no step to take, and the base's pass is not run.
    if (all.size() <= 1) return;
    SeriesIndicator::afterAddGroupKLine();
}

namespace {

// OSMA's averages of bar i ≥ 1 from its close and the record before; OSMA is MACD until its
// mean is taken. Bar 1 starts from bar 0's close and a DEA of 2·DIF ÷ (G + 1).
template <class Info>
void osmaStep(std::span<const double> closes, std::vector<Info>& records, std::size_t i, double g,
              const Smoothing& fast, const Smoothing& slow, const Smoothing& signal) {
    macdStep<IndicatorOSMA>(closes, records, i, fast, slow, signal,
                            [g](double dif) { return 2 * dif / (g + 1); });
    records[i].values[IndicatorOSMA::OSMA] = records[i].values[IndicatorOSMA::MACD];
}

}  // namespace

void IndicatorOSMA::recompute(std::span<const KLineNode> all) {
    // The averages first, their factors taken once, then the means of MACD eight windows at
    // once, as computeBar takes them; the second bar keeps its MACD.
    const int g = period(0);
    // A window needs at least one bar, and a negative period cast to std::size_t would become a
    // huge length.
    if (g <= 0) return SeriesIndicator::recompute(all);
    const auto closing = closes();
    // The periods are read in another order than MACD's: here the first is the signal's, the
    // second the slow average's and the third the fast one's.
    const Smoothing fast(period(2)), slow(period(1)), signal(g);
    records[0].values = {};
    for (std::size_t i = 1; i < all.size(); ++i)
        osmaStep(closing, records, i, g, fast, slow, signal);
    // The first full window ends at bar G − 1. With G = 9 the means begin at bar 8, and bars 2 to
    // 7 keep OSMA equal to MACD.
    windowSums(
        std::max<std::size_t>(2, static_cast<std::size_t>(g - 1)), all.size(),
        static_cast<std::size_t>(g), [&](std::size_t j) { return records[j].values[MACD]; },
        [&](std::size_t e, double sum) {
            records[e].values[OSMA] = records[e].values[MACD] - sum / g;
        });
}

void IndicatorOSMA::computeBar(std::span<const KLineNode> all, std::size_t i) {
    // This has to come first, because the mean below includes bar i's own MACD.
    computeAverages(all, i);
    if (i < 2) return;
    const int g = period(0);
    Info& r = records[i];
    double mean = 0;
    // Until G bars exist the mean stays 0. With G = 5, bar 3 keeps its MACD, while bar 6 averages
    // bars 2 to 6.
    if (g != 0 && static_cast<long>(i) >= g - 1) {
        for (std::size_t j = i + 1 - static_cast<std::size_t>(g); j <= i; ++j)
            mean += records[j].values[MACD];
        mean /= g;
    }
    r.values[OSMA] = r.values[MACD] - mean;
}

void IndicatorOSMA::computeAverages(std::span<const KLineNode> /*all*/, std::size_t i) {
    if (i == 0) {
        records[0].values = {};
        return;
    }
    const int g = period(0);
    osmaStep(closes(), records, i, g, Smoothing(period(2)), Smoothing(period(1)), Smoothing(g));
}

void IndicatorOSMA::setPos(double, double, double, double) {
    const auto shown = displayedBars();
    if (shown.empty()) return;
    double hi = 0;
    // DIF and DEA widen the range too, although only the OSMA bar gets its corners here.
    for (const KLineNode* bar : shown)
        if (const Info* r = recordOf(*bar))
            for (std::size_t k : {OSMA, DIF, DEA})
                hi = std::max(hi, std::abs(r->values[k]));
    maxValue = hi == 0 ? 1 : hi;
    minValue = -maxValue;
    // Zero sits at fMidY and the largest magnitude takes half the height: a maximum of 4 on a
    // height of 80 gives 10 per unit.
    const double scale = fDrawHeight * 0.5 / maxValue;
    for (const KLineNode* bar : shown) {
        const auto i = static_cast<std::size_t>(bar->iIndex);
        if (bar->iIndex < 0 || i >= records.size()) continue;
        const Info& r = records[i];
        auto& pt = pointsOf(i);
        const double x = barCenterX(*bar);
        const double w = barHalfWidth(*bar);
        pt[BASE_CORNER] = QPointF(x - w, fMidY);
        pt[VALUE_CORNER] = QPointF(x + w, finiteOr(fMidY - r.values[OSMA] * scale, fMidY));
    }
}

// With that same scale, a cursor 40 above the middle reads 40 × 2 × 4 ÷ 80 = 4.
double IndicatorOSMA::crossValue(double y, double) const {
    return (fMidY - y) * 2 * maxValue / fDrawHeight;
}

}  // namespace quillon
