// The quote wall's category bar (a search and its end, a sub-category and a subclass picked in
// the strip), the option T-quote's failed download and index-option products, and the watch-list
// panel's related tab over the sandbox's catalogue.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "app/DataBase/contracts/future_option_data.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/PCUI/quotewall/quote_options_panel.h"
#include "app/PCUI/quotewall/quote_panel.h"
#include "app/PCUI/quotewall/quote_tile_panel.h"
#include "app/PCUI/tests/quotewall/quote_wall_fixture.h"
#include "app/PCUI/watchlist/favorite_panel.h"
#include "app/PCUI/watchlist/watch_list_page.h"
#include "app/UI/common/controls/horizontal_data_table.h"
#include "app/generated/l10n.h"

namespace quillon::quotewall_test {
namespace {

using Strings = std::vector<std::string>;

// Puts the bar on the host widget over the fixture's catalogue. The host owns the bar, so the base
// TearDown removes it together with the host.
class QuoteWallBar : public QuoteWallWindow {
  protected:
    void SetUp() override {
        QuoteWallWindow::SetUp();
        loadCatalogue();
        bar_ = new QuotePanelBottom(host_);
        bar_->setGeometry(0, 0, 1280, 120);
        bar_->show();
        pump();
    }
    Strings stripTexts() const {
        Strings out;
        for (const auto& e : bar_->strip()->entries())
            out.push_back(e.text.toStdString());
        return out;
    }
    // Clicks the middle of entry i and then pumps, so that work queued by the click is done before
    // the caller checks anything. The index must be one the strip has, as it isn't checked here.
    void tapStrip(int i) {
        QTest::mouseClick(bar_->strip(), Qt::LeftButton, {},
                          bar_->strip()->entryRect(i).center().toPoint());
        pump();
    }
    // Searches the whole top-level window by object name, as the pop-up need not be a child of the
    // bar. The result is null when none exists, and the cast relies on the name belonging to this
    // class.
    QuoteSubclassPanel* subclassPicker() const {
        return static_cast<QuoteSubclassPanel*>(
            host_->window()->findChild<QWidget*>("quoteSubclassPanel"));
    }
    QuotePanelBottom* bar_ = nullptr;
};

TEST_F(QuoteWallBar, ASearchHidesTheTabsAndABlankTextEndsIt) {
    // selectTab only writes the model, so the bar needs the rebuild to take up the new tab. A name
    // that matches no tab would leave the current type as it was.
    selectTab("国内期货", 0);
    bar_->rebuild();
    Posts posts({topics::kQuoteWallSearch});
    // The typed text is trimmed and upper-cased, so " au " becomes "AU". The codes found start
    // with a lower-case "au", so the match ignores case.
    bar_->searchBox()->setText(" au ");
    EXPECT_EQ(bar_->searchText(), "AU");
    ASSERT_FALSE(bar_->searchResult().empty());
    EXPECT_EQ(codes(bar_->searchResult()).front().substr(0, 2), "au");
    EXPECT_TRUE(bar_->tabs()->isHidden() || !bar_->tabs()->isVisibleTo(bar_)) << "tabs hidden";
    EXPECT_TRUE(bar_->strip()->entries().empty()) << "no strip while searching";
    const auto list = posts.lastAs<topics::QuoteWallList>(topics::kQuoteWallSearch);
    // There are two levels of optional here: the outer one tells whether anything was posted, the
    // inner one whether the post carries a list. The end of a search below fills the outer and
    // leaves the inner empty.
    ASSERT_TRUE(list && *list);
    EXPECT_EQ(codes(**list), codes(bar_->searchResult()));

    // The same text again posts nothing; blanks end the search once.
    bar_->searchBox()->setText("AU");
    EXPECT_EQ(posts.count(topics::kQuoteWallSearch), 1);
    bar_->searchBox()->setText("   ");
    EXPECT_EQ(bar_->searchText(), "");
    EXPECT_TRUE(bar_->searchResult().empty());
    ASSERT_EQ(posts.count(topics::kQuoteWallSearch), 2);
    const auto ended = posts.lastAs<topics::QuoteWallList>(topics::kQuoteWallSearch);
    ASSERT_TRUE(ended);
    EXPECT_FALSE(*ended) << "the end of a search carries no list";
    EXPECT_TRUE(bar_->tabs()->isVisibleTo(bar_));
    EXPECT_EQ(stripTexts(), (Strings{"主力", "上期所", "大商所"}));
    bar_->searchBox()->setText(" ");
    EXPECT_EQ(posts.count(topics::kQuoteWallSearch), 2) << "blanks without a search post nothing";
}

// The tip repeats the typed text as text: a search for markup shows the markup.
TEST_F(QuoteWallBar, TheSearchTipShowsTheTypedTextAsText) {
    selectTab("国内期货", 0);
    bar_->rebuild();
    bar_->searchBox()->setText("<b>x");
    bar_->rebuild();
    auto* tip = bar_->findChild<QLabel*>("quoteWallSearchTip");
    ASSERT_TRUE(tip);
    // With automatic format detection a label could take the typed tag for rich text and hide it.
    // The tip is expected in capitals because the search text is upper-cased first.
    EXPECT_EQ(tip->textFormat(), Qt::PlainText);
    EXPECT_TRUE(tip->text().contains(QStringLiteral("<B>X"))) << tip->text().toStdString();
}

TEST_F(QuoteWallBar, TheStripPicksASubCategoryAndItsSubclassAndAnotherEntryStartsAgainFromAll) {
    selectTab("国内期货", 0);
    bar_->rebuild();
    Posts posts({topics::kSwitchQuoteWall, topics::kSwitchQuoteWallSubclass});
    // Entry 0 is current at this point, so this tap switches the list. It posts the switch of the
    // list alone, although the subclass is set to all as well.
    tapStrip(1);
    EXPECT_EQ(model().iCurList, 1);
    EXPECT_EQ(model().strCurSubclass, GlobalMarketData::kAll);
    EXPECT_EQ(posts.names(), (Strings{"onSwitchQuoteWall"}));
    EXPECT_EQ(subclassPicker(), nullptr) << "a new entry opens no pop-up";

    // The current entry again: its subclasses to choose from.
    tapStrip(1);
    QuoteSubclassPanel* picker = subclassPicker();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->entries(), (Strings{"全部", "贵金属", "黑色系"}));
    // The choice counts from 0 and includes the leading "全部", so 2 is "黑色系". The strip then shows
    // it in brackets behind the name of the current entry.
    picker->choose(2);
    pump();
    EXPECT_EQ(model().strCurSubclass, "黑色系");
    EXPECT_EQ(posts.names(), (Strings{"onSwitchQuoteWall", "onSwitchQuoteWallSubclass"}));
    EXPECT_EQ(stripTexts(), (Strings{"主力", "上期所(黑色系)", "大商所"}));

    tapStrip(2);
    EXPECT_EQ(model().iCurList, 2);
    EXPECT_EQ(model().strCurSubclass, GlobalMarketData::kAll) << "another entry: all again";
    EXPECT_EQ(stripTexts(), (Strings{"主力", "上期所", "大商所"}));

    // The current entry of a sub-category without subclasses does nothing.
    selectTab("国内期权", 0);
    bar_->rebuild();
    // The total is taken after the rebuild, so the comparison covers the tap alone.
    const int before = posts.total();
    tapStrip(0);
    EXPECT_EQ(posts.total(), before);
    // The pop-up opened earlier may still be found in the window, so finding it is accepted; a
    // different one would mean that this tap opened it.
    QuoteSubclassPanel* none = subclassPicker();
    EXPECT_TRUE(!none || none == picker);
}

class OptionBoard : public QuoteWallWindow {
  protected:
    void SetUp() override {
        QuoteWallWindow::SetUp();
        loadCatalogue();
        // The product code takes the place of %s, so "IO.CF" is fetched from
        // fut_opt_relate/IO.CF.csv.
        configure({{"FutureRelate", "http://cdn.test/fut_opt_relate/%s.csv"}});
        board_ = new QuoteOptionsPanel(host_);
        board_->setGeometry(host_->rect());
        board_->show();
    }
    // These lookups use the found widget without a check, so they rely on the board having created
    // its title label.
    QString title() const { return board_->findChild<QLabel*>("quoteOptionsTitle")->text(); }
    QComboBox* products() const { return board_->findChild<QComboBox*>("quoteOptionsProduct"); }
    QuoteOptionsPanel* board_ = nullptr;
};

TEST_F(OptionBoard, AFailedDownloadEndsTheLoadingWithTheHeaderAndTheEmptyState) {
    selectTab("国内期权", 1);
    post(topics::kSelectFuture, stock("a2405.DCE"));
    EXPECT_TRUE(board_->loading());
    // Without a request, sent_.size() - 1 would wrap round to a huge index, so the test stops here
    // if nothing was sent.
    ASSERT_FALSE(sent_.empty());
    reply(sent_.size() - 1, 500, "");
    pump();
    EXPECT_FALSE(board_->loading());
    EXPECT_TRUE(board_->findChild<QLabel*>("quoteOptionsTitle")->isVisibleTo(board_));
    // The title comes from the selected contract's own name, so it is there even though the
    // download brought no data.
    EXPECT_EQ(title(), QString::fromStdString(stock("a2405.DCE")->strName) + " 对应期权");
    EXPECT_FALSE(board_->board()->isVisibleTo(board_)) << "the empty state, not the board";
    EXPECT_FALSE(products()->isVisibleTo(board_)) << "no product choice outside 中金所";
}

TEST_F(OptionBoard, TheIndexOptionsListTheChosenProductsLines) {
    model().vtCFOptionCode = {"IO.CF", "MO.CF"};
    // selectIndex points into the list of product codes set above: 0 is "IO.CF", 1 is "MO.CF". It
    // lives in a singleton shared with other tests, so it is set here and put back to 0 at the
    // end.
    FutureOptionData::GetInstance().selectIndex = 0;
    selectTab("国内期权", 0);
    StockInfo* index = stock("000300.SH");
    ASSERT_TRUE(index);
    post(topics::kSelectFuture, index);
    ASSERT_FALSE(sent_.empty());
    EXPECT_EQ(sent_.back().request.url, "http://cdn.test/fut_opt_relate/IO.CF.csv");
    reply(sent_.size() - 1, 200,
          "code,market,name,exercise,underlying,strike,call\n"
          "m2409-C-3300,DCE,购3300,2024-08-25,000300.SH,3300,1\n");
    pump();
    ASSERT_FALSE(board_->loading());
    ASSERT_TRUE(products()->isVisibleTo(board_));
    ASSERT_EQ(products()->count(), 2);
    // The choice shows the product code without its market suffix, "IO" for "IO.CF".
    EXPECT_EQ(products()->currentText(), "IO");

    products()->setCurrentIndex(1);
    // Setting the index from code doesn't make a QComboBox emit activated, which Qt keeps for a
    // choice by the user, so the test emits it to stand in for one.
    Q_EMIT products()->activated(1);
    EXPECT_TRUE(board_->loading());
    EXPECT_EQ(FutureOptionData::GetInstance().selectIndex, 1);
    EXPECT_EQ(sent_.back().request.url, "http://cdn.test/fut_opt_relate/MO.CF.csv");
    // One line is a call at 2400 and the other a put at 3300. Each strike gets its own pair even
    // though one side is absent, which gives the two keys checked below.
    reply(sent_.size() - 1, 200,
          "code,market,name,exercise,underlying,strike,call\n"
          "c2409-C-2400,DCE,购2400,2024-08-26,000300.SH,2400,1\n"
          "m2409-P-3300,DCE,沽3300,2024-08-25,000300.SH,3300,0\n");
    pump();
    EXPECT_FALSE(board_->loading());
    EXPECT_EQ(products()->currentText(), "MO") << "the header names the chosen product";
    const auto& pairs = FutureOptionData::GetInstance().pairs();
    ASSERT_EQ(pairs.size(), 2u) << "the lines of the second product's file";
    EXPECT_EQ(pairs[0].key, "2400");
    EXPECT_EQ(pairs[1].key, "3300");
    FutureOptionData::GetInstance().selectIndex = 0;
}

// The fixture's catalogue with the main contracts as the first subclass of a futures list, as the
// symbol file has them.
class RelatedTab : public QuoteWallWindow {
  protected:
    // The document is patched before it is loaded. Each "s" holds positions in the new subclass
    // list, where 0 is "主力", 1 "贵金属" and 2 "黑色系": au2406 with {0, 1} is both a main contract and a
    // precious metal, au2408 with {1} is just the latter, and rb2410 with {0, 2} is a main
    // contract of the third group.
    void SetUp() override {
        QuoteWallWindow::SetUp();
        Json document = fixtureDocument();
        document["all_type"][0]["list"][1]["subclass"] = {"主力", "贵金属", "黑色系"};
        for (Json& item : document["all_stock"]) {
            const std::string code = item["n"];
            if (code == "au2406") item["s"] = {0, 1};
            if (code == "au2408") item["s"] = {1};
            if (code == "rb2410") item["s"] = {0, 2};
        }
        loadCatalogue(document);
    }
};

TEST_F(RelatedTab, AFuturesContractStartsOnTheMainContractsOfItsList) {
    StockData& catalogue = StockData::GetInstance();
    StockInfo* contract = stock("au2408.SHF");
    ASSERT_TRUE(contract && contract->isCnFuture && contract->isFutureNType());
    // The page relates to the instrument of the selected chart and has its tabs as soon as it is
    // constructed, so the chart gets its contract and is selected first.
    KLineParse* chart = ChartManager::GetInstance().chartAt(0);
    chart->pStockInfo = contract;
    ChartManager::GetInstance().setSelect(chart);
    HistoryPage page(host_);
    // The first tab is the main contracts under their localised name, the second the contract's
    // own subclass. Since au2408 carries just index 1, "黑色系" gets no tab.
    EXPECT_EQ(page.vtTab(), (Strings{S().futuMain().toStdString(), "贵金属"}));
    const std::vector<StockInfo*> mains =
        catalogue.getStockByCategory(contract->strTypeName, contract->strListName, "主力");
    // au2406 and rb2410 are here through the index 0 given in SetUp, whereas au2408 is left out of
    // the list its own page starts on.
    EXPECT_EQ(codes(mains), (Strings{"au2406.SHF", "rb2410.SHF", "au888.SHF", "ag2406.SHF"}));
    ASSERT_TRUE(page.page());
    EXPECT_EQ(codes(page.page()->stocks()), codes(mains));

    // The contract's own subclass, then back to the first tab when another instrument opens.
    page.onPressTab(1);
    EXPECT_EQ(page.iSelTab(), 1);
    EXPECT_EQ(codes(page.page()->stocks()),
              codes(catalogue.getStockByCategory(contract->strTypeName, contract->strListName,
                                                 page.vtTab()[1])));
    // The contract posted is the one already charted, so the post itself sends the page back to
    // the first tab, without a change of instrument.
    post(topics::kOpenStockInfo, contract);
    EXPECT_EQ(page.iSelTab(), 0);
    EXPECT_EQ(codes(page.page()->stocks()), codes(mains));

    // No selected chart: nothing to relate to.
    ChartManager::GetInstance().setSelect(nullptr);
    // The update reads the selection afresh, and without a chart it empties the tabs instead of
    // keeping those of the last contract.
    page.onUpdate();
    EXPECT_TRUE(page.vtTab().empty());
    chart->pStockInfo = nullptr;
}

}  // namespace
}  // namespace quillon::quotewall_test
