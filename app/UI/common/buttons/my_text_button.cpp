/*
 * Maps two kinds of flat button onto the shared button classes. MyTextButton turns a
 * TextButtonStyle straight into a raw button config, while MyFlatButton goes through the options
 * of MyMaterialButton. They differ in where scaling happens: a TextButtonStyle is used as it
 * stands unless it went through styleFrom first, whereas flat button options are scaled on the way
 * in.
 */
#include "app/UI/common/buttons/my_text_button.h"

#include <QLabel>
#include <cmath>
#include <limits>

#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_scale.h"

namespace quillon {
namespace {

// The toolkit's text-button defaults, unscaled.
constexpr double kDefaultHorizontalPadding = 8;
constexpr double kDefaultMinWidth = 64;
constexpr double kDefaultMinHeight = 36;
constexpr double kDefaultRadius = 4;

// Rounds each side to the nearest pixel, halves away from zero: 7.5 becomes 8.
QMargins whole(const QMarginsF& m) {
    return {static_cast<int>(std::lround(m.left())), static_cast<int>(std::lround(m.top())),
            static_cast<int>(std::lround(m.right())), static_cast<int>(std::lround(m.bottom()))};
}

QSizeF scaled(const QSizeF& size) {
    // An infinite side stays infinite.
    return {UiScale::pxF(size.width()), UiScale::pxF(size.height())};
}

QLabel* textLabel(const QString& text, const TextButtonStyle& style) {
    auto* label = new QLabel(text);
    // Without a text style the label takes the defaults of MyTextStyle, the same fallback resolve
    // uses, so the label and the config agree on the colour.
    const TextStyle resolved = style.textStyle.value_or(MyTextStyle{}).resolve();
    label->setFont(resolved.font());
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, resolved.color);
    label->setPalette(palette);
    return label;
}

}  // namespace

// Apply this once per style, as a second call would scale the values again: a padding of 8 at 150
// % becomes 12, then 18.
TextButtonStyle MyTextButton::styleFrom(TextButtonStyle values) {
    if (values.padding) values.padding = scaledInsets(*values.padding);
    if (values.minimumSize) values.minimumSize = scaled(*values.minimumSize);
    if (values.fixedSize) values.fixedSize = scaled(*values.fixedSize);
    return values;
}

MyTextButton::MyTextButton(QWidget* child, std::function<void()> onPressed, TextButtonStyle style,
                           QWidget* parent)
    : MyRawMaterialButton(child, resolve(onPressed, style), parent), _style(std::move(style)) {
    if (_style.fixedSize) {
        const QSizeF fixed = *_style.fixedSize;
        // An infinite side is skipped because it cannot be rounded to an int. A fixed size of
        // infinity x 40 sets the height to 40 and leaves the width to the layout.
        if (std::isfinite(fixed.width()))
            setFixedWidth(static_cast<int>(std::lround(fixed.width())));
        if (std::isfinite(fixed.height()))
            setFixedHeight(static_cast<int>(std::lround(fixed.height())));
    }
}

// The style is copied into the delegated call, not moved: the order in which arguments are
// evaluated is not fixed, so textLabel could otherwise read a style already moved from.
MyTextButton::MyTextButton(const QString& text, std::function<void()> onPressed,
                           TextButtonStyle style, QWidget* parent)
    : MyTextButton(textLabel(text, style), std::move(onPressed), style, parent) {}

MyRawMaterialButton::Config MyTextButton::resolve(const std::function<void()>& onPressed,
                                                  const TextButtonStyle& style) {
    Config c;
    c.onPressed = onPressed;
    // The background stays when there is no onPressed; only the text changes to the disabled
    // colour.
    c.fillColor = style.backgroundColor;
    c.textColor = style.textStyle.value_or(MyTextStyle{}).resolve().color;
    c.disabledTextColor = SkinMgr::DisableFont();
    // A text button stays flat in every state.
    c.elevation = c.focusElevation = c.hoverElevation = c.highlightElevation = 0;
    c.padding = whole(style.padding.value_or(
        QMarginsF(kDefaultHorizontalPadding, 0, kDefaultHorizontalPadding, 0)));
    const QSizeF minimum = style.minimumSize.value_or(QSizeF(kDefaultMinWidth, kDefaultMinHeight));
    c.minSize = QSize(static_cast<int>(std::lround(minimum.width())),
                      static_cast<int>(std::lround(minimum.height())));
    c.shape = style.shape ? style.shape : roundedRectInkShape(kDefaultRadius);
    c.enableFeedback = style.enableFeedback.value_or(true);
    return c;
}

namespace {

MaterialButtonOptions flatOptions(std::optional<QColor> color, InkShape shape,
                                  const MyFlatButtonOptions& o) {
    MaterialButtonOptions options;
    options.color = color;
    options.textColor = o.textColor;
    // The material button scales its minimum width and height itself.
    options.height = o.height;
    options.minWidth = o.minWidth;
    // Padding has to be scaled here because the material button uses a given padding unchanged. At
    // 150 % a padding of 10 leaves here as 15, while a height of 40 leaves as 40 and becomes 60
    // later.
    if (o.padding) options.padding = whole(scaledInsets(*o.padding));
    options.shape = std::move(shape);
    options.enableFeedback = true;
    // Flat in every state.
    options.hoverElevation = options.focusElevation = options.highlightElevation = 0;
    return options;
}

}  // namespace

MyFlatButton::MyFlatButton(QWidget* child, std::optional<QColor> color,
                           std::function<void()> onPressed, InkShape shape, Options options,
                           QWidget* parent)
    : MyMaterialButton(child, std::move(onPressed), flatOptions(color, std::move(shape), options),
                       parent) {}

}  // namespace quillon
