#pragma once

#include <array>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quillon {

// The 43 indicator types. The position is what chart layouts, the last-used store and the
// stored group orders keep, so the order never changes.
enum class IndicatorType {
    TimeShare,
    TradeVolume,
    Tdcmp,
    MA,
    MACD,
    BOLL,
    KDJ,
    CCI,
    RSI,
    RS,
    MMV,
    SAR,
    BBI,
    PBX,
    OBV,
    ABV,
    DKX,
    DMA,
    DMI,
    ASI,
    ROC,
    TCPOINT,
    ATR,
    TRIX,
    VR,
    SI,
    DKBY,
    OSMA,
    EXPMA,
    SMMA,
    WMA,
    RAIL,
    RZMA,
    SMA,
    EMA,
    VPC,
    PPS,
    VP,
    LSO,
    PINBAR,
    WTC,
    CMW,
    SPT,
};
inline constexpr int kIndicatorTypeCount = 43;

// The three catalogue groups, by the position the stored group orders use.
enum class IndicatorUIType { IndicatorUIType_Enjoy, IndicatorUIType_Main, IndicatorUIType_Vice };

constexpr int position(IndicatorType type) {
    return static_cast<int>(type);
}
constexpr int position(IndicatorUIType group) {
    return static_cast<int>(group);
}
// Absent for a position outside 0 to 42.
std::optional<IndicatorType> indicatorTypeAt(long long position);

// "IndicatorType.MA"; and back, absent for any other text.
std::string toString(IndicatorType type);
std::optional<IndicatorType> indicatorTypeFromString(std::string_view text);
// "IndicatorUIType.IndicatorUIType_Main".
std::string toString(IndicatorUIType group);

// The value name ("MA"), the type name the screens show ("均线" for TimeShare).
std::string_view valueName(IndicatorType type);
std::string_view getTypeName(IndicatorType type);

// The display names of every type; not localised.
const std::map<IndicatorType, std::string_view>& IndicatorShortName();
const std::map<IndicatorType, std::string_view>& IndicatorLongName();
// The short name as the window's language writes it (UTF-8): the Chinese names come from the
// text tables, the Latin ones stay.
std::string shownShortName(IndicatorType type);
// The type name as the legends and lists show it, in the same way.
std::string shownTypeName(IndicatorType type);

// The parameter text of the active-indicator list, "(5,10,20)" for MA at its defaults: the
// type's pattern filled with the periods of the settings lines; empty for types without one or
// when a line it names is missing.
std::string periodString2(IndicatorType type, std::span<const long long> linePeriods);

// Main-chart types, drawn over the candles, in their fixed order; all others are sub-chart types.
inline constexpr std::array<IndicatorType, 20> kInnerIndicatorTypes{
    IndicatorType::VPC,       IndicatorType::PPS,  IndicatorType::LSO,    IndicatorType::MA,
    IndicatorType::TimeShare, IndicatorType::BOLL, IndicatorType::MMV,    IndicatorType::SAR,
    IndicatorType::PBX,       IndicatorType::BBI,  IndicatorType::EXPMA,  IndicatorType::SMMA,
    IndicatorType::SMA,       IndicatorType::EMA,  IndicatorType::WMA,    IndicatorType::RAIL,
    IndicatorType::TCPOINT,   IndicatorType::VP,   IndicatorType::PINBAR, IndicatorType::SPT};
inline constexpr std::array<IndicatorType, 23> kOutIndicatorTypes{
    IndicatorType::TradeVolume, IndicatorType::Tdcmp, IndicatorType::MACD, IndicatorType::KDJ,
    IndicatorType::CCI,         IndicatorType::RSI,   IndicatorType::RS,   IndicatorType::OBV,
    IndicatorType::ABV,         IndicatorType::DKX,   IndicatorType::DMA,  IndicatorType::DMI,
    IndicatorType::ASI,         IndicatorType::ROC,   IndicatorType::ATR,  IndicatorType::TRIX,
    IndicatorType::VR,          IndicatorType::SI,    IndicatorType::DKBY, IndicatorType::OSMA,
    IndicatorType::RZMA,        IndicatorType::WTC,   IndicatorType::CMW};
// The third catalogue group.
inline constexpr std::array<IndicatorType, 8> vtEnjoyIndicatorType{
    IndicatorType::VP,     IndicatorType::VPC, IndicatorType::PPS, IndicatorType::LSO,
    IndicatorType::PINBAR, IndicatorType::WTC, IndicatorType::CMW, IndicatorType::SPT};

bool IsInnerIndicator(IndicatorType type);
bool IsEnjoyIndicator(IndicatorType type);
// Kept out of the catalogue and never restored from a stored layout.
bool invailidIndicator(IndicatorType type);
// Enjoy for the third group, else Main for a main-chart type, else Vice.
IndicatorUIType uiTypeOf(IndicatorType type);

}  // namespace quillon
