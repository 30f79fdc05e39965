/*
 * Averages closes by volume from each session's open and turns the result into one polyline per
 * session. A full pass fills vtInfo for all bars with running sums, while a single added bar is
 * summed back to its session's open on its own; both write the same kind of record. setPos maps
 * the drawn bars' records to points, which paint strokes. iLastOpenTime holds the open last asked
 * for and is right only while bars are visited from newer to older, so both passes clear it first.
 */
#include "app/UI/Indicator/Main/time_share_indicator.h"

#include <fmt/format.h>

#include <QPainter>
#include <algorithm>
#include <set>

#include "app/DataBase/kline/kline.h"
#include "app/PCData/log_utils.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_base.h"
#include "app/UI/Indicator/Main/main_indicator_support.h"
#include "app/generated/l10n.h"

namespace quillon {

IndicatorTimeShare::IndicatorTimeShare(IndicatorHost& manager,
                                       std::unique_ptr<IndicatorSettingBase> setting, double share)
    : IndicatorBase(IndicatorType::TimeShare, manager, std::move(setting), share) {
    init();
}

void IndicatorTimeShare::initPainter() {
    if (!setting || setting->vtLine.empty()) return;
    painter_ = mainchart::linePen(setting->vtLine[0]);
    bVisible = setting->vtLine[0].visible;
}

// Walks back from the bar to its session's open, so closes of 10 and 20 with volumes 1 and 3 give
// 70 ÷ 4 = 17.5. The index must lie within the bars.
double IndicatorTimeShare::computeTimeShare(std::size_t index) {
    const auto bars = klineParse->bars();
    const KLineNode& bar = bars[index];
    // An open already held is kept for any bar at or after it, even one of a later session; a
    // caller that moves forward has to reset it first.
    if (!iLastOpenTime || bar.iTime < *iLastOpenTime)
        iLastOpenTime = klineParse->sessionOpenTime(bar.iTime);
    std::int64_t volume = 0;
    double weighted = 0;
    // The counter starts one past the bar and drops inside the condition, so the body sees `index`
    // first and the unsigned value still stops after bar 0.
    for (std::size_t i = index + 1; i-- > 0 && bars[i].iTime >= *iLastOpenTime;) {
        volume += bars[i].iVolume;
        weighted += static_cast<double>(bars[i].iVolume) * bars[i].fClose;
    }
    // Without traded volume there is nothing to weight, and the bar's own close stands in.
    if (weighted == 0) return bar.fClose;
    return weighted / static_cast<double>(std::max<std::int64_t>(volume, 1));
}

void IndicatorTimeShare::afterAddGroupKLine() {
    const auto bars = klineParse->bars();
    if (bars.empty()) return;
    // The records only grow here, so vtInfo can be longer than the bars.
    vtInfo.resize(std::max(vtInfo.size(), bars.size()));
    iLastOpenTime.reset();
    // Newest first, so that one calendar question serves a whole session; each session's sums
    // then run forward once. The bars where the sums start afresh are noted on the way, newest
    // first: one whose session differs from the bar before's, or whose bar before lies before
    // its session's open.
    std::vector<std::size_t> starts;
    for (std::size_t i = bars.size(); i-- > 0;) {
        if (!iLastOpenTime || bars[i].iTime < *iLastOpenTime)
            iLastOpenTime = klineParse->sessionOpenTime(bars[i].iTime);
        vtInfo[i].iOpenTime = *iLastOpenTime;
        if (i + 1 < bars.size() && (vtInfo[i + 1].iOpenTime != vtInfo[i].iOpenTime ||
                                    bars[i].iTime < vtInfo[i + 1].iOpenTime))
            starts.push_back(i + 1);
    }
    starts.push_back(0);
    // The sums over the columns, 8 bytes a bar, rather than over the bar records a second time.
    // The volume column holds each bar's volume exactly (volumes stay far below 2^53).
    const BarColumns columns = klineParse->columns();
    // Starts of {3, 0} over 6 bars are read from the back: bars 0 to 2 first, then 3 to 5. Each
    // run ends where the next newer one begins.
    for (std::size_t s = starts.size(); s-- > 0;) {
        const std::size_t end = s > 0 ? starts[s - 1] : bars.size();
        std::int64_t volume = 0;
        double weighted = 0;
        for (std::size_t i = starts[s]; i < end; ++i) {
            volume += static_cast<std::int64_t>(columns.volume[i]);
            weighted += columns.volume[i] * columns.close[i];
            vtInfo[i].fValue =
                weighted == 0 ? columns.close[i]
                              : weighted / static_cast<double>(std::max<std::int64_t>(volume, 1));
        }
    }
}

void IndicatorTimeShare::afterAddKLine(const KLineNode& node) {
    const std::size_t at = mainchart::indexOf(node);
    if (at >= klineParse->bars().size()) return;
    if (vtInfo.size() <= at) vtInfo.resize(at + 1);
    // The bar may open a new session, so the old answer must go. computeTimeShare sets it again,
    // which makes the dereference below valid.
    iLastOpenTime.reset();
    vtInfo[at].fValue = computeTimeShare(at);
    vtInfo[at].iOpenTime = *iLastOpenTime;
}

void IndicatorTimeShare::setPos(double yScale, double yOffset, double minValue, double baseY) {
    const PriceMapping m{yScale, yOffset, minValue, baseY};
    vtPolyline.clear();
    std::set<std::int64_t> seen;
    const auto bars = klineParse->bars();
    for (const std::size_t at : klineParse->drawnBars()) {
        if (at >= vtInfo.size() || at >= bars.size()) {
            LogUtils::e(fmt::format(" {} {}", at, vtInfo.size()));
            continue;
        }
        const TimeShareInfo& info = vtInfo[at];
        // The first bar of a session not seen yet begins a new piece. Later points go to the
        // newest piece, so a session's bars have to arrive together.
        if (seen.insert(info.iOpenTime).second) vtPolyline.emplace_back();
        vtPolyline.back().emplace_back(bars[at].vtPoint[4].x, mainchart::priceY(m, info.fValue));
    }
}

void IndicatorTimeShare::paint(QPainter& painter, const QSizeF& /*size*/) {
    if (vtPolyline.empty() || !bVisible) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto& line : vtPolyline)
        mainchart::strokePolyline(painter, painter_, line);
    painter.restore();
}

QString IndicatorTimeShare::getTitleText(std::vector<IndicatorTextSpan>& spans) {
    // With no line placed the bare label is returned; otherwise the text travels in `spans` and
    // the returned string stays empty.
    if (vtPolyline.empty()) return S().average();
    const auto at = mainchart::legendIndex(klineParse, vtInfo.size());
    if (at && setting && !setting->vtLine.empty())
        spans.push_back(
            {S().average() + QStringLiteral(" ") +
                 mainchart::fixed(vtInfo[*at].fValue, mainchart::decimalsOf(klineParse)),
             mainchart::lineColor(setting->vtLine[0])});
    return {};
}

}  // namespace quillon
