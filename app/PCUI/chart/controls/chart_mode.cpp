#include "app/PCUI/chart/controls/chart_mode.h"

#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/UI/ChartWindow/chart_viewport.h"

namespace quillon {

bool isSingleChart(const KLineParse& chart) {
    if (const ChartViewport* view = ChartViewport::of(chart)) return view->isSingleChart();
    // A chart without a canvas (a floating window still starting) decides from the same facts.
    return SettingData::GetInstance().getLayoutType() == 0 || chart.max;
}

}  // namespace quillon
