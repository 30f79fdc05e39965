/*
 * Fills the table that maps an indicator type to the function that builds it, for the indicators
 * of the main chart. Each row pairs a type with an instance of one factory template, and
 * addMainChartClasses copies the function pointers into the caller's table.
 */
#include <memory>

#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_base.h"
#include "app/UI/Indicator/Main/band_indicators.h"
#include "app/UI/Indicator/Main/feed_level_indicators.h"
#include "app/UI/Indicator/Main/moving_average_indicators.h"
#include "app/UI/Indicator/Main/pinbar_indicator.h"
#include "app/UI/Indicator/Main/pivot_level_indicators.h"
#include "app/UI/Indicator/Main/profile_trend_indicators.h"
#include "app/UI/Indicator/Main/sar_indicator.h"
#include "app/UI/Indicator/Main/time_share_indicator.h"
#include "app/UI/Indicator/indicator_class_rows.h"

namespace quillon {
namespace {

// Gives every class the same signature so that its address fits IndicatorMake. The type argument
// goes unused because T's constructor does not take one; ownership of the setting moves on to the
// new object.
template <class T>
std::unique_ptr<IndicatorBase> make(IndicatorType /*type*/, IndicatorHost& manager,
                                    std::unique_ptr<IndicatorSettingBase> setting, double share) {
    return std::make_unique<T>(manager, std::move(setting), share);
}

struct Row {
    IndicatorType type;
    IndicatorMake make;
};

// The order of the rows has no effect, since the slot comes from the type; if a type were listed
// twice, the later row would win.
constexpr Row kRows[] = {
    {IndicatorType::MA, &make<IndicatorMA>},
    {IndicatorType::EMA, &make<IndicatorEMA>},
    {IndicatorType::SMA, &make<IndicatorSMA>},
    {IndicatorType::EXPMA, &make<IndicatorEXPMA>},
    {IndicatorType::SMMA, &make<IndicatorSMMA>},
    {IndicatorType::WMA, &make<IndicatorWMA>},
    {IndicatorType::RAIL, &make<IndicatorRAIL>},
    {IndicatorType::BOLL, &make<IndicatorBOLL>},
    {IndicatorType::BBI, &make<IndicatorBBI>},
    {IndicatorType::PBX, &make<IndicatorPBX>},
    {IndicatorType::MMV, &make<IndicatorMMV>},
    {IndicatorType::SAR, &make<IndicatorSAR>},
    {IndicatorType::TimeShare, &make<IndicatorTimeShare>},
    {IndicatorType::TCPOINT, &make<IndicatorTcPoint>},
    {IndicatorType::LSO, &make<IndicatorLSO>},
    {IndicatorType::PINBAR, &make<IndicatorPINBAR>},
    {IndicatorType::PPS, &make<IndicatorPPS>},
    {IndicatorType::VPC, &make<IndicatorVPC>},
    {IndicatorType::VP, &make<IndicatorVP>},
    {IndicatorType::SPT, &make<IndicatorSPT>},
};

}  // namespace

// Slots of types not listed above are left as they were.
void addMainChartClasses(IndicatorClassRows& rows) {
    for (const Row& row : kRows)
        rows[static_cast<std::size_t>(position(row.type))] = row.make;
}

}  // namespace quillon
