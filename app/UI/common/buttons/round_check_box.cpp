/*
 * Implements two check controls that hold their own value and show it through a glyph and its
 * colour. RoundCheckBox handles the mouse itself and places its icon by hand, while
 * RoundCheckBoxAText leaves clicks to a MyInkWell and placement to layouts. In both, a user's
 * click goes through setValue first and then calls the callback, whereas a call to setValue from
 * outside only changes the display.
 */
#include "app/UI/common/buttons/round_check_box.h"

#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

#include "app/PCData/skin_mgr.h"
#include "app/UI/common/buttons/my_ink_well.h"
#include "app/UI/common/controls/my_controls.h"
#include "app/UI/common/pictures/my_icon.h"

namespace quillon {
namespace {

constexpr double kDefaultPadding = 5;

QColor colorFor(bool value) {
    return value ? SkinMgr::Orange() : SkinMgr::TipFont();
}

}  // namespace

RoundCheckBox::RoundCheckBox(bool value, std::function<void(bool)> onChanged, double size,
                             std::optional<QMarginsF> padding, QWidget* parent)
    : QWidget(parent),
      _value(value),
      _onChanged(std::move(onChanged)),
      _padding(scaledInsets(padding.value_or(
          QMarginsF(kDefaultPadding, kDefaultPadding, kDefaultPadding, kDefaultPadding)))),
      _icon(new MyIcon(value ? RoundCheckGlyph::kChecked : RoundCheckGlyph::kUnchecked,
                       colorFor(value), size, this)) {
    // Clicks anywhere on the padded glyph belong to the box.
    _icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Places the icon for the current size; resizeEvent repeats this whenever the size changes.
    _place();
}

// Does not call _onChanged, so an owner can pass its model's value from inside that callback
// without starting a loop.
void RoundCheckBox::setValue(bool value) {
    _value = value;
    _icon->setGlyph(value ? RoundCheckGlyph::kChecked : RoundCheckGlyph::kUnchecked);
    _icon->setColor(colorFor(value));
}

QSize RoundCheckBox::sizeHint() const {
    const QSize glyph = _icon->sizeHint();
    // Rounded up so that fractional padding never cuts into the glyph: 16 + 2 x 6.25 = 28.5 gives
    // 29.
    return {static_cast<int>(std::ceil(glyph.width() + _padding.left() + _padding.right())),
            static_cast<int>(std::ceil(glyph.height() + _padding.top() + _padding.bottom()))};
}

void RoundCheckBox::_place() {
    const QSize hint = sizeHint();
    const QRect padded = QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, hint, rect());
    // The padded box is centred first and the padding removed after, so uneven padding shifts the
    // glyph away from the centre.
    _icon->setGeometry(QRectF(padded).marginsRemoved(_padding).toAlignedRect());
}

void RoundCheckBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _place();
}

void RoundCheckBox::mousePressEvent(QMouseEvent* event) {
    if (!_click.press(event)) QWidget::mousePressEvent(event);
}

void RoundCheckBox::mouseReleaseEvent(QMouseEvent* event) {
    // Only the padded glyph is the target, not the free space around it.
    const QRect target =
        QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, sizeHint(), rect());
    if (!_click.release(event, target)) return;
    // The value is flipped before the callback runs, so value() already matches the argument it
    // receives.
    setValue(!_value);
    if (_onChanged) _onChanged(_value);
}

RoundCheckBoxAText::RoundCheckBoxAText(bool value, QWidget* text,
                                       std::function<void(bool)> onChanged, Options options,
                                       QWidget* parent)
    : QWidget(parent),
      _value(value),
      _onChanged(std::move(onChanged)),
      _checkedGlyph(options.checkedGlyph.value_or(RoundCheckGlyph::kChecked)),
      _icon(new MyIcon(RoundCheckGlyph::kUnchecked, colorFor(false), options.size)),
      _text(text) {
    // The icon starts unchecked whatever the value is; the _show call at the end of the
    // constructor sets the real glyph and colour.
    auto* padded = new MyPadding(options.padding.value_or(QMarginsF()), _icon);
    std::vector<QWidget*> children{padded};
    // The text may be null, and then the glyph stands alone in the wrap.
    if (_text) children.push_back(_text);
    auto* pair =
        new MyWrap(std::move(children), {.crossAxisAlignment = WrapCrossAlignment::center});
    _ink = new MyInkWell(pair, {.onTap = [this] { _toggle(); }});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_ink);
    // The fixed vertical policy keeps a layout from stretching the pressable surface beyond its
    // hinted height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    _show();
}

void RoundCheckBoxAText::setValue(bool value) {
    _value = value;
    _show();
}

// Reads _value, so it has to run after each change to it; the chosen checked glyph is used only
// for the checked state.
void RoundCheckBoxAText::_show() {
    _icon->setGlyph(_value ? _checkedGlyph : RoundCheckGlyph::kUnchecked);
    _icon->setColor(colorFor(_value));
}

void RoundCheckBoxAText::_toggle() {
    setValue(!_value);
    if (_onChanged) _onChanged(_value);
}

}  // namespace quillon
