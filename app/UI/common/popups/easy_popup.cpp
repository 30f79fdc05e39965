/*
 * Shows a page centred on a dark layer that fades in and out and can have holes cut into it.
 * EasyPopup::show() pushes an EasyPopupRoute, whose builder wraps the page in a _PopRouteWidget
 * that paints, centres the page and catches taps beside it. To close, EasyPopupRoute::pop() finds
 * that widget from a context, starts the reverse fade and pops the route. willPop() and didPop()
 * ask for the same fade, so dismiss() has to bear repeated calls.
 */
#include "app/UI/common/popups/easy_popup.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "app/PCData/log_utils.h"

namespace quillon {

namespace {

QPainterPath holePath(const PopupHole& hole) {
    // Normalizing makes width and height non-negative, which the clamps below need for a valid
    // range.
    const QRectF r = hole.rect.normalized();
    // Radii larger than half a side would make the corners cross.
    auto fit = [&r](QSizeF s) {
        // In a hole of 40 by 20, a radius of 30 by 30 becomes 20 by 10.
        return QSizeF(std::clamp(s.width(), 0.0, r.width() / 2),
                      std::clamp(s.height(), 0.0, r.height() / 2));
    };
    const QSizeF tl = fit(hole.topLeft);
    const QSizeF tr = fit(hole.topRight);
    const QSizeF bl = fit(hole.bottomLeft);
    const QSizeF br = fit(hole.bottomRight);
    QPainterPath path;
    // The outline runs clockwise from the top edge. Qt counts arc angles counter-clockwise from
    // three o'clock, hence the sweeps of -90.
    path.moveTo(r.left() + tl.width(), r.top());
    path.lineTo(r.right() - tr.width(), r.top());
    path.arcTo(QRectF(r.right() - 2 * tr.width(), r.top(), 2 * tr.width(), 2 * tr.height()), 90,
               -90);
    path.lineTo(r.right(), r.bottom() - br.height());
    path.arcTo(QRectF(r.right() - 2 * br.width(), r.bottom() - 2 * br.height(), 2 * br.width(),
                      2 * br.height()),
               0, -90);
    path.lineTo(r.left() + bl.width(), r.bottom());
    path.arcTo(QRectF(r.left(), r.bottom() - 2 * bl.height(), 2 * bl.width(), 2 * bl.height()), 270,
               -90);
    path.lineTo(r.left(), r.top() + tl.height());
    path.arcTo(QRectF(r.left(), r.top(), 2 * tl.width(), 2 * tl.height()), 180, -90);
    path.closeSubpath();
    return path;
}

}  // namespace

_PopRouteWidget::_PopRouteWidget(QWidget* page, int durationMs, EasyPopupRoute* route,
                                 QWidget* parent)
    : QWidget(parent), _page(page), _route(route), _fade(durationMs) {
    setAttribute(Qt::WA_NoSystemBackground);
    if (_page) {
        // setParent() hides a widget, so the page has to be shown again afterwards.
        _page->setParent(this);
        _page->installEventFilter(this);
        _page->show();
    }
    _fade.addListener([this] { update(); });
    _fade.forward();
}

_PopRouteWidget::~_PopRouteWidget() {
    // The fade's listener calls update() on this widget, so it is stopped before the members are
    // destroyed.
    _fade.stop();
}

_PopRouteWidget* _PopRouteWidget::of(const QWidget* context) {
    // The search begins with the context itself, so the layer can pass itself, as its own tap
    // handler does.
    for (const QWidget* w = context; w != nullptr; w = w->parentWidget()) {
        if (auto* state = qobject_cast<const _PopRouteWidget*>(w))
            return const_cast<_PopRouteWidget*>(state);
    }
    return nullptr;
}

// Replaces the whole set, in this widget's coordinates; an empty list brings back the unbroken
// dark layer.
void _PopRouteWidget::setHighlights(std::vector<PopupHole> holes) {
    _highlights = std::move(holes);
    update();
}

void _PopRouteWidget::dismiss() {
    const AnimationStatus s = _fade.status();
    // A popup still fading in may be dismissed; one already closing or closed is left as it is.
    if (s == AnimationStatus::reverse || s == AnimationStatus::dismissed) return;
    _fade.reverse();
}

int _PopRouteWidget::darkAlpha() const {
    return static_cast<int>(std::clamp(_fade.value(), 0.0, 1.0) * kMaxAlpha);
}

void _PopRouteWidget::paintEvent(QPaintEvent*) {
    const int alpha = darkAlpha();
    if (alpha == 0) return;
    const QColor dark(0, 0, 0, alpha);
    QPainter painter(this);
    if (_highlights.empty()) {
        painter.fillRect(rect(), dark);
        return;
    }
    const qreal dpr = devicePixelRatioF();
    // The image is sized in device pixels: 300 by 200 at a ratio of 1.5 gives 450 by 300. It is
    // kept between paints and made anew when that size changes.
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    if (_layer.size() != pixels) {
        _layer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        _layer.setDevicePixelRatio(dpr);
    }
    // Overwrites every pixel, so holes from the previous paint do not remain.
    _layer.fill(dark);
    {
        // The dark colour stays only where no hole covers it; overlapping holes merge.
        QPainter cut(&_layer);
        cut.setRenderHint(QPainter::Antialiasing);
        // This mode erases by the brush's opacity, so white stands for any opaque colour. It works
        // on the separate image because on the widget it would also erase what is already painted
        // there.
        cut.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        cut.setPen(Qt::NoPen);
        cut.setBrush(Qt::white);
        for (const PopupHole& hole : _highlights)
            cut.drawPath(holePath(hole));
    }
    painter.drawImage(QPointF(0, 0), _layer);
}

void _PopRouteWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _placePage();
}

void _PopRouteWidget::_placePage() {
    if (!_page) return;
    QSize s = _page->size();
    // A page that was never given a size gets its hint, limited to the layer. setGeometry() sets
    // the same attribute, so later placements keep the page's current size.
    if (!_page->testAttribute(Qt::WA_Resized)) s = _page->sizeHint().boundedTo(size());
    _page->setGeometry(QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s));
}

bool _PopRouteWidget::eventFilter(QObject* watched, QEvent* event) {
    // A page that changes its size stays centred.
    if (watched == _page && event->type() == QEvent::Resize) _placePage();
    return QWidget::eventFilter(watched, event);
}

void _PopRouteWidget::mousePressEvent(QMouseEvent* event) {
    // Reached only by presses that no control of the page took.
    event->accept();
    _pressed = event->button() == Qt::LeftButton;
}

void _PopRouteWidget::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // A tap needs both the press and the release of the left button here; a press elsewhere or a
    // release outside the layer does not close the popup.
    const bool tap = _pressed && event->button() == Qt::LeftButton &&
                     rect().contains(event->position().toPoint());
    _pressed = false;
    if (tap) EasyPopupRoute::pop(this);
}

// The base receives this lambda before _shown is initialised, so it must not run until
// construction is finished.
EasyPopupRoute::EasyPopupRoute(QWidget* page)
    : PageRouteBuilder(
          [this](QWidget* parent, std::shared_ptr<Animation>) -> QWidget* {
              // The route's own animation is not used: the layer runs its own fade.
              auto* widget =
                  new _PopRouteWidget(_shown, _PopRouteWidget::kDurationMs, this, parent);
              _widget = widget;
              return widget;
          },
          {}, _PopRouteWidget::kDurationMs, false),
      _shown(page) {}

EasyPopupRoute::~EasyPopupRoute() = default;

// Never refuses the pop; it only uses the question to start the fade.
bool EasyPopupRoute::willPop() {
    if (_widget) _widget->dismiss();
    return true;
}

bool EasyPopupRoute::didPop(const QVariant& result) {
    if (_widget) _widget->dismiss();
    return PageRouteBuilder::didPop(result);
}

void EasyPopupRoute::pop(QWidget* context, const QVariant& data) {
    _PopRouteWidget* state = _PopRouteWidget::of(context);
    if (state == nullptr || state->route() == nullptr) {
        LogUtils::e("EasyPopup: pop outside an easy popup");
        return;
    }
    EasyPopupRoute* route = state->route();
    // A second tap while the popup is already closing must not pop the route below.
    if (!route->isCurrent()) return;
    state->dismiss();
    route->navigator()->pop(data);
}

// Takes over the page: without a navigator it is deleted here, and the caller gets a finished
// future with an invalid value, just as for a popup that yields no choice.
engine::Future<QVariant> EasyPopup::show(QWidget* context, QWidget* page) {
    Navigator* navigator = Navigator::of(context);
    if (navigator == nullptr) {
        LogUtils::e("EasyPopup: show without a window");
        delete page;
        return engine::Future<QVariant>::ready(QVariant());
    }
    return navigator->push(std::make_unique<EasyPopupRoute>(page));
}

void EasyPopup::pop(QWidget* context, const QVariant& data) {
    EasyPopupRoute::pop(context, data);
}

}  // namespace quillon
