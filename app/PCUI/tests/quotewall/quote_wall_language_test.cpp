// The quote wall in each of the three languages: its tabs, lists, subclasses, column heads and
// captions hold no text of another language and follow a language switch, at 100 % and 150 %;
// the stored names stay Simplified and a column layout stored before still loads.
#include <QFontMetricsF>
#include <QLabel>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/contracts/future_option_data.h"
#include "app/DataBase/quotes/added_info.h"
#include "app/DataBase/quotes/added_info_data.h"
#include "app/PCData/font.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/user_default.h"
#include "app/PCUI/quotewall/quote_options_panel.h"
#include "app/PCUI/quotewall/quote_panel.h"
#include "app/PCUI/quotewall/quote_wall_paint.h"
#include "app/PCUI/quotewall/quote_wall_texts.h"
#include "app/PCUI/tests/quotewall/quote_wall_fixture.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/generated/l10n.h"
#include "app/generated/tests/l10n/script_check.h"
#include "sandbox/services/catalogue/catalogue_generator.h"

namespace quillon::quotewall_test {
namespace {

struct Language {
    std::size_t locale;
    const char* name;
};
// English, Traditional, then back to the terminal's Simplified.
constexpr Language kLanguages[] = {{0, "en"}, {2, "zh_TW"}, {1, "zh_CN"}};

// The characters of a text that do not belong to the language: any Chinese in English, the
// other script's own characters in either Chinese.
std::string foreign(const intl::ScriptCheck& check, std::size_t locale, const QString& text) {
    const std::string utf8 = text.toStdString();
    if (locale == 0) {
        std::string found;
        for (const QChar c : text)
            if (c.unicode() >= 0x2E80) found += QString(c).toStdString();
        return found;
    }
    return locale == 2 ? check.simplifiedOnly(utf8) : check.traditionalOnly(utf8);
}

class QuoteWallLanguages : public QuoteWallWindow {
  protected:
    void SetUp() override {
        QuoteWallWindow::SetUp();
        loadCatalogue(sandbox::Catalogue().document());
        ASSERT_TRUE(check_.ready());
    }
    void TearDown() override {
        S::load(intl::supportedLocales()[1]);
        QuoteWallWindow::TearDown();
    }
    void switchTo(std::size_t locale) {
        S::load(intl::supportedLocales()[locale]);
        post(topics::kSetLanguage);
        pump();
    }
    // Every text the bar and the table show on the tab, and the heads that do not fit.
    struct Seen {
        QStringList texts;
        QStringList cut;
    };
    Seen look(QuotePanel& wall) {
        Seen seen;
        QuotePanelBottom& bar = *wall.bar();
        for (const auto& e : bar.tabs()->entries())
            seen.texts << e.text;
        for (const auto& e : bar.strip()->entries())
            seen.texts << e.text;
        seen.texts << bar.editorButton()->text() << starColumnHead();
        const QFontMetricsF head(wallFont(Font::SMALLER_FONT_SIZE()));
        for (auto* cell : heads(wall)) {
            const QString shown = cell->shownTitle();
            seen.texts << shown;
            // The first head shares its cell with the star column's; the others leave room
            // for the sort arrows and the right margin.
            const double room =
                cell->index() == 0
                    ? cell->width() - 1 - 56
                    : cell->width() - 1 - 11 -
                          (cell->sortType() != SortType::none ? UiScale::pxF(12) : 0);
            if (head.horizontalAdvance(shown) > room) seen.cut << shown;
        }
        if (head.horizontalAdvance(starColumnHead()) > 40) seen.cut << starColumnHead();
        return seen;
    }
    // The table's head cells (the class has no meta-object of its own: a typed search would
    // take any panel).
    static std::vector<QuoteListTitleHead*> heads(QWidget& root) {
        std::vector<QuoteListTitleHead*> out;
        for (QWidget* w : root.findChildren<QWidget*>())
            if (auto* head = dynamic_cast<QuoteListTitleHead*>(w)) out.push_back(head);
        return out;
    }
    // How much of the tab row its scroll area cannot show.
    static int hiddenTabs(QuotePanel& wall) {
        const QuoteEntryRow* tabs = wall.bar()->tabs();
        const auto* view = tabs->parentWidget();
        return std::max(0, tabs->sizeHint().width() - view->width());
    }
    intl::ScriptCheck check_;
};

TEST_F(QuoteWallLanguages, EveryTabListAndColumnHeadReadsInTheWindowsLanguage) {
    const auto& categories = StockData::GetInstance().vtTypeItem;
    ASSERT_GE(categories.size(), 8u);
    for (const double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        const GlobalStartup::ScopedScale scoped(scale);
        switchTo(1);
        selectTab(GlobalMarketData::kFuturesTab);
        auto* wall = new QuotePanel(host_);
        wall->setGeometry(host_->rect());
        wall->show();
        pump();
        const int simplifiedHidden = hiddenTabs(*wall);
        for (const Language& language : kLanguages) {
            SCOPED_TRACE(language.name);
            // The wall was built in Simplified: the switch alone rewrites it.
            switchTo(language.locale);
            int tables = 0;
            for (std::size_t tab = 0; tab < model().vtTabItem.size(); ++tab) {
                wall->bar()->selectTab(static_cast<int>(tab));
                pump();
                const StockTypeItem* item = model().getCurTypeItem();
                for (std::size_t list = 0; item && list < item->vtListItem.size(); ++list) {
                    wall->bar()->tapEntry(static_cast<int>(list));
                    pump();
                    const Seen seen = look(*wall);
                    if (seen.texts.size() > 20) ++tables;
                    for (const QString& text : seen.texts)
                        EXPECT_EQ(foreign(check_, language.locale, text), "") << text.toStdString();
                    EXPECT_TRUE(seen.cut.isEmpty()) << seen.cut.join('|').toStdString();
                }
            }
            EXPECT_GE(tables, 10) << "lists with rows show their column heads";
            // No tab hides behind the search field where the Simplified ones did not.
            EXPECT_LE(hiddenTabs(*wall), simplifiedHidden);
        }
        delete wall;
        pump();
    }
}

TEST_F(QuoteWallLanguages, TheStoredNamesStaySimplifiedAndAnOldColumnLayoutStillLoads) {
    // The exchange's list, which holds rows.
    selectTab(GlobalMarketData::kFuturesTab, 2);
    const StockTypeItem& futures = *model().getCurTypeItem();
    // A layout stored by an earlier version: 代码 hidden, 成交量 moved to the front.
    UserDefault::SetStringForKey(
        GlobalMarketData::getSaveTitleName(futures),
        R"([{"name":"品种","visible":true},{"name":"成交量","visible":true},)"
        R"({"name":"代码","visible":false},{"name":"当前价","visible":true}])");
    switchTo(0);
    QuoteListPanel* table = openTable();
    std::vector<std::string> stored;
    for (const ListHeadItem& column : table->titles())
        stored.push_back(column.name);
    EXPECT_EQ(stored, (std::vector<std::string>{"品种", "成交量", "当前价"}));
    QStringList shown;
    for (int i = 0; i < 3; ++i)
        for (auto* cell : heads(*table))
            if (cell->index() == i) shown << cell->shownTitle();
    EXPECT_EQ(shown, (QStringList{"Instrument", "Volume", "Last"}));
    ASSERT_NE(header(*table, "当前价"), nullptr);
    EXPECT_EQ(header(*table, "当前价")->sortType(), SortType::price) << "sorting keeps its key";
    EXPECT_EQ(GlobalMarketData::getSaveTitleName(futures), "quoteTitle5-国内期货");
    switchTo(2);
    EXPECT_EQ(header(*table, "当前价")->shownTitle(), "當前價");
}

// Each Simplified text of the wall is the stored name it stands for, so a name and its text
// cannot drift apart; a name the tables do not know shows as it is.
TEST_F(QuoteWallLanguages, EachSimplifiedTextIsItsStoredName) {
    switchTo(1);
    int names = 0;
    for (int i = 0; i <= 70; ++i) {
        // The star column's head is the one text not looked up by its name.
        if (i == 64) continue;
        const QString text = S().messageByName("quoteWallName_" + std::to_string(i));
        EXPECT_EQ(shownWallName(text.toStdString()), text) << i;
        ++names;
    }
    EXPECT_EQ(names, 70);
    EXPECT_EQ(shownWallName("长线").toStdString(), "长线") << "a user's own group";
    switchTo(0);
    EXPECT_EQ(shownWallName("长线").toStdString(), "长线");
    EXPECT_EQ(shownWallName("国内期货"), "Futures");
    EXPECT_EQ(starColumnHead(), "Fav");
    EXPECT_EQ(shownWallName("自选"), "Fav");
}

// Amounts with the ten-thousand and hundred-million units: the tables' units in Chinese, the
// English number form in English, both in the option board's cells.
TEST_F(QuoteWallLanguages, AmountsReadInTheWindowsLanguageAlsoInTheOptionCells) {
    struct Case {
        const char* text;
        const char* en;
        const char* zhCN;
        const char* zhTW;
    };
    const Case cases[] = {
        {"20.00万", "200.00K", "20.00万", "20.00萬"},
        {"150.00万", "1.50M", "150.00万", "150.00萬"},
        {"1.23亿", "123.00M", "1.23亿", "1.23億"},
        {"12.50亿", "1.25B", "12.50亿", "12.50億"},
        {"9876", "9876", "9876", "9876"},
        {"--", "--", "--", "--"},
        {"万", "万", "万", "万"},
    };
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(language.name);
        switchTo(language.locale);
        for (const Case& c : cases) {
            const char* expected = language.locale == 0   ? c.en
                                   : language.locale == 1 ? c.zhCN
                                                          : c.zhTW;
            EXPECT_EQ(shownAmount(c.text), expected) << c.text;
        }
    }
    // An option with 20 万 lots open, 35 000 traded and a change of 500.
    const auto& listed = StockData::GetInstance().stocksInOrder();
    StockInfo* option = listed.empty() ? nullptr : listed.front();
    ASSERT_NE(option, nullptr);
    auto info = std::make_shared<H5AddedInfo>();
    info->iPosition = 200'000;
    info->iInnerVolume = 20'000;
    info->iOuterVolume = 15'000;
    info->iDayPositionChange = 500;
    H5FutureData::GetInstance().updateInfo(option->strCodeMarket, info);
    const FutureOptionItem item{option->strCodeMarket, "C 3000", true};
    switchTo(0);
    OptionSideCells cells = optionSideCells(item);
    EXPECT_EQ(cells.text[1], "500");
    EXPECT_EQ(cells.text[2], "200.00K");
    EXPECT_EQ(cells.text[3], "35.00K");
    switchTo(2);
    cells = optionSideCells(item);
    EXPECT_EQ(cells.text[2], "20.00萬");
}

}  // namespace
}  // namespace quillon::quotewall_test
