/*
 * Shows keyed controls as a grid of equal cells in a vertical scroll area and lets the user
 * reorder them by holding the left button on one and dragging it. Item wrappers spy on the mouse
 * events of the controls inside them and hand them to the grid, which moves from a press, through
 * a hold timer, to a drag. During the drag a copy floats in the overlay, the real cell stays in
 * place but transparent, and the items between the source and the drop index slide aside.
 * Releasing reports the two indexes to the callback and clears the drag state; the new order takes
 * effect when setChildren supplies it.
 */
#include "app/UI/common/grid/reorderable_grid_view.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineF>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "app/PCData/log_utils.h"
#include "app/UI/common/basics/ui_timer.h"
#include "app/UI/common/motion/motion_controller.h"
#include "app/UI/common/routes/overlay.h"

namespace quillon {

// Takes the gaps off the width and splits the rest: width 320, 3 columns and a gap of 10 give (320
// - 20) / 3 = 100, and a ratio of 2 then gives a height of 50. A width smaller than the gaps
// yields 0, not a negative size, and a ratio of 0 or less yields height 0.
QSizeF GridCells::cellSize() const {
    const int n = std::max(1, crossAxisCount);
    const double cw = std::max(0.0, (width - (n - 1) * crossAxisSpacing) / n);
    return {cw, childAspectRatio > 0 ? cw / childAspectRatio : 0};
}

// Cells fill row by row: with 3 columns, index 4 is column 1 of row 1. The index is clamped
// because gridOffsetInDrag asks for index - 1 and index + 1, which fall outside the grid when the
// first or last item is dragged; the clamp turns that shift into zero.
QPointF GridCells::position(int index) const {
    if (count <= 0) return {};
    const int i = std::clamp(index, 0, count - 1);
    const int n = std::max(1, crossAxisCount);
    const QSizeF cell = cellSize();
    return {(i % n) * (cell.width() + crossAxisSpacing),
            (i / n) * (cell.height() + mainAxisSpacing)};
}

double GridCells::contentHeight() const {
    if (count <= 0) return 0;
    const int n = std::max(1, crossAxisCount);
    // Division rounded up: 7 items in 3 columns give (7 + 2) / 3 = 3 rows, with 2 gaps between
    // them.
    const int rows = (count + n - 1) / n;
    return rows * cellSize().height() + (rows - 1) * mainAxisSpacing;
}

// How far an item moves from its own cell to open the gap at the drop index. Dragging 1 to 3 moves
// items 2 and 3 one cell back; dragging 3 to 1 moves items 1 and 2 one cell forward. Items outside
// that range stay put. The dragged index lies in the range too, but its control is transparent
// then.
QPointF gridOffsetInDrag(const GridCells& cells, std::optional<int> drag, std::optional<int> drop,
                         int index) {
    if (!drag || !drop || *drag == *drop) return {};
    if (index < std::min(*drag, *drop) || index > std::max(*drag, *drop)) return {};
    if (*drag < *drop) return cells.position(index - 1) - cells.position(index);
    return cells.position(index + 1) - cells.position(index);
}

// The floating copy of the dragged item in the window's overlay, and where the pointer holds it.
class ReorderableGridView::Drag {
  public:
    Drag(ReorderableGridView* grid, ReorderableGridItem* item, QPointF global)
        : index(item->index()), global_(global) {
        const GridCells cells = grid->cells();
        itemSize = cells.cellSize();
        const QPointF cellTopLeft =
            QPointF(grid->content_->mapToGlobal(QPoint(0, 0))) + cells.position(index);
        // Where inside the cell the pointer took hold. Keeping it fixed stops the copy from
        // jumping its corner to the pointer.
        dragOffset = global - cellTopLeft;
        QWidget* copy = grid->proxyBuilder_ ? grid->proxyBuilder_(index, item->child()) : nullptr;
        if (!copy) {
            auto* picture = new QLabel;
            picture->setPixmap(item->child()->grab());
            copy = picture;
        }
        Overlay* overlay = Overlay::of(grid);
        auto* layer = new QWidget;
        layer->setAttribute(Qt::WA_TransparentForMouseEvents);
        layer->setAttribute(Qt::WA_NoSystemBackground);
        copy->setParent(layer);
        copy->setAttribute(Qt::WA_TransparentForMouseEvents);
        copy_ = copy;
        entry_ = std::make_unique<OverlayEntry>(layer, [this] { place(); });
        overlay->insertOnTop(entry_.get());
        copy->show();
        place();
    }
    ~Drag() {
        if (QWidget* layer = entry_ ? entry_->widget() : nullptr) layer->hide();
    }
    QPointF posInGlobal() const { return global_ - dragOffset; }
    // The position changes at once, so posInGlobal is already right for the drop and scroll checks
    // that follow; the widget's geometry catches up when the entry rebuilds.
    void moveBy(QPointF delta) {
        global_ += delta;
        entry_->markNeedsBuild();
    }
    QWidget* copy() const { return copy_; }

    const int index;
    QSizeF itemSize;
    QPointF dragOffset;
    // Set before the reorder callback runs, so that moves, a second release or a scroll step
    // arriving meanwhile leave the drag alone.
    bool ended = false;

  private:
    void place() {
        QWidget* layer = entry_->widget();
        if (!layer || !copy_) return;
        copy_->setGeometry(QRectF(layer->mapFromGlobal(posInGlobal()), itemSize).toAlignedRect());
    }
    QPointF global_;
    QPointer<QWidget> copy_;
    std::unique_ptr<OverlayEntry> entry_;
};

ReorderableGridItem::ReorderableGridItem(ReorderableGridView* grid, QString key, QWidget* child,
                                         int index)
    : QWidget(grid->content_), grid_(grid), key_(std::move(key)), child_(child), index_(index) {
    // Reparenting makes the item the control's owner. When a control comes back under a new key,
    // the new item takes it from the old one here, so deleting the old item spares it.
    child_->setParent(this);
    child_->show();
    watch(child_);
}

ReorderableGridItem::~ReorderableGridItem() = default;

// Like a pointer listener: sees the presses of every control inside without taking them.
void ReorderableGridItem::watch(QWidget* widget) {
    widget->installEventFilter(this);
    // Covers the descendants that exist now; a control added inside later is not watched.
    for (QWidget* inner : widget->findChildren<QWidget*>())
        inner->installEventFilter(this);
}

// Returning false lets the control handle the event as usual. An event that an inner widget
// ignores goes on to its parent and can be seen here again, so the grid's handlers must bear
// repeats: a repeated move has a zero delta, and a repeated release finds nothing pending and no
// drag.
bool ReorderableGridItem::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton)
                grid_->itemPressed(this, mouse->globalPosition());
            break;
        }
        case QEvent::MouseMove:
            grid_->itemMoved(static_cast<QMouseEvent*>(event)->globalPosition());
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) grid_->itemReleased();
            break;
        default:
            break;
    }
    return false;
}

void ReorderableGridItem::setDragging(bool dragging) {
    if (dragging_ == dragging) return;
    dragging_ = dragging;
    // The cell keeps its place and shows nothing; the control stays, so it keeps the pointer.
    if (dragging) {
        auto* hidden = new QGraphicsOpacityEffect(child_);
        hidden->setOpacity(0);
        // A widget has one effect at a time and deletes the previous one when another is set, so a
        // graphics effect of the control's own does not survive a drag.
        child_->setGraphicsEffect(hidden);
    } else {
        child_->setGraphicsEffect(nullptr);
    }
}

// The current shift from the home cell. Halfway through a slide from (0, 0) to (-110, 0), a value
// of 0.25 gives (-27.5, 0).
QPointF ReorderableGridItem::offset() const {
    if (!slide_ || !slide_->isAnimating()) return to_;
    return from_ + (to_ - from_) * slide_->value();
}

void ReorderableGridItem::updateForGap() {
    const QPointF target = grid_->offsetInDrag(index_);
    if (target == to_) return;
    // Must come before to_ and the slide value change, since offset() reads both. An item caught
    // in mid-slide then sets off from where it is seen, without a jump.
    from_ = offset();
    to_ = target;
    if (!slide_) {
        slide_ = std::make_unique<MotionController>(this, ReorderableGridView::kSlide);
        slide_->addListener([this] { place(); });
    }
    slide_->setValue(0);
    slide_->animateTo(1, ReorderableGridView::kSlide, QEasingCurve::InOutCubic, [this](bool done) {
        if (done) from_ = to_;
        place();
    });
}

// Drops any running slide, so the item lands on the cell of its index at once.
void ReorderableGridItem::resetSlide() {
    slide_.reset();
    from_ = {};
    to_ = {};
    place();
}

void ReorderableGridItem::place() {
    const GridCells cells = grid_->cells();
    setGeometry(QRectF(cells.position(index_) + offset(), cells.cellSize()).toAlignedRect());
    child_->setGeometry(rect());
}

ReorderableGridView::ReorderableGridView(std::vector<Child> children, OnReorder onReorder,
                                         ProxyBuilder proxyBuilder, Options options,
                                         QWidget* parent)
    : QScrollArea(parent),
      content_(new QWidget),
      onReorder_(std::move(onReorder)),
      proxyBuilder_(std::move(proxyBuilder)),
      options_(options),
      hold_(UiTimers::create(this)),
      scrollTimer_(UiTimers::create(this)) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content's size is set by hand in layoutItems, not by the scroll area.
    setWidgetResizable(false);
    setWidget(content_);
    content_->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setChildren(std::move(children));
}

ReorderableGridView::~ReorderableGridView() {
    drag_.reset();
}

// An item is reused when both its key and its control are unchanged; otherwise a new one is made.
// Keys have to be distinct, as the map holds one item per key.
void ReorderableGridView::setChildren(std::vector<Child> children) {
    std::map<QString, ReorderableGridItem*> kept;
    order_.clear();
    for (std::size_t i = 0; i < children.size(); ++i) {
        Child& c = children[i];
        if (c.key.isEmpty() || !c.widget) {
            LogUtils::e("ReorderableGridView: a child without a key or control is left out");
            continue;
        }
        // Counts accepted children, so indexes have no holes: if the second of three is left out,
        // the third gets index 1.
        const int index = static_cast<int>(order_.size());
        ReorderableGridItem* item = nullptr;
        if (auto it = byKey_.find(c.key); it != byKey_.end() && it->second->child() == c.widget) {
            item = it->second;
            item->setIndex(index);
            // Whatever remains in byKey_ after the loop is no longer wanted, including an item
            // whose key stayed but whose control changed.
            byKey_.erase(it);
        } else {
            item = new ReorderableGridItem(this, c.key, c.widget, index);
            registered_.push_back(item);
        }
        // A rebuild during a drag keeps the dragged cell empty.
        item->setDragging(drag_ && dragIndex_ == index);
        item->show();
        kept[c.key] = item;
        order_.push_back(item);
    }
    // A reorder arrives inside the release event of one of these items: they go at the next
    // turn, after the event has been delivered.
    for (auto& [key, gone] : byKey_) {
        // Taken out now, though deletion comes later, so that a drag no longer counts it as a drop
        // target.
        std::erase(registered_, gone);
        gone->hide();
        gone->deleteLater();
    }
    byKey_ = std::move(kept);
    layoutItems();
}

ReorderableGridItem* ReorderableGridView::item(int index) const {
    if (index < 0 || index >= count()) return nullptr;
    return order_[static_cast<std::size_t>(index)];
}

GridCells ReorderableGridView::cells() const {
    return {.width = static_cast<double>(viewport()->width()),
            .crossAxisCount = options_.crossAxisCount,
            .mainAxisSpacing = options_.mainAxisSpacing,
            .crossAxisSpacing = options_.crossAxisSpacing,
            .childAspectRatio = options_.childAspectRatio,
            .count = count()};
}

QSize ReorderableGridView::sizeHint() const {
    const QSize base = QScrollArea::sizeHint();
    return {base.width(), static_cast<int>(std::ceil(cells().contentHeight()))};
}

void ReorderableGridView::layoutItems() {
    // The bar is decided from the width without it: the cells narrow with the bar, so a grid
    // about as high as its view would turn the bar on and off without end.
    GridCells unbarred = cells();
    unbarred.width = contentsRect().width();
    const Qt::ScrollBarPolicy bar = unbarred.contentHeight() > contentsRect().height()
                                        ? Qt::ScrollBarAlwaysOn
                                        : Qt::ScrollBarAlwaysOff;
    // A policy change can resize the viewport and re-enter this method through resizeEvent. The
    // comparison ends that, because the unbarred width does not depend on the bar.
    if (verticalScrollBarPolicy() != bar) setVerticalScrollBarPolicy(bar);
    // Comes after the bar is settled, because the viewport's width, and with it the cell size,
    // depends on the bar.
    content_->resize(viewport()->width(), static_cast<int>(std::ceil(cells().contentHeight())));
    for (ReorderableGridItem* item : order_)
        item->place();
    updateGeometry();
}

void ReorderableGridView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    layoutItems();
}

QWidget* ReorderableGridView::proxy() const {
    return drag_ ? drag_->copy() : nullptr;
}

// Tests the home cells, not the places items have slid to, so sliding items cannot change the
// target under a still pointer. The origin is the content's, so scrolling is included. Edges and
// gaps match no cell and give the fallback.
int ReorderableGridView::calcDropIndex(QPointF globalPoint, int fallback) const {
    const GridCells grid = cells();
    const QSizeF cell = grid.cellSize();
    const QPointF origin = content_->mapToGlobal(QPoint(0, 0));
    for (ReorderableGridItem* item : registered_) {
        const QPointF local = globalPoint - origin - grid.position(item->index());
        if (local.x() > 0 && local.x() < cell.width() && local.y() > 0 && local.y() < cell.height())
            return item->index();
    }
    return fallback;
}

QPointF ReorderableGridView::offsetInDrag(int index) const {
    if (!drag_) return {};
    return gridOffsetInDrag(cells(), dragIndex_, dropIndex_, index);
}

void ReorderableGridView::itemPressed(ReorderableGridItem* item, QPointF global) {
    // A press during a drag (another pointer) resets it first.
    if (dragIndex_) dragReset();
    // Set already at the press, before any drag exists; pending_ tells a waiting press from a
    // running drag.
    dragIndex_ = item->index();
    pressAt_ = global;
    pointer_ = global;
    pending_ = true;
    hold_->start(options_.delayDragTime, false, [this] {
        if (pending_) startDrag();
    });
}

void ReorderableGridView::itemMoved(QPointF global) {
    const QPointF delta = global - pointer_;
    // Kept current while the press is still waiting, so the copy starts under the pointer's latest
    // position.
    pointer_ = global;
    if (pending_) {
        // Moving before the delay is over is a scroll or a swipe, not a drag.
        if (QLineF(pressAt_, global).length() > kTouchSlop) {
            pending_ = false;
            hold_->stop();
            dragIndex_.reset();
        }
        return;
    }
    if (!drag_ || drag_->ended) return;
    drag_->moveBy(delta);
    updateDragTarget();
    scrollIfNeeded();
}

void ReorderableGridView::itemReleased() {
    if (pending_) {
        pending_ = false;
        hold_->stop();
        dragIndex_.reset();
        return;
    }
    if (drag_ && !drag_->ended) endDrag();
}

void ReorderableGridView::startDrag() {
    pending_ = false;
    // If the children changed during the hold and the index no longer exists, no drag begins.
    ReorderableGridItem* dragged = item(dragIndex_.value_or(-1));
    if (!dragged) return;
    dragged->setDragging(true);
    dropIndex_ = dragIndex_;
    drag_ = std::make_unique<Drag>(this, dragged, pointer_);
    scrollIfNeeded();
    updateDragTarget();
}

void ReorderableGridView::updateDragTarget() {
    if (!drag_ || !dropIndex_) return;
    // The centre of the copy decides the target, not the pointer: a 100 by 50 copy at (200, 100)
    // probes (250, 125).
    const QPointF probe =
        drag_->posInGlobal() + QPointF(drag_->itemSize.width() / 2, drag_->itemSize.height() / 2);
    const int next = calcDropIndex(probe, *dropIndex_);
    if (next == *dropIndex_) return;
    dropIndex_ = next;
    for (ReorderableGridItem* each : registered_)
        each->updateForGap();
}

// The second index is the place the item ends up in: dragging 1 over cell 3 reports (1, 3), with
// the old items 2 and 3 now at 1 and 2. The callback also runs when both are equal. The drag state
// is cleared after it, so a setChildren call inside it still sees the drag.
void ReorderableGridView::endDrag() {
    drag_->ended = true;
    const int from = *dragIndex_;
    const int to = dropIndex_.value_or(from);
    if (onReorder_) onReorder_(from, to);
    dragReset();
}

void ReorderableGridView::dragReset() {
    if (dragIndex_) {
        dragIndex_.reset();
        dropIndex_.reset();
        // The items snap back without sliding.
        for (ReorderableGridItem* each : registered_) {
            each->setDragging(false);
            each->resetSlide();
        }
    }
    pending_ = false;
    hold_->stop();
    scrollTimer_->stop();
    // Cleared by hand, as the stopped timer will not run the callback that normally does it; left
    // set, it would block scrolling in the next drag.
    autoScrolling_ = false;
    drag_.reset();
}

// Plans one step when the copy sticks out above or below the view. The step equals the overhang,
// capped at kScrollStepMax and at the end of the scroll range. autoScrolling_ keeps pointer moves
// from queuing a second step.
void ReorderableGridView::scrollIfNeeded() {
    if (!drag_ || drag_->ended || autoScrolling_) return;
    QScrollBar* bar = verticalScrollBar();
    const double viewTop = viewport()->mapToGlobal(QPoint(0, 0)).y();
    const double viewBottom = viewTop + viewport()->height();
    const double copyTop = drag_->posInGlobal().y();
    const double copyBottom = copyTop + drag_->itemSize.height();
    const double pixels = bar->value();
    std::optional<double> target;
    if (copyBottom > viewBottom && pixels < bar->maximum()) {
        target = std::min<double>(bar->maximum(),
                                  pixels + std::min(copyBottom - viewBottom, kScrollStepMax));
    } else if (copyTop < viewTop && pixels > bar->minimum()) {
        target =
            std::max<double>(bar->minimum(), pixels - std::min(viewTop - copyTop, kScrollStepMax));
    }
    // A step under one pixel would be lost in rounding, so the chain of steps ends here.
    if (!target || std::abs(*target - pixels) < 1) return;
    autoScrolling_ = true;
    const int next = static_cast<int>(std::lround(*target));
    scrollTimer_->start(kScrollStep, false, [this, next] {
        verticalScrollBar()->setValue(next);
        autoScrolling_ = false;
        // The cells have moved beneath a copy that stayed still, so the target may differ without
        // any pointer move. The next step is then planned, which needs autoScrolling_ cleared
        // first.
        updateDragTarget();
        scrollIfNeeded();
    });
}

}  // namespace quillon
