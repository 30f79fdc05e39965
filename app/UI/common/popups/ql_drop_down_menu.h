#pragma once

#include <QColor>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "app/UI/common/controls/click_tracker.h"
#include "app/UI/common/routes/popup_route.h"

namespace quillon {

struct QlDropDownMenuOptions {
    // False makes the box a read-only display: no arrow, no list, no click cursor.
    bool bTouch = true;
    // Corner radius of the box; square corners when absent.
    std::optional<double> fCircular;
    // Fill of the opened list; the skin's panel colour when absent.
    std::optional<QColor> tBgColor;
};

// Where the list goes: its top-left at the button's left edge, one pixel below its bottom,
// whatever room the window has; the list keeps its own size.
struct _DropDownMenuRouteLayout {
    QRectF buttonRect;
    double left = 0;

    QPointF getPositionForChild(QSizeF size, QSizeF childSize) const;
};

// The opened list of a QlDropDownMenu: one 32-high row per item in the framed panel, growing
// from no height to the list height over as many milliseconds as the list is high.
class _DropDownMenuRoute : public PopupRoute {
  public:
    _DropDownMenuRoute(QRectF buttonRect, double left, double listHeight, QStringList items,
                       std::optional<QColor> tBgColor, std::function<void(int)> onSelected);

    int transitionDuration() const override { return static_cast<int>(_listHeight); }
    bool barrierDismissible() const override { return true; }
    QColor barrierColor() const override { return Qt::transparent; }
    QWidget* buildPage(QWidget* parent, std::shared_ptr<Animation> animation,
                       std::shared_ptr<Animation> secondaryAnimation) override;
    QRect pageGeometry(QSize area, QWidget* page) const override;

    const QStringList& items() const { return _items; }
    // The framed panel that holds the rows (its own size, without the room for its shadow).
    QWidget* panel() const { return _panel; }
    // Picks row i: the list closes first, then the owner hears the index.
    void select(int index);

  private:
    QRectF _buttonRect;
    double _left;
    double _listHeight;
    QStringList _items;
    std::optional<QColor> _tBgColor;
    std::function<void(int)> _onSelected;
    QPointer<QWidget> _panel;
};

// The one-line selector: a framed box showing the selected item and a drop-down arrow; a click
// opens the list of all items just below it, and a pick reports the item's index. The owner
// keeps the selection and gives the new index back (setSelectedIndex).
class QlDropDownMenu : public QWidget {
  public:
    using Options = QlDropDownMenuOptions;
    static constexpr const char* kNoText = "---";

    QlDropDownMenu(QColor bgColor, std::function<void(int)> onChanged, double listHeight,
                   int selectedIndex, QStringList items, QColor borderColor, Options options = {},
                   QWidget* parent = nullptr);
    // An open list goes with the box: its picks would reach an owner that is gone.
    ~QlDropDownMenu() override;

    // An index outside the items keeps the text shown before ("---" at first).
    void setSelectedIndex(int index);
    void setItems(QStringList items, int selectedIndex);
    const QString& shownText() const { return _shownText; }
    // The font size the shown text is drawn at, after shrinking to fit.
    double shownFontSize() const;
    bool hasArrow() const { return _options.bTouch; }
    // The open list, null while closed.
    _DropDownMenuRoute* route() const;
    // The framed box inside the margin.
    QRectF boxRect() const;

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void _open();
    QRectF _textRect() const;
    QColor _bgColor;
    std::function<void(int)> _onChanged;
    double _listHeight;
    int _selectedIndex;
    QStringList _items;
    QColor _borderColor;
    Options _options;
    QString _shownText = QString::fromLatin1(kNoText);
    _DropDownMenuRoute* _route = nullptr;
    QPointer<Navigator> _navigator;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    ClickTracker _click;
};

}  // namespace quillon
