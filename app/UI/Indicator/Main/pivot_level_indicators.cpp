/*
 * Computes and draws two sets of horizontal price levels. PPS cuts the bars into days, weeks or
 * months and derives seven levels for each from the range of the period before it; setPos must
 * turn these into coordinates before paint uses them. VPC gathers local highs and lows, groups
 * close ones into bands ranked by strength, and draws the middle of each band, mapping prices
 * while painting. Both recompute when the last bar changes rather than on each update, and both
 * post their result under the indicator callback topic.
 */
#include "app/UI/Indicator/Main/pivot_level_indicators.h"

#include <fmt/format.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/chart_data_manager.h"
#include "app/DataBase/kline/kline.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/UI/ChartWindow/chart_viewport.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_base.h"
#include "app/UI/Indicator/IndicatorData/decimal_text.h"
#include "app/UI/Indicator/Main/main_indicator_support.h"

namespace quillon {
namespace {

// Bar times are counted in seconds.
constexpr std::int64_t kDay = 24 * 3600;
// Start value for running maxima and minima, so that the first bar compared replaces it.
constexpr double kInf = std::numeric_limits<double>::infinity();

// The payload of "onIndicatorCallback", with the chart that computed it.
void announce(const IndicatorChart* chart, const char* key, std::string value) {
    std::map<std::string, std::string> payload{{key, std::move(value)}};
    // The chart key is added only when both the chart and its model exist; otherwise the payload
    // carries the value alone.
    if (const KLineParse* model = chart ? chart->model() : nullptr)
        payload[ChartDataManager::kChartKey] = std::to_string(model->iChartIndex);
    post(topics::kIndicatorCallback, payload);
}

// Days, weeks and months as the time axis shows them, in the display time zone.
std::int64_t displayMidnight(std::int64_t time) {
    // Dropping the time of day in the display zone, not in UTC, keeps day borders where the axis
    // shows them.
    const mainchart::ChinaTime t = mainchart::displayTime(time);
    return mainchart::fromDisplayTime(t.year, t.month, t.day, 0, 0, 0);
}

// rightX is where the text ends and centreY its vertical middle; the ascent turns the top of the
// text into the baseline that drawText expects.
void drawLabel(QPainter& painter, const QFont& font, const QString& text, double rightX,
               double centreY, QColor colour) {
    const QFontMetricsF metrics(font);
    const double tw = std::ceil(metrics.horizontalAdvance(text));
    const double th = std::ceil(1.1 * font.pixelSize());
    painter.setPen(colour);
    const double top = centreY - th / 2;
    painter.drawText(QPointF(rightX - tw, top + (th - metrics.height()) / 2 + metrics.ascent()),
                     text);
}

}  // namespace

// ---- PPS ----

IndicatorPPS::IndicatorPPS(IndicatorHost& manager, std::unique_ptr<IndicatorSettingBase> setting,
                           double share)
    : IndicatorBase(IndicatorType::PPS, manager, std::move(setting), share) {
    init();
    iDeciaml = mainchart::decimalsOf(klineParse);
}

void IndicatorPPS::initPainter() {
    mainchart::linePaints(setting.get(), vtPaint, vtVisible);
    if (!setting) return;
    if (setting->vtLine.size() > 1) {
        iCount = static_cast<int>(setting->periodOf(0));
        iPeriodType = static_cast<int>(setting->periodOf(1));
    }
}

// Gives the period around t as a start and an end, which the caller reads as half open: the end
// belongs to the next period.
std::pair<std::int64_t, std::int64_t> IndicatorPPS::getTimeRange(std::int64_t t) const {
    std::int64_t open = klineParse->sessionOpenTime(t);
    // A session open of 0 means none is known, so the day starts at display midnight instead.
    if (open == 0) open = displayMidnight(t);
    std::int64_t start = open;
    // Daily bars are grouped by calendar day, so the session's hour is dropped.
    if (klineParse->periodMinutes() == 1440) start = displayMidnight(start);
    switch (iPeriodType) {
        case 0: {
            // A time before the session's open still belongs to the day that began 24 hours
            // earlier.
            if (t < open) return {start - kDay, start};
            std::int64_t end = start + kDay;
            // Extends the range by whole days until it reaches t, so a session that opened days
            // ago stays one period.
            while (end < t)
                end += kDay;
            return {start, end};
        }
        case 1: {
            const int weekday = mainchart::displayTime(start).weekday;
            // With weekday 3 the start moves back two days, keeping its time of day, so weeks also
            // begin at the session's hour.
            const std::int64_t monday = start + (1 - weekday) * kDay;
            return {monday, monday + 7 * kDay};
        }
        case 2: {
            const mainchart::ChinaTime c = mainchart::displayTime(start);
            // December rolls over to January of the next year. Hour and minute are carried into
            // both borders.
            const int nextMonth = c.month == 12 ? 1 : c.month + 1;
            const int nextYear = c.month == 12 ? c.year + 1 : c.year;
            return {mainchart::fromDisplayTime(c.year, c.month, 1, c.hour, c.minute, 0),
                    mainchart::fromDisplayTime(nextYear, nextMonth, 1, c.hour, c.minute, 0)};
        }
        default:
            // An empty range contains no time, so each bar becomes a period of its own.
            return {start, start};
    }
}

// Collects the index of the first bar of each period, newest period first. The walk runs
// backwards, and the last entry keeps moving to older bars until one falls outside the current
// range and opens a new entry.
void IndicatorPPS::getTimeIndexList() {
    const auto bars = klineParse->bars();
    vtTimeIndex.clear();
    if (bars.empty()) return;
    vtTimeIndex.push_back(bars.size() - 1);
    const StockInfo* stock = klineParse->instrument();
    // For the "INDEX" market a bar's time is moved on by one bar length before the range test, 300
    // seconds for 5-minute bars. The range itself is still built from the unmoved time.
    const std::int64_t shift =
        stock && stock->strMarket == "INDEX" ? std::int64_t{klineParse->periodMinutes()} * 60 : 0;
    std::optional<std::pair<std::int64_t, std::int64_t>> range;
    // compute reads entries 0 to iCount, and an entry is final only once the next one has been
    // opened. Hence one more is collected: with iCount = 2 the walk ends when a fourth entry
    // appears, and the third is then settled.
    for (std::size_t i = bars.size();
         i-- > 0 && vtTimeIndex.size() <= static_cast<std::size_t>(iCount) + 1;) {
        const std::int64_t t = bars[i].iTime;
        const std::int64_t moved = t + shift;
        if (!range) range = getTimeRange(t);
        if (range->first <= moved && moved < range->second) {
            vtTimeIndex.back() = i;
        } else {
            range = getTimeRange(t);
            vtTimeIndex.push_back(i);
        }
    }
}

// Needs at least one bar, which both callers check, since the last index and the fallback below
// read from the list directly.
void IndicatorPPS::compute() {
    const auto bars = klineParse->bars();
    getTimeIndexList();
    vtInfo.clear();
    iLastIndex = static_cast<int>(bars.size() - 1);
    for (std::size_t j = 0; j + 1 < vtTimeIndex.size() && j < static_cast<std::size_t>(iCount);
         ++j) {
        // a is the first bar of this period and b that of the period before, so the bars from b up
        // to but not including a supply the high and low, while a supplies the open.
        const std::size_t a = vtTimeIndex[j];
        const std::size_t b = vtTimeIndex[j + 1];
        const double o = bars[a].fOpen;
        double h = -kInf, l = kInf;
        for (std::size_t i = b; i < a; ++i) {
            h = std::max(h, bars[i].fHight);
            l = std::min(l, bars[i].fLow);
        }
        // With no bars between the two entries h and l would stay infinite; the open replaces them
        // and all seven levels fall on it.
        if (b >= a) h = l = o;
        PPSInfo info;
        const double p = (h + l + 2 * o) / 4;
        // Order is P, S1 to S3, R1 to R3, and paint and the title rely on it. With h = 110, l =
        // 100 and o = 106, p is 105.5, the S levels are 101, 95.5 and 91, and the R levels 111,
        // 115.5 and 121.
        info.levels = {p,         2 * p - h,   p - (h - l),    l - 2 * (h - p),
                       2 * p - l, p + (h - l), h + 2 * (p - l)};
        info.iIndex = static_cast<int>(a);
        vtInfo.push_back(info);
    }
    // Without a complete earlier period one flat entry at the first bar's open stands in, which
    // also keeps front() below valid.
    if (vtInfo.empty()) {
        PPSInfo info;
        info.levels.fill(bars.front().fOpen);
        vtInfo.push_back(info);
    }
    announce(klineParse, "pps", fmt::format("{}", vtInfo.front().fP()));
}

void IndicatorPPS::afterAddGroupKLine() {
    if (!klineParse->historyLoaded() || klineParse->bars().empty()) return;
    compute();
}

void IndicatorPPS::afterAddKLine(const KLineNode& node) {
    // Levels depend on earlier bars and on opens, not on the moving close, so updates to the bar
    // already computed are skipped.
    if (node.iIndex == iLastIndex || klineParse->bars().empty()) return;
    iLastIndex = node.iIndex;
    compute();
}

void IndicatorPPS::setPos(double yScale, double yOffset, double minValue, double baseY) {
    const PriceMapping m{yScale, yOffset, minValue, baseY};
    const double spacing = klineParse->barSpacing();
    const double offset = klineParse->barOffsetX();
    for (std::size_t j = 0; j < vtInfo.size(); ++j) {
        PPSInfo& info = vtInfo[j];
        info.fX = info.iIndex * spacing + offset;
        for (std::size_t k = 0; k < info.levels.size(); ++k)
            info.y[k] = mainchart::priceY(m, info.levels[k]);
        // Entries run newest first, so j - 1 is the following period. With starts at bars 50 and
        // 40, last bar 57 and spacing 8, the newest line is 56 wide and the older one, ending at
        // bar 49, is 72.
        const double right =
            j == 0 ? iLastIndex * spacing + offset : (vtInfo[j - 1].iIndex - 1) * spacing + offset;
        info.fWidth = right - info.fX;
        // A period of a single bar would have no length, so it gets one bar spacing.
        if (info.fWidth == 0) info.fWidth = spacing;
    }
}

void IndicatorPPS::paint(QPainter& painter, const QSizeF& /*size*/) {
    static const char* const names[] = {"P", "S1", "S2", "S3", "R1", "R2", "R3"};
    QFont font = mainchart::labelFont(fFontSize.value_or(Font::SMALL_FONT_SIZE()));
    painter.save();
    painter.setFont(font);
    for (const PPSInfo& info : vtInfo) {
        for (std::size_t line = 0; line < vtPaint.size() && line < 4; ++line) {
            if (!vtVisible[line]) continue;
            // Line 0 draws P; line j the pair Sj and Rj.
            const std::size_t levels[2] = {line, line + 3};
            const std::size_t count = line == 0 ? 1 : 2;
            for (std::size_t n = 0; n < count; ++n) {
                const std::size_t k = levels[n];
                const double y = info.y[k];
                // A price that has no finite position on the axis is left out.
                if (!std::isfinite(y)) continue;
                painter.setPen(vtPaint[line]);
                painter.drawLine(QPointF(info.fX + info.fWidth, y), QPointF(info.fX, y));
                drawLabel(painter, font,
                          QString::fromUtf8(names[k]) + "(" +
                              mainchart::fixed(info.levels[k], iDeciaml) + ")",
                          info.fX - 4, y, vtPaint[line].color());
            }
        }
    }
    painter.restore();
}

QString IndicatorPPS::getTitleText(std::vector<IndicatorTextSpan>& spans) {
    if (vtInfo.empty()) return QStringLiteral("PPS");
    const PPSInfo* shown = &vtInfo.front();
    if (const KLineNode* bar = klineParse->crossBar()) {
        // Takes the newest period starting at or before the crosshair bar: with starts 50, 40 and
        // 30, bar 44 shows the one from 40. A bar older than all starts falls back to the oldest
        // entry. Without a crosshair the newest period is shown.
        shown = &vtInfo.back();
        for (const PPSInfo& info : vtInfo)
            if (info.iIndex <= bar->iIndex) {
                shown = &info;
                break;
            }
    }
    const int decimals = mainchart::decimalsOf(klineParse);
    static const char* const names[] = {"P:", "S1:", "S2:", "S3:", "R1:", "R2:", "R3:"};
    for (std::size_t line = 0; line < vtVisible.size() && line < 4; ++line) {
        if (!vtVisible[line]) continue;
        const QColor colour = vtPaint[line].color();
        spans.push_back({QString::fromUtf8(names[line]) +
                             mainchart::fixed(shown->levels[line], decimals) + "  ",
                         colour});
        if (line > 0)
            spans.push_back({QString::fromUtf8(names[line + 3]) +
                                 mainchart::fixed(shown->levels[line + 3], decimals) + "  ",
                             colour});
    }
    // The plain name is returned only if no line is visible; otherwise the spans carry the whole
    // title.
    return spans.empty() ? QStringLiteral("PPS") : QString();
}

// ---- VPC ----

IndicatorVPC::IndicatorVPC(IndicatorHost& manager, std::unique_ptr<IndicatorSettingBase> setting,
                           double share)
    : IndicatorBase(IndicatorType::VPC, manager, std::move(setting), share) {
    init();
}

void IndicatorVPC::initPainter() {
    mainchart::linePaints(setting.get(), vtPaint, vtVisible);
    // Resetting the remembered time makes the next load recompute, since changed settings would
    // otherwise be ignored while the last bar is the same.
    iLastTime_ = 0;
}

// Builds a band around one pivot by taking in the other values in stored order, skipping any that
// would stretch it beyond maxWidth. With values 100, 97, 103, 101, pivot 100 and a limit of 5, 103
// is refused and the band is 97 to 101 with strength 3. The pivot counts itself.
void IndicatorVPC::getSRVals(VPCInfo& c, std::size_t pivot, double maxWidth) const {
    c.lo = c.hi = vtPivotVals[pivot];
    c.strength = 0;
    for (const double v : vtPivotVals) {
        const double width = v <= c.lo ? c.hi - v : v - c.lo;
        if (width > maxWidth) continue;
        if (v <= c.lo)
            c.lo = v;
        else
            c.hi = v;
        ++c.strength;
    }
}

// Decides whether a candidate may enter, judged on the first stored band with an edge inside it. A
// stronger stored band wins; one of equal or lower strength is erased, so the caller must insert
// the candidate afterwards. The three vectors are parallel and have to be changed together.
bool IndicatorVPC::checkSR(const VPCInfo& c) {
    for (std::size_t i = 0; i < vtHigh.size(); ++i) {
        const bool overlaps =
            (c.lo <= vtHigh[i] && vtHigh[i] <= c.hi) || (c.lo <= vtLow[i] && vtLow[i] <= c.hi);
        if (!overlaps) continue;
        if (c.strength < vtStrength[i]) return false;
        const auto at = static_cast<std::ptrdiff_t>(i);
        vtHigh.erase(vtHigh.begin() + at);
        vtLow.erase(vtLow.begin() + at);
        vtStrength.erase(vtStrength.begin() + at);
        return true;
    }
    return true;
}

// Strengths are kept in descending order, and an equal one goes behind those already there: for 6,
// 4, 4, 2 a strength of 4 gives position 3.
std::size_t IndicatorVPC::findLoc(int strength) const {
    for (std::size_t i = vtStrength.size(); i-- > 0;)
        if (vtStrength[i] >= strength) return i + 1;
    return 0;
}

void IndicatorVPC::afterAddGroupKLine() {
    const auto bars = klineParse->bars();
    if (!klineParse->historyLoaded() || bars.empty()) return;
    const std::int64_t time = bars.back().iTime;
    const std::size_t index = bars.size() - 1;
    // The last bar's time and index identify the computed state, so repeated calls during the same
    // bar cost almost nothing.
    if (time == iLastTime_ && index == iLastIndex_) return;
    iLastTime_ = time;
    iLastIndex_ = index;
    // p is the number of bars compared on each side of a pivot and m the largest number of bands
    // kept. Negative settings become 0 before the unsigned cast, which would make them huge.
    const auto p =
        static_cast<std::size_t>(std::max<std::int64_t>(0, setting ? setting->periodOf(0) : 0));
    const auto m =
        static_cast<std::size_t>(std::max<std::int64_t>(0, setting ? setting->periodOf(1) : 0));
    std::vector<double> sequence;
    // The bounds leave p bars on both sides, so i - k and i + k stay inside the list.
    for (std::size_t i = p; i + p < bars.size(); ++i) {
        bool pivotHigh = true, pivotLow = true;
        for (std::size_t k = 1; k <= p && (pivotHigh || pivotLow); ++k) {
            // Only a strictly higher neighbour disqualifies a bar, so equal highs can each count;
            // the lows work the same way.
            if (bars[i - k].fHight > bars[i].fHight || bars[i + k].fHight > bars[i].fHight)
                pivotHigh = false;
            if (bars[i - k].fLow < bars[i].fLow || bars[i + k].fLow < bars[i].fLow)
                pivotLow = false;
        }
        if (pivotHigh) sequence.push_back(bars[i].fHight);
        if (pivotLow) sequence.push_back(bars[i].fLow);
    }
    // Keeps the latest pivots, newest first; the minimum covers a list shorter than the limit.
    vtPivotVals.assign(sequence.rbegin(), sequence.rbegin() + static_cast<std::ptrdiff_t>(std::min(
                                                                  kPivotValues, sequence.size())));
    double high = -kInf, low = kInf;
    for (std::size_t i = bars.size() > kRangeBars ? bars.size() - kRangeBars : 0; i < bars.size();
         ++i) {
        high = std::max(high, bars[i].fHight);
        low = std::min(low, bars[i].fLow);
    }
    // A band may span a tenth of the recent range: a high of 120 and a low of 100 allow a width of
    // 2.
    const double maxWidth = (high - low) * 0.1;
    vtHigh.clear();
    vtLow.clear();
    vtStrength.clear();
    vtMiddle.clear();
    for (std::size_t j = 0; j < vtPivotVals.size(); ++j) {
        VPCInfo c;
        getSRVals(c, j, maxWidth);
        if (!checkSR(c)) continue;
        const std::size_t at = findLoc(c.strength);
        // Drops a band ranked past the limit, or one made of a single pivot. With m = 0 nothing is
        // kept.
        if (at >= m || c.strength < 2) continue;
        const auto pos = static_cast<std::ptrdiff_t>(at);
        vtHigh.insert(vtHigh.begin() + pos, c.hi);
        vtLow.insert(vtLow.begin() + pos, c.lo);
        vtStrength.insert(vtStrength.begin() + pos, c.strength);
        // The weakest band is at the end, so removing the last entry restores the limit.
        if (vtHigh.size() > m) {
            vtHigh.pop_back();
            vtLow.pop_back();
            vtStrength.pop_back();
        }
    }
    const int decimals = mainchart::decimalsOf(klineParse);
    nlohmann::json values = nlohmann::json::array();
    for (std::size_t i = 0; i < vtHigh.size(); ++i) {
        const double middle = roundedDecimal((vtHigh[i] + vtLow[i]) / 2, decimals);
        vtMiddle.push_back(middle);
        values.push_back(middle);
    }
    // Posted even when no band was found, with an empty array.
    announce(klineParse, "vpc", nlohmann::json{{"value", values}}.dump());
}

void IndicatorVPC::afterAddKLine(const KLineNode& /*node*/) {
    afterAddGroupKLine();
}

void IndicatorVPC::paint(QPainter& painter, const QSizeF& size) {
    const auto bars = klineParse->bars();
    if (bars.empty() || vtPaint.size() < 2) return;
    const double close = bars.back().fClose;
    const PriceMapping map = klineParse->priceMapping();
    const int decimals = klineParse->instrument() ? mainchart::decimalsOf(klineParse) : 2;
    const QFont font = mainchart::labelFont(fFontSize.value_or(Font::SMALL_FONT_SIZE()));
    const QFontMetricsF metrics(font);
    const double right = size.width() - klineParse->priceAxisWidth();
    const double g = ChartViewport::PriceBgHeight();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font);
    for (const double middle : vtMiddle) {
        const std::size_t line = middle > close ? 1 : 0;
        if (!vtVisible[line]) continue;
        const double y = mainchart::priceY(map, middle);
        if (!std::isfinite(y)) continue;
        painter.setPen(vtPaint[line]);
        painter.drawLine(QPointF(0, y), QPointF(size.width(), y));
        // A close of 0 has no distance in percent.
        const double percent = close != 0 ? (middle / close - 1) * 100 : 0;
        const QString text =
            mainchart::fixed(middle, decimals) + "(" + mainchart::fixed(percent, 2) + "%)";
        const double tw = std::ceil(metrics.horizontalAdvance(text));
        const double th = std::ceil(1.1 * font.pixelSize());
        // The tag ends at the price axis and is 10 pixels wider than its text; its tip reaches
        // another 8 pixels to the left at the level's height.
        const double x = right - (tw + 10);
        QPainterPath tag;
        tag.moveTo(x, y - g / 2);
        tag.lineTo(right, y - g / 2);
        tag.lineTo(right, y + g / 2);
        tag.lineTo(x, y + g / 2);
        tag.lineTo(x - 8, y);
        tag.closeSubpath();
        painter.fillPath(tag, vtPaint[line].color());
        painter.setPen(Qt::white);
        painter.drawText(
            QPointF(x + 4, y - th / 2 + (th - metrics.height()) / 2 + metrics.ascent()), text);
    }
    painter.restore();
}

QString IndicatorVPC::getTitleText(std::vector<IndicatorTextSpan>& /*spans*/) {
    return QStringLiteral("VPC");
}

}  // namespace quillon
