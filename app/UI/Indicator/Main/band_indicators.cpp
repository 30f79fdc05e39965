#include "app/UI/Indicator/Main/band_indicators.h"

#include <algorithm>
#include <array>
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

// The native average, or none (logged) when the library fails.
std::optional<DataCall<MAData>> average(std::span<const double> values, std::int64_t period) {
    auto result =
        IndicatorHelper::computeMA(values, static_cast<int>(std::max<std::int64_t>(1, period)));
    if (!result) {
        LogUtils::e("indicators: moving average failed: " + result.failure().message);
        return std::nullopt;
    }
    return std::move(result.value());
}

// Output of an average at a bar, NaN where it has none.
double at(const MAData& data, std::size_t bar) {
    const auto begin = static_cast<std::size_t>(std::max(0, data.iBegin));
    const auto out = data.out();
    return bar >= begin && bar - begin < out.size() ? out[bar - begin] : kNoValue;
}

double last(const MAData& data) {
    const auto out = data.out();
    return out.empty() ? kNoValue : out.back();
}

std::vector<double> windowCloses(std::span<const KLineNode> bars, std::size_t end,
                                 std::size_t count) {
    return mainchart::closesOf(bars.subspan(end + 1 - count, count));
}

}  // namespace

// ---- BOLL ----

IndicatorBOLL::IndicatorBOLL(IndicatorHost& manager, std::unique_ptr<IndicatorSettingBase> setting,
                             double share)
    : LineSeriesIndicator(IndicatorType::BOLL, manager, std::move(setting), share) {
    init();
}

namespace {

std::optional<DataCall<BOLLData>> bands(std::span<const double> closes, std::int64_t n,
                                        std::int64_t up, std::int64_t down) {
    auto result = IndicatorHelper::computeBOLL(closes, static_cast<int>(n), static_cast<int>(up),
                                               static_cast<int>(down));
    if (!result) {
        LogUtils::e("indicators: Bollinger bands failed: " + result.failure().message);
        return std::nullopt;
    }
    return std::move(result.value());
}

}  // namespace

void IndicatorBOLL::afterAddGroupKLine() {
    const auto bars = freshRecords();
    if (bars.empty()) return;
    const std::int64_t n = period(0);
    if (n < 1 || bars.size() < static_cast<std::size_t>(n)) return;
    const auto call = bands(mainchart::closesOf(bars), n, period(1), period(2));
    if (!call) return;
    const BOLLData& data = call->data();
    const auto upper = data.outUpper();
    const auto middle = data.outMiddle();
    const auto lower = data.outLower();
    const auto begin = static_cast<std::size_t>(std::max(0, data.iBegin));
    for (std::size_t i = 0; i < upper.size() && begin + i < bars.size(); ++i) {
        vtValue[0][begin + i] = upper[i];
        vtValue[1][begin + i] = middle[i];
        vtValue[2][begin + i] = lower[i];
    }
}

void IndicatorBOLL::afterAddKLine(const KLineNode& node) {
    const auto found = recordFor(node);
    if (!found) return;
    const std::size_t i = *found;
    const auto bars = klineParse->bars();
    const std::int64_t n = period(0);
    if (n < 1 || i + 1 < static_cast<std::size_t>(n)) return;
    const auto call =
        bands(windowCloses(bars, i, static_cast<std::size_t>(n)), n, period(1), period(2));
    if (!call || call->data().iLen <= 0) return;
    const BOLLData& data = call->data();
    vtValue[0][i] = data.outUpper()[0];
    vtValue[1][i] = data.outMiddle()[0];
    vtValue[2][i] = data.outLower()[0];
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
    const auto bars = freshRecords();
    if (bars.empty()) return;
    const auto p = sortedPeriods({period(0), period(1), period(2), period(3)});
    if (p[0] < 1 || bars.size() < static_cast<std::size_t>(p[3])) return;
    const std::vector<double> closes = mainchart::closesOf(bars);
    std::array<std::optional<DataCall<MAData>>, 4> calls;
    for (std::size_t k = 0; k < 4; ++k)
        if (!(calls[k] = average(closes, p[k]))) return;
    for (std::size_t b = static_cast<std::size_t>(p[3] - 1); b < bars.size(); ++b) {
        double sum = 0;
        for (const auto& call : calls)
            sum += at(call->data(), b);
        vtValue[0][b] = sum / 4;
    }
}

void IndicatorBBI::afterAddKLine(const KLineNode& node) {
    const auto found = recordFor(node);
    if (!found) return;
    const std::size_t i = *found;
    const auto bars = klineParse->bars();
    const auto p = sortedPeriods({period(0), period(1), period(2), period(3)});
    vtValue[0][i] = kNoValue;
    if (p[0] < 1 || i + 1 < static_cast<std::size_t>(p[3])) return;
    const std::vector<double> window = windowCloses(bars, i, static_cast<std::size_t>(p[3]));
    double sum = 0;
    for (const std::int64_t q : p) {
        const auto call = average(window, q);
        if (!call) return;
        sum += last(call->data());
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

void IndicatorPBX::afterAddGroupKLine() {
    const auto bars = freshRecords();
    if (bars.empty()) return;
    const std::vector<double> closes = mainchart::closesOf(bars);
    for (std::size_t k = 0; k < kLines; ++k) {
        const std::int64_t n = period(k);
        if (n < 1 || bars.size() < static_cast<std::size_t>(4 * n)) continue;
        const auto a = average(closes, n);
        const auto b = average(closes, 2 * n);
        const auto c = average(closes, 4 * n);
        if (!a || !b || !c) continue;
        for (std::size_t i = static_cast<std::size_t>(4 * n - 1); i < bars.size(); ++i)
            vtValue[k][i] = (at(c->data(), i) + at(b->data(), i) + at(a->data(), i)) / 3;
    }
}

// Each line from its own first full window of 4n bars, as the full computation starts it.
void IndicatorPBX::afterAddKLine(const KLineNode& node) {
    const auto found = recordFor(node);
    if (!found) return;
    const std::size_t i = *found;
    const auto bars = klineParse->bars();
    for (std::size_t k = 0; k < kLines; ++k) {
        const std::int64_t n = period(k);
        vtValue[k][i] = kNoValue;
        if (n < 1 || i + 1 < static_cast<std::size_t>(4 * n)) continue;
        const std::vector<double> window = windowCloses(bars, i, static_cast<std::size_t>(4 * n));
        const auto a = average(window, n);
        const auto b = average(window, 2 * n);
        const auto c = average(window, 4 * n);
        if (!a || !b || !c) continue;
        vtValue[k][i] = (last(a->data()) + last(b->data()) + last(c->data())) / 3;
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
    const std::optional<double> r = computeSlope(index, period(1));
    if (!r) return klineParse->bars()[index].fClose;
    const auto n = static_cast<double>(period(0));
    return (2 * *r + (n - 1) * previous) / (n + 1);
}

void IndicatorMMV::afterAddGroupKLine() {
    const auto bars = sizedRecords();
    if (bars.empty()) return;
    double running = bars[0].fClose;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const double v = computeMMV(i, running);
        if (computeSlope(i, period(1))) running = v;
        vtValue[0][i] = v;
    }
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
