/*
 * Builds two price-chart overlays, a volume-by-price profile (VP) and a trailing band that flips
 * with the trend (SPT). VP's compute() redoes the whole profile when the newest drawn bar has a
 * new time; setPos() only notes that the view moved, and beforePaint() then recomputes before it
 * fills the rows. SPT keeps one slot per bar in parallel vectors, and each bar's bands and trend
 * build on the slots of the bar before, so bars must be handled from oldest to newest. Its
 * setPos() turns these values into chart points, which runs() groups into stretches of one trend
 * for the shading and the line.
 */
#include "app/UI/Indicator/Main/profile_trend_indicators.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "app/DataBase/kline/kline.h"
#include "app/PCData/font.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_base.h"
#include "app/UI/Indicator/IndicatorData/double_pair.h"
#include "app/UI/Indicator/Main/main_indicator_support.h"

namespace quillon {
namespace {

using mainchart::hasValue;
using mainchart::kNoValue;
constexpr double kInf = std::numeric_limits<double>::infinity();

// Gives 0 without a setting, so VP then profiles no bars and keeps one row.
std::int64_t periodOf(const IndicatorSettingBase* setting, std::size_t line) {
    return setting ? setting->periodOf(line) : 0;
}

}  // namespace

// ---- VP ----

IndicatorVP::IndicatorVP(IndicatorHost& manager, std::unique_ptr<IndicatorSettingBase> setting,
                         double share)
    : IndicatorBase(IndicatorType::VP, manager, std::move(setting), share) {
    init();
}

// Besides the paints this resets the profile. Clearing iLastTime_ makes the next compute() run
// even though the newest bar is the same, which a changed row count or percentage needs. At least
// one row is kept, because compute() divides by the row count and reads the row at iPoc.
void IndicatorVP::initPainter() {
    vtColor.clear();
    vtVisible.clear();
    if (setting)
        for (const IndicatorLine& line : setting->vtLine) {
            vtColor.push_back(mainchart::lineColor(line));
            vtVisible.push_back(line.visible);
        }
    iBars = static_cast<int>(periodOf(setting.get(), 0));
    iNums = std::max(1, static_cast<int>(periodOf(setting.get(), 1)));
    iPercent = static_cast<int>(periodOf(setting.get(), 2));
    iLastTime_ = 0;
    vtVolume.assign(static_cast<std::size_t>(iNums), 0);
    vtValueArea.assign(static_cast<std::size_t>(iNums), false);
}

// Takes volume as spread evenly along the segment and returns the share that overlaps the row. For
// row 10 to 12 and a segment 11 to 15 with volume 400, the overlap is 1 of 4, so 100. The ends may
// come in either order, as they do for the lower wick; segLength must be positive or zero.
double IndicatorVP::getVol(double rowLow, double rowHigh, double segLow, double segHigh,
                           double segLength, double segVolume) {
    // A bar without this wick or body has a segment of no length, which must not reach the
    // division.
    if (segLength == 0) return 0;
    const double overlap =
        std::max(0.0, std::min(std::max(rowLow, rowHigh), std::max(segLow, segHigh)) -
                          std::max(std::min(rowLow, rowHigh), std::min(segLow, segHigh)));
    return overlap * segVolume / segLength;
}

// Works in a fixed order: price range, row boundaries, row volumes, point of control, value area,
// then scaling. The percentage target and the value area are in raw volume, so scaling has to come
// last.
void IndicatorVP::compute() {
    const auto bars = klineParse->bars();
    const auto drawn = klineParse->drawnBars();
    // Returns before the time is recorded, so a call made too early does not block the later one
    // that has the history.
    if (!klineParse->historyLoaded() || drawn.empty() || drawn.back() >= bars.size()) return;
    const std::int64_t newest = bars[drawn.back()].iTime;
    // Further updates of the same newest bar leave the profile as it is; a new bar, or a scroll to
    // another right edge, rebuilds it.
    if (newest == iLastTime_) return;
    iLastTime_ = newest;
    const auto rows = static_cast<std::size_t>(iNums);
    vtVolume.assign(rows, 0);
    vtValueArea.assign(rows, false);
    vtBoundary.clear();
    // A negative bar count is taken as 0, and a count larger than the view takes the whole view.
    const std::size_t count = std::min(drawn.size(), static_cast<std::size_t>(std::max(0, iBars)));
    const auto profiled = drawn.subspan(drawn.size() - count);
    double hi = -kInf, lo = kInf;
    for (const std::size_t at : profiled) {
        hi = std::max(hi, bars[at].fHight);
        lo = std::min(lo, bars[at].fLow);
    }
    // With no bars the boundaries stay empty, which painting and the legend take as "no profile".
    // It also keeps the infinite starting values of hi and lo out of the row height.
    if (profiled.empty()) return;
    fRowHeight = (hi - lo) / static_cast<double>(rows);
    // There is one boundary more than there are rows: row k lies between boundaries k and k + 1.
    for (std::size_t k = 0; k <= rows; ++k)
        vtBoundary.push_back(lo + fRowHeight * static_cast<double>(k));
    for (const std::size_t at : profiled) {
        const KLineNode& bar = bars[at];
        const auto volume = static_cast<double>(bar.iVolume);
        const double top = std::max(bar.fOpen, bar.fClose);
        const double bottom = std::min(bar.fOpen, bar.fClose);
        const double upper = bar.fHight - top;
        const double lower = bottom - bar.fLow;
        const double body = top - bottom;
        // Wicks count double against the body. With an upper wick of 2, a lower wick of 1 and a
        // body of 4, whole is 4 + 2 + 4 = 10, so a volume of 1000 splits into 400, 200 and 400.
        const double whole = 2 * upper + 2 * lower + body;
        // A bar whose prices are all equal has no length to spread its volume over and would
        // divide by zero.
        if (whole <= 0) continue;
        const double bodyVolume = body * volume / whole;
        const double upperVolume = 2 * upper * volume / whole;
        const double lowerVolume = 2 * lower * volume / whole;
        for (std::size_t k = 0; k < rows; ++k) {
            const double rl = vtBoundary[k], rh = vtBoundary[k + 1];
            double gain = 0;
            if (bar.bRed) gain += getVol(rl, rh, bottom, top, body, bodyVolume);
            gain += getVol(rl, rh, top, bar.fHight, upper, upperVolume) / 2;
            gain += getVol(rl, rh, bottom, bar.fLow, lower, lowerVolume) / 2;
            vtVolume[k] += gain;
        }
    }
    // Finds the row with the largest volume; on a tie the higher row wins, because the comparison
    // accepts equality.
    iPoc = 0;
    double total = 0;
    for (std::size_t k = 0; k < rows; ++k) {
        total += vtVolume[k];
        if (vtVolume[k] >= vtVolume[static_cast<std::size_t>(iPoc)]) iPoc = static_cast<int>(k);
    }
    vtValueArea[static_cast<std::size_t>(iPoc)] = true;
    // Grows the value area from the point of control, each time taking the larger of the two
    // neighbours, until it holds iPercent of the volume. For rows 100, 300, 400, 200 and 70
    // percent the target is 700: it starts at 400, takes 300 below rather than 200 above, and
    // stops at 700.
    const double target = total * iPercent / 100.0;
    double sum = vtVolume[static_cast<std::size_t>(iPoc)];
    int below = iPoc - 1, above = iPoc + 1;
    while (sum < target) {
        // A side that has run out counts as 0, so it cannot win the strict comparison below and
        // its index is not used.
        const double down = below >= 0 ? vtVolume[static_cast<std::size_t>(below)] : 0;
        const double up = above < iNums ? vtVolume[static_cast<std::size_t>(above)] : 0;
        if (down > up) {
            vtValueArea[static_cast<std::size_t>(below)] = true;
            sum += down;
            --below;
        } else {
            // Equal neighbours extend the area upwards. Once the top is reached and nothing larger
            // lies below, the loop has to end here, since the sum might not reach the target.
            if (above >= iNums) break;
            vtValueArea[static_cast<std::size_t>(above)] = true;
            sum += up;
            ++above;
        }
    }
    // Scales the largest row to 50, so 200 beside a largest of 400 becomes 25. A profile without
    // volume is left at zero instead of being divided by it.
    const double most = vtVolume[static_cast<std::size_t>(iPoc)];
    if (most > 0)
        for (double& v : vtVolume)
            v = v * 50 / most;
}

void IndicatorVP::afterAddGroupKLine() {
    compute();
}

void IndicatorVP::afterAddKLine(const KLineNode& /*node*/) {
    compute();
}

// Only sets a flag: several moves before the next paint then cost a single recomputation, done in
// beforePaint().
void IndicatorVP::setPos(double, double, double, double) {
    const auto bars = klineParse->bars();
    const auto drawn = klineParse->drawnBars();
    if (!drawn.empty() && drawn.back() < bars.size() && bars[drawn.back()].iTime != iLastTime_)
        bNeedCompute = true;
}

std::size_t IndicatorVP::rowLine(int row) const {
    if (row == iPoc) return 2;
    return vtValueArea[static_cast<std::size_t>(row)] ? 1 : 0;
}

void IndicatorVP::beforePaint(QPainter& painter, const QSizeF& size) {
    if (vtBoundary.empty() && !bNeedCompute) return;
    if (bNeedCompute) {
        bNeedCompute = false;
        compute();
    }
    // The boundaries may still belong to an earlier row count after initPainter(), and rowLine()
    // can ask for any of three paints, so both sizes are checked before indexing.
    if (vtBoundary.size() != static_cast<std::size_t>(iNums) + 1 || vtColor.size() < 3) return;
    const PriceMapping m = klineParse->priceMapping();
    const double right = size.width() - klineParse->priceAxisWidth();
    // The 2 pixels are the gap between rows: a row height of 0.5 at a scale of 20 gives 10 - 2 = 8
    // pixels.
    const double height = fRowHeight * m.yScale - 2;
    const double half = klineParse->barHalfWidth();
    painter.save();
    for (int k = 0; k < iNums; ++k) {
        const std::size_t line = rowLine(k);
        if (!vtVisible[line]) continue;
        const double top = mainchart::priceY(m, vtBoundary[static_cast<std::size_t>(k) + 1]);
        // The scaled volume counts in half bar widths, so the longest row reaches 50 of them: 200
        // pixels when the half width is 4.
        const double length = vtVolume[static_cast<std::size_t>(k)] * half;
        // Rows thinner than the gap keep one pixel.
        if (!std::isfinite(top) || length <= 0) continue;
        painter.fillRect(QRectF(right - length, top, length, std::max(1.0, height)), vtColor[line]);
    }
    painter.restore();
}

QString IndicatorVP::getTitleText(std::vector<IndicatorTextSpan>& spans) {
    const std::optional<QPointF> cross = klineParse->crossPos();
    if (!cross || vtBoundary.size() != static_cast<std::size_t>(iNums) + 1 || vtColor.size() < 3)
        return QStringLiteral("VP");
    const PriceMapping m = klineParse->priceMapping();
    int row = 0;
    // Walks from the top row down to the first row whose lower edge lies below the cross on
    // screen. With lower edges at y 300, 280 and 260 and the cross at 270, row 1 is chosen. A
    // cross above the profile gives the top row, one below it keeps row 0. The number shown is the
    // scaled volume, not the raw one.
    for (int k = iNums - 1; k >= 0; --k)
        if (mainchart::priceY(m, vtBoundary[static_cast<std::size_t>(k)]) > cross->y()) {
            row = k;
            break;
        }
    const std::size_t line = rowLine(row);
    if (vtVisible[line])
        spans.push_back(
            {" " + mainchart::fixed(vtVolume[static_cast<std::size_t>(row)], 2), vtColor[line]});
    return QStringLiteral("VP");
}

// ---- SPT ----

IndicatorSPT::IndicatorSPT(IndicatorHost& manager, std::unique_ptr<IndicatorSettingBase> setting,
                           double share)
    : IndicatorBase(IndicatorType::SPT, manager, std::move(setting), share) {
    init();
}

// With fewer than two setting lines the default periods and pens stay in use. parm1 is the length
// N of the average, parm2 the multiple of it that sets the distance of the bands.
void IndicatorSPT::initPainter() {
    if (!setting || setting->vtLine.size() < 2) return;
    const IndicatorLine& up = setting->vtLine[0];
    const IndicatorLine& down = setting->vtLine[1];
    painterR = mainchart::linePen(up);
    painterG = mainchart::linePen(down);
    colorRV = mainchart::lineColor(up);
    colorRV.setAlpha(100);
    colorGV = mainchart::lineColor(down);
    colorGV.setAlpha(100);
    bRVisible = up.visible;
    bGVisible = down.visible;
    parm1 = setting->periodOf(0);
    parm2 = setting->periodOf(1);
}

// The range also covers a gap from the previous close: with high 12, low 10 and previous close 9
// it is 3, not 2. Bar 0 has no previous close and gives 0.
double IndicatorSPT::tr(std::size_t t) const {
    if (t == 0) return 0;
    const auto bars = klineParse->bars();
    const KLineNode& bar = bars[t];
    const double previous = bars[t - 1].fClose;
    return std::max(
        {bar.fHight - bar.fLow, std::abs(bar.fHight - previous), std::abs(bar.fLow - previous)});
}

// Lengthens all per-bar vectors together, so that one index fits each of them, and never shortens
// them. Existing slots keep their values; new ones show neither band and have an upward trend.
void IndicatorSPT::grow(std::size_t index) {
    if (index < vtInfo.size()) return;
    const std::size_t n = index + 1;
    vtInfo.resize(n, SPTInfo{kNoValue, kNoValue});
    vtPos.resize(n);
    vtTR.resize(n, 0);
    vtMid.resize(n, 0);
    vtATR.resize(n, 0);
    vtLower.resize(n, 0);
    vtUpper.resize(n, 0);
    vtTrend.resize(n, 1);
}

// Makes one bar from scratch except for its bands, which need the finished slots of bar t - 1.
// Nothing is accumulated in slot t, so the same bar can be computed again after each price update.
void IndicatorSPT::computeSPT(std::size_t t) {
    const KLineNode& bar = klineParse->bars()[t];
    vtMid[t] = (bar.fHight + bar.fLow) / 2;
    vtTR[t] = tr(t);
    // The average covers the N true ranges that end N bars before this one.
    const std::int64_t n = parm1;
    double a = 0;
    // From 2N on, the window starts at bar 1 or later and so leaves out bar 0, which has no real
    // range. With N = 3 and t = 10 it covers bars 5, 6 and 7; ranges of 3, 6 and 10 give 3, then
    // (2 * 3 + 6) / 3 = 4, then (2 * 4 + 10) / 3 = 6. Earlier bars get 0, which puts both bands on
    // the median price.
    if (n >= 1 && static_cast<std::int64_t>(t) >= 2 * n) {
        const std::size_t first = t - static_cast<std::size_t>(2 * n) + 1;
        a = tr(first);
        // The division as a factor, as the full pass takes it.
        const double over = 1 / static_cast<double>(n);
        for (std::size_t i = first + 1; i <= t - static_cast<std::size_t>(n); ++i)
            a = (static_cast<double>(n - 1) * a + tr(i)) * over;
    }
    vtATR[t] = a;
    placeBands(t, klineParse->closes());
}

// The averages computeSPT makes, bit for bit, for sixteen bars at once: each is a chain of
// dependent steps, and sixteen chains overlap. The division of each step is a factor: the
// divider would set the pace of the whole pass.
void IndicatorSPT::averageTrueRanges(std::size_t count) {
    // Bars before 2N, and all of them when N is below 1, keep this zero, as in computeSPT(). vtTR
    // must already be filled for the first count bars.
    std::fill(vtATR.begin(), vtATR.begin() + static_cast<std::ptrdiff_t>(count), 0.0);
    const std::int64_t n = parm1;
    if (n < 1) return;
    const auto w = static_cast<std::size_t>(n);
    const double keep = static_cast<double>(n - 1);
    const double over = 1 / static_cast<double>(n);
    // Sixteen bars in pairs of lanes: a step waits on a multiply, an add and a multiply, and
    // eight chains keep both multipliers busy through that wait.
    constexpr std::size_t kPairs = 8;
    constexpr std::size_t kLanes = 2 * kPairs;
    const DoublePair keeps = splat(keep);
    const DoublePair overs = splat(over);
    std::size_t t = 2 * w;
    for (; t + kLanes <= count; t += kLanes) {
        // Points at the oldest range in the window of bar t. The window of bar t + 1 starts one
        // element later, so pair j loaded from here serves bars t + 2j and t + 2j + 1.
        const double* tr = vtTR.data() + (t + 1 - 2 * w);
        std::array<DoublePair, kPairs> a{};
        for (std::size_t j = 0; j < kPairs; ++j)
            a[j] = loadPair(tr + 2 * j);
        for (std::size_t k = 1; k < w; ++k)
            for (std::size_t j = 0; j < kPairs; ++j)
                a[j] = (keeps * a[j] + loadPair(tr + k + 2 * j)) * overs;
        for (std::size_t j = 0; j < kPairs; ++j)
            storePair(vtATR.data() + t + 2 * j, a[j]);
    }
    // The bars left over, fewer than sixteen, take the same steps one at a time.
    for (; t < count; ++t) {
        const double* tr = vtTR.data() + (t + 1 - 2 * w);
        double a = tr[0];
        for (std::size_t k = 1; k < w; ++k)
            a = (keep * a + tr[k]) * over;
        vtATR[t] = a;
    }
}

// Both bands are stored for each bar, though just one is shown, because the next bar needs the two
// of them for its trend and its tightening.
void IndicatorSPT::placeBands(std::size_t t, std::span<const double> closes) {
    const double m = vtMid[t];
    const double a = vtATR[t];
    const double k = static_cast<double>(parm2);
    double lower = m - k * a;
    double upper = m + k * a;
    bool up = true;
    if (t >= 1) {
        const bool previousUp = vtTrend[t - 1] != 0;
        const double close = closes[t];
        const double previousClose = closes[t - 1];
        // The trend flips only when the close passes the previous bar's opposing band; a close
        // exactly on the band keeps the trend. Bar 0 starts as rising.
        up = previousUp ? !(close < vtLower[t - 1]) : close > vtUpper[t - 1];
        // A band may not loosen while the previous close was on its inner side. With median 100,
        // multiple 3 and average 2 the lower band would be 94, but after a lower band of 95 and a
        // close of 98 it stays at 95. Once the close has crossed the band, it is placed afresh.
        if (previousClose > vtLower[t - 1]) lower = std::max(lower, vtLower[t - 1]);
        if (previousClose < vtUpper[t - 1]) upper = std::min(upper, vtUpper[t - 1]);
    }
    vtLower[t] = lower;
    vtUpper[t] = upper;
    vtTrend[t] = up ? 1 : 0;
    SPTInfo& info = vtInfo[t];
    info.fMid = m;
    // Exactly one of the two gets a number; setPos(), runs() and the legend tell the trend by
    // which one it is.
    info.fUp = up ? lower : kNoValue;
    info.fDown = up ? kNoValue : upper;
}

void IndicatorSPT::afterAddGroupKLine() {
    const auto bars = klineParse->bars();
    if (bars.empty()) return;
    grow(bars.size() - 1);
    // tr() of every bar from the price columns.
    const BarColumns prices = klineParse->columns();
    vtTR[0] = 0;
    for (std::size_t t = 0; t < bars.size(); ++t)
        vtMid[t] = (prices.high[t] + prices.low[t]) / 2;
    for (std::size_t t = 1; t < bars.size(); ++t) {
        const double previous = prices.close[t - 1];
        vtTR[t] = std::max({prices.high[t] - prices.low[t], std::abs(prices.high[t] - previous),
                            std::abs(prices.low[t] - previous)});
    }
    // The averages read the finished ranges, and the bands read the averages and the bar before,
    // so these passes cannot be swapped.
    averageTrueRanges(bars.size());
    for (std::size_t t = 0; t < bars.size(); ++t)
        placeBands(t, prices.close);
}

void IndicatorSPT::afterAddKLine(const KLineNode& node) {
    const std::size_t t = mainchart::indexOf(node);
    if (t >= klineParse->bars().size()) return;
    grow(t);
    computeSPT(t);
}

void IndicatorSPT::setPos(double yScale, double yOffset, double minValue, double baseY) {
    const PriceMapping m{yScale, yOffset, minValue, baseY};
    const auto drawn = klineParse->drawnBars();
    const auto bars = klineParse->bars();
    if (drawn.empty()) return;
    const std::size_t first = drawn.front();
    const std::size_t last = drawn.back();
    // Places half a view more on each side: for drawn bars 100 to 200 that is bars 50 to 249, cut
    // to the bars that exist and have records.
    const std::size_t g = (last - first) / 2;
    const std::size_t from = first > g ? first - g : 0;
    const std::size_t to = std::min({bars.size(), last + g, vtInfo.size()});
    for (std::size_t i = from; i < to; ++i) {
        const SPTInfo& info = vtInfo[i];
        const double x = bars[i].vtPoint[4].x;
        const double line = hasValue(info.fUp) ? info.fUp : info.fDown;
        vtPos[i].posLine = QPointF(x, mainchart::priceY(m, line));
        vtPos[i].posMid = QPointF(x, mainchart::priceY(m, info.fMid));
    }
}

// Splits the drawn bars into stretches of one trend. If bars 10 to 14 go up, up, down, down, up
// and bar 9 was up, the runs are 10-11, 12-13 and 14; the last two began at a turn, the first did
// not.
std::vector<IndicatorSPT::Run> IndicatorSPT::runs() const {
    std::vector<Run> out;
    Run* currentUp = nullptr;
    Run* currentDown = nullptr;
    for (const std::size_t at : klineParse->drawnBars()) {
        // Bar 0 is left out because the turn test reads the bar before.
        if (at == 0 || at >= vtInfo.size()) continue;
        const SPTInfo& info = vtInfo[at];
        const SPTInfo& before = vtInfo[at - 1];
        for (const bool up : {true, false}) {
            const bool has = hasValue(up ? info.fUp : info.fDown);
            if (!has) continue;
            const bool turn = !hasValue(up ? before.fUp : before.fDown);
            // A reference to the pointer, so that it sees the new run after both pointers are set
            // again below.
            Run*& current = up ? currentUp : currentDown;
            if (turn || !current) {
                out.push_back(Run{{}, up, turn});
                // Pointers into the list stay valid: the other kind's run is found again below.
                currentUp = currentDown = nullptr;
                // Adding a run may move the list's storage, so both pointers are looked up anew;
                // the last run of each kind wins.
                for (Run& run : out)
                    (run.bUp ? currentUp : currentDown) = &run;
            }
            current->bars.push_back(at);
        }
    }
    return out;
}

void IndicatorSPT::beforePaint(QPainter& painter, const QSizeF& /*size*/) {
    if (vtInfo.empty()) return;
    QPainterPath upShade, downShade;
    for (const Run& run : runs()) {
        // One bar spans no area to shade.
        if (run.bars.size() < 2) continue;
        QPainterPath polygon;
        const auto front = [&](std::size_t i) {
            return run.bUp ? vtPos[i].posMid : vtPos[i].posLine;
        };
        const auto back = [&](std::size_t i) {
            return run.bUp ? vtPos[i].posLine : vtPos[i].posMid;
        };
        // Goes along one edge from left to right and back along the other from right to left, so
        // the outline encloses the space between band and median without crossing itself over.
        polygon.moveTo(front(run.bars.front()));
        for (std::size_t i = 1; i < run.bars.size(); ++i)
            polygon.lineTo(front(run.bars[i]));
        for (std::size_t i = run.bars.size(); i-- > 0;)
            polygon.lineTo(back(run.bars[i]));
        polygon.closeSubpath();
        (run.bUp ? upShade : downShade).addPath(polygon);
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (bRVisible) painter.fillPath(upShade, colorRV);
    if (bGVisible) painter.fillPath(downShade, colorGV);
    painter.restore();
}

void IndicatorSPT::paint(QPainter& painter, const QSizeF& /*size*/) {
    if (vtInfo.empty()) return;
    QFont font = mainchart::legendFont(Font::BIG_FONT_SIZE());
    font.setWeight(QFont::Normal);
    const QFontMetricsF metrics(font);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font);
    for (const Run& run : runs()) {
        std::vector<QPointF> points;
        for (const std::size_t at : run.bars)
            points.push_back(vtPos[at].posLine);
        if ((run.bUp && bRVisible) || (!run.bUp && bGVisible))
            mainchart::strokePolyline(painter, run.bUp ? painterR : painterG, points);
        if (!run.bTurn) continue;
        // A run is created together with its first bar, so there is always a front point, and for
        // a turn it is the bar where the trend changed.
        const QPointF p = points.front();
        const QString text = run.bUp ? QStringLiteral("buy") : QStringLiteral("sell");
        const double x = p.x() - std::ceil(metrics.horizontalAdvance(text)) / 2;
        // "buy" starts 5 pixels below the band, "sell" 25 pixels above it. These are top edges,
        // while drawText() takes the baseline, hence the added ascent.
        const double top = run.bUp ? p.y() + 5 : p.y() - 25;
        painter.setPen((run.bUp ? painterR : painterG).color());
        painter.drawText(QPointF(x, top + metrics.ascent()), text);
    }
    painter.restore();
}

QString IndicatorSPT::getTitleText(std::vector<IndicatorTextSpan>& spans) {
    const auto at = mainchart::legendIndex(klineParse, vtInfo.size());
    if (!at) return QStringLiteral("SPT");
    const SPTInfo& info = vtInfo[*at];
    const int decimals = mainchart::decimalsOf(klineParse);
    if (hasValue(info.fUp))
        spans.push_back({"SPT:" + mainchart::fixed(info.fUp, decimals), painterR.color()});
    if (hasValue(info.fDown))
        spans.push_back({"SPT:" + mainchart::fixed(info.fDown, decimals), painterG.color()});
    // The spans already carry the name, so the plain title stays empty.
    return {};
}

}  // namespace quillon
