/*
 * Lets the user pick and reorder the columns of a quote table. vtTitle is the working list: clicks
 * change visibility and save at once, while a drag reorders the list in memory and saves on
 * release. Layout values and scroll_ are in unscaled units and are multiplied by the UI factor
 * only when rectangles are made; painting and hit testing share those rectangle methods, so what
 * is drawn and what reacts stay aligned. When the panel is destroyed it posts the title topic.
 */
#include "app/PCUI/quotewall/quote_edit_head_panel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/topics.h"
#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/quotewall/quote_wall_paint.h"
#include "app/PCUI/quotewall/quote_wall_texts.h"
#include "app/UI/common/basics/ui_scale.h"

namespace quillon {
namespace {

// This and the sizes below are unscaled units, as are height_ and scroll_.
constexpr double kRow = 32;
constexpr double kTop = 13;
constexpr double kSide = 16;
// The hint, the select-all row and the line above the list.
constexpr double kHead = 54;
// Below the last row.
constexpr double kBottom = 13;
// Kept free between the panel and the window's top and bottom edges.
constexpr double kEdge = 8;

// The tick's points are fractions of the box, so the same shape serves the 18-unit and the 16-unit
// circles.
void drawCheck(QPainter& p, QPointF centre, double size, bool on) {
    const QRectF box(centre.x() - size / 2, centre.y() - size / 2, size, size);
    if (on) {
        p.setPen(Qt::NoPen);
        p.setBrush(SkinMgr::Orange());
        p.drawEllipse(box);
        p.setPen(QPen(Qt::white, 1.5));
        p.drawPolyline(QPolygonF({box.topLeft() + QPointF(size * 0.25, size * 0.5),
                                  box.topLeft() + QPointF(size * 0.45, size * 0.7),
                                  box.topLeft() + QPointF(size * 0.75, size * 0.32)}));
    } else {
        p.setPen(QPen(SkinMgr::TipFont(), 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(box);
    }
}

}  // namespace

QuoteEditHeadPanel::QuoteEditHeadPanel(const StockTypeItem& category, QWidget* parent)
    : BasePopupPanel(parent),
      BasePageState(this),
      saveKey_(GlobalMarketData::getSaveTitleName(category)),
      defaults_(GlobalMarketData::getDefaultTitle(category)) {
    setObjectName("quoteEditHeadPanel");
    vtTitle = GlobalMarketData::loadTitle(category);
    // The leading 品种 column can be neither hidden nor moved, so it is left out of the list here
    // and put back by save(). Row indexes therefore count from the column after it.
    if (!vtTitle.empty() && vtTitle.front().name == "品种") vtTitle.erase(vtTitle.begin());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    body_ = new QWidget(this);
    // Mouse events pass through the body to the panel, whose handlers then get positions in the
    // same coordinates as bodyRect().
    body_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Ten columns give 13 + 54 + 13 + 10 * 32 = 400.
    height_ = kTop + kHead + kBottom + kRow * static_cast<double>(vtTitle.size());
    body_->setFixedSize(UiScale::size(kWidth, height_));
    layout->addWidget(body_);
    initState();
}

QuoteEditHeadPanel::~QuoteEditHeadPanel() {
    // Posted once at the end and not for each change. When the engine has already gone, as can
    // happen at shutdown, nothing is posted.
    if (engine::Engine::current()) post(topics::kQuoteSetTitle);
}

void QuoteEditHeadPanel::save() {
    // Works on a copy, so the fixed first column gets into the stored list but not into the rows
    // on screen.
    std::vector<ListHeadItem> columns = vtTitle;
    columns.insert(columns.begin(), {"品种", true});
    GlobalMarketData::setTitle(saveKey_, defaults_, columns);
}

void QuoteEditHeadPanel::toggle(int index) {
    if (index < 0 || index >= static_cast<int>(vtTitle.size())) return;
    vtTitle[static_cast<std::size_t>(index)].visible =
        !vtTitle[static_cast<std::size_t>(index)].visible;
    save();
    update();
}

void QuoteEditHeadPanel::selectAll(bool visible) {
    selectAll_ = visible;
    for (ListHeadItem& column : vtTitle)
        column.visible = visible;
    save();
    rebuild();
}

bool QuoteEditHeadPanel::onDrag(int dragged, int target) {
    const int count = static_cast<int>(vtTitle.size());
    if (dragged < 0 || target < 0 || dragged >= count || target >= count) return true;
    // The target is the index the column has afterwards. With A B C D, moving 0 to 2 gives B C A
    // D, and moving 3 to 1 gives A D B C. Nothing is stored here; onDragFinish() does that once
    // for the whole drag.
    ListHeadItem column = vtTitle[static_cast<std::size_t>(dragged)];
    vtTitle.erase(vtTitle.begin() + dragged);
    vtTitle.insert(vtTitle.begin() + target, column);
    rebuild();
    return true;
}

void QuoteEditHeadPanel::onDragFinish() {
    save();
}

void QuoteEditHeadPanel::rebuild() {
    update();
}

QRectF QuoteEditHeadPanel::bodyRect() const {
    return body_->geometry();
}

double QuoteEditHeadPanel::fitInto(int windowHeight) {
    const double full = kTop + kHead + kBottom + kRow * static_cast<double>(vtTitle.size());
    // Two rows stay in view however small the window.
    const double least = kTop + kHead + kBottom + 2 * kRow;
    // The window height is in pixels and is divided by the factor to match the unscaled layout
    // values.
    const double room = windowHeight / UiScale::factor() - 2 * kEdge;
    // With ten columns at factor 1, full is 400 and least is 144: a window of 300 leaves room for
    // 284 and gets that, while one of 100 gets 144. Taking the minimum with full last means that a
    // list shorter than two rows is not padded.
    height_ = std::min(full, std::max(least, room));
    body_->setFixedSize(UiScale::size(kWidth, height_));
    // A zero step only clamps: a taller list may allow less scrolling than before, and scroll_
    // must not stay beyond the new end.
    scrollBy(0);
    return height_;
}

QRectF QuoteEditHeadPanel::listRect() const {
    const double k = UiScale::factor();
    const QRectF body = bodyRect();
    return {body.left(), body.top() + (kTop + kHead) * k, body.width(),
            std::max(0.0, body.height() - (kTop + kHead + kBottom) * k)};
}

double QuoteEditHeadPanel::maxScroll() const {
    const double list = height_ - kTop - kHead - kBottom;
    // In the 284-high example the list shows 204 of 320, so it can scroll by 116; a list that fits
    // gives 0.
    return std::max(0.0, kRow * static_cast<double>(vtTitle.size()) - list);
}

void QuoteEditHeadPanel::scrollBy(double delta) {
    const double next = std::clamp(scroll_ + delta, 0.0, maxScroll());
    if (next == scroll_) return;
    scroll_ = next;
    update();
}

QRectF QuoteEditHeadPanel::selectAllRect() const {
    const double k = UiScale::factor();
    const QRectF body = bodyRect();
    return {body.left() + kSide * k, body.top() + (kTop + 18) * k, 80 * k, 24 * k};
}

QRectF QuoteEditHeadPanel::rowRect(int index) const {
    const double k = UiScale::factor();
    const QRectF body = bodyRect();
    // scroll_ is subtracted before scaling, since both are unscaled. Rows scrolled out of view
    // still get a rectangle, which may lie under the head or below the list.
    return {body.left() + kSide * k, body.top() + (kTop + kHead + index * kRow - scroll_) * k,
            (kWidth - 2 * kSide) * k, kRow * k};
}

QRectF QuoteEditHeadPanel::handleRect(int index) const {
    const QRectF row = rowRect(index);
    return {row.right() - row.height(), row.top(), row.height(), row.height()};
}

int QuoteEditHeadPanel::rowAt(QPointF at) const {
    // Needed because a row scrolled out of view can lie under the head, where a click must not
    // reach it.
    if (!listRect().contains(at)) return -1;
    for (int i = 0; i < static_cast<int>(vtTitle.size()); ++i)
        if (rowRect(i).contains(at)) return i;
    return -1;
}

void QuoteEditHeadPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double k = UiScale::factor();
    const QRectF body = bodyRect();
    p.setPen(QPen(SkinMgr::OutLine(), 0.5));
    p.setBrush(SkinMgr::Panel());
    p.drawRoundedRect(body, 4, 4);
    p.setFont(wallFont(Font::SMALLER_FONT_SIZE()));
    p.setPen(SkinMgr::TipFont());
    p.drawText(QRectF(body.left() + kSide * k, body.top() + kTop * k, body.width(), 16 * k),
               Qt::AlignLeft | Qt::AlignVCenter, shownWallName("请选择要展示的表头"));
    const QRectF all = selectAllRect();
    drawCheck(p, QPointF(all.left() + 9 * k, all.center().y()), 18 * k, selectAll_);
    p.setFont(wallFont(Font::SMALL_FONT_SIZE()));
    p.setPen(SkinMgr::Font());
    p.drawText(all.adjusted(24 * k, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
               shownWallName("全选"));
    p.drawText(QRectF(body.left(), all.top(), body.width() - kSide * k, all.height()),
               Qt::AlignRight | Qt::AlignVCenter, shownWallName("排序"));
    p.fillRect(
        QRectF(body.left() + kSide * k, all.bottom() + 4 * k, body.width() - 2 * kSide * k, 1),
        SkinMgr::Line());
    const QRectF list = listRect();
    p.save();
    // Clips partly visible rows at the list's edges so they do not paint over the head; the
    // restore after the loop lifts the clip for the scroll mark.
    p.setClipRect(list);
    for (int i = 0; i < static_cast<int>(vtTitle.size()); ++i) {
        const QRectF row = rowRect(i);
        if (!row.intersects(list)) continue;
        const ListHeadItem& column = vtTitle[static_cast<std::size_t>(i)];
        if (i == dragging_) p.fillRect(row, SkinMgr::MinorBg());
        drawCheck(p, QPointF(row.left() + 8 * k, row.center().y()), 16 * k, column.visible);
        p.setPen(SkinMgr::Font());
        p.drawText(row.adjusted(24 * k, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   shownWallName(column.name));
        // The drag handle.
        const QRectF handle = handleRect(i);
        p.setPen(QPen(SkinMgr::LightFont(), 1.5));
        for (int line = -1; line <= 1; ++line) {
            const double y = handle.center().y() + line * 4 * k;
            p.drawLine(QPointF(handle.left() + 8 * k, y), QPointF(handle.right() - 8 * k, y));
        }
    }
    p.restore();
    // Where the list stands when it does not fit.
    if (const double most = maxScroll(); most > 0) {
        // With 204 visible and 116 hidden, the share is about 0.64 and the thumb about 130 long.
        // At full scroll its top has moved by the remaining 74, so it ends exactly at the list's
        // bottom. The minimum of 16 keeps it visible for very long lists.
        const double share = list.height() / (list.height() + most * k);
        const double thumb = std::max(16 * k, list.height() * share);
        const double top = list.top() + (list.height() - thumb) * scroll_ / most;
        p.setPen(Qt::NoPen);
        p.setBrush(SkinMgr::TipFont());
        p.drawRoundedRect(QRectF(list.right() - 5 * k, top, 3 * k, thumb), 1.5 * k, 1.5 * k);
    }
}

void QuoteEditHeadPanel::mousePressEvent(QMouseEvent* event) {
    const int row = rowAt(event->position());
    // Only the square at the row's right end starts a drag; a press elsewhere goes to the base
    // class, and its toggle waits for the release.
    if (event->button() == Qt::LeftButton && row >= 0 &&
        handleRect(row).contains(event->position())) {
        dragging_ = row;
        moved_ = false;
        update();
        return;
    }
    BasePopupPanel::mousePressEvent(event);
}

void QuoteEditHeadPanel::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_ < 0) return;
    // A drag past either end of a scrolling list brings the next rows in.
    const QRectF list = listRect();
    // Each move event outside the list scrolls by 8 units, a quarter of a row, and scrollBy()
    // stops at the ends.
    if (event->position().y() < list.top()) scrollBy(-kRow / 4);
    if (event->position().y() > list.bottom()) scrollBy(kRow / 4);
    const int over = rowAt(event->position());
    if (over >= 0 && over != dragging_) {
        onDrag(dragging_, over);
        // The column now sits at the new index, so the next move has to start from there and the
        // highlight follows it.
        dragging_ = over;
        moved_ = true;
    }
}

void QuoteEditHeadPanel::mouseReleaseEvent(QMouseEvent* event) {
    // A release that ends a drag returns before the click handling, so using a handle never
    // toggles a row's visibility.
    if (dragging_ >= 0) {
        dragging_ = -1;
        onDragFinish();
        update();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        if (selectAllRect().contains(event->position())) return selectAll(!selectAll_);
        const int row = rowAt(event->position());
        if (row >= 0) return toggle(row);
    }
    BasePopupPanel::mouseReleaseEvent(event);
}

void QuoteEditHeadPanel::wheelEvent(QWheelEvent* event) {
    event->accept();
    // Qt reports 120 for one ordinary wheel notch, so a notch moves one row. Turning away from the
    // user is positive, and the minus sign makes that scroll back towards the top.
    scrollBy(-event->angleDelta().y() / 120.0 * kRow);
}

}  // namespace quillon
