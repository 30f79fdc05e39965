#include "app/UI/Indicator/Main/time_share_indicator.h"

#include <fmt/format.h>

#include <QPainter>
#include <algorithm>
#include <set>

#include "app/DataBase/kline/kline.h"
#include "app/PCData/log_utils.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_base.h"
#include "app/UI/Indicator/Main/main_indicator_support.h"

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

double IndicatorTimeShare::computeTimeShare(std::size_t index) {
    const auto bars = klineParse->bars();
    const KLineNode& bar = bars[index];
    if (!iLastOpenTime || bar.iTime < *iLastOpenTime)
        iLastOpenTime = klineParse->sessionOpenTime(bar.iTime);
    std::int64_t volume = 0;
    double weighted = 0;
    for (std::size_t i = index + 1; i-- > 0 && bars[i].iTime >= *iLastOpenTime;) {
        volume += bars[i].iVolume;
        weighted += static_cast<double>(bars[i].iVolume) * bars[i].fClose;
    }
    if (weighted == 0) return bar.fClose;
    return weighted / static_cast<double>(std::max<std::int64_t>(volume, 1));
}

void IndicatorTimeShare::afterAddGroupKLine() {
    const auto bars = klineParse->bars();
    if (bars.empty()) return;
    vtInfo.resize(std::max(vtInfo.size(), bars.size()));
    iLastOpenTime.reset();
    // Newest first, so that one calendar question serves a whole session; each session's sums
    // then run forward once.
    for (std::size_t i = bars.size(); i-- > 0;) {
        if (!iLastOpenTime || bars[i].iTime < *iLastOpenTime)
            iLastOpenTime = klineParse->sessionOpenTime(bars[i].iTime);
        vtInfo[i].iOpenTime = *iLastOpenTime;
    }
    std::int64_t volume = 0;
    double weighted = 0;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        if (i == 0 || vtInfo[i].iOpenTime != vtInfo[i - 1].iOpenTime ||
            bars[i - 1].iTime < vtInfo[i].iOpenTime) {
            volume = 0;
            weighted = 0;
        }
        volume += bars[i].iVolume;
        weighted += static_cast<double>(bars[i].iVolume) * bars[i].fClose;
        vtInfo[i].fValue = weighted == 0
                               ? bars[i].fClose
                               : weighted / static_cast<double>(std::max<std::int64_t>(volume, 1));
    }
}

void IndicatorTimeShare::afterAddKLine(const KLineNode& node) {
    const std::size_t at = mainchart::indexOf(node);
    if (at >= klineParse->bars().size()) return;
    if (vtInfo.size() <= at) vtInfo.resize(at + 1);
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
    if (vtPolyline.empty()) return QStringLiteral("均线");
    const auto at = mainchart::legendIndex(klineParse, vtInfo.size());
    if (at && setting && !setting->vtLine.empty())
        spans.push_back(
            {QStringLiteral("均线 ") +
                 mainchart::fixed(vtInfo[*at].fValue, mainchart::decimalsOf(klineParse)),
             mainchart::lineColor(setting->vtLine[0])});
    return {};
}

}  // namespace quillon
