/*
 * Pins the fixed facts about indicator types: positions, text forms, screen names, period texts
 * and the split into areas and groups. Each test runs a table of literals through the lookup
 * functions, and some also cover the whole range of types. Positions serve as keys in stored
 * settings, so a type that moves would no longer find its entries.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "app/UI/Indicator/IndicatorData/indicator_type.h"

namespace quillon {
namespace {

using T = IndicatorType;

// The text form carries the enumeration's name as a prefix, and reading it back requires that
// prefix: "MA" alone is refused.
TEST(IndicatorType, PositionsAndTextFormsAreFixed) {
    struct Case {
        int position;
        T type;
        const char* text;
    };
    const Case cases[] = {{0, T::TimeShare, "IndicatorType.TimeShare"},
                          {2, T::Tdcmp, "IndicatorType.Tdcmp"},
                          {3, T::MA, "IndicatorType.MA"},
                          {21, T::TCPOINT, "IndicatorType.TCPOINT"},
                          {32, T::RZMA, "IndicatorType.RZMA"},
                          {38, T::LSO, "IndicatorType.LSO"},
                          {42, T::SPT, "IndicatorType.SPT"}};
    for (const Case& c : cases) {
        EXPECT_EQ(position(c.type), c.position);
        EXPECT_EQ(indicatorTypeAt(c.position), c.type);
        EXPECT_EQ(toString(c.type), c.text);
    }
    // Covers the types missing from the table above: text and type must convert both ways for all
    // positions.
    for (int i = 0; i < kIndicatorTypeCount; ++i) {
        const T type = *indicatorTypeAt(i);
        EXPECT_EQ(indicatorTypeFromString(toString(type)), type) << i;
    }
    EXPECT_FALSE(indicatorTypeAt(-1));
    // Valid positions run from 0 to 42, so 43 is the first one past the end.
    EXPECT_FALSE(indicatorTypeAt(43));
    EXPECT_FALSE(indicatorTypeFromString("MA"));
    EXPECT_FALSE(indicatorTypeFromString("IndicatorType.XYZ"));
    EXPECT_EQ(toString(IndicatorUIType::IndicatorUIType_Main),
              "IndicatorUIType.IndicatorUIType_Main");
    EXPECT_EQ(position(IndicatorUIType::IndicatorUIType_Vice), 2);
}

TEST(IndicatorType, NamesOfTheScreens) {
    struct Case {
        T type;
        const char* typeName;
        const char* shortName;
        const char* longName;
    };
    // The three names are independent: TCPOINT is shown as TCAOI in its short form. An empty long
    // name is a valid entry, and at() would throw if the key were absent.
    const Case cases[] = {
        {T::TimeShare, "均线", "分时均线", ""}, {T::TradeVolume, "成交量", "成交量", ""},
        {T::MA, "MA", "MA", "移动平均线"},      {T::TCPOINT, "TCPOINT", "TCAOI", ""},
        {T::RZMA, "RZMA", "柯维共振", ""},      {T::LSO, "LSO", "多空挂单", ""},
        {T::PINBAR, "PINBAR", "PinBar", ""},    {T::CMW, "CMW", "CMW", "威廉指数"}};
    for (const Case& c : cases) {
        EXPECT_EQ(getTypeName(c.type), c.typeName);
        EXPECT_EQ(IndicatorShortName().at(c.type), c.shortName);
        EXPECT_EQ(IndicatorLongName().at(c.type), c.longName);
    }
    // One entry per type, so a new type needs a short and a long name, even if the latter is
    // empty.
    EXPECT_EQ(IndicatorShortName().size(), 43u);
    EXPECT_EQ(IndicatorLongName().size(), 43u);
}

// Periods are passed in line order, but the pattern decides which appear and where. OSMA's 9, 26,
// 12 reads "(12,26,9)", and ABV leaves out its first line. Types without a pattern, and lists too
// short for theirs, give an empty text.
TEST(IndicatorType, PeriodTextFollowsEachTypesPattern) {
    struct Case {
        T type;
        std::vector<long long> periods;
        const char* text;
    };
    const Case cases[] = {
        {T::MA, {5, 10, 20}, "(5,10,20)"},
        {T::MMV, {55, 22}, "(55, 22)"},       // a blank after the comma
        {T::OSMA, {9, 26, 12}, "(12,26,9)"},  // fast, slow, signal
        {T::ABV, {0, 12, 26}, "(12,26)"},
        {T::DKX, {0, 10}, "(10)"},
        {T::PBX, {4, 6, 9, 13, 18, 24}, "(4,6,9,13,18,24)"},
        {T::CCI, {-3}, "(-3)"},
        {T::OBV, {0}, ""},
        {T::SPT, {20, 3}, ""},
        {T::MA, {5}, ""},  // a line the pattern names is missing
    };
    for (const Case& c : cases)
        EXPECT_EQ(periodString2(c.type, c.periods), c.text) << valueName(c.type);
}

TEST(IndicatorType, AreasAndGroupsPartitionTheTypes) {
    // A union of 43 shows that no type is missing from both lists; the loop below shows that none
    // is in both.
    std::set<T> all(kInnerIndicatorTypes.begin(), kInnerIndicatorTypes.end());
    all.insert(kOutIndicatorTypes.begin(), kOutIndicatorTypes.end());
    EXPECT_EQ(all.size(), 43u);
    for (T type : kOutIndicatorTypes)
        EXPECT_FALSE(IsInnerIndicator(type));

    // The area and the group are separate properties: VP and WTC share the Enjoy group, but only
    // VP is an inner indicator.
    struct Case {
        T type;
        bool inner;
        IndicatorUIType group;
        bool invalid;
    };
    using G = IndicatorUIType;
    // The invalid flag follows neither: MA and TCPOINT agree in area and group and differ in it.
    const Case cases[] = {{T::MA, true, G::IndicatorUIType_Main, false},
                          {T::TimeShare, true, G::IndicatorUIType_Main, true},
                          {T::VP, true, G::IndicatorUIType_Enjoy, false},
                          {T::WTC, false, G::IndicatorUIType_Enjoy, false},
                          {T::CMW, false, G::IndicatorUIType_Enjoy, false},
                          {T::MACD, false, G::IndicatorUIType_Vice, false},
                          {T::Tdcmp, false, G::IndicatorUIType_Vice, true},
                          {T::RZMA, false, G::IndicatorUIType_Vice, true},
                          {T::TCPOINT, true, G::IndicatorUIType_Main, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsInnerIndicator(c.type), c.inner) << valueName(c.type);
        EXPECT_EQ(uiTypeOf(c.type), c.group) << valueName(c.type);
        EXPECT_EQ(invailidIndicator(c.type), c.invalid) << valueName(c.type);
    }
}

}  // namespace
}  // namespace quillon
