/*
 * Shows a scrolling list of instruments from a watch-list group, a given set or the held
 * positions, under a header whose price and percent buttons set the sort order. The header changes
 * the shared Page1MenuState and posts a topic; the page answers by reading its instruments again,
 * sorting them by that state and rebuilding. Widgets exist only for rows near the visible part:
 * placeRows() creates, moves and drops them on scroll, resize and drag, and rowOf_ maps an
 * instrument to its row so that quotes reach it by one lookup. In a group, a held press turns into
 * a drag that reorders vtStock_ and stores the order on release.
 */
#include "app/PCUI/watchlist/watch_list_page.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/favorites/favorites_data.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/trading/transaction_manager.h"
#include "app/NetModule/events/event_dispatch.h"
#include "app/NetModule/events/topics.h"
#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/watchlist/quote_item.h"
#include "app/PCUI/watchlist/watch_widgets.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"
#include "engine/core/bound.h"

namespace quillon {
namespace {

// A picture of the image pack, scaled into the widget.
class Picture : public QWidget {
  public:
    Picture(QPixmap picture, QWidget* parent) : QWidget(parent), picture_(std::move(picture)) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        if (picture_.isNull()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Fits the picture inside the widget without distortion and centres it: 150 x 100 in a 75
        // x 75 widget becomes 75 x 50, drawn 12 from the top.
        const QSize s = picture_.size().scaled(size(), Qt::KeepAspectRatio);
        p.drawPixmap(QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s),
                     picture_);
    }

  private:
    QPixmap picture_;
};

// Null when no chart is selected; comparing rows with it then marks none of them.
const StockInfo* selectedChartStock() {
    const KLineParse* chart = ChartManager::GetInstance().getSelectChart();
    return chart ? chart->pStockInfo : nullptr;
}

// Sorts by the one active sort state, or leaves the order as it came when none is active. Prices
// 5, none, 8 become 8, 5, none when sorting down and 5, 8, none when sorting up. The sort is
// stable, so rows with equal figures or without one keep their incoming order.
void sortByState(std::vector<StockInfo*>& stocks) {
    const Page1MenuState& s = Page1MenuState::GetInstance();
    // No short quote yet (or a figure that is no number) leaves the row without a key.
    const auto price = [](const StockInfo* x) -> std::optional<double> {
        const auto& q = x->tShortQuote;
        if (q.iCurPrice == 0 || !std::isfinite(q.fCurPrice)) return std::nullopt;
        return q.fCurPrice;
    };
    const auto percent = [](const StockInfo* x) -> std::optional<double> {
        const auto& q = x->tShortQuote;
        // NaN has to be kept out of the keys: it compares false with everything, which would break
        // the ordering std::stable_sort relies on.
        if (q.iCurPrice == 0 || !std::isfinite(q.iRiseFallPercent)) return std::nullopt;
        return q.iRiseFallPercent;
    };
    const auto by = [&](auto key, bool down) {
        // Rows without a key go below every figure, in either direction.
        std::stable_sort(stocks.begin(), stocks.end(), [&](const StockInfo* a, const StockInfo* b) {
            const auto ka = key(a);
            const auto kb = key(b);
            // Two rows without a key give false both ways and so count as equal; otherwise the row
            // that has a key goes first.
            if (!ka || !kb) return ka.has_value() && !kb.has_value();
            return down ? *ka > *kb : *ka < *kb;
        });
    };
    if (s.m_tSortPriceState.bDown) {
        by(price, true);
    } else if (s.m_tSortPriceState.bUp) {
        by(price, false);
    } else if (s.m_tSortPercentState.bDown) {
        by(percent, true);
    } else if (s.m_tSortPercentState.bUp) {
        by(percent, false);
    }
}

// Draws an upward triangle above the centre of the mark and its mirror image below. With a = 4 the
// upper one runs from 6.4 to 1.6 above the centre, leaving 3.2 between the two. The active
// direction is lit; with no sort both stay dim.
void drawArrows(QPainter& p, QRectF mark, const SortState& state) {
    const double cx = mark.center().x();
    const double cy = mark.center().y();
    const double a = UiScale::pxF(4);
    const auto tri = [&](double tipY, double baseY, bool lit) {
        QPolygonF t{QPointF(cx, tipY), QPointF(cx - a, baseY), QPointF(cx + a, baseY)};
        p.setPen(Qt::NoPen);
        p.setBrush(lit ? SkinMgr::Font() : SkinMgr::TipFont());
        p.drawPolygon(t);
    };
    tri(cy - a * 1.6, cy - a * 0.4, state.bUp);
    tri(cy + a * 1.6, cy + a * 0.4, state.bDown);
}

}  // namespace

// Steps through none, down, up and back to none, so a third press on the same button restores the
// unsorted order. The two flags are never set together here.
void SortState::setNextState() {
    if (!bDown && !bUp) {
        bDown = true;
    } else if (bDown) {
        bDown = false;
        bUp = true;
    } else {
        bUp = false;
    }
}

Page1Menu::Page1Menu(SelStockType type, QWidget* parent) : QWidget(parent), type_(type) {
    setObjectName("page1Menu");
    setFixedHeight(UiScale::px(kHeight));
}

// The width is the label plus 18 for the arrows, the same 18 that paintEvent() keeps free of text.
// For a header 360 wide at scale 1 the fixed right edge is 258; a percent label 90 wide starts its
// button at 242, so the price button ends kGap before that instead.
QRect Page1Menu::priceButton() const {
    const QFontMetrics m(Font::TipFont_SmallSize_NormalWeight().font());
    const int w = m.horizontalAdvance(S().stockTickTitle16()) + UiScale::px(18);
    // A long change-percent label ("Percent change") pushes the price button left of its place.
    const int right = std::min(width() - UiScale::px(12) - UiScale::px(90),
                               percentButton().left() - UiScale::px(kGap));
    return {right - w, 0, w, height()};
}

QRect Page1Menu::percentButton() const {
    const QFontMetrics m(Font::TipFont_SmallSize_NormalWeight().font());
    const int w = m.horizontalAdvance(S().quoteRiseFallPercent()) + UiScale::px(18);
    const int right = width() - UiScale::px(12) + UiScale::px(2);
    return {right - w, 0, w, height()};
}

// The other state is reset before the post, so a listener finds at most one active sort.
// sortByState() looks at price first and would otherwise ignore a percent sort.
void Page1Menu::onPressPrice() {
    Page1MenuState& s = Page1MenuState::GetInstance();
    s.m_tSortPriceState.setNextState();
    s.m_tSortPercentState.reset();
    post(topics::kSortByPrice, &s.m_tSortPriceState);
    update();
}

void Page1Menu::onPressPercent() {
    Page1MenuState& s = Page1MenuState::GetInstance();
    s.m_tSortPercentState.setNextState();
    s.m_tSortPriceState.reset();
    post(topics::kSortByPercent, &s.m_tSortPercentState);
    update();
}

void Page1Menu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const S texts;
    const QFont small = Font::LightFont_SmallSize_NormalWeight().font();
    p.setFont(small);
    p.setPen(SkinMgr::LightFont());
    const int inset = UiScale::px(12);
    p.drawText(QRect(inset, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter,
               texts.SimulatedTitle_2_0());
    // The history header shows plain labels without arrows, matching mouseReleaseEvent(), which
    // ignores presses for this type.
    if (type_ == SelStockType::History) {
        const int percentLeft =
            width() - inset - p.fontMetrics().horizontalAdvance(texts.quoteRiseFallPercent());
        p.drawText(QRect(0, 0, std::min(width() - inset - 90, percentLeft - kGap), height()),
                   Qt::AlignRight | Qt::AlignVCenter, texts.stockTickTitle16());
        p.drawText(QRect(0, 0, width() - inset, height()), Qt::AlignRight | Qt::AlignVCenter,
                   texts.quoteRiseFallPercent());
        return;
    }
    const Page1MenuState& s = Page1MenuState::GetInstance();
    const auto button = [&](QRect r, const QString& label, const SortState& state) {
        p.setPen(SkinMgr::TipFont());
        p.drawText(r.adjusted(0, 0, -UiScale::px(18), 0), Qt::AlignRight | Qt::AlignVCenter, label);
        drawArrows(p, QRectF(r.right() - UiScale::px(18), 0, UiScale::px(18), height()), state);
    };
    button(priceButton(), texts.stockTickTitle16(), s.m_tSortPriceState);
    button(percentButton(), texts.quoteRiseFallPercent(), s.m_tSortPercentState);
}

void Page1Menu::mouseReleaseEvent(QMouseEvent* event) {
    if (type_ == SelStockType::History) return;
    const QPoint at = event->position().toPoint();
    // Hit testing uses the same rectangles as painting, so a press lands on the button that is
    // drawn there, whatever the label lengths.
    if (priceButton().contains(at)) {
        onPressPrice();
    } else if (percentButton().contains(at)) {
        onPressPercent();
    }
}

// The constructor used decides where the rows come from: this one fills group_, the others fill
// vtRelateStock_ or positionType_. Each sets its source before setUp(), which already loads data
// and picks subscriptions by it.
Page1Page::Page1Page(std::string strGroup, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), group_(std::move(strGroup)) {
    setUp();
}

Page1Page::Page1Page(std::vector<StockInfo*> vtRelateStock, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), vtRelateStock_(std::move(vtRelateStock)) {
    setUp();
}

Page1Page::Page1Page(Positions positions, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), positionType_(positions.iPositionType) {
    setUp();
}

Page1Page::~Page1Page() {
    delete holdTimer_.data();
    BaseShortSubscribe::release();
}

// Asks for quotes of all instruments of the page, not just those with a row widget, because
// sorting needs the figures of rows out of view too.
void Page1Page::getShortQuote(CodeSet& codes) {
    for (const StockInfo* stock : vtStock_)
        codes.insert(stock->strCodeMarket);
}

int Page1Page::rowHeight() const {
    return UiScale::px(QuoteItem::kHeight);
}

// Returns a reference, so a page without a group hands out a static empty string rather than a
// temporary.
const std::string& Page1Page::group() const {
    static const std::string none;
    return group_ ? *group_ : none;
}

// Builds the scroll area before the first buildRows(), which puts its list into it. Which notices
// are subscribed depends on the source of the rows: group changes matter to a favorites page,
// order updates to a positions page, while sorting, quotes and chart selection concern every page.
void Page1Page::setUp() {
    setObjectName("page1Page");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    panelBackground(scroll_);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    column->addWidget(scroll_);
    scroll_->viewport()->installEventFilter(this);
    // Scrolling creates and drops row widgets, so every change of the scroll position has to go
    // through placeRows().
    QObject::connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this,
                     [this] { placeRows(); });
    const auto reload = [this] { onUpdataData(); };
    addNotify(topics::kSortByPercent, reload);
    addNotify(topics::kSortByPrice, reload);
    if (isFavorite()) {
        addNotify(topics::kFavoriteChange, reload);
        addNotify(topics::kSwitchGroup, reload);
    }
    if (isPosition()) {
        // Held positions are always current: the position book's changes reload the page.
        addNotify(topics::kUpdateFOrder, [this](const topics::CustomEventData& d) {
            if (d.tag == 0) onUpdataData();
        });
    }
    // One lookup per quote instead of one observer per row.
    addNotify(topics::kShortQuote, [this](StockInfo* s) {
        if (QuoteItem* r = row(s)) r->onShortQuote(s);
    });
    addNotify(topics::kUpdateTradeState, [this](StockInfo* s) {
        if (QuoteItem* r = row(s)) r->onUpdateTradeState(s);
    });
    const auto mark = [this] { markSelected(); };
    addNotify(topics::kOpenStockInfoInSel, mark);
    addNotify(topics::kUpdateCharts, mark);
    addNotify(topics::kOpenStock, mark);
    addNotify(topics::kMaxChart, mark);
    initState();
    BaseShortSubscribe::constract();
    initData();
    buildRows();
}

// Refills vtStock_ from the page's source. A given set returns early and keeps its order whatever
// the sort state; groups and positions are sorted. Position keys that the catalogue does not know
// are skipped, so vtStock_ takes no null from them.
void Page1Page::initData() {
    vtStock_.clear();
    if (isRelate()) {
        vtStock_ = vtRelateStock_;
        return;
    }
    if (isPosition()) {
        const auto held = TransactionManager::getPositionCode(*positionType_ == 0 ? DealType::Futu
                                                                                  : DealType::Demo);
        if (held)
            for (const std::string& key : *held)
                if (StockInfo* stock = StockData::GetInstance().getStock(key))
                    vtStock_.push_back(stock);
    } else {
        FavoritesData::GetInstance().getStockByGroup(*group_, vtStock_);
    }
    sortByState(vtStock_);
}

// Gathers notices into one reload: while pending_ is set, further calls return at once, so a burst
// of changes costs a single rebuild.
void Page1Page::onUpdataData() {
    if (pending_) return;
    pending_ = true;
    afterFrame(this, [this] {
        // Cleared before the drag test; otherwise a reload skipped during a drag would leave
        // pending_ set and block all later ones.
        pending_ = false;
        // A drag in progress keeps its rows; the drop stores them and reloads.
        if (dragging_) return;
        initData();
        buildRows();
    });
}

void Page1Page::rebuild() {
    buildRows();
}

// Null when the instrument is not on the page, when it is scrolled out of view and has no widget,
// or when its widget is gone. Callers test for this before using the row.
QuoteItem* Page1Page::row(const StockInfo* stock) const {
    const auto it = rowOf_.find(stock);
    return it == rowOf_.end() ? nullptr : it->second.data();
}

int Page1Page::_indexOfKey(const StockInfo* key) const {
    const auto it = std::find(vtStock_.begin(), vtStock_.end(), key);
    return it == vtStock_.end() ? -1 : static_cast<int>(it - vtStock_.begin());
}

// Moves the dragged instrument to the place of the one under the pointer, in vtStock_ only; the
// group itself is not touched until onDragFinish(). Hovering over itself or a move that moveOver()
// refuses changes nothing.
bool Page1Page::onDrag(const StockInfo* dragged, const StockInfo* over) {
    if (dragged == over || !moveOver(vtStock_, dragged, over)) return true;
    // The rows move in place: the pressed row keeps its mouse grab.
    placeRows();
    return true;
}

// Stores the order as shown, which includes a sort that was active when the rows were loaded.
void Page1Page::onDragFinish() {
    if (!isFavorite()) return;
    FavoritesData::GetInstance().setGroupOrder(*group_, vtStock_);
}

// Replaces the whole list widget. rowOf_ is cleared first because its rows are children of the old
// list and go away with it; placeRows() must not reuse them for the new one.
void Page1Page::buildRows() {
    rowOf_.clear();
    // Taking the old list out keeps setWidget() from deleting it at once; deleteLater() lets an
    // event handler still running in one of its rows finish first.
    if (QWidget* old = scroll_->takeWidget()) old->deleteLater();
    list_ = new QWidget;
    list_->setObjectName("page1List");
    list_->setAutoFillBackground(true);
    QPalette pal = list_->palette();
    pal.setColor(QPalette::Window, SkinMgr::Panel());
    list_->setPalette(pal);
    rows_ = nullptr;
    empty_ = nullptr;
    // An empty page uses a layout with a stretch at both ends to centre its notice. empty_ is then
    // set, which also makes placeRows() return early. The filled page has no layout, since its
    // rows are placed by geometry.
    if (vtStock_.empty()) {
        rows_ = new QVBoxLayout(list_);
        rows_->setContentsMargins(0, 0, 0, 0);
        rows_->setSpacing(0);
        rows_->addStretch(1);
        if (isFavorite()) {
            auto* prompt = new QWidget(list_);
            prompt->setObjectName("page1Empty");
            auto* c = new QVBoxLayout(prompt);
            c->setAlignment(Qt::AlignHCenter);
            const bool dark = SkinMgr::getSkinType() == SkinMgr::SkinType::Dark;
            auto* picture = new Picture(
                ImageMgr::pixmap(dark ? "img/addFavDark.png" : "img/addFavLight.png"), prompt);
            picture->setFixedSize(UiScale::px(75), UiScale::px(75));
            c->addWidget(picture, 0, Qt::AlignHCenter);
            c->addSpacing(UiScale::px(16));
            c->addWidget(new ClickText(Own().watchListEmptyHint(),
                                       Font::LightFont_DefaultSize_NormalWeight().font(),
                                       SkinMgr::LightFont(), {}, prompt, Qt::AlignCenter));
            c->addSpacing(UiScale::px(10));
            auto* add = new ClickText(
                QLatin1Char('+') + S().addFavorite(), Font::Font_BigSize_NormalWeight().font(),
                Qt::white,
                [] { EventDispatch::GetInstance().dispatch(EventCode::showSearchStock, true); },
                prompt, Qt::AlignCenter);
            add->setObjectName("addFavoriteButton");
            add->setBackground(SkinMgr::Orange(), 4);
            add->setFixedSize(UiScale::px(160), UiScale::px(40));
            c->addWidget(add, 0, Qt::AlignHCenter);
            c->addSpacing(UiScale::px(10));
            empty_ = prompt;
            rows_->addWidget(prompt);
        } else {
            auto* none =
                new ClickText(S().noData(), Font::LightFont_DefaultSize_NormalWeight().font(),
                              SkinMgr::LightFont(), {}, list_, Qt::AlignCenter);
            none->setObjectName("page1NoData");
            empty_ = none;
            rows_->addWidget(none);
        }
        rows_->addStretch(1);
        scroll_->setWidget(list_);
        return;
    }
    // The list is as tall as all its rows; only those in view are built, by placeRows.
    list_->setFixedHeight(rowHeight() * static_cast<int>(vtStock_.size()));
    // Installed before setWidget(), so that the resize the scroll area gives the list already
    // reaches eventFilter() and the rows take the new width.
    list_->installEventFilter(this);
    scroll_->setWidget(list_);
    placeRows();
}

QuoteItem* Page1Page::makeRow(StockInfo& stock) {
    QuoteItemOptions options;
    options.longPressType = isFavorite() ? QuoteItemLongPressType::ChangeFavMenu
                                         : QuoteItemLongPressType::ShowAddFavMenu;
    if (isFavorite()) options.strGroup = *group_;
    // setUp() passes quotes and trade states on through row(), so the row need not observe them
    // itself.
    options.observeQuotes = false;
    options.onClick = [](StockInfo& s) { post(topics::kOpenStockInfoInSel, &s); };
    auto* item = new QuoteItem(stock, std::move(options), list_);
    const StockInfo* selected = selectedChartStock();
    // Rows built while scrolling missed earlier markSelected() calls, so each takes its selection
    // colour at creation.
    item->setBackground(&stock == selected ? SkinMgr::PrimaryBg() : SkinMgr::Panel());
    // Only rows of a group are watched for presses, which limits dragging to favorites pages.
    if (isFavorite()) item->installEventFilter(this);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    item->show();
    return item;
}

// Brings the row widgets in line with the scroll position: rows in range are reused or made, the
// rest are dropped. With rows 48 high, a scroll position of 480 and a viewport of 300, rows 10 to
// 16 are in view; kSpareRows widens this on both sides, and the ends are clamped to the list.
void Page1Page::placeRows() {
    // placing_ keeps a nested call out while rowOf_ is partly emptied into kept.
    if (!list_ || empty_ || vtStock_.empty() || placing_) return;
    placing_ = true;
    const int h = rowHeight();
    const int count = static_cast<int>(vtStock_.size());
    const int top = scroll_->verticalScrollBar()->value();
    const int first = std::max(0, top / h - kSpareRows);
    const int last = std::min(count - 1, (top + scroll_->viewport()->height()) / h + kSpareRows);
    std::unordered_map<const StockInfo*, QPointer<QuoteItem>> kept;
    const auto place = [&](int i, QuoteItem* r) {
        r->setGeometry(0, i * h, list_->width(), h);
        kept[vtStock_[static_cast<std::size_t>(i)]] = r;
    };
    for (int i = first; i <= last; ++i) {
        StockInfo* stock = vtStock_[static_cast<std::size_t>(i)];
        QuoteItem* r = row(stock);
        place(i, r ? r : makeRow(*stock));
        // What is still in rowOf_ after this loop has no place in the range, and the next loop
        // deals with it.
        rowOf_.erase(stock);
    }
    for (const auto& [stock, r] : rowOf_) {
        if (!r) continue;
        // The dragged row keeps its mouse grab wherever it moves.
        if (const int at = _indexOfKey(stock); r == pressed_ && at >= 0) {
            place(at, r);
            continue;
        }
        // The row may be inside its own event (a wheel that scrolled the list).
        r->hide();
        r->deleteLater();
    }
    rowOf_ = std::move(kept);
    placing_ = false;
}

void Page1Page::markSelected() {
    const StockInfo* selected = selectedChartStock();
    for (const auto& [stock, item] : rowOf_) {
        if (!item) continue;
        item->setBackground(stock == selected ? SkinMgr::PrimaryBg() : SkinMgr::Panel());
    }
}

// Ends a press whether or not it became a drag. Deleting the timer stops a short press from
// turning into a drag after release. The flags are cleared before the order is stored, since
// onUpdataData() skips its reload while dragging_ is set.
void Page1Page::endDrag() {
    delete holdTimer_.data();
    const bool moved = dragging_;
    dragging_ = false;
    pressed_ = nullptr;
    if (moved) onDragFinish();
}

// Handles two things: a resize of the list or viewport places the rows again, and mouse events of
// a row drive the drag. A press starts a timer, its timeout sets dragging_, moves then reorder,
// and the release ends it. Events not consumed here go on to the row as usual.
bool Page1Page::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == list_ || watched == scroll_->viewport()) && event->type() == QEvent::Resize) {
        placeRows();
        return BasePopupPanel::eventFilter(watched, event);
    }
    auto* item = dynamic_cast<QuoteItem*>(watched);
    if (!item) return BasePopupPanel::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() != Qt::LeftButton) break;
            pressed_ = item;
            dragging_ = false;
            // A timer left from an earlier press must not start a drag for this one.
            delete holdTimer_.data();
            auto* timer = new engine::Timer(this);
            timer->setSingleShot(true);
            QObject::connect(timer, &engine::Timer::timeout, this, [this, timer] {
                timer->deleteLater();
                if (pressed_) dragging_ = true;
            });
            holdTimer_ = timer;
            timer->start(kDragDelayMs);
            break;
        }
        case QEvent::MouseMove: {
            if (!dragging_ || !pressed_) break;
            auto* e = static_cast<QMouseEvent*>(event);
            // Taken in list coordinates because the row moves under the pointer during the drag,
            // so positions relative to the row would shift with it.
            const QPoint at = list_->mapFromGlobal(e->globalPosition().toPoint());
            // The sign is tested first because integer division rounds towards zero: -10 / 48 is 0
            // and would count as the top row. With rows 48 high, y = 100 gives row 2.
            const int over = at.y() < 0 ? -1 : at.y() / rowHeight();
            if (over >= 0 && over < static_cast<int>(vtStock_.size()))
                onDrag(&pressed_->stockInfo(), vtStock_[static_cast<std::size_t>(over)]);
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() != Qt::LeftButton) break;
            if (dragging_) {
                endDrag();
                // Swallows the release that ends a drag, so the row does not take it as a click; a
                // short press goes the other way and reaches the row.
                return true;
            }
            endDrag();
            break;
        }
        default:
            break;
    }
    return BasePopupPanel::eventFilter(watched, event);
}

}  // namespace quillon
