// The watch-list screens over a window's watch list: the page's drag reorder, the group editor's
// working list against changes that reach it from elsewhere, and the rows' menus.
#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <cmath>
#include <functional>

#include "app/DataBase/tests/favorites/favorites_test_support.h"
#include "app/DataBase/trading/futures/futures_positions.h"
#include "app/DataBase/trading/simulated/simulated_manager.h"
#include "app/DataBase/trading/transaction_manager.h"
#include "app/PCData/font.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/shell/left_panel.h"
#include "app/PCUI/watchlist/favorite_panel.h"
#include "app/PCUI/watchlist/group_manager.h"
#include "app/PCUI/watchlist/quote_item.h"
#include "app/PCUI/watchlist/watch_list_page.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/my_tab_bar.h"
#include "app/UI/common/popups/custom_popup_menu.h"
#include "app/generated/l10n.h"
#include "engine/core/engine_window.h"
#include "engine/tests/engine_test_util.h"

namespace quillon::favorites_test {
namespace {

using Strings = std::vector<std::string>;

// Each test starts as a visitor with four watched instruments and the group 长线, which holds three
// of them in another order: CL.NYM, GC.CMX, rb2410.SHF, while the watch list begins with
// rb2410.SHF. The two orders differ so that a test can tell which list an edit reached. Tests that
// need a server's answer call signedIn() first.
class WatchListScreens : public FavoritesWindow {
  protected:
    void SetUp() override {
        FavoritesWindow::SetUp();
        visitor();
        favorites().setFavorites(stocks({"rb2410.SHF", "CL.NYM", "GC.CMX", "SR405.CZC"}));
        favorites().addGroup("长线");
        favorites().addFavoritesToGroup("长线", stocks({"CL.NYM", "GC.CMX", "rb2410.SHF"}), false);
    }
};

TEST_F(WatchListScreens, ADragInACustomGroupStoresItsOrderAndLeavesTheSharedSortValues) {
    // Distinct sort values, largest first, as a download leaves them.
    for (std::size_t i = 0; i < favorites().vtFavorites.size(); ++i)
        favorites().vtFavorites[i]->iFavoritesSort = 100 - static_cast<std::int64_t>(i);
    Page1Page page("长线");
    ASSERT_EQ(codes(page.stocks()), (Strings{"CL.NYM", "GC.CMX", "rb2410.SHF"}));
    const auto valuesBefore = [&] {
        std::vector<std::int64_t> v;
        for (const StockInfo* s : favorites().vtFavorites)
            v.push_back(s->iFavoritesSort);
        return v;
    }();
    // The first argument is the row dragged, the second the row whose place it takes: GC.CMX goes
    // from index 1 to 0 and CL.NYM moves down one. The page shows the new order at once; the
    // group's stored order is checked after onDragFinish().
    EXPECT_TRUE(page.onDrag(&stock("GC.CMX"), &stock("CL.NYM")));
    EXPECT_EQ(codes(page.stocks()), (Strings{"GC.CMX", "CL.NYM", "rb2410.SHF"}));
    page.onDragFinish();
    EXPECT_EQ(group("长线"), (Strings{"GC.CMX", "CL.NYM", "rb2410.SHF"}));
    EXPECT_EQ(watchList(), (Strings{"rb2410.SHF", "CL.NYM", "GC.CMX", "SR405.CZC"}));
    std::vector<std::int64_t> valuesAfter;
    for (const StockInfo* s : favorites().vtFavorites)
        valuesAfter.push_back(s->iFavoritesSort);
    EXPECT_EQ(valuesAfter, valuesBefore);
}

// The two edits turn rb, CL, GC, SR into rb, GC, SR and then SR, rb, GC. The instrument added
// elsewhere must go in front of that list without undoing it. A pane that simply reloaded the
// watch list would bring CL.NYM back and lose the new first place of SR405.CZC.
TEST_F(WatchListScreens, EditsNotStoredYetSurviveAnInstrumentAddedElsewhere) {
    ManagerFavoritePage pane("全部");
    pane.onPressDeleteItem(stock("CL.NYM"));
    pane.onPressPlaceTop(stock("SR405.CZC"));
    // The search pop-up's toggle adds an instrument while the edits wait for their save.
    favorites().addFavorites(stock("m2409.DCE"), true);
    // The edits leave three instruments, so a size of four tells that the addition has arrived. A
    // reloaded watch list would have five and fail here.
    ASSERT_TRUE(pumpUntil([&] { return pane.workingList().size() == 4; }));
    EXPECT_EQ(codes(pane.workingList()),
              (Strings{"m2409.DCE", "SR405.CZC", "rb2410.SHF", "GC.CMX"}));
    pane.save();
    EXPECT_EQ(watchList(), (Strings{"m2409.DCE", "SR405.CZC", "rb2410.SHF", "GC.CMX"}));
}

TEST_F(WatchListScreens, AGroupDeletedOrRenamedElsewhereGetsNoContentsUnderItsOldName) {
    struct Case {
        const char* name;
        std::function<void()> change;
        // The group names expected after the change. A visitor's rename takes effect without an
        // answer from a server, so the new name is already there when the pane closes.
        Strings groups;
    };
    const std::vector<Case> cases = {
        {"deleted", [&] { favorites().removeGroup("长线"); }, {}},
        {"renamed", [&] { favorites().renameGroup("长线", "短线"); }, {"短线"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one favourites store, so it is emptied and filled again; otherwise the
        // second case would start from what the first one left.
        favorites().clear();
        favorites().setFavorites(stocks({"rb2410.SHF", "CL.NYM"}));
        favorites().addGroup("长线");
        favorites().addFavoritesToGroup("长线", stocks({"CL.NYM", "rb2410.SHF"}), false);
        {
            ManagerFavoritePage pane("长线");
            // The deletion gives the pane an edit that is not stored yet, so its closing has
            // something to write. The group must be changed while that edit is still waiting, and
            // the inner block ends the pane's life before the checks.
            pane.onPressDeleteItem(stock("CL.NYM"));
            c.change();
        }  // the manager closes: the pane saves
        EXPECT_EQ(favorites().vtGroupName, c.groups);
        // Names and contents are kept apart, in vtGroupName and mapGroupStock, so a late save
        // could leave contents in the map although the name list looks right. Both are checked for
        // that reason.
        EXPECT_FALSE(favorites().mapGroupStock.contains("长线"))
            << "contents kept under a name the group list no longer holds";
    }
}

TEST_F(WatchListScreens, TheEditorFollowsARenameTheServerConfirmsLater) {
    signedIn();
    favorites().addGroup("中线");
    ASSERT_EQ(sent.uploads.size(), 1u);
    // The upload that creates the group is answered before the group gets its contents, so the
    // only change still open later on is the rename.
    sent.uploads.back().success();
    favorites().addFavoritesToGroup("中线", stocks({"CL.NYM", "rb2410.SHF"}), false);
    ManagerFavoritePage pane("中线");
    pane.onPressDeleteItem(stock("CL.NYM"));
    // As the group manager does it: the editor first, then the rename, answered later.
    pane.followRename("中线", "远线");
    favorites().renameGroup("中线", "远线");
    EXPECT_EQ(group("中线"), (Strings{"rb2410.SHF"})) << "stored under the old name at once";
    // An edit made between the rename and its answer is saved while the server still knows the old
    // name. It must neither create the new name early nor be lost when the answer comes.
    pane.onPressPlaceTop(stock("rb2410.SHF"));
    pane.save();
    EXPECT_FALSE(favorites().mapGroupStock.contains("远线")) << "not before the server has it";
    // The answer completes the rename: the contents now stand under the new name, still without
    // CL.NYM, and the old key is gone from the map.
    sent.uploads.back().success();
    EXPECT_EQ(favorites().vtGroupName, (Strings{"远线", "长线"}));
    EXPECT_EQ(group("远线"), (Strings{"rb2410.SHF"}));
    EXPECT_FALSE(favorites().mapGroupStock.contains("中线"));
}

// The same menu type offers removal for rb2410.SHF, which the fixture watches, and adding for
// IF2409.CF, which it does not. The type None gives a row no entries at all.
TEST_F(WatchListScreens, RowMenusOfferTheirEntries) {
    struct Case {
        QuoteItemLongPressType type;
        const char* code;
        std::vector<QString> texts;
    };
    const std::vector<Case> cases = {
        {QuoteItemLongPressType::None, "rb2410.SHF", {}},
        {QuoteItemLongPressType::ShowAddFavMenu, "rb2410.SHF", {"移除自选"}},
        {QuoteItemLongPressType::ShowAddFavMenu, "IF2409.CF", {"加入自选"}},
        {QuoteItemLongPressType::ChangeFavMenu,
         "rb2410.SHF",
         {"删除", "置顶", "置底", "复制到其他分组"}},
    };
    for (const Case& c : cases) {
        QuoteItem row(stock(c.code), {.longPressType = c.type});
        EXPECT_EQ(row.menuTexts(), c.texts) << c.code;
    }
}

// A right click on a row opens its menu just under the row, overlapping it by 30 pixels and
// centred on it unless that crosses the band (the change menu's band is the whole window, the
// add menu's 10 in from its edges), or above it near the window's bottom; a choice is carried
// out and closes the menu, a click outside only closes it, and a left click opens the row.
TEST_F(WatchListScreens, ARowsRightClickOpensItsMenuBesideTheRowAndAChoiceClosesIt) {
    QWidget& window = engine_->window();
    window.resize(800, 600);
    window.show();
    const auto pump = [&] {
        // The test's own scope on the engine is given up while the queued events run, and taken
        // again for the calls that follow. A handler that leaned on the test's scope would be
        // found out here.
        scope_.reset();
        engine::testing::drainEvents();
        scope_.emplace(*engine_);
    };
    struct Case {
        const char* name;
        const char* code;
        QuoteItemLongPressType type;
        QRect row;
        // The menu's expected top left corner. For the first row, y is 100 + 48 - 30 = 118, and x
        // = 82 centres a menu 136 wide on the row's middle at 150. The second would reach from 570
        // to 720 in a window 600 high, so it goes above: 552 - 150 + 30 = 432. The third, centred
        // on 730, would end at 798, past the band's edge at 790, and so starts at 790 - 136 = 654.
        QPoint menuAt;
        // Entries are named by their index in the menu. In the change menu menuEntry1 is 置顶 and
        // menuEntry2 is 置底; in the add menu menuEntry0 is the only entry.
        const char* entry;
        // Must be false until the entry is chosen, since it is also checked after the click
        // outside. The group goes from CL, GC, rb to rb, CL, GC in the first case and to rb, GC,
        // CL in the second, so the order of the cases matters.
        std::function<bool()> done;
    };
    const std::vector<Case> cases = {
        {"change menu, below and centred", "rb2410.SHF", QuoteItemLongPressType::ChangeFavMenu,
         QRect(0, 100, 300, 48), QPoint(82, 118), "menuEntry1",
         [&] { return group("长线").front() == "rb2410.SHF"; }},
        {"change menu near the bottom opens above", "CL.NYM", QuoteItemLongPressType::ChangeFavMenu,
         QRect(0, 552, 300, 48), QPoint(82, 432), "menuEntry2",
         [&] { return group("长线").back() == "CL.NYM"; }},
        {"add menu at the right edge meets the band's edge", "IF2409.CF",
         QuoteItemLongPressType::ShowAddFavMenu, QRect(660, 400, 140, 48), QPoint(654, 418),
         "menuEntry0", [&] { return favorites().isAtFavorites(stock("IF2409.CF")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int pressed = 0;
        auto* row = new QuoteItem(stock(c.code),
                                  {.strGroup = std::string("长线"),
                                   .longPressType = c.type,
                                   .onClick = [&](StockInfo&) { ++pressed; }},
                                  &window);
        row->setGeometry(c.row);
        row->show();
        pump();
        CustomPopupMenu* popup = row->popupMenu();
        ASSERT_NE(popup, nullptr);
        // Clicks land on whatever lies under the point, as a real click would.
        const auto clickRow = [&](Qt::MouseButton button) {
            const QPoint at = row->mapTo(&window, QPoint(20, 20));
            QWidget* target = window.childAt(at);
            // An ASSERT that fails in here leaves the lambda only and not the test; the checks
            // after each call then report the click that never happened.
            ASSERT_NE(target, nullptr);
            QTest::mouseClick(target, button, {}, target->mapFrom(&window, at));
        };
        clickRow(Qt::LeftButton);
        EXPECT_EQ(pressed, 1);
        EXPECT_FALSE(popup->isMenuShowing()) << "a left click opens no menu";
        // A click outside closes the menu and does nothing else.
        clickRow(Qt::RightButton);
        pump();
        ASSERT_TRUE(popup->isMenuShowing());
        EXPECT_EQ(popup->menuGeometryInWindow(),
                  QRect(c.menuAt,
                        UiScale::size(QuoteItem::kMenuWidth,
                                      c.type == QuoteItemLongPressType::ChangeFavMenu ? 150 : 40)));
        // The point (5, 5) lies outside the row and the menu of every case, so this click can
        // reach neither of them. The widget is looked up while the menu is open, because what lies
        // there may belong to the menu's own layer.
        QWidget* layer = popup->menuContent()->window()->childAt(5, 5);
        ASSERT_NE(layer, nullptr);
        QTest::mouseClick(layer, Qt::LeftButton, {}, layer->mapFrom(&window, QPoint(5, 5)));
        pump();
        EXPECT_FALSE(popup->isMenuShowing());
        EXPECT_FALSE(c.done());
        // Still the one press from the left click: neither the right click nor the click that
        // closed the menu counts as opening the row.
        EXPECT_EQ(pressed, 1);
        // A choice is carried out and closes the menu.
        clickRow(Qt::RightButton);
        pump();
        ASSERT_TRUE(popup->isMenuShowing());
        auto* entry = popup->menuContent()->findChild<QWidget*>(c.entry);
        ASSERT_NE(entry, nullptr);
        QTest::mouseClick(entry, Qt::LeftButton, {}, entry->rect().center());
        pump();
        EXPECT_FALSE(popup->isMenuShowing());
        EXPECT_TRUE(c.done());
        // The row goes before the next case builds its own, so that childAt() cannot find an old
        // row under the pointer.
        delete row;
        pump();
    }
}

TEST_F(WatchListScreens, ARowFlashesOnItsOwnQuotesOnly) {
    QuoteItem row(stock("rb2410.SHF"), {});
    // post() reaches its listeners before it returns, as the second one shows, so the flash can be
    // read without running events. The flash then ends by itself, which does need events and time.
    post(topics::kShortQuote, &stock("CL.NYM"));
    EXPECT_FALSE(row.bFlash());
    post(topics::kShortQuote, &stock("rb2410.SHF"));
    EXPECT_TRUE(row.bFlash());
    ASSERT_TRUE(pumpUntil([&] { return !row.bFlash(); }));
}

// While the quote gateway is away a row's price loses its rise or fall colour (it is the last
// one seen), and gets it back with the gateway's next login; a trading gateway that drops
// changes nothing.
TEST_F(WatchListScreens, ARowMarksItsPriceStaleWhileTheQuoteGatewayIsAway) {
    StockInfo& rb = stock("rb2410.SHF");
    rb.strPrice = "3650";
    rb.strPercent = "+1.00%";
    rb.tColor = QColor(0xD9, 0x4C, 0x58);
    // In the window, so that its paint belongs to the window's engine.
    auto* row = new QuoteItem(rb, {}, &engine_->window());
    row->resize(UiScale::px(300), UiScale::px(QuoteItem::kHeight));
    // Counts the pixels that have exactly the instrument's colour; the blended ones at the edges
    // of the glyphs do not count. A stale row must give zero, so nothing else in it may keep that
    // colour either. grab() paints the row on the spot, even though it is never shown.
    const auto coloured = [&] {
        const QImage image = row->grab().toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == rb.tColor) ++n;
        return n;
    };
    // The steps build on each other: the login proves something only because the quote gateway was
    // lost just before it. The value posted with kNetDisconnect tells the gateways apart, true for
    // trading and false for quotes.
    const struct {
        const char* name;
        std::function<void()> step;
        bool live;
    } steps[] = {
        {"before", [] {}, true},
        {"a trading gateway dropped", [] { post(topics::kNetDisconnect, true); }, true},
        {"the quote gateway lost", [] { post(topics::kNetDisconnect, false); }, false},
        {"its login again", [] { post(topics::kNetConnectSuccess); }, true},
    };
    for (const auto& s : steps) {
        s.step();
        EXPECT_EQ(coloured() > 0, s.live) << s.name;
    }
    delete row;
}

TEST_F(WatchListScreens, ALongListBuildsOnlyTheRowsInViewAndKeepsEveryInstrumentSubscribed) {
    StockList many;
    for (int i = 0; i < 200; ++i) {
        auto made =
            std::make_unique<StockInfo>("B" + std::to_string(i), "SHF", "品种" + std::to_string(i));
        // The plain pointer is taken before the move below, which hands the instrument over to
        // StockData; made must not be used after that.
        many.push_back(made.get());
        StockData::GetInstance().addStock(std::move(made));
    }
    favorites().setFavorites(many);
    auto* host = new QWidget(&engine_->window());
    host->resize(320, 600);
    auto* page = new Page1Page("全部", host);
    page->setGeometry(host->rect());
    engine_->window().show();
    host->show();
    const auto pump = [&] {
        scope_.reset();
        engine::testing::drainEvents();
        scope_.emplace(*engine_);
    };
    pump();
    const int pitch = UiScale::px(QuoteItem::kHeight);
    // Answers the place at which an instrument's row stands, or -1 if the row is not built or is
    // hidden. y counts from the top of the whole list and not of the view: scrolled to row 150,
    // that row still answers 150.
    const auto placedAt = [&](int index) {
        QuoteItem* r = page->row(many[static_cast<std::size_t>(index)]);
        return r && r->isVisible() ? r->y() / pitch : -1;
    };
    // With a pitch of 48, for example, 600 / 48 + 1 is 13: twelve whole rows and a part of one.
    // The upper bound adds the spare rows on both sides and one more, as a view that starts inside
    // a row can touch 14.
    const std::size_t inView = static_cast<std::size_t>(600 / pitch + 1);
    EXPECT_GE(page->builtRows(), inView);
    EXPECT_LE(page->builtRows(), inView + 2 * Page1Page::kSpareRows + 1);
    EXPECT_EQ(placedAt(0), 0);
    EXPECT_EQ(placedAt(5), 5);
    EXPECT_EQ(page->row(many[150]), nullptr);
    CodeSet subscribed;
    page->getShortQuote(subscribed);
    EXPECT_EQ(subscribed.size(), many.size()) << "rows out of view keep their quotes coming";

    // Row 0 is now far outside the spare rows and must be gone, while row 150, not built before,
    // must be there and answer its quotes like the first ones.
    page->scrollArea()->verticalScrollBar()->setValue(150 * pitch);
    pump();
    EXPECT_EQ(page->row(many[0]), nullptr);
    EXPECT_EQ(placedAt(150), 150);
    EXPECT_LE(page->builtRows(), inView + 2 * Page1Page::kSpareRows + 1);
    post(topics::kShortQuote, many[150]);
    EXPECT_TRUE(page->row(many[150])->bFlash());

    // A drag moves the rows in view to their new places.
    EXPECT_TRUE(page->onDrag(many[150], many[152]));
    EXPECT_EQ(placedAt(150), 152);
    EXPECT_EQ(placedAt(151), 150);
    delete host;
    pump();
}

TEST_F(WatchListScreens, HeldFuturesPositionsBringThePositionsTabWithTheirInstruments) {
    signedIn();
    auto* panel = new FavoritePanel(&engine_->window());
    const S texts;
    EXPECT_EQ(panel->tabTitles(), (std::vector<QString>{texts.favorites(), texts.relateStock()}));
    // The second tab is chosen so that the return to the first one shows when the set of tabs
    // changes; from tab 0 that check would pass by itself.
    panel->selectTab(1);

    // Two positions of one contract and one of a contract the catalogue does not list.
    FuturesPositions& book = FuturesPositions::GetInstance();
    const struct {
        const char* id;
        const char* exchange;
        char direction;
    } held[] = {{"rb2410", "SHFE", '2'}, {"rb2410", "SHFE", '3'}, {"zz2501", "DCE", '2'}};
    for (const auto& h : held) {
        InvestorPosition p;
        p.InstrumentID = h.id;
        p.ExchangeID = h.exchange;
        p.PosiDirection = h.direction;
        p.PositionDate = '1';
        p.Position = 2;
        // The flag is true for the third record alone. The comparison goes by address, so h has to
        // be a reference; a copy would never match.
        book.addPositionData(p, &h == &held[2]);
    }
    const std::set<std::string>* heldCodes = TransactionManager::getPositionCode(DealType::Futu);
    ASSERT_NE(heldCodes, nullptr);
    // The two rb2410 records differ only in direction and give one code. The exchange SHFE becomes
    // the market SHF in it, while DCE stays as it is.
    EXPECT_EQ(*heldCodes, (std::set<std::string>{"rb2410.SHF", "zz2501.DCE"}));
    EXPECT_EQ(panel->tabTitles(), (std::vector<QString>{texts.favorites(), texts.stockTickTitle14(),
                                                        texts.relateStock()}));
    EXPECT_EQ(panel->selectedTab(), 0) << "a new set of tabs starts on the first";
    panel->selectTab(1);
    scope_.reset();
    engine::testing::drainEvents();
    scope_.emplace(*engine_);
    Page1Page* page = panel->positionPage()->page();
    ASSERT_TRUE(page && page->isPosition());
    EXPECT_EQ(codes(page->stocks()), (std::vector<std::string>{"rb2410.SHF"}))
        << "a held code the catalogue does not know is left out";
    // The page is asked for again after the switch instead of using the pointer from above, which
    // need not be the page shown any longer.
    panel->positionPage()->onPressGroup(1);
    EXPECT_TRUE(panel->positionPage()->page()->stocks().empty()) << "no simulated positions";

    // The book emptied: the tab goes and the panel is back on the watch list.
    book.clearOrder();
    EXPECT_EQ(panel->tabTitles().size(), 2u);
    EXPECT_EQ(panel->selectedTab(), 0);
    delete panel;
}

// The tab follows the simulated book as positions open and close while the panel is up, and
// goes with the user at a logout.
TEST_F(WatchListScreens, SimulatedPositionsAndALogoutBringAndTakeThePositionsTab) {
    signedIn();
    auto* panel = new FavoritePanel(&engine_->window());
    ASSERT_EQ(panel->tabTitles().size(), 2u);
    SimulatedManager& book = SimulatedManager::GetInstance();
    PositionData held;
    held.stockCode = "rb2410.SHF";
    held.iVolume = 1;
    book.addPositionData("p1", held);
    EXPECT_EQ(panel->tabTitles().size(), 3u) << "opened";
    panel->selectTab(1);
    book.removePositionData("p1");
    EXPECT_EQ(panel->tabTitles().size(), 2u) << "closed";
    EXPECT_EQ(panel->selectedTab(), 0);
    // Opened again so that the logout has a tab to take away. The test does not remove the
    // position before the logout, so the tab must go because of the user and not because the book
    // was emptied.
    book.addPositionData("p1", held);
    ASSERT_EQ(panel->tabTitles().size(), 3u);

    // The user is a visitor before the end of the account is announced, so listeners that look at
    // the user already find the new state.
    UserData::GetInstance().setIsVisitor(true);
    post(topics::kAccountEnded, topics::AccountEnd::User);
    scope_.reset();
    engine::testing::drainEvents();
    scope_.emplace(*engine_);
    EXPECT_EQ(panel->tabTitles().size(), 2u) << "logged out";
    // The book is shared by the whole process, so the position is taken out for the tests that
    // follow.
    book.removePositionData("p1");
    delete panel;
}

TEST_F(WatchListScreens, TheSortButtonsCycleAndExcludeEachOther) {
    Page1Menu menu(SelStockType::Favorite);
    const Page1MenuState& s = Page1MenuState::GetInstance();
    // Writes both states into one text, so that two buttons active at once would show, for example
    // as "P-%-", and match none of the expected steps.
    const auto state = [&] {
        return std::string(s.m_tSortPriceState.bDown ? "P-"
                           : s.m_tSortPriceState.bUp ? "P+"
                                                     : "") +
               (s.m_tSortPercentState.bDown ? "%-"
                : s.m_tSortPercentState.bUp ? "%+"
                                            : "");
    };
    std::vector<std::string> seen;
    for (auto press :
         {&Page1Menu::onPressPrice, &Page1Menu::onPressPrice, &Page1Menu::onPressPercent,
          &Page1Menu::onPressPrice, &Page1Menu::onPressPrice, &Page1Menu::onPressPrice}) {
        (menu.*press)();
        seen.push_back(state());
    }
    // A button goes from off to down, to up and to off again. The percent press ends the price
    // order, so the next price press starts over with down. The last press leaves the shared state
    // empty for other tests.
    EXPECT_EQ(seen, (std::vector<std::string>{"P-", "P+", "%-", "P-", "P+", ""}));
}

// The two sort buttons stand apart in every language and at both scales, a long English
// change-percent label included, and neither runs into the name column's label.
TEST_F(WatchListScreens, TheSortButtonsNeverRunIntoEachOther) {
    const struct {
        std::size_t locale;
        double scale;
    } cases[] = {{0, 1.0}, {0, 1.5}, {1, 1.0}, {1, 1.5}, {2, 1.0}, {2, 1.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << intl::supportedLocales()[c.locale].languageCode << " " << c.scale);
        auto loaded = S::load(intl::supportedLocales()[c.locale]);
        // The texts load in the background; a menu built before they are ready would be measured
        // with the labels of the language before.
        ASSERT_TRUE(pumpUntil([&] { return loaded.isReady(); }));
        GlobalStartup::ScopedScale scoped(c.scale);
        for (SelStockType type : {SelStockType::Favorite, SelStockType::Position}) {
            Page1Menu menu(type);
            menu.resize(UiScale::px(320), menu.height());
            const QRect price = menu.priceButton();
            const QRect percent = menu.percentButton();
            EXPECT_LE(price.right() + Page1Menu::kGap, percent.left());
            EXPECT_LE(percent.right(), menu.width());
            const QFontMetrics metrics(Font::LightFont_SmallSize_NormalWeight().font());
            // The name label is taken to start 12 scaled pixels from the left, so its start plus
            // its text width must end before the price button begins.
            EXPECT_LT(UiScale::px(12) + metrics.horizontalAdvance(S().SimulatedTitle_2_0()),
                      price.left());
        }
    }
    auto loaded = S::load(intl::supportedLocales()[1]);
    ASSERT_TRUE(pumpUntil([&] { return loaded.isReady(); }));
}

// The built-in groups' tabs stand whole in the watch list's group strip, each as wide as its
// name at the scale, in every language at 100 %, 125 % and 150 % with the faces the terminal
// installs, in both skins; the pictures at 150 % are kept.
TEST_F(WatchListScreens, TheBuiltInGroupTabsStandWholeInTheStripAtEveryScale) {
    // With the custom group gone only the built-in ones are left, which is why the strip must have
    // exactly six tabs.
    ASSERT_TRUE(favorites().removeGroup("长线"));
    for (const std::size_t locale : {0u, 1u, 2u}) {
        const intl::LocaleId& id = intl::supportedLocales()[locale];
        auto loaded = S::load(id);
        ASSERT_TRUE(pumpUntil([&] { return loaded.isReady(); }));
        Font::installFamilies(id.toString());
        for (const double scale : {1.0, 1.25, 1.5}) {
            for (const int skin : {0, 1}) {
                SCOPED_TRACE(testing::Message()
                             << id.toString() << " " << scale << " skin " << skin);
                SkinMgr::setSkinIndex(skin);
                // Skin and scale are set before the panel is built, and each pass builds a new
                // one, 18 in all: three languages, three scales and two skins.
                GlobalStartup::ScopedScale scoped(scale);
                // As wide as the watch list's panel.
                auto* panel = new FavoritePage(&engine_->window());
                panel->resize(static_cast<int>(LeftPanelMaster::ItemPageWidth()), UiScale::px(400));
                panel->show();
                engine::testing::drainEvents();
                const MyTabBar* bar = panel->groupTabs();
                ASSERT_EQ(bar->tabCount(), 6);
                EXPECT_LE(bar->tabOffsets().back(), bar->width()) << "the last group is cut";
                for (int i = 0; i < bar->tabCount(); ++i) {
                    const auto* label = bar->tabBox(i)->findChild<QLabel*>();
                    ASSERT_NE(label, nullptr);
                    EXPECT_GE(bar->tabBox(i)->width(),
                              QFontMetrics(bar->tabLabelFont(i)).horizontalAdvance(label->text()))
                        << label->text().toStdString();
                }
                if (scale == 1.5) {
                    // On the ground the watch list's panel gives the page.
                    QPalette ground = panel->palette();
                    ground.setColor(QPalette::Window, SkinMgr::Panel());
                    panel->setPalette(ground);
                    // A picture of the page alone would lack the ground its parent gives it, so it
                    // is filled in here. Six pictures result, one for each language and skin.
                    panel->setAutoFillBackground(true);
                    const QString dir = QDir::temp().filePath("quillon-watch-list");
                    QDir().mkpath(dir);
                    panel->grab().save(QStringLiteral("%1/groups-%2-150-skin%3.png")
                                           .arg(dir, QString::fromStdString(id.toString()))
                                           .arg(skin));
                }
                delete panel;
            }
        }
    }
    // The other tests read with the faces the tests start with.
    for (const QString& family : {QStringLiteral("HanSans"), QStringLiteral("MyTTF")})
        QFont::removeSubstitutions(family);
    // The loops end in skin 1 and the third language; both are set back, as they outlast the test.
    SkinMgr::setSkinIndex(0);
    auto loaded = S::load(intl::supportedLocales()[1]);
    ASSERT_TRUE(pumpUntil([&] { return loaded.isReady(); }));
}

// Rows without a short quote (or with a figure that is no number) go below every figure in
// both directions; equal figures sit together and negative ones rank below zero.
TEST_F(WatchListScreens, TheSortButtonsPutRowsWithoutAFigureLast) {
    const struct {
        const char* code;
        std::int64_t raw;  // 0: no quote yet
        double price, percent;
    } quotes[] = {
        {"rb2410.SHF", 3500, 3500, 1.5}, {"CL.NYM", 0, 0, 0},        {"GC.CMX", -12, -12, -3},
        {"SR405.CZC", 3500, 3500, 1.5},  {"m2409.DCE", 1, NAN, NAN}, {"si2409.GFEX", 10, 10, 0},
    };
    favorites().setFavorites(
        stocks({"rb2410.SHF", "CL.NYM", "GC.CMX", "SR405.CZC", "m2409.DCE", "si2409.GFEX"}));
    for (const auto& q : quotes) {
        auto& shortQuote = stock(q.code).tShortQuote;
        shortQuote.iCurPrice = q.raw;
        shortQuote.fCurPrice = q.price;
        shortQuote.iRiseFallPercent = q.percent;
    }
    Page1MenuState& s = Page1MenuState::GetInstance();
    const struct {
        const char* name;
        SortState price, percent;
        // The order expected. Equal figures keep their watch-list order in both directions,
        // rb2410.SHF before SR405.CZC, and so do the two rows without a figure. Sorting up is
        // therefore not the reverse of sorting down.
        Strings order;
    } cases[] = {
        {"price down",
         {.bDown = true},
         {},
         {"rb2410.SHF", "SR405.CZC", "si2409.GFEX", "GC.CMX", "CL.NYM", "m2409.DCE"}},
        {"price up",
         {.bUp = true},
         {},
         {"GC.CMX", "si2409.GFEX", "rb2410.SHF", "SR405.CZC", "CL.NYM", "m2409.DCE"}},
        {"percent down",
         {},
         {.bDown = true},
         {"rb2410.SHF", "SR405.CZC", "si2409.GFEX", "GC.CMX", "CL.NYM", "m2409.DCE"}},
        {"percent up",
         {},
         {.bUp = true},
         {"GC.CMX", "si2409.GFEX", "rb2410.SHF", "SR405.CZC", "CL.NYM", "m2409.DCE"}},
    };
    for (const auto& c : cases) {
        s.m_tSortPriceState = c.price;
        s.m_tSortPercentState = c.percent;
        // The page is built after the states are set and must come up already sorted, without a
        // press on a button.
        Page1Page page("全部");
        EXPECT_EQ(codes(page.stocks()), c.order) << c.name;
    }
    // The sort state outlives the pages, so it is cleared; otherwise a later test would find its
    // lists in a sorted order.
    s.m_tSortPriceState.reset();
    s.m_tSortPercentState.reset();
}

}  // namespace
}  // namespace quillon::favorites_test
