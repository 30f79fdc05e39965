// The two catalogue searches of the watch list, the search page over the side panel and the
// group editor's pop-up: only the rows in view are painted, a star or a press keeps the list
// where it was scrolled to, and the page's start view, records and toggles.
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include "app/DataBase/catalogue/hot_search_data.h"
#include "app/DataBase/tests/favorites/favorites_test_support.h"
#include "app/PCUI/watchlist/group_editor_list.h"
#include "app/PCUI/watchlist/group_manager.h"
#include "app/PCUI/watchlist/match_list.h"
#include "app/PCUI/watchlist/search_stock_page.h"
#include "app/UI/common/tests/screen_looks.h"
#include "engine/core/engine_window.h"

namespace quillon::favorites_test {
namespace {

using Strings = std::vector<std::string>;

constexpr int kMany = 2000;

class SearchLists : public FavoritesWindow {
  protected:
    void SetUp() override {
        FavoritesWindow::SetUp();
        visitor();
        favorites().setFavorites(stocks({"rb2410.SHF", "CL.NYM"}));
        for (int i = 0; i < kMany; ++i)
            StockData::GetInstance().addStock(std::make_unique<StockInfo>(
                "Q" + std::to_string(10000 + i), "SHF", "品种" + std::to_string(i)));
        StockData::GetInstance().markSearchDirty();
        host_ = new QWidget(&engine_->window());
        host_->resize(320, 600);
        engine_->window().resize(1280, 720);
        engine_->window().show();
        host_->show();
    }
    void TearDown() override {
        for (auto* panel : engine_->window().findChildren<FloatingPanel*>())
            panel->removeOverlay();
        delete host_;
        pump();
        FavoritesWindow::TearDown();
    }
    // Events run as in the application: outside the window's scope.
    void pump() {
        scope_.reset();
        engine::testing::drainEvents();
        scope_.emplace(*engine_);
    }
    static QPoint rowPoint(MatchListView& list, int row, bool onStar) {
        const QRect r = list.visualRect(list.model()->index(row, 0));
        return onStar ? list.toggleRect(r).center() : r.center() - QPoint(r.width() / 4, 0);
    }
    QWidget* host_ = nullptr;
};

TEST_F(SearchLists, BothListsPaintOnlyTheRowsInViewAndKeepTheirPlaceAcrossAStarAndAPress) {
    struct Case {
        const char* name;
        // Types the text and answers the list that shows the matches.
        std::function<MatchListView*(const QString&)> open;
        bool pressOpens;
    };
    SearchStockPage* page = nullptr;
    ManagerFavoritePage* editor = nullptr;
    const std::vector<Case> cases = {
        {"search page",
         [&](const QString& text) {
             page = new SearchStockPage(host_);
             page->setGeometry(host_->rect());
             page->show();
             QTest::keyClicks(page->field(), text);
             return page->resultList();
         },
         true},
        {"group editor's pop-up",
         [&](const QString& text) -> MatchListView* {
             editor = new ManagerFavoritePage("全部", host_);
             editor->setGeometry(host_->rect());
             editor->show();
             QTest::keyClicks(editor->searchField(), text);
             return editor->searchPopup() ? editor->searchPopup()->findChild<MatchListView*>()
                                          : nullptr;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        favorites().setFavorites(stocks({"rb2410.SHF", "CL.NYM"}));
        MatchListView* list = c.open(QStringLiteral("q1"));
        ASSERT_TRUE(list);
        pump();
        const auto& matched = list->matches().codes();
        ASSERT_EQ(matched.size(), static_cast<std::size_t>(kMany));
        EXPECT_GT(list->paintedRows(), 0);
        EXPECT_LT(list->paintedRows(), 50) << "rows out of view are painted";
        QScrollBar* bar = list->verticalScrollBar();
        bar->setValue(bar->maximum());
        pump();
        const int scrolled = bar->value();
        ASSERT_GT(scrolled, 0);
        EXPECT_LT(list->paintedRows(), 50);
        const int last = kMany - 1;
        const std::string lastCode = matched[static_cast<std::size_t>(last)];
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowPoint(*list, last, true));
        pump();
        EXPECT_TRUE(favorites().isAtFavorites(stock(lastCode))) << "the star of the row clicked";
        EXPECT_EQ(watchList().front(), lastCode) << "added at the top";
        EXPECT_EQ(bar->value(), scrolled) << "the list jumped after a star";
        EXPECT_EQ(list->matches().codes().size(), static_cast<std::size_t>(kMany));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowPoint(*list, last, true));
        pump();
        EXPECT_FALSE(favorites().isAtFavorites(stock(lastCode)));
        EXPECT_EQ(bar->value(), scrolled);
        if (c.pressOpens) {
            std::vector<std::string> opened;
            auto seen = observe(topics::kOpenStockInfo,
                                [&](StockInfo* s) { opened.push_back(s->strCodeMarket); });
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              rowPoint(*list, last - 1, false));
            pump();
            EXPECT_EQ(opened, (Strings{matched[static_cast<std::size_t>(last - 1)]}));
            EXPECT_EQ(bar->value(), scrolled) << "the list jumped after a press";
            EXPECT_EQ(page->searchText(), "Q1");
        }
        delete page;
        page = nullptr;
        delete editor;
        editor = nullptr;
        for (auto* panel : engine_->window().findChildren<FloatingPanel*>())
            panel->removeOverlay();
        pump();
    }
}

// The group editor's rows are painted only where in view; each action, a drag included, acts on
// the instrument of the row it was pressed on, found again by its code, also when the list was
// rebuilt in between (an instrument added elsewhere shifts every row), and the scroll place stays.
TEST_F(SearchLists, TheGroupEditorActsOnTheRowsInstrumentAcrossARebuildAndKeepsItsPlace) {
    using Part = GroupEditorView::Part;
    std::vector<std::string> watched;
    StockList list;
    for (int i = 0; i < 80; ++i) {
        watched.push_back("Q" + std::to_string(10000 + i) + ".SHF");
        list.push_back(&stock(watched.back()));
    }
    favorites().setFavorites(list);
    auto* editor = new ManagerFavoritePage("全部", host_);
    editor->setGeometry(host_->rect());
    editor->show();
    pump();
    GroupEditorView& rows = *editor->rowsView();
    ASSERT_EQ(rows.rows().codes(), watched);
    EXPECT_GT(rows.paintedRows(), 0);
    EXPECT_LT(rows.paintedRows(), 30) << "rows out of view are painted";
    QScrollBar* bar = rows.verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    pump();
    const int place = bar->value();
    ASSERT_GT(place, 0);
    const auto at = [&](const std::string& code, Part part) {
        const int row = rows.rows().rowOf(code);
        return rows.partRect(rows.visualRect(rows.model()->index(row, 0)), part).center();
    };
    const auto shown = [&] { return codes(editor->workingList()); };
    // An instrument added elsewhere comes first: every row moves down one.
    int added = 0;
    const auto rebuildElsewhere = [&] {
        favorites().addFavorites(stock("Q1" + std::to_string(1000 + added++) + ".SHF"), true);
        pump();
    };
    const std::string a = watched[40], b = watched[41], c = watched[45];

    QTest::mouseClick(rows.viewport(), Qt::LeftButton, {}, at(a, Part::remove));
    pump();
    EXPECT_EQ(editor->workingStock(a), nullptr) << "the row clicked is taken out";
    EXPECT_EQ(bar->value(), place) << "the list jumped after a deletion";

    // Pressed on one row, released after a rebuild put another row there: nothing happens.
    const QPoint pressAt = at(b, Part::remove);
    QTest::mousePress(rows.viewport(), Qt::LeftButton, {}, pressAt);
    rebuildElsewhere();
    ASSERT_EQ(rows.rows().codes().front(), "Q11000.SHF");
    EXPECT_EQ(bar->value(), place) << "the list jumped after a rebuild";
    const std::string underPointer = rows.hit(pressAt)->first;
    ASSERT_NE(underPointer, b);
    QTest::mouseRelease(rows.viewport(), Qt::LeftButton, {}, pressAt);
    pump();
    EXPECT_NE(editor->workingStock(b), nullptr);
    EXPECT_NE(editor->workingStock(underPointer), nullptr);

    // A drag holds its row's instrument while the list is rebuilt under it.
    QTest::mousePress(rows.viewport(), Qt::LeftButton, {}, at(b, Part::drag));
    rebuildElsewhere();
    QTest::mouseMove(rows.viewport(), at(c, Part::name));
    QTest::mouseRelease(rows.viewport(), Qt::LeftButton, {}, at(b, Part::name));
    pump();
    const Strings order = shown();
    const auto pos = [&](const std::string& code) {
        return std::find(order.begin(), order.end(), code) - order.begin();
    };
    EXPECT_EQ(pos(b), pos(c) + 1) << "the dragged row went where the pointer is, after " << c;

    // A click after a rebuild acts on the row under it now.
    rebuildElsewhere();
    QTest::mouseClick(rows.viewport(), Qt::LeftButton, {}, at(c, Part::top));
    pump();
    EXPECT_EQ(shown().front(), c);
    QTest::mouseClick(rows.viewport(), Qt::LeftButton, {}, at(b, Part::select));
    pump();
    EXPECT_TRUE(editor->workingStock(b)->bSelected);
    EXPECT_EQ(editor->getSelCount(), 1);
    delete editor;
    pump();
}

// A long list: a drag held at the bottom edge scrolls it on and the row goes along, past the
// rows that were in view; at the top edge back again.
TEST_F(SearchLists, ADragHeldAtTheEditorsEdgeScrollsTheListOn) {
    using Part = GroupEditorView::Part;
    std::vector<std::string> watched;
    StockList list;
    for (int i = 0; i < 80; ++i) {
        watched.push_back("Q" + std::to_string(10000 + i) + ".SHF");
        list.push_back(&stock(watched.back()));
    }
    favorites().setFavorites(list);
    auto* editor = new ManagerFavoritePage("全部", host_);
    editor->setGeometry(host_->rect());
    editor->show();
    pump();
    GroupEditorView& rows = *editor->rowsView();
    QScrollBar* bar = rows.verticalScrollBar();
    ASSERT_EQ(bar->value(), 0);
    ASSERT_GT(bar->maximum(), 0);
    const std::string dragged = watched[1];
    const QRect first = rows.visualRect(rows.model()->index(1, 0));
    const QPoint handle = rows.partRect(first, Part::drag).center();
    const int inView = rows.viewport()->height() / first.height();
    QTest::mousePress(rows.viewport(), Qt::LeftButton, {}, handle);
    const QPoint bottom(handle.x(), rows.viewport()->height() - 2);
    QTest::mouseMove(rows.viewport(), bottom);
    const auto place = [&] {
        const auto order = codes(editor->workingList());
        return std::find(order.begin(), order.end(), dragged) - order.begin();
    };
    for (int i = 0; i < 40 && place() <= inView + 2; ++i) {
        scope_.reset();
        engine::testing::wait(50);
        scope_.emplace(*engine_);
    }
    EXPECT_GT(bar->value(), 0) << "the list scrolled";
    EXPECT_GT(place(), inView + 2) << "the row went past the rows that were in view";
    const int deep = bar->value();
    QTest::mouseMove(rows.viewport(), QPoint(handle.x(), 2));
    for (int i = 0; i < 40 && bar->value() >= deep; ++i) {
        scope_.reset();
        engine::testing::wait(50);
        scope_.emplace(*engine_);
    }
    EXPECT_LT(bar->value(), deep) << "and back up";
    QTest::mouseRelease(rows.viewport(), Qt::LeftButton, {}, QPoint(handle.x(), 2));
    const int released = bar->value();
    scope_.reset();
    engine::testing::wait(200);
    scope_.emplace(*engine_);
    EXPECT_EQ(bar->value(), released) << "a release ends the scrolling";
    delete editor;
    pump();
}

TEST_F(SearchLists, ANewKeystrokeShowsItsMatchesFromTheTop) {
    SearchStockPage page(host_);
    page.setGeometry(host_->rect());
    page.show();
    QTest::keyClicks(page.field(), "q1");
    pump();
    MatchListView* list = page.resultList();
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    pump();
    QTest::keyClicks(page.field(), "0005");
    pump();
    EXPECT_EQ(page.searchText(), "Q10005");
    EXPECT_EQ(page.results().front(), "Q10005.SHF");
    EXPECT_EQ(list->verticalScrollBar()->value(), 0);
}

TEST_F(SearchLists, TheSearchPageShowsItsStartViewRecordsAndToggles) {
    HotSearchData& hot = HotSearchData::GetInstance();
    hot.clearRecord();
    SearchStockPage page(host_);
    page.setGeometry(host_->rect());
    page.show();
    pump();
    const auto buttons = [&] {
        Strings out;
        for (QWidget* b : page.startButtons())
            out.push_back(b->objectName().toStdString());
        return out;
    };
    EXPECT_TRUE(page.showsStartView());
    EXPECT_EQ(page.findChild<QWidget*>("clearRecords"), nullptr) << "no records, no 清除记录";

    // Typing "rb" lists the matches of "RB"; a text of spaces or none brings the start back.
    QTest::keyClicks(page.field(), "rb");
    EXPECT_EQ(page.searchText(), "RB");
    ASSERT_FALSE(page.results().empty());
    EXPECT_EQ(page.results().front(), "rb2410.SHF");
    page.field()->setText("  ");
    EXPECT_TRUE(page.showsStartView());
    page.field()->setText("rb");

    // Opening keeps the page, its text and results; the records hold each instrument once, last
    // opened last, at most eight.
    page.onPress(stock("rb2410.SHF"));
    page.onPress(stock("CL.NYM"));
    page.onPress(stock("rb2410.SHF"));
    EXPECT_EQ(codes(hot.vtSearchRecord), (Strings{"CL.NYM", "rb2410.SHF"}));
    EXPECT_EQ(page.searchText(), "RB");
    EXPECT_EQ(page.results().front(), "rb2410.SHF");
    for (const char* code : {"GC.CMX", "SR405.CZC", "m2409.DCE", "sc2409.INE", "IF2409.CF",
                             "si2409.GFEX", "HSI.INDEX"})
        page.onPress(stock(code));
    EXPECT_EQ(codes(hot.vtSearchRecord),
              (Strings{"rb2410.SHF", "GC.CMX", "SR405.CZC", "m2409.DCE", "sc2409.INE", "IF2409.CF",
                       "si2409.GFEX", "HSI.INDEX"}))
        << "the ninth drops the oldest";

    // The star of an instrument in the watch list removes it; again, it comes back at the top.
    page.onPressFavorite(stock("CL.NYM"));
    EXPECT_EQ(watchList(), (Strings{"rb2410.SHF"}));
    page.onPressFavorite(stock("CL.NYM"));
    EXPECT_EQ(watchList(), (Strings{"CL.NYM", "rb2410.SHF"}));

    page.field()->clear();
    pump();
    EXPECT_TRUE(page.showsStartView());
    EXPECT_EQ(buttons().size(), hot.vtHotSearch.size() + 8);
    auto* clear = page.findChild<ClickText*>("clearRecords");
    ASSERT_TRUE(clear);
    clear->click();
    pump();
    EXPECT_TRUE(hot.vtSearchRecord.empty());
    EXPECT_EQ(page.findChild<QWidget*>("clearRecords"), nullptr);
    SearchStockPage again(host_);
    EXPECT_TRUE(hot.vtSearchRecord.empty()) << "cleared for the next opening too";
}

// The start view's headings and its clear link read in the window's language in either skin at
// either scale; the buttons under them are instruments.
TEST_F(SearchLists, TheStartViewReadsInTheWindowsLanguage) {
    HotSearchData::GetInstance().addSearchRecord(stock("rb2410.SHF"));
    for (const quillon::testing::ScreenLook& look : quillon::testing::everyScreenLook()) {
        quillon::testing::ScreenLookScope inForce(look);
        intl::ScreenLanguageCheck& check = inForce.check();
        ASSERT_TRUE(check.ready());
        check.skip({"hotSearches", "searchRecords"});
        auto* page = new SearchStockPage(host_);
        page->setGeometry(host_->rect());
        page->show();
        pump();
        ASSERT_NE(page->findChild<QWidget*>("clearRecords"), nullptr);
        EXPECT_EQ(check.faults(*page, QStringLiteral("search")), "");
        delete page;
    }
}

}  // namespace
}  // namespace quillon::favorites_test
