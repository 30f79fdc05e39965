/*
 * Computes a stop-and-reverse series that trails the price, changes sides when a close crosses it,
 * and is drawn as a ring per bar. Each bar depends on the running state left by the bar before, so
 * a full pass goes from oldest to newest. before_ keeps the state from before the newest bar,
 * which lets afterAddKLine() redo that bar on each update without counting it twice. setPos()
 * turns the stored values into ring positions, and paint() uses only those.
 */
#include "app/UI/Indicator/Main/sar_indicator.h"

#include <QPainter>
#include <algorithm>
#include <limits>

#include "app/DataBase/kline/kline.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_base.h"
#include "app/UI/Indicator/IndicatorData/double_pair.h"
#include "app/UI/Indicator/Main/main_indicator_support.h"

namespace quillon {

using mainchart::hasValue;
using mainchart::kNoValue;

IndicatorSAR::IndicatorSAR(IndicatorHost& manager, std::unique_ptr<IndicatorSettingBase> setting,
                           double share)
    : IndicatorBase(IndicatorType::SAR, manager, std::move(setting), share) {
    init();
}

std::int64_t IndicatorSAR::period(std::size_t line) const {
    return setting ? setting->periodOf(line) : 0;
}

void IndicatorSAR::initPainter() {
    for (std::size_t k = 0; k < 2; ++k)
        vtPaint[k] = setting && k < setting->vtLine.size()
                         ? mainchart::linePen(setting->vtLine[k], 1.5)
                         : QPen();
}

std::string IndicatorSAR::getPeriodString() const {
    const std::array<std::int64_t, 3> p{period(0), period(1), period(2)};
    return "SAR" + mainchart::periodList(p);
}

// Seeds the state from the first P bars and returns false, leaving the state alone, while there
// are fewer.
bool IndicatorSAR::initSARData() {
    const BarColumns bars = klineParse->columns();
    const std::int64_t p = std::max<std::int64_t>(1, period(2));
    if (bars.size() < static_cast<std::size_t>(p)) return false;
    const auto last = static_cast<std::size_t>(p - 1);
    double high = -std::numeric_limits<double>::infinity();
    double low = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i <= last; ++i) {
        high = std::max(high, bars.high[i]);
        low = std::min(low, bars.low[i]);
    }
    State s;
    // An unchanged close counts as rising. A rising series starts at the lowest low of the window,
    // a falling one at the highest high.
    s.bRising = !(bars.close[0] > bars.close[last]);
    s.fSAR = s.bRising ? low : high;
    // Settings of 2 and 20 become a step of 0.02 and a limit of 0.2.
    s.fStep = static_cast<double>(period(0)) * 0.01;
    s.fLimit = static_cast<double>(period(1)) * 0.01;
    s.fAF = s.fStep;
    s.bInit = true;
    state_ = s;
    return true;
}

void IndicatorSAR::step(std::size_t t) {
    step(klineParse->columns(), std::max<std::int64_t>(1, period(2)), t, state_, vtValue[t],
         vtUp[t]);
}

namespace {

// The highest or lowest price of bars from..to − 1, for a reversal.
double extreme(std::span<const double> price, std::size_t from, std::size_t to, bool highest) {
    // The range must hold at least one bar, as the result is dereferenced.
    const auto first = price.begin() + static_cast<std::ptrdiff_t>(from);
    const auto last = price.begin() + static_cast<std::ptrdiff_t>(to);
    return highest ? *std::max_element(first, last) : *std::min_element(first, last);
}

}  // namespace

// Inlined into the full computation's loop, whose state then stays in registers.
[[gnu::always_inline]] inline void IndicatorSAR::step(const BarColumns& bars, std::int64_t p,
                                                      std::size_t t, State& s, double& out,
                                                      std::uint8_t& up) {
    // The first P bars only seed the state and show no value. Past this point t is at least 1, so
    // reading bar t - 1 is valid.
    if (static_cast<std::int64_t>(t) < p) {
        out = kNoValue;
        up = 0;
        return;
    }
    const auto window = [&](std::span<const double> price, bool highest) {
        return extreme(price, t + 1 - static_cast<std::size_t>(p), t + 1, highest);
    };
    double value = s.fSAR;
    if (s.bRising) {
        // On the bar after a reversal the new level is shown unchanged; acceleration and movement
        // resume one bar later.
        if (s.bTurnUp) {
            s.bTurnUp = false;
        } else {
            // Whether the high rises is a coin toss: a select, not a branch.
            s.fAF = pickIfGreater(bars.high[t], bars.high[t - 1],
                                  std::min(s.fAF + s.fStep, s.fLimit), s.fAF);
            // Moves towards the previous bar's high by the acceleration factor. With SAR 100, a
            // previous high of 110 and a factor raised from 0.02 to 0.04 by a new high, it becomes
            // 100.4.
            s.fSAR += s.fAF * (bars.high[t - 1] - s.fSAR);
            value = s.fSAR;
            // The crossing bar still shows the old side and the value it crossed, which is why
            // value is taken first. Only the state jumps to the highest high of the last P bars,
            // this one included, and the factor starts over.
            if (bars.close[t] < s.fSAR) {
                s.bRising = false;
                s.fSAR = window(bars.high, true);
                s.fAF = s.fStep;
                s.bTurnDown = true;
            }
        }
        out = value;
        up = 1;
    } else {
        if (s.bTurnDown) {
            s.bTurnDown = false;
        } else {
            // The mirror image: the factor grows when the low falls below the previous one, and
            // the series is pulled down towards the previous low.
            s.fAF = pickIfGreater(bars.low[t - 1], bars.low[t], std::min(s.fAF + s.fStep, s.fLimit),
                                  s.fAF);
            s.fSAR += s.fAF * (bars.low[t - 1] - s.fSAR);
            value = s.fSAR;
            if (bars.close[t] > s.fSAR) {
                s.bRising = true;
                s.fSAR = window(bars.low, false);
                s.fAF = s.fStep;
                s.bTurnUp = true;
            }
        }
        out = value;
        up = 0;
    }
}

void IndicatorSAR::afterAddGroupKLine() {
    const BarColumns bars = klineParse->columns();
    if (bars.empty()) return;
    state_ = State{};
    initSARData();
    vtValue.resize(bars.size());
    vtUp.resize(bars.size());
    const std::int64_t p = std::max<std::int64_t>(1, period(2));
    // The state in a local: the compiler keeps it in registers across the stores.
    State s = state_;
    double* value = vtValue.data();
    std::uint8_t* up = vtUp.data();
    // Stops before the newest bar, so that the state saved in before_ does not contain it yet.
    for (std::size_t t = 0; t + 1 < bars.size(); ++t)
        step(bars, p, t, s, value[t], up[t]);
    state_ = s;
    before_ = state_;
    step(bars.size() - 1);
    lastIndex_ = bars.size() - 1;
    hasLast_ = true;
}

void IndicatorSAR::afterAddKLine(const KLineNode& node) {
    const std::size_t t = mainchart::indexOf(node);
    const auto bars = klineParse->bars();
    if (t >= bars.size()) return;
    // An older bar changed, or bars were skipped: the series runs again from the start.
    if ((hasLast_ && t < lastIndex_) || t > (hasLast_ ? lastIndex_ + 1 : 0) || t > vtValue.size())
        return afterAddGroupKLine();
    if (vtValue.size() <= t) {
        vtValue.resize(t + 1, kNoValue);
        vtUp.resize(t + 1, 0);
    }
    // An update of the newest bar first goes back to the state before it; otherwise each update
    // would accelerate and move the series again. A new bar makes the current state the one to go
    // back to.
    if (hasLast_ && t == lastIndex_) {
        state_ = before_;
    } else {
        before_ = state_;
        lastIndex_ = t;
        hasLast_ = true;
    }
    // A chart that started with fewer than P bars starts its SAR once it has them.
    if (!state_.bInit) {
        // While there are still fewer than P bars, step() just records that this bar has no value.
        if (!initSARData()) return step(t);
        // Bars up to this one run from the new start.
        return afterAddGroupKLine();
    }
    step(t);
}

void IndicatorSAR::setPos(double yScale, double yOffset, double minValue, double baseY) {
    const PriceMapping m{yScale, yOffset, minValue, baseY};
    vtDrawPos.clear();
    const auto bars = klineParse->bars();
    // Bars without a value get no ring. The side is stored with the position, so paint() can
    // choose the pen without looking up the bar.
    for (const std::size_t at : klineParse->drawnBars())
        if (at < bars.size() && at < vtValue.size() && hasValue(vtValue[at]))
            vtDrawPos.push_back(
                {QPointF(bars[at].vtPoint[4].x, mainchart::priceY(m, vtValue[at])), vtUp[at] != 0});
}

void IndicatorSAR::paint(QPainter& painter, const QSizeF& /*size*/) {
    if (vtValue.empty()) return;
    // The ring is 0.8 of a bar's width across and so follows the zoom.
    const double radius = 0.8 * klineParse->barHalfWidth();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    for (const DrawnRing& ring : vtDrawPos) {
        painter.setPen(vtPaint[ring.bUp ? 0 : 1]);
        painter.drawEllipse(ring.pos, radius, radius);
    }
    painter.restore();
}

QString IndicatorSAR::getTitleText(std::vector<IndicatorTextSpan>& spans) {
    const auto at = mainchart::legendIndex(klineParse, vtValue.size());
    if (!at) return QStringLiteral("SAR");
    const std::size_t line = vtUp[*at] ? 0 : 1;
    const QColor colour = setting && line < setting->vtLine.size()
                              ? mainchart::lineColor(setting->vtLine[line])
                              : QColor();
    spans.push_back({QString::fromStdString(getPeriodString()) + " SAR:" +
                         mainchart::fixed(mainchart::shownValue(vtValue[*at]),
                                          mainchart::decimalsOf(klineParse)),
                     colour});
    return {};
}

}  // namespace quillon
