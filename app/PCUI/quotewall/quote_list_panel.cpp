/*
 * Builds and paints the quote table out of separate widgets (header cells, a name piece and a data
 * piece per row) that talk to each other through notify topics rather than direct calls. A header
 * tap advances a sort state shared with the model and posts it; the panel then drops the old
 * sorted rows and a one-second timer asks for the rows in view. Answers arrive by row index, and
 * the row with that index picks up its new instrument from the model. Rows add their index to the
 * model's visible set when built or painted and take it out when destroyed. Changes to rows,
 * titles or sorting end in redraw(), which folds several requests into one rebuild() that replaces
 * the table's widgets.
 */
#include "app/PCUI/quotewall/quote_list_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/favorites/favorites_data.h"
#include "app/DataBase/quotes/added_info_data.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/trading/transaction_manager.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/quotewall/quote_chart_panel.h"
#include "app/PCUI/quotewall/quote_options_panel.h"
#include "app/PCUI/quotewall/quote_panel.h"
#include "app/PCUI/quotewall/quote_wall_paint.h"
#include "app/PCUI/quotewall/quote_wall_texts.h"
#include "app/UI/common/basics/sync_scroll_controller_manager.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/basics/ui_timer.h"
#include "app/UI/common/controls/horizontal_data_table.h"
#include "app/UI/common/controls/no_data_widget.h"
#include "app/generated/own_texts.h"
#include "engine/core/bound.h"

namespace quillon {
namespace {

GlobalMarketData& model() {
    return GlobalMarketData::GetInstance();
}

// Gap between a right-aligned text and the column's right edge. Header titles and data cells share
// it, so a title without arrows ends exactly above its numbers.
constexpr double kTextRight = 11;

void drawRightText(QPainter& p, const QRectF& cell, const QString& text) {
    p.drawText(cell.adjusted(0, 0, -kTextRight, 0), Qt::AlignRight | Qt::AlignVCenter, text);
}

// Paints a prepared line of this width where drawText(cell, Qt::AlignLeft | Qt::AlignVCenter)
// puts it: the line box centred and rounded as the painter rounds it, clipped to the cell only
// when it does not fit.
void drawLeftText(QPainter& p, const QRectF& cell, const QStaticText& text, double width) {
    const double height = text.size().height();
    double top = (cell.height() - height) / 2;
    const double scale = p.transform().m11();
    if (p.transform().type() <= QTransform::TxScale && scale != 0)
        top = -qRound(-top * scale) / scale;
    const QRectF box(cell.x(), cell.y() + top, width, height);
    const bool clip = !cell.contains(box);
    if (clip) {
        p.save();
        p.setClipRect(cell, Qt::IntersectClip);
    }
    p.drawStaticText(box.topLeft(), text);
    if (clip) p.restore();
}

}  // namespace

// Lays a text out once and hands the result to whichever row asks for it next. The cache serves
// one font at a time: another font, or reaching kMostTexts entries, empties it. The returned
// reference therefore holds only until a later call, and the row pieces copy what they need at
// once. Both kinds of piece build their font with the same wallFont() call; alternating between
// two different fonts would clear the cache at each change.
const QuoteWallTexts::Laid& QuoteWallTexts::get(const std::string& text, const QFont& font) {
    if (font != font_ || laid_.size() >= kMostTexts) {
        laid_.clear();
        font_ = font;
    }
    // One lookup serves both cases: a known text comes back as it is, a new one gets an empty
    // entry that the block below fills.
    auto [it, added] = laid_.try_emplace(text);
    if (added) {
        Laid& laid = it->second;
        // With the format left on automatic, a text that looks like markup would be read as rich
        // text.
        laid.string.setTextFormat(Qt::PlainText);
        laid.string.setText(qs(text));
        laid.string.prepare(QTransform(), font);
        laid.width = laid.string.size().width();
        // Two measures are kept: `width` is the laid-out box, which data cells use to align right;
        // `advance` is how far the pen moves, which the name piece uses to place what follows the
        // name.
        laid.advance = QFontMetricsF(font).horizontalAdvance(laid.string.text());
    }
    return it->second;
}

namespace {

// Lists of domestic futures and the watch list carry the added columns.
bool addedColumnsShown() {
    // With no current category the answer is no. The data piece asks once, in its constructor, so
    // a change of category takes effect through newly built rows.
    const StockTypeItem* item = model().getCurTypeItem();
    return item && (item->strNameCN == GlobalMarketData::kFuturesTab ||
                    item->strNameCN == GlobalMarketData::kFavoriteTab);
}

// Drops the fraction before formatting, so 1234.9 is formatted as 1234. The value has to fit a
// 64-bit integer.
std::string tradeValue(double value) {
    return StockInfo::getFormatTradeValue(static_cast<std::int64_t>(value), false);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Header.

QuoteListTitleHead::QuoteListTitleHead(std::string title, int index, double width, double height,
                                       bool search, QWidget* parent)
    : BasePopupPanel(parent),
      BasePageState(this),
      strTitle(std::move(title)),
      iIndex(index),
      fWidth(width),
      fHeight(height),
      bSearch(search) {
    setObjectName(QStringLiteral("quoteTitle_%1").arg(index));
    // The extra pixel holds the divider painted at x = fWidth: a column of 100 makes a widget of
    // 101. The data rows also add one pixel per column, which keeps header and cells aligned.
    setFixedSize(static_cast<int>(std::lround(fWidth)) + 1, static_cast<int>(std::lround(fHeight)));
    addNotify(topics::kQuoteTitle, [this](const std::pair<int, double>& d) { onDrag(d); });
    addNotify(topics::kQuoteTitleEnd, [this](int dragged) { onDragEnd(dragged); });
    initState();
    updateSortState();
    if (eSortType != SortType::none) setCursor(Qt::PointingHandCursor);
}

QSize QuoteListTitleHead::sizeHint() const {
    return size();
}

// Finds which shared sort state this title drives. The same title can map to different sort types,
// depending on the model's futures flag and the change-column setting, so the mapping is made
// again after a drag ends. `sortState` points into the model's own array: the arrows here and the
// panel's onSort() read the same object, and it must not be freed from here. In a search the
// headers do not sort.
void QuoteListTitleHead::updateSortState() {
    sortState = nullptr;
    if (bSearch) {
        eSortType = SortType::none;
        return;
    }
    GlobalMarketData& m = model();
    eSortType = sortTypeForTitle(strTitle, m.isFutureSort(),
                                 SettingData::GetInstance().futuColseTypeN.get());
    if (eSortType != SortType::none)
        sortState = &m.vtSortState[static_cast<std::size_t>(eSortType)];
}

QString QuoteListTitleHead::shownTitle() const {
    return shownWallName(strTitle);
}

// The state has to advance before it is posted, because the panel reads the new direction from it
// to decide whether the sort timer runs.
void QuoteListTitleHead::onTap() {
    if (eSortType == SortType::none) return;
    if (sortState) sortState->setNextState();
    post(topics::kQuoteSort, sortState);
}

// Marks the cell under a dragged title. The pointer comes in window coordinates, so the cell's own
// left edge is mapped there too. A cell that starts at 300 and is 84 wide is hit for 300 ≤ x <
// 384. The dragged cell itself and the name column are no targets, and a repaint happens only when
// the pointer crosses an edge.
void QuoteListTitleHead::onDrag(const std::pair<int, double>& drag) {
    if (drag.first == iIndex || iIndex == 0) return;
    const double x0 = mapTo(window(), QPoint(0, 0)).x();
    const bool over = x0 <= drag.second && drag.second < x0 + fWidth;
    if (over == bDragOver) return;
    bDragOver = over;
    update();
}

void QuoteListTitleHead::onDragEnd(int dragged) {
    // Read before the mark is cleared on the next line. All header cells hear the end of the drag,
    // and a cell still marked as hovered reports itself as the target.
    const bool drop = bDragOver && iIndex != dragged && iIndex != 0;
    bDragOver = false;
    updateSortState();
    update();
    if (drop) post(topics::kQuoteTitleSet, std::pair{dragged, iIndex});
}

void QuoteListTitleHead::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(wallFont(Font::SMALLER_FONT_SIZE()));
    p.setPen(SkinMgr::LightFont());
    const QString title = shownTitle();
    if (iIndex < 1) {
        p.drawText(QRectF(0, 0, 40, fHeight), Qt::AlignCenter, starColumnHead());
        p.fillRect(QRectF(40, 0, 1, fHeight), SkinMgr::Line());
        // The title starts at 56: 40 for the star, 1 for the divider, 15 of margin.
        // QuotePanelLeftItem paints with the same numbers, so both have to change together.
        p.drawText(QRectF(41 + 15, 0, fWidth - 41 - 15, fHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   title);
        p.fillRect(QRectF(fWidth, 0, 1, fHeight), SkinMgr::Line());
        return;
    }
    p.fillRect(QRectF(0, 0, fWidth, fHeight), SkinMgr::Panel());
    double right = fWidth;
    if (eSortType != SortType::none) {
        // The arrows' box: the up arrow over the down arrow, the lit one in the text colour.
        const double box = UiScale::pxF(12);
        const double x = fWidth - kTextRight - box;
        const double mid = fHeight / 2;
        const double a = UiScale::pxF(4);
        auto arrow = [&](bool up, bool lit) {
            QPainterPath path;
            const double cx = x + box / 2;
            // The two arrows' bases lie 2 pixels above and below the middle, leaving a gap of 4
            // between them.
            const double y = up ? mid - 2 : mid + 2;
            path.moveTo(cx - a, y + (up ? 0 : 0));
            path.lineTo(cx + a, y);
            path.lineTo(cx, up ? y - a : y + a);
            path.closeSubpath();
            p.fillPath(path, lit ? SkinMgr::Font() : SkinMgr::TipFont());
        };
        arrow(true, sortState && sortState->bUp);
        arrow(false, sortState && sortState->bDown);
        // drawRightText() takes kTextRight off again, so the title ends where the arrows' box
        // begins. With a width of 100 and a box of 12, x is 77, `right` is 88 and the text ends at
        // 77.
        right = x + kTextRight;
    }
    p.setPen(SkinMgr::LightFont());
    drawRightText(p, QRectF(0, 0, right, fHeight), title);
    // The right divider doubles as the drop mark: it turns orange while a dragged title is over
    // this cell.
    p.fillRect(QRectF(fWidth, 0, 1, fHeight), bDragOver ? SkinMgr::Orange() : SkinMgr::Line());
}

void QuoteListTitleHead::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = true;
    dragging_ = false;
    // Kept for two uses: the distance that turns a press into a drag, and the grip point that
    // holds the ghost in place under the pointer.
    pressAt_ = event->position().toPoint();
    event->accept();
}

void QuoteListTitleHead::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_ || iIndex < 1) return;
    const QPoint at = event->position().toPoint();
    // A press at x = 20 stays a click up to 23 and becomes a drag at 24. Once dragging, the
    // threshold no longer applies, so the title can be carried back to where it started.
    if (!dragging_ && std::abs(at.x() - pressAt_.x()) < 4) return;
    if (!dragging_) {
        dragging_ = true;
        // The copy of the cell that follows the pointer, along the row only.
        ghost_ = new QLabel(shownTitle(), window());
        ghost_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ghost_->setFixedSize(size());
        QColor bg = SkinMgr::BtnBg();
        bg.setAlpha(128);
        ghost_->setStyleSheet(QStringLiteral("QLabel{background:%1;border:1px solid %2;color:%3;"
                                             "padding-right:11px}")
                                  .arg(bg.name(QColor::HexArgb), SkinMgr::Orange().name(),
                                       SkinMgr::LightFont().name()));
        ghost_->show();
    }
    const QPoint inWindow = mapTo(window(), QPoint(at.x(), 0));
    const QPoint home = mapTo(window(), QPoint(0, 0));
    // Taking off the press position keeps the grabbed point under the pointer, while the vertical
    // place stays that of the header row.
    ghost_->move(inWindow.x() - pressAt_.x(), home.y());
    ghost_->raise();
    // Sent in window coordinates, which is what onDrag() of the other cells compares with.
    post(topics::kQuoteTitle, std::pair{iIndex, static_cast<double>(inWindow.x())});
}

void QuoteListTitleHead::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    // A drag ends with the topic and returns, so letting go of a dragged title does not also count
    // as a tap and change the sorting.
    if (dragging_) {
        dragging_ = false;
        if (ghost_) ghost_->deleteLater();
        post(topics::kQuoteTitleEnd, iIndex);
        return;
    }
    // Letting go outside the cell cancels the tap. The name column takes no taps at all.
    if (iIndex >= 1 && rect().contains(event->position().toPoint())) onTap();
}

// ---------------------------------------------------------------------------------------------
// Rows.

QuoteRowPiece::QuoteRowPiece(StockInfo* stock, int index, std::function<int()> sel, QWidget* parent)
    : QWidget(parent), stockInfo(stock), iIndex(index), getSelIndex(std::move(sel)) {
    // Rows are built afresh by each rebuild and have missed earlier selection topics, so a new
    // piece asks the panel for the selected index.
    bSelected = getSelIndex && getSelIndex() == iIndex;
    // A row consists of two widgets, the name piece and the data piece. Hover goes through topics
    // so that both halves light up when the pointer is over either one. A selected row ignores
    // hover.
    observers_.push_back(observe(topics::kQuoteEnter, this, [this](StockInfo* s) {
        if (s && s == stockInfo && !bSelected) {
            bHover = true;
            update();
        }
    }));
    observers_.push_back(observe(topics::kQuoteExit, this, [this](StockInfo* s) {
        if (s && s == stockInfo && !bSelected) {
            bHover = false;
            update();
        }
    }));
    // Matches by instrument and not by row index: the highlight lands on the row that shows the
    // chosen instrument, wherever sorting has put it. A null selection clears a highlighted row
    // that has an instrument.
    observers_.push_back(observe(topics::kSelectFuture, this, [this](StockInfo* s) {
        if (bSelected && s != stockInfo) {
            bSelected = false;
            bHover = false;
            update();
        } else if (s && s == stockInfo && !bSelected) {
            bSelected = true;
            update();
        }
    }));
    observers_.push_back(
        observe(topics::kGetSort, this, [this](int sortIndex) { onGetSort(sortIndex); }));
}

// In a sorted list a row keeps its index and changes its instrument. If the model has no entry for
// the index the row becomes empty and paints blank. The selection is asked for again, since the
// chosen instrument may have just moved into or out of this row.
void QuoteRowPiece::onGetSort(int index) {
    if (index != iIndex) return;
    const auto& sorted = model().mapSortStock;
    const auto it = sorted.find(index);
    stockInfo = it == sorted.end() ? nullptr : it->second;
    bSelected = getSelIndex && getSelIndex() == iIndex;
    update();
}

void QuoteRowPiece::paintBackground(QPainter& p) {
    // Selection wins over hover; with neither, nothing is filled and the table's background shows.
    if (bSelected)
        p.fillRect(rect(), SkinMgr::MinorBg());
    else if (bHover)
        p.fillRect(rect(), SkinMgr::PrimaryBg());
}

void QuoteRowPiece::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    post(topics::kQuoteEnter, stockInfo);
}

void QuoteRowPiece::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    post(topics::kQuoteExit, stockInfo);
}

void QuoteRowPiece::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // Both topics are needed: the first moves the highlight in the rows, which compare
    // instruments, and the second gives the panel the index from which arrow keys and Enter
    // continue.
    post(topics::kSelectFuture, stockInfo);
    post(topics::kSelectQuoteIndex, iIndex);
    TransactionManager::selectFutuStockInfo(stockInfo);
}

void QuoteRowPiece::mouseDoubleClickEvent(QMouseEvent* event) {
    // A sorted row may still be waiting for its instrument; a double click there opens nothing and
    // leaves the wall open.
    if (event->button() != Qt::LeftButton || !stockInfo) return;
    StockInfo* stock = stockInfo;
    post(topics::kOpenStockInfoInSel, stock);
    post(topics::kCloseQuotePanel);
}

// Turns a column's stored name into an enum once per row, so painting does not compare strings.
// The name must match exactly. An unknown one becomes Cell::empty, which paints blank but still
// takes a column's width, so the columns after it stay under their headers.
QuotePanelItem::Cell QuotePanelItem::cellOf(std::string_view title) {
    static constexpr std::pair<std::string_view, Cell> kCells[] = {
        {"代码", Cell::code},        {"当前价", Cell::price},  {"涨跌", Cell::change},
        {"幅度", Cell::percent},     {"买价", Cell::bid},      {"卖价", Cell::ask},
        {"昨收", Cell::prevClose},   {"开盘价", Cell::open},   {"最高价", Cell::high},
        {"最低价", Cell::low},       {"成交量", Cell::volume}, {"持仓", Cell::position},
        {"日增", Cell::dayChange},   {"今结", Cell::settle},   {"成交额", Cell::turnover},
        {"沉淀资金", Cell::deposit},
    };
    for (const auto& [name, cell] : kCells)
        if (name == title) return cell;
    return Cell::empty;
}

// The columns are fixed here for the life of the row: a change of titles, order or category shows
// only after the panel rebuilds the table.
QuotePanelItem::QuotePanelItem(StockInfo* stock, double itemWidth, double height, double codeWidth,
                               const std::vector<ListHeadItem>& titles, int index,
                               std::function<int()> sel, QWidget* parent)
    : QuoteRowPiece(stock, index, std::move(sel), parent),
      fItemWidth(itemWidth),
      fHeight(height),
      fCodeWidth(codeWidth),
      addedColumns_(addedColumnsShown()),
      font_(wallFont(Font::DEFAULT_FONT_SIZE())),
      metrics_(font_) {
    // Title 0 is the name column, painted by the left piece, so cells_[i] belongs to titles[i +
    // 1].
    for (std::size_t i = 1; i < titles.size(); ++i)
        cells_.push_back(cellOf(titles[i].name));
    // Runs parallel to cells_: one laid-out text per column.
    shown_.resize(cells_.size());
    model().setVisibleIndex.insert(iIndex);
    constract();
    observers_.push_back(observe(topics::kAdvQuote, this, [this](StockInfo* s) { onAdvQuote(s); }));
    // New rise and fall colours show at once, not with the next quote.
    observers_.push_back(observe(topics::kInverseKlineColor, this, [this] { update(); }));
}

// Takes the index out of the visible set by number, whoever put it there. Old rows must therefore
// be gone before new rows with the same indices are built, which is the order rebuild() keeps. The
// engine and the model are looked up with null checks, because a row may outlive them at shutdown.
QuotePanelItem::~QuotePanelItem() {
    engine::Engine* window = engine::Engine::current();
    if (GlobalMarketData* m = window ? window->findSingleton<GlobalMarketData>() : nullptr)
        m->setVisibleIndex.erase(iIndex);
}

// Each column counts one extra pixel for its divider: a code column of 100 and two others of 80
// give 101 + 81 + 81 = 263.
QSize QuotePanelItem::sizeHint() const {
    double width = 0;
    for (const Cell cell : cells_)
        width += (cell == Cell::code ? fCodeWidth : fItemWidth) + 1;
    return {static_cast<int>(std::lround(width)), static_cast<int>(std::lround(fHeight))};
}

// Adds to the caller's set without clearing it; a row with no instrument contributes nothing.
void QuotePanelItem::getAdvQuote(CodeSet& codes) {
    if (stockInfo) codes.insert(stockInfo->strCodeMarket);
}

void QuotePanelItem::onAdvQuote(StockInfo* stock) {
    if (stock && stock == stockInfo) update();
}

// Chooses text and colour for one column. The added columns are tested first and have two empty
// looks: blank when this list does not carry them, "--" when it does but no data is known for the
// instrument. The other columns are blank in a row without an instrument. Prices and changes take
// the rise or fall colour, the rest the plain one.
std::pair<std::string, QColor> QuotePanelItem::cellText(Cell cell) const {
    const StockInfo* s = stockInfo;
    const QColor plain = SkinMgr::Font();
    const QColor rise = riseFallColor(s);
    const bool added = cell == Cell::position || cell == Cell::dayChange || cell == Cell::settle ||
                       cell == Cell::turnover || cell == Cell::deposit;
    if (added) {
        if (!addedColumns_) return {"", plain};
        const auto info = s ? H5FutureData::GetInstance().getInfoByCode(s->strCodeMarket) : nullptr;
        if (!info) return {"--", plain};
        switch (cell) {
            case Cell::position:
                return {StockInfo::getFormatTradeValue(info->iPosition, false), plain};
            case Cell::dayChange:
                return {StockInfo::getFormatTradeValue(info->iDayPositionChange, false), plain};
            case Cell::settle:
                return {tradeValue(info->fSettle), plain};
            case Cell::turnover:
                return {tradeValue(info->fTurnover), plain};
            // Stands for the deposit: the `added` test above lets no other value reach this point.
            default:
                return {tradeValue(info->fDeposit), plain};
        }
    }
    if (!s) return {"", plain};
    switch (cell) {
        case Cell::code:
            return {s->strCode, plain};
        case Cell::price:
            return {s->strPrice, rise};
        case Cell::change:
            return {s->strRiseFall, rise};
        case Cell::percent:
            return {s->strPercent, rise};
        case Cell::bid:
            return {s->strBid, rise};
        case Cell::ask:
            return {s->strAsk, rise};
        case Cell::prevClose:
            return {s->strHstClose, plain};
        case Cell::open:
            return {s->strOpen, plain};
        case Cell::high:
            return {s->strHigh, plain};
        case Cell::low:
            return {s->strLow, plain};
        case Cell::volume:
            return {s->strVolume, plain};
        default:
            return {"", plain};
    }
}

void QuotePanelItem::paintEvent(QPaintEvent*) {
    // Puts the index back should it have left the set since the row was built: a row that paints
    // is in view and has to be among those asked for.
    model().setVisibleIndex.insert(iIndex);
    QPainter p(this);
    paintBackground(p);
    p.setFont(font_);
    const QColor line = SkinMgr::Line();
    // A prepared text is placed by its top-left corner: the top of the centred line box.
    const double top = (fHeight - metrics_.ascent() - metrics_.descent()) / 2;
    double x = 0;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const Cell cell = cells_[i];
        const double width = cell == Cell::code ? fCodeWidth : fItemWidth;
        const auto [text, color] = cellText(cell);
        // Most cells keep their text from one quote to the next: only a changed one is
        // converted and measured again.
        // A prepared text is laid out once: painting it again skips the shaping that plain
        // text drawing repeats on every call.
        Shown& shown = shown_[i];
        // `made` tells a cell that was never laid out from one laid out with an empty text; by
        // their text alone the two would look the same.
        if (!shown.made || shown.text != text) {
            shown.text = text;
            const QuoteWallTexts::Laid& laid = QuoteWallTexts::GetInstance().get(text, font_);
            // Copied, so the cell keeps its text when the shared cache is emptied.
            shown.string = laid.string;
            shown.width = laid.width;
            shown.made = true;
        }
        // The colour is not part of the prepared text. A cell can change from rise to fall colour
        // without a new layout.
        p.setPen(color);
        // Right-aligned by hand from the measured width: a column at x = 81, 80 wide, with a text
        // of 40 starts it at 81 + 80 − 11 − 40 = 110.
        p.drawStaticText(QPointF(x + width - kTextRight - shown.width, top), shown.string);
        p.fillRect(QRectF(x + width, 0, 1, fHeight), line);
        x += width + 1;
    }
}

QuotePanelLeftItem::QuotePanelLeftItem(StockInfo* stock, double width, double height, int index,
                                       std::function<int()> sel, QWidget* parent)
    : QuoteRowPiece(stock, index, std::move(sel), parent),
      fWidth(width),
      fHeight(height),
      nameFont_(wallFont(Font::DEFAULT_FONT_SIZE())) {
    name_.setTextFormat(Qt::PlainText);
}

QSize QuotePanelLeftItem::sizeHint() const {
    return {static_cast<int>(std::lround(fWidth)), static_cast<int>(std::lround(fHeight))};
}

// Used both for painting the star and for recognising a click on it. Its width of 40 matches the
// divider painted at x = 40 here and in the header.
QRectF QuotePanelLeftItem::starRect() const {
    return {0, 0, 40, fHeight};
}

void QuotePanelLeftItem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintBackground(p);
    // The star: filled orange when watched, an outline otherwise.
    const double size = UiScale::pxF(18);
    const QPointF c = starRect().center();
    QPainterPath star;
    // Ten corners, 36° apart, starting at the top and alternating between an outer and an inner
    // radius. At a size of 18 these are 9 and about 3.9.
    for (int i = 0; i < 10; ++i) {
        const double r = (i % 2 == 0 ? size / 2 : size / 4.6);
        const double a = -M_PI / 2 + i * M_PI / 5;
        const QPointF at(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        i == 0 ? star.moveTo(at) : star.lineTo(at);
    }
    star.closeSubpath();
    // Looked up at each paint, so after a switch a plain update() is enough to change the star.
    const bool watched = stockInfo && FavoritesData::GetInstance().isAtFavorites(*stockInfo);
    if (watched)
        p.fillPath(star, SkinMgr::Orange());
    else
        p.strokePath(star, QPen(SkinMgr::LightFont(), 1));
    p.fillRect(QRectF(40, 0, 1, fHeight), SkinMgr::Line());
    double x = 41 + 15;
    if (stockInfo) {
        const QPixmap flag = GlobalDialogs::loadImage(stockInfo->strFlag);
        const double w = UiScale::pxF(16);
        // A missing flag leaves its space empty, and x still moves on below, so the names in the
        // column stay aligned.
        if (!flag.isNull()) p.drawPixmap(QRectF(x, (fHeight - w) / 2, w, w), flag, flag.rect());
        x += w + UiScale::pxF(8);
        p.setFont(nameFont_);
        p.setPen(SkinMgr::Font());
        // A row keeps its name from one paint to the next: it is cut, converted and laid out
        // again only when the row shows another instrument.
        if (name_.text().isEmpty() || shownName_ != stockInfo->strName) {
            // The full name is remembered, not the cut one, so the test above compares like with
            // like.
            shownName_ = stockInfo->strName;
            const QuoteWallTexts::Laid& laid =
                QuoteWallTexts::GetInstance().get(cutName(shownName_, 12), nameFont_);
            name_ = laid.string;
            nameWidth_ = laid.advance;
        }
        drawLeftText(p, QRectF(x, 0, fWidth - x, fHeight), name_, nameWidth_);
        x += nameWidth_ + UiScale::pxF(8);
        // Forgotten before the tests: the row may now show another instrument, and the tooltip
        // must not answer for a tag that is no longer painted.
        tipRect_ = {};
        if (stockInfo->isCnFuture) {
            if (const auto look = GlobalDialogs::futuTipLook(stockInfo->strCode)) {
                const QPixmap tip = GlobalDialogs::loadImage(look->image);
                // Set even when the picture cannot be loaded, so the explanation still appears on
                // hover.
                tipRect_ =
                    QRectF(x, (fHeight - UiScale::pxF(14)) / 2, UiScale::pxF(30), UiScale::pxF(14));
                tipText_ = look->text;
                if (!tip.isNull()) p.drawPixmap(tipRect_, tip, tip.rect());
                x += tipRect_.width() + UiScale::pxF(4);
            }
        }
        mainRect_ = {};
        if (stockInfo->isMain) {
            // The main-contract tag: the same picture as the mini chart's, 14 high.
            const QPixmap tag = GlobalDialogs::loadImage("img/mainFutu.png");
            const double h = UiScale::pxF(14);
            // The width follows the picture's proportions: at a height of 14, a picture of 60 × 28
            // is drawn 30 wide. Without a usable picture the tag's area is a square, which also
            // avoids dividing by a zero height.
            const double tagWidth =
                tag.isNull() || tag.height() == 0 ? h : h * tag.width() / tag.height();
            mainRect_ = QRectF(x, (fHeight - h) / 2, tagWidth, h);
            if (!tag.isNull()) p.drawPixmap(mainRect_, tag, tag.rect());
        }
    }
    // The divider lies inside the piece, unlike in the data columns. At a width of 244 it is at x
    // = 243, the same pixel as in the header, whose first cell is given a width of 243.
    p.fillRect(QRectF(fWidth - 1, 0, 1, fHeight), SkinMgr::Line());
}

// Answers tooltips from the rectangles left by the last paint. The event counts as handled even
// over an empty part of the row, where a tooltip still showing is hidden.
bool QuotePanelLeftItem::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (!tipRect_.isEmpty() && tipRect_.contains(help->pos()))
            QToolTip::showText(help->globalPos(), tipText_, this);
        else if (!mainRect_.isEmpty() && mainRect_.contains(help->pos()))
            QToolTip::showText(help->globalPos(), Own().detailMainContract(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QuoteRowPiece::event(event);
}

// A click on the star switches the favourite and stops there. Passing it on to the base class
// would also select the row.
void QuotePanelLeftItem::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && stockInfo && starRect().contains(event->position())) {
        FavoritesData::GetInstance().switchFavorite(*stockInfo);
        update();
        return;
    }
    QuoteRowPiece::mouseReleaseEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Table.

QuoteListPanel::QuoteListPanel(topics::QuoteWallList list, QWidget* parent)
    : BasePopupPanel(parent),
      BasePageState(this),
      given_(std::move(list)),
      fItemWidth(UiScale::pxF(kItemWidth)),
      fRowHeight(UiScale::pxF(32)),
      fCodeWidth(UiScale::pxF(100)),
      fFirstWidth(UiScale::pxF(244)) {
    setObjectName("quoteListPanel");
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    // A panel created with a given list starts out as a search result, which keeps sorting off.
    bSearch = given_.has_value();
    vtStockInfo = given_ ? *given_ : model().getStockInfoList();
    addNotify(topics::kSwitchQuoteWall, [this] { onSwitch(); });
    addNotify(topics::kSwitchQuoteWallSubclass, [this] { onSwitch(); });
    addNotify(topics::kGetGlobalMarketData, [this] {
        vtStockInfo = model().getStockInfoList();
        redraw();
    });
    addNotify(topics::kQuoteWallSearch,
              [this](const topics::QuoteWallList& found) { onSearch(found); });
    addNotify(topics::kQuoteTitleSet,
              [this](const std::pair<int, int>& move) { onSetTitle(move); });
    addNotify(topics::kQuoteSort, [this](QuoteSortState* state) { onSort(state); });
    addNotify(topics::kQuoteSetTitle, [this] {
        reloadTitles();
        redraw();
    });
    addNotify(topics::kFavoriteChange, [this] {
        // The rows of the other categories are left alone when a favourite changes.
        if (model().iCurType != 0) return;
        vtStockInfo = model().getStockInfoList();
        iSelIndex = selectionAfterRowsChange();
        selectedCode_.clear();
        onSort(model().getSortState());
        redraw();
    });
    addNotify(topics::kSelectQuoteIndex, [this](int index) {
        iSelIndex = index;
        const StockInfo* chosen = getStockInfoByIndex(index);
        // The code is kept beside the index because sorted answers can move the instrument to
        // another row; followSelection() finds it again by code.
        selectedCode_ = chosen ? chosen->strCodeMarket : std::string();
    });
    addNotify(topics::kQuoteShort, [this](const topics::QuoteKey& key) { onShortcut(key); });
    // Before the rows take the new answer, so each row knows whether it holds the selection.
    addNotify(topics::kGetSort, [this](int index) {
        followSelection(index);
        logSortedRows();
    });
    initState();
    reloadTitles();
    onSort(model().getSortState());
    // If onSort() has queued a redraw, building here clears its pending flag and the queued call
    // then does nothing.
    rebuild();
}

QuoteListPanel::~QuoteListPanel() {
    if (sortTimer) sortTimer->stop();
    // The table goes before the controller it scrolls with.
    delete content_;
}

void QuoteListPanel::reloadTitles() {
    const StockTypeItem* item = model().getCurTypeItem();
    vtTitle = item ? GlobalMarketData::getVisibleTitle(*item) : std::vector<ListHeadItem>{};
    // Column 0 has to be the name column: rows skip index 0, and headers neither drag nor drop
    // there. It is put in front when the stored list lacks it, and stands alone when there is no
    // category.
    if (vtTitle.empty() || vtTitle.front().name != "品种")
        vtTitle.insert(vtTitle.begin(), {"品种"});
}

// When sorted, the count comes from the model and may exceed the rows that have arrived, so
// getStockInfoByIndex() can answer null for an index below it.
int QuoteListPanel::getCount() const {
    if (bSorting) return static_cast<int>(model().getSortListSize());
    return static_cast<int>(vtStockInfo.size());
}

StockInfo* QuoteListPanel::getStockInfoByIndex(int index) const {
    if (index < 0) return nullptr;
    if (bSorting) {
        const auto& sorted = model().mapSortStock;
        const auto it = sorted.find(index);
        return it == sorted.end() ? nullptr : it->second;
    }
    return static_cast<std::size_t>(index) < vtStockInfo.size()
               ? vtStockInfo[static_cast<std::size_t>(index)]
               : nullptr;
}

bool QuoteListPanel::sortTimerActive() const {
    return sortTimer && sortTimer->isActive();
}

double QuoteListPanel::scrollOffset() const {
    return table_ && table_->rightController() ? table_->rightController()->offset() : 0;
}

void QuoteListPanel::scrollTo(double offset) {
    if (table_ && table_->rightController()) table_->rightController()->jumpTo(offset);
}

double QuoteListPanel::getListViewHeight() const {
    if (table_ && table_->rightList()) return table_->rightList()->viewport()->height();
    // Before a table exists the height is estimated: a panel of 500 with rows of 32 gives 500 − 32
    // − 12 = 456. It does not go below zero.
    return std::max(0.0, height() - fRowHeight - 12);
}

// Makes `state` the one active sorting. A null state scrolls to the top and changes nothing else.
// Otherwise the other columns' states are reset, the rows of the former order dropped and the
// selection given up, since its index means nothing in the new order. The timer lives as long as
// some direction is set and is reused when the sort moves to another column.
void QuoteListPanel::onSort(QuoteSortState* state) {
    scrollTo(0);
    if (!state) return;
    GlobalMarketData& m = model();
    for (QuoteSortState& other : m.vtSortState)
        if (&other != state) other.reset();
    m.clearSortData();
    iSelIndex = selectionAfterRowsChange();
    selectedCode_.clear();
    if (state->eDirection == SortDirection::none) {
        if (sortTimer) sortTimer->stop();
        sortTimer.reset();
    } else if (!sortTimer) {
        sortTimer = UiTimers::create(this);
        sortTimer->start(std::chrono::seconds(1), true, [this] { tick(); });
    }
    // The rows last asked for belonged to the former order and must not count as asked for in the
    // new one.
    pager_.forget();
    redraw();
}

void QuoteListPanel::tick() {
    // bSorting is set in rebuild(), so after a tap no rows are requested until the table has been
    // rebuilt for the sorted list.
    if (bSearch || !bSorting) return;
    if (!pager_.tick(model(), bSearch)) return;
    // The log line reads the first and last element, so the set must not be empty once the pager
    // has reported a request.
    const std::set<int>& shown = pager_.last();
    LogUtils::i(fmt::format("quote wall: asked for the sorted rows {}-{} of {}", *shown.begin(),
                            *shown.rbegin(), model().getGroupName()));
    logPending_ = true;
}

// Keeps the selection on its instrument while sorted rows arrive one by one. Say it is selected in
// row 5 and moves to row 2. If the answer for 2 comes first, the index becomes 2 and the later
// answer for 5 is ignored. If 5 comes first, the index becomes −1 until the answer for 2 sets it.
// The code is kept throughout, which is what lets the instrument be found again.
void QuoteListPanel::followSelection(int index) {
    if (selectedCode_.empty() || bSearch) return;
    const StockInfo* at = getStockInfoByIndex(index);
    if (at && at->strCodeMarket == selectedCode_)
        iSelIndex = index;
    else if (index == iSelIndex)
        iSelIndex = -1;
}

void QuoteListPanel::logSortedRows() {
    if (!logPending_) return;
    const GlobalMarketData& m = model();
    const std::set<int>& shown = m.setVisibleIndex;
    if (shown.empty()) return;
    // Answers come by row, so this waits until the whole visible range is there. It also
    // guarantees that the at() calls below find their entries.
    for (const int row : shown)
        if (!m.mapSortStock.contains(row)) return;
    logPending_ = false;
    std::string codes;
    for (const int row : shown)
        codes += (codes.empty() ? "" : ",") + m.mapSortStock.at(row)->strCodeMarket;
    LogUtils::i(fmt::format("quote wall: sorted rows from {}: {}", *shown.begin(), codes));
}

// Loads the new category from scratch. The titles are read again too, as the column set belongs to
// the category.
void QuoteListPanel::onSwitch() {
    GlobalMarketData& m = model();
    vtStockInfo = m.getStockInfoList();
    m.clearSortData();
    // Makes the next rebuild a full one. Left set, the option tab would replace just its table and
    // keep the chart and T-quote of the former category.
    bOptionSelected = false;
    iSelIndex = selectionAfterRowsChange();
    selectedCode_.clear();
    pager_.forget();
    onSort(carryChangeSort(m, SettingData::GetInstance().futuColseTypeN.get()));
    reloadTitles();
    // onSort() returns before its own redraw when it is given no state, so this call is needed;
    // when both ask, they end in a single rebuild.
    redraw();
}

void QuoteListPanel::onSearch(const topics::QuoteWallList& list) {
    iSelIndex = selectionAfterRowsChange();
    selectedCode_.clear();
    // An absent list ends the search; a list that is present but empty is a search without
    // results.
    if (list) {
        vtStockInfo = *list;
        bSearch = true;
        if (table_) {
            // Remembers the position from before the search; 0 means nothing is stored. With the
            // table at 640, the first letter stores 640 and scrolls to the top, and a second
            // letter finds it set and keeps it. Ending the search passes 640 to scrollTo().
            if (fSearchOffset == 0) fSearchOffset = scrollOffset();
            scrollTo(0);
        }
    } else {
        vtStockInfo = model().getStockInfoList();
        bSearch = false;
        if (table_) scrollTo(fSearchOffset);
        fSearchOffset = 0;
    }
    redraw();
}

void QuoteListPanel::onSetTitle(std::pair<int, int> move) {
    const auto [from, to] = move;
    // The name column stays first, and indices that no longer fit the present titles are ignored.
    if (from < 1 || to < 1 || from >= static_cast<int>(vtTitle.size()) ||
        to >= static_cast<int>(vtTitle.size()))
        return;
    ListHeadItem column = vtTitle[static_cast<std::size_t>(from)];
    vtTitle.erase(vtTitle.begin() + from);
    // The column takes the target's index in both directions. From [品种, A, B, C], moving 1 to 3
    // gives [品种, B, C, A], and moving 3 to 1 gives [品种, C, A, B]. After the erase `to` is at most
    // the new size, so inserting at the very end is valid.
    vtTitle.insert(vtTitle.begin() + to, column);
    if (const StockTypeItem* item = model().getCurTypeItem()) {
        // The hidden columns keep their places after the shown ones.
        std::vector<ListHeadItem> stored = vtTitle;
        // vtTitle holds just the shown columns. Storing it alone would lose the hidden ones, and
        // the column editor could not offer them again.
        for (const ListHeadItem& c : GlobalMarketData::loadTitle(*item))
            if (!c.visible) stored.push_back(c);
        GlobalMarketData::setTitle(*item, stored);
    }
    redraw();
}

void QuoteListPanel::onShortcut(const topics::QuoteKey& key) {
    if (!table_) return;
    const bool down = key.key == Qt::Key_Down;
    const bool up = key.key == Qt::Key_Up;
    // Arrows act when the key goes down, so holding one keeps moving; Enter acts when it is
    // released.
    if (key.down && (down || up)) {
        const double pitch = rowPitch();
        iSelIndex = stepSelection(iSelIndex, down, getCount());
        StockInfo* q = getStockInfoByIndex(iSelIndex);
        selectedCode_ = q ? q->strCodeMarket : std::string();
        post(topics::kSelectFuture, q);
        const double top = iSelIndex * pitch;
        const double offset = scrollOffset();
        const double view = getListViewHeight();
        // Scrolls as little as needed to bring the whole row into view. With a view of 320, rows
        // of 32, a pitch of 33 and offset 0, row 9 starts at 297 and ends past the edge: −23 >
        // −32, so the table scrolls to −23 + 33 = 10. Going up, the row is aligned with the top
        // instead.
        if (down && top - view > offset - fRowHeight) scrollTo(top - view + fRowHeight + 1);
        if (up && top < offset) scrollTo(top);
        TransactionManager::selectFutuStockInfo(q);
        return;
    }
    if (!key.down && (key.key == Qt::Key_Return || key.key == Qt::Key_Enter)) {
        // The list may have become shorter since the row was chosen.
        if (iSelIndex < 0 || iSelIndex >= getCount()) return;
        if (StockInfo* stock = getStockInfoByIndex(iSelIndex)) {
            post(topics::kOpenStockInfoInSel, stock);
            post(topics::kCloseQuotePanel);
        }
    }
}

// Puts the rebuild off to a later turn of the event loop. Several calls in one handler cost one
// rebuild, and the header or row whose mouse handler posted the topic is not deleted while that
// handler is still running. The flag is tested again on arrival because a direct rebuild() may
// have come first.
void QuoteListPanel::redraw() {
    if (redrawPending_) return;
    redrawPending_ = true;
    engine::singleShot(0, this, [this] {
        if (redrawPending_) rebuild();
    });
}

QWidget* QuoteListPanel::buildTable() {
    GlobalMarketData& m = model();
    // Starts with a pixel of divider per data column, then adds the widths; the name column counts
    // 0 because it stands on the left side. A title count of 4, with a code column of 100 and two
    // others of 80, gives 3 + 100 + 160 = 263, the width a data row asks for.
    double blockWidth = m.getTitleCount() - 1;
    for (const ListHeadItem& column : vtTitle)
        blockWidth += column.name == "代码" ? fCodeWidth : column.name == "品种" ? 0 : fItemWidth;
    const double available = width() - fFirstWidth - 28;
    HorizontalDataTable::Params params;
    params.leftHandSideWidth = fFirstWidth;
    // With few columns the right side is still stretched over the room available.
    params.rightHandSideWidth = std::max(blockWidth, available);
    for (std::size_t i = 0; i < vtTitle.size(); ++i) {
        const std::string& name = vtTitle[i].name;
        // The header cell adds a pixel of its own, so the first one gets a pixel less to end level
        // with the name pieces.
        const double w = i == 0 ? fFirstWidth - 1 : name == "代码" ? fCodeWidth : fItemWidth;
        params.headerCells.push_back(
            new QuoteListTitleHead(name, static_cast<int>(i), w, fRowHeight, bSearch));
    }
    params.rowCount = getCount();
    // Reads the index when called, not when built, so a row that asks later gets the present
    // selection.
    auto sel = [this] { return iSelIndex; };
    params.firstColumnRowBuilder = [this, sel](int row) -> QWidget* {
        return new QuotePanelLeftItem(getStockInfoByIndex(row), fFirstWidth, fRowHeight, row, sel);
    };
    params.rightHandSideColumnRowBuilder = [this, sel](int row) -> QWidget* {
        return new QuotePanelItem(getStockInfoByIndex(row), fItemWidth, fRowHeight, fCodeWidth,
                                  vtTitle, row, sel);
    };
    params.rowSeparator = {1, SkinMgr::Line()};
    params.shadowElevation = 3;
    params.shadowColor = QColor(0, 0, 0, 138);
    params.leftHandSideBackground = SkinMgr::Panel();
    params.rightHandSideBackground = SkinMgr::Panel();
    // The table borrows the controller. It has to be destroyed first, which is why rebuild()
    // deletes the old widgets before replacing controller_.
    params.verticalController = controller_.get();
    params.verticalBarStyle = ScrollbarStyle{true, 6};
    params.horizontalBarStyle = ScrollbarStyle{true, 6};
    params.showScrollbars = true;
    // Created without a parent: the layout the caller adds it to takes it over.
    auto* box = new QWidget;
    box->setObjectName("quoteTableBox");
    box->setFocusPolicy(Qt::NoFocus);
    auto* frame = new QVBoxLayout(box);
    frame->setContentsMargins(1, 1, 1, 1);
    table_ = new HorizontalDataTable(std::move(params), box);
    table_->setObjectName("quoteTable");
    table_->setFocusPolicy(Qt::NoFocus);
    frame->addWidget(table_);
    return box;
}

void QuoteListPanel::fitOptionColumns() {
    // Set first, so that the early returns below leave the normal width and not one fitted to an
    // earlier set of columns.
    fItemWidth = UiScale::pxF(kItemWidth);
    // Beside the mini chart the table has less room than the window gives the others: its data
    // columns narrow, down to a floor, so that those up to the change column stand whole in the
    // first view rather than cut at the table's edge.
    int change = -1;
    for (std::size_t i = 1; i < vtTitle.size(); ++i)
        if (vtTitle[i].name == "幅度") change = static_cast<int>(i);
    if (change < 1) return;
    // The box's border and the always-shown upright bar take their share.
    const double shown =
        width() - (QuoteChartPanel::fWidth() + QuoteChartPanel::kMargin) - fFirstWidth - 2 - 6;
    double fixed = 0;
    int narrowing = 0;
    for (int i = 1; i <= change; ++i) {
        fixed += 1;
        if (vtTitle[static_cast<std::size_t>(i)].name == "代码")
            fixed += fCodeWidth;
        else
            ++narrowing;
    }
    if (narrowing == 0) return;
    // With code, price, change and percent columns, `fixed` is 4 + 100 = 104 and three columns
    // narrow. For 330 pixels shown, 226 / 3 rounds down to 75, and 104 + 225 = 329 fits. Rounding
    // up would cut the last column.
    const double fitting = std::floor((shown - fixed) / narrowing);
    fItemWidth = std::clamp(fitting, UiScale::pxF(kNarrowestItem), UiScale::pxF(kItemWidth));
}

void QuoteListPanel::rebuild() {
    // Cleared first: a queued redraw finds its work done, and a request made during the build can
    // queue a new one.
    redrawPending_ = false;
    GlobalMarketData& m = model();
    // Set before anything below counts or looks up rows, since both depend on it.
    bSorting = m.isSortState() && !bSearch;
    // Locating an instrument.
    double startOffset = table_ ? scrollOffset() : 0;
    // A one-time request to show an instrument: it is dropped after this attempt, whether or not
    // the list holds it.
    if (m.initStockInfo) {
        const auto found = std::find(vtStockInfo.begin(), vtStockInfo.end(), m.initStockInfo);
        if (found != vtStockInfo.end()) {
            const int i = static_cast<int>(found - vtStockInfo.begin());
            iSelIndex = i;
            selectedCode_ = m.initStockInfo->strCodeMarket;
            const double view = getListViewHeight();
            const double all = getCount() * rowPitch();
            // Puts the row at the top, except near the end of the list. With 100 rows at a pitch
            // of 33 and a view of 330, row 95 would start at 3135, but the offset stops at 3300 −
            // 330 = 2970. A list that fits is not scrolled.
            startOffset = view >= all ? 0 : std::min(i * rowPitch(), all - view);
        }
        m.initStockInfo = nullptr;
    }
    // In the option tab a redraw that is no switch remakes only the table: the mini chart and
    // the T-quote keep the underlying the user chose, also across a search that finds nothing
    // (a typo while typing), whose empty state stands in the table's place.
    if (m.isOptions() && bOptionSelected && tableSlot_) {
        // Direct children only: deleting one takes its descendants along, and listing those too
        // would delete them twice.
        for (QWidget* old : tableSlot_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            delete old;
        table_ = nullptr;
        controller_ = std::make_unique<TableScrollController>(startOffset);
        if (vtStockInfo.empty()) {
            QWidget* empty = NoDataWidget::noDataUI();
            static_cast<QVBoxLayout*>(tableSlot_->layout())->addWidget(empty, 1, Qt::AlignCenter);
            empty->show();
            return;
        }
        QWidget* box = buildTable();
        tableSlot_->layout()->addWidget(box);
        box->show();
        return;
    }
    // Must come before the new rows are built: the old rows take their indices out of the visible
    // set as they go, and would otherwise remove those just added.
    delete content_;
    table_ = nullptr;
    controller_ = std::make_unique<TableScrollController>(startOffset);
    auto* content = new QWidget(this);
    content_ = content;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (vtStockInfo.empty()) {
        // The board goes with the rows; the next rows announce their first underlying again.
        bOptionSelected = false;
        layout->addWidget(NoDataWidget::noDataUI(), 1, Qt::AlignCenter);
        column_->addWidget(content, 1);
        content->show();
        return;
    }
    if (!m.isOptions()) {
        fItemWidth = UiScale::pxF(kItemWidth);
        layout->addWidget(buildTable(), 1);
    } else {
        fitOptionColumns();
        // From here on a redraw in this tab replaces only what stands in tableSlot_, until a
        // switch or an empty full rebuild clears the flag.
        bOptionSelected = true;
        StockInfo* first = vtStockInfo.front();
        // Posted later because the chart and the T-quote created below do not exist yet and would
        // miss it.
        engine::singleShot(0, this, [first] { post(topics::kSelectFuture, first); });
        // The underlyings and the mini chart take 35 % of the height, the T-quote the rest.
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        auto* slot = new QWidget;
        slot->setObjectName("quoteTableSlot");
        auto* slotLayout = new QVBoxLayout(slot);
        slotLayout->setContentsMargins(0, 0, 0, 0);
        slotLayout->addWidget(buildTable());
        tableSlot_ = slot;
        row->addWidget(slot, 1);
        // Added without a stretch, so the table's slot takes the width left over;
        // fitOptionColumns() subtracts the chart's share on the same assumption.
        row->addWidget(new QuoteChartPanel(first));
        layout->addLayout(row, 35);
        layout->addWidget(new QuoteOptionsPanel, 65);
    }
    column_->addWidget(content, 1);
    // Built rows count as in view at once, before the next paint.
    content->show();
}

}  // namespace quillon
