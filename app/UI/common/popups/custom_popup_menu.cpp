/*
 * Opens a menu beside an anchor widget on a secondary tap. _showMenu() stacks a click catcher, a
 * band inset by the horizontal margin and a host for the built content, then puts the catcher in
 * the overlay; _layoutMenu() measures the content and lets _menuLayout() choose its place. A press
 * outside, a controller change, a route pop and the destructor end in _hideMenu(), which does
 * nothing without an entry. _entry therefore tells whether the menu is open.
 */
#include "app/UI/common/popups/custom_popup_menu.h"

#include <QMouseEvent>
#include <QVBoxLayout>

#include "app/UI/common/buttons/my_material_button.h"
#include "app/UI/common/routes/modal_route.h"
#include "app/packages/platform/target_platform.h"
#include "engine/core/engine.h"

namespace quillon {

void CustomPopupMenuController::hideMenu() {
    _menuIsShowing = false;
    Q_EMIT changed();
}

// Works in band coordinates. The menu goes below the anchor unless it would pass the band's
// bottom: with a band height of 600, an anchor from 560 to 590, a margin of 10 and a content
// height of 100, the bottom would be 700, so the menu goes above at y 450.
MenuPlacement _menuLayout(QSizeF band, QRectF anchor, QSizeF content, double verticalMargin) {
    const double cw = content.width();
    const double ch = content.height();
    const double cx = anchor.x() + anchor.width() / 2;
    const double ty = anchor.y();
    const double by = ty + anchor.height();
    const bool above = by + verticalMargin + ch > band.height();
    int column = 1;
    // Centres the menu on the anchor unless that crosses a side. In a band 400 wide, a menu 100
    // wide centred on x 380 would reach 430, so column 2 puts it at 300.
    if (cx - cw / 2 < 0) {
        column = 0;
    } else if (cx + cw / 2 > band.width()) {
        column = 2;
    }
    const double xs[] = {0, cx - cw / 2, band.width() - cw};
    const double y = above ? ty - verticalMargin - ch : by + verticalMargin;
    // Values 0 to 2 are below and 3 to 5 above, each from left to right, so the enumerators must
    // keep that order.
    const auto position = static_cast<_MenuPosition>((above ? 3 : 0) + column);
    return {position, QPointF(xs[column], y)};
}

namespace {

// Takes every click that misses the menu and closes it.
class MenuCatcher : public QWidget {
  public:
    explicit MenuCatcher(std::function<void()> onOutside) : _onOutside(std::move(onOutside)) {
        setAttribute(Qt::WA_NoSystemBackground);
    }

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        event->accept();
        if (_onOutside) _onOutside();
    }

  private:
    std::function<void()> _onOutside;
};

// Holds the menu content; clicks on the menu stay with the menu.
class MenuContentHost : public QWidget {
  public:
    explicit MenuContentHost(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_NoSystemBackground);
    }

  protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    // The host has no layout, so it stretches its direct children to its own size here.
    void resizeEvent(QResizeEvent*) override {
        for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            w->setGeometry(rect());
        }
    }
};

}  // namespace

CustomPopupMenu::CustomPopupMenu(QWidget* anchor, std::function<QWidget*()> menuBuilder,
                                 Options options, QWidget* parent)
    : QWidget(parent), _anchor(anchor), _menuBuilder(std::move(menuBuilder)), _options(options) {
    if (_options.controller == nullptr) {
        _ownController = std::make_unique<CustomPopupMenuController>();
        _controller = _ownController.get();
    } else {
        _controller = _options.controller;
    }
    connect(_controller, &CustomPopupMenuController::changed, this, [this] { _updateView(); });

    MaterialButtonOptions buttonOptions;
    buttonOptions.padding = QMargins();
    buttonOptions.minWidth = 0;
    buttonOptions.height = 0;
    buttonOptions.onSecondaryTap = [this] { _showMenu(); };
    _button = new MyMaterialButton(
        anchor,
        [this] {
            if (_options.onTap) _options.onTap();
        },
        buttonOptions, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_button);
}

// The overlay entry and the pop guard hold callbacks to this object, so both must go before it
// does.
CustomPopupMenu::~CustomPopupMenu() {
    _hideMenu();
}

void CustomPopupMenu::_updateView() {
    _hideMenu();
}

void CustomPopupMenu::_showMenu() {
    Overlay* overlay = Overlay::of(this);
    if (overlay == nullptr || _entry) return;
    auto* layer = new MenuCatcher([this] { _hideMenu(); });
    _band = new QWidget(layer);
    _band->setAttribute(Qt::WA_NoSystemBackground);
    QWidget* built = _menuBuilder ? _menuBuilder() : nullptr;
    if (built) {
        _content = new MenuContentHost(_band);
        _contentSizeSource = built;
        built->setParent(_content);
        // setParent() hides the widget, so it has to be shown again.
        built->show();
    }
    _entry = std::make_unique<OverlayEntry>(layer, [this] { _layoutMenu(); });
    _overlay = overlay;
    overlay->insert(_entry.get());
    _layoutMenu();
    // A pop of the route holding the anchor closes the menu first (not on iOS).
    const bool iOS = engine::Engine::current() && TargetPlatform::GetInstance().isIOS();
    if (!iOS) {
        if (ModalRoute* route = ModalRoute::of(this)) {
            _guardRoute = route;
            _guardId = route->addPopGuard([this] { _hideMenu(); });
        }
    }
}

void CustomPopupMenu::_layoutMenu() {
    if (!_entry || !_band || !_entry->widget()) return;
    QWidget* layer = _entry->widget();
    const double margin = std::max(0.0, _options.horizontalMargin);
    const QSizeF bandSize(std::max(0.0, layer->width() - 2 * margin), layer->height());
    _band->setGeometry(QRectF(QPointF(margin, 0), bandSize).toRect());
    if (!_content) return;
    // Measures the built widget, as the host has no layout to derive a hint from, and then limits
    // the result to the band.
    const QSize natural = _contentSizeSource ? _contentSizeSource->sizeHint() : QSize();
    const QSize hint = natural.boundedTo(bandSize.toSize());
    const QPoint anchorTopLeft = mapTo(window(), QPoint(0, 0));
    // Moves the anchor from window to band coordinates: x 100 with a margin of 16 becomes 84.
    const QRectF anchor(QPointF(anchorTopLeft.x() - margin, anchorTopLeft.y()), QSizeF(size()));
    const MenuPlacement placement = _menuLayout(bandSize, anchor, QSizeF(hint), kVerticalMargin);
    _content->setGeometry(QRect(placement.topLeft.toPoint(), hint));
}

QRect CustomPopupMenu::menuGeometryInWindow() const {
    if (!_content) return {};
    return QRect(_content->mapTo(_content->window(), QPoint(0, 0)), _content->size());
}

void CustomPopupMenu::_hideMenu() {
    if (!_entry) return;
    if (_overlay) _overlay->remove(_entry.get());
    _entry.reset();
    if (_guardRoute) _guardRoute->removePopGuard(_guardId);
    _guardRoute = nullptr;
}

void CustomPopupMenu::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The menu is placed from the anchor's size, so an open one has to follow; with none open this
    // returns at once.
    _layoutMenu();
}

}  // namespace quillon
