#pragma once

#include <array>
#include <memory>

#include "app/UI/Indicator/IndicatorData/indicator_type.h"

namespace quillon {

class IndicatorBase;
class IndicatorHost;
class IndicatorSettingBase;

// One constructor per indicator type, by the type's position; the factory's table.
using IndicatorMake = std::unique_ptr<IndicatorBase> (*)(IndicatorType, IndicatorHost&,
                                                         std::unique_ptr<IndicatorSettingBase>,
                                                         double);
using IndicatorClassRows = std::array<IndicatorMake, kIndicatorTypeCount>;

// Each group of indicator classes fills its own rows; a row left alone keeps the plain base.
void addMainChartClasses(IndicatorClassRows& rows);
void addSubChartClasses(IndicatorClassRows& rows);

}  // namespace quillon
