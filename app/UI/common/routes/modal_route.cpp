/*
 * Puts a modal route on screen as two overlay layers: a barrier that paints and catches clicks,
 * and a scope that hosts the page. install makes two proxy animations, and the base install then
 * reaches createOverlayEntries, which connects them and creates both widgets. Animation ticks
 * recolour the barrier and refresh the scope's gate, which shuts off focus and pointer input while
 * the route closes or a user gesture runs. A barrier click or Escape goes through maybePop, so
 * willPop can still refuse.
 */
#include "app/UI/common/routes/modal_route.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

#include "app/UI/common/basics/ui_curves.h"

namespace quillon {

namespace {

// Scales the colour's own alpha, so alpha 0.5 at t = 0.4 gives 0.2. The clamp keeps the result in
// range when a curve runs past 0 or 1.
QColor tweenColor(const QColor& to, double t) {
    QColor c = to;
    c.setAlphaF(to.alphaF() * std::clamp(t, 0.0, 1.0));
    return c;
}

}  // namespace

ModalRoute::ModalRoute() = default;

ModalRoute::~ModalRoute() {
    // The page builder gets shared pointers to the proxies, so they may outlive the route and must
    // let go of its animations. Both are null if install never ran.
    if (_animationProxy) _animationProxy->setParent(nullptr);
    if (_secondaryAnimationProxy) _secondaryAnimationProxy->setParent(nullptr);
}

ModalRoute* ModalRoute::of(const QWidget* widget) {
    // The walk starts at the widget itself and stops at the nearest scope, so a scope finds its
    // own route.
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (auto* scope = qobject_cast<const ModalScopeWidget*>(w)) return scope->route();
    }
    return nullptr;
}

void ModalRoute::install() {
    // Both must exist before the base install, because createOverlayEntries dereferences them.
    _animationProxy = std::make_shared<ProxyAnimation>();
    _secondaryAnimationProxy = std::make_shared<ProxyAnimation>();
    // The controller exists only inside TransitionRoute::install, which also builds the entries;
    // the proxies are plugged in by the first build of the scope.
    TransitionRoute::install();
}

std::vector<std::unique_ptr<OverlayEntry>> ModalRoute::createOverlayEntries() {
    _animationProxy->setParent(animation());
    _secondaryAnimationProxy->setParent(secondaryAnimation());
    auto* barrier = new ModalBarrierWidget(this);
    auto* scope = new ModalScopeWidget(this);
    _barrier = barrier;
    _scope = scope;
    std::vector<std::unique_ptr<OverlayEntry>> entries;
    // The barrier goes in first; the reads of entries 0 and 1 below depend on this order.
    entries.push_back(std::make_unique<OverlayEntry>(barrier, [this] { _buildModalBarrier(); }));
    entries.push_back(std::make_unique<OverlayEntry>(scope, [this] {
        if (_scope) _scope->rebuild();
    }));
    _modalBarrier = entries[0].get();
    _modalScope = entries[1].get();
    // The gate is read again on each tick because the status may have changed to or from reverse.
    // The id is kept so that dispose can take the listener off.
    _barrierTickId = _animationProxy->addListener([this] {
        if (_barrier && _barrier->_animated) {
            _barrier->_color =
                tweenColor(barrierColor(), easeCurve().valueForProgress(_animationProxy->value()));
            _barrier->update();
        }
        if (_scope) _scope->_updateGate();
    });
    return entries;
}

void ModalRoute::_buildModalBarrier() {
    ModalBarrierWidget* b = _barrier;
    if (!b) return;
    if (isNoBarrier()) {
        // An empty layer: paints nothing and lets every click through.
        b->_animated = false;
        b->_color = Qt::transparent;
        b->_dismissible = false;
        b->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        b->hide();
        return;
    }
    b->show();
    b->_dismissible = barrierDismissible();
    // A fully transparent colour has nothing to fade, so ticks skip it, yet the barrier stays
    // shown and still receives clicks.
    b->_animated = barrierColor().alpha() != 0;
    b->_color = b->_animated ? tweenColor(barrierColor(),
                                          easeCurve().valueForProgress(_animationProxy->value()))
                             : QColor(Qt::transparent);
    const AnimationStatus status = _animationProxy->status();
    // Clicks pass to the screen below during and after the exit. A build made while the status is
    // still dismissed also lets them through, so another build has to follow once the animation
    // has started.
    b->setAttribute(Qt::WA_TransparentForMouseEvents,
                    status == AnimationStatus::reverse || status == AnimationStatus::dismissed);
    b->setAccessibleName(barrierLabel());
    b->update();
}

void ModalRoute::didPush() {
    if (_scope) _scope->setFirstFocus();
    TransitionRoute::didPush();
    // The barrier's first build happens once the route runs.
    changedInternalState();
}

void ModalRoute::didAdd() {
    if (_scope) _scope->setFirstFocus();
    TransitionRoute::didAdd();
    changedInternalState();
}

bool ModalRoute::didPop(const QVariant& result) {
    const bool popped = LocalHistoryRoute::didPop(result);
    // Let the barrier read the reverse status now, so it stops blocking the screen below.
    if (_modalBarrier) _modalBarrier->markNeedsBuild();
    // Closes the gate at once instead of at the next tick, so the page can't take input at the
    // start of its exit.
    if (_scope) _scope->_updateGate();
    return popped;
}

bool ModalRoute::willPop() {
    // No will-pop callbacks are ever registered.
    return LocalHistoryRoute::willPop();
}

void ModalRoute::didChangeNext(Route* nextRoute) {
    LocalHistoryRoute::didChangeNext(nextRoute);
    changedInternalState();
}

void ModalRoute::didPopNext(Route* nextRoute) {
    LocalHistoryRoute::didPopNext(nextRoute);
    changedInternalState();
}

void ModalRoute::changedInternalState() {
    if (_scope) {
        // Only the top route asks for focus; a covered route that is rebuilt must not take it from
        // the one above.
        if (isCurrent() && !shouldIgnoreFocusRequest()) _scope->setFirstFocus();
        _scope->rebuild();
    }
    if (_modalBarrier) _modalBarrier->markNeedsBuild();
}

void ModalRoute::changedExternalState() {
    changedInternalState();
}

void ModalRoute::forceRebuildPage() {
    if (_scope) {
        _scope->dropPage();
        _scope->rebuild();
    }
}

bool ModalRoute::shouldIgnoreFocusRequest() const {
    if (navigator() == nullptr) return false;
    const bool reverse = animation() && animation()->status() == AnimationStatus::reverse;
    return reverse || navigator()->userGestureInProgress();
}

void ModalRoute::dispose() {
    // The listener captures this route while the proxy is shared, so it has to go before the route
    // does.
    if (_animationProxy) _animationProxy->removeListener(_barrierTickId);
    LocalHistoryRoute::dispose();
}

ModalScopeWidget::ModalScopeWidget(ModalRoute* route) : _route(route) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_NoSystemBackground);
    // Focus can reach a child without passing through setFirstFocus, by a click or a direct
    // setFocus call. This watch takes it away again while the gate is closed.
    _focusWatch = engine::onFocusChanged(this, [this](QWidget*, QWidget* now) {
        if (!_canRequestFocus && now && isAncestorOf(now)) now->clearFocus();
    });
}

void ModalScopeWidget::rebuild() {
    // Later rebuilds reuse the page and only refresh the gate and mask. If buildPage returned
    // null, the next rebuild asks again.
    if (!_page) {
        _page =
            _route->buildPage(this, _route->animationProxy(), _route->secondaryAnimationProxy());
        if (_page) {
            // Moving a widget to another parent hides it, so show comes after. The filter is in
            // place before that, so the mask follows the first show and placement too.
            _page->setParent(this);
            _page->installEventFilter(this);
            _page->show();
            _placePage();
        }
    }
    if (Navigator* nav = _route->navigator()) {
        // rebuild runs many times; the unique connection keeps one gesture change from updating
        // the gate repeatedly.
        connect(nav, &Navigator::userGestureChanged, this, &ModalScopeWidget::_updateGate,
                Qt::UniqueConnection);
    }
    _updateGate();
    _updateMask();
}

void ModalScopeWidget::dropPage() {
    // The QPointer turns null when the page is deleted, which is what makes the next rebuild
    // create a new one.
    delete _page.data();
}

void ModalScopeWidget::setFirstFocus() {
    if (!_canRequestFocus) return;
    QWidget* focus = QApplication::focusWidget();
    // Focus already inside the scope stays where it is, so repeated calls don't pull it out of a
    // text field.
    if (focus && (focus == this || isAncestorOf(focus))) return;
    setFocus(Qt::OtherFocusReason);
}

void ModalScopeWidget::_updateGate() {
    const bool ignore = _route->shouldIgnoreFocusRequest();
    _canRequestFocus = !ignore;
    // The attribute covers child widgets as well, so the whole page stops receiving the mouse.
    setAttribute(Qt::WA_TransparentForMouseEvents, ignore);
    if (ignore) {
        QWidget* focus = QApplication::focusWidget();
        if (focus && (focus == this || isAncestorOf(focus))) focus->clearFocus();
    }
}

QRect ModalRoute::pageGeometry(QSize area, QWidget* page) const {
    QSize s = page->size();
    // A page without an explicit size gets its size hint, cut to the area; an explicit size is
    // kept even if larger. A 300 x 200 page in an 800 x 600 area lands at (250, 200), and a 1000
    // wide one starts at x = -100.
    if (!page->testAttribute(Qt::WA_Resized)) s = page->sizeHint().boundedTo(area);
    return {QPoint((area.width() - s.width()) / 2, (area.height() - s.height()) / 2), s};
}

void ModalScopeWidget::_placePage() {
    if (!_page) return;
    _page->setGeometry(_route->pageGeometry(size(), _page));
}

void ModalScopeWidget::relayoutPage() {
    _placePage();
    _updateMask();
}

void ModalScopeWidget::_updateMask() {
    // Input outside the page falls through to the barrier or the screen below.
    if (_page && _page->isVisible() && !_page->geometry().isEmpty()) {
        setMask(QRegion(_page->geometry()));
    } else {
        // An empty region would remove the mask and let the scope catch input everywhere, so one
        // pixel outside the widget stands for no input area.
        setMask(QRegion(-1, -1, 1, 1));
    }
}

void ModalScopeWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _placePage();
    _updateMask();
}

bool ModalScopeWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _page) {
        switch (event->type()) {
            // The page can be moved or resized from outside the scope, for example by a
            // transition, and the mask must follow it.
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
                _updateMask();
                break;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool ModalScopeWidget::dismissEnabled() const {
    ModalRoute* route = ModalRoute::of(this);
    return route && route->barrierDismissible();
}

void ModalScopeWidget::invokeDismiss() {
    // A covered or already popped route is not current; without this check its dismiss would pop
    // whichever route is on top.
    if (Navigator* nav = _route->navigator(); nav && _route->isCurrent()) nav->maybePop();
}

void ModalScopeWidget::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && dismissEnabled()) {
        invokeDismiss();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

ModalBarrierWidget::ModalBarrierWidget(ModalRoute* route) : _route(route) {
    setAttribute(Qt::WA_NoSystemBackground);
}

void ModalBarrierWidget::paintEvent(QPaintEvent*) {
    if (_color.alpha() == 0) return;
    QPainter p(this);
    p.fillRect(rect(), _color);
}

void ModalBarrierWidget::mousePressEvent(QMouseEvent* event) {
    // Blocks the click either way; only a dismissible barrier closes the route.
    event->accept();
    if (_dismissible && _route->navigator() && _route->isCurrent()) _route->navigator()->maybePop();
}

}  // namespace quillon
