#pragma once

#include <QColor>
#include <QMarginsF>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QVariant>
#include <QWidget>
#include <memory>
#include <vector>

#include "app/UI/common/popups/custom_popup_menu_item.h"
#include "app/UI/common/routes/popup_route.h"
#include "engine/async/future.h"

namespace quillon {

// Insets from the overlay's left, top, right and bottom edges.
struct RelativeRect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    bool operator==(const RelativeRect&) const = default;
};

// The menu's outline: a rounded rectangle with a thin border.
struct MenuShape {
    double radius = 4;
    double borderWidth = 0.5;
    QColor borderColor = Qt::transparent;
};

// Where the menu goes in the overlay for an anchor; sizes in logical pixels of the window.
struct _PopupMenuRouteLayout {
    RelativeRect position;
    std::vector<QSizeF> itemSizes;
    Qt::LayoutDirection textDirection = Qt::LeftToRight;
    QMarginsF padding;

    QSizeF getConstraintsForChild(QSizeF overlay) const;
    QPointF getPositionForChild(QSizeF overlay, QSizeF child) const;
    bool shouldRelayout(const _PopupMenuRouteLayout& old) const;
};

// The opening of a menu of n entries over the route's animation value t.
struct _PopupMenuTimeline {
    int count;
    double unit() const { return 1.0 / (count + 1.5); }
    double itemOpacity(int index, double t) const;
    double surfaceOpacity(double t) const;
    double widthFactor(double t) const;
    double heightFactor(double t) const;
};

class _PopupMenu;

// The route a popup menu lives in while it is open: 100 ms in, a faster fade out, an invisible
// barrier that closes it on a click outside.
class _PopupMenuRoute : public PopupRoute {
  public:
    _PopupMenuRoute(RelativeRect position, std::vector<std::unique_ptr<CustomPopupMenuItem>> items,
                    double elevation, QString semanticLabel, QString barrierLabel, MenuShape shape,
                    QColor color);
    ~_PopupMenuRoute() override;

    static constexpr int kTransitionMs = 100;

    int transitionDuration() const override { return kTransitionMs; }
    bool barrierDismissible() const override { return true; }
    QColor barrierColor() const override { return Qt::transparent; }
    QString barrierLabel() const override { return _barrierLabel; }
    QWidget* buildPage(QWidget* parent, std::shared_ptr<Animation> animation,
                       std::shared_ptr<Animation> secondaryAnimation) override;
    QRect pageGeometry(QSize area, QWidget* page) const override;

    const RelativeRect& position() const { return _position; }
    const std::vector<QSizeF>& itemSizes() const { return _itemSizes; }
    double elevation() const { return _elevation; }
    const QString& semanticLabel() const { return _semanticLabel; }
    _PopupMenu* menu() const;
    // An entry reports its size after each layout; a change places the menu again.
    void reportItemSize(int index, QSizeF size);

  protected:
    std::shared_ptr<Animation> createAnimation() override;

  private:
    RelativeRect _position;
    std::vector<std::unique_ptr<CustomPopupMenuItem>> _items;
    std::vector<QSizeF> _itemSizes;
    double _elevation;
    QString _semanticLabel;
    QString _barrierLabel;
    MenuShape _shape;
    QColor _color;
    QPointer<_PopupMenu> _menu;
};

// The menu body: entries stacked on a card that grows from its top end corner as it opens.
class _PopupMenu : public QWidget {
    Q_OBJECT

  public:
    _PopupMenu(_PopupMenuRoute* route, std::vector<std::unique_ptr<CustomPopupMenuItem>> items,
               std::shared_ptr<Animation> animation, MenuShape shape, QColor color,
               QWidget* parent = nullptr);
    ~_PopupMenu() override;

    // The card's size within `constraints` (the page adds a margin for the shadow).
    QSize surfaceSize(QSize constraints) const;
    int shadowMargin() const;
    QRect surfaceRect() const;
    const std::vector<CustomPopupMenuItem*>& items() const { return _items; }
    double surfaceOpacity() const { return _surfaceOpacity; }
    double itemOpacity(int index) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void _applyAnimation();

    _PopupMenuRoute* _route;
    std::shared_ptr<Animation> _animation;
    int _listenerId = 0;
    MenuShape _shape;
    QColor _color;
    QWidget* _scroll = nullptr;
    QWidget* _body = nullptr;
    std::vector<CustomPopupMenuItem*> _items;
    std::vector<double> _opacities;
    double _surfaceOpacity = 0;
    QSizeF _growth{0, 0};
};

// Opens a menu of `items` at `position` in the navigator of `context`; completes with the chosen
// entry's value, or an invalid value when the menu closed without a choice.
engine::Future<QVariant> showMenu(QWidget* context, double elevation,
                                  std::vector<std::unique_ptr<CustomPopupMenuItem>> items,
                                  RelativeRect position, MenuShape shape, QColor color);

}  // namespace quillon
