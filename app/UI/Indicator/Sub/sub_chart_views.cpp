#include "app/UI/Indicator/indicator_view_rows.h"

namespace quillon {

void addSubChartViews(IndicatorViewRows& /*rows*/) {}

}  // namespace quillon
