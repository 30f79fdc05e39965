#pragma once

#include <QColor>
#include <QPointF>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/DataBase/kline/kline.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_base.h"
#include "app/UI/Indicator/IndicatorData/double_pair.h"
#include "app/UI/Indicator/IndicatorData/indicator_base.h"

class QPainter;
class QPen;
class QSizeF;

namespace quillon {

class OutIndicatorPaintUtils;

// One drawn value of a line indicator: its value, the setting line that styles it and its
// legend label ("  DIF:" is written for "DIF").
struct SeriesCurve {
    std::size_t value;
    std::size_t line;
    const char* label;
};

// How the line painter draws an indicator.
struct SeriesLook {
    std::vector<SeriesCurve> curves;
    // Decimals of the maximum and minimum at the right edge; none when negative.
    int axisDecimals = 2;
    int legendDecimals = 2;
    int crossDecimals = 2;
};

// What every sub-chart indicator shares: its value range, its periods and the bars it reads.
class SubIndicator : public IndicatorBase {
  public:
    SubIndicator(IndicatorType type, IndicatorHost& manager,
                 std::unique_ptr<IndicatorSettingBase> setting, double share);

    // The legend title: the type name and the periods of titlePeriods(), "MACD(12,26,9)".
    virtual std::string getPeriodString() const;
    std::string getPeriodString2() const override;

    // The period of a setting line, 0 for a line the setting does not have.
    int period(std::size_t line) const;
    // The colour of a setting line made fully opaque, for legends.
    QColor lineColor(std::size_t line) const;
    std::span<const KLineNode> bars() const;
    // The same bars as columns of their prices.
    BarColumns columns() const;
    // The closes alone, for the indicators that read nothing else.
    std::span<const double> closes() const;
    // The bars in view, oldest first.
    std::vector<const KLineNode*> displayedBars() const;
    bool hasDisplayedBars() const;
    // SH and SZ instruments count volumes in lots of 100, rounded half up.
    bool countsInLots() const;
    double countedVolume(std::int64_t volume) const;
    // countedVolume of every bar of the columns: the volume column itself where volumes count
    // as they are, else the lots in `lots`.
    std::span<const double> countedVolumes(const BarColumns& bars, std::vector<double>& lots) const;
    // The pane value at a pane height, in the bottom-based mapping.
    virtual double crossValue(double y, double paneHeight) const;
    // What the line painter draws besides the curves: reference levels and the like, with the
    // painter's pens of the setting lines.
    virtual void paintLevels(OutIndicatorPaintUtils& /*painter*/, QPainter& /*canvas*/,
                             const QSizeF& /*size*/, const std::vector<QPen>& /*pens*/) const {}
    // The pane shows only its title and the no-data text.
    virtual bool showsNoData() const { return false; }
    // The legend's title.
    virtual QString legendTitle() const { return QString::fromStdString(getPeriodString()); }
    // Whether the displayed bars carry any volume.
    bool displayedVolume() const;

    double maxValue = 0;
    double minValue = 0;

  protected:
    // The lines whose periods the title lists.
    virtual std::vector<std::size_t> titlePeriods() const { return {}; }
};

// A bar's centre x and its candle body's half-width, as the chart placed it.
double barCenterX(const KLineNode& bar);
double barHalfWidth(const KLineNode& bar);
// The value with a fixed number of decimals, as legends and labels write it.
QString fixed(double value, int decimals);
// A coordinate that is not a finite number never reaches the painter.
inline double finiteOr(double v, double fallback) {
    return std::isfinite(v) ? v : fallback;
}

// The sum of each window of `width` values that ends at a bar from `first` to before `end`,
// added oldest first as one loop per bar adds it, for eight windows at once: their chains of
// additions overlap instead of waiting on one another. `first` + 1 is at least `width`.
template <class Value, class Out>
void windowSums(std::size_t first, std::size_t end, std::size_t width, Value value, Out out) {
    constexpr std::size_t kLanes = 8;
    std::size_t e = first;
    for (; e + kLanes <= end; e += kLanes) {
        std::array<double, kLanes> sums{};
        const std::size_t from = e + 1 - width;
        for (std::size_t k = 0; k < width; ++k)
            for (std::size_t l = 0; l < kLanes; ++l)
                sums[l] += value(from + k + l);
        for (std::size_t l = 0; l < kLanes; ++l)
            out(e + l, sums[l]);
    }
    for (; e < end; ++e) {
        double sum = 0;
        for (std::size_t i = e + 1 - width; i <= e; ++i)
            sum += value(i);
        out(e, sum);
    }
}

// The same sums of windows of contiguous values, sixteen windows at once in pairs of lanes.
template <class Out>
void windowSums(std::size_t first, std::size_t end, std::size_t width,
                std::span<const double> values, Out out) {
    constexpr std::size_t kPairs = 8;
    constexpr std::size_t kLanes = 2 * kPairs;
    std::size_t e = first;
    for (; e + kLanes <= end; e += kLanes) {
        std::array<DoublePair, kPairs> sums{};
        const double* from = values.data() + (e + 1 - width);
        for (std::size_t k = 0; k < width; ++k)
            for (std::size_t j = 0; j < kPairs; ++j)
                sums[j] += loadPair(from + k + 2 * j);
        std::array<double, kLanes> lanes;
        std::memcpy(lanes.data(), sums.data(), sizeof lanes);
        for (std::size_t l = 0; l < kLanes; ++l)
            out(e + l, lanes[l]);
    }
    for (; e < end; ++e) {
        double sum = 0;
        for (std::size_t i = e + 1 - width; i <= e; ++i)
            sum += values[i];
        out(e, sum);
    }
}

// The highest of `high` and the lowest of `low` over the `width` positions up to each position
// (cut at position 0), NaN left out (−∞ and +∞ when nothing is left): visit(i, highest,
// lowest) for every position in order. A window ending in a block of `width` positions covers
// the tail of the block before and the head of its own: the tail's extreme, kept from the
// block before (taken backwards), and the head's, taken forwards, give it in a few steps
// whatever the width, without a branch on the data.
template <class Visit>
void windowExtremes(std::span<const double> high, std::span<const double> low, std::size_t width,
                    Visit visit) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // A comparison with NaN is false: a NaN is passed over.
    const auto higher = [](double best, double x) { return x > best ? x : best; };
    const auto lower = [](double best, double x) { return x < best ? x : best; };
    const std::size_t n = std::max<std::size_t>(width, 1);
    std::vector<double> tailHigh(n + 1, -kInf), tailLow(n + 1, kInf);
    const std::size_t count = std::min(high.size(), low.size());
    for (std::size_t start = 0; start < count; start += n) {
        const std::size_t length = std::min(n, count - start);
        double headHigh = -kInf, headLow = kInf;
        for (std::size_t k = 0; k < length; ++k) {
            headHigh = higher(headHigh, high[start + k]);
            headLow = lower(headLow, low[start + k]);
            visit(start + k, higher(tailHigh[k + 1], headHigh), lower(tailLow[k + 1], headLow));
        }
        if (length < n) break;
        for (std::size_t k = n; k-- > 0;) {
            tailHigh[k] = higher(tailHigh[k + 1], high[start + k]);
            tailLow[k] = lower(tailLow[k + 1], low[start + k]);
        }
    }
}

// The record of most sub-chart indicators: the bar's values. Their pane points lie beside the
// records, so that a full pass over a long history touches the values alone.
template <std::size_t N>
struct SeriesInfo {
    std::array<double, N> values{};
};

// A sub-chart indicator whose records are a fixed number of values per bar, recomputed from the
// oldest bar to the newest and placed by the bottom-based mapping: a value v lies at
// y = value-area bottom − (v − minimum) × value-area height ÷ (maximum − minimum).
template <std::size_t N>
class SeriesIndicator : public SubIndicator {
  public:
    using Info = SeriesInfo<N>;
    using SubIndicator::SubIndicator;

    void afterAddGroupKLine() override {
        const auto all = bars();
        if (all.empty()) return;
        // Every full pass writes every value of every bar, zero in the warm-up bars, so nothing
        // of an earlier pass with other periods stays behind.
        records.resize(std::max(records.size(), all.size()));
        recompute(all);
    }

    void afterAddKLine(const KLineNode& node) override;
    virtual SeriesLook look() const { return {}; }

    void setPos(double, double, double, double) override {
        const auto shown = displayedBars();
        if (shown.empty()) return;
        fitRange(shown);
        place(shown);
    }

    std::vector<Info> records;
    // One pane point per value for the bars placed, from bar index pointFrom on: a chart of
    // 100,000 bars keeps the points of the bars it showed, not a set for every bar.
    std::vector<std::array<QPointF, N>> vtPoint;
    std::size_t pointFrom = 0;

    const Info* recordOf(const KLineNode& bar) const {
        const auto i = static_cast<std::size_t>(bar.iIndex);
        return bar.iIndex >= 0 && i < records.size() ? &records[i] : nullptr;
    }
    // The points of bar index i; null before placement reached it.
    std::array<QPointF, N>* pointsAt(std::size_t i) {
        return i >= pointFrom && i - pointFrom < vtPoint.size() ? &vtPoint[i - pointFrom] : nullptr;
    }
    const std::array<QPointF, N>* pointsAt(std::size_t i) const {
        return i >= pointFrom && i - pointFrom < vtPoint.size() ? &vtPoint[i - pointFrom] : nullptr;
    }
    // Point k of a bar with a record; (0, 0) before its first placement.
    QPointF pointOf(const KLineNode& bar, std::size_t k) const {
        const auto* points =
            bar.iIndex >= 0 ? pointsAt(static_cast<std::size_t>(bar.iIndex)) : nullptr;
        return points ? (*points)[k] : QPointF();
    }

  protected:
    virtual void recompute(std::span<const KLineNode> all) {
        for (std::size_t i = 0; i < all.size(); ++i)
            computeBar(all, i);
    }
    // One bar from the bars and the finished records before it.
    virtual void computeBar(std::span<const KLineNode> all, std::size_t i) = 0;
    // Which values span the pane's range: bit k for value k.
    virtual std::uint32_t rangeMask() const { return (1u << N) - 1; }

    // The bottom-based range over the displayed bars: a maximum of 0 becomes 100.
    void fitRange(const std::vector<const KLineNode*>& shown) {
        double hi = -std::numeric_limits<double>::infinity();
        double lo = std::numeric_limits<double>::infinity();
        const std::uint32_t mask = rangeMask();
        for (const KLineNode* bar : shown) {
            const Info* r = recordOf(*bar);
            if (!r) continue;
            for (std::size_t k = 0; k < N; ++k) {
                const double v = r->values[k];
                if (!(mask & (1u << k)) || std::isnan(v)) continue;
                hi = std::max(hi, v);
                lo = std::min(lo, v);
            }
        }
        if (hi < lo) hi = lo = 0;
        maxValue = hi == 0 ? 100 : hi;
        minValue = lo;
    }

    double spanOrOne() const {
        const double span = maxValue - minValue;
        return span == 0 ? 1 : span;
    }

    double valueY(double v, double scale) const {
        return finiteOr(fBottomY - (v - minValue) * scale, fBottomY);
    }

    // The points of bar i, made when placement first reaches it. The store widens to a bar near
    // the ones it holds, as a scroll brings them, and starts again at one far from them, as the
    // newest bars are after a history came in front of the first bars.
    std::array<QPointF, N>& pointsOf(std::size_t i) {
        const std::size_t held = vtPoint.size();
        const std::size_t end = pointFrom + held;
        const bool far = i + held < pointFrom || i > end + held;
        if (held == 0 || far) {
            vtPoint.assign(1, {});
            pointFrom = i;
        } else if (i < pointFrom) {
            vtPoint.insert(vtPoint.begin(), pointFrom - i, {});
            pointFrom = i;
        } else if (i >= end) {
            vtPoint.resize(i - pointFrom + 1);
        }
        return vtPoint[i - pointFrom];
    }

    virtual void place(const std::vector<const KLineNode*>& shown) {
        const double scale = fDrawHeight / spanOrOne();
        for (const KLineNode* bar : shown) {
            const auto i = static_cast<std::size_t>(bar->iIndex);
            if (bar->iIndex < 0 || i >= records.size()) continue;
            const Info& r = records[i];
            auto& points = pointsOf(i);
            const double x = barCenterX(*bar);
            for (std::size_t k = 0; k < N; ++k)
                points[k] = QPointF(x, valueY(r.values[k], scale));
        }
    }
};

template <std::size_t N>
void SeriesIndicator<N>::afterAddKLine(const KLineNode& node) {
    const auto all = bars();
    const auto i = static_cast<std::size_t>(node.iIndex);
    if (node.iIndex < 0 || i >= all.size()) return;
    if (records.size() <= i) records.resize(i + 1);
    computeBar(all, i);
}

}  // namespace quillon
