/*
 * Opens a popup menu as a route over a window's content. showMenu pushes the route, which hands
 * its entries to a menu widget and computes where that widget goes. The timeline turns one
 * animation value into card growth, surface opacity and staggered entry opacities, which the
 * widget applies on each tick. Entry resizes travel back through the widget's event filter to the
 * route, which asks for a new page layout. The widget is larger than the visible card by a shadow
 * margin on every side, so geometry code has to add or strip that margin.
 */
#include "app/UI/common/routes/popup_menu_route.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/PCData/log_utils.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/generated/l10n.h"
#include "app/packages/platform/target_platform.h"

namespace quillon {

namespace {

// These are unscaled sizes; they go through UiScale where they are used.
constexpr double kScreenPadding = 8;
constexpr double kMinWidth = 112;
constexpr double kMaxWidth = 1120;
constexpr double kVerticalPadding = 8;

// Maps t within [begin, end] to 0..1 and clamps outside it: interval(0.5, 0.25, 0.75) is 0.5. An
// empty span becomes a step at `end`, which also avoids dividing by zero.
double interval(double t, double begin, double end) {
    if (end <= begin) return t >= end ? 1.0 : 0.0;
    return std::clamp((t - begin) / (end - begin), 0.0, 1.0);
}

// Linear while opening; while closing the menu stays fully shown for the first third.
class MenuRouteAnimation : public Animation {
  public:
    explicit MenuRouteAnimation(std::shared_ptr<Animation> parent) : _parent(std::move(parent)) {
        _valueId = _parent->addListener([this] { notifyListeners(); });
        _statusId =
            _parent->addStatusListener([this](AnimationStatus s) { notifyStatusListeners(s); });
    }
    // The parent is shared and may live longer, and its listeners capture this object, so they
    // must be unregistered here.
    ~MenuRouteAnimation() override {
        _parent->removeListener(_valueId);
        _parent->removeStatusListener(_statusId);
    }
    double value() const override {
        const double v = _parent->value();
        // In reverse, a parent value of 1 or 0.67 still gives 1, and 0.33 gives about 0.5.
        return _parent->status() == AnimationStatus::reverse ? interval(v, 0, 2.0 / 3.0) : v;
    }
    AnimationStatus status() const override { return _parent->status(); }

  private:
    std::shared_ptr<Animation> _parent;
    int _valueId = 0;
    int _statusId = 0;
};

}  // namespace

// The room left for the card after the screen margin and padding on both sides, never negative in
// a tiny window. With a margin of 8 and no padding, 400 x 300 leaves 384 x 284.
QSizeF _PopupMenuRouteLayout::getConstraintsForChild(QSizeF overlay) const {
    const double m = UiScale::pxF(kScreenPadding);
    return {std::max(0.0, overlay.width() - 2 * m - padding.left() - padding.right()),
            std::max(0.0, overlay.height() - 2 * m - padding.top() - padding.bottom())};
}

// Anchors the card on the side with the larger inset, then pushes it back inside the margins. The
// size passed in should already fit getConstraintsForChild; a larger card would be moved past the
// near edge by the far-edge correction.
QPointF _PopupMenuRouteLayout::getPositionForChild(QSizeF overlay, QSizeF child) const {
    const double m = UiScale::pxF(kScreenPadding);
    double y = position.top;
    double x;
    if (position.left > position.right) {
        // The anchor is nearer the right edge, so right edges line up: overlay width 800, left
        // 700, right 60 and a card 200 wide give x = 540.
        x = overlay.width() - position.right - child.width();
    } else if (position.left < position.right) {
        x = position.left;
    } else {
        // Equal insets favour neither side, so the reading direction decides.
        x = textDirection == Qt::RightToLeft ? overlay.width() - position.right - child.width()
                                             : position.left;
    }
    if (x < m + padding.left()) {
        x = m + padding.left();
    } else if (x + child.width() > overlay.width() - m - padding.right()) {
        x = overlay.width() - child.width() - m - padding.right();
    }
    // Only the top inset sets the height. With overlay height 600, top 500, a card 200 high and a
    // margin of 8, the card would end at 700, so y becomes 392.
    if (y < m + padding.top()) {
        y = m + padding.top();
    } else if (y + child.height() > overlay.height() - m - padding.bottom()) {
        y = overlay.height() - child.height() - m - padding.bottom();
    }
    return {x, y};
}

bool _PopupMenuRouteLayout::shouldRelayout(const _PopupMenuRouteLayout& old) const {
    return position != old.position || textDirection != old.textDirection ||
           itemSizes != old.itemSizes || padding != old.padding;
}

// Each entry starts one unit after the previous one and fades for 1.5 units. With 3 entries a unit
// is 1/4.5, so the first fades over about 0.22 to 0.56 and the last over 0.67 to 1. The cap keeps
// rounding from pushing the end past 1.
double _PopupMenuTimeline::itemOpacity(int index, double t) const {
    const double u = unit();
    return interval(t, (index + 1) * u, std::min(1.0, (index + 2.5) * u));
}

double _PopupMenuTimeline::surfaceOpacity(double t) const {
    return interval(t, 0, 1.0 / 3.0);
}

double _PopupMenuTimeline::widthFactor(double t) const {
    return interval(t, 0, unit());
}

// Full height comes after `count` units, about 0.67 for 3 entries. With no entries the span is
// empty and the factor is 1 from the start.
double _PopupMenuTimeline::heightFactor(double t) const {
    return interval(t, 0, count * unit());
}

// _itemSizes takes its length from the member _items, not from the moved parameter, so _items must
// stay declared before it.
_PopupMenuRoute::_PopupMenuRoute(RelativeRect position,
                                 std::vector<std::unique_ptr<CustomPopupMenuItem>> items,
                                 double elevation, QString semanticLabel, QString barrierLabel,
                                 MenuShape shape, QColor color)
    : _position(position),
      _items(std::move(items)),
      _itemSizes(_items.size()),
      _elevation(elevation),
      _semanticLabel(std::move(semanticLabel)),
      _barrierLabel(std::move(barrierLabel)),
      _shape(shape),
      _color(color) {}

_PopupMenuRoute::~_PopupMenuRoute() = default;

// Wrapping the base animation here gives the page the delayed closing fade without changing the
// timeline.
std::shared_ptr<Animation> _PopupMenuRoute::createAnimation() {
    return std::make_shared<MenuRouteAnimation>(TransitionRoute::createAnimation());
}

// Ownership of the entries passes to the menu, so they are available for one build only.
// _itemSizes keeps its length, as the menu goes on reporting by index.
QWidget* _PopupMenuRoute::buildPage(QWidget* parent, std::shared_ptr<Animation> animation,
                                    std::shared_ptr<Animation>) {
    auto* menu =
        new _PopupMenu(this, std::move(_items), std::move(animation), _shape, _color, parent);
    menu->setAccessibleName(_semanticLabel);
    _items.clear();
    _menu = menu;
    return menu;
}

_PopupMenu* _PopupMenuRoute::menu() const {
    return _menu;
}

// Places the card first and then widens the result by the shadow margin, so the card and not its
// shadow sits at the anchor. A 200 x 120 card at (540, 40) with a margin of 8 gives a page of 216
// x 136 at (532, 32).
QRect _PopupMenuRoute::pageGeometry(QSize area, QWidget* page) const {
    auto* menu = qobject_cast<_PopupMenu*>(page);
    if (menu == nullptr) return PopupRoute::pageGeometry(area, page);
    _PopupMenuRouteLayout layout{_position, _itemSizes, page->layoutDirection(), {}};
    const QSize surface = menu->surfaceSize(layout.getConstraintsForChild(QSizeF(area)).toSize());
    const QPointF at = layout.getPositionForChild(QSizeF(area), QSizeF(surface));
    const int m = menu->shadowMargin();
    return QRect(QPoint(std::lround(at.x()), std::lround(at.y())), surface).adjusted(-m, -m, m, m);
}

void _PopupMenuRoute::reportItemSize(int index, QSizeF size) {
    if (index < 0 || index >= static_cast<int>(_itemSizes.size())) return;
    // Stopping on an unchanged size keeps a relayout from triggering itself: placing the page can
    // resize entries, which report here again.
    if (_itemSizes[index] == size) return;
    _itemSizes[index] = size;
    if (scope()) scope()->relayoutPage();
}

_PopupMenu::_PopupMenu(_PopupMenuRoute* route,
                       std::vector<std::unique_ptr<CustomPopupMenuItem>> items,
                       std::shared_ptr<Animation> animation, MenuShape shape, QColor color,
                       QWidget* parent)
    : QWidget(parent),
      _route(route),
      _animation(std::move(animation)),
      _shape(shape),
      _color(color) {
    setAttribute(Qt::WA_NoSystemBackground);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setAttribute(Qt::WA_NoSystemBackground);
    scroll->viewport()->setAutoFillBackground(false);
    _body = new QWidget;
    _body->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(_body);
    const int pad = UiScale::px(kVerticalPadding);
    column->setContentsMargins(0, pad, 0, pad);
    column->setSpacing(0);
    // The layout makes each entry a child of _body, so Qt deletes it from then on. _items and
    // _opacities grow together, and the index is the one used for reportItemSize.
    for (auto& item : items) {
        CustomPopupMenuItem* raw = item.release();
        column->addWidget(raw);
        raw->installEventFilter(this);
        _items.push_back(raw);
        _opacities.push_back(0);
    }
    column->addStretch();
    scroll->setWidget(_body);
    // The scroll area gives its content a background of its own; the card paints the menu's.
    _body->setAutoFillBackground(false);
    _scroll = scroll;
    if (_animation) _listenerId = _animation->addListener([this] { _applyAnimation(); });
    // Applies the current value at once, so entries don't show at full opacity before the first
    // tick.
    _applyAnimation();
}

_PopupMenu::~_PopupMenu() {
    if (_animation) _animation->removeListener(_listenerId);
}

// The elevation doubles as the shadow's reach; a negative one counts as zero.
int _PopupMenu::shadowMargin() const {
    return UiScale::px(std::max(0.0, _route ? _route->elevation() : 8.0));
}

QRect _PopupMenu::surfaceRect() const {
    const int m = shadowMargin();
    return rect().adjusted(m, m, -m, -m);
}

// As wide as the widest entry, within the scaled minimum and maximum. The constraints are applied
// last, so a narrow window wins over the minimum width; content taller than the result scrolls.
QSize _PopupMenu::surfaceSize(QSize constraints) const {
    int widest = 0;
    for (CustomPopupMenuItem* item : _items)
        widest = std::max(widest, item->sizeHint().width());
    const int width = std::clamp(widest, UiScale::px(kMinWidth), UiScale::px(kMaxWidth));
    const int height = _body->sizeHint().height();
    return QSize(width, height).boundedTo(constraints);
}

double _PopupMenu::itemOpacity(int index) const {
    if (index < 0 || index >= static_cast<int>(_opacities.size())) return 0;
    return _opacities[index];
}

// Recomputes everything that depends on the animation value or the widget's size, so both ticks
// and resizes call it.
void _PopupMenu::_applyAnimation() {
    const double t = _animation ? _animation->value() : 1.0;
    const _PopupMenuTimeline timeline{static_cast<int>(_items.size())};
    _surfaceOpacity = timeline.surfaceOpacity(t);
    _growth = {timeline.widthFactor(t), timeline.heightFactor(t)};
    for (std::size_t i = 0; i < _items.size(); ++i) {
        // In long menus entries start while the card is still fading, so the two opacities
        // multiply. With 10 entries at t = 0.2 the card is at 0.6 and the first entry at about
        // 0.87, giving 0.52.
        const double opacity = timeline.itemOpacity(static_cast<int>(i), t) * _surfaceOpacity;
        _opacities[i] = opacity;
        // An opacity effect only while the entry fades: a resting entry paints directly.
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(_items[i]->graphicsEffect());
        if (opacity >= 1.0) {
            // Setting a null effect also deletes the old one.
            if (effect) _items[i]->setGraphicsEffect(nullptr);
        } else {
            if (effect == nullptr) {
                effect = new QGraphicsOpacityEffect(_items[i]);
                _items[i]->setGraphicsEffect(effect);
            }
            effect->setOpacity(opacity);
        }
    }
    const QRect surface = surfaceRect();
    if (_growth.width() >= 1 && _growth.height() >= 1) {
        clearMask();
    } else {
        // The card grows from its top end corner; the shadow margin grows with it.
        const int w = static_cast<int>(std::ceil(surface.width() * _growth.width()));
        const int h = static_cast<int>(std::ceil(surface.height() * _growth.height()));
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // QRect::right() is the last pixel inside, hence the + 1. For a surface with left 8 and
        // width 200, a grown width of 50 starts at x = 158 and ends on pixel 207.
        QRect grown(rtl ? surface.left() : surface.right() + 1 - w, surface.top(), w, h);
        const int m = shadowMargin();
        grown = grown.adjusted(-m, -m, m, m).intersected(rect());
        // An empty region would mean no mask and show the whole widget, so a pixel outside the
        // widget stands for "nothing visible".
        setMask(w > 0 && h > 0 ? QRegion(grown) : QRegion(-1, -1, 1, 1));
    }
    update();
}

void _PopupMenu::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The scroll area covers the card only, leaving the shadow margin to paintEvent and
    // mousePressEvent.
    _scroll->setGeometry(surfaceRect());
    _applyAnimation();
}

// Only observes: entry resizes are reported with their index, and the event then continues as
// usual.
bool _PopupMenu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && _route) {
        auto it = std::find(_items.begin(), _items.end(), watched);
        if (it != _items.end())
            _route->reportItemSize(static_cast<int>(it - _items.begin()), QSizeF((*it)->size()));
    }
    return QWidget::eventFilter(watched, event);
}

void _PopupMenu::mousePressEvent(QMouseEvent* event) {
    // Accepting the press keeps it from passing on to the parent widget.
    event->accept();
    // The shadow around the card is outside the menu.
    if (!surfaceRect().contains(event->position().toPoint()) && _route && _route->navigator() &&
        _route->isCurrent()) {
        // Reached only while this route is current, so a press here cannot pop a route opened
        // above the menu.
        _route->navigator()->maybePop();
    }
}

void _PopupMenu::paintEvent(QPaintEvent*) {
    if (_surfaceOpacity <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(_surfaceOpacity);
    const QRectF card = QRectF(surfaceRect());
    const double radius = UiScale::pxF(_shape.radius);
    const int m = shadowMargin();
    // A soft shadow below the card, deeper with the elevation.
    painter.setPen(Qt::NoPen);
    // Draws from the widest ring inwards, so the overlapping layers are darkest next to the card.
    // Each ring reaches half its spread sideways, a quarter upwards and all of it downwards, so
    // the lowest edge ends exactly at the margin. Alpha is 3 for a margin of 8 and never drops
    // below 1.
    for (int i = m; i >= 1; --i) {
        const double spread = i;
        QColor shade(0, 0, 0, std::max(1, 28 / std::max(1, m)));
        painter.setBrush(shade);
        painter.drawRoundedRect(card.adjusted(-spread / 2, -spread / 4, spread / 2, spread),
                                radius + spread / 2, radius + spread / 2);
    }
    QPainterPath outline;
    outline.addRoundedRect(card, radius, radius);
    painter.fillPath(outline, _color);
    if (_shape.borderWidth > 0 && _shape.borderColor.alpha() > 0) {
        const double w = UiScale::pxF(_shape.borderWidth);
        QPainterPath border;
        // The pen is centred on its path, so an inset of half its width keeps the border inside
        // the card.
        border.addRoundedRect(card.adjusted(w / 2, w / 2, -w / 2, -w / 2), radius, radius);
        painter.setPen(QPen(_shape.borderColor, w));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(border);
    }
}

engine::Future<QVariant> showMenu(QWidget* context, double elevation,
                                  std::vector<std::unique_ptr<CustomPopupMenuItem>> items,
                                  RelativeRect position, MenuShape shape, QColor color) {
    Navigator* navigator = Navigator::of(context);
    // Without a navigator or entries the future is ready at once with an invalid value, which
    // callers see as a menu closed without a choice.
    if (navigator == nullptr || items.empty()) {
        if (navigator == nullptr) LogUtils::e("showMenu: no window for the menu");
        return engine::Future<QVariant>::ready(QVariant());
    }
    // The toolkit names the menu for screen readers everywhere but on Apple systems.
    const TargetPlatform& platform = TargetPlatform::GetInstance();
    const QString semanticLabel = platform.isIOS() || platform.isMacOS()
                                      ? QString()
                                      : S().lookup("popupMenuLabel", QStringLiteral("Popup menu"));
    const QString barrierLabel = S().lookup("modalBarrierDismissLabel", QStringLiteral("Dismiss"));
    return navigator->push(std::make_unique<_PopupMenuRoute>(
        position, std::move(items), elevation, semanticLabel, barrierLabel, shape, color));
}

}  // namespace quillon
