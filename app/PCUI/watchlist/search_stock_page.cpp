/*
 * Runs the instrument search: typed text is normalised into text_, matched against the catalogue
 * and handed to the result list, while an empty text_ brings up a start view made from the hot
 * searches and the search records. text_ alone decides which of the two stacked views redraw()
 * shows, so it has to be set before redraw() is called. Presses on a result and on a start button
 * meet in onPress(), which stores the search, posts the instrument for opening and redraws. The
 * start view is built anew whenever redraw() shows it, whereas the result list lives as long as
 * the page.
 */
#include "app/PCUI/watchlist/search_stock_page.h"

#include <fmt/format.h>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "app/DataBase/catalogue/hot_search_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/favorites/favorites_data.h"
#include "app/NetModule/events/event_dispatch.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/watchlist/match_list.h"
#include "app/PCUI/watchlist/watch_widgets.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"

namespace quillon {
namespace {

// Buttons that flow into rows, 10 apart both ways.
class FlowBox : public QWidget {
  public:
    using QWidget::QWidget;
    // Takes over the widget but places nothing. Positions are given at the next resize, so a box
    // is filled before it is shown, as buildStartView() does.
    void add(QWidget* w) {
        w->setParent(this);
        items_.push_back(w);
    }
    const std::vector<QWidget*>& items() const { return items_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return place(w, false); }
    QSize sizeHint() const override { return {width(), heightForWidth(std::max(width(), 200))}; }

  protected:
    // The minimum height follows the width, so the surrounding column leaves room for all rows
    // after wrapping.
    void resizeEvent(QResizeEvent*) override { setMinimumHeight(place(width(), true)); }

  private:
    // Walks the items left to right and returns the total height; only with apply set does it move
    // them, so heightForWidth() can measure without side effects. With a gap of 10, width 200 and
    // items 90, 90 and 60 wide and 40 high, the second ends at 190 and stays, the third would end
    // at 260 and wraps to y = 50, and the result is 90. No items give 0.
    int place(int width, bool apply) const {
        const int gap = UiScale::px(10);
        int x = 0;
        int y = 0;
        int rowHeight = 0;
        for (QWidget* w : items_) {
            // A button with a fixed size reports it as its minimum size; the size hint serves
            // widgets that set none.
            const QSize s = w->minimumSize().isEmpty() ? w->sizeHint() : w->minimumSize();
            // The x > 0 test keeps an item wider than the box on a row of its own instead of
            // wrapping before it and leaving an empty row.
            if (x > 0 && x + s.width() > width) {
                x = 0;
                y += rowHeight + gap;
                rowHeight = 0;
            }
            if (apply) w->setGeometry(x, y, s.width(), s.height());
            x += s.width() + gap;
            rowHeight = std::max(rowHeight, s.height());
        }
        return y + rowHeight;
    }
    std::vector<QWidget*> items_;
};

// The button is made without a parent, and FlowBox::add() gives it one. Its handler keeps the
// address of the stock, which therefore has to outlive the button.
ClickText* stockButton(StockInfo& stock, SearchStockPage* page) {
    auto* b = new ClickText(
        QString::fromStdString(stock.strName), Font::Font_DefaultSize_NormalWeight().font(),
        SkinMgr::Font(), [page, s = &stock] { page->onPress(*s); }, nullptr, Qt::AlignCenter);
    b->setObjectName(QString::fromStdString("searchButton:" + stock.strCodeMarket));
    b->setBackground(SkinMgr::PrimaryBg(), 4);
    b->setFixedSize(b->sizeHint().width() + UiScale::px(24), UiScale::px(40));
    return b;
}

}  // namespace

SearchStockPage::SearchStockPage(QWidget* parent) : QWidget(parent) {
    setObjectName("searchStockPage");
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, SkinMgr::Panel());
    setPalette(pal);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, UiScale::px(14), 0, UiScale::px(14));
    column->setSpacing(UiScale::px(10));
    auto* row = new QHBoxLayout;
    row->setContentsMargins(UiScale::px(12), 0, UiScale::px(12), 0);
    field_ = new QLineEdit(this);
    field_->setObjectName("searchStockField");
    field_->setMaxLength(kMaxLength);
    field_->setPlaceholderText(S().codeNameJianpin());
    field_->setFixedHeight(UiScale::px(32));
    QObject::connect(field_, &QLineEdit::textChanged, this,
                     [this](const QString& t) { onTextFieldChange(t); });
    row->addWidget(field_, 1);
    auto* cancel = new ClickText(
        S().cancel(), Font::Font_DefaultSize_NormalWeight().font(), SkinMgr::Font(),
        [this] { onPressCancel(); }, this, Qt::AlignCenter);
    cancel->setObjectName("searchCancel");
    cancel->setFixedWidth(UiScale::px(44));
    row->addWidget(cancel);
    column->addLayout(row);
    views_ = new QStackedLayout;
    start_ = new QScrollArea(this);
    start_->setFrameShape(QFrame::NoFrame);
    start_->setWidgetResizable(true);
    panelBackground(start_);
    start_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    views_->addWidget(start_);
    list_ = new MatchListView(
        {.rowHeight = kResultHeight, .separators = false, .starOff = SkinMgr::LightFont()},
        [this](StockInfo& s) { onPress(s); }, [this](StockInfo& s) { onPressFavorite(s); }, this);
    list_->setObjectName("searchResults");
    views_->addWidget(list_);
    column->addLayout(views_, 1);
    redraw();
    field_->setFocus();
}

void SearchStockPage::onTextFieldChange(const QString& text) {
    // Surrounding blanks are dropped and letters raised, so " ab " searches for "AB" and blanks
    // alone count as no text, which leads back to the start view.
    text_ = text.trimmed().toUpper().toStdString();
    std::vector<StockInfo*> found;
    if (!text_.empty()) {
        StockData::GetInstance().sortList(found, text_);
        LogUtils::i(fmt::format("instrument search: {} found for {}{}", found.size(), text_,
                                found.empty() ? "" : ", first " + found.front()->strCodeMarket));
    }
    // Also runs when nothing was typed or found, which replaces the matches of the previous text
    // with an empty list.
    list_->setMatches(found);
    redraw();
}

void SearchStockPage::onPress(StockInfo& stock) {
    HotSearchData& hot = HotSearchData::GetInstance();
    // The search is stored before the redraw because the start view reads its lists from
    // HotSearchData afresh.
    hot.addSearchRecord(stock);
    hot.addHistory(stock);
    post(topics::kOpenStockInfo, &stock);
    redraw();
}

void SearchStockPage::onPressFavorite(StockInfo& stock) {
    FavoritesData& fav = FavoritesData::GetInstance();
    if (fav.isAtFavorites(stock)) {
        fav.removeFavorites(stock);
    } else {
        fav.addFavorites(stock, true);
    }
    redraw();
}

void SearchStockPage::onPressCancel() {
    EventDispatch::GetInstance().dispatch(EventCode::showSearchStock);
}

const std::vector<std::string>& SearchStockPage::results() const {
    return list_->matches().codes();
}

void SearchStockPage::redraw() {
    // The results stay where they are scrolled to; only the start view is made again.
    if (!text_.empty()) {
        views_->setCurrentWidget(list_);
        // Toggling a favorite changes no match, so repainting the rows is enough here.
        list_->viewport()->update();
        return;
    }
    // The old view is taken out first because setWidget() would delete it at once. A press on one
    // of its buttons can be what led here, through onPress() or the clear button, so it has to
    // survive until that handler has returned.
    if (QWidget* old = start_->takeWidget()) old->deleteLater();
    start_->setWidget(buildStartView());
    views_->setCurrentWidget(start_);
}

QWidget* SearchStockPage::buildStartView() {
    auto* view = new QWidget;
    view->setObjectName("searchStart");
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(UiScale::px(12), 0, UiScale::px(12), 0);
    column->setSpacing(UiScale::px(10));
    const QFont heading = Font::Font_DefaultSize_BoldWeight().font();
    column->addWidget(new ClickText(S().hotSearch(), heading, SkinMgr::Font(), {}, view));
    HotSearchData& hot = HotSearchData::GetInstance();
    auto* hots = new FlowBox(view);
    hots->setObjectName("hotSearches");
    for (StockInfo* stock : hot.vtHotSearch)
        hots->add(stockButton(*stock, this));
    column->addWidget(hots);
    // Without records the heading, the clear button and the "searchRecords" box are all left out,
    // so startButtons() has to cope with a missing box.
    if (!hot.vtSearchRecord.empty()) {
        auto* head = new QHBoxLayout;
        head->addWidget(new ClickText(Own().searchHistory(), heading, SkinMgr::Font(), {}, view),
                        1);
        auto* clear = new ClickText(
            Own().searchClearHistory(), Font::LightFont_SmallSize_NormalWeight().font(),
            SkinMgr::LightFont(),
            [this] {
                HotSearchData::GetInstance().clearRecord();
                redraw();
            },
            view, Qt::AlignRight | Qt::AlignVCenter);
        clear->setObjectName("clearRecords");
        head->addWidget(clear);
        column->addLayout(head);
        auto* records = new FlowBox(view);
        records->setObjectName("searchRecords");
        for (StockInfo* stock : hot.vtSearchRecord)
            records->add(stockButton(*stock, this));
        column->addWidget(records);
    }
    column->addStretch(1);
    return view;
}

// Finds the boxes by the object names given in buildStartView(), so the names must change in both
// places together. The order of the names is the order of the result.
std::vector<QWidget*> SearchStockPage::startButtons() const {
    std::vector<QWidget*> out;
    if (!start_->widget()) return out;
    for (const char* name : {"hotSearches", "searchRecords"})
        if (auto* box = start_->widget()->findChild<FlowBox*>(name))
            out.insert(out.end(), box->items().begin(), box->items().end());
    return out;
}

}  // namespace quillon
