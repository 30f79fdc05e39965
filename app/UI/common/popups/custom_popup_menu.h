#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>

namespace quillon {

class OverlayEntry;
class MyMaterialButton;

// Lets the owner close an anchored menu; it can never open one.
class CustomPopupMenuController : public QObject {
    Q_OBJECT

  public:
    bool menuIsShowing() const { return _menuIsShowing; }
    void hideMenu();

  Q_SIGNALS:
    void changed();

  private:
    friend class CustomPopupMenu;
    bool _menuIsShowing = false;
};

enum class _MenuPosition { bottomLeft, bottomCenter, bottomRight, topLeft, topCenter, topRight };

// Where the menu's content goes inside the centred band (coordinates of the band).
struct MenuPlacement {
    _MenuPosition position;
    QPointF topLeft;
};
MenuPlacement _menuLayout(QSizeF band, QRectF anchor, QSizeF content, double verticalMargin);

// Wraps an anchor so that a right click opens a menu beside it in the window's overlay; a left
// click goes to the tap callback. A click outside the menu, the controller, a pop of the route
// holding the anchor, or the anchor's removal close it.
class CustomPopupMenu : public QWidget {
    Q_OBJECT

  public:
    struct Options {
        CustomPopupMenuController* controller = nullptr;
        std::function<void()> onTap;
        double horizontalMargin = 10.0;
    };
    static constexpr double kVerticalMargin = -30.0;

    CustomPopupMenu(QWidget* anchor, std::function<QWidget*()> menuBuilder, Options options,
                    QWidget* parent = nullptr);
    CustomPopupMenu(QWidget* anchor, std::function<QWidget*()> menuBuilder,
                    QWidget* parent = nullptr)
        : CustomPopupMenu(anchor, std::move(menuBuilder), Options{}, parent) {}
    ~CustomPopupMenu() override;

    bool isMenuShowing() const { return _entry != nullptr; }
    // The menu's content while it is open, in window coordinates.
    QWidget* menuContent() const { return _content; }
    QRect menuGeometryInWindow() const;
    MyMaterialButton* button() const { return _button; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void _showMenu();
    void _hideMenu();
    void _updateView();
    void _layoutMenu();

    QPointer<QWidget> _anchor;
    std::function<QWidget*()> _menuBuilder;
    Options _options;
    std::unique_ptr<CustomPopupMenuController> _ownController;
    QPointer<CustomPopupMenuController> _controller;
    MyMaterialButton* _button = nullptr;
    std::unique_ptr<OverlayEntry> _entry;
    QPointer<QWidget> _content;
    QPointer<QWidget> _contentSizeSource;
    QPointer<QWidget> _band;
    class Route* _guardRoute = nullptr;
    QPointer<class Overlay> _overlay;
    int _guardId = 0;
};

}  // namespace quillon
