/*
 * Shows the rows of a trading list in a QTableView whose cells and column titles are painted by
 * hand through a cache of laid-out texts. A subclass supplies row keys, menus and tap handling,
 * while this code handles layout, hover, menus and the placeholder for an empty list. Widths are
 * kept in design units and turned into pixels in applyWidths, so initControl has to run before
 * setModel for the columns to get their widths at once. An optional second view over the first
 * column shares the model, the delegate and the hover row with the main view. Records are followed
 * by key rather than by row number, because rows can move while a menu is open or a model resets.
 */
#include "app/PCUI/trading/dock/trading_table.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/shell/left_panel.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/no_data_widget.h"
#include "app/UI/common/dialogs/custom_toast.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/UI/common/pictures/my_icon.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

// The empty table: the skin's empty picture, 80 high, and "暂无订单" under it. The futures
// tables never offer the order button of this placeholder.
QWidget* emptyPlaceholder(QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName("tradingTablePlaceholder");
    // Clicks pass through to the table's viewport underneath, so a right click on the placeholder
    // still opens the area menu.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QPixmap art = ImageMgr::pixmap(NoDataWidget::getNullBg());
    auto* picture = new QLabel(box);
    picture->setObjectName("tradingTableEmptyPicture");
    const int high = UiScale::px(80);
    // The width follows the picture's proportions: art of 300 by 200 shown 80 high becomes 120
    // wide. A missing picture gives a square, which also avoids dividing by a zero height.
    const int wide = art.isNull() || art.height() == 0
                         ? high
                         : static_cast<int>(std::lround(high * art.width() / double(art.height())));
    picture->setFixedSize(wide, high);
    picture->setScaledContents(true);
    picture->setPixmap(art);
    column->addWidget(picture, 0, Qt::AlignHCenter);
    column->addSpacing(UiScale::px(10));
    auto* words = new QLabel(S().phone_order_empty_tips(), box);
    words->setObjectName("tradingTableEmptyText");
    words->setAlignment(Qt::AlignCenter);
    words->setFont(Font::LightFont_DefaultSize_NormalWeight().font());
    words->setStyleSheet(QString("color:%1;").arg(SkinMgr::LightFont().name(QColor::HexArgb)));
    column->addWidget(words, 0, Qt::AlignHCenter);
    column->addSpacing(UiScale::px(16));
    return box;
}

// In design units. The same inset is used when painting and in titleWidth, so a column widened to
// its title has room for the inset too.
constexpr double kInset = 15;
// The trading panels' shared toast anchor.
constexpr QPointF kToastPos{275, 150};

// The first test wins, so the column of a one-column table is aligned left.
Qt::Alignment alignmentOf(int column, int columns) {
    if (column == 0) return Qt::AlignLeft | Qt::AlignVCenter;
    if (column == columns - 1) return Qt::AlignRight | Qt::AlignVCenter;
    return Qt::AlignCenter;
}

// The outer columns keep their text off the table's edges.
QRect insetBox(QRect box, int column, int columns) {
    // The two tests are independent: the column of a one-column table is inset on both sides.
    const int inset = UiScale::px(kInset);
    if (column == 0) box.setLeft(box.left() + inset);
    if (column == columns - 1) box.setRight(box.right() - inset);
    return box;
}

// The cell's bottom line and, but for the last column, its right line, as one-pixel fills: a
// pen's line costs several times a fill, twice per cell of every repaint.
void drawSeparators(QPainter& painter, const QRect& cell, bool right) {
    // QRect's bottom() and right() are the last pixels inside the cell, so the lines lie within it
    // and neighbouring cells do not paint over them.
    const QColor line = SkinMgr::Line();
    painter.fillRect(QRect(cell.left(), cell.bottom(), cell.width(), 1), line);
    if (right) painter.fillRect(QRect(cell.right(), cell.top(), 1, cell.height()), line);
}

}  // namespace

TradingTableModel::TradingTableModel(std::vector<std::string> titleKeys, QObject* parent)
    : QAbstractTableModel(parent), titleKeys_(std::move(titleKeys)) {
    // Fills titles_ from the keys, so that headerData has texts as soon as the model exists.
    languageCall();
}

int TradingTableModel::columnCount(const QModelIndex& parent) const {
    // A valid parent has no columns, as Qt expects of a flat table.
    return parent.isValid() ? 0 : static_cast<int>(titleKeys_.size());
}

QVariant TradingTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The bound is titles_, which languageCall keeps as long as titleKeys_; a section outside it
    // gets an empty value.
    if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(titles_.size()))
        return {};
    if (role == Qt::DisplayRole) return titles_[static_cast<std::size_t>(section)];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignmentOf(section, static_cast<int>(titles_.size())));
    if (role == Qt::ForegroundRole) return SkinMgr::LightFont();
    return {};
}

// Translates the title keys again in the current language. The signal reaches applyWidths through
// the connection made in setModel, so a column widens when its new title is longer. Without keys
// there is no last section to name, hence the test before the signal.
void TradingTableModel::languageCall() {
    titles_.clear();
    for (const std::string& key : titleKeys_)
        titles_.push_back(NScrollControl::text(key));
    if (!titleKeys_.empty())
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, static_cast<int>(titleKeys_.size()) - 1);
}

// The cells: one line in the model's colour, insets at the outer columns, shrunk to 12 and
// then cut with an ellipsis; the row's background shows hover and selection alike.
// Cell and title texts laid out once per text and width: shaping every text on every paint
// took most of the dock's frame. Cleared when the font changes or the cache grows past its
// bound (prices and profits make new texts as they tick).
class NScrollControl::CellTexts {
  public:
    // `text` in `box` at `align`, in `base` or, when it does not fit, in the same font at 12,
    // then cut with an ellipsis.
    void draw(QPainter& painter, const QRect& box, Qt::Alignment align, const QString& text,
              const QFont& base) {
        if (text.isEmpty() || box.width() <= 0) return;
        // The entries were measured and prepared for the old font, so a new one makes them all
        // useless. The small font is derived again from it and differs in pixel size alone.
        if (base != base_) {
            entries_.clear();
            base_ = base;
            small_ = base;
            small_.setPixelSize(UiScale::px(12));
        }
        // The reference points into the cache and holds until a later call clears it, so it is
        // used up within this call.
        const Entry& entry = find(text, box.width());
        // The laid-out text is measured after any shrinking and cutting, so alignment works on
        // what is really drawn. In a box 100 wide starting at 0, a text 40 wide starts at 60 when
        // right-aligned and at 30 when centred. The 1 is added because QRect::right() is one less
        // than left plus width.
        const double width = entry.text.size().width();
        double x = box.left();
        if (align & Qt::AlignRight)
            x = box.right() + 1 - width;
        else if (align & Qt::AlignHCenter)
            x = box.left() + (box.width() - width) / 2;
        // The laid-out line's own height: a fallback font makes a Chinese name's line taller.
        const double y = box.top() + (box.height() - entry.text.size().height()) / 2;
        // This must be the font the entry was prepared with; with another one QStaticText would
        // lay the text out again on drawing.
        painter.setFont(entry.small ? small_ : base_);
        // Rounding down puts the text on whole pixels, as a fractional position from centring
        // could blur it.
        painter.drawStaticText(QPointF(std::floor(x), std::floor(y)), entry.text);
    }

  private:
    // At this many entries the whole cache is dropped instead of the oldest ones, which needs no
    // record of use; the texts on screen are laid out again at the next paint.
    static constexpr std::size_t kLimit = 4096;

    struct Entry {
        // Holds the text as drawn, possibly already cut, while the key holds the full text.
        QStaticText text;
        bool small = false;
    };
    // The width belongs to the key because it decides both the font and the cut: the same text in
    // two columns of different width needs two entries.
    struct Key {
        QString text;
        int width = 0;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const {
            // The width serves as the seed of the text's hash, so equal texts at different widths
            // usually land in different buckets.
            return qHash(key.text, static_cast<std::size_t>(key.width));
        }
    };

    const Entry& find(const QString& text, int width) {
        Key key{text, width};
        if (const auto it = entries_.find(key); it != entries_.end()) return it->second;
        // Clearing comes before the insertion, so the entry returned below is not swept away with
        // the rest.
        if (entries_.size() >= kLimit) entries_.clear();
        Entry entry;
        QFontMetrics metrics(base_);
        // With a width of 60, a text of 70 that measures 58 in the small font is shown whole in
        // that font. One that still measures 66 there is cut by elidedText, which leaves a fitting
        // text untouched.
        if (metrics.horizontalAdvance(text) > width) {
            entry.small = true;
            metrics = QFontMetrics(small_);
        }
        entry.text.setText(metrics.elidedText(text, Qt::ElideRight, width));
        // Keeps Qt from guessing the format: a name that contains markup characters is drawn
        // literally.
        entry.text.setTextFormat(Qt::PlainText);
        entry.text.setPerformanceHint(QStaticText::AggressiveCaching);
        // Does the layout now, once, with the same font that draw will set on the painter.
        entry.text.prepare(QTransform(), entry.small ? small_ : base_);
        return entries_.emplace(std::move(key), std::move(entry)).first->second;
    }

    QFont base_;
    QFont small_;
    std::unordered_map<Key, Entry, KeyHash> entries_;
};

class NScrollControl::RowDelegate final : public QStyledItemDelegate {
  public:
    explicit RowDelegate(NScrollControl* table) : QStyledItemDelegate(table), table_(table) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The hover row is read from the table rather than from the view's own state, so a row
        // lights up in both the main view and the frozen column when the mouse is over either of
        // them.
        const bool highlighted =
            index.row() == table_->hoverRow_ || index.data(kSelectedRole).toBool();
        if (highlighted) painter->fillRect(option.rect, SkinMgr::highlight());
        // Counts the model's columns, hidden ones included. The frozen view therefore treats its
        // one visible column as the first of many and draws it as the main view does.
        const int columns = index.model()->columnCount();
        const QVariant colour = index.data(Qt::ForegroundRole);
        // A model that gives no colour for a cell leaves it in the skin's normal text colour.
        painter->setPen(colour.isValid() ? colour.value<QColor>() : SkinMgr::Font());
        table_->cellTexts_->draw(*painter, insetBox(option.rect, index.column(), columns),
                                 alignmentOf(index.column(), columns),
                                 index.data(Qt::DisplayRole).toString(),
                                 Font::Font_DefaultSize_NormalWeight().font());
        drawSeparators(*painter, option.rect, index.column() != columns - 1);
    }

  private:
    NScrollControl* table_;
};

// The column titles, laid out like the cells below them: the same insets, alignment and
// separators, in the light colour, so the titles line up with their columns.
class NScrollControl::TitleHeader final : public QHeaderView {
  public:
    explicit TitleHeader(NScrollControl* table)
        : QHeaderView(Qt::Horizontal, table), table_(table) {}

  protected:
    // Paints the section without calling the base class, so the alignment, inset and separators
    // come from the same helpers as the cells. The painter is saved and restored to keep the pen
    // and font from carrying over into the next section.
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        if (!rect.isValid() || !model()) return;
        const int columns = model()->columnCount();
        painter->save();
        painter->setPen(SkinMgr::LightFont());
        table_->titleTexts_->draw(
            *painter, insetBox(rect, logicalIndex, columns), alignmentOf(logicalIndex, columns),
            model()->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString(), font());
        drawSeparators(*painter, rect, logicalIndex != columns - 1);
        painter->restore();
    }

  private:
    NScrollControl* table_;
};

// Cells and titles get a cache of their own because a cache serves one base font and empties
// itself when asked for another; a shared one would be cleared on repaints whenever the two fonts
// differ.
NScrollControl::NScrollControl(QWidget* parent)
    : QWidget(parent),
      cellTexts_(std::make_unique<CellTexts>()),
      titleTexts_(std::make_unique<CellTexts>()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Created before the view because makeView installs it; the frozen view later uses the same
    // delegate.
    delegate_ = new RowDelegate(this);
    view_ = makeView(this);
    view_->setObjectName("tradingTable");
    layout->addWidget(view_);

    // As a child of the viewport it lies below the header, and its position is given in the
    // viewport's coordinates.
    placeholder_ = emptyPlaceholder(view_->viewport());

    wire(view_);
    // Runs on every change of the vertical position, including changes made through the frozen
    // column, whose scroll bar is tied to this one.
    connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { scrollLoadDataCall(); });
}

// Defined here, where CellTexts is a complete type, as the unique_ptr members need that to delete
// their caches.
NScrollControl::~NScrollControl() = default;

// Builds both the main view and the frozen one. Their row and header heights come from the same
// settings, which is what keeps the frozen cells level with the rest of their rows.
QTableView* NScrollControl::makeView(QWidget* parent) {
    auto* view = new QTableView(parent);
    view->setFrameShape(QFrame::NoFrame);
    view->setShowGrid(false);
    // Qt's own selection is off; the selected row is marked by the model through kSelectedRole and
    // painted by the delegate.
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setFocusPolicy(Qt::NoFocus);
    // Without tracking, move events would arrive only while a button is held, and the hover
    // highlight would not follow the mouse.
    view->setMouseTracking(true);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setHorizontalHeader(new TitleHeader(this));
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(UiScale::px(kRowHeight));
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->horizontalHeader()->setFixedHeight(UiScale::px(kRowHeight));
    view->horizontalHeader()->setFont(Font::LightFont_DefaultSize_NormalWeight().font());
    view->horizontalHeader()->setHighlightSections(false);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->setStyleSheet(QString("QTableView{background:transparent;color:%1;}"
                                "QHeaderView{background:transparent;}"
                                "QTableCornerButton::section{background:transparent;}"
                                // A bar the eye finds: columns past the dock's edge scroll.
                                "QScrollBar:horizontal{background:%2;height:8px;}"
                                "QScrollBar::handle:horizontal{background:%3;border-radius:4px;"
                                "min-width:40px;}"
                                "QScrollBar::add-line,QScrollBar::sub-line{width:0;}"
                                "QHeaderView::section{background:transparent;border:none;"
                                "border-right:1px solid %2;border-top:1px solid %2;"
                                "border-bottom:1px solid %2;color:%3;}")
                            .arg(SkinMgr::Font().name(QColor::HexArgb),
                                 SkinMgr::Line().name(QColor::HexArgb),
                                 SkinMgr::LightFont().name(QColor::HexArgb)));
    view->setItemDelegate(delegate_);
    // The viewport, not the view, receives the mouse events, so the filter has to sit there.
    view->viewport()->installEventFilter(this);
    return view;
}

// Gives a view its menus and taps. It is called for the main view and for the frozen one, so a
// click on the frozen column acts on the row just as a click elsewhere does.
void NScrollControl::wire(QTableView* view) {
    connect(view, &QTableView::customContextMenuRequested, this, [this, view](const QPoint& pos) {
        const QModelIndex index = view->indexAt(pos);
        // For a scroll area the requested position is in the viewport's coordinates; mapping it
        // through the view itself would shift the menu by the header's height.
        const QPoint global = view->viewport()->mapToGlobal(pos);
        if (index.isValid())
            showRowMenu(index.row(), global);
        else
            showAreaMenu(global);
    });
    connect(view, &QTableView::clicked, this,
            [this](const QModelIndex& index) { onRowTap(index.row()); });
    connect(view, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { onRowDoubleTap(index.row()); });
}

void NScrollControl::freezeFirstColumn() {
    // A second call changes nothing, so the view and its connections are made once.
    if (frozen_) return;
    // A second view of the same rows over the first column: it scrolls up and down with the
    // table and stays when the rest scrolls sideways. Opaque, so the columns pass under it.
    frozen_ = makeView(view_);
    frozen_->setObjectName("tradingTableFrozen");
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QString ground = SkinMgr::Panel().name(QColor::HexArgb);
    // The opaque rules are appended because, among rules of equal weight, the later one wins over
    // the transparent backgrounds set by makeView.
    frozen_->setStyleSheet(frozen_->styleSheet() +
                           QString("QTableView{background:%1;}QHeaderView{background:%1;}"
                                   "QHeaderView::section{background:%1;}")
                               .arg(ground));
    wire(frozen_);
    // The two scroll bars drive each other, so the wheel works over the frozen column too. The
    // loop ends by itself, as a scroll bar signals only when its value really changes.
    connect(frozen_->verticalScrollBar(), &QScrollBar::valueChanged, view_->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, frozen_->verticalScrollBar(),
            &QScrollBar::setValue);
    // The model may not be set yet; placeFrozen then hands it over when setModel reaches
    // applyWidths.
    if (model_) frozen_->setModel(model_);
    placeFrozen();
    updatePlaceholder();
}

// Brings the frozen view in line with the main one: model, visible column, width, place and scroll
// position. It does nothing before freezeFirstColumn, so callers need not check.
void NScrollControl::placeFrozen() {
    if (!frozen_) return;
    if (frozen_->model() != model_.data()) frozen_->setModel(model_);
    const int columns = model_ ? model_->columnCount() : 0;
    for (int c = 0; c < columns; ++c)
        frozen_->setColumnHidden(c, c != 0);
    // Reads the main view's real column width, so it must run after the widths are applied.
    const int width = view_->columnWidth(0);
    frozen_->setColumnWidth(0, width);
    // The height is the header plus the viewport, which leaves a horizontal scroll bar of the main
    // view uncovered.
    frozen_->setGeometry(view_->frameWidth(), view_->frameWidth(), width,
                         view_->viewport()->height() + view_->horizontalHeader()->height());
    frozen_->verticalScrollBar()->setValue(view_->verticalScrollBar()->value());
    frozen_->raise();
}

QString NScrollControl::text(const std::string& key) {
    return S().messageByName(key);
}

// Takes over the titles and the base widths, in design units, and sums the widths into the least
// content width. The zero in dLastWidth makes the next changeContentWidthArr compute the widths
// afresh. Nothing is applied to the view here; that happens in setModel or at the next resize or
// show.
void NScrollControl::initControl(std::vector<std::string> titleKeys,
                                 std::vector<double> baseWidths) {
    vtTitle = std::move(titleKeys);
    vtBaseWidth = std::move(baseWidths);
    dLimitWidth = 0;
    for (const double w : vtBaseWidth)
        dLimitWidth += w;
    vtWidth = vtBaseWidth;
    dContentWidth = dLimitWidth;
    dLastWidth = 0;
}

void NScrollControl::setModel(QAbstractItemModel* model) {
    model_ = model;
    view_->setModel(model);
    // A reset may have dropped the selected record, so the selection is checked as well; inserted
    // and removed rows affect just the placeholder here.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        updatePlaceholder();
        checkSelection();
    });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { updatePlaceholder(); });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { updatePlaceholder(); });
    // Titles change with the language, and a column's least width depends on its title.
    connect(model, &QAbstractItemModel::headerDataChanged, this, [this] { applyWidths(); });
    applyWidths();
    updatePlaceholder();
}

void NScrollControl::addRefresh() {
    // Replaces the area menu's entries. Titles and icons are matched by index in showAreaMenu.
    vtMenuTitle = {"QRCodeR"};
    vtMenuIcon = {MenuIcon::kRefresh};
}

// Converts the window's pixels to design units before subtracting, because the other terms are
// design units already: a window of 1500 at a scale of 1.25 counts as 1200.
double NScrollControl::getWidth(double windowWidth, double scale, double toolbarWidth) {
    return windowWidth / scale - kFormWidth - kGap - toolbarWidth - 2;
}

double NScrollControl::availableWidth(const QWidget& widget) {
    // Measures the top-level window instead of the table, so the result does not depend on the
    // table's own current size.
    const QWidget* top = widget.window();
    const double scale = UiScale::factor();
    // Stays 0 when the panel is missing or hidden, and the table then gets that room too.
    double toolbar = 0;
    // By name: the toolbar has no meta-object of its own to find it by.
    for (const QWidget* found : top->findChildren<QWidget*>("leftPanel"))
        if (dynamic_cast<const LeftPanel*>(found) && found->isVisibleTo(top))
            toolbar = found->width() / scale;
    return getWidth(top->width(), scale, toolbar);
}

// Shares spare width evenly among the columns and tells whether the widths were computed again.
// With base widths of 100, 100 and 200 and 460 available, the spare 60 gives 20 to each column:
// 120, 120 and 220. With 400 or less the base widths stand and the table scrolls sideways.
bool NScrollControl::changeContentWidthArr() {
    const double w = availableWidth(*this);
    // Resize and show events often leave the available width as it was, so the same value ends
    // here. A zero sum means initControl has given no widths yet.
    if (w == dLastWidth || dLimitWidth == 0) return false;
    dLastWidth = w;
    const std::size_t n = vtBaseWidth.size();
    if (n == 0) return false;
    double extra = 0;
    if (w > dLimitWidth) {
        dContentWidth = w;
        extra = (w - dLimitWidth) / static_cast<double>(n);
    } else {
        dContentWidth = dLimitWidth;
    }
    vtWidth.clear();
    for (const double base : vtBaseWidth)
        vtWidth.push_back(base + extra);
    applyWidths();
    return true;
}

// The pixels a title needs to read whole: its text, a margin on both sides and the inset of an
// outer column. It is measured in the header's font, the one the title is painted with. No model
// or an empty title gives 0, which leaves the base width in charge.
int NScrollControl::titleWidth(int column) const {
    if (!model_) return 0;
    const int columns = model_->columnCount();
    const QString title = model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    if (title.isEmpty()) return 0;
    // Counts the insets as insetBox applies them, so the column of a one-column table needs two.
    const int outer = (column == 0 ? 1 : 0) + (column == columns - 1 ? 1 : 0);
    return QFontMetrics(view_->horizontalHeader()->font()).horizontalAdvance(title) +
           UiScale::px(2 * kTitleMargin) + outer * UiScale::px(kInset);
}

void NScrollControl::applyWidths() {
    if (!model_) return;
    const double scale = UiScale::factor();
    // A column is never narrower than its title: a language with longer words widens it and the
    // table scrolls sideways instead of cutting the title.
    for (std::size_t i = 0; i < vtWidth.size(); ++i) {
        const int column = static_cast<int>(i);
        // A width of 100 at a scale of 1.25 gives 125 pixels; if the title needs 140, the column
        // gets 140.
        view_->setColumnWidth(column, std::max(static_cast<int>(std::lround(vtWidth[i] * scale)),
                                               titleWidth(column)));
    }
    // The frozen column copies the first column's width, so it is placed after the loop.
    placeFrozen();
}

bool NScrollControl::placeholderShown() const {
    // isHidden asks for the placeholder's own state, so the answer holds even while the table
    // itself is not on screen.
    return !placeholder_->isHidden();
}

void NScrollControl::dropPlaceholder() {
    // From here on an empty table stays blank; the update hides a placeholder already shown.
    placeholderUsed_ = false;
    updatePlaceholder();
}

void NScrollControl::updatePlaceholder() {
    // A table without a model counts as empty.
    const bool empty = !model_ || model_->rowCount() == 0;
    placeholder_->setVisible(empty && placeholderUsed_);
    // Without rows the frozen column has nothing to keep, and it would cover the placeholder.
    if (frozen_) frozen_->setVisible(!empty);
    if (!empty || !placeholderUsed_) return;
    // Centred under the header; a body lower or narrower than it keeps its top and left edge
    // in view instead.
    const QSize size = placeholder_->sizeHint();
    const QRect body = view_->viewport()->rect();
    // In a body of 400 by 300 a placeholder of 100 by 130 stands at 150, 85. In a body 90 wide the
    // left edge would be negative and is held at 1.
    placeholder_->setGeometry(std::max(1, (body.width() - size.width()) / 2),
                              std::max(0, (body.height() - size.height()) / 2), size.width(),
                              size.height());
    placeholder_->raise();
}

void NScrollControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    changeContentWidthArr();
    updatePlaceholder();
}

// The window or the toolbar may have changed while the table was hidden, so the widths are checked
// again on showing.
void NScrollControl::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    changeContentWidthArr();
    updatePlaceholder();
}

bool NScrollControl::eventFilter(QObject* watched, QEvent* event) {
    // Finds which of the two views the event belongs to; events of other objects go straight to
    // the base class.
    QTableView* view = watched == view_->viewport()                ? view_
                       : frozen_ && watched == frozen_->viewport() ? frozen_
                                                                   : nullptr;
    if (view) {
        if (event->type() == QEvent::MouseMove) {
            const auto* move = static_cast<QMouseEvent*>(event);
            // Below the last row indexAt gives an invalid index whose row is -1, so moving onto
            // blank ground clears the highlight.
            const int row = view->indexAt(move->position().toPoint()).row();
            // Repaints when the row changes, not on every move within it.
            if (row != hoverRow_) {
                hoverRow_ = row;
                repaintRows();
            }
        } else if (event->type() == QEvent::Leave) {
            hoverRow_ = -1;
            repaintRows();
        } else if (event->type() == QEvent::Resize && view == view_) {
            // The viewport's height also changes when a scroll bar comes or goes, and the frozen
            // column's height depends on it. The frozen view's own resizes are left out, since
            // placeFrozen causes them.
            updatePlaceholder();
            placeFrozen();
        }
    }
    // The events are watched, not consumed, so the views still handle their clicks and scrolling.
    return QWidget::eventFilter(watched, event);
}

void NScrollControl::repaintRows() {
    view_->viewport()->update();
    if (frozen_) frozen_->viewport()->update();
}

void NScrollControl::showAreaMenu(const QPoint& globalPos) {
    if (vtMenuTitle.empty()) return;
    auto* menu = new QMenu(this);
    menu->setObjectName("tradingAreaMenu");
    // popup returns at once, so the menu has to outlive this call; it deletes itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (std::size_t i = 0; i < vtMenuTitle.size(); ++i) {
        QAction* action = menu->addAction(text(vtMenuTitle[i]));
        // There may be fewer icons than titles; the remaining entries go without one.
        if (i < vtMenuIcon.size()) setMenuIcon(*action, vtMenuIcon[i]);
        connect(action, &QAction::triggered, this, [this] { onSecondaryMenuTap(); });
    }
    menu->popup(globalPos);
}

QPixmap NScrollControl::menuIcon(char32_t glyph, double pixelRatio) {
    // The pixel ratio is passed on so that the picture suits a high-density screen.
    return MyIcon::pixmap(glyph, SkinMgr::iconDefault(), UiScale::pxF(kMenuIconSize), pixelRatio);
}

void NScrollControl::setMenuIcon(QAction& action, char32_t glyph) const {
    // A zero glyph stands for an entry without an icon.
    if (glyph == 0) return;
    action.setIcon(QIcon(menuIcon(glyph, devicePixelRatioF())));
    // Some glyphs draw the same picture; the entry says which one it was given.
    action.setProperty(kMenuGlyphProperty, static_cast<uint>(glyph));
}

// Finds where a record stands now by asking for the key of row after row, and gives -1 when it is
// gone. An empty key is turned away first, as it would otherwise match a row that has no key.
int NScrollControl::rowOfKey(const std::string& key) const {
    if (key.empty() || !model_) return -1;
    const int rows = model_->rowCount();
    for (int row = 0; row < rows; ++row)
        if (rowKey(row) == key) return row;
    return -1;
}

void NScrollControl::rowChanged() {
    CustomToast::showCenterTips(text("tradingRowChanged"), kToastPos);
}

// The menu stays open while the rows reload under it: it keeps the record's key and the
// entries its flags gave, not the row number.
void NScrollControl::showRowMenu(int row, const QPoint& globalPos) {
    const std::string key = rowKey(row);
    // A row without a key gets no menu, since pickRowMenu could not find its record again.
    const std::vector<MenuEntry> entries = key.empty() ? std::vector<MenuEntry>{} : rowMenu(row);
    // Returns before the tap below, so a right click on a row without a menu leaves the selection
    // as it was.
    if (entries.empty()) return;
    // A right click selects the row before its menu opens.
    onRowTap(row);
    auto* menu = new QMenu(this);
    menu->setObjectName("tradingRowMenu");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        QAction* action = menu->addAction(text(entries[i].key));
        action->setEnabled(entries[i].enabled);
        setMenuIcon(*action, entries[i].icon);
        // The key and the entries are captured by value because this function returns while the
        // menu is still open.
        connect(action, &QAction::triggered, this,
                [this, key, entries, i] { pickRowMenu(key, entries, static_cast<int>(i)); });
    }
    menu->popup(globalPos);
}

void NScrollControl::pickRowMenu(const std::string& key, const std::vector<MenuEntry>& entries,
                                 int index) {
    // Comes first, so that both the row number and the menu compared below are read from the
    // synced rows.
    syncRows();
    // If the menu was opened on row 3 and two rows have since come in above it, this gives 5, and
    // onMenuTap acts on the same record.
    const int row = rowOfKey(key);
    // A record gone, or one whose flags now give another menu (an order no longer
    // cancellable), is not what the trader chose.
    if (row < 0 || rowMenu(row) != entries) return rowChanged();
    onMenuTap(row, index);
}

void NScrollControl::checkSelection() {
    // An empty key means nothing is selected. A selected record that merely moved to another row
    // is still found by its key and stays selected; selectionGone runs just when no row carries
    // the key.
    const std::string key = selectedKey();
    if (!key.empty() && rowOfKey(key) < 0) selectionGone();
}

}  // namespace quillon
