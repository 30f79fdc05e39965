/*
 * Shows the two scrolling lists of the group manager, the instruments of one group and the group
 * names, with its own painting and mouse handling on QListView. Painting and hit-testing use the
 * same box functions, so what is drawn and what reacts agree. A press keeps what hit() found, by
 * code key or group name, and the release must find the same again before a callback runs. The
 * callbacks change the data; the owner then passes new rows in, and the scroll place is held. A
 * drag differs: it calls back while the pointer moves or the timer scrolls.
 */
#include "app/PCUI/watchlist/group_editor_list.h"

#include <QAbstractItemDelegate>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <algorithm>
#include <utility>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/watchlist/watch_widgets.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/basics/ui_timer.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

using Part = GroupEditorView::Part;

// A list of rows of one height on the panel colour, without selection, editing or frame, that
// scrolls by pixels and follows the pointer.
void plainRows(QListView& list) {
    list.setUniformItemSizes(true);
    list.setSelectionMode(QAbstractItemView::NoSelection);
    list.setEditTriggers(QAbstractItemView::NoEditTriggers);
    list.setFrameShape(QFrame::NoFrame);
    list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Move events must arrive with no button held too, as both lists choose their cursor from what
    // lies under the pointer.
    list.setMouseTracking(true);
    QPalette pal = list.palette();
    pal.setColor(QPalette::Base, SkinMgr::Panel());
    list.setPalette(pal);
}

// The scroll place of a list across a change of its rows, as far as the new rows reach.
void keepingPlace(QListView& list, const std::function<void()>& change) {
    // Read before the change, since a model reset may move the scroll bar.
    const int place = list.verticalScrollBar()->value();
    change();
    // The layout is done now, not at the next paint, so that the bar's range already fits the new
    // rows when the value goes back. setValue clamps: with 40 px rows in a 400 px viewport, place
    // 300 of 20 rows becomes 80 once 12 rows are left (480 - 400).
    list.doItemsLayout();
    list.verticalScrollBar()->setValue(place);
    list.viewport()->update();
}

// One row: the mark, the name and code, then the delete, to-top and drag glyphs.
class GroupEditorDelegate : public QAbstractItemDelegate {
  public:
    explicit GroupEditorDelegate(GroupEditorView* view)
        : QAbstractItemDelegate(view), view_(view) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // paintEvent sets this count to zero before the base class calls the delegate, so it ends
        // as the number of rows drawn in that paint.
        view_->countPainted();
        const QRect r = option.rect;
        const StockInfo* stock = view_->rows().stockAt(index.row());
        p->save();
        p->setFont(Font::Font_DefaultSize_NormalWeight().font());
        const bool chosen = stock && stock->bSelected;
        p->setPen(chosen ? SkinMgr::Orange() : SkinMgr::TipFont());
        p->drawText(view_->partRect(r, Part::select), Qt::AlignCenter,
                    chosen ? QStringLiteral("●") : QStringLiteral("○"));
        p->setPen(SkinMgr::Font());
        // A row without a StockInfo still shows its code key, and its mark is drawn as not chosen.
        const QString name = stock ? QString::fromStdString(stock->strName + "  " + stock->strCode)
                                   : QString::fromStdString(view_->rows().codeAt(index.row()));
        const QRect nameBox = view_->partRect(r, Part::name);
        p->drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(name, Qt::ElideRight, nameBox.width()));
        p->setPen(SkinMgr::LightFont());
        p->drawText(view_->partRect(r, Part::remove), Qt::AlignCenter, QStringLiteral("✕"));
        p->drawText(view_->partRect(r, Part::top), Qt::AlignCenter, QStringLiteral("⤒"));
        p->drawText(view_->partRect(r, Part::drag), Qt::AlignCenter, QStringLiteral("≡"));
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // plainRows turns on uniform item sizes, so the view may take one row's height for all of
        // them; a height that differs by row would break the layout.
        return {view_->viewport()->width(), UiScale::px(GroupEditorView::kRowHeight)};
    }

  private:
    GroupEditorView* view_;
};

}  // namespace

// The view owns its delegate as parent and holds the model as a member. The delegate reads rows
// and boxes back through the view, so it works with this view alone.
GroupEditorView::GroupEditorView(Actions actions, QWidget* parent)
    : QListView(parent), actions_(std::move(actions)), model_(this) {
    setObjectName("managerRows");
    setModel(&model_);
    setItemDelegate(new GroupEditorDelegate(this));
    plainRows(*this);
    // Half a row per step, 20 px for a 40 px row. scrollTick moves by the same step, so changing
    // it also changes how fast a held drag scrolls.
    verticalScrollBar()->setSingleStep(UiScale::px(kRowHeight) / 2);
}

GroupEditorView::~GroupEditorView() = default;

void GroupEditorView::setRows(const std::vector<StockInfo*>& stocks) {
    keepingPlace(*this, [&] { model_.setStocks(stocks); });
}

std::array<QString, 3> GroupEditorView::columnHeads() {
    return {S().delete_(), S().groupManagerTop(), S().groupManagerSort()};
}

// Static, so that the editor's header can give its heads the same width as the columns here. A
// head 52 px wide at scale 1 needs 58 with its 6 px of room, which beats the 40 of kColumn and
// widens all three columns.
int GroupEditorView::columnWidth() {
    const QFontMetrics metrics(Font::LightFont_SmallSize_NormalWeight().font());
    int width = UiScale::px(kColumn);
    for (const QString& head : columnHeads())
        width = std::max(width, metrics.horizontalAdvance(head) + UiScale::px(6));
    return width;
}

QRect GroupEditorView::partRect(const QRect& row, Part part) const {
    const int margin = UiScale::px(16);
    const int column = column_;
    const int mark = UiScale::px(20);
    // QRect::right() is the last pixel inside, hence the + 1. For a row from 0, 400 wide, with
    // margin 16 and columns of 40, right is 384 and the columns start at 264, 304 and 344.
    const int right = row.right() + 1 - margin;
    const auto columnAt = [&](int k) {
        return QRect(right - (3 - k) * column, row.top(), column, row.height());
    };
    switch (part) {
        case Part::select:
            return {row.left() + margin, row.top(), mark, row.height()};
        case Part::name: {
            const int left = row.left() + margin + mark + UiScale::px(6);
            // In a very narrow row the columns would leave a negative width; the name box then
            // becomes empty.
            return {left, row.top(), std::max(0, right - 3 * column - left), row.height()};
        }
        case Part::remove:
            return columnAt(0);
        case Part::top:
            return columnAt(1);
        case Part::drag:
            return columnAt(2);
    }
    return {};
}

std::optional<std::pair<std::string, Part>> GroupEditorView::hit(QPoint at) const {
    const QModelIndex index = indexAt(at);
    if (!index.isValid()) return std::nullopt;
    const QRect row = visualRect(index);
    const std::string& code = model_.codeAt(index.row());
    // The name box is not tested. Whatever misses the four other boxes, margins and gaps included,
    // counts as the name, so a valid row gives a result at each of its points.
    for (Part part : {Part::select, Part::remove, Part::top, Part::drag})
        if (partRect(row, part).contains(at)) return std::pair{code, part};
    return std::pair{code, Part::name};
}

// `code` must outlive the call, which may replace the rows: the release handler passes the key
// from its own local copy, not one held by the model.
void GroupEditorView::act(const std::string& code, Part part) {
    // The action may rebuild the list or close the editor.
    QPointer<GroupEditorView> self = this;
    // The name has no action, and a drag does its work while the pointer moves, so both end here
    // as null.
    const Action* action = part == Part::select   ? &actions_.select
                           : part == Part::remove ? &actions_.remove
                           : part == Part::top    ? &actions_.top
                                                  : nullptr;
    if (!action || !*action) return;
    // A copy: the call may replace the view's own.
    const Action call = *action;
    call(code);
    if (self) viewport()->update();
}

void GroupEditorView::paintEvent(QPaintEvent* event) {
    painted_ = 0;
    QListView::paintEvent(event);
}

void GroupEditorView::mousePressEvent(QMouseEvent* event) {
    // The base class handler is not called in the three mouse handlers, so QListView's own press,
    // selection and drag handling does not run beside this one.
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    pressed_ = hit(event->position().toPoint());
    // A drag starts with the press itself, without a minimum distance. The key is kept rather than
    // the row number, which changes with each move.
    if (pressed_ && pressed_->second == Part::drag) dragging_ = pressed_->first;
}

void GroupEditorView::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    const auto over = hit(event->position().toPoint());
    viewport()->setCursor(over && over->second == Part::drag   ? Qt::SizeVerCursor
                          : over && over->second != Part::name ? Qt::PointingHandCursor
                                                               : Qt::ArrowCursor);
    if (!dragging_) return;
    dragAt_ = event->position().toPoint();
    // The scroll zones are half a row high at both ends: with 40 px rows, y below 20 scrolls up. A
    // timer that is already running is left alone, so further moves inside the zone do not start
    // it again.
    const int edge = UiScale::px(kRowHeight) / 2;
    if ((dragAt_.y() < edge || dragAt_.y() > viewport()->height() - edge) &&
        (!scrollTimer_ || !scrollTimer_->isActive())) {
        if (!scrollTimer_) scrollTimer_ = UiTimers::create(this);
        scrollTimer_->start(std::chrono::milliseconds(50), true, [this] { scrollTick(); });
    }
    dragOver(dragAt_);
}

void GroupEditorView::dragOver(QPoint at) {
    const auto over = hit(at);
    // Once the dragged row lies under the pointer, moves within it do nothing; the next call comes
    // when the pointer reaches another row. A point below the last row has no hit and changes
    // nothing.
    if (!dragging_ || !over || over->first == *dragging_ || !actions_.drag) return;
    // Copies: the move rebuilds the rows.
    const std::string dragged = *dragging_;
    const auto drag = actions_.drag;
    drag(dragged, over->first);
}

// A pointer held still sends no move events, so each tick works from dragAt_, the last place seen.
void GroupEditorView::scrollTick() {
    const int edge = UiScale::px(kRowHeight) / 2;
    const int direction = dragAt_.y() < edge                          ? -1
                          : dragAt_.y() > viewport()->height() - edge ? 1
                                                                      : 0;
    QScrollBar* bar = verticalScrollBar();
    const int before = bar->value();
    if (dragging_ && direction != 0) bar->setValue(before + direction * bar->singleStep());
    // An unchanged bar covers two cases: the pointer has left the edge zones (direction 0), or the
    // list is at its end, where setValue clamps. In both the timer stops; the next move in a zone
    // starts it again if the drag goes on.
    if (!dragging_ || bar->value() == before) {
        scrollTimer_->stop();
        return;
    }
    // The row now under the pointer takes the dragged one's place.
    dragOver(dragAt_);
}

void GroupEditorView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // Drag, timer and press are cleared before the early return, so none of them is left over for
    // the next press. `dragged` remembers the drag, whose moves are already done and must not also
    // count as a click.
    const bool dragged = dragging_.has_value();
    dragging_.reset();
    if (scrollTimer_) scrollTimer_->stop();
    const auto pressed = std::exchange(pressed_, std::nullopt);
    if (event->button() != Qt::LeftButton || dragged || !pressed) return;
    // Acts only when the button comes up on the row and part it went down on.
    const auto at = hit(event->position().toPoint());
    if (at && *at == *pressed) act(pressed->first, pressed->second);
}

// ---- The group list ----

namespace {

// Compared by value in painting and in hit(): this entry gets no options glyph. It has to equal
// the name that the manager puts first in its list.
constexpr const char* kAllGroup = "全部";

// A group's row: its name, and the options glyph of a custom group.
class GroupNameDelegate : public QAbstractItemDelegate {
  public:
    explicit GroupNameDelegate(GroupNameListView* view)
        : QAbstractItemDelegate(view), view_(view) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const auto& names = view_->groups();
        if (index.row() < 0 || index.row() >= static_cast<int>(names.size())) return;
        const std::string& name = names[static_cast<std::size_t>(index.row())];
        const QRect r = option.rect;
        const bool chosen = name == view_->chosen();
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        if (chosen) {
            p->setPen(Qt::NoPen);
            p->setBrush(SkinMgr::PrimaryBg());
            p->drawRoundedRect(QRectF(r), 4, 4);
        }
        p->setFont(Font::Font_DefaultSize_NormalWeight().font());
        p->setPen(chosen ? SkinMgr::Orange() : SkinMgr::Font());
        // The name ends where the options box begins, also on the row without a glyph. In a row
        // 156 wide at scale 1 that box starts at 128, which leaves 116 for the text after its 12
        // of indent.
        const QRect options = view_->optionsRect(r);
        const QRect text(r.left() + UiScale::px(12), r.top(),
                         options.left() - r.left() - UiScale::px(12), r.height());
        p->drawText(
            text, Qt::AlignLeft | Qt::AlignVCenter,
            p->fontMetrics().elidedText(shownGroupName(name), Qt::ElideRight, text.width()));
        if (name != kAllGroup) {
            p->setPen(SkinMgr::LightFont());
            p->drawText(options, Qt::AlignCenter, QStringLiteral("⋯"));
        }
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {view_->viewport()->width(), UiScale::px(GroupNameListView::kRowHeight)};
    }

  private:
    GroupNameListView* view_;
};

}  // namespace

class GroupNameListView::Model : public QAbstractListModel {
  public:
    // Keeps no rows of its own but reads the view's groups(), so those names may change only
    // inside reset().
    explicit Model(GroupNameListView* view) : QAbstractListModel(view), view_(view) {}
    // The change has to fall between begin and end: attached views drop their old indexes at the
    // reset and read the new row count after it.
    void reset(const std::function<void()>& change) {
        beginResetModel();
        change();
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(view_->groups().size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
        return shownGroupName(view_->groups()[static_cast<std::size_t>(index.row())]);
    }

  private:
    GroupNameListView* view_;
};

GroupNameListView::GroupNameListView(Action onChoose, Action onOptions, QWidget* parent)
    : QListView(parent),
      onChoose_(std::move(onChoose)),
      onOptions_(std::move(onOptions)),
      model_(new Model(this)) {
    setObjectName("managerGroups");
    setModel(model_);
    setItemDelegate(new GroupNameDelegate(this));
    plainRows(*this);
}

void GroupNameListView::setGroups(std::vector<std::string> names, std::string chosen) {
    keepingPlace(*this, [&] {
        model_->reset([&] {
            // The arguments are moved from, which is sound because keepingPlace and reset each run
            // their function exactly once.
            names_ = std::move(names);
            chosen_ = std::move(chosen);
        });
    });
}

int GroupNameListView::rowOf(const std::string& name) const {
    const auto it = std::find(names_.begin(), names_.end(), name);
    return it == names_.end() ? -1 : static_cast<int>(it - names_.begin());
}

QRect GroupNameListView::rowRect(const std::string& name) const {
    const int row = rowOf(name);
    // An unlisted group gives a null rectangle, and optionsRect of that has no height, so callers
    // can test the result with isValid().
    return row < 0 ? QRect() : visualRect(model_->index(row, 0));
}

QRect GroupNameListView::optionsRect(const QRect& row) const {
    const int w = UiScale::px(20);
    return {row.right() + 1 - UiScale::px(8) - w, row.top(), w, row.height()};
}

std::optional<std::pair<std::string, bool>> GroupNameListView::hit(QPoint at) const {
    const QModelIndex index = indexAt(at);
    if (!index.isValid() || index.row() >= static_cast<int>(names_.size())) return std::nullopt;
    const std::string& name = names_[static_cast<std::size_t>(index.row())];
    // The flag is true only on the glyph of a custom group. On the entry without a glyph the same
    // spot counts as the row itself and chooses it.
    return std::pair{name, name != kAllGroup && optionsRect(visualRect(index)).contains(at)};
}

void GroupNameListView::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton) pressed_ = hit(event->position().toPoint());
}

void GroupNameListView::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    viewport()->setCursor(hit(event->position().toPoint()) ? Qt::PointingHandCursor
                                                           : Qt::ArrowCursor);
}

void GroupNameListView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    const auto pressed = std::exchange(pressed_, std::nullopt);
    if (event->button() != Qt::LeftButton || !pressed) return;
    const auto at = hit(event->position().toPoint());
    // Name and flag must both match: going down on the name and coming up on the glyph of the same
    // row does nothing.
    if (!at || *at != *pressed) return;
    // Copies: the call rebuilds the list.
    const Action action = pressed->second ? onOptions_ : onChoose_;
    const std::string name = pressed->first;
    if (action) action(name);
}

}  // namespace quillon
