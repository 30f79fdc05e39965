// The add-instrument panel over a window's catalogue: its categories and their folding, the
// subclass chips and their overflow, the search, the pick and what it remembers between openings;
// and the futures variant.
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <array>
#include <optional>
#include <stdexcept>

#include "app/DataBase/catalogue/hot_search_data.h"
#include "app/DataBase/tests/favorites/favorites_test_support.h"
#include "app/DataBase/trading/futures/futures_contracts.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/PCData/font.h"
#include "app/PCUI/home/add_stock_panel.h"
#include "app/PCUI/watchlist/quote_item.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/tests/screen_looks.h"
#include "engine/core/engine_window.h"

namespace quillon::favorites_test {
namespace {

using Strings = std::vector<std::string>;

// Eleven subclass names: more than the chip row's budget holds.
const Strings kManySubclasses = {"黑色系",   "有色金属", "贵金属",    "能源化工",
                                 "农产品",   "软商品",   "油脂油料",  "建材",
                                 "航运指数", "股指期货", "国债期货类"};

// A window with two favourites and a small hand-made catalogue of two categories. Its lists cover
// the cases the chip row tells apart: no subclasses, three that fit, and eleven that do not.
class AddStockPanelTest : public FavoritesWindow {
  protected:
    void SetUp() override {
        FavoritesWindow::SetUp();
        visitor();
        favorites().setFavorites(stocks({"CL.NYM", "GC.CMX"}));
        StockData& catalogue = StockData::GetInstance();
        addCategory("国内期货", {{"上期所",
                                  {"rb2410.SHF", "ag888.SHF", "au888.SHF", "fu888.SHF"},
                                  {"黑色系", "贵金属", "能源化工"}},
                                 {"郑商所", {"SR405.CZC"}, {}},
                                 {"全部期货",
                                  {"rb2410.SHF", "SR405.CZC", "m2409.DCE", "sc2409.INE"},
                                  kManySubclasses}});
        addCategory("外汇", {{"直盘", {"EURUSD.NY$", "GBPUSD.NY$", "AUDUSD.NY$"}, {}}});
        // The numbers are positions in a list's subclass names: 1 is 贵金属 in 上期所.
        stock("ag888.SHF").vtSubclassIndex = {1};
        stock("au888.SHF").vtSubclassIndex = {1};
        // Position 6 exists only in the eleven-name list, where it is 油脂油料; position 0 is 黑色系 in
        // both lists.
        stock("rb2410.SHF").vtSubclassIndex = {0, 6};
        stock("fu888.SHF").vtSubclassIndex = {2};
        // The search has to be told that the catalogue changed beneath it.
        catalogue.markSearchDirty();
        // Shown, so that the lists are laid out and scroll.
        engine_->window().resize(1280, 720);
        engine_->window().show();
    }
    void TearDown() override {
        // Panels a test left open are taken down, and their queued work is run, before the base
        // removes the data they point to.
        for (auto* panel : engine_->window().findChildren<BasePopupPanel*>("addStockPanel"))
            panel->removeOverlay();
        engine::testing::drainEvents();
        FavoritesWindow::TearDown();
    }
    struct List {
        const char* name;
        std::vector<const char*> codes;
        Strings subclasses;
    };
    // Each list is entered twice: its category owns it, and the flat list of all lists holds a
    // plain pointer to the same item.
    void addCategory(const std::string& name, const std::vector<List>& lists) {
        auto type = std::make_unique<StockTypeItem>();
        type->strNameCN = name;
        for (const List& l : lists) {
            auto item = std::make_unique<StockListItem>(l.name);
            item->strTypeName = name;
            item->vtSubclass = l.subclasses;
            for (const char* code : l.codes)
                item->vtStock.push_back(&stock(code));
            // The plain pointer has to be taken before the move on the next line, which leaves the
            // unique_ptr empty.
            StockData::GetInstance().vtListItem.push_back(item.get());
            type->vtListItem.push_back(std::move(item));
        }
        StockData::GetInstance().vtTypeItem.push_back(std::move(type));
    }
    // Builds and shows a panel, then drains the events so that its rows and chips exist on return.
    // The window's overlay handling disposes of it, so a caller ends it with close() and not with
    // delete.
    AddStockPanel* open(const std::string& search = {},
                        std::function<void(StockInfo*)> onPress = {}) {
        auto* panel = new AddStockPanel(AddStockPanelType::addStock, search, std::move(onPress));
        panel->show(&engine_->window(), {10, 10}, AddStockPanel::kWidth, AddStockPanel::kHeight);
        engine::testing::drainEvents();
        return panel;
    }
    // The removal finishes while the events are drained; the pointer must not be used afterwards.
    void close(AddStockPanel* panel) {
        panel->removeOverlay();
        engine::testing::drainEvents();
    }
    // Looks the list up anew at each call, because a reload replaces items and an old pointer
    // would dangle. Null when no category has the name.
    static StockListItem* listNamed(AddStockPanel& panel, const std::string& name) {
        for (const auto& c : panel.categories())
            for (StockListItem* item : c.lists)
                if (item->strShowName == name) return item;
        return nullptr;
    }
    static Strings shownCodes(const AddStockPanel& panel) { return codes(panel.getStockList()); }
    // Sets the whole text at once and runs the events, so the results are in place on return.
    static void type(AddStockPanel& panel, const QString& text) {
        panel.searchField()->setText(text);
        engine::testing::drainEvents();
    }
};

TEST_F(AddStockPanelTest, OffersTheFavouritesThenTheCatalogueAndOpensOnItsFirstShowList) {
    // SR405 is viewed first and m2409 after it, so the recent list must read m2409, SR405.
    HotSearchData::GetInstance().addHistory(stock("SR405.CZC"));
    HotSearchData::GetInstance().addHistory(stock("m2409.DCE"));
    AddStockPanel* panel = open();
    // The favourites' own category and the two that SetUp adds.
    ASSERT_EQ(panel->categories().size(), 3u);
    const auto& favourites = panel->categories()[0];
    EXPECT_EQ(favourites.strNameCN, "收藏夹");
    ASSERT_EQ(favourites.lists.size(), 2u);
    EXPECT_EQ(favourites.lists[0]->strShowName, "自选");
    EXPECT_EQ(codes(favourites.lists[0]->vtStock), (Strings{"CL.NYM", "GC.CMX"}));
    EXPECT_EQ(codes(favourites.lists[1]->vtStock), (Strings{"m2409.DCE", "SR405.CZC"}))
        << "most recent first";
    EXPECT_EQ(panel->categories()[1].strNameCN, "国内期货");
    ASSERT_NE(panel->currentItem(), nullptr);
    EXPECT_EQ(panel->currentItem()->strShowName, "上期所")
        << "the catalogue's, not the favourites'";
    EXPECT_EQ(panel->subclass(), "全部");
    // With 全部 chosen nothing is filtered, so all four contracts of the list show in catalogue
    // order.
    EXPECT_EQ(shownCodes(*panel), (Strings{"rb2410.SHF", "ag888.SHF", "au888.SHF", "fu888.SHF"}));
    EXPECT_EQ(panel->rows().size(), 4u);
    EXPECT_EQ(panel->searchField()->maxLength(), 20);
}

TEST_F(AddStockPanelTest, ChipsFollowTheBudgetAndTheOverflowTakesEveryLaterName) {
    struct Case {
        const char* list;
        bool row;
        bool more;
    };
    AddStockPanel* panel = open();
    // The lists have no subclass, three and eleven, which gives no row, a row that fits, and a row
    // ending in 更多.
    for (const Case& c : {Case{"郑商所", false, false}, Case{"上期所", true, false},
                          Case{"全部期货", true, true}}) {
        SCOPED_TRACE(c.list);
        panel->setCurItem(listNamed(*panel, c.list));
        EXPECT_EQ(panel->chipRow()->isVisibleTo(panel), c.row) << "no row, not even 全部";
        if (!c.row) {
            EXPECT_TRUE(panel->chips().empty());
            continue;
        }
        const Strings& chips = panel->chips();
        ASSERT_FALSE(chips.empty());
        EXPECT_EQ(chips.front(), "全部");
        EXPECT_EQ(chips.back() == "更多", c.more);
        // Shown then overflow give every name in order.
        Strings all(chips.begin() + 1, chips.end() - (c.more ? 1 : 0));
        all.insert(all.end(), panel->overflowChips().begin(), panel->overflowChips().end());
        EXPECT_EQ(all, panel->currentItem()->vtSubclass);
    }
    // One name too many for the budget moves it and every later one into the overflow.
    const auto [shown, overflow] = AddStockPanel::splitChips(kManySubclasses);
    const QFontMetricsF metrics(Font::Font_DefaultSize_NormalWeight().font());
    // Adds up the named chips as the budget counts them: the text's width rounded up, plus 16. The
    // loop leaves out the first and the last entry, 全部 and 更多.
    double used = 0;
    for (std::size_t i = 1; i + 1 < shown.size(); ++i)
        used += std::ceil(metrics.horizontalAdvance(QString::fromStdString(shown[i]))) + 16;
    const double next =
        std::ceil(metrics.horizontalAdvance(QString::fromStdString(overflow.front()))) + 16;
    // Strictly above zero: names that filled the budget exactly would count as too many.
    EXPECT_GT(AddStockPanel::kChipBudget - used, 0);
    EXPECT_LE(AddStockPanel::kChipBudget - used - next, 0);
}

TEST_F(AddStockPanelTest, AnOverflowSubclassShowsShortenedInTheLastChipUntilAnOrdinaryChip) {
    AddStockPanel* panel = open();
    panel->setCurItem(listNamed(*panel, "全部期货"));
    // The place of the last chip is kept, as its text changes with the pick while its position
    // stays.
    const std::size_t last = panel->chips().size() - 1;
    ASSERT_EQ(panel->chipText(last), "更多");
    panel->onPressSubclass("更多", true);
    AddStockSubclassPanel* more = panel->subclassPanel();
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->names(), panel->overflowChips());
    // Finds the name in the pop-up's own order and picks by position. The pop-up is fetched on
    // each call, because the one opened for an earlier pick has closed.
    const auto pickNamed = [&](const std::string& name) {
        AddStockSubclassPanel* list = panel->subclassPanel();
        const auto it = std::find(list->names().begin(), list->names().end(), name);
        ASSERT_NE(it, list->names().end()) << name;
        list->pick(static_cast<std::size_t>(it - list->names().begin()));
        engine::testing::drainEvents();
    };
    pickNamed("国债期货类");
    EXPECT_EQ(panel->subclass(), "国债期货类");
    EXPECT_EQ(panel->chips().back(), "国债期货类");
    // The chip's name stays whole in chips(); only the text drawn is cut. Five characters become
    // three and the dots, while the four of 股指期货 are left alone.
    EXPECT_EQ(panel->chipText(last), "国债期...") << "cut to three and the dots";
    panel->onPressSubclass("更多", true);
    pickNamed("股指期货");
    EXPECT_EQ(panel->chipText(last), "股指期货") << "four characters stay whole";

    // rb2410 belongs to the seventh subclass.
    panel->onSwitchSubclass(kManySubclasses[6]);
    // rb2410 is the one contract of this list that carries position 6.
    EXPECT_EQ(shownCodes(*panel), (Strings{"rb2410.SHF"}));

    // 全部 puts 更多 back.
    QWidget* all = panel->chipRow()->findChild<QWidget*>("chip0");
    // chip0 is 全部, the ordinary chip that ends the overflow pick.
    ASSERT_NE(all, nullptr);
    QTest::mouseClick(all, Qt::LeftButton);
    engine::testing::drainEvents();
    EXPECT_EQ(panel->subclass(), "全部");
    EXPECT_EQ(panel->chipText(last), "更多");
    EXPECT_EQ(panel->getStockList().size(), 4u);
}

TEST_F(AddStockPanelTest, TheOverflowPopUpIsThirtyTwoPerNameUpToTwelve) {
    // Up to twelve names the height is 32 each: 7 * 32 = 224 and 12 * 32 = 384. From thirteen on
    // it is a fixed 330, lower than for twelve, and the rest is scrolled to.
    for (const auto& [count, height] : std::vector<std::pair<std::size_t, double>>{
             {1, 32}, {7, 224}, {12, 384}, {13, 330}, {40, 330}})
        EXPECT_EQ(AddStockSubclassPanel::heightFor(count), height) << count;
}

TEST_F(AddStockPanelTest, ASearchReplacesTheListAndClearingItBringsBackTheListWhereItWas) {
    AddStockPanel* panel = open();
    panel->setCurItem(listNamed(*panel, "上期所"));
    // Blanks at the ends are dropped and the letters raised, so " cl " searches for CL.
    type(*panel, " cl ");
    EXPECT_EQ(panel->keyword(), "CL");
    ASSERT_FALSE(panel->results().empty());
    EXPECT_EQ(panel->results().front()->strCodeMarket, "CL.NYM");
    EXPECT_FALSE(panel->chipRow()->isVisibleTo(panel)) << "no chips while searching";
    ASSERT_FALSE(panel->rows().empty());
    EXPECT_TRUE(panel->rows().front()->options().bShowMarket) << "the market after the code";

    // The same keyword again starts no new search: the rows stay.
    const std::vector<QuoteItem*> before = panel->rows();
    type(*panel, "cl");
    type(*panel, "CL ");
    EXPECT_EQ(panel->rows(), before);
    // Blanks alone are not the same as an empty field: they leave the results standing, and only
    // the empty text below ends the search.
    type(*panel, "   ");
    EXPECT_EQ(panel->rows(), before) << "blanks leave the list";

    type(*panel, "");
    EXPECT_TRUE(panel->keyword().empty());
    EXPECT_TRUE(panel->chipRow()->isVisibleTo(panel));
    EXPECT_EQ(panel->getStockList().size(), 4u);
    // The market label belongs to the results and must go with them.
    EXPECT_FALSE(panel->rows().front()->options().bShowMarket);
}

TEST_F(AddStockPanelTest, ReopeningReturnsToTheLastShowListSubclassAndOffsets) {
    // A long list, so that it scrolls.
    StockListItem* direct = StockData::GetInstance().getStockListItem("外汇", "直盘");
    ASSERT_NE(direct, nullptr);
    direct->vtStock.clear();
    for (const Listed& l : fixtureCatalogue())
        direct->vtStock.push_back(&stock(std::string(l.code) + "." + l.market));
    AddStockPanel* panel = open();
    panel->setCurItem(listNamed(*panel, "上期所"));
    // The subclass is remembered with its list, so both must come back on the next opening.
    panel->onPressSubclass("贵金属", false);
    EXPECT_EQ(shownCodes(*panel), (Strings{"ag888.SHF", "au888.SHF"}));
    close(panel);

    panel = open();
    EXPECT_EQ(panel->currentItem()->strShowName, "上期所");
    EXPECT_EQ(panel->subclass(), "贵金属");
    EXPECT_EQ(shownCodes(*panel), (Strings{"ag888.SHF", "au888.SHF"}));
    // Moving to another list drops the subclass, which is why the last opening below expects 全部
    // again.
    panel->setCurItem(listNamed(*panel, "直盘"));
    engine::testing::drainEvents();
    QScrollBar* bar = panel->listArea()->verticalScrollBar();
    // Were the range shorter, the bar would clamp the 60 and the comparison at the end would fail
    // for the wrong reason.
    ASSERT_GT(bar->maximum(), 60);
    bar->setValue(60);
    close(panel);

    panel = open();
    engine::testing::drainEvents();
    EXPECT_EQ(panel->currentItem()->strShowName, "直盘");
    EXPECT_EQ(panel->subclass(), "全部");
    EXPECT_EQ(panel->listArea()->verticalScrollBar()->value(), 60);
}

TEST_F(AddStockPanelTest, AListTappedAsTheSymbolListReloadsIsFoundAgainByName) {
    AddStockPanel* panel = open();
    // List entries are found by the object name "showList:" followed by the list's name.
    QWidget* favourites = panel->findChild<QWidget*>("showList:自选");
    ASSERT_NE(favourites, nullptr);
    QTest::mouseClick(favourites, Qt::LeftButton);
    // The reload in the same turn frees the favourites' list item the tap named.
    post(topics::kFinishSymbolList);
    engine::testing::drainEvents();
    ASSERT_NE(panel->currentItem(), nullptr);
    EXPECT_EQ(panel->currentItem()->strShowName, "自选");
    // Compared with a fresh lookup, so the panel must hold the item of the reloaded list and not
    // merely one of the same name.
    EXPECT_EQ(panel->currentItem(), listNamed(*panel, "自选"));
    EXPECT_EQ(shownCodes(*panel), (Strings{"CL.NYM", "GC.CMX"}));
}

// The catalogue's list of that name, as a merged symbol file leaves it.
StockListItem& catalogueList(const std::string& name) {
    // Searches the catalogue itself and not the panel, so a test can change a list behind the
    // panel's back. A wrong name throws, which fails the test at once, as a reference cannot be
    // null.
    for (StockListItem* item : StockData::GetInstance().vtListItem)
        if (item->strShowName == name) return *item;
    throw std::logic_error("no list " + name);
}

TEST_F(AddStockPanelTest, AChipTappedAsTheSymbolListReloadsOpensTheSubclassItNamed) {
    AddStockPanel* panel = open();
    panel->setCurItem(listNamed(*panel, "上期所"));
    ASSERT_EQ(panel->chips(), (Strings{"全部", "黑色系", "贵金属", "能源化工"}));
    // chip0 is 全部, so chip2 is the second name, 贵金属.
    QWidget* chip = panel->chipRow()->findChild<QWidget*>("chip2");
    ASSERT_NE(chip, nullptr);
    QTest::mouseClick(chip, Qt::LeftButton);
    // The merge in the same turn puts the subclasses in another order.
    catalogueList("上期所").vtSubclass = {"能源化工", "黑色系", "贵金属"};
    // After the merge the second place belongs to 黑色系. A tap kept as a position would open that
    // one, so the name has to be carried.
    post(topics::kFinishSymbolList);
    engine::testing::drainEvents();
    EXPECT_EQ(panel->subclass(), "贵金属");

    // A subclass the new list no longer has opens nothing.
    chip = panel->chipRow()->findChild<QWidget*>("chip1");
    ASSERT_NE(chip, nullptr);
    QTest::mouseClick(chip, Qt::LeftButton);
    catalogueList("上期所").vtSubclass = {"黑色系"};
    post(topics::kFinishSymbolList);
    // Read before the queued work runs, to show that the late tap changes nothing.
    const std::string left = panel->subclass();
    engine::testing::drainEvents();
    EXPECT_EQ(panel->subclass(), left);
    EXPECT_NE(panel->subclass(), "黑色系") << "the chip now in the tapped one's place";
}

TEST_F(AddStockPanelTest, TheMorePopUpClosesWithTheListItShowsAndAnOldPickIsNoChip) {
    AddStockPanel* panel = open();
    panel->setCurItem(listNamed(*panel, "全部期货"));
    panel->onPressSubclass("更多", true);
    ASSERT_NE(panel->subclassPanel(), nullptr);
    ASSERT_FALSE(panel->overflowChips().empty());
    // Copied as a string, since the overflow names are replaced by the merge below.
    const std::string last = panel->overflowChips().back();
    // Two names fit the row, so there is no overflow left for the pop-up to show.
    catalogueList("全部期货").vtSubclass = {"黑色系", "贵金属"};
    post(topics::kFinishSymbolList);
    engine::testing::drainEvents();
    // The pop-up may be gone already or still be closing; either will do.
    EXPECT_TRUE(panel->subclassPanel() == nullptr || panel->subclassPanel()->isHiding());
    panel->onSwitchSubclass(last);
    // The remembered name is not in the list any more, so switching to it leaves 全部 in force.
    EXPECT_EQ(panel->subclass(), "全部");
    EXPECT_EQ(panel->chips(), (Strings{"全部", "黑色系", "贵金属"}));
}

TEST_F(AddStockPanelTest, FoldedCategoriesAreKeptInThePreference) {
    AddStockPanel* panel = open();
    EXPECT_FALSE(panel->isFolded("外汇"));
    panel->toggleFold("外汇");
    panel->toggleFold("收藏夹");
    // The names are stored in the order they were folded.
    EXPECT_EQ(UserDefault::GetStringListForKey("fold"), (Strings{"外汇", "收藏夹"}));
    // The rows outlast the tap until the group has closed, so their going is waited for.
    EXPECT_TRUE(pumpUntil([&] { return !panel->findChild<QWidget*>("showList:直盘"); }))
        << "its rows go once the group has closed";
    panel->toggleFold("收藏夹");
    EXPECT_EQ(UserDefault::GetStringListForKey("fold"), (Strings{"外汇"}));
    close(panel);
    panel = open();
    // The second panel knows nothing of the first, so the fold can only have come from the
    // preference.
    EXPECT_TRUE(panel->isFolded("外汇"));
    EXPECT_FALSE(panel->isFolded("收藏夹"));
}

TEST_F(AddStockPanelTest, APickOpensOrHandsOverAndGoesFirstInTheHistory) {
    std::vector<std::string> opened;
    subscriptions_.push_back(
        NotifyCenter::GetInstance().observeRaw(topics::kOpenStockInfo, [&](const NotifyData& data) {
            opened.push_back(std::any_cast<StockInfo*>(data)->strCodeMarket);
        }));
    AddStockPanel* panel = open("SR405");
    // Picking may destroy the panel while the events are drained, so it is watched through a
    // QPointer.
    const QPointer<AddStockPanel> first = panel;
    // No row is named with -1, and the search's match is taken.
    panel->pickRow(-1);
    engine::testing::drainEvents();
    EXPECT_EQ(opened, (Strings{"SR405.CZC"}));
    EXPECT_TRUE(!first || first->isHiding() || !first->isFloating())
        << "the ordinary panel goes with the opening";
    EXPECT_EQ(HotSearchData::GetInstance().vtHistory.front(), &stock("SR405.CZC"));

    std::vector<std::string> handed;
    // With a callback the pick is handed to the caller, and no opening notice is posted.
    panel = open("m2409", [&](StockInfo* s) { handed.push_back(s->strCodeMarket); });
    panel->pickRow(0);
    engine::testing::drainEvents();
    EXPECT_EQ(handed, (Strings{"m2409.DCE"}));
    EXPECT_EQ(opened.size(), 1u) << "a callback's pick opens nothing";
    EXPECT_EQ(HotSearchData::GetInstance().vtHistory.front(), &stock("m2409.DCE"));

    // The rows offer the watch-list entry.
    panel = open("GC");
    ASSERT_FALSE(panel->rows().empty());
    // GC.CMX is among the favourites from SetUp, so its menu offers removal and not adding.
    EXPECT_EQ(panel->rows().front()->options().longPressType,
              QuoteItemLongPressType::ShowAddFavMenu);
    EXPECT_EQ(panel->rows().front()->menuTexts(), (std::vector<QString>{"移除自选"}));
}

TEST_F(AddStockPanelTest, TheFuturesPanelOffersItsCategoryAndTradableContractsOnly) {
    addCategory("国内期权", {{"上期期权", {"au888.SHF", "ag888.SHF"}, {}}});
    // au888 becomes an option while ag888, listed in the same category, stays a future; the second
    // case must therefore find au888 alone.
    stock("au888.SHF").isOption = true;
    stock("au888.SHF").strNType = "OPTION";
    FuturesContracts& contracts = FuturesContracts::GetInstance();
    // The contract tables are keyed by the bare code, without the market.
    contracts.futuContracts["rb2410"] = {};
    contracts.futuContracts["SR405"] = {};
    contracts.optionContracts["au888"] = {};
    StockData::GetInstance().markSearchDirty();
    struct Case {
        bool options;
        std::string limit;
        Strings categories;
        const char* keyword;
        Strings found;
    };
    // "888" matches ag888, au888 and fu888. The futures form drops au888 as an option, and the
    // option form keeps nothing else.
    for (const Case& c : {Case{false, "", {"国内期货"}, "888", {"ag888.SHF", "fu888.SHF"}},
                          Case{true, "国内期权", {"国内期权"}, "888", {"au888.SHF"}}}) {
        SCOPED_TRACE(c.options);
        // Set before the panel is requested, because the form's side decides what it offers.
        FuturesSelection::GetInstance().selOptions = c.options;
        AddStockPanel* panel = FutuAddStockPanel::of(c.limit, [](StockInfo*) {});
        EXPECT_EQ(panel->panelType(), AddStockPanelType::futuAdd);
        Strings names;
        for (const auto& category : panel->categories())
            names.push_back(category.strNameCN);
        EXPECT_EQ(names, c.categories);
        EXPECT_EQ(panel->currentItem(), panel->categories().front().lists.front());
        type(*panel, c.keyword);
        Strings found = codes(panel->results());
        // Sorted, as the order of the results is not what this test is about.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.found) << "options or not, as the form";
        // Only what the futures account trades is shown.
        for (const StockInfo* s : panel->getStockList())
            EXPECT_TRUE(contracts.judgeIsFutu(*s)) << s->strCodeMarket;
        // A second request returns the open panel, its limit and callback unchanged.
        EXPECT_EQ(FutuAddStockPanel::of("外汇"), panel);
        EXPECT_EQ(panel->categories().front().strNameCN, c.categories.front());
        // Instrument notices leave it open.
        post(topics::kOpenStockInfo, &stock("CL.NYM"));
        // The ordinary panel closes on this notice; this one has to stay.
        EXPECT_EQ(FutuAddStockPanel::current(), panel);
        FutuAddStockPanel::hide();
        // The panel stops being current at once, although its removal still has queued work to
        // run.
        EXPECT_EQ(FutuAddStockPanel::current(), nullptr);
        engine::testing::drainEvents();
    }
    // Put back, so that the option side does not stay selected.
    FuturesSelection::GetInstance().selOptions = false;
}

// The categories, lists and chips the tables name read in the window's language in either skin
// at either scale, the recently viewed list and the overflow chip included; the results are
// instruments.
TEST_F(AddStockPanelTest, TheNamedListsAndChipsReadInTheWindowsLanguage) {
    for (const quillon::testing::ScreenLook& look : quillon::testing::everyScreenLook()) {
        // Puts the look in force for this pass and takes it back at the end, so the panel is
        // opened and closed within its lifetime.
        quillon::testing::ScreenLookScope inForce(look);
        intl::ScreenLanguageCheck& check = inForce.check();
        ASSERT_TRUE(check.ready());
        // Names the tables have no text for show as the catalogue writes them.
        check.skip({"addStockResults", "showList:全部期货"});
        AddStockPanel* panel = open();
        EXPECT_EQ(check.faults(*panel, QStringLiteral("favourites")), "");
        QWidget* list = panel->findChild<QWidget*>("showList:上期所");
        ASSERT_NE(list, nullptr);
        QTest::mouseClick(list, Qt::LeftButton);
        engine::testing::drainEvents();
        // The first named subclass is there, so the check below really reads chips and not an
        // empty row.
        ASSERT_NE(panel->findChild<QWidget*>("chip1"), nullptr);
        EXPECT_EQ(check.faults(*panel, QStringLiteral("exchange list")), "");
        close(panel);
    }
}

// The column titles stand whole and apart in every language at either scale: the English
// "Percent change" is wider than the room the Chinese titles leave it, so the change and price
// titles make way; and the header draws them where it says, nothing outside.
TEST_F(AddStockPanelTest, TheColumnTitlesStandWholeAndApartInEveryLanguage) {
    for (const quillon::testing::LanguageScale& look : quillon::testing::everyLanguageAndScale()) {
        SCOPED_TRACE("language " + std::to_string(look.language) + " at " +
                     std::to_string(look.scale));
        intl::applyLanguage(look.language);
        // Held in an optional, so the scale can be ended by hand before the panel is closed.
        std::optional<GlobalStartup::ScopedScale> scale(look.scale);
        AddStockPanel* panel = open();
        auto* header = panel->findChild<QWidget*>("addStockHeader");
        ASSERT_NE(header, nullptr);
        // The rectangles come in the same order as the titles listed below, and the loop pairs
        // them by index.
        const std::array<QRect, 4> at = AddStockPanel::headTitles(header->size());
        const S s;
        const QString titles[] = {s.SimulatedTitle_2_0(), s.stockTickTitle16(), s.quoteReseFall(),
                                  s.quoteRiseFallPercent()};
        const QFontMetrics m(Font::LightFont_SmallSize_NormalWeight().font());
        for (std::size_t i = 0; i < at.size(); ++i) {
            const std::string title = titles[i].toStdString();
            EXPECT_GE(at[i].width(), m.horizontalAdvance(titles[i])) << title << " is cut";
            EXPECT_GE(at[i].left(), 0) << title;
            // QRect::right() is the last column inside, hence the width less one.
            EXPECT_LE(at[i].right(), header->width() - 1) << title;
            // The last title has no neighbour to keep clear of.
            if (i + 1 < at.size()) {
                EXPECT_GE(at[i + 1].left() - at[i].right(), UiScale::px(4))
                    << title << " runs into " << titles[i + 1].toStdString();
            }
        }
        // The titles' ink lies in their places, and each place holds some.
        QImage shot(header->size(), QImage::Format_ARGB32_Premultiplied);
        // A transparent ground means that a pixel with any opacity was drawn by the header.
        shot.fill(Qt::transparent);
        // Rendered without the window background, which would otherwise count as ink in every
        // column.
        header->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
        std::array<bool, 4> inked{};
        for (int x = 0; x < shot.width(); ++x) {
            bool ink = false;
            // One drawn pixel settles the column, so the scan stops there.
            for (int y = 0; y < shot.height() && !ink; ++y)
                ink = qAlpha(shot.pixel(x, y)) > 0;
            if (!ink) continue;
            bool placed = false;
            for (std::size_t i = 0; i < at.size(); ++i)
                if (x >= at[i].left() - 1 && x <= at[i].right() + 1) placed = inked[i] = true;
            EXPECT_TRUE(placed) << "ink at x " << x << " outside every title";
        }
        // An empty place would pass the check for stray ink, so each title must have left some of
        // its own.
        EXPECT_EQ(inked, (std::array<bool, 4>{true, true, true, true}));
        scale.reset();
        close(panel);
    }
    // Back to the baseline language, since the loop ends on whichever came last.
    intl::applyLanguage(1);
}

}  // namespace
}  // namespace quillon::favorites_test
