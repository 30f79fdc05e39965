/*
 * Checks which quote columns a tab starts with and how a chosen set is stored, completed and read
 * back. The tests go through static calls of GlobalMarketData that take a tab and keep its columns
 * as a JSON list in UserDefault, under a key ending in the tab's name. Missing defaults are filled
 * in when a choice is saved, not when it is loaded, so a list written straight into UserDefault
 * comes back no longer than it was.
 */
#include "app/DataBase/tests/quotelist/quote_list_test_support.h"
#include "app/PCData/user_default.h"

namespace quillon::quotelist_test {
namespace {

// Fills in nothing but the Chinese name, so the name alone has to select both the default columns
// and the stored key.
StockTypeItem tab(const char* name) {
    StockTypeItem item;
    item.strNameCN = name;
    return item;
}

std::vector<std::string> names(const std::vector<ListHeadItem>& columns) {
    std::vector<std::string> out;
    for (const auto& column : columns)
        out.push_back(column.name);
    return out;
}

using QuoteColumns = QuoteListWindow;

TEST_F(QuoteColumns, DefaultsPerTab) {
    const std::vector<std::string> base = {"品种", "代码", "当前价", "涨跌",   "幅度",   "买价",
                                           "卖价", "昨收", "开盘价", "最高价", "最低价", "成交量"};
    // Five more columns on top of the base twelve make 17. The cases below hold references to
    // these two vectors, so both must outlive the loop.
    std::vector<std::string> futures = base;
    futures.insert(futures.end(), {"持仓", "日增", "今结", "成交额", "沉淀资金"});
    const struct {
        const char* tab;
        const std::vector<std::string>& columns;
    } cases[] = {{"国内期货", futures}, {"自选", futures}, {"外汇", base}, {"国内期权", base}};
    for (const auto& c : cases) {
        const auto columns = GlobalMarketData::loadTitle(tab(c.tab));
        EXPECT_EQ(names(columns), c.columns) << c.tab;
        EXPECT_TRUE(std::all_of(columns.begin(), columns.end(), [](const ListHeadItem& column) {
            return column.visible;
        })) << c.tab;
    }
    auto& model = GlobalMarketData::GetInstance();
    EXPECT_EQ(model.getTitleCount(), 17);  // the watch-list tab
    // Leaving the watch-list tab drops the five futures columns: 17 - 5 = 12.
    model.iCurType = 1;
    EXPECT_EQ(model.getTitleCount(), 12);
}

TEST_F(QuoteColumns, SavingKeepsTheOrderAndAppendsTheMissingDefaultsHidden) {
    // Two columns go in and 17 are stored: the given two keep their order and flags, then the
    // other 15 follow in default order.
    GlobalMarketData::setTitle(tab("自选"),
                               std::vector<ListHeadItem>{{"代码", true}, {"品种", false}});
    EXPECT_EQ(UserDefault::GetStringForKey("quoteTitle5-自选"),
              R"([{"name":"代码","visible":true},{"name":"品种","visible":false},)"
              R"({"name":"当前价","visible":false},{"name":"涨跌","visible":false},)"
              R"({"name":"幅度","visible":false},{"name":"买价","visible":false},)"
              R"({"name":"卖价","visible":false},{"name":"昨收","visible":false},)"
              R"({"name":"开盘价","visible":false},{"name":"最高价","visible":false},)"
              R"({"name":"最低价","visible":false},{"name":"成交量","visible":false},)"
              R"({"name":"持仓","visible":false},{"name":"日增","visible":false},)"
              R"({"name":"今结","visible":false},{"name":"成交额","visible":false},)"
              R"({"name":"沉淀资金","visible":false}])");
    const auto loaded = GlobalMarketData::loadTitle(tab("自选"));
    ASSERT_EQ(loaded.size(), 17u);
    EXPECT_EQ(loaded[0], (ListHeadItem{"代码", true}));
    EXPECT_EQ(loaded[1], (ListHeadItem{"品种", false}));
    EXPECT_EQ(names(GlobalMarketData::getVisibleTitle(tab("自选"))),
              std::vector<std::string>{"代码"});
    // Other lists keep their own columns.
    EXPECT_EQ(GlobalMarketData::loadTitle(tab("外汇")).size(), 12u);
}

TEST_F(QuoteColumns, AStoredListIsUsedAsItIsAndABrokenOneGivesTheDefaults) {
    Posts posts({topics::kShowLog});
    // The third entry has no name, so it is logged and dropped; the two good ones are kept.
    UserDefault::SetStringForKey(
        "quoteTitle5-外汇",
        R"([{"name":"当前价","visible":true},{"name":"品种","visible":false},{"visible":true}])");
    EXPECT_EQ(GlobalMarketData::loadTitle(tab("外汇")),
              (std::vector<ListHeadItem>{{"当前价", true}, {"品种", false}}));
    EXPECT_TRUE(posts.logged("quoteTitle5-外汇 holds a column without a name"));

    // The text breaks off inside an object and does not parse, so nothing of it is used.
    UserDefault::SetStringForKey("quoteTitle5-外汇", R"([{"name":"当前价")");
    EXPECT_EQ(GlobalMarketData::loadTitle(tab("外汇")).size(), 12u);
    EXPECT_TRUE(posts.logged("quoteTitle5-外汇 is not a JSON list"));
}

}  // namespace
}  // namespace quillon::quotelist_test
