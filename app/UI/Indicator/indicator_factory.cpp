/*
 * Builds indicator objects through a table of functions with one row per type, picked by the
 * type's position. Rows start as the plain builder, and the main-chart and sub-chart classes then
 * put in their own.
 */
#include "app/UI/Indicator/indicator_factory.h"

#include <array>

#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_base.h"
#include "app/UI/Indicator/IndicatorData/indicator_base.h"
#include "app/UI/Indicator/indicator_class_rows.h"

namespace quillon {
namespace {

// The base construction, then init as every main-chart class does.
std::unique_ptr<IndicatorBase> plain(IndicatorType type, IndicatorHost& manager,
                                     std::unique_ptr<IndicatorSettingBase> setting, double share) {
    auto indicator = std::make_unique<IndicatorBase>(type, manager, std::move(setting), share);
    if (IsInnerIndicator(type)) indicator->init();
    return indicator;
}

class ClassTable : public IndicatorFactory {
  public:
    // The fill must come first: after the two add calls it would wipe their rows, and without it a
    // type that neither covers would have an empty row to call.
    ClassTable() {
        rows_.fill(&plain);
        addMainChartClasses(rows_);
        addSubChartClasses(rows_);
    }

    std::unique_ptr<IndicatorBase> create(IndicatorType type, IndicatorHost& manager,
                                          std::unique_ptr<IndicatorSettingBase> setting,
                                          double share) const override {
        return rows_[static_cast<std::size_t>(position(type))](type, manager, std::move(setting),
                                                               share);
    }

  private:
    IndicatorClassRows rows_{};
};

}  // namespace

const IndicatorFactory& indicatorClassTable() {
    // Built on the first call and kept until the program ends.
    static const ClassTable table;
    return table;
}

}  // namespace quillon
