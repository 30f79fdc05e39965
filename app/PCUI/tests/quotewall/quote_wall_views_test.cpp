// The column editor, the tiles, the option T-quote, and the table's sorted rows against the
// sandbox's sort service over loopback.
#include <fmt/format.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QWheelEvent>
#include <functional>
#include <nlohmann/json.hpp>
#include "app/DataBase/contracts/future_option_data.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCData/user_default.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/UI/common/pictures/image_pack.h"
#include "app/UI/common/tests/pickers/pickers_fixture.h"

#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/quotes/advanced_quote.h"
#include "app/PCUI/quotewall/quote_chart_panel.h"
#include "app/PCUI/quotewall/quote_edit_head_panel.h"
#include "app/PCUI/quotewall/quote_options_panel.h"
#include "app/PCUI/quotewall/quote_panel.h"
#include "app/PCUI/quotewall/quote_tile_panel.h"
#include "app/PCUI/tests/quotewall/quote_wall_fixture.h"
#include "sandbox/services/http/http_services.h"
#include "sandbox/services/market/market_simulator.h"
#include "sandbox/services/quotelist/quote_sort_service.h"

namespace quillon::quotewall_test {
namespace {

// Drives the quote wall's widgets in a fixture window and checks what they show, store and
// request. A test picks a tab, builds a panel, posts topics or sends mouse and wheel events, pumps
// the event loop, and then reads the widgets, the stored settings or the captured requests. The
// model, the market data and the user settings are singletons, so a test that changes a sort state
// or the language puts it back. Three fixtures differ in their data: one loads the catalogue in
// SetUp, one leaves that to the test, and one runs a sort service on a loopback HTTP server.
class QuoteViews : public QuoteWallWindow {
  protected:
    void SetUp() override {
        QuoteWallWindow::SetUp();
        loadCatalogue();
    }
    // Finds a category by its strNameCN among the model's tabs. A missing name throws, so the test
    // fails with that name instead of going on with a null item. The reference points into the
    // model's list and holds only as long as that item lives.
    static const StockTypeItem& tab(const char* name) {
        for (const StockTypeItem* item : model().vtTabItem)
            if (item->strNameCN == name) return *item;
        throw std::runtime_error(name);
    }
    static std::vector<std::string> names(const std::vector<ListHeadItem>& columns) {
        std::vector<std::string> out;
        for (const ListHeadItem& c : columns)
            out.push_back(c.name);
        return out;
    }
};

TEST_F(QuoteViews, TheColumnEditorStoresEveryChangeAndTheTableFollowsWhenItCloses) {
    selectTab("国内期货", 1);
    QuoteListPanel* table = openTable();
    ASSERT_EQ(table->titles().size(), 17u);
    auto* editor = new QuoteEditHeadPanel(tab("国内期货"));
    ASSERT_EQ(editor->columns().size(), 16u) << "every column but the frozen one";
    EXPECT_TRUE(editor->allSelected());

    // Editor indices leave out the frozen 品种, so editor column 1 is entry 2 of the stored list,
    // which still begins with 品种.
    editor->toggle(1);  // 当前价 off
    const std::string stored = UserDefault::GetStringForKey("quoteTitle5-国内期货");
    EXPECT_TRUE(stored.starts_with(
        R"([{"name":"品种","visible":true},{"name":"代码","visible":true},{"name":"当前价","visible":false},)"))
        << stored;
    // loadTitle keeps hidden columns, so the count stays 17 after one is switched off;
    // getVisibleTitle is the one that drops them.
    EXPECT_EQ(GlobalMarketData::loadTitle(tab("国内期货")).size(), 17u);
    // Drag indices count hidden columns too: 代码 is 0, the hidden 当前价 is 1 and 涨跌 is 2. The stored
    // order becomes 品种, 当前价, 涨跌, 代码, and without the hidden one 代码 stands at visible index 2.
    editor->onDrag(0, 2);  // 代码 behind 涨跌
    editor->onDragFinish();
    EXPECT_EQ(names(GlobalMarketData::getVisibleTitle(tab("国内期货"))).at(2), "代码");
    EXPECT_EQ(table->titles().size(), 17u) << "the table reloads when the editor goes";
    // Closing the editor is what makes the table reload; until then it keeps its 17 titles
    // although the stored list has already changed. The count of 16 is 17 less the hidden 当前价.
    delete editor;
    pump();
    EXPECT_EQ(table->titles().size(), 16u);
    EXPECT_EQ(table->titles().at(1).name, "涨跌");

    auto* again = new QuoteEditHeadPanel(tab("国内期货"));
    EXPECT_TRUE(again->allSelected()) << "select-all starts ticked every time";
    // Clears the sixteen columns the editor offers. The frozen 品种 is not among them, so the table
    // is left with one column and never with none.
    again->selectAll(false);
    delete again;
    pump();
    EXPECT_EQ(names(table->titles()), (std::vector<std::string>{"品种"}));
    EXPECT_EQ(GlobalMarketData::getVisibleTitle(tab("外汇")).size(), 12u) << "one category only";
}

// The category list can be rebuilt while the editor is open (a refreshed configuration): the
// editor keeps storing under the category it was opened for, reading nothing of the old list.
TEST_F(QuoteViews, TheColumnEditorOutlivesTheCategoryItWasOpenedFrom) {
    // A category of the test's own, outside the model's list, so that it can be destroyed while
    // the editor is open. Only the name is filled in, which is enough for the editor to find its
    // columns and its storage key.
    auto category = std::make_unique<StockTypeItem>();
    category->strNameCN = "国内期货";
    auto* editor = new QuoteEditHeadPanel(*category);
    ASSERT_FALSE(editor->columns().empty());
    category.reset();
    // Runs after the category is gone: the key quoteTitle5-国内期货 has to come from what the editor
    // kept for itself. Index 0 is 代码, the first column after the frozen one.
    editor->toggle(0);
    const std::string stored = UserDefault::GetStringForKey("quoteTitle5-国内期货");
    EXPECT_TRUE(
        stored.starts_with(R"([{"name":"品种","visible":true},{"name":"代码","visible":false},)"))
        << stored;
    delete editor;
}

// Opened from the bar of a wall in a 1280 × 720 window, the editor of the sixteen futures
// columns lies inside the window at 100 %, 125 % and 150 %; where the window is shorter than
// the columns, the list scrolls to the last one, which a click still toggles.
TEST_F(QuoteViews, TheColumnEditorStaysInsideTheWindowAtEveryScaleAndItsListScrolls) {
    // One scale and whether the column list is too tall for the window there. The window stays the
    // same size while the rows grow with the scale, so the list fits at 1.0 and scrolls at 1.25
    // and 1.5.
    struct Case {
        double scale;
        bool scrolls;
    };
    for (const Case c : {Case{1.0, false}, Case{1.25, true}, Case{1.5, true}}) {
        SCOPED_TRACE(c.scale);
        // Set before the wall and the editor are built, so that both are laid out at this scale,
        // and undone at the end of each round.
        const GlobalStartup::ScopedScale scoped(c.scale);
        selectTab("国内期货", 1);
        auto* wall = new QuotePanel(host_);
        wall->setGeometry(host_->rect());
        wall->show();
        pump();
        wall->bar()->openColumnEditor();
        pump();
        QuoteEditHeadPanel* editor = nullptr;
        // The editor is opened by the bar, so the test holds no pointer to it. It is searched for
        // in the whole window, not under the wall, and by dynamic_cast over plain widgets, which
        // needs no meta-object of the editor's own class.
        for (QWidget* w : engines_.front()->window().findChildren<QWidget*>())
            if (auto* found = dynamic_cast<QuoteEditHeadPanel*>(w)) editor = found;
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(editor->columns().size(), 16u);
        QWidget& window = engines_.front()->window();
        const QRect content = editor->contentGeometry();
        // contentGeometry is in the coordinates of the editor's parent, so its corner is mapped
        // from there into the window before the two rectangles are compared.
        const QRect shown(editor->parentWidget()->mapTo(&window, content.topLeft()),
                          content.size());
        EXPECT_TRUE(window.rect().contains(shown))
            << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
        EXPECT_EQ(editor->maxScroll() > 0, c.scrolls);

        // Scrolled to its end by the wheel, the last row sits at the bottom of the list.
        const QRect inside = editor->contentsRect();
        const QPointF over(inside.left() + UiScale::pxF(60), inside.center().y());
        // Twenty notches down are more than the list needs. The offset stops at maxScroll, so the
        // surplus changes nothing, and at scale 1.0 both values are simply 0.
        for (int i = 0; i < 20; ++i) {
            QWheelEvent wheel(over, editor->mapToGlobal(over), {}, QPoint(0, -120), Qt::NoButton,
                              {}, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(editor, &wheel);
        }
        EXPECT_DOUBLE_EQ(editor->scrollOffset(), editor->maxScroll());
        // The point is measured up from the bottom edge, in scaled pixels, so it meets the last
        // row only if the list really is at its end. Row 15 is the last of sixteen.
        const QPointF last(over.x(), inside.bottom() - UiScale::pxF(13 + 16));
        ASSERT_EQ(editor->rowAt(last), 15);
        const bool before = editor->columns().back().visible;
        QTest::mouseClick(editor, Qt::LeftButton, {}, last.toPoint());
        EXPECT_NE(editor->columns().back().visible, before);
        // Rows scrolled out above the list take no click.
        EXPECT_EQ(editor->rowAt(QPointF(over.x(), inside.top() + UiScale::pxF(40))), -1);
        // The editor hangs in the window and not in the wall, so it is closed separately. One left
        // over could be found by the next round's search in place of the new editor.
        editor->removeOverlay();
        delete wall;
        pump();
    }
}

TEST_F(QuoteViews, TilesFollowTheGridAndAClickOpensTheInstrument) {
    selectTab("国内期货", 1);
    auto* tiles = new QuoteTilePanel(std::nullopt, host_);
    tiles->setGeometry(host_->rect());
    tiles->show();
    pump();
    const auto rows = tiles->rows();
    ASSERT_GE(rows.size(), 4u);
    QSizeF extent;
    // 682 is exactly three tiles of 222 with two gaps of 8 (666 + 16). The third tile therefore
    // starts at 2 × 230 = 460 and ends at 682, and the fourth wraps to x 0, one row lower: 88 of
    // tile and 8 of gap put it at y 104.
    const auto places = tiles->layoutFor(682, &extent);
    ASSERT_EQ(places.size(), rows.size());
    EXPECT_EQ(places[2].rect, QRectF(2 * 230, 8, 222, 88));
    EXPECT_EQ(places[3].rect, QRectF(0, 8 + 96, 222, 88));
    // Records the two topics from here on, so it has to exist before the click. The order is
    // checked as well: the instrument is opened first, then the wall is closed.
    Posts posts({topics::kOpenStockInfo, topics::kCloseQuotePanel});
    // Taken from the canvas and not from the layout above, which was computed for a width of 682
    // and not for the width the canvas really has.
    const QRectF first = tiles->canvas()->places().front().rect;
    QTest::mouseClick(tiles->canvas(), Qt::LeftButton, {}, first.center().toPoint());
    EXPECT_EQ(posts.names(), (std::vector<std::string>{"onOpenStockInfo", "onCloseQuotePanel"}));
    EXPECT_EQ(posts.lastAs<StockInfo*>(topics::kOpenStockInfo), rows.front());

    // Search results that found nothing show the empty state, not the loading animation.
    post(topics::kQuoteWallSearch, topics::QuoteWallList(std::vector<StockInfo*>{}));
    pump();
    EXPECT_TRUE(tiles->searching());
    EXPECT_FALSE(tiles->canvas()->isVisibleTo(tiles));
    delete tiles;
}

TEST_F(QuoteViews, AStrikeListedForOneSideOnlyShowsEmptyCellsOnTheOther) {
    configure({{"FutureRelate", "http://cdn.test/fut_opt_relate/%s.csv"}});
    selectTab("国内期权", 1);
    auto* board = new QuoteOptionsPanel(host_);
    board->setGeometry(host_->rect());
    board->show();
    StockInfo* underlying = stock("a2405.DCE");
    // Choosing an underlying sends the request for its options, with the code and market put in
    // place of %s. The board counts as loading until the answer has been handled.
    post(topics::kSelectFuture, underlying);
    EXPECT_TRUE(board->loading());
    ASSERT_FALSE(sent_.empty());
    EXPECT_EQ(sent_.back().request.url, "http://cdn.test/fut_opt_relate/a2405.DCE.csv");
    // Three contracts on two strikes: 3300 has a call and a put, 2400 only a call. The last column
    // tells the sides apart, 1 for a call and 0 for a put.
    reply(sent_.size() - 1, 200,
          "code,market,name,exercise,underlying,strike,call\n"
          "m2409-C-3300,DCE,购3300,2024-08-25,a2405.DCE,3300,1\n"
          "c2409-C-2400,DCE,购2400,2024-08-26,a2405.DCE,2400,1\n"
          "m2409-P-3300,DCE,沽3300,2024-08-25,a2405.DCE,3300,0\n");
    pump();
    EXPECT_FALSE(board->loading());
    const auto& pairs = FutureOptionData::GetInstance().pairs();
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[1].key, "2400");
    ASSERT_FALSE(pairs[1].put.has_value());

    // A side that is not listed gives empty text in every cell, while a listed option without
    // figures gives "--" in all but the exercise date, which comes from the file.
    const OptionSideCells missing = optionSideCells(pairs[1].put);
    for (const std::string& text : missing.text)
        EXPECT_EQ(text, "");
    const OptionSideCells call = optionSideCells(pairs[1].call);
    EXPECT_EQ(call.text[0], "2024-08-26");
    for (std::size_t i = 1; i < 9; ++i)
        EXPECT_EQ(call.text[i], "--") << "no added information yet: cell " << i;

    CodeSet subscribed;
    board->board()->resize(1200, 400);
    // grab makes the board paint at once, so the row without a put goes through the drawing code
    // and not only through the cell texts.
    EXPECT_FALSE(board->board()->grab().isNull()) << "the one-sided strike paints";
    // The codes come pair by pair, call before put, and a side that is not listed adds nothing:
    // two from strike 3300 and one from 2400.
    board->board()->getAdvQuote(subscribed);
    EXPECT_EQ(subscribed.items(), (std::vector<std::string>{"m2409-C-3300.DCE", "m2409-P-3300.DCE",
                                                            "c2409-C-2400.DCE"}));
    // The two sides scroll sideways as mirrors of each other.
    QuoteOptionBoard& lines = *board->board();
    ASSERT_GT(lines.sideExtent(), 0);
    // The two offsets always add up to sideExtent: calls at 100 put the other side at the extent
    // less 100. A negative offset is held at 0, which leaves the puts at the full extent.
    lines.setCallsOffset(100);
    EXPECT_EQ(lines.putsOffset(), lines.sideExtent() - 100);
    lines.setCallsOffset(-5);
    EXPECT_EQ(lines.callsOffset(), 0);
    EXPECT_EQ(lines.putsOffset(), lines.sideExtent());

    // An answer about another underlying leaves the board as it is.
    post(topics::kSelectFuture, stock("i2409.DCE"));
    // The board is now waiting for i2409.DCE, so a notice that a2405.DCE is ready must not end the
    // loading state or fill the board with the wrong options.
    post(topics::kFutureOption, underlying);
    EXPECT_TRUE(board->loading());
    delete board;
}

// Beside the mini chart the underlyings' table shows its columns up to the change whole, in
// both languages and at both scales, in the wall's width of a 1280-wide window.
TEST_F(QuoteViews, TheOptionTabShowsTheChangeColumnWholeBesideTheMiniChart) {
    configure({{"FutureRelate", "http://cdn.test/fut_opt_relate/%s.csv"},
               {"FutureRelateCode", "http://cdn.test/fut_codes_%s.csv"}});
    model().requestOptionCode();
    ASSERT_EQ(sent_.size(), 6u);
    // Request 2 is the one for DCE. Its answer names options on two products, which gives the tab
    // underlyings to list.
    reply(2, 200, "m2409-C-3300.DCE\nc2409-C-2400.DCE\n");
    selectTab("国内期权", 1);
    for (std::size_t locale : {std::size_t{1}, std::size_t{0}}) {
        for (double scale : {1.0, 1.5}) {
            SCOPED_TRACE(::testing::Message() << locale << " at " << scale);
            // The language loads asynchronously, so the table is built only once it is ready;
            // otherwise the headers would be measured with the texts of the language before.
            auto loaded = S::load(intl::supportedLocales()[locale]);
            ASSERT_TRUE(pumpUntil([&] { return loaded.isReady(); }));
            GlobalStartup::ScopedScale scoped(scale);
            // The host takes the wall's width, scaled with everything else: 1280 - 58 = 1222 at
            // 1.0 and 1833 at 1.5. Rounding keeps a product just under a whole number from losing
            // a pixel.
            host_->resize(static_cast<int>(std::lround((1280 - 58) * scale)),
                          static_cast<int>(720 * scale));
            QuoteListPanel* table = openTable();
            ASSERT_NE(table->table(), nullptr);
            QTableView* rows = table->table()->rightList();
            QuoteListTitleHead* change = header(*table, "幅度");
            ASSERT_NE(change, nullptr);
            const int right = change->mapTo(table, QPoint(change->width(), 0)).x();
            // The rows scroll inside an ancestor narrower than they are: its right edge is the
            // last point shown.
            int shown = rows->mapTo(table, QPoint(rows->width(), 0)).x();
            // Takes the smallest right edge among the rows and all their ancestors below the
            // table, since a narrower ancestor clips what lies beyond it. All edges are mapped
            // into the table's coordinates to be comparable with the header's.
            for (QWidget* up = rows->parentWidget(); up && up != table; up = up->parentWidget())
                shown = std::min(shown, up->mapTo(table, QPoint(up->width(), 0)).x());
            EXPECT_LE(right, shown) << "cut by " << right - shown;
            // Narrowed, never below the floor.
            EXPECT_GE(change->width(), UiScale::px(QuoteListPanel::kNarrowestItem));
            delete table;
            pump();
        }
    }
    // The loop ends on locale 0, so locale 1 is loaded again and waited for; the language is
    // shared by the whole process.
    auto back = S::load(intl::supportedLocales()[1]);
    ASSERT_TRUE(pumpUntil([&] { return back.isReady(); }));
}

TEST_F(QuoteViews, RedrawsOfTheOptionTabKeepTheChosenUnderlyingOnTheChartAndTheBoard) {
    configure({{"FutureRelate", "http://cdn.test/fut_opt_relate/%s.csv"},
               {"FutureRelateCode", "http://cdn.test/fut_codes_%s.csv"}});
    model().requestOptionCode();
    ASSERT_EQ(sent_.size(), 6u);
    ASSERT_EQ(sent_[2].request.url, "http://cdn.test/fut_codes_DCE.csv");
    reply(2, 200, "m2409-C-3300.DCE\nc2409-C-2400.DCE\n");
    selectTab("国内期权", 1);
    QuoteListPanel* table = openTable();
    ASSERT_GE(table->rows().size(), 2u);
    // The panels have no meta-object of their own: found by name.
    const auto boardOf = [&] {
        return static_cast<QuoteOptionsPanel*>(table->findChild<QWidget*>("quoteOptionsPanel"));
    };
    // A QPointer turns null when its widget is destroyed. Together with the lookup by name this
    // tells a panel that was kept from one that was deleted and built again.
    const QPointer board = boardOf();
    const QPointer chart =
        static_cast<QuoteChartPanel*>(table->findChild<QWidget*>("quoteChartPanel"));
    ASSERT_TRUE(board && chart);
    EXPECT_EQ(board->underlying(), table->rows().front()) << "the switch announces the first";
    // The second row, on purpose: a redraw that fell back to the first row would go unnoticed if
    // the first were the chosen one.
    StockInfo* chosen = table->rows()[1];
    post(topics::kSelectFuture, chosen);  // as a row click does
    ASSERT_FALSE(sent_.empty());
    reply(sent_.size() - 1, 200,
          "code,market,name,exercise,underlying,strike,call\n"
          "m2409-C-3300,DCE,购3300,2024-08-25,a2405.DCE,3300,1\n");
    pump();
    ASSERT_FALSE(board->loading());

    QuoteSortState& price = model().vtSortState[static_cast<std::size_t>(SortType::price)];
    // Starts from the reset state each time, so switching on is exactly one step of the sort cycle
    // whatever ran before. The message carries a pointer to the model's own state, not a copy.
    const auto sortBy = [&](bool on) {
        price.reset();
        if (on) price.setNextState();
        post(topics::kQuoteSort, &price);
    };
    // The redraws run in this order on one table, each on top of what the one before left behind:
    // the last entry, for instance, ends the search that found nothing. The flag rows says whether
    // a table is expected afterwards.
    const struct {
        const char* what;
        std::function<void()> redraw;
        bool rows;
    } cases[] = {
        {"column editor closed", [] { post(topics::kQuoteSetTitle); }, true},
        {"column dragged",
         [] {
             post(topics::kQuoteTitleSet, std::pair{1, 2});
         },
         true},
        {"sorted by the price", [&] { sortBy(true); }, true},
        {"sort off", [&] { sortBy(false); }, true},
        {"search",
         [&] {
             post(topics::kQuoteWallSearch, topics::QuoteWallList(std::vector<StockInfo*>{chosen}));
         },
         true},
        // A typo while typing: nothing found, the empty state in the table's place.
        {"search matching nothing",
         [] { post(topics::kQuoteWallSearch, topics::QuoteWallList(std::vector<StockInfo*>{})); },
         false},
        {"search cleared",
         [] { post(topics::kQuoteWallSearch, topics::QuoteWallList(std::nullopt)); }, true},
    };
    for (const auto& c : cases) {
        c.redraw();
        pump();
        ASSERT_TRUE(board && chart) << c.what;
        EXPECT_EQ(boardOf(), board.data()) << c.what;
        EXPECT_EQ(board->underlying(), chosen) << c.what;
        // Still not loading, so the redraw has not put the board back to waiting for options it
        // already has.
        EXPECT_FALSE(board->loading()) << c.what;
        EXPECT_EQ(chart->shown(), chosen) << c.what;
        EXPECT_EQ(table->table() != nullptr, c.rows) << c.what << ": the table is built again";
        QWidget* slot = table->findChild<QWidget*>("quoteTableSlot");
        ASSERT_TRUE(slot) << c.what;
        EXPECT_EQ(slot->findChild<QWidget*>("noDataText") != nullptr, !c.rows) << c.what;
    }
    // The sort state belongs to the shared model and outlives the table, so it is cleared for the
    // tests that follow.
    price.reset();
    delete table;
}

TEST_F(QuoteViews, ATileFlashesOnItsOwnQuotesAndFadesOut) {
    selectTab("国内期货", 1);
    auto* tiles = new QuoteTilePanel(std::nullopt, host_);
    tiles->setGeometry(host_->rect());
    tiles->show();
    pump();
    QuoteTileCanvas& canvas = *tiles->canvas();
    ASSERT_FALSE(canvas.places().empty());
    StockInfo* first = canvas.places().front().stock;
    const QRect tile = canvas.places().front().rect.toAlignedRect();
    // The unlit tile, kept to compare against: the picture must differ while the flash is up and
    // be identical again once it has gone out.
    const QImage still = canvas.grab(tile).toImage();
    // Waits up to three seconds for the condition with the fixture's scope_ released, then enters
    // the scope again on the first engine, so the posts that follow run inside it. The result
    // tells whether the condition was met or the time ran out.
    const auto waitFor = [&](const auto& done) {
        scope_.reset();
        const bool met = pumpUntil(done, std::chrono::seconds(3));
        scope_.emplace(*engines_.front());
        return met;
    };

    post(topics::kShortQuote, stock("EURUSD.FX"));
    EXPECT_EQ(canvas.flashOf(stock("EURUSD.FX")), 0) << "no tile of this list";
    post(topics::kShortQuote, first);
    ASSERT_TRUE(waitFor([&] { return canvas.flashOf(first) > 0.6; })) << "the flash comes up";
    EXPECT_NE(canvas.grab(tile).toImage(), still) << "the tile is painted lit";
    EXPECT_EQ(canvas.flashOf(canvas.places().back().stock), 0) << "only its own tile";

    // A quote while the flash fades starts it again; left alone it goes out.
    ASSERT_TRUE(waitFor([&] { return canvas.flashOf(first) < 0.5; }));
    post(topics::kShortQuote, first);
    // The flash had faded to just under 0.5. A value below 0.2 right after the new quote shows
    // that it restarts from 0 and does not climb on from where it was.
    EXPECT_LT(canvas.flashOf(first), 0.2) << "started again from dark";
    // A flash reads 0 in the very millisecond it starts: out means up again, then down to 0.
    ASSERT_TRUE(waitFor([&] { return canvas.flashOf(first) > 0.5; }));
    ASSERT_TRUE(waitFor([&] { return canvas.flashOf(first) == 0; }));
    pump();
    EXPECT_EQ(canvas.grab(tile).toImage(), still);
    delete tiles;
}

TEST_F(QuoteViews, TheMiniChartFollowsTheSelectedRowAndLeavesTheChartListWithItsPanel) {
    StockInfo* first = stock("au2406.SHF");
    auto* panel = new QuoteChartPanel(first, host_);
    panel->resize(600, 300);
    panel->show();
    pump();
    // A reference to the manager's own list, so the check after the panel is deleted sees the
    // current entries. The panel enters its chart when it is made and takes it out when it goes; a
    // leftover entry would point at a destroyed chart.
    const std::vector<KLineParse*>& charts = ChartManager::GetInstance().quoteWallCharts();
    ASSERT_EQ(charts.size(), 1u);
    EXPECT_EQ(charts.front(), &panel->chart());
    EXPECT_EQ(panel->chart().pStockInfo, first);
    const auto header = [&] { return panel->findChild<QLabel*>("quoteChartHeader")->text(); };
    EXPECT_TRUE(header().contains("au2406")) << header().toStdString();

    post(topics::kSelectFuture, stock("rb2410.SHF"));
    EXPECT_EQ(panel->chart().pStockInfo, stock("rb2410.SHF"));
    EXPECT_EQ(panel->shown(), stock("rb2410.SHF"));
    EXPECT_TRUE(header().contains("rb2410"));
    // A null instrument is ignored: the chart stays with the last one and does not become empty.
    post(topics::kSelectFuture, nullptr);
    EXPECT_EQ(panel->chart().pStockInfo, stock("rb2410.SHF")) << "a row without an instrument";
    EXPECT_FALSE(panel->grab().isNull());

    // The header takes the figures of quotes that come after the panel was made, of its own
    // instrument only, and tags a main contract.
    const auto quote = [&](const char* code, double price, double previous) {
        mS_AdvancedQuoteShort q;
        q.strCodeMarket = code;
        q.iCurPrice = static_cast<std::int64_t>(price * 1'000'000);
        q.iHstClose = static_cast<std::int64_t>(previous * 1'000'000);
        q.updateRiseFall();
        stock(code)->updateShortQuote(q);
    };
    // The panel shows rb2410.SHF by now, so a quote for the instrument it was opened with must
    // leave the header alone.
    quote("au2406.SHF", 551.5, 550);
    EXPECT_FALSE(header().contains("551")) << "another instrument's quote";
    quote("rb2410.SHF", 3294, 3200);
    EXPECT_TRUE(header().contains("3294")) << header().toStdString();
    EXPECT_TRUE(header().contains("+94")) << header().toStdString();
    EXPECT_FALSE(header().contains("--")) << header().toStdString();
    EXPECT_TRUE(panel->mainTag()->isHidden());
    // Set before the instrument is selected again, since the check relies on the selection to
    // bring the tag up to date.
    stock("au2406.SHF")->isMain = true;
    post(topics::kSelectFuture, stock("au2406.SHF"));
    EXPECT_FALSE(panel->mainTag()->isHidden()) << "a main contract shows its tag";

    delete panel;
    pump();
    EXPECT_TRUE(charts.empty());
}

// The header's flag comes from the image pack and is painted between the main tag and the name;
// a flag the pack lacks leaves its place empty, the name where it was.
TEST_F(QuoteViews, TheMiniChartPaintsTheInstrumentsFlagAndKeepsItsPlaceWithoutIt) {
    const QColor blue(0x1F, 0x4E, 0xA8);
    // The pack holds the flag of au2406 and one unrelated picture; the flag named for rb2410 is
    // left out, which gives the case of a picture that cannot be found.
    const std::vector<image_pack::SourceEntry> pack{
        {"img/flags/au2406.png", testing::filledPicture({30, 20}, blue)},
        {"img/close_02.png", testing::filledPicture({16, 16}, Qt::black)}};
    ASSERT_TRUE(ImageMgr::loadFromBytes(image_pack::build(pack)).isEmpty());
    stock("au2406.SHF")->strFlag = "img/flags/au2406.png";
    stock("rb2410.SHF")->strFlag = "img/flags/rb2410.png";  // not in the pack
    for (double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        GlobalStartup::ScopedScale scoped(scale);
        auto* panel = new QuoteChartPanel(stock("au2406.SHF"), host_);
        panel->resize(600, 300);
        panel->show();
        pump();
        QWidget* flag = panel->flag();
        auto* header = panel->findChild<QLabel*>("quoteChartHeader");
        ASSERT_TRUE(flag && header);
        EXPECT_EQ(flag->width(), UiScale::px(16));
        EXPECT_LE(flag->geometry().right(), header->geometry().left())
            << "the flag before the name";
        const QRect box = flag->geometry();
        const QImage shot = panel->grab().toImage();
        // The picture is one solid colour, so its centre pixel is exactly that blue at either
        // scale, with no blending from resizing.
        EXPECT_EQ(shot.pixelColor(box.center()), blue) << "the flag's picture is painted";
        const int nameAt = header->geometry().left();

        post(topics::kSelectFuture, stock("rb2410.SHF"));
        pump();
        EXPECT_TRUE(panel->flagPicture().isNull());
        EXPECT_EQ(header->geometry().left(), nameAt) << "the flag's place is kept";
        const QImage bare = panel->grab().toImage();
        // Looks at every pixel across the middle of the flag's old box. All must have the panel's
        // background colour, so even a small substitute picture would be noticed.
        for (int x = box.left(); x <= box.right(); ++x)
            ASSERT_EQ(bare.pixelColor(x, box.center().y()), SkinMgr::Panel())
                << "no fallback picture in the flag's place, x " << x;
        delete panel;
        pump();
    }
}

// The quote wall opened before the symbol file has loaded, as on a first start with no cache.
class QuoteWallBeforeTheCatalogue : public QuoteWallWindow {};

TEST_F(QuoteWallBeforeTheCatalogue, TheTabsTakeTheCategoriesThatArriveLater) {
    auto* bar = new QuotePanelBottom(host_);
    bar->show();
    const auto* tabs = bar->findChild<QuoteEntryRow*>("quoteWallTabs");
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->entries().size(), 2u) << "自选 and 全球市场 only";
    // The bar already exists when the categories arrive, and the same tabs widget is read before
    // and after, so the entries must be added to the living bar. The two fixed tabs stay in front,
    // which puts the first category at index 2.
    loadCatalogue();
    const auto& categories = StockData::GetInstance().vtTypeItem;
    ASSERT_FALSE(categories.empty());
    EXPECT_EQ(model().vtTabItem.size(), 2 + categories.size());
    ASSERT_EQ(tabs->entries().size(), 2 + categories.size());
    EXPECT_EQ(tabs->entries()[2].text.toStdString(), categories.front()->strNameCN);
    delete bar;
}

TEST_F(QuoteWallBeforeTheCatalogue, TheSearchFieldGivesUpWidthBeforeATabIsHidden) {
    loadCatalogue();
    for (double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        GlobalStartup::ScopedScale scoped(scale);
        auto* bar = new QuotePanelBottom(host_);
        bar->show();
        const auto* tabs = bar->findChild<QuoteEntryRow*>("quoteWallTabs");
        QLineEdit* search = bar->searchBox();
        ASSERT_TRUE(tabs && search);
        // The width the tabs ask for plus a scaled margin; what the bar gets beyond this is left
        // for the search field. With 400 extra the field can have its 320, with 200 it has to
        // shrink but not below 140.
        const int need = tabs->sizeHint().width() + UiScale::px(12);
        // Room for all: the field at its full 320; less room: the field shrinks, the tabs stay.
        for (int extra : {UiScale::px(400), UiScale::px(200)}) {
            bar->resize(need + extra, bar->height());
            pump();
            const QWidget* area = tabs->parentWidget();
            EXPECT_GE(area->width(), tabs->sizeHint().width()) << "a tab is hidden";
            EXPECT_LE(search->width(), UiScale::px(320));
            EXPECT_GE(search->width(), UiScale::px(140));
            // Both rectangles are mapped into the bar's coordinates first, as the tab area and the
            // field may have different parents. They must not overlap at either width.
            EXPECT_FALSE(QRect(area->mapTo(bar, QPoint(0, 0)), area->size())
                             .intersects(QRect(search->mapTo(bar, QPoint(0, 0)), search->size())));
        }
        delete bar;
    }
}

// The table against the sandbox's sort service over loopback: the rows come in the order of the
// market's live values.
class QuoteTableAgainstSandbox : public QuoteWallWindow {
  protected:
    void SetUp() override {
        QuoteWallWindow::SetUp();
        for (int i = 0; i < 20; ++i)
            market_.step();
        sort_.mount(http_.server());
        ASSERT_TRUE(http_.start());
        // baseUrl is asked for only after the server has started, and the override is merged
        // before any request is sent, so the requests go to the loopback service.
        Config::GetInstance().merge(sort_.configOverride(http_.baseUrl()));
        wireHttpClient(answered_);
        // Loads the symbols from the same sandbox catalogue the sort service was built on, so the
        // codes in its answers match instruments the program knows.
        ASSERT_TRUE(StockData::GetInstance().parseSymbleList(catalogue_.symbolFile(), false));
        ASSERT_TRUE(
            StockData::GetInstance().parseFutuMainCode(bytes(catalogue_.futuRecode().dump())));
    }
    void TearDown() override {
        // The sort states live in the shared model, so a header clicked in one test would
        // otherwise still be sorting in the next.
        for (QuoteSortState& state : model().vtSortState)
            state.reset();
        QuoteWallWindow::TearDown();
    }
    // Waits until the running total of answers reaches count, not for that many more, so callers
    // pass 1, then 2 and so on. scope_ is released during the wait and entered again afterwards,
    // also when the ten seconds run out.
    bool answeredUpTo(int count) {
        scope_.reset();
        const bool done = pumpUntil([&] { return *answered_ >= count; }, std::chrono::seconds(10));
        scope_.emplace(*engines_.front());
        return done;
    }

    sandbox::Catalogue catalogue_;
    sandbox::MarketSimulator market_;
    sandbox::QuoteSource quotes_ = [this](const std::string& code) { return market_.quote(code); };
    sandbox::QuoteSortService sort_{catalogue_, quotes_};
    std::shared_ptr<int> answered_ = std::make_shared<int>(0);
    sandbox::HttpServices http_;
};

TEST_F(QuoteTableAgainstSandbox, SortedRowsFollowTheMarket) {
    selectTab("国内期货", 0);
    model().requestSortList();
    ASSERT_TRUE(answeredUpTo(1));
    QuoteListPanel* table = openTable();
    QuoteListTitleHead* price = header(*table, "当前价");
    ASSERT_TRUE(price);
    QTest::mouseClick(price, Qt::LeftButton);
    pump();
    // The click only changes the sort state; the tick is what leads to the second request, so the
    // answer is awaited after it.
    table->tick();
    ASSERT_TRUE(answeredUpTo(2));
    pump();
    const std::set<int> shown = model().setVisibleIndex;
    ASSERT_FALSE(shown.empty());
    const auto& group = sort_.groups().at("国内期货.主力");
    // The expected order is computed from the simulator's present quotes. That is valid because
    // the market is not stepped between the answer and this check.
    const std::vector<std::string> expected = sort_.sorted(group, 0, false);
    for (const int row : shown) {
        StockInfo* at = table->getStockInfoByIndex(row);
        ASSERT_TRUE(at) << row;
        EXPECT_EQ(at->strCodeMarket, expected.at(static_cast<std::size_t>(row))) << row;
    }
    const auto seen = sort_.requests();
    ASSERT_EQ(seen.size(), 2u);
    // The request covers the rows up to five past the last visible one, held to the last index of
    // the group. With row 11 the last in view, a group of 40 gives 16 and a group of 14 gives 13.
    EXPECT_EQ(seen[1].body,
              fmt::format(R"({{"type":0,"start":0,"end":{},"group":"国内期货.主力","reverse":0}})",
                          std::min<int>(*shown.rbegin() + 5, static_cast<int>(group.size()) - 1)));
}

TEST_F(QuoteTableAgainstSandbox, OptionsSortedByTheChangeTakeTheMarketsOrderBothWaysOnce) {
    selectTab("期权", 0);
    model().requestSortList();
    ASSERT_TRUE(answeredUpTo(1));
    QuoteListPanel* table = openTable();
    QuoteListTitleHead* change = header(*table, "幅度");
    ASSERT_TRUE(change);
    const std::string group = model().getGroupName();
    ASSERT_TRUE(sort_.groups().contains(group)) << group;
    int answers = 1;
    // The shown rows against the service's order of the market as it stands now.
    const auto expectMarketOrder = [&](bool up, const char* when) {
        const auto seen = sort_.requests();
        ASSERT_FALSE(seen.empty());
        const auto body = nlohmann::json::parse(seen.back().body);
        const std::vector<std::string> expected =
            sort_.sorted(sort_.groups().at(group), body.at("type").get<int>(), up);
        const std::set<int> shown = model().setVisibleIndex;
        ASSERT_FALSE(shown.empty());
        for (const int row : shown) {
            StockInfo* at = table->getStockInfoByIndex(row);
            ASSERT_TRUE(at) << when << " row " << row;
            EXPECT_EQ(at->strCodeMarket, expected.at(static_cast<std::size_t>(row)))
                << when << " row " << row;
        }
    };
    // The first click on the header sorts downwards and the second upwards, so the rounds go
    // false, then true on the same table.
    for (const bool up : {false, true}) {
        SCOPED_TRACE(up ? "up" : "down");
        QTest::mouseClick(change, Qt::LeftButton);
        pump();
        table->tick();
        ASSERT_TRUE(answeredUpTo(++answers));
        pump();
        expectMarketOrder(up, "first answer");
        // The premiums move, but every row in view is in: the ticks ask the service nothing.
        const std::size_t asked = sort_.requests().size();
        // Thirty market steps with a tick after every ten. A repeated request would raise the
        // count, and the rows would then move under the user with each change in price.
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < 10; ++i)
                market_.step();
            table->tick();
            pump();
        }
        EXPECT_EQ(sort_.requests().size(), asked) << "the rows stay as answered";
        // The header is looked up again for the next click and not kept across the redraws, which
        // may have replaced it.
        change = header(*table, "幅度");
        ASSERT_TRUE(change);
    }
}

}  // namespace
}  // namespace quillon::quotewall_test
