#pragma once

#include <QColor>
#include <QMargins>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <optional>

#include "app/UI/common/buttons/my_ink_well.h"

namespace quillon {

struct RawMaterialButtonConfig {
    std::function<void()> onPressed;
    std::function<void()> onSecondaryTap;
    std::function<void(bool)> onHover;
    std::function<Qt::CursorShape(InkCursorStates)> mouseCursor;
    QColor textColor;
    QColor disabledTextColor;
    std::optional<QColor> fillColor;
    std::optional<QColor> focusColor;
    std::optional<QColor> hoverColor;
    std::optional<QColor> highlightColor;
    std::optional<QColor> splashColor;
    double elevation = 0;
    double focusElevation = 4;
    double hoverElevation = 4;
    double highlightElevation = 8;
    double disabledElevation = 0;
    QMargins padding;
    // The visual density's base size adjustment (dx, dy).
    QPoint densityAdjustment;
    QSize minSize;
    InkShape shape;
    int animationMs = 200;
    bool paddedTapTarget = false;
    bool enableFeedback = true;
};

// A button's interaction states over a MyInkWell: hovered, focused, pressed and disabled, and
// the elevation that follows them. MyMaterialButton fills in the look; this class owns the
// states.
class MyRawMaterialButton : public QWidget {
    Q_OBJECT

  public:
    using Config = RawMaterialButtonConfig;

    MyRawMaterialButton(QWidget* child, Config config, QWidget* parent = nullptr);

    // A rebuild with new values; a button disabled while pressed loses pressed at once.
    void setConfig(Config config);
    const Config& config() const { return _config; }

    bool hovered() const { return _hovered; }
    bool focused() const { return _focused; }
    bool pressed() const { return _pressed; }
    bool disabled() const { return _disabled; }
    double effectiveElevation() const;
    // The elevation painted now (it animates towards effectiveElevation).
    double paintedElevation() const { return _elevation.currentValue().toDouble(); }
    QColor resolvedTextColor() const {
        return _disabled ? _config.disabledTextColor : _config.textColor;
    }
    MyInkWell* inkWell() const { return _ink; }
    QWidget* surface() const { return _surface; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void _handleHighlightChanged(bool value);
    void _handleHoveredChanged(bool value);
    void _handleFocusedChanged(bool value);
    void _rebuild();
    QSize _surfaceSize() const;
    void _forwardToInk(QMouseEvent* event);

    Config _config;
    QWidget* _child;
    QWidget* _surface;
    MyInkWell* _ink;
    QWidget* _content;
    bool _hovered = false;
    bool _focused = false;
    bool _pressed = false;
    bool _disabled = false;
    QVariantAnimation _elevation;
    // A press in the padded tap area outside the surface counts as a press on the button.
    std::optional<QPointF> _forwardedPress;
};

}  // namespace quillon
