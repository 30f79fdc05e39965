/*
 * Draws a two-state switch and passes taps on. The state is fetched through a callback at paint
 * time, so a tap calls the owner first and then schedules a repaint, which shows whatever the
 * owner holds by then.
 */
#include "app/UI/common/buttons/small_switch.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_scale.h"

namespace quillon {

SmallSwitch::SmallSwitch(std::function<bool()> isOn, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), isOn_(std::move(isOn)), onTap_(std::move(onTap)) {
    setFixedSize(UiScale::px(0.6 * 52), UiScale::px(0.6 * 32));
    setCursor(Qt::PointingHandCursor);
}

void SmallSwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool on = isOn_();
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(Qt::NoPen);
    p.setBrush(on ? SkinMgr::Orange() : SkinMgr::DisableFont());
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // A track 17 high gives a knob of 13, with 2 pixels clear above, below and at its resting end.
    const double knob = track.height() - 4;
    p.setBrush(Qt::white);
    p.drawEllipse(
        QRectF(on ? track.right() - 2 - knob : track.left() + 2, track.top() + 2, knob, knob));
}

void SmallSwitch::mouseReleaseEvent(QMouseEvent* event) {
    // Letting go outside the switch does nothing, so dragging off it cancels a tap.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    onTap_();
    update();
}

}  // namespace quillon
