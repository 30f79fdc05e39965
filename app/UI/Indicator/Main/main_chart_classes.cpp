#include "app/UI/Indicator/indicator_class_rows.h"

namespace quillon {

void addMainChartClasses(IndicatorClassRows& /*rows*/) {}

}  // namespace quillon
