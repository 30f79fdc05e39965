#include "app/PCUI/watchlist/search_stock_page.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/DataBase/catalogue/hot_search_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/favorites/favorites_data.h"
#include "app/NetModule/events/event_dispatch.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/watchlist/watch_widgets.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

// Buttons that flow into rows, 10 apart both ways.
class FlowBox : public QWidget {
  public:
    using QWidget::QWidget;
    void add(QWidget* w) {
        w->setParent(this);
        items_.push_back(w);
    }
    const std::vector<QWidget*>& items() const { return items_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return place(w, false); }
    QSize sizeHint() const override { return {width(), heightForWidth(std::max(width(), 200))}; }

  protected:
    void resizeEvent(QResizeEvent*) override { setMinimumHeight(place(width(), true)); }

  private:
    int place(int width, bool apply) const {
        const int gap = UiScale::px(10);
        int x = 0;
        int y = 0;
        int rowHeight = 0;
        for (QWidget* w : items_) {
            const QSize s = w->minimumSize().isEmpty() ? w->sizeHint() : w->minimumSize();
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

// One result: name over main tag and code, the watch-list toggle at the right.
class ResultRow : public QWidget {
  public:
    ResultRow(StockInfo& stock, SearchStockPage* page, QWidget* parent)
        : QWidget(parent), stock_(stock), page_(page) {
        setObjectName(QString::fromStdString("searchResult:" + stock.strCodeMarket));
        setFixedHeight(UiScale::px(SearchStockPage::kResultHeight));
        setCursor(Qt::PointingHandCursor);
    }
    QRect toggleRect() const {
        const int s = UiScale::px(28);
        return {width() - UiScale::px(12) - s, (height() - s) / 2, s, s};
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const int left = UiScale::px(12);
        const QFont name = Font::Font_DefaultSize_NormalWeight().font();
        const QFont code = Font::LightFont_SmallSize_NormalWeight().font();
        p.setFont(name);
        p.setPen(SkinMgr::Font());
        p.drawText(QRect(left, UiScale::px(10), width() - left * 4, UiScale::px(20)),
                   Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(stock_.strName));
        int x = left;
        if (stock_.isMain) {
            const QPixmap tag = ImageMgr::pixmap("img/mainFutu.png");
            if (!tag.isNull()) {
                const int th = UiScale::px(14);
                const int tw = th * tag.width() / std::max(1, tag.height());
                p.drawPixmap(QRect(x, UiScale::px(33), tw, th), tag);
                x += tw + UiScale::px(4);
            }
        }
        p.setFont(code);
        p.setPen(SkinMgr::LightFont());
        p.drawText(QRect(x, UiScale::px(30), width(), UiScale::px(20)),
                   Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(stock_.strCode));
        // The toggle: a filled star in the watch list, an outlined one outside it.
        const bool held = FavoritesData::GetInstance().isAtFavorites(stock_);
        QFont star = Font::Font_MaxSize_NormalWeight().font();
        p.setFont(star);
        p.setPen(held ? SkinMgr::Orange() : SkinMgr::LightFont());
        p.drawText(toggleRect(), Qt::AlignCenter, held ? QStringLiteral("★") : QStringLiteral("☆"));
    }
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint())) return;
        if (toggleRect().contains(e->position().toPoint())) {
            page_->onPressFavorite(stock_);
        } else {
            page_->onPress(stock_);
        }
    }

  private:
    StockInfo& stock_;
    SearchStockPage* page_;
};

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
    body_ = new QScrollArea(this);
    body_->setFrameShape(QFrame::NoFrame);
    body_->setWidgetResizable(true);
    panelBackground(body_);
    body_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(body_, 1);
    redraw();
    field_->setFocus();
}

void SearchStockPage::onTextFieldChange(const QString& text) {
    text_ = text.trimmed().toUpper().toStdString();
    results_.clear();
    if (!text_.empty()) StockData::GetInstance().sortList(results_, text_);
    redraw();
}

void SearchStockPage::onPress(StockInfo& stock) {
    HotSearchData& hot = HotSearchData::GetInstance();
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

void SearchStockPage::redraw() {
    const int scroll = body_->widget() ? 0 : 0;
    (void)scroll;
    if (QWidget* old = body_->takeWidget()) old->deleteLater();
    body_->setWidget(text_.empty() ? buildStartView() : buildResults());
}

QWidget* SearchStockPage::buildResults() {
    auto* list = new QWidget;
    list->setObjectName("searchResults");
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (StockInfo* stock : results_)
        column->addWidget(new ResultRow(*stock, this, list));
    column->addStretch(1);
    return list;
}

QWidget* SearchStockPage::buildStartView() {
    auto* view = new QWidget;
    view->setObjectName("searchStart");
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(UiScale::px(12), 0, UiScale::px(12), 0);
    column->setSpacing(UiScale::px(10));
    const QFont heading = Font::Font_DefaultSize_BoldWeight().font();
    column->addWidget(
        new ClickText(QStringLiteral("热门搜索"), heading, SkinMgr::Font(), {}, view));
    HotSearchData& hot = HotSearchData::GetInstance();
    auto* hots = new FlowBox(view);
    hots->setObjectName("hotSearches");
    for (StockInfo* stock : hot.vtHotSearch)
        hots->add(stockButton(*stock, this));
    column->addWidget(hots);
    if (!hot.vtSearchRecord.empty()) {
        auto* head = new QHBoxLayout;
        head->addWidget(
            new ClickText(QStringLiteral("历史搜索"), heading, SkinMgr::Font(), {}, view), 1);
        auto* clear = new ClickText(
            QStringLiteral("清除记录"), Font::LightFont_SmallSize_NormalWeight().font(),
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

std::vector<QWidget*> SearchStockPage::startButtons() const {
    std::vector<QWidget*> out;
    if (!body_->widget()) return out;
    for (const char* name : {"hotSearches", "searchRecords"})
        if (auto* box = body_->widget()->findChild<FlowBox*>(name))
            out.insert(out.end(), box->items().begin(), box->items().end());
    return out;
}

}  // namespace quillon
