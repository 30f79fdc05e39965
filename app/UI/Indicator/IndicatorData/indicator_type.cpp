/*
 * Keeps the fixed facts about each indicator type in one constant table and answers lookups from
 * it: stored text and back, display names, period text and catalogue group. The table is indexed
 * directly by a type's enum position, so row order matters and is checked at compile time. Names
 * that depend on the language bypass the table and are fetched from the text tables on each call.
 */
#include "app/UI/Indicator/IndicatorData/indicator_type.h"

#include <fmt/args.h>
#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "app/generated/l10n.h"

namespace quillon {
namespace {

struct TypeRow {
    IndicatorType type;
    // Must be unique: toString writes it after the prefix, and indicatorTypeFromString returns the
    // first row that matches.
    std::string_view value;
    // Whether this equals shortName matters: shownTypeName then takes the localised short name
    // instead of this text.
    std::string_view typeName;
    std::string_view shortName;
    // Empty for some types, such as TimeShare; the name maps keep the empty text as an entry.
    std::string_view longName;
    // {N} stands for the period of settings line N.
    std::string_view periods;
};

using T = IndicatorType;

// One row per type, in position order.
constexpr std::array<TypeRow, kIndicatorTypeCount> kRows{{
    {T::TimeShare, "TimeShare", "均线", "分时均线", "", ""},
    {T::TradeVolume, "TradeVolume", "成交量", "成交量", "", ""},
    {T::Tdcmp, "Tdcmp", "TD价差套利比较器", "TD价差套利比较器", "", ""},
    {T::MA, "MA", "MA", "MA", "移动平均线", "({0},{1},{2})"},
    {T::MACD, "MACD", "MACD", "MACD", "指数平滑移动平均线", "({0},{1},{2})"},
    {T::BOLL, "BOLL", "BOLL", "BOLL", "布林线", "({0},{1},{2})"},
    {T::KDJ, "KDJ", "KDJ", "KDJ", "随机指标", "({0},{1},{2})"},
    {T::CCI, "CCI", "CCI", "CCI", "顺势指标", "({0})"},
    {T::RSI, "RSI", "RSI", "RSI", "相对强弱指标", "({0},{1},{2})"},
    {T::RS, "RS", "RS", "RS", "相对强度指标", "({0},{1})"},
    {T::MMV, "MMV", "MMV", "MMV", "移中平均线", "({0}, {1})"},
    {T::SAR, "SAR", "SAR", "SAR", "停损点转向指标", "({0},{1},{2})"},
    {T::BBI, "BBI", "BBI", "BBI", "多空指数", "({0},{1},{2},{3})"},
    {T::PBX, "PBX", "PBX", "PBX", "瀑布线", "({0},{1},{2},{3},{4},{5})"},
    {T::OBV, "OBV", "OBV", "OBV", "累积能量线", ""},
    {T::ABV, "ABV", "ABV", "ABV", "主力进出指标", "({1},{2})"},
    {T::DKX, "DKX", "DKX", "DKX", "多空线", "({1})"},
    {T::DMA, "DMA", "DMA", "DMA", "平行线差指标", "({0},{1},{2})"},
    {T::DMI, "DMI", "DMI", "DMI", "趋向指标", "({0},{1})"},
    {T::ASI, "ASI", "ASI", "ASI", "振动升降指标", "({0},{1})"},
    {T::ROC, "ROC", "ROC", "ROC", "变动速率", "({0},{1})"},
    {T::TCPOINT, "TCPOINT", "TCPOINT", "TCAOI", "", ""},
    {T::ATR, "ATR", "ATR", "ATR", "真实波幅", "({0})"},
    {T::TRIX, "TRIX", "TRIX", "TRIX", "三重指数平滑平均线", "({0},{1})"},
    {T::VR, "VR", "VR", "VR", "成交量比率", "({0})"},
    {T::SI, "SI", "SI", "SI", "震荡指标", ""},
    {T::DKBY, "DKBY", "DKBY", "DKBY", "多空博弈", "({0},{1},{2})"},
    {T::OSMA, "OSMA", "OSMA", "OSMA", "移动平均振荡指标", "({2},{1},{0})"},
    {T::EXPMA, "EXPMA", "EXPMA", "EXPMA", "指数平均数指标", "({0},{1},{2},{3})"},
    {T::SMMA, "SMMA", "SMMA", "SMMA", "鳄鱼指标", "({0},{1},{2},{3})"},
    {T::WMA, "WMA", "WMA", "WMA", "加权移动平均线", "({0})"},
    {T::RAIL, "RAIL", "RAIL", "RAIL", "火车轨", "({0})"},
    {T::RZMA, "RZMA", "RZMA", "柯维共振", "", "({0},{1},{2})"},
    {T::SMA, "SMA", "SMA", "SMA", "简单移动平均线", "({0},{1})"},
    {T::EMA, "EMA", "EMA", "EMA", "平滑移动平均线", "({0})"},
    {T::VPC, "VPC", "VPC", "VPC", "变量枢轴通道", "({0},{1})"},
    {T::PPS, "PPS", "PPS", "PPS", "枢轴点", "({0},{1})"},
    {T::VP, "VP", "VP", "VP", "成交量分布图", "({0},{1},{2})"},
    {T::LSO, "LSO", "LSO", "多空挂单", "", ""},
    {T::PINBAR, "PINBAR", "PINBAR", "PinBar", "", "({0})"},
    {T::WTC, "WTC", "WTC", "WTC", "趋势反转指标", "({0},{1})"},
    {T::CMW, "CMW", "CMW", "CMW", "威廉指数", "({0},{1},{2},{3})"},
    {T::SPT, "SPT", "SPT", "SPT", "超级趋势指标", ""},
}};

// Guards the direct indexing in row(). It also catches a row missing from the end of the table:
// the zero-filled slot has type TimeShare, position 0, which does not match its index.
constexpr bool rowsInPositionOrder() {
    for (int i = 0; i < kIndicatorTypeCount; ++i)
        if (position(kRows[static_cast<std::size_t>(i)].type) != i) return false;
    return true;
}
static_assert(rowsInPositionOrder());

const TypeRow& row(IndicatorType type) {
    return kRows[static_cast<std::size_t>(position(type))];
}

template <std::size_t N>
bool contains(const std::array<IndicatorType, N>& list, IndicatorType type) {
    return std::find(list.begin(), list.end(), type) != list.end();
}

// The member pointer picks the column to read. The views refer to string literals in kRows, so
// they stay valid for the whole run.
std::map<IndicatorType, std::string_view> nameMap(std::string_view TypeRow::*name) {
    std::map<IndicatorType, std::string_view> names;
    for (const TypeRow& r : kRows)
        names.emplace(r.type, r.*name);
    return names;
}

constexpr std::string_view kTypePrefix = "IndicatorType.";
// Indexed by position(group), so the order must follow the IndicatorUIType enum.
constexpr std::array<std::string_view, 3> kUITypeNames{
    "IndicatorUIType_Enjoy", "IndicatorUIType_Main", "IndicatorUIType_Vice"};

}  // namespace

// Taking a long long lets the range be checked before the cast to the enum: 42 gives SPT, 43 gives
// nothing.
std::optional<IndicatorType> indicatorTypeAt(long long at) {
    if (at < 0 || at >= kIndicatorTypeCount) return std::nullopt;
    return static_cast<IndicatorType>(at);
}

std::string toString(IndicatorType type) {
    return std::string(kTypePrefix) + std::string(valueName(type));
}

// The match is exact and case-sensitive: "IndicatorType.MA" is cut to "MA" and found, while a bare
// "MA" fails at the prefix.
std::optional<IndicatorType> indicatorTypeFromString(std::string_view text) {
    if (!text.starts_with(kTypePrefix)) return std::nullopt;
    text.remove_prefix(kTypePrefix.size());
    for (const TypeRow& r : kRows)
        if (r.value == text) return r.type;
    return std::nullopt;
}

std::string toString(IndicatorUIType group) {
    return "IndicatorUIType." +
           std::string(kUITypeNames[static_cast<std::size_t>(position(group))]);
}

std::string_view valueName(IndicatorType type) {
    return row(type).value;
}
std::string_view getTypeName(IndicatorType type) {
    return row(type).typeName;
}

const std::map<IndicatorType, std::string_view>& IndicatorShortName() {
    // Built on the first call and then shared, so the returned reference stays valid.
    static const auto names = nameMap(&TypeRow::shortName);
    return names;
}

const std::map<IndicatorType, std::string_view>& IndicatorLongName() {
    static const auto names = nameMap(&TypeRow::longName);
    return names;
}

// The table holds member function pointers rather than texts, so the text is looked up at each
// call and not frozen at the first one.
std::string shownShortName(IndicatorType type) {
    // The types whose short names are Chinese; the rest read the same in every language.
    static constexpr std::pair<IndicatorType, QString (S::*)() const> kTexts[] = {
        {T::TimeShare, &S::indicatorShort_TimeShare},
        {T::TradeVolume, &S::indicatorShort_TradeVolume},
        {T::Tdcmp, &S::indicatorShort_Tdcmp},
        {T::RZMA, &S::indicatorShort_RZMA},
        {T::LSO, &S::indicatorShort_LSO}};
    for (const auto& [shown, text] : kTexts)
        if (shown == type) return (S().*text)().toStdString();
    return std::string(row(type).shortName);
}

std::string shownTypeName(IndicatorType type) {
    // Handled first because this row's type name and short name differ, so the comparison below
    // would return the Chinese type name in every language.
    if (type == T::TimeShare) return S().average().toStdString();
    const TypeRow& r = row(type);
    // TradeVolume has equal names and gets the localised short name; RZMA has a different short
    // name and stays "RZMA".
    return r.typeName == r.shortName ? shownShortName(type) : std::string(r.typeName);
}

// The numbers in the pattern are line indexes, so a type can skip or reorder lines. For ABV,
// "({1},{2})" with periods 5, 10, 20 gives "(10,20)"; OSMA lists its three lines backwards.
// Surplus periods are ignored.
std::string periodString2(IndicatorType type, std::span<const long long> linePeriods) {
    const std::string_view pattern = row(type).periods;
    if (pattern.empty()) return {};
    // The number of settings lines is known only at run time, so the arguments are collected in a
    // dynamic store.
    fmt::dynamic_format_arg_store<fmt::format_context> args;
    for (long long period : linePeriods)
        args.push_back(period);
    try {
        return fmt::vformat(pattern, args);
    } catch (const fmt::format_error&) {
        return {};  // a line the pattern names is missing
    }
}

bool IsInnerIndicator(IndicatorType type) {
    return contains(kInnerIndicatorTypes, type);
}
bool IsEnjoyIndicator(IndicatorType type) {
    return contains(vtEnjoyIndicatorType, type);
}

// Cuts across the chart lists: TimeShare and TCPOINT are main-chart types, RZMA and Tdcmp
// sub-chart ones.
bool invailidIndicator(IndicatorType type) {
    return type == T::TimeShare || type == T::RZMA || type == T::TCPOINT || type == T::Tdcmp;
}

IndicatorUIType uiTypeOf(IndicatorType type) {
    // Must be tested first, because the Enjoy types are also in the main or sub-chart list: VP
    // would otherwise come out as Main and WTC as Vice.
    if (IsEnjoyIndicator(type)) return IndicatorUIType::IndicatorUIType_Enjoy;
    return IsInnerIndicator(type) ? IndicatorUIType::IndicatorUIType_Main
                                  : IndicatorUIType::IndicatorUIType_Vice;
}

}  // namespace quillon
