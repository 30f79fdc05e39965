/*
 * Scales both coordinates once, at construction, so an existing offset ignores later scale
 * changes.
 */
#include "app/UI/Indicator/IndicatorData/my_offset.h"

#include "app/PCData/global_startup.h"

namespace quillon {

MyOffset::MyOffset(double x, double y)
    : dx(x * GlobalStartup::sGlobalScale()), dy(y * GlobalStartup::sGlobalScale()) {}

}  // namespace quillon
