#pragma once

#include "app/UI/common/buttons/my_raw_material_button.h"

namespace quillon {

struct MaterialButtonOptions {
    std::optional<QColor> color;
    std::optional<QColor> textColor;
    std::optional<QColor> hoverColor;
    std::optional<QColor> highlightColor;
    std::optional<QColor> splashColor;
    std::optional<double> hoverElevation;
    std::optional<double> focusElevation;
    std::optional<double> highlightElevation;
    // Kept for callers; a disabled button always rests at 0.
    std::optional<double> disabledElevation;
    std::optional<double> minWidth;
    std::optional<double> height;
    std::optional<QMargins> padding;
    InkShape shape;
    std::function<Qt::CursorShape(InkCursorStates)> mouseCursor;
    bool enableFeedback = true;
    std::function<void(bool)> onHover;
    std::function<void()> onSecondaryTap;
};

// The ordinary push button: flat at rest, rising when hovered (4) or pressed (8), a rounded
// rectangle of radius 4 by default. Minimum width and height follow the UI scale.
class MyMaterialButton : public MyRawMaterialButton {
    Q_OBJECT

  public:
    using Options = MaterialButtonOptions;

    // No onPressed makes the button disabled.
    MyMaterialButton(QWidget* child, std::function<void()> onPressed, Options options = {},
                     QWidget* parent = nullptr);

    void setOnPressed(std::function<void()> onPressed);
    const Options& options() const { return _options; }

  private:
    static Config resolve(const std::function<void()>& onPressed, const Options& options);
    Options _options;
};

}  // namespace quillon
