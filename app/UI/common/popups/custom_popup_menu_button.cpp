/*
 * Turns mouse input on a wrapped child into callbacks and a popup menu. The press, release and
 * long-press handlers put the pointer into _tapPosition, call showButtonMenu() if the fixed tap
 * options allow it, and then reset _tapPosition to the configured offset. showButtonMenu() takes
 * its position from menuAnchor() first, so the opening has to happen between those two
 * assignments.
 */
#include "app/UI/common/popups/custom_popup_menu_button.h"

#include <QMouseEvent>
#include <QVBoxLayout>

#include "app/UI/common/routes/navigator.h"
#include "app/packages/platform/target_platform.h"
#include "engine/core/bound.h"
#include "engine/core/engine.h"

namespace quillon {

namespace {

constexpr double kDefaultElevation = 8;

bool longPressOpensMenu() {
    if (engine::Engine::current() == nullptr) return false;
    const TargetPlatform& platform = TargetPlatform::GetInstance();
    return platform.isAndroid() || platform.isIOS();
}

}  // namespace

// The tap members copy from _options, not from the moved-from parameter, so _options must stay
// declared before them in the class.
CustomPopupMenuButton::CustomPopupMenuButton(QWidget* child, Options options, QWidget* parent)
    : QWidget(parent),
      _options(std::move(options)),
      _isSecondaryTap(_options.isSecondaryTap),
      _isShowMenu(_options.isShowMenu),
      _customTap(_options.customTap),
      _customDoubleTap(_options.customDoubleTap),
      _customSecondaryTap(_options.customSecondaryTap),
      _dPopSize(_options.dPopSize),
      _child(child),
      _tapPosition(_options.offset) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (_child) layout->addWidget(_child);
    // The clicking hand only where a primary press opens something.
    if (!_isSecondaryTap) setCursor(Qt::PointingHandCursor);
    _longPress.setSingleShot(true);
    _longPress.setInterval(kLongPressMs);
    connect(&_longPress, &engine::Timer::timeout, this, [this] { onSecondaryTap(_longPressAt); });
}

// Pending menu results hold their own copy of this pointer, so they can still read the flag once
// the button is gone.
CustomPopupMenuButton::~CustomPopupMenuButton() {
    *_alive = false;
}

// The builder, selection callback, colour, shape and offset apply from the next opening; a changed
// dPopSize does not, as it was copied at construction.
void CustomPopupMenuButton::setOptions(Options options) {
    _options = std::move(options);
}

void CustomPopupMenuButton::mousePressEvent(QMouseEvent* event) {
    // The whole area answers, also where the child paints nothing.
    event->accept();
    if (event->button() == Qt::LeftButton) {
        if (_customTap) _customTap();
        _tapPosition = event->scenePosition();
        if (!_isSecondaryTap && _isShowMenu) showButtonMenu();
        _tapPosition = _options.offset;
        if (longPressOpensMenu()) {
            _longPressAt = event->scenePosition();
            _longPress.start();
        }
    } else if (event->button() == Qt::RightButton) {
        _secondaryDown = true;
    }
}

// The distance is the sum of both axes: 10 across and 9 down gives 19 and cancels, while 9 and 9
// gives 18 and does not.
void CustomPopupMenuButton::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    // A drag is no long press.
    if (_longPress.isActive() && (event->scenePosition() - _longPressAt).manhattanLength() > 18)
        _longPress.stop();
}

void CustomPopupMenuButton::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton) {
        _longPress.stop();
    } else if (event->button() == Qt::RightButton && _secondaryDown) {
        _secondaryDown = false;
        if (rect().contains(event->position().toPoint())) onSecondaryTap(event->scenePosition());
    }
}

// Qt sends the second press of a double click here instead of as a press. Other buttons are passed
// on, so a quick second right click still sets _secondaryDown and counts.
void CustomPopupMenuButton::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    if (_customDoubleTap) _customDoubleTap();
}

void CustomPopupMenuButton::onSecondaryTap(QPointF windowPos) {
    if (_customSecondaryTap) _customSecondaryTap();
    _tapPosition = windowPos;
    if (_isSecondaryTap && _isShowMenu) showButtonMenu();
    _tapPosition = _options.offset;
}

RelativeRect CustomPopupMenuButton::menuAnchor() const {
    if (_dPopSize) {
        // Right stays greater than left, so the menu's corner lands on the pointer.
        return {_tapPosition.x(), _tapPosition.y(), _tapPosition.x() + _dPopSize->width(),
                _tapPosition.y() + _dPopSize->height()};
    }
    // Without dPopSize, right and bottom are distances from the window's far edges. In a window
    // 800 wide, a button at x 100 and 50 wide with no offset gives left 100 and right 650.
    const QSizeF overlay = QSizeF(window()->size());
    const QPointF topLeft = QPointF(mapTo(window(), QPoint(0, 0))) + _options.offset;
    const QPointF bottomRight = topLeft + QPointF(width(), height());
    return {topLeft.x(), topLeft.y(), overlay.width() - bottomRight.x(),
            overlay.height() - bottomRight.y()};
}

void CustomPopupMenuButton::showButtonMenu() {
    const RelativeRect anchor = menuAnchor();
    MenuItemList items;
    if (_options.menuItemsBuilder) items = _options.menuItemsBuilder(this);
    if (items.empty()) return;
    engine::Future<QVariant> chosen =
        showMenu(this, kDefaultElevation, std::move(items), anchor, _options.shape, _options.color);
    // The flag is captured by value and tested before any member is touched.
    chosen.then([this, alive = _alive](const engine::Result<QVariant>& result) {
        // A choice that arrives after the button went away, or no choice, calls nothing.
        if (!*alive || !result.ok() || !result.value().isValid()) return;
        if (_options.onMenuSelected) _options.onMenuSelected(result.value());
    });
}

}  // namespace quillon
