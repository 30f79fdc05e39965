/*
 * Carries a chart's look from one chart to another as a ChartInfo record. Copying reads the live
 * values; pasting validates the record, applies indicators, zoom and type, then either loads the
 * record's period or re-lays the present bars. Both need an indicator manager to be set.
 */
#include <fmt/format.h>

#include "app/DataBase/kline/chart_info.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/settings/chart_style_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/log_utils.h"

namespace quillon {

ChartInfo KLineParse::copyChartStyle() const {
    ChartInfo style;
    style.klineType = static_cast<int>(eKLineType);
    style.timeType = quoteTypeIndex(eQuoteType);
    style.scaleX = scaleX;
    style.candleScaleX = candleScaleX;
    style.indicatorEx = managers.indicator->save();
    return style;
}

void KLineParse::pasteChartStyle(const ChartInfo& style, bool bApplyTime) {
    // A style read from elsewhere may carry any number; the chart keeps what it cannot take.
    const bool knownPeriod =
        style.timeType >= 0 && style.timeType < quoteTypeIndex(QuoteType::QuoteType_MAX);
    const bool knownType =
        style.klineType >= 0 && style.klineType <= static_cast<int>(KLineType::bar);
    // Only the bad value is skipped: a record with period -1 still passes on its zoom, indicators
    // and a valid type.
    if (!knownPeriod || !knownType)
        LogUtils::e(fmt::format("chart style: type {} or period {} out of range, kept the chart's",
                                style.klineType, style.timeType));

    managers.indicator->setIndicatorExist(style.indicatorEx);
    scaleX = ChartViewportBase::clampScaleX(style.scaleX);
    candleScaleX = ChartViewportBase::clampScaleX(style.candleScaleX);
    if (bApplyTime && knownPeriod && style.timeType != quoteTypeIndex(eQuoteType))
        post(topics::kSetTimeByQuoteType, topics::ChartPeriodChoice{this, style.timeType});
    if (knownType) setKLineType(static_cast<KLineType>(style.klineType), false);
    managers.indicator->checkLayoutTypes(style.indicatorEx);

    if (bApplyTime && knownPeriod) {
        // Runs even when the period is unchanged; only the notice above depends on a difference.
        setKLineTimeType(static_cast<QuoteType>(style.timeType));
    } else {
        managers.indicator->setKLineTimeType(eQuoteType);
        if (viewport) {
            viewport->updateSpaceX();
        } else {
            fSpaceX = 3 * scaleX;
        }
        // Needs the new fSpaceX and the still old vtDrawNode: with bar 40 leftmost and a spacing
        // of 9 the offset becomes -360. Refreshing the drawn bars first could pick another left
        // bar.
        if (!vtDrawNode.empty())
            fOffsetX = -(static_cast<double>(vtKLineNode[vtDrawNode.front()].iIndex) * fSpaceX);
        if (viewport) {
            viewport->getNeedDrawKLine();
            viewport->updateExternalPos();
        }
    }
    post(topics::kChangeIndicator, this);
    ChartManager::GetInstance().saveDataToLocal();
}

}  // namespace quillon
