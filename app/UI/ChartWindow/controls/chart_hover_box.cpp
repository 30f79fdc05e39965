/*
 * Tracks whether the pointer is over a box and turns a left release inside it into the tap
 * callback, while derived widgets read the hover state to paint their highlight.
 */
#include "app/UI/ChartWindow/controls/chart_hover_box.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/PCData/skin_mgr.h"

namespace quillon {

ChartHoverBox::ChartHoverBox(std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), onTap_(std::move(onTap)) {
    setFocusPolicy(Qt::NoFocus);
    if (onTap_) setCursor(Qt::PointingHandCursor);
}

void ChartHoverBox::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    hovering_ = true;
    update();
    // Called after the flag is set, so an override that reads hovering() sees the new state.
    onHover(true);
}

void ChartHoverBox::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    hovering_ = false;
    update();
    onHover(false);
}

void ChartHoverBox::paintHoverBackground(QPainter& p) const {
    if (!hovering_) return;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(SkinMgr::PrimaryBg());
    p.drawRoundedRect(QRectF(rect()), 4, 4);
    p.restore();
}

void ChartHoverBox::mousePressEvent(QMouseEvent* event) {
    // Accepting stops the press from travelling on to the parent widget.
    event->accept();
}

void ChartHoverBox::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()) && onTap_) onTap_();
}

}  // namespace quillon
