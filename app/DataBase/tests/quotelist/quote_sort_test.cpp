/*
 * Pins down how the model asks for sorted rows and what it accepts from replies written by hand. A
 * page of a service group is requested only when mapSortSize knows the group, and its reply fills
 * mapSortStock, keyed by row number, with a kGetSort post per row. The watch list needs no size:
 * it is sent and sorted whole. A typical test sets size and selection, sends a request, answers it
 * by index and compares rows(). Replies are checked against the latest request, so the order of
 * sending, clearing and answering matters.
 */
#include "app/DataBase/favorites/favorites_data.h"
#include "app/DataBase/tests/quotelist/quote_list_test_support.h"
#include "app/PCData/remind_data.h"

namespace quillon::quotelist_test {
namespace {

// The model over the fixture catalogue, built after it loaded; the watch list is a table.
class QuoteSort : public QuoteListWindow {
  protected:
    void SetUp() override {
        QuoteListWindow::SetUp();
        loadCatalogue();
        configure({{"sortList", "http://sort.test/sortList"},
                   {"sort", "http://sort.test/sort"},
                   {"sortFav", "http://sort.test/sortFav"}});
        // 自选 returns watchList_ and any other group is empty. The member is read when the model
        // asks, so it can be filled after syncFavorite() and refilled by a test.
        model().setWatchList({[] {
                                  return std::vector<std::string>{"自选", "贵金属"};
                              },
                              [this](const std::string& group) {
                                  return group == "自选" ? watchList_ : std::vector<StockInfo*>{};
                              }});
        model().syncFavorite();
        watchList_ = {stock("au2406.SHF"), stock("rb2410.SHF"), stock("EURUSD.FX")};
    }
    // Tab 2 is 国内期货: show-lists 主力, 上期所, 大商所.
    void select(int type, int list, const char* subclass = "全部") {
        // Plain assignments that send nothing. A test that selects again in a loop calls
        // clearSortData() itself to drop the rows of the case before.
        model().iCurType = type;
        model().iCurList = list;
        model().strCurSubclass = subclass;
    }
    // Keeps the row numbers as keys, so gaps and a first row above 0 show up in a comparison.
    std::map<int, std::string> rows() {
        std::map<int, std::string> out;
        for (const auto& [index, row] : model().mapSortStock)
            out[index] = row->strCodeMarket;
        return out;
    }
    // Builds the reply to a page request. `start` is the row of the first code and the others
    // follow one by one: start 40 with six codes covers rows 40 to 45.
    static std::string page(int start, const std::string& group,
                            std::initializer_list<const char*> codes) {
        Json list = Json::array();
        for (const char* code : codes)
            list.push_back({{"code", code}});
        return Json{{"status", "ok"}, {"start", start}, {"group", group}, {"list", list}}.dump();
    }

    std::vector<StockInfo*> watchList_;
};

TEST_F(QuoteSort, TabsAndGroupNames) {
    std::vector<std::string> tabs;
    for (const StockTypeItem* item : model().vtTabItem)
        tabs.push_back(item->strNameCN);
    // 自选 and 全球市场 come ahead of the three types in the fixture, which is why its first type is tab
    // 2.
    EXPECT_EQ(tabs, (std::vector<std::string>{"自选", "全球市场", "国内期货", "国内期权", "外汇"}));
    // The subclass 全部 adds nothing to the group name. 外汇, whose single list is itself called 全部,
    // is named by its tab alone.
    const struct {
        int type, list;
        const char* subclass;
        const char* group;
    } cases[] = {
        {2, 0, "全部", "国内期货.主力"},
        {2, 1, "贵金属", "国内期货.上期所.贵金属"},
        {4, 0, "全部", "外汇"},
        {3, 1, "豆类", "国内期权.大商所.豆类"},
    };
    for (const auto& c : cases) {
        select(c.type, c.list, c.subclass);
        EXPECT_EQ(model().getGroupName(), c.group);
    }
}

TEST_F(QuoteSort, GroupSizesAndTheirErrors) {
    // Set beforehand to show that a reply adds to the known sizes and does not replace them.
    model().mapSortSize["外汇"] = 7;
    model().requestSortList();
    ASSERT_EQ(sent_.size(), 1u);
    EXPECT_EQ(sent_[0].request.method, DataRequest::Method::get);
    EXPECT_EQ(sent_[0].request.url, "http://sort.test/sortList");
    EXPECT_TRUE(sent_[0].request.jsonHeaders);
    // The size of x is text and not a number, so that entry is left out while the one before it is
    // kept.
    reply(
        0, 200,
        R"({"status":"ok","list":[{"name":"国内期货.主力","size":100},{"name":"x","size":"1"}]})");
    EXPECT_EQ(model().mapSortSize,
              (std::map<std::string, std::int64_t>{{"国内期货.主力", 100}, {"外汇", 7}}));
    select(2, 0);
    EXPECT_EQ(model().getSortListSize(), 100);
    // 国内期货.上期所 was not in the reply, and a group without an entry counts as size 0.
    select(2, 1);
    EXPECT_EQ(model().getSortListSize(), 0);

    // Three failing replies follow, but only two error texts come out of them, the first being the
    // status sent by the service.
    Posts posts({topics::kAddRemindInfo});
    for (const char* body : {R"({"status":"busy"})", R"({"list":[]})"}) {
        model().requestSortList();
        reply(sent_.size() - 1, 200, body);
    }
    model().requestSortList();
    reply(sent_.size() - 1, 500, R"({"status":"busy"})");
    EXPECT_EQ(posts.errors(), (std::vector<std::string>{"busy", "unknow error"}));
}

TEST_F(QuoteSort, ShownRowsAskForTheirWindowOfTheGroup) {
    model().mapSortSize["国内期货.主力"] = 100;
    select(2, 0);
    EXPECT_FALSE(model().requestShownRows());  // no sort yet
    // Two steps from the unsorted state end at up, which the body below carries as reverse 1.
    model().vtSortState[static_cast<int>(SortType::volume)].setNextState();
    model().vtSortState[static_cast<int>(SortType::volume)].setNextState();
    // Rows 2 to 98 are shown, yet 0 to 99 is requested: the window is widened on both sides and
    // kept within the group, whose last row is 99.
    for (int row = 2; row <= 98; ++row)
        model().setVisibleIndex.insert(row);
    EXPECT_TRUE(model().requestShownRows());
    ASSERT_EQ(sent_.size(), 1u);
    const DataRequest& request = sent_[0].request;
    EXPECT_EQ(request.method, DataRequest::Method::post);
    EXPECT_EQ(request.url, "http://sort.test/sort");
    EXPECT_TRUE(request.jsonHeaders);
    EXPECT_EQ(request.body, R"({"type":5,"start":0,"end":99,"group":"国内期货.主力","reverse":1})");

    // Once every shown row arrived, nothing more is asked.
    for (int row = 2; row <= 98; ++row)
        model().mapSortStock[row] = stock("au2406.SHF");
    EXPECT_FALSE(model().requestShownRows());
    EXPECT_EQ(sent_.size(), 1u);
}

TEST_F(QuoteSort, AnUnknownGroupSendsNothing) {
    Posts posts({topics::kShowLog});
    // This group has no entry in mapSortSize, so the request is dropped and the log line is its
    // only trace.
    select(2, 1);
    model().requestQuoteSort(SortType::price, SortDirection::down, 0, 10);
    EXPECT_TRUE(sent_.empty());
    EXPECT_TRUE(posts.logged("no sort group 国内期货.上期所"));
}

TEST_F(QuoteSort, APageFillsItsRowsAndAnUnknownCodeLeavesAGap) {
    Posts posts({topics::kGetSort, topics::kShowLog});
    model().mapSortSize["国内期货.主力"] = 100;
    select(2, 0);
    model().requestQuoteSort(SortType::percent, SortDirection::down, 40, 45);
    ASSERT_EQ(sent_.size(), 1u);
    // Six codes answer rows 40 to 45. The unknown nope.SHF is the fourth, so row 43 stays empty
    // and the codes behind it are not moved up.
    reply(0, 200,
          page(40, "国内期货.主力",
               {"au2406.SHF", "au2408.SHF", "rb2410.SHF", "nope.SHF", "a2405.DCE", "i2409.DCE"}));
    EXPECT_EQ(rows(), (std::map<int, std::string>{{40, "au2406.SHF"},
                                                  {41, "au2408.SHF"},
                                                  {42, "rb2410.SHF"},
                                                  {44, "a2405.DCE"},
                                                  {45, "i2409.DCE"}}));
    // One post for each filled row, carrying the row number; the gap at 43 posts nothing.
    EXPECT_EQ(posts.count(topics::kGetSort), 5);
    EXPECT_EQ(posts.lastAs<int>(topics::kGetSort), 45);
    EXPECT_TRUE(posts.logged("quote no stock nope.SHF"));

    // A page of another group changes nothing.
    model().requestQuoteSort(SortType::percent, SortDirection::down, 0, 1);
    // The request was for 国内期货.主力, so the group 国内期货 does not match even though the start does.
    reply(1, 200, page(0, "国内期货", {"EURUSD.FX"}));
    EXPECT_FALSE(model().mapSortStock.contains(0));
}

TEST_F(QuoteSort, TheFiguresShownReadAsNumbers) {
    StockInfo& s = *stock("au2406.SHF");
    // 万 multiplies by 10,000 and 亿 by 100,000,000, so 20.00万 reads as 200000. Dashes, empty text,
    // trailing letters, nan and infinity all count as no figure, which keeps them out of
    // comparisons when rows are sorted.
    const struct {
        SortType type;
        std::string text;
        std::optional<double> value;
    } cases[] = {
        {SortType::percent, "+21.59%", 21.59},   {SortType::percent, "-0.01%", -0.01},
        {SortType::prevSettlement, "3.5%", 3.5}, {SortType::curOpen, "--", std::nullopt},
        {SortType::price, "3294", 3294},         {SortType::price, "1.08500", 1.085},
        {SortType::price, "--", std::nullopt},   {SortType::price, "", std::nullopt},
        {SortType::volume, "20.00万", 200000},   {SortType::volume, "1.5亿", 1.5e8},
        {SortType::volume, "1797", 1797},        {SortType::volume, "12x", std::nullopt},
        {SortType::price, "nan", std::nullopt},  {SortType::percent, "-inf%", std::nullopt},
    };
    for (const auto& c : cases) {
        // Sets all three texts at once, so a case need not say which of them its sort type reads.
        s.strPercent = s.strPrice = s.strVolume = c.text;
        const auto got = GlobalMarketData::shownValue(s, c.type);
        // Stops the test on a mismatch, because the comparison below would otherwise read an empty
        // optional.
        ASSERT_EQ(got.has_value(), c.value.has_value()) << c.text;
        if (got) {
            EXPECT_DOUBLE_EQ(*got, *c.value) << c.text;
        }
    }
}

TEST_F(QuoteSort, AnAnswerTakesTheOrderOfTheFiguresShownAndRowsWithoutOneKeepTheirPlaces) {
    // The service sorted by its figures of a moment ago; the rows show newer ones.
    const std::vector<std::pair<const char*, const char*>> shown = {{"au2406.SHF", "+3.00%"},
                                                                    {"au2408.SHF", "+1.00%"},
                                                                    {"rb2410.SHF", "--"},
                                                                    {"a2405.DCE", "+2.00%"},
                                                                    {"i2409.DCE", "-1.00%"}};
    for (const auto& [code, percent] : shown)
        stock(code)->strPercent = percent;
    model().mapSortSize["国内期货.主力"] = 100;
    select(2, 0);
    // rb2410 has no figure and holds the place the answer gave it: third, row 12, for down, and
    // fifth, row 14, for up. The others are ordered around it. For down, 3 and 2 take rows 10 and
    // 11, then 1 and -1 take rows 13 and 14.
    const struct {
        SortDirection direction;
        std::vector<const char*> answer;
        std::map<int, std::string> rows;
    } cases[] = {
        {SortDirection::down,
         {"au2408.SHF", "au2406.SHF", "rb2410.SHF", "i2409.DCE", "a2405.DCE"},
         {{10, "au2406.SHF"},
          {11, "a2405.DCE"},
          {12, "rb2410.SHF"},
          {13, "au2408.SHF"},
          {14, "i2409.DCE"}}},
        {SortDirection::up,
         {"au2406.SHF", "i2409.DCE", "a2405.DCE", "au2408.SHF", "rb2410.SHF"},
         {{10, "i2409.DCE"},
          {11, "au2408.SHF"},
          {12, "a2405.DCE"},
          {13, "au2406.SHF"},
          {14, "rb2410.SHF"}}},
    };
    for (const auto& c : cases) {
        // Removes the rows of the previous case; clearing sent_ as well makes the next request
        // number 0 again.
        model().clearSortData();
        sent_.clear();
        model().requestQuoteSort(SortType::percent, c.direction, 10, 14);
        ASSERT_EQ(sent_.size(), 1u);
        // Written out here because page() takes an initializer_list, which cannot be made from the
        // vector in the case.
        Json list = Json::array();
        for (const char* code : c.answer)
            list.push_back({{"code", code}});
        reply(0, 200,
              Json{{"status", "ok"}, {"start", 10}, {"group", "国内期货.主力"}, {"list", list}}
                  .dump());
        EXPECT_EQ(rows(), c.rows);
    }
}

TEST_F(QuoteSort, GroupSizesOutOfRangeAreRefused) {
    model().requestSortList();
    // Only f survives: 0 is a valid size, while negative numbers and 1000001 are refused.
    // 18446744073709551615 would turn into -1 if forced into a signed 64-bit integer, and 1e300
    // fits no integer type.
    reply(0, 200,
          R"({"status":"ok","list":[{"name":"a","size":-9223372036854775808},)"
          R"({"name":"b","size":-1},{"name":"c","size":18446744073709551615},)"
          R"({"name":"d","size":1e300},{"name":"e","size":1000001},{"name":"f","size":0}]})");
    EXPECT_EQ(model().mapSortSize, (std::map<std::string, std::int64_t>{{"f", 0}}));
}

TEST_F(QuoteSort, APageIsTakenOnlyFromItsFirstRowAndOnlyForTheRowsAsked) {
    model().mapSortSize["国内期货.主力"] = 100;
    select(2, 0);
    // The start is kept as text and pasted into the JSON, so it can lie outside the range of int.
    // Even 41, a row that was asked for, is refused, since a page has to begin at the first row
    // requested.
    const struct {
        const char* start;
        std::map<int, std::string> rows;
    } cases[] = {
        {"2147483647", {}}, {"4294967336", {}},  // 40 in its low 32 bits
        {"-1", {}},         {"41", {}},         {"40", {{40, "au2406.SHF"}, {41, "au2408.SHF"}}},
    };
    for (const auto& c : cases) {
        model().clearSortData();
        sent_.clear();
        model().requestQuoteSort(SortType::percent, SortDirection::down, 40, 41);
        ASSERT_EQ(sent_.size(), 1u);
        // Three codes come back for the two rows 40 and 41, so rb2410 is dropped even when the
        // start is right.
        reply(
            0, 200,
            std::string(R"({"status":"ok","group":"国内期货.主力","start":)") + c.start +
                R"(,"list":[{"code":"au2406.SHF"},{"code":"au2408.SHF"},{"code":"rb2410.SHF"}]})");
        EXPECT_EQ(rows(), c.rows) << c.start;
    }
}

TEST_F(QuoteSort, AFirstRowPastTheGroupsEndTakesNoRow) {
    model().mapSortSize["国内期货.主力"] = 100;
    select(2, 0);
    // The group ends at row 99, but the request still goes out. The reply below repeats the start
    // and group asked for, so the group's size is what keeps its codes out.
    model().requestQuoteSort(SortType::percent, SortDirection::down, 252, 260);
    ASSERT_EQ(sent_.size(), 1u);
    reply(0, 200, page(252, "国内期货.主力", {"au2406.SHF", "au2408.SHF", "rb2410.SHF"}));
    EXPECT_TRUE(rows().empty());
}

TEST_F(QuoteSort, ListsTheClientHoldsAreSortedWholeAndReversedForUp) {
    // The same answer is used for both directions. The test sets no prices, so the order of the
    // answer decides the rows, reversed for up.
    const struct {
        int type;
        SortDirection direction;
        std::map<int, std::string> rows;
    } cases[] = {
        {0, SortDirection::down, {{0, "rb2410.SHF"}, {1, "au2406.SHF"}, {2, "EURUSD.FX"}}},
        {0, SortDirection::up, {{0, "EURUSD.FX"}, {1, "au2406.SHF"}, {2, "rb2410.SHF"}}},
    };
    for (const auto& c : cases) {
        sent_.clear();
        model().clearSortData();
        select(c.type, 0);
        // The range 5 to 6 has no effect here: all three members are sent and rows 0 to 2 are
        // filled.
        model().requestQuoteSort(SortType::price, c.direction, 5, 6);
        ASSERT_EQ(sent_.size(), 1u);
        EXPECT_EQ(sent_[0].request.url, "http://sort.test/sortFav");
        // The body carries neither a range nor a direction, so the service answers in its down
        // order and the model does the turning.
        EXPECT_EQ(sent_[0].request.body,
                  R"({"type":0,"list":["au2406.SHF","rb2410.SHF","EURUSD.FX"]})");
        // gone.SHF is not in the catalogue. Unlike in a page, it leaves no gap: the three known
        // codes take rows 0, 1 and 2.
        reply(0, 200,
              R"({"status":"ok","list":[{"code":"rb2410.SHF"},{"code":"gone.SHF"},)"
              R"({"code":"au2406.SHF"},{"code":"EURUSD.FX"}]})");
        EXPECT_EQ(rows(), c.rows);
    }
}

// A list the terminal holds is sorted whole: rows without a figure ("--", no quote yet, a
// figure that is no number) go last in both directions, below negative figures.
TEST_F(QuoteSort, AWholeListPutsRowsWithoutAFigureLastInBothDirections) {
    const std::vector<std::pair<const char*, const char*>> shown = {
        {"au2406.SHF", "3.5"}, {"au2408.SHF", "--"}, {"rb2410.SHF", "-2"},
        {"a2405.DCE", "3.5"},  {"i2409.DCE", "nan"}, {"EURUSD.FX", "0"},
    };
    // Replaces the three instruments from SetUp with six, two of which have no usable figure.
    watchList_.clear();
    for (const auto& [code, price] : shown) {
        stock(code)->strPrice = price;
        watchList_.push_back(stock(code));
    }
    // The service ranked by its own figures of a moment ago, in its down order.
    const std::string answer =
        R"({"status":"ok","list":[{"code":"au2408.SHF"},{"code":"au2406.SHF"},)"
        R"({"code":"i2409.DCE"},{"code":"rb2410.SHF"},{"code":"a2405.DCE"},)"
        R"({"code":"EURUSD.FX"}]})";
    // Rows without a figure keep the order of the answer among themselves: "--" before "nan" for
    // down, and the other way round for up, where the answer is taken backwards. Zero and -2 are
    // real figures and stay ahead of them.
    const struct {
        SortDirection direction;
        std::vector<std::string> figures;
    } cases[] = {
        {SortDirection::down, {"3.5", "3.5", "0", "-2", "--", "nan"}},
        {SortDirection::up, {"-2", "0", "3.5", "3.5", "nan", "--"}},
    };
    for (const auto& c : cases) {
        sent_.clear();
        model().clearSortData();
        select(0, 0);
        model().requestQuoteSort(SortType::price, c.direction, 0, 5);
        ASSERT_EQ(sent_.size(), 1u);
        reply(0, 200, answer);
        std::vector<std::string> figures;
        for (const auto& [index, row] : model().mapSortStock) {
            // The rows must run from 0 without a gap, since only the figures are compared below.
            EXPECT_EQ(index, static_cast<int>(figures.size()));
            figures.push_back(row->strPrice);
        }
        EXPECT_EQ(figures, c.figures) << static_cast<int>(c.direction);
    }
}

TEST_F(QuoteSort, ALateReplyForAnOlderSortIsIgnored) {
    model().mapSortSize["国内期货.主力"] = 100;
    select(2, 0);
    // Two requests are now open at once; they differ in direction only.
    model().requestQuoteSort(SortType::price, SortDirection::down, 0, 1);
    model().requestQuoteSort(SortType::price, SortDirection::up, 0, 1);
    // The newer request, number 1, is answered first. Both replies carry the same group and start,
    // so nothing in their text tells the old sort from the new; the model has to remember which
    // request was the latest.
    reply(1, 200, page(0, "国内期货.主力", {"a2405.DCE", "i2409.DCE"}));
    reply(0, 200, page(0, "国内期货.主力", {"au2406.SHF", "au2408.SHF"}));
    EXPECT_EQ(rows(), (std::map<int, std::string>{{0, "a2405.DCE"}, {1, "i2409.DCE"}}));

    // A change of list or sort makes the reply to the request before it stale too.
    select(0, 0);
    // Goes out as request 2 although no size is set, because the watch list does not need one.
    model().requestQuoteSort(SortType::volume, SortDirection::down, 0, 1);
    model().clearSortData();
    reply(2, 200, R"({"status":"ok","list":[{"code":"au2406.SHF"}]})");
    EXPECT_TRUE(model().mapSortStock.empty());
}

TEST_F(QuoteSort, SelectingByInstrument) {
    stock("au2408.SHF")->isMain = true;
    // The cases run in order on one model. The last expects tab 4 and list 0 only because
    // EURUSD.FX left them so, which means that moving it changes its expected values.
    const struct {
        const char* code;
        int type, list;
    } cases[] = {
        {"au2408.SHF", 2, 0},  // a main contract opens the main list
        {"i2409.DCE", 2, 2},
        {"EURUSD.FX", 4, 0},
        {"000300.SH", 4, 0},  // in no category: the selection stays
    };
    for (const auto& c : cases) {
        // A leftover subclass is put in each time to show that it is reset to 全部, even when tab
        // and list do not change.
        model().strCurSubclass = "黑色系";
        model().setInitStockInfo(stock(c.code));
        model().initTypeItemByStockInfo();
        EXPECT_EQ(model().iCurType, c.type) << c.code;
        EXPECT_EQ(model().iCurList, c.list) << c.code;
        EXPECT_EQ(model().strCurSubclass, "全部") << c.code;
    }
}

using WatchListTab = QuoteListWindow;

// Runs on the window's own favourites instead of the table that QuoteSort passes to setWatchList,
// so it covers the default link between the model and FavoritesData.
TEST_F(WatchListTab, ShowsTheWindowsWatchListGroups) {
    loadCatalogue();
    model().syncFavorite();
    const std::vector<std::string> groups = FavoritesData::GetInstance().getAllGroup();
    // Guards groups.front() below, and keeps two empty lists from passing as equal.
    ASSERT_FALSE(groups.empty());
    std::vector<std::string> lists;
    for (const auto& list : model().favTypeItem.vtListItem)
        lists.push_back(list->strShowName);
    EXPECT_EQ(lists, groups);
    // List 0 of the watch-list tab is the first group, so its members must be the ones
    // FavoritesData returns for that name, in the same order.
    model().iCurList = 0;
    std::vector<StockInfo*> members;
    FavoritesData::GetInstance().getStockByGroup(groups.front(), members);
    EXPECT_EQ(model().getStockInfoList(), members);
}

}  // namespace
}  // namespace quillon::quotelist_test
