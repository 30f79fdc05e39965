#include "app/UI/common/dialogs/custom_dialog.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <QEasingCurve>

namespace quillon {
namespace {

// The toolkit's ease-out, the curve of a dialog's fade.
QEasingCurve easeOut() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1, 1));
    return curve;
}

}  // namespace

CustomDialog::CustomDialog(QWidget* child, std::function<void()> onOutsideTap, QWidget* parent)
    : QWidget(parent), _child(child), _onOutsideTap(std::move(onOutsideTap)) {
    setObjectName(QStringLiteral("customDialog"));
    setAttribute(Qt::WA_NoSystemBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child) layout->addWidget(child, 0, Qt::AlignCenter);
}

bool CustomDialog::isOutside(QPoint point) const {
    // A dialog's contents margins are the room for its shadow, outside what the user sees.
    return !_child || !_child->geometry().marginsRemoved(_child->contentsMargins()).contains(point);
}

void CustomDialog::mousePressEvent(QMouseEvent* event) {
    // The layer takes every click so nothing below reacts while the dialog is open.
    event->accept();
    _pressedOutside = isOutside(event->position().toPoint());
}

void CustomDialog::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    const bool outside = isOutside(event->position().toPoint());
    const bool tap = _pressedOutside && outside;
    _pressedOutside = false;
    if (tap && _onOutsideTap) _onOutsideTap();
}

DialogRoute::DialogRoute(Builder builder, DialogRouteOptions options)
    : _builder(std::move(builder)), _options(std::move(options)) {}

QWidget* DialogRoute::buildPage(QWidget* parent, std::shared_ptr<Animation> animation,
                                std::shared_ptr<Animation>) {
    _dialog = _builder ? _builder() : nullptr;
    auto* page = new CustomDialog(_dialog, {}, parent);
    if (_options.barrierDismissible) {
        // The page covers the barrier, so it answers the taps the barrier would get.
        page->setOnOutsideTap([page] { DialogRoute::close(page); });
    }
    auto* fade = new QGraphicsOpacityEffect(page);
    page->setGraphicsEffect(fade);
    // Weak: the route's animation keeps this listener for as long as it lives.
    auto apply = [fade = QPointer<QGraphicsOpacityEffect>(fade),
                  weak = std::weak_ptr<Animation>(animation)] {
        const std::shared_ptr<Animation> run = weak.lock();
        if (!fade || !run) return;
        const double t = easeOut().valueForProgress(run->value());
        fade->setOpacity(t);
        // A settled dialog paints directly: nested effects (shadows) stay sharp.
        fade->setEnabled(t < 1.0);
    };
    apply();
    animation->addListener(apply);
    return page;
}

QRect DialogRoute::pageGeometry(QSize area, QWidget*) const {
    return QRect(QPoint(0, 0), area);
}

engine::Future<QVariant> DialogRoute::show(QWidget* context, Builder builder,
                                           DialogRouteOptions options) {
    Navigator* navigator = Navigator::of(context);
    if (!navigator) return engine::Future<QVariant>::ready(QVariant());
    return navigator->push(std::make_unique<DialogRoute>(std::move(builder), std::move(options)));
}

DialogRoute* DialogRoute::of(const QWidget* widget) {
    return dynamic_cast<DialogRoute*>(ModalRoute::of(widget));
}

void DialogRoute::close(QWidget* inside, const QVariant& result) {
    DialogRoute* route = of(inside);
    if (!route || !route->navigator() || route->navigator()->top() != route) return;
    route->navigator()->pop(result);
}

}  // namespace quillon
