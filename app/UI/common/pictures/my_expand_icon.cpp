/*
 * Draws an arrow that turns with an animation and reports clicks on it. setExpanded picks the
 * direction and runs the animation, whose ticks only ask for a repaint; paintEvent gets the angle
 * from turns, which reads the animation's current time. A click does not turn the arrow by itself:
 * it calls the callback, and the arrow moves once setExpanded is called.
 */
#include "app/UI/common/pictures/my_expand_icon.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>

#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_curves.h"
#include "app/UI/common/basics/ui_scale.h"
#include "engine/core/bound.h"

namespace quillon {

MyExpandIcon::MyExpandIcon(bool isExpanded, std::function<void(bool)> onPressed, QWidget* parent)
    : QWidget(parent), _isExpanded(isExpanded), _onPressed(std::move(onPressed)) {
    _controller.setDuration(kDurationMs);
    _controller.setStartValue(0.0);
    _controller.setEndValue(1.0);
    engine::connectBound(&_controller, &QVariantAnimation::valueChanged, this,
                         [this] { update(); });
    // Starting open shows the arrow already turned.
    if (_isExpanded) _controller.setCurrentTime(kDurationMs);
    // Without a press callback the whole header takes the click.
    if (!_onPressed) setAttribute(Qt::WA_TransparentForMouseEvents);
    setCursor(_onPressed ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void MyExpandIcon::setExpanded(bool isExpanded) {
    if (isExpanded == _isExpanded) return;
    _isExpanded = isExpanded;
    // Reversed while running, the animation goes back from where it is: closed 80 ms into opening,
    // it needs 80 ms to return. A stopped one starts from the end it leaves, 0 forward or 200
    // backward.
    _controller.setDirection(isExpanded ? QAbstractAnimation::Forward
                                        : QAbstractAnimation::Backward);
    if (_controller.state() != QAbstractAnimation::Running) _controller.start();
}

double MyExpandIcon::turns() const {
    const double t = _controller.currentTime() / static_cast<double>(kDurationMs);
    // At 100 ms t is 0.5, which the curve then reshapes; a full run ends at 0.5 turns, 180 degrees
    // in paintEvent.
    return 0.5 * fastOutSlowInCurve().valueForProgress(std::clamp(t, 0.0, 1.0));
}

QSize MyExpandIcon::sizeHint() const {
    return UiScale::size(kSize, kSize);
}

void MyExpandIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    // rotate turns about the origin, so the origin is moved to the centre of the box and back
    // again.
    painter.translate(box.center());
    painter.rotate(turns() * 360.0);
    painter.translate(-box.center());
    const double size = UiScale::pxF(kSize);
    if (QFontDatabase::families().contains(QStringLiteral("MyTTF"))) {
        QFont font(QStringLiteral("MyTTF"));
        font.setPixelSize(static_cast<int>(size));
        painter.setFont(font);
        painter.setPen(SkinMgr::TipFont());
        painter.drawText(box, Qt::AlignCenter, QString::fromUcs4(&kGlyph, 1));
        return;
    }
    // Without the icon font: the same downward chevron, drawn.
    QPen pen(SkinMgr::TipFont(), std::max(1.0, size / 9));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    const QPointF c = box.center();
    // At a size of 14 the chevron reaches 4.48 to each side and 2.52 up and down, with a pen about
    // 1.56 wide.
    const double w = size * 0.32;
    const double h = size * 0.18;
    painter.drawPolyline(QPolygonF({c + QPointF(-w, -h), c + QPointF(0, h), c + QPointF(w, -h)}));
}

void MyExpandIcon::mousePressEvent(QMouseEvent* event) {
    // Accepting the press keeps it from the widget underneath and brings the matching release
    // here.
    event->accept();
}

void MyExpandIcon::mouseReleaseEvent(QMouseEvent* event) {
    // A release outside the icon calls the click off. The callback receives the state before the
    // click, not the one wanted.
    if (_onPressed && rect().contains(event->position().toPoint())) _onPressed(_isExpanded);
    event->accept();
}

}  // namespace quillon
