#pragma once

#include <QColor>
#include <QMarginsF>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "app/UI/common/controls/click_tracker.h"
#include "app/UI/common/controls/my_controls.h"

class QLabel;

namespace quillon {

class MyIcon;
class MyInkWell;

// Hover highlighting: each control keeps its hover state (a current colour or a hovering flag), set
// when the pointer enters and cleared when it leaves. Owners change the colours through setColors,
// as a rebuild with new colours would.

struct HoverLightContainerOptions {
    std::optional<double> width;
    std::optional<double> height;
    QMarginsF padding;
    Qt::Alignment alignment = Qt::AlignCenter;
    std::function<void()> onTap;
    std::function<void(bool)> onHover;
    QString key;
};

// A box (corner radius 4) filled with the hover colour while the pointer is over it, else with the
// normal colour. With onTap or onHover it is a pressable ink surface; without them it only changes
// colour.
class HoverLightContainer : public QWidget {
  public:
    using Options = HoverLightContainerOptions;

    HoverLightContainer(QWidget* child, QColor hoverColor, QColor normalColor, Options options = {},
                        QWidget* parent = nullptr);

    bool hovering() const { return _hovering; }
    QColor currentColor() const { return _hovering ? _hoverColor : _normalColor; }
    // Takes effect at once.
    void setColors(QColor hoverColor, QColor normalColor);
    MyContainer* box() const { return _box; }
    // Null when the box is not pressable.
    MyInkWell* inkWell() const { return _ink; }

  protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    class Box;
    void _setHovering(bool value);
    QColor _hoverColor;
    QColor _normalColor;
    bool _hovering = false;
    MyContainer* _box = nullptr;
    MyInkWell* _ink = nullptr;
};

// An icon glyph in the hover colour while the pointer is over it, else in the normal colour. The
// current colour is taken from the colours only on entering and leaving.
class HoverLightIcon : public QWidget {
  public:
    HoverLightIcon(QColor hoverColor, QColor normalColor, char32_t glyph, double size,
                   std::function<void()> onTap = {}, QWidget* parent = nullptr);

    QColor curColor() const { return _curColor; }
    // The current colour stays until the next enter or leave.
    void setColors(QColor hoverColor, QColor normalColor);
    MyIcon* icon() const { return _icon; }

  protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void _setColor(QColor color);
    QColor _hoverColor;
    QColor _normalColor;
    QColor _curColor;
    std::function<void()> _onTap;
    MyIcon* _icon;
    ClickTracker _click;
};

// A glyph (16, scaled), a gap of 6 and a label at the given font size (not scaled), both in the
// current colour. With a tap callback the row is a pressable ink surface.
class HoverLightIconText : public QWidget {
  public:
    HoverLightIconText(QColor hoverColor, QColor normalColor, char32_t glyph, const QString& text,
                       double fontSize, double iconSize = 16, std::function<void()> onTap = {},
                       QWidget* parent = nullptr);

    QColor curColor() const { return _curColor; }
    void setColors(QColor hoverColor, QColor normalColor);
    MyIcon* icon() const { return _icon; }
    QLabel* label() const { return _label; }
    MyInkWell* inkWell() const { return _ink; }

  protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    void _setColor(QColor color);
    QColor _hoverColor;
    QColor _normalColor;
    QColor _curColor;
    MyIcon* _icon;
    QLabel* _label;
    MyInkWell* _ink = nullptr;
};

// A picture of the image pack tinted in one colour, in a box of the given size and padding
// (scaled). While the pointer is over it the picture takes the hover colour: owners pass a brighter
// variant of the same colour. Not pressable.
class HoverLightImage : public MyContainer {
  public:
    HoverLightImage(QColor hoverColor, QColor color, std::string path, double width, double height,
                    double padding, QWidget* parent = nullptr);

    bool hovering() const { return _hovering; }
    QColor currentColor() const { return _hovering ? _hoverColor : _color; }

  protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

    void paintEvent(QPaintEvent* event) override;

  private:
    QColor _hoverColor;
    QColor _color;
    std::string _path;
    bool _hovering = false;
};

struct MyIconButtonOptions {
    // A ready control, shown as it is (no colour or size applied).
    QWidget* icon = nullptr;
    std::optional<char32_t> iconD;
    // Absent: the icon covers the whole button.
    std::optional<double> iconSize;
    std::optional<QColor> iconNomalColor;
    std::optional<QColor> iconHoverColor;
    std::optional<double> borderRadius;
    QString key;
};

// An icon button: a box of width x height (scaled) filled with the normal or hover background and
// rounded by borderRadius, holding a ready control, a glyph or, with neither, the pack's fallback
// picture tinted with the icon colour. A missing icon colour draws the icon in red.
class MyIconButton : public QWidget {
  public:
    using Options = MyIconButtonOptions;
    // Drawn when no icon colour is given.
    static constexpr QRgb kMissingIconColor = 0xFFF44336;

    MyIconButton(double height, double width, QColor hoverColor, QColor nomalColor,
                 std::function<void()> onTap, Options options = {}, QWidget* parent = nullptr);

    bool hovering() const { return _hovering; }
    QColor backgroundColor() const;
    QColor iconColor() const;
    // Where the glyph or picture is drawn, in the button's coordinates.
    QRectF iconRect() const;
    // Takes effect at once.
    void setColors(QColor hoverColor, QColor nomalColor);
    void setOnTap(std::function<void()> onTap) { _onTap = std::move(onTap); }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void _setHovering(bool value);
    void _placeIconControl();
    double _width;
    double _height;
    QColor _hoverColor;
    QColor _nomalColor;
    std::function<void()> _onTap;
    Options _options;
    QPointer<QWidget> _iconControl;
    bool _hovering = false;
    ClickTracker _click;
};

}  // namespace quillon
