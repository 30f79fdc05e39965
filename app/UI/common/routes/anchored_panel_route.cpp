/*
 * Shows a panel next to an anchor rectangle as a route page that fades and slides in. buildPage
 * wraps the panel in a page with a margin for its shadow; on each animation change the page sets
 * its opacity and asks the route's scope for a new layout. pageGeometry turns the animation's
 * value into the page's position, and a press in the margin around the panel closes the route.
 */
#include "app/UI/common/routes/anchored_panel_route.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

#include "app/UI/common/basics/ui_curves.h"
#include "app/UI/common/popups/shadow_room.h"

namespace quillon {
namespace {

// The page: the panel with room for its shadow; fades with the route's animation.
class AnchoredPage : public QWidget {
  public:
    AnchoredPage(QWidget* parent, QWidget* panel, std::shared_ptr<Animation> animation,
                 AnchoredPanelRoute* route)
        : QWidget(parent), _panel(panel), _animation(std::move(animation)), _route(route) {
        setAttribute(Qt::WA_NoSystemBackground);
        const int m = kShadowRoom;
        _panel->setParent(this);
        const QSize inner = _panel->sizeHint();
        // The panel sits m px inside the page on every side; pageGeometry subtracts the same m, so
        // both must change together.
        _panel->setGeometry(m, m, inner.width(), inner.height());
        resize(inner + QSize(2 * m, 2 * m));
        if (_animation) _listenerId = _animation->addListener([this] { _follow(); });
        _follow();
    }
    ~AnchoredPage() override {
        // The animation is shared and may outlive the page, while the listener captures this.
        if (_animation) _animation->removeListener(_listenerId);
    }

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        event->accept();
        // Both the geometry and the event position are in page coordinates. A press inside the
        // panel that reaches the page leaves the route open.
        if (!_panel->geometry().contains(event->position().toPoint())) _route->close();
    }

  private:
    void _follow() {
        const double t = _animation ? std::clamp(_animation->value(), 0.0, 1.0) : 1.0;
        // The effect only while the fade runs: a window under X keeps showing the frame it had
        // when an effect stays installed on the page, even a disabled one.
        if (t >= 1.0) {
            if (_fade) setGraphicsEffect(nullptr);
            // setGraphicsEffect(nullptr) deletes the installed effect, so the pointer is cleared
            // and a later fade creates a new one.
            _fade = nullptr;
        } else {
            if (!_fade) {
                _fade = new QGraphicsOpacityEffect(this);
                setGraphicsEffect(_fade);
            }
            _fade->setOpacity(t);
        }
        // The constructor also calls this, before buildPage has returned the page, so a missing
        // scope is tolerated.
        if (_route->scope()) _route->scope()->relayoutPage();
    }
    QWidget* _panel;
    std::shared_ptr<Animation> _animation;
    AnchoredPanelRoute* _route;
    QGraphicsOpacityEffect* _fade = nullptr;
    int _listenerId = 0;
};

}  // namespace

AnchoredPanelRoute::AnchoredPanelRoute(QRectF anchor) : _anchor(anchor) {}

QWidget* AnchoredPanelRoute::buildPage(QWidget* parent, std::shared_ptr<Animation> animation,
                                       std::shared_ptr<Animation>) {
    _panel = buildPanel();
    auto* page = new AnchoredPage(parent, _panel, std::move(animation), this);
    _page = page;
    return page;
}

QRectF AnchoredPanelRoute::restingRect() const {
    const QSizeF size = _panel ? QSizeF(_panel->size()) : QSizeF();
    return {AnchoredPanelLayout{_anchor}.getPositionForChild({}, size), size};
}

QRect AnchoredPanelRoute::pageGeometry(QSize, QWidget* page) const {
    const QRectF rest = restingRect();
    // Without an animation the page stands at its final place. For a 200 px high panel, a curve
    // value of 0 gives a slide of -20 and a value of 1 gives 0.
    const double t = animationProxy() ? std::clamp(animationProxy()->value(), 0.0, 1.0) : 1.0;
    // From 10 % of the panel's height above its place down to its place.
    const double slide = -0.1 * rest.height() * (1.0 - fastOutSlowInCurve().valueForProgress(t));
    const int m = kShadowRoom;
    return {QPoint(static_cast<int>(std::lround(rest.left())) - m,
                   static_cast<int>(std::lround(rest.top() + slide)) - m),
            page->size()};
}

void AnchoredPanelRoute::close() {
    // pop() names no route, so the check keeps this call from closing another one.
    if (navigator() && isCurrent()) navigator()->pop();
}

}  // namespace quillon
