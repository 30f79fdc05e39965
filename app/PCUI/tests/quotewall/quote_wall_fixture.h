#pragma once

// A main window with the quote wall's table or views over a host widget. Widgets are built with
// the window's engine current; events are pumped with none open, as the application runs.
#include <QTest>
#include <QWidget>

#include "app/DataBase/tests/quotelist/quote_list_test_support.h"
#include "app/NetModule/events/topics.h"
#include "app/PCUI/quotewall/quote_list_panel.h"
#include "app/generated/l10n.h"
#include "engine/core/engine_window.h"
#include "engine/tests/engine_test_util.h"

namespace quillon::quotewall_test {

using namespace quotelist_test;

class QuoteWallWindow : public QuoteListWindow {
  protected:
    void SetUp() override {
        QuoteListWindow::SetUp();
        host_ = new QWidget(&engines_.front()->window());
        host_->resize(1280, 720);
        engines_.front()->window().resize(1280, 720);
        engines_.front()->window().show();
        // The terminal's first language; the walk through all three loads the others.
        S::load(intl::supportedLocales()[1]);
    }
    void TearDown() override {
        delete host_;
        pump();
        QuoteListWindow::TearDown();
    }
    // Lets the window handle what is queued, with no engine open meanwhile.
    void pump() {
        scope_.reset();
        engine::testing::drainEvents();
        scope_.emplace(*engines_.front());
    }
    QuoteListPanel* openTable(topics::QuoteWallList list = std::nullopt) {
        auto* table = new QuoteListPanel(std::move(list), host_);
        table->setGeometry(host_->rect());
        table->show();
        pump();
        table->rebuild();
        pump();
        return table;
    }
    void key(int code, bool down) { post(topics::kQuoteShort, {code, down}); }
    // The table's header cell of a column title.
    static QuoteListTitleHead* header(QuoteListPanel& table, const std::string& title) {
        for (auto* cell : table.findChildren<QuoteListTitleHead*>())
            if (cell->index() > 0 &&
                cell->objectName() == QStringLiteral("quoteTitle_%1").arg(titleIndex(table, title)))
                return cell;
        return nullptr;
    }
    static int titleIndex(const QuoteListPanel& table, const std::string& title) {
        const auto& titles = table.titles();
        for (std::size_t i = 0; i < titles.size(); ++i)
            if (titles[i].name == title) return static_cast<int>(i);
        return -1;
    }
    void selectTab(const char* name, int list = 0) {
        const auto& tabs = model().vtTabItem;
        for (std::size_t i = 0; i < tabs.size(); ++i)
            if (tabs[i]->strNameCN == name) model().iCurType = static_cast<int>(i);
        model().iCurList = list;
        model().strCurSubclass = GlobalMarketData::kAll;
    }

    QWidget* host_ = nullptr;
};

}  // namespace quillon::quotewall_test
