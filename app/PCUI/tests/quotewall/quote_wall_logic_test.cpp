// The quote wall's rules apart from its widgets: the sort key of each column title, the sort
// cycle, the tile grid, the subclass picker's size, name cutting and the keyboard selection.
#include <gtest/gtest.h>

#include <vector>

#include "app/PCUI/quotewall/quote_wall_logic.h"

namespace quillon {
namespace {

// Only 幅度 depends on the other two arguments: with futureSort set, close type 0 gives
// prevSettlement, 2 gives curOpen and 1 gives percent; without it the close type is ignored and
// the key stays percent. A title with no sort key gives none.
TEST(QuoteWallLogic, ColumnTitlesMapToTheServerSortKeys) {
    const struct {
        const char* title;
        bool futureSort;
        std::int64_t closeType;
        SortType key;
    } cases[] = {
        {"当前价", false, 0, SortType::price}, {"当前价", true, 0, SortType::price},
        {"幅度", false, 0, SortType::percent}, {"幅度", true, 0, SortType::prevSettlement},
        {"幅度", true, 2, SortType::curOpen},  {"幅度", true, 1, SortType::percent},
        {"幅度", false, 2, SortType::percent}, {"成交额", false, 0, SortType::futuTurnover},
        {"成交量", true, 1, SortType::volume}, {"代码", false, 0, SortType::none},
        {"涨跌", false, 0, SortType::none},    {"品种", true, 0, SortType::none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sortTypeForTitle(c.title, c.futureSort, c.closeType), c.key)
            << c.title << " futures " << c.futureSort << " base " << c.closeType;
    // The key's position is its number on the wire.
    EXPECT_EQ(static_cast<int>(SortType::price), 0);
    // An enumerator inserted or moved ahead of these would shift their numbers, and a request
    // would then ask for a different sort.
    EXPECT_EQ(static_cast<int>(SortType::prevSettlement), 3);
    EXPECT_EQ(static_cast<int>(SortType::volume), 5);
}

// One state object runs through all the steps, so their order matters: each row is the result of
// one more setNextState, and the fourth shows the cycle starting again at down.
TEST(QuoteWallLogic, ASortCyclesDownUpNoneAndKeepsItsArrowsInStep) {
    QuoteSortState state(SortType::price);
    const struct {
        bool down;
        bool up;
        SortDirection direction;
    } steps[] = {{true, false, SortDirection::down},
                 {false, true, SortDirection::up},
                 {false, false, SortDirection::none},
                 {true, false, SortDirection::down}};
    for (const auto& step : steps) {
        state.setNextState();
        EXPECT_EQ(state.bDown, step.down);
        EXPECT_EQ(state.bUp, step.up);
        EXPECT_EQ(state.eDirection, step.direction);
    }
    // The last step left the sort on down, so reset has something to clear; the sort type must
    // survive it.
    state.reset();
    EXPECT_FALSE(state.bDown || state.bUp);
    EXPECT_EQ(state.eDirection, SortDirection::none);
    EXPECT_EQ(state.eSortType, SortType::price);
}

// A further column appears only once its tile fits with a gap of at least 8: three tiles need 3 *
// 222 + 2 * 8 = 682, so 681 stays at two and its gap takes the spare 681 - 444 = 237. At 300 two
// full tiles do not fit, and they shrink to (300 - 8) / 2 = 146.
TEST(QuoteWallLogic, TheTileGridSpreadsTheSpareWidthOverTheGaps) {
    const struct {
        double width;
        int columns;
        double tile;
        double gap;
    } cases[] = {
        {451, 2, 222, 7}, {681, 2, 222, 237}, {682, 3, 222, 8},          {300, 2, 146, 8},
        {200, 1, 200, 8}, {222, 1, 222, 8},   {1136, 4, 222, 248.0 / 3},
    };
    for (const auto& c : cases) {
        const TileGrid grid = tileGrid(c.width, 222);
        EXPECT_EQ(grid.columns, c.columns) << c.width;
        EXPECT_DOUBLE_EQ(grid.tileWidth, c.tile) << c.width;
        EXPECT_DOUBLE_EQ(grid.gap, c.gap) << c.width;
        // With one column the gap counts zero times, so its 8 does not matter; the tolerance is
        // for gaps such as 248 / 3.
        EXPECT_NEAR(grid.columns * grid.tileWidth + (grid.columns - 1) * grid.gap, c.width, 1e-9)
            << "a row fills the width " << c.width;
    }
}

// Up to nine entries add 28 each to the height; from ten on it stays at 282, and every further ten
// begun add a width of 108.
TEST(QuoteWallLogic, TheSubclassPickerRunsInColumnsOfTen) {
    const struct {
        int entries;
        double width;
        double height;
    } cases[] = {{1, 108, 28},   {3, 108, 84},   {9, 108, 252},
                 {10, 108, 282}, {11, 216, 282}, {21, 324, 282}};
    for (const auto& c : cases) {
        const SubclassBox box = subclassBox(c.entries);
        EXPECT_EQ(box.width, c.width) << c.entries;
        EXPECT_EQ(box.height, c.height) << c.entries;
    }
}

// The limit counts characters, not UTF-8 bytes, and a name exactly at it stays whole. Thirteen
// characters with limit 12 keep eleven, then the dots.
TEST(QuoteWallLogic, NamesLongerThanTheLimitKeepOneLessAndDots) {
    EXPECT_EQ(cutName("一二三四五六七八九十甲乙", 12), "一二三四五六七八九十甲乙");
    EXPECT_EQ(cutName("一二三四五六七八九十甲乙丙", 12), "一二三四五六七八九十甲...");
    EXPECT_EQ(cutName("黄金九月合约主连", 9), "黄金九月合约主连");
    EXPECT_EQ(cutName("黄金九月合约主连续", 9), "黄金九月合约主连续");
    EXPECT_EQ(cutName("黄金九月合约主连续合", 9), "黄金九月合约主连...");
}

// -1 stands for no selection, and either key then takes row 0. A selection past the end is first
// brought back to the last row: 9 of 3 rows becomes 2, so Up gives 1. With no rows the result is
// -1.
TEST(QuoteWallLogic, ArrowKeysStayInsideTheRows) {
    const struct {
        int selected;
        bool down;
        int count;
        int next;
    } cases[] = {
        {-1, true, 5, 0},  {0, true, 5, 1},  {4, true, 5, 4}, {0, false, 5, 0}, {3, false, 5, 2},
        {-1, false, 5, 0}, {9, false, 3, 1}, {9, true, 3, 2}, {0, true, 0, -1}, {2, false, 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stepSelection(c.selected, c.down, c.count), c.next)
            << c.selected << (c.down ? " down " : " up ") << c.count;
}

}  // namespace
}  // namespace quillon
