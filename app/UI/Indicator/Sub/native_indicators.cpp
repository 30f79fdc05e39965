#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "app/DataBase/kline/kline.h"
#include "app/PCData/log_utils.h"
#include "app/UI/Indicator/Sub/line_indicators.h"
#include "app/packages/indicator/indicator_helper.h"

namespace quillon {
namespace {

struct Prices {
    std::vector<double> high, low, close;
};

Prices pricesOf(std::span<const KLineNode> bars) {
    Prices p;
    p.high.reserve(bars.size());
    p.low.reserve(bars.size());
    p.close.reserve(bars.size());
    for (const KLineNode& bar : bars) {
        p.high.push_back(bar.fHight);
        p.low.push_back(bar.fLow);
        p.close.push_back(bar.fClose);
    }
    return p;
}

// The high, low and close of the bars at hand: the chart's own columns when they are those bars,
// so that a full pass over a long history copies nothing, else a copy.
struct PriceColumns {
    std::span<const double> high, low, close;
    Prices copy;
};

PriceColumns priceColumns(const BarColumns& columns, std::span<const KLineNode> bars) {
    if (columns.size() == bars.size()) return {columns.high, columns.low, columns.close, {}};
    PriceColumns p{{}, {}, {}, pricesOf(bars)};
    p.high = p.copy.high;
    p.low = p.copy.low;
    p.close = p.copy.close;
    return p;
}

// Output j of a series into value k of the record at `begin` + j; the records outside the
// series get 0.
template <std::size_t N>
void spreadValues(std::span<const double> out, std::size_t begin,
                  std::vector<SeriesInfo<N>>& records, std::size_t k) {
    const std::size_t end = std::min(records.size(), begin + out.size());
    const std::size_t lead = std::min(begin, records.size());
    for (std::size_t at = 0; at < lead; ++at)
        records[at].values[k] = 0;
    for (std::size_t at = lead; at < end; ++at)
        records[at].values[k] = out[at - begin];
    for (std::size_t at = std::max(end, lead); at < records.size(); ++at)
        records[at].values[k] = 0;
}

// Output j of a native result into value k of the record at first index + j.
template <std::size_t N, class Record>
void spread(const Record& data, std::vector<SeriesInfo<N>>& records, std::size_t k) {
    spreadValues(data.out(), data.iBegin >= 0 ? static_cast<std::size_t>(data.iBegin) : 0, records,
                 k);
}

// A failed native call leaves value k at 0 everywhere.
template <std::size_t N>
void clearValue(std::vector<SeriesInfo<N>>& records, std::size_t k) {
    for (auto& r : records)
        r.values[k] = 0;
}

void logFailure(const char* what, const engine::Failure& failure) {
    LogUtils::_collectLog("E", std::string(what) + " " + failure.message);
}

// The native simple mean over p of the values into value k of the records, 0 where no window
// fits; a failure of the library leaves value k at 0 and is logged (false). `scratch` takes the
// means on their way.
template <std::size_t N>
bool spreadMean(std::span<const double> values, int p, std::vector<SeriesInfo<N>>& records,
                std::size_t k, std::vector<double>& scratch) {
    if (p <= 0 || values.size() < static_cast<std::size_t>(p)) {
        clearValue(records, k);
        return true;
    }
    const auto lead = static_cast<std::size_t>(p - 1);
    scratch.resize(values.size() - lead);
    auto done = IndicatorHelper::computeMAInto(values, p, scratch);
    if (!done) {
        clearValue(records, k);
        logFailure("computeMAInto", done.failure());
        return false;
    }
    spreadValues(std::span<const double>(scratch), lead, records, k);
    return true;
}

// The simple mean of value k of the records e − p + 1 .. e; none before the window fits.
template <std::size_t N>
std::optional<double> trailingMean(const std::vector<SeriesInfo<N>>& records, std::size_t k,
                                   std::size_t e, int p) {
    if (p <= 0 || e + 1 < static_cast<std::size_t>(p)) return std::nullopt;
    std::vector<double> window;
    window.reserve(static_cast<std::size_t>(p));
    for (std::size_t i = e + 1 - static_cast<std::size_t>(p); i <= e; ++i)
        window.push_back(records[i].values[k]);
    auto call = IndicatorHelper::computeMA(window, p);
    if (!call) {
        logFailure("computeMA", call.failure());
        return std::nullopt;
    }
    const auto out = call->data().out();
    if (out.empty()) return std::nullopt;
    return out.front();
}

}  // namespace

// CCI

SeriesLook IndicatorCCI::look() const {
    return {{{0, 0, "CCI"}}};
}

void IndicatorCCI::recompute(std::span<const KLineNode> all) {
    const PriceColumns p = priceColumns(columns(), all);
    auto call = IndicatorHelper::computeCCI(p.high, p.low, p.close, period(0));
    if (!call) {
        clearValue(records, 0);
        return logFailure("computeCCI", call.failure());
    }
    spread(call->data(), records, 0);
}

void IndicatorCCI::afterAddKLine(const KLineNode& node) {
    const auto all = bars();
    const auto i = static_cast<std::size_t>(node.iIndex);
    if (node.iIndex < 0 || i >= all.size()) return;
    if (records.size() <= i) records.resize(i + 1);
    const auto lookback = IndicatorHelper::computeCCI_Lookback(period(0));
    if (!lookback) return logFailure("computeCCI_Lookback", lookback.failure());
    const auto l = static_cast<std::size_t>(std::max(0, *lookback));
    if (i < l) return;
    const Prices p = pricesOf(all.subspan(i - l, l + 1));
    auto call = IndicatorHelper::computeCCI(p.high, p.low, p.close, period(0));
    if (!call) return logFailure("computeCCI", call.failure());
    if (const auto out = call->data().out(); !out.empty()) records[i].values[0] = out.front();
}

// ATR

SeriesLook IndicatorATR::look() const {
    return {{{0, 0, "ATR"}}, 5, 5, 2};
}

void IndicatorATR::recompute(std::span<const KLineNode> all) {
    const PriceColumns p = priceColumns(columns(), all);
    auto call = IndicatorHelper::computeATR(p.high, p.low, p.close, period(0));
    if (!call) {
        clearValue(records, 0);
        return logFailure("computeATR", call.failure());
    }
    spread(call->data(), records, 0);
}

void IndicatorATR::afterAddKLine(const KLineNode& node) {
    const auto all = bars();
    const auto i = static_cast<std::size_t>(node.iIndex);
    if (node.iIndex < 0 || i >= all.size()) return;
    if (records.size() <= i) records.resize(i + 1);
    const int n = period(0);
    const auto lookback = IndicatorHelper::computeATR_Lookback(n);
    if (!lookback) return logFailure("computeATR_Lookback", lookback.failure());
    const auto l = static_cast<std::size_t>(std::max(0, *lookback));
    if (i < l) return;
    if (i > l && n > 0) {
        // Wilder's recursion from the bar before, with the library's factors, so that it gives
        // what the full series gives.
        const KLineNode& b = all[i];
        const double prevClose = all[i - 1].fClose;
        const double tr = std::max(
            {b.fHight - b.fLow, std::abs(b.fHight - prevClose), std::abs(b.fLow - prevClose)});
        const double p = n;
        records[i].values[0] = records[i - 1].values[0] * ((p - 1) / p) + tr * (1 / p);
        return;
    }
    const Prices p = pricesOf(all.subspan(i - l, l + 1));
    auto call = IndicatorHelper::computeATR(p.high, p.low, p.close, n);
    if (!call) return logFailure("computeATR", call.failure());
    if (const auto out = call->data().out(); !out.empty()) records[i].values[0] = out.front();
}

// OBV

SeriesLook IndicatorOBV::look() const {
    return {{{0, 0, "OBV"}}};
}

void IndicatorOBV::recompute(std::span<const KLineNode> /*all*/) {
    const BarColumns bars = columns();
    auto call = IndicatorHelper::computeOBV(bars.close, countedVolumes(bars, lots_));
    if (!call) {
        clearValue(records, 0);
        return logFailure("computeOBV", call.failure());
    }
    spread(call->data(), records, 0);
}

void IndicatorOBV::computeBar(std::span<const KLineNode> all, std::size_t i) {
    if (i == 0) return;
    const double v = countedVolume(all[i].iVolume);
    const double c = all[i].fClose;
    const double before = all[i - 1].fClose;
    const double change = c > before ? v : c == before ? 0 : -v;
    records[i].values[0] = records[i - 1].values[0] + change;
}

// DKX

SeriesLook IndicatorDKX::look() const {
    return {{{DKX, 0, "DKX"}, {MADKX, 1, "DKXMA"}}};
}

namespace {

constexpr std::size_t kDkxBars = 20;

// The weighted typical price of the 20 bars before bar i, the newest weighing 20.
double dkxOf(std::span<const KLineNode> all, std::size_t i) {
    if (i < kDkxBars) return 0;
    double sum = 0;
    for (std::size_t w = 1; w <= kDkxBars; ++w) {
        const KLineNode& b = all[i - kDkxBars - 1 + w];
        sum += static_cast<double>(w) * (3 * b.fClose + b.fLow + b.fOpen + b.fHight);
    }
    // The sixth of each price and the weights' 210 taken at once.
    return sum / 1260;
}

// dkxOf of every bar, bit for bit, for eight bars at once: the sums of eight windows overlap.
std::vector<double> dkxLine(std::span<const KLineNode> all, const BarColumns& bars) {
    const std::size_t count = all.size();
    std::vector<double> dkx(count, 0.0);
    std::vector<double> price(count);
    for (std::size_t k = 0; k < count; ++k)
        price[k] = 3 * bars.close[k] + bars.low[k] + bars.open[k] + bars.high[k];
    constexpr std::size_t kLanes = 8;
    std::size_t i = kDkxBars;
    for (; i + kLanes <= count; i += kLanes) {
        std::array<double, kLanes> sum{};
        for (std::size_t w = 1; w <= kDkxBars; ++w)
            for (std::size_t l = 0; l < kLanes; ++l)
                sum[l] += static_cast<double>(w) * price[i + l - kDkxBars - 1 + w];
        for (std::size_t l = 0; l < kLanes; ++l)
            dkx[i + l] = sum[l] / 1260;
    }
    for (; i < count; ++i)
        dkx[i] = dkxOf(all, i);
    return dkx;
}

}  // namespace

void IndicatorDKX::recompute(std::span<const KLineNode> all) {
    const std::vector<double> dkx = dkxLine(all, columns());
    for (std::size_t i = 0; i < all.size(); ++i)
        records[i].values[DKX] = dkx[i];
    spreadMean(std::span<const double>(dkx), period(1), records, MADKX, average_);
}

void IndicatorDKX::computeBar(std::span<const KLineNode> all, std::size_t e) {
    // The same values as the full series, the leading zero DKX included in the average.
    Info& r = records[e];
    r.values[DKX] = dkxOf(all, e);
    r.values[MADKX] = trailingMean(records, DKX, e, period(1)).value_or(0);
}

// ABV

SeriesLook IndicatorABV::look() const {
    return {{{OBV, 0, "OBV"}, {ABV1, 1, "ABV1"}, {ABV2, 2, "ABV2"}}};
}

QString IndicatorABV::legendTitle() const {
    return showsNoData() ? QStringLiteral("ABV") : QString::fromStdString(getPeriodString());
}

void IndicatorABV::recompute(std::span<const KLineNode> /*all*/) {
    const BarColumns bars = columns();
    auto obv = IndicatorHelper::computeOBV(bars.close, countedVolumes(bars, lots_));
    if (!obv) {
        for (std::size_t k = 0; k < 3; ++k)
            clearValue(records, k);
        return logFailure("computeOBV", obv.failure());
    }
    spread(obv->data(), records, OBV);
    // The averages of the whole OBV series, which starts at bar 0.
    const auto values = obv->data().out();
    if (!spreadMean(values, period(1), records, ABV1, average_)) return;
    spreadMean(values, period(2), records, ABV2, average_);
}

void IndicatorABV::computeBar(std::span<const KLineNode> all, std::size_t e) {
    // The same values as the full series: OBV from the bar before, each average once its
    // window fits.
    Info& r = records[e];
    if (e == 0) {
        r.values[OBV] = countedVolume(all[0].iVolume);
    } else {
        const double v = countedVolume(all[e].iVolume);
        const double c = all[e].fClose;
        const double before = all[e - 1].fClose;
        r.values[OBV] = records[e - 1].values[OBV] + (c > before ? v : c == before ? 0 : -v);
    }
    r.values[ABV1] = trailingMean(records, OBV, e, period(1)).value_or(0);
    r.values[ABV2] = trailingMean(records, OBV, e, period(2)).value_or(0);
}

}  // namespace quillon
