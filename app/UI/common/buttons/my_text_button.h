#pragma once

#include <QColor>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <optional>

#include "app/UI/common/buttons/ink_splash.h"
#include "app/UI/common/buttons/my_material_button.h"
#include "app/UI/common/buttons/my_raw_material_button.h"
#include "app/UI/common/controls/my_controls.h"

namespace quillon {

// The toolkit's text-button style: values left unset take the button's defaults (padding 8 on
// the left and right, minimum size 64 x 36, corner radius 4, unscaled). A fixed size with an
// infinite width fixes only the height.
struct TextButtonStyle {
    std::optional<QColor> backgroundColor;
    std::optional<bool> enableFeedback;
    std::optional<QSizeF> fixedSize;
    std::optional<QSizeF> minimumSize;
    std::optional<QMarginsF> padding;
    InkShape shape;
    std::optional<MyTextStyle> textStyle;
};

// A flat button with a text or a ready child, drawn in a TextButtonStyle; it never rises.
class MyTextButton : public MyRawMaterialButton {
    Q_OBJECT

  public:
    // The style from design units: padding, minimum size and fixed size are multiplied by the UI
    // scale (each only when given); the other values pass unchanged.
    static TextButtonStyle styleFrom(TextButtonStyle values);

    MyTextButton(QWidget* child, std::function<void()> onPressed, TextButtonStyle style = {},
                 QWidget* parent = nullptr);
    MyTextButton(const QString& text, std::function<void()> onPressed, TextButtonStyle style = {},
                 QWidget* parent = nullptr);

    const TextButtonStyle& style() const { return _style; }

  private:
    static Config resolve(const std::function<void()>& onPressed, const TextButtonStyle& style);
    TextButtonStyle _style;
};

struct MyFlatButtonOptions {
    // Design units, scaled (each only when given).
    std::optional<double> height;
    std::optional<double> minWidth;
    std::optional<QMarginsF> padding;
    std::optional<QColor> textColor;
};

// The toolkit's flat button (no clipping, no autofocus, feedback on) whose height, minimum width
// and padding are given in design units.
class MyFlatButton : public MyMaterialButton {
    Q_OBJECT

  public:
    using Options = MyFlatButtonOptions;

    MyFlatButton(QWidget* child, std::optional<QColor> color, std::function<void()> onPressed,
                 InkShape shape = {}, Options options = {}, QWidget* parent = nullptr);
};

}  // namespace quillon
