/*
 * Holds the built-in lines, periods, bounds and colours of the indicator types as one literal
 * table and answers lookups by type through an array of pointers built over it on first use. Skin
 * colours sit in the table as function pointers, so no skin is asked while the constants or the
 * table are built; IndicatorDefaultColors::colors() calls them when a type's colours are first
 * wanted and keeps the resulting list. Both settingTable() and colors() turn a type into a slot
 * through position(), which must therefore stay from 0 to kIndicatorTypeCount - 1.
 */
#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_defaults.h"

#include <array>

#include "app/PCData/skin_mgr.h"

namespace quillon {
namespace {

using T = IndicatorType;

// The null skin pointer is what colors() tests to take the fixed value, and on that path the alpha
// of -1 is not looked at. The value is packed as 0xAARRGGBB: 0xFFFF9128 is opaque, with red 0xFF,
// green 0x91 and blue 0x28.
constexpr DefaultColor argb(std::uint32_t value) {
    return {value, nullptr, -1};
}
// Stores the address of the getter and not its result, which lets these defaults be constexpr and
// puts the call off until colors() runs. The 0 is a filler that colors() does not read while the
// pointer is set. An alpha from 0 to 255 replaces the getter's own and -1 keeps it, so 0 remains
// usable as fully transparent.
constexpr DefaultColor skin(QColor (*colour)(), int alpha = -1) {
    return {0, colour, alpha};
}

// From here to fall, each constant holds only a getter's address. Two rows that share a constant
// call the same getter, but each type's list in IndicatorDefaultColors is filled at its own first
// use.
constexpr DefaultColor orange = skin(&SkinMgr::KLineOrange);
constexpr DefaultColor skyBlue = skin(&SkinMgr::KLineDeepSkyBlue);
constexpr DefaultColor orchid = skin(&SkinMgr::KLineMediumOrchid);
constexpr DefaultColor violet = skin(&SkinMgr::KLineViolet);
constexpr DefaultColor blue = skin(&SkinMgr::KLineBlue);
constexpr DefaultColor brown = skin(&SkinMgr::KLineBrown);
constexpr DefaultColor fuchsia = skin(&SkinMgr::KLineFuchsia);
constexpr DefaultColor yellow = skin(&SkinMgr::KLineYellow);
constexpr DefaultColor lightGreen = skin(&SkinMgr::KLineLightGreen);
constexpr DefaultColor limeGreen = skin(&SkinMgr::KLineLimeGreen);
constexpr DefaultColor gray = skin(&SkinMgr::KLineGray);
// Rows that stand for a direction, such as UP and DOWN of PINBAR, use rise and fall in place of a
// hue name. They get whatever these two getters return when the type's colours are first read.
constexpr DefaultColor rise = skin(&SkinMgr::KLineRed);
constexpr DefaultColor fall = skin(&SkinMgr::KLineGreen);
// The overbought and oversold levels are fixed colours in every skin.
constexpr DefaultColor overbought = argb(0xFFEB4654);
// KDJ, RSI and VR give this pair to their 超买 and 超卖 rows. As fixed values they skip the skin call
// in colors().
constexpr DefaultColor oversold = argb(0xFF47C890);

// Marks a row that has no bounds, as in TimeShare, LSO and OBV. It is not the same as bounds of 0
// and 0, used for example by the first row of DKX, where both optionals hold a value.
constexpr std::nullopt_t none = std::nullopt;

// Main-chart classes, then sub-chart classes, each line as
// {style row, period input, default, min, max, colour}.
const std::vector<IndicatorSettingTable>& tables() {
    // Built on the first call and not changed afterwards; byType() keeps pointers to the elements,
    // so adding to this vector later could leave them dangling. The fields are positional: after
    // the type come the class name, the line width (3.0 for SPT, 1.0 elsewhere), the rows, and
    // then enumTitles and enumTexts, which only PPS fills. The order of rows matters, because
    // colors() returns its values in that order. A row with a null line title, such as the second
    // of MMV, still carries a colour and so keeps its place in that list. The order of the entries
    // themselves does not affect the lookup by type.
    static const std::vector<IndicatorSettingTable> table{
        {T::TimeShare, "TimeshareSetting", 1.0, {{"均线", nullptr, 0, none, none, orange}}, {}, {}},
        {T::MA,
         "MASetting",
         1.0,
         {{"MA1", "移动平均周期1", 5, 1, 1000, orange},
          {"MA2", "移动平均周期2", 10, 1, 1000, skyBlue},
          {"MA3", "移动平均周期3", 20, 1, 1000, orchid}},
         {},
         {}},
        {T::BOLL,
         "BOLLSetting",
         1.0,
         {{"UP", "计算周期", 20, 2, 360, violet},
          {"MID", "特性参数1", 2, 1, 360, blue},
          {"LOW", "特性参数2", 2, 1, 360, brown}},
         {},
         {}},
        {T::MMV,
         "MMVSetting",
         1.0,
         {{"MMV", "周期", 55, 1, 1000, argb(0xFFFF9128)},
          {nullptr, "参数一", 22, 1, 1000, argb(0xFF1CBEDC)}},
         {},
         {}},
        {T::SAR,
         "SARSetting",
         1.0,
         {{nullptr, "步长", 2, 1, 20, fuchsia},
          {nullptr, "极限值", 20, 1, 50, orchid},
          {nullptr, "计算周期", 4, 1, 360, orchid}},
         {},
         {}},
        {T::BBI,
         "BBISetting",
         1.0,
         {{"BBI", "M1", 12, 2, 360, argb(0xFFFF9128)},
          {nullptr, "M2", 3, 2, 360, argb(0xFFFF9128)},
          {nullptr, "M3", 6, 2, 360, argb(0xFFFF9128)},
          {nullptr, "M4", 24, 2, 360, argb(0xFFFF9128)}},
         {},
         {}},
        {T::PBX,
         "PBXSetting",
         1.0,
         {{"周期1", "周期1", 4, 2, 360, yellow},
          {"周期2", "周期2", 6, 2, 360, lightGreen},
          {"周期3", "周期3", 9, 2, 360, limeGreen},
          {"周期4", "周期4", 13, 2, 360, skyBlue},
          {"周期5", "周期5", 18, 2, 360, orchid},
          {"周期6", "周期6", 24, 2, 360, violet}},
         {},
         {}},
        {T::TCPOINT,
         "TcPointSetting",
         1.0,
         {{"线宽1", nullptr, 4, 2, 90, argb(0xFF5EF247)},
          {"线宽2", nullptr, 6, 2, 90, argb(0xFF5EF247)},
          {"线宽3", nullptr, 9, 2, 90, argb(0xFF3F7AFF)},
          {"线宽4", nullptr, 13, 2, 90, argb(0xFF3F7AFF)},
          {"线宽5", nullptr, 18, 2, 90, argb(0xFF9B44E1)},
          {"线宽6", nullptr, 24, 2, 90, argb(0xFF9B44E1)}},
         {},
         {}},
        {T::EXPMA,
         "EXPMASetting",
         1.0,
         {{"周期1", "周期1", 5, 2, 360, brown},
          {"周期2", "周期2", 10, 2, 360, orange},
          {"周期3", "周期3", 20, 2, 360, violet},
          {"周期4", "周期4", 60, 2, 360, limeGreen}},
         {},
         {}},
        {T::SMMA,
         "SMMASetting",
         1.0,
         {{"JAW", "参数1", 13, 2, 360, orange},
          {"TEETH", "参数2", 8, 2, 360, brown},
          {"LIPS", "参数3", 5, 2, 360, orchid},
          {nullptr, "参数4", 3, 2, 360, blue}},
         {},
         {}},
        {T::WMA,
         "WMASetting",
         1.0,
         {{"WMA1", "周期", 14, 2, 360, yellow},
          {"WMA2", nullptr, 14, 2, 360, brown},
          {"WMA3", nullptr, 14, 2, 360, fuchsia},
          {"WMA4", nullptr, 14, 2, 360, blue}},
         {},
         {}},
        {T::RAIL,
         "RAILSetting",
         1.0,
         {{"MA_COLSE", "周期", 28, 2, 360, argb(0xFFFF7700)},
          {"MA_HIGH", nullptr, 28, 2, 360, argb(0xFF16D8E5)},
          {"MA_LOW", nullptr, 28, 2, 360, argb(0xFF3F7AFF)}},
         {},
         {}},
        {T::SMA,
         "SMASetting",
         1.0,
         {{"SMA", "周期", 20, 1, 360, argb(0xFF9B44E1)},
          {nullptr, "权重", 1, 1, 360, argb(0xFF3F7AFF)}},
         {},
         {}},
        {T::EMA,
         "EMASetting",
         1.0,
         {{"EMA", "周期", 20, 1, 360, orange}, {nullptr, "权重", 1, 1, 360, skyBlue}},
         {},
         {}},
        {T::VPC,
         "VPCSetting",
         1.0,
         {{"支撑线", "统计周期", 10, 4, 30, fall}, {"阻力线", "最大支撑线/阻力线", 5, 1, 10, rise}},
         {},
         {}},
        {T::PPS,
         "PPSSetting",
         1.0,
         {{"P", "数量", 15, 1, 30, orange},
          {"S1/R1", nullptr, 0, 0, 2, fall},
          {"S2/R2", nullptr, 0, 0, 0, orchid},
          {"S3/R3", nullptr, 0, 0, 0, rise}},
         {"周期"},
         {"日", "周", "月"}},
        {T::VP,
         "VPSetting",
         1.0,
         {{"线1", "范围", 150, 10, 500, blue},
          {"线2", "数量", 24, 5, 100, orange},
          {"线3", "价值区域", 70, 0, 100, violet}},
         {},
         {}},
        {T::LSO,
         "LSOSetting",
         1.0,
         {{"空单", nullptr, 0, none, none, fall}, {"多单", nullptr, 0, none, none, rise}},
         {},
         {}},
        {T::PINBAR,
         "PINBARSetting",
         1.0,
         {{"UP", "数目", 15, 1, 50, rise}, {"DOWN", nullptr, 15, 1, 50, fall}},
         {},
         {}},
        {T::SPT,
         "SPTSetting",
         3.0,
         {{"UP", "周期", 20, 1, 360, rise}, {"DOWN", "权重", 3, 1, 360, fall}},
         {},
         {}},

        {T::TradeVolume,
         "TradeVolSetting",
         1.0,
         {{"MA", "移动平均周期", 5, 1, 1000, orange}},
         {},
         {}},
        {T::MACD,
         "MACDSetting",
         1.0,
         {{"DIF", "短周期", 12, 2, 360, orange},
          {"DEA", "长周期", 26, 2, 360, skyBlue},
          {nullptr, "移动平均周期", 9, 2, 360, orchid}},
         {},
         {}},
        {T::KDJ,
         "KDJSetting",
         1.0,
         {{"K", "计算周期", 9, 2, 90, orange},
          {"D", "移动平均周期", 3, 2, 30, skyBlue},
          {"J", "移动平均周期", 3, 2, 30, orchid},
          {"超买", "超买", 80, -200, 200, overbought},
          {"超卖", "超卖", 20, -200, 200, oversold}},
         {},
         {}},
        {T::CCI, "CCISetting", 1.0, {{"CCI", "计算周期", 14, 2, 360, orange}}, {}, {}},
        {T::RSI,
         "RSISetting",
         1.0,
         {{"RSI1", "计算周期1", 7, 2, 120, orange},
          {"RSI2", "计算周期2", 14, 2, 250, skyBlue},
          {"RSI3", "计算周期3", 21, 2, 500, orchid},
          {"超买", "超买", 80, 0, 100, overbought},
          {"超卖", "超卖", 20, 0, 100, oversold}},
         {},
         {}},
        {T::RS,
         "RSSetting",
         1.0,
         {{"RS1", "计算周期", 5, 2, 120, orange}, {"RS2", "计算周期", 14, 2, 120, skyBlue}},
         {},
         {}},
        {T::OBV, "OBVSetting", 1.0, {{"OBV", nullptr, 0, none, none, orange}}, {}, {}},
        {T::ABV,
         "ABVSetting",
         1.0,
         {{"OBV", "", 0, 0, 0, orange},
          {"ABV1", "周期1", 12, 2, 360, skyBlue},
          {"ABV2", "周期2", 26, 2, 360, orchid}},
         {},
         {}},
        {T::DKX,
         "DKXSetting",
         1.0,
         {{"DKX", "", 0, 0, 0, orange}, {"MADKX", "周期", 10, 2, 360, skyBlue}},
         {},
         {}},
        {T::DMA,
         "DMASetting",
         1.0,
         {{"DMA", "短期参数", 12, 2, 360, orange},
          {"AMA", "长期参数", 50, 2, 360, skyBlue},
          {nullptr, "AMA周期", 14, 2, 360, orchid}},
         {},
         {}},
        {T::DMI,
         "DMISetting",
         1.0,
         {{"DI1", "计算周期", 14, 2, 360, orange},
          {"DI2", "计算周期", 6, 2, 360, skyBlue},
          {"ADX", nullptr, 14, 2, 360, orchid},
          {"ADXB", nullptr, 6, 2, 360, violet}},
         {},
         {}},
        {T::ASI,
         "ASISetting",
         1.0,
         {{"ASI", "参数1", 26, 5, 360, orange}, {"ASIMA", "参数2", 10, 2, 360, skyBlue}},
         {},
         {}},
        {T::ROC,
         "ROCSetting",
         1.0,
         {{"ROC", "计算周期", 12, 2, 360, orange}, {"ROCMA", "计算周期", 6, 2, 360, skyBlue}},
         {},
         {}},
        {T::ATR, "ATRSetting", 1.0, {{"ATR", "计算周期", 14, 1, 360, orange}}, {}, {}},
        {T::TRIX,
         "TRIXSetting",
         1.0,
         {{"TRIX", "周期", 12, 2, 360, orange}, {"TRIXMA", "周期", 20, 2, 360, skyBlue}},
         {},
         {}},
        {T::VR,
         "VRSetting",
         1.0,
         {{"VR", "周期", 26, 2, 360, orange},
          {"超买", "超买", 200, 2, 500, overbought},
          {"超卖", "超卖", 100, 2, 500, oversold}},
         {},
         {}},
        {T::SI,
         "SISetting",
         1.0,
         {{"SI", nullptr, 1, 1, 1, orange}, {nullptr, nullptr, 1, 1, 1, skyBlue}},
         {},
         {}},
        {T::DKBY,
         "DKBYSetting",
         1.0,
         {{"BUY", "BUY周期", 13, 2, 360, orange},
          {"SELL", "SELL周期", 21, 2, 360, skyBlue},
          {nullptr, "权重参数", 8, 2, 360, orchid}},
         {},
         {}},
        {T::OSMA,
         "OSMASetting",
         1.0,
         {{nullptr, "信号时间段", 9, 2, 3650, argb(0xFFFF9128)},
          {nullptr, "慢速时间段", 26, 2, 3650, argb(0xFF1CBEDC)},
          {nullptr, "快速时间段", 12, 2, 3650, argb(0xFF9B7DE1)}},
         {},
         {}},
        {T::RZMA,
         "RZMASetting",
         1.0,
         {{"周期1", "周期1", 14, 2, 360, orange},
          {"周期2", "周期2", 34, 2, 360, skyBlue},
          {"周期3", "周期3", 34, 2, 360, orchid}},
         {},
         {}},
        {T::WTC,
         "WTCSetting",
         1.0,
         {{"WT", "参数1", 10, 5, 50, rise},
          {"WTI", "参数2", 21, 5, 50, fall},
          {"WTI1", "信号值", 60, 0, 100, skin(&SkinMgr::KLineBlue, 150)}},
         {},
         {}},
        {T::CMW,
         "CMWSetting",
         1.0,
         {{"线1", "周期1", 22, 1, 40, orange},
          {"线2", "周期2", 20, 1, 40, skyBlue},
          {"柱体1", "周期3", 50, 1, 80, orchid},
          {"柱体2", "系数", 2, 1, 5, gray}},
         {},
         {}},
    };
    // The reference is to static storage, so callers may keep addresses of entries without copying
    // them.
    return table;
}

// Maps a type's position to its entry, so that a lookup is one array access instead of a search
// through the table. The lambda runs once, on the first call, and itself brings tables() into
// being, so no separate set-up call is needed.
const std::array<const IndicatorSettingTable*, kIndicatorTypeCount>& byType() {
    static const auto index = [] {
        // The empty braces set each pointer to null. Without them a type that has no entry would
        // read an indeterminate address, and settingTable() could not report it as missing.
        std::array<const IndicatorSettingTable*, kIndicatorTypeCount> out{};
        // The loop variable has to be a reference: its address is stored, and the address of a
        // copy would be dead after the iteration.
        for (const IndicatorSettingTable& table : tables())
            out[static_cast<std::size_t>(position(table.type))] = &table;
        return out;
    }();
    return index;
}

}  // namespace

// Returns null when no entry carries the type, so the result needs a test before use. A position
// outside the array is not caught here; a negative one would turn into a huge index through the
// cast. The pointer may be kept, since the table stays in place for the rest of the run.
const IndicatorSettingTable* settingTable(IndicatorType type) {
    return byType()[static_cast<std::size_t>(position(type))];
}

// Returns one packed colour for each row, so element i belongs to table.lines[i]. The first call
// for a type resolves and stores the list, and later calls return it without asking the skin
// again. The slot depends on table.type alone: another table with the same type would get the
// colours of the first. The span points into the stored vector and stays valid as long as this
// object lives, because a filled slot is not filled again.
std::span<const std::uint32_t> IndicatorDefaultColors::colors(const IndicatorSettingTable& table) {
    auto& slot = byType_[static_cast<std::size_t>(position(table.type))];
    // Tests whether the slot was ever filled, not whether its list has elements. A table without
    // rows would store an empty list and still count as done.
    if (!slot) {
        std::vector<std::uint32_t> list;
        for (const LineDefaults& line : table.lines) {
            // A fixed value already has the packed form that rgba() gives below, so it goes in
            // unchanged.
            if (!line.color.skin) {
                list.push_back(line.color.argb);
                continue;
            }
            QColor colour = line.color.skin();
            // Acts on the local copy of the colour. The third row of WTC passes 150, so its blue
            // is stored with alpha 150 of 255, about 59 % opaque; the other skin rows pass -1 and
            // keep the alpha the getter returned.
            if (line.color.alpha >= 0) colour.setAlpha(line.color.alpha);
            // rgba() keeps the alpha in the top byte. rgb() would report the colour as opaque and
            // lose the alpha set above.
            list.push_back(colour.rgba());
        }
        // The slot is filled only once the list is complete. If a getter or an allocation threw
        // midway, the slot would stay empty and the next call would start again.
        slot = std::move(list);
    }
    return *slot;
}

}  // namespace quillon
