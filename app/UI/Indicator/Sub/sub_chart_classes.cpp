/*
 * Fills the table through which an indicator type leads to a new indicator object.
 * addSubChartClasses stores, at the position of each type it lists, a pointer to the make
 * instantiation for that type's class. Nothing is constructed while the table is filled; an
 * indicator comes into being when a stored pointer is called.
 */
#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_base.h"
#include "app/UI/Indicator/Sub/line_indicators.h"
#include "app/UI/Indicator/Sub/macd_indicators.h"
#include "app/UI/Indicator/Sub/own_pane_indicators.h"
#include "app/UI/Indicator/indicator_class_rows.h"

namespace quillon {
namespace {

// The unnamed type parameter only makes the signature fit IndicatorMake. C's constructor is given
// no type, so the class named in a row alone decides what is built.
template <class C>
std::unique_ptr<IndicatorBase> make(IndicatorType, IndicatorHost& manager,
                                    std::unique_ptr<IndicatorSettingBase> setting, double share) {
    // Ownership of the setting moves into the new indicator; the caller's pointer is empty
    // afterwards.
    return std::make_unique<C>(manager, std::move(setting), share);
}

}  // namespace

void addSubChartClasses(IndicatorClassRows& rows) {
    using T = IndicatorType;
    const auto row = [&](T type, IndicatorMake maker) {
        // A later row for the same type replaces an earlier one. The cast would turn a negative
        // position into a huge index, so a listed type needs a position of 0 or more.
        rows[static_cast<std::size_t>(position(type))] = maker;
    };
    row(T::TradeVolume, &make<IndicatorTradeVolume>);
    row(T::Tdcmp, &make<IndicatorTdcmp>);
    row(T::MACD, &make<IndicatorMACD>);
    row(T::KDJ, &make<IndicatorKDJ>);
    row(T::CCI, &make<IndicatorCCI>);
    row(T::RSI, &make<IndicatorRSI>);
    row(T::RS, &make<IndicatorRS>);
    row(T::OBV, &make<IndicatorOBV>);
    row(T::ABV, &make<IndicatorABV>);
    row(T::DKX, &make<IndicatorDKX>);
    row(T::DMA, &make<IndicatorDMA>);
    row(T::DMI, &make<IndicatorDMI>);
    row(T::ASI, &make<IndicatorASI>);
    row(T::ROC, &make<IndicatorROC>);
    row(T::ATR, &make<IndicatorATR>);
    row(T::TRIX, &make<IndicatorTRIX>);
    row(T::VR, &make<IndicatorVR>);
    row(T::SI, &make<IndicatorSI>);
    row(T::DKBY, &make<IndicatorDKBY>);
    row(T::OSMA, &make<IndicatorOSMA>);
    row(T::RZMA, &make<IndicatorRZMA>);
    row(T::WTC, &make<IndicatorWTC>);
    row(T::CMW, &make<IndicatorCMW>);
}

}  // namespace quillon
