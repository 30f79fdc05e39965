#include "app/UI/Indicator/indicator_class_rows.h"

namespace quillon {

void addSubChartClasses(IndicatorClassRows& /*rows*/) {}

}  // namespace quillon
