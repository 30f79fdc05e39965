#pragma once

#include <memory>

#include "app/UI/Indicator/IndicatorData/indicator_type.h"

namespace quillon {

class IndicatorBase;
class IndicatorHost;
class IndicatorSettingBase;

// Builds the indicator object of a type for a manager. The window's charts use the table of
// the indicator classes; tests hand their own to a manager.
class IndicatorFactory {
  public:
    virtual ~IndicatorFactory() = default;
    virtual std::unique_ptr<IndicatorBase> create(IndicatorType type, IndicatorHost& manager,
                                                  std::unique_ptr<IndicatorSettingBase> setting,
                                                  double fHeightPercent) const = 0;
};

// One row per type. A type whose class is not built yet gets the plain base indicator, which
// keeps its settings, legend row and pane but computes and paints nothing.
const IndicatorFactory& indicatorClassTable();

}  // namespace quillon
