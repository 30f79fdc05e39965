#pragma once

#include <QColor>
#include <QMargins>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/UI/common/popups/custom_popup_menu_item.h"
#include "app/UI/common/routes/popup_menu_route.h"
#include "engine/core/bound.h"

namespace quillon {

using MenuItemList = std::vector<std::unique_ptr<CustomPopupMenuItem>>;

struct CustomPopupMenuButtonOptions {
    // Builds the entries each time the menu opens; an empty list opens nothing.
    std::function<MenuItemList(QWidget* context)> menuItemsBuilder;
    std::function<void(const QVariant& value)> onMenuSelected;
    QColor color;
    MenuShape shape;
    // True: a right click opens the menu; false: the primary press does.
    bool isSecondaryTap = true;
    // False: taps only run the callbacks.
    bool isShowMenu = true;
    std::function<void()> customTap;
    std::function<void()> customDoubleTap;
    std::function<void()> customSecondaryTap;
    // When given, the menu opens with its corner at the pointer.
    std::optional<QSizeF> dPopSize;
    QPointF offset;
    // Accepted for callers; neither has an effect.
    QMargins padding{8, 8, 8, 8};
    QString tooltip;
};

// A child that opens a menu of entries and reports the chosen value; it also passes single,
// double and secondary taps to the caller. The tap options are fixed when it is made.
class CustomPopupMenuButton : public QWidget {
    Q_OBJECT

  public:
    using Options = CustomPopupMenuButtonOptions;
    static constexpr int kLongPressMs = 500;

    CustomPopupMenuButton(QWidget* child, Options options, QWidget* parent = nullptr);
    ~CustomPopupMenuButton() override;

    // A rebuild with new options; the tap options keep their first values.
    void setOptions(Options options);
    const Options& options() const { return _options; }
    bool isSecondaryTap() const { return _isSecondaryTap; }
    QWidget* child() const { return _child; }

    void showButtonMenu();
    // The secondary tap at a position in window coordinates.
    void onSecondaryTap(QPointF windowPos);
    // The anchor the menu would open at now.
    RelativeRect menuAnchor() const;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    Options _options;
    // Taken from the first options only.
    bool _isSecondaryTap;
    bool _isShowMenu;
    std::function<void()> _customTap;
    std::function<void()> _customDoubleTap;
    std::function<void()> _customSecondaryTap;
    std::optional<QSizeF> _dPopSize;

    QPointer<QWidget> _child;
    QPointF _tapPosition;
    bool _secondaryDown = false;
    engine::Timer _longPress;
    QPointF _longPressAt;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace quillon
