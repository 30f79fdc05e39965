// The quote wall's table: the keyboard selection across changes of the rows, the header's sort
// cycle, the one-second requests for the sorted rows in view, locating an instrument.
#include <fmt/format.h>

#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>

#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/DataBase/trading/transaction_manager.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_startup.h"
#include "app/PCUI/quotewall/quote_wall_logic.h"
#include "app/PCUI/tests/quotewall/quote_wall_fixture.h"
#include "app/UI/common/basics/sync_scroll_controller_manager.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/horizontal_data_table.h"
#include "app/UI/common/controls/my_scrollbar.h"
#include "app/UI/common/tests/dialogs/manual_clock.h"

namespace quillon::quotewall_test {
namespace {

class QuoteTable : public QuoteWallWindow {
  protected:
    void SetUp() override {
        QuoteWallWindow::SetUp();
        loadCatalogue();
        configure({{"sort", "http://quote.test/sort"}, {"sortFav", "http://quote.test/sortFav"}});
    }
    void TearDown() override {
        for (QuoteSortState& state : model().vtSortState)
            state.reset();
        QuoteWallWindow::TearDown();
    }
    StockInfo* selectedAfter(int code, bool down = true) {
        Posts posts({topics::kSelectFuture});
        key(code, down);
        const auto selected = posts.lastAs<StockInfo*>(topics::kSelectFuture);
        return selected ? *selected : nullptr;
    }
    void clickHeader(QuoteListPanel& table, const std::string& title) {
        QuoteListTitleHead* cell = header(table, title);
        ASSERT_TRUE(cell) << title;
        QTest::mouseClick(cell, Qt::LeftButton);
        pump();
    }
    // A page of the sort service for rows first..last, alternating two instruments.
    static std::string pageReply(const std::string& group, int first, int last) {
        std::string rows;
        for (int i = first; i <= last; ++i)
            rows += fmt::format(R"({}{{"code":"{}"}})", i > first ? "," : "",
                                i % 2 ? "au2406.SHF" : "rb2410.SHF");
        return fmt::format(R"({{"status":"ok","group":"{}","start":{},"list":[{}]}})", group, first,
                           rows);
    }
    std::vector<std::string> sortBodies() const {
        std::vector<std::string> bodies;
        for (const auto& sent : sent_)
            if (sent.request.url == "http://quote.test/sort") bodies.push_back(sent.request.body);
        return bodies;
    }
};

TEST_F(QuoteTable, TheSelectionStartsAgainWhenTheRowsChange) {
    selectTab("国内期货", 1);  // 上期所
    QuoteListPanel* table = openTable();
    const auto shanghai = table->rows();
    ASSERT_GE(shanghai.size(), 4u);
    for (int i = 0; i < 4; ++i)
        key(Qt::Key_Down, true);
    ASSERT_EQ(table->selectedIndex(), 3);

    // A shorter list: the old selection lies beyond it, and the first Down takes the first row.
    selectTab("外汇");
    post(topics::kSwitchQuoteWall);
    pump();
    ASSERT_EQ(table->rows().size(), 2u);
    EXPECT_EQ(table->selectedIndex(), -1);
    Posts opened({topics::kOpenStockInfoInSel, topics::kCloseQuotePanel});
    key(Qt::Key_Return, false);
    EXPECT_EQ(opened.total(), 0) << "Enter with no selection does nothing";
    EXPECT_EQ(selectedAfter(Qt::Key_Down), table->rows()[0]);
    EXPECT_EQ(selectedAfter(Qt::Key_Down), table->rows()[1]);
    EXPECT_EQ(selectedAfter(Qt::Key_Down), table->rows()[1]) << "Down on the last row stays";

    // Search results are new rows too.
    post(topics::kQuoteWallSearch, topics::QuoteWallList(std::vector{shanghai[2], shanghai[0]}));
    pump();
    EXPECT_EQ(table->selectedIndex(), -1);
    EXPECT_EQ(selectedAfter(Qt::Key_Up), shanghai[2]) << "Up from none takes the first row";
    key(Qt::Key_Return, true);
    EXPECT_EQ(opened.total(), 0) << "Enter opens on key-up only";
    key(Qt::Key_Return, false);
    EXPECT_EQ(opened.names(),
              (std::vector<std::string>{"onOpenStockInfoInSel", "onCloseQuotePanel"}));
    EXPECT_EQ(opened.lastAs<StockInfo*>(topics::kOpenStockInfoInSel), shanghai[2]);
}

TEST_F(QuoteTable, HeaderClicksCycleOneSortAtATime) {
    selectTab("国内期货", 1);
    SettingData::GetInstance().futuColseTypeN = 0;
    QuoteListPanel* table = openTable();
    const QuoteSortState& price = model().vtSortState[static_cast<std::size_t>(SortType::price)];
    const QuoteSortState& settle =
        model().vtSortState[static_cast<std::size_t>(SortType::prevSettlement)];
    const struct {
        const char* title;
        bool priceDown, priceUp, settleDown, timer;
    } steps[] = {
        {"当前价", true, false, false, true},
        {"当前价", false, true, false, true},
        {"当前价", false, false, false, false},
        {"当前价", true, false, false, true},
        // Another column starts at descending and puts the old one off; in domestic futures the
        // change column sorts by the change from the settlement.
        {"幅度", false, false, true, true},
    };
    for (const auto& step : steps) {
        clickHeader(*table, step.title);
        EXPECT_EQ(price.bDown, step.priceDown) << step.title;
        EXPECT_EQ(price.bUp, step.priceUp) << step.title;
        EXPECT_EQ(settle.bDown, step.settleDown) << step.title;
        EXPECT_EQ(table->sortTimerActive(), step.timer) << step.title;
    }
    EXPECT_EQ(header(*table, "代码")->sortType(), SortType::none);
    EXPECT_EQ(header(*table, "成交量")->sortType(), SortType::volume);

    // Search results show no arrows and take no clicks.
    post(topics::kQuoteWallSearch, topics::QuoteWallList(table->rows()));
    pump();
    EXPECT_EQ(header(*table, "当前价")->sortType(), SortType::none);
    clickHeader(*table, "当前价");
    EXPECT_TRUE(settle.bDown);
}

// The change column sorts by the change from the settlement in domestic futures and by the
// percent elsewhere: a switch carries its sort to the key of the new category, so the arrow
// stays lit over the order the service gives; a price sort crosses the switch unchanged.
TEST_F(QuoteTable, ASortOnTheChangeColumnKeepsItsArrowLitAcrossCategories) {
    SettingData::GetInstance().futuColseTypeN = 0;
    selectTab("国内期货", 1);
    QuoteListPanel* table = openTable();
    clickHeader(*table, "幅度");
    clickHeader(*table, "幅度");  // ascending
    const struct {
        const char* tab;
        SortType key;
    } steps[] = {
        {"外汇", SortType::percent},
        {"国内期货", SortType::prevSettlement},
        {"外汇", SortType::percent},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.tab);
        selectTab(step.tab, step.tab == std::string("国内期货") ? 1 : 0);
        post(topics::kSwitchQuoteWall);
        pump();
        QuoteListTitleHead* change = header(*table, "幅度");
        ASSERT_TRUE(change);
        EXPECT_EQ(change->sortType(), step.key);
        ASSERT_TRUE(change->state());
        EXPECT_TRUE(change->state()->bUp);
        EXPECT_EQ(model().getSortState(), change->state()) << "one sort, the one lit";
        EXPECT_TRUE(table->sortTimerActive());
    }
    clickHeader(*table, "当前价");
    selectTab("国内期货", 1);
    post(topics::kSwitchQuoteWall);
    pump();
    ASSERT_TRUE(model().getSortState());
    EXPECT_EQ(model().getSortState()->eSortType, SortType::price);
    EXPECT_TRUE(header(*table, "当前价")->state()->bDown);
}

TEST_F(QuoteTable, TheTickAsksOnlyForRowsNewlyInViewThatHaveNoSortedRowYet) {
    selectTab("国内期货", 1);
    const std::string group = "国内期货.上期所";
    model().mapSortSize[group] = 300;
    QuoteListPanel* table = openTable();
    clickHeader(*table, "当前价");
    ASSERT_EQ(table->getCount(), 300);
    const std::set<int> shown = model().setVisibleIndex;
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(*shown.begin(), 0);
    // Each built row stands at its own place, one row pitch under the one before.
    for (const bool left : {true, false}) {
        QWidget* first = table->table()->builtCell(left, 0);
        QWidget* third = table->table()->builtCell(left, 2);
        ASSERT_TRUE(first && third);
        EXPECT_EQ(third->y() - first->y(), 2 * static_cast<int>(table->rowPitch()));
    }

    table->tick();
    table->tick();  // the same rows: nothing more
    const int last = *shown.rbegin();
    EXPECT_EQ(
        sortBodies(),
        (std::vector<std::string>{fmt::format(
            R"({{"type":0,"start":0,"end":{},"group":"{}","reverse":0}})", last + 5, group)}));

    // The answer fills the rows in view; later ticks find nothing missing and ask nothing.
    reply(sent_.size() - 1, 200, pageReply(group, 0, last + 5));
    pump();
    EXPECT_EQ(table->getStockInfoByIndex(1), stock("au2406.SHF"));
    for (int i = 0; i < 3; ++i)
        table->tick();
    EXPECT_EQ(sortBodies().size(), 1u) << "every row in view is in";

    // Scrolled to the end: the rows in view and five before them, up to the group's last row.
    table->table()->rightController()->jumpTo(1e9);
    pump();
    EXPECT_EQ(table->table()->horizontalView()->verticalScrollBar()->maximum(), 0)
        << "the scrolled block fits its area, so the two parts stay side by side";
    EXPECT_EQ(table->table()->leftController()->offset(),
              table->table()->rightController()->offset())
        << "both parts reach the same end";
    const std::set<int> end = model().setVisibleIndex;
    ASSERT_EQ(*end.rbegin(), 299);
    table->tick();
    ASSERT_EQ(sortBodies().size(), 2u);
    EXPECT_EQ(sortBodies()[1],
              fmt::format(R"({{"type":0,"start":{},"end":299,"group":"{}","reverse":0}})",
                          *end.begin() - 5, group));

    // Back at the top, among rows already received: the view changed, but nothing is missing.
    table->table()->rightController()->jumpTo(0);
    pump();
    ASSERT_EQ(*model().setVisibleIndex.begin(), 0);
    table->tick();
    table->tick();
    EXPECT_EQ(sortBodies().size(), 2u) << "the rows back in view were received before";
}

// The tick as the window's timer runs it: one page when the sort starts, then, with every row in
// view received and nothing scrolled, no request at all; search results are never sorted.
TEST_F(QuoteTable, ASortLeftOpenAsksTheServiceOnceAndASearchNever) {
    testing::ManualClock clock;
    clock.install();
    QuoteListPanel* table = nullptr;
    // The table's timer goes before the clock it runs on.
    const auto done = qScopeGuard([&] {
        delete table;
        UiTimers::setFactory(nullptr);
    });
    selectTab("国内期货", 1);
    const std::string group = "国内期货.上期所";
    model().mapSortSize[group] = 300;
    table = openTable();
    clickHeader(*table, "当前价");
    ASSERT_TRUE(table->sortTimerActive());
    clock.advance(std::chrono::milliseconds(999));
    EXPECT_TRUE(sortBodies().empty()) << "the first tick comes after a second";
    clock.advance(std::chrono::milliseconds(1));
    ASSERT_EQ(sortBodies().size(), 1u);
    clock.advance(std::chrono::seconds(3));
    EXPECT_EQ(sortBodies().size(), 1u) << "no second request while the first is out";
    reply(sent_.size() - 1, 200, pageReply(group, 0, *model().setVisibleIndex.rbegin() + 5));
    pump();
    clock.advance(std::chrono::seconds(5));
    EXPECT_EQ(sortBodies().size(), 1u) << "every row in view is in";

    // Search results stand in the sort's place: the timer runs on and asks nothing for them,
    // whatever their rows in view.
    post(topics::kQuoteWallSearch, topics::QuoteWallList(std::vector{stock("rb2410.SHF")}));
    pump();
    ASSERT_TRUE(table->searching());
    clock.advance(std::chrono::seconds(5));
    EXPECT_EQ(sortBodies().size(), 1u) << "a search asks nothing";
    // The search ends: its rows in view are those of the sort again, all received.
    post(topics::kQuoteWallSearch, topics::QuoteWallList());
    pump();
    clock.advance(std::chrono::seconds(5));
    EXPECT_EQ(sortBodies().size(), 1u);
}

// An answer the table cannot read leaves the rows it had.
TEST_F(QuoteTable, ABadSortAnswerLeavesTheRowsItHad) {
    selectTab("国内期货", 1);
    const std::string group = "国内期货.上期所";
    model().mapSortSize[group] = 300;
    QuoteListPanel* table = openTable();
    clickHeader(*table, "当前价");
    table->tick();
    const int last = *model().setVisibleIndex.rbegin();
    reply(sent_.size() - 1, 200, pageReply(group, 0, last + 5));
    pump();
    const std::map<int, StockInfo*> before = model().mapSortStock;
    ASSERT_EQ(before.size(), static_cast<std::size_t>(last + 6));
    const std::string start = R"({"status":"ok","group":")" + group + R"(","start":0,)";
    const struct {
        const char* what;
        std::string body;
    } bad[] = {
        {"broken JSON", start + R"("list":[{"code":"rb2410.SHF"})"},
        {"not an object", R"(["ok"])"},
        {"a list that is no list", start + R"("list":{"code":"rb2410.SHF"}})"},
        {"codes that are no texts", start + R"("list":[{"code":7},{"code":null},[]]})"},
        {"a start that is no number", R"({"status":"ok","group":")" + group +
                                          R"(","start":"0","list":[{"code":"rb2410.SHF"}]})"},
        {"another group",
         R"({"status":"ok","group":"x","start":0,"list":[{"code":"rb2410.SHF"}]})"},
    };
    for (const auto& one : bad) {
        // The same rows asked for again, so each bad answer meets rows already in.
        model().requestQuoteSort(SortType::price, SortDirection::down, 0, last + 5);
        reply(sent_.size() - 1, 200, one.body);
        pump();
        EXPECT_EQ(model().mapSortStock, before) << one.what;
        EXPECT_EQ(table->getStockInfoByIndex(1), before.at(1)) << one.what;
    }
}

}  // namespace
}  // namespace quillon::quotewall_test

namespace quillon::quotewall_test {
namespace {

TEST_F(QuoteTable, ASortAnsweredAgainKeepsTheSelectionOnItsInstrument) {
    selectTab("国内期货", 1);
    const std::string group = "国内期货.上期所";
    model().mapSortSize[group] = 300;
    QuoteListPanel* table = openTable();
    clickHeader(*table, "当前价");
    table->tick();
    // Each answer holds only five rows, so the rows below stay missing and every scroll asks
    // again for a page that starts at row 0.
    const auto answer = [&](const std::vector<const char*>& order) {
        std::string rows;
        for (std::size_t i = 0; i < order.size(); ++i)
            rows += fmt::format(R"({}{{"code":"{}"}})", i ? "," : "", order[i]);
        reply(sent_.size() - 1, 200,
              fmt::format(R"({{"status":"ok","group":"{}","start":0,"list":[{}]}})", group, rows));
        pump();
    };
    const auto scrollOneRow = [&] {
        auto* scroll = table->table()->rightController();
        scroll->jumpTo(scroll->offset() + table->rowPitch());
        pump();
        table->tick();
    };
    // The first column's row piece of a row (the rows carry no meta-object of their own).
    const auto piece = [&](int row) -> QuoteRowPiece* {
        QWidget* cell = table->table()->builtCell(true, row);
        if (!cell) return nullptr;
        if (auto* p = dynamic_cast<QuoteRowPiece*>(cell)) return p;
        for (QWidget* w : cell->findChildren<QWidget*>())
            if (auto* p = dynamic_cast<QuoteRowPiece*>(w)) return p;
        return nullptr;
    };
    answer({"au2406.SHF", "au2408.SHF", "rb2410.SHF", "au888.SHF", "a2405.DCE"});
    ASSERT_TRUE(piece(1));
    QTest::mouseClick(piece(1), Qt::LeftButton);
    pump();
    ASSERT_EQ(table->selectedIndex(), 1);
    EXPECT_TRUE(piece(1)->selected());

    // The next page moved instruments between rows: the selection goes with au2408.
    scrollOneRow();
    ASSERT_EQ(sortBodies().size(), 2u);
    answer({"rb2410.SHF", "au888.SHF", "au2408.SHF", "au2406.SHF", "a2405.DCE"});
    EXPECT_EQ(table->selectedIndex(), 2);
    EXPECT_EQ(table->getStockInfoByIndex(2), stock("au2408.SHF"));
    ASSERT_TRUE(piece(1) && piece(2));
    EXPECT_FALSE(piece(1)->selected()) << "the row the instrument left";
    EXPECT_TRUE(piece(2)->selected());

    // Gone from the rows asked for: no row stays selected.
    scrollOneRow();
    ASSERT_EQ(sortBodies().size(), 3u);
    answer({"rb2410.SHF", "au888.SHF", "au2406.SHF", "a2405.DCE", "rb2410.SHF"});
    EXPECT_EQ(table->selectedIndex(), -1);
    EXPECT_FALSE(piece(2)->selected());
}

TEST_F(QuoteTable, AHeaderDroppedOnAnotherDataColumnMovesItThereAndStoresTheOrder) {
    selectTab("国内期货", 1);
    QuoteListPanel* table = openTable();
    const int code = titleIndex(*table, "代码");
    const int change = titleIndex(*table, "涨跌");
    ASSERT_EQ(code, 1);
    auto xOf = [&](const char* title) {
        return header(*table, title)->mapTo(host_->window(), QPoint(5, 0)).x() + 0.0;
    };
    Posts drops({topics::kQuoteTitleSet});
    const struct {
        int dragged;
        double x;
        int drops;
    } cases[] = {
        {code, xOf("代码"), 0},  // onto itself
        {code, 30, 0},           // onto the frozen column
        {code, xOf("涨跌"), 1},
    };
    for (const auto& c : cases) {
        post(topics::kQuoteTitle, std::pair{c.dragged, c.x});
        post(topics::kQuoteTitleEnd, c.dragged);
        EXPECT_EQ(drops.total(), c.drops) << c.x;
    }
    pump();
    EXPECT_EQ(titleIndex(*table, "代码"), change);
    const auto stored = GlobalMarketData::loadTitle(*model().getCurTypeItem());
    EXPECT_EQ(stored.at(change).name, "代码");
    EXPECT_EQ(stored.at(1).name, "当前价");
}

TEST_F(QuoteTable, OpeningAtAnInstrumentSelectsItsRowOnce) {
    selectTab("国内期货", 1);
    const std::vector<StockInfo*> rows = model().getStockInfoList();
    ASSERT_GE(rows.size(), 3u);
    const struct {
        StockInfo* located;
        int selected;
    } cases[] = {{rows[2], 2}, {stock("EURUSD.FX"), -1}};
    for (const auto& c : cases) {
        model().setInitStockInfo(c.located);
        QuoteListPanel* table = openTable();
        EXPECT_EQ(table->selectedIndex(), c.selected) << c.located->strCodeMarket;
        EXPECT_EQ(model().initStockInfo, nullptr) << "found or not, it is located once";
        delete table;
        pump();
    }
}

}  // namespace
}  // namespace quillon::quotewall_test

namespace quillon::quotewall_test {
namespace {

// The futures dock's contract after a row is clicked or reached with the arrow keys.
class QuoteTableDock : public QuoteTable {
  protected:
    void TearDown() override {
        FuturesManager::GetInstance().allowLogin = true;
        FuturesSelection::GetInstance().selOptions = false;
        QuoteTable::TearDown();
    }
    static const std::string& dockContract() {
        const FuturesSelection& s = FuturesSelection::GetInstance();
        return s.selOptions ? s.selOptionStockInfo : s.selFutuStockInfo;
    }
};

TEST_F(QuoteTableDock, ARowClickedOrReachedByKeyBecomesTheDocksContractWhereItCanTrade) {
    selectTab("国内期货", 1);  // 上期所
    QuoteListPanel* table = openTable();
    const auto rows = table->rows();
    ASSERT_GE(rows.size(), 3u);
    const struct {
        const char* what;
        bool linkAllowed;
        bool tradable;
        bool taken;
    } cases[] = {
        {"tradable, link up", true, true, true},
        {"link being set up", false, true, false},
        {"not tradable", true, false, false},
    };
    for (const auto& c : cases) {
        FuturesSelection::GetInstance().selFutuStockInfo.clear();
        FuturesManager::GetInstance().allowLogin = c.linkAllowed;
        for (StockInfo* row : rows)
            row->isTradable = c.tradable;
        auto* cell = table->table()->builtCell(false, 1)->findChild<QuotePanelItem*>();
        ASSERT_TRUE(cell);
        QTest::mouseClick(cell, Qt::LeftButton);
        EXPECT_EQ(dockContract(), c.taken ? rows[1]->strCodeMarket : "") << c.what << ": click";
        key(Qt::Key_Down, true);
        EXPECT_EQ(dockContract(), c.taken ? rows[2]->strCodeMarket : "") << c.what << ": Down";
        pump();
    }

    // An option turns the dock to its options view first; a foreign instrument changes nothing.
    StockInfo* option = stock("m2409-C-3300.DCE");
    option->isTradable = true;
    TransactionManager::selectFutuStockInfo(option);
    EXPECT_TRUE(FuturesSelection::GetInstance().selOptions);
    EXPECT_EQ(dockContract(), "m2409-C-3300.DCE");
    StockInfo* fx = stock("EURUSD.FX");
    fx->isTradable = true;
    TransactionManager::selectFutuStockInfo(fx);
    EXPECT_EQ(dockContract(), "m2409-C-3300.DCE");
}

TEST_F(QuoteTable, AContractWithARiskTipShowsItsTagAfterTheName) {
    // The catalogue's tips, as the window's wiring hands them to the tags.
    struct CatalogueTips final : FutuTipLookup {
        std::optional<int> futuTip(const std::string& code) override {
            const auto tip = StockData::GetInstance().getFutuTip(code);
            return tip ? std::optional<int>(static_cast<int>(*tip)) : std::nullopt;
        }
    };
    engine::PortRegistry::current().install<FutuTipLookup>(std::make_shared<CatalogueTips>());
    StockData::GetInstance().applyFutuTip(200, R"({"SHF":[{"uid":"RB2410","tag":1}]})");
    // Both tags on one contract: the main-contract picture follows the risk tag.
    stock("rb2410.SHF")->isMain = true;
    stock("au2408.SHF")->isMain = true;
    selectTab("国内期货", 1);
    QuoteListPanel* table = openTable();
    QImage frame(table->size(), QImage::Format_ARGB32_Premultiplied);
    table->render(&frame);
    for (int row = 0; row < static_cast<int>(table->rows().size()); ++row) {
        auto* cell = table->table()->builtCell(true, row)->findChild<QuotePanelLeftItem*>();
        ASSERT_TRUE(cell);
        const std::string& code = cell->stock()->strCode;
        const bool tagged = code == "rb2410";
        EXPECT_EQ(!cell->tipRect().isEmpty(), tagged) << code;
        const bool main = code == "rb2410" || code == "au2408";
        EXPECT_EQ(!cell->mainRect().isEmpty(), main) << code;
        if (main) {
            EXPECT_NEAR(cell->mainRect().height(), UiScale::pxF(14), 0.01) << code;
        }
        if (tagged) {
            EXPECT_GT(cell->mainRect().left(), cell->tipRect().right()) << code;
        }
    }
    stock("rb2410.SHF")->isMain = false;
    stock("au2408.SHF")->isMain = false;
}

}  // namespace
}  // namespace quillon::quotewall_test

namespace quillon::quotewall_test {
namespace {

// Rows share the layouts of their texts; a quote gives its row the layout of the new text.
TEST_F(QuoteTable, ANewQuoteRepaintsItsRowAndLeavesTheRowThatSharedItsText) {
    selectTab("国内期货", 1);
    QuoteListPanel* table = openTable();
    const auto rows = table->rows();
    ASSERT_GE(rows.size(), 2u);
    auto cell = [&](int row) {
        return table->table()->builtCell(false, row)->findChild<QuotePanelItem*>();
    };
    ASSERT_TRUE(cell(0) && cell(1));
    auto picture = [&](int row) { return cell(row)->grab().toImage(); };
    auto quote = [&](int row, const char* price) {
        rows[static_cast<std::size_t>(row)]->strPrice = price;
        post(topics::kAdvQuote, rows[static_cast<std::size_t>(row)]);
    };
    quote(0, "3512.0");
    quote(1, "3512.0");
    const QImage first = picture(0);
    const QImage other = picture(1);

    const struct {
        const char* price;
        bool asFirst;
    } steps[] = {{"3513.0", false}, {"3512.0", true}, {"13512.0", false}};
    for (const auto& step : steps) {
        quote(0, step.price);
        EXPECT_EQ(picture(0) == first, step.asFirst) << step.price;
        EXPECT_EQ(picture(1), other) << step.price << ": the row that kept its quote";
    }
    // The same texts in a row built anew paint as in the row that laid them out first.
    quote(0, "3512.0");
    delete table;
    pump();
    table = openTable();
    EXPECT_EQ(picture(0), first);
}

TEST_F(QuoteTable, TheLastColumnScrollsIntoViewAtEveryScale) {
    selectTab("国内期货", 1);
    for (double scale : {1.0, 1.25, 1.5}) {
        SCOPED_TRACE(scale);
        GlobalStartup::ScopedScale scoped(scale);
        // The wall beside the left toolbar in a window of 1280 x 720.
        host_->resize(1280 - static_cast<int>(57 * scale), 720 - static_cast<int>(130 * scale));
        QuoteListPanel* table = openTable();
        ASSERT_TRUE(table->table());
        QScrollArea* view = table->table()->horizontalView();
        QScrollBar* bar = view->horizontalScrollBar();
        QuoteListTitleHead* last = header(*table, table->titles().back().name);
        ASSERT_TRUE(last) << table->titles().back().name;
        const auto shown = [&] {
            const QRect cell(last->mapTo(view->viewport(), QPoint(0, 0)), last->size());
            return view->viewport()->rect().contains(cell);
        };
        if (scale == 1.5) {
            EXPECT_FALSE(shown()) << "the columns fit without a scroll at 150 %";
            // The thumb over the view's bottom edge shows where the columns lie.
            const _MaterialScrollbar* thumb = nullptr;
            for (const auto* t : table->table()->findChildren<_MaterialScrollbar*>())
                if (t->orientation() == Qt::Horizontal) thumb = t;
            ASSERT_TRUE(thumb);
            EXPECT_TRUE(thumb->isVisible());
            EXPECT_FALSE(thumb->thumbRect().isEmpty());
        }
        bar->setValue(bar->maximum());
        pump();
        EXPECT_TRUE(shown()) << "the last column stays out of reach";
        delete table;
        pump();
    }
}

}  // namespace
}  // namespace quillon::quotewall_test
