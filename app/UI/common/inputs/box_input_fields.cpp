/*
 * Builds three boxed inputs: two numeric steppers that share StepperInputField, and a plain text
 * field that stands alone. Typed edits pass the filters of a FilteredLineEdit and come back
 * through its edited signal, which runs the owner's callback. Text set by code goes through
 * setProgramText, which emits nothing, so the methods that should report a change call the
 * callback themselves. The stepper constructors create their buttons before they call setOptions,
 * because setOptions ends in layoutParts, which places those buttons. The widgets paint the box
 * and its border themselves, and the inner input stays transparent on top.
 */
#include "app/UI/common/inputs/box_input_fields.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/hover_light.h"
#include "app/UI/common/inputs/double_text_input_formatter.h"
#include "app/UI/common/inputs/stepper_math.h"

namespace quillon {
namespace {

constexpr char32_t kArrowUp = 0xE52F;
constexpr char32_t kArrowDown = 0xE52D;
// Radius and border are used as they are, without UiScale, while the margin around the box is
// scaled.
constexpr double kRadius = 4;
constexpr double kBorder = 0.5;

// The minus or plus sign of the centred stepper, drawn as strokes in one colour.
class SignGlyph : public QWidget {
  public:
    SignGlyph(bool plus, QColor color) : plus_(plus), color_(color) {
        // The glyph lies on top of its button, so presses have to fall through it to reach the
        // button.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double side = std::min(width(), height());
        const QPointF c = QRectF(rect()).center();
        // For a 16 by 16 glyph, half is 4.8, so the stroke runs from 3.2 to 12.8 and is 16 / 12 =
        // 1.33 wide. Below a side of 12 the width stays at 1 so the sign does not fade.
        const double half = side * 0.3;
        painter.setPen(QPen(color_, std::max(1.0, side / 12), Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(c.x() - half, c.y()), QPointF(c.x() + half, c.y()));
        if (plus_) painter.drawLine(QPointF(c.x(), c.y() - half), QPointF(c.x(), c.y() + half));
    }

  private:
    bool plus_;
    QColor color_;
};

// Removes what QLineEdit would draw around the text: frame, background and the macOS focus ring.
// The parent paints the box beneath and shows focus by its border colour, so an opaque base here
// would cover that box.
void styleText(FilteredLineEdit* field, const TextStyle& hint) {
    field->setFrame(false);
    field->setFont(Font::Font_DefaultSize_NormalWeight().font());
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, SkinMgr::Font());
    palette.setColor(QPalette::PlaceholderText, hint.color);
    field->setPalette(palette);
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
}

TextStyle defaultHint() {
    TextStyle hint = Font::LightFont_DefaultSize_NormalWeight();
    hint.family = QStringLiteral("HanSans");
    return hint;
}

// Typed edits: decimals give the decimal filter, none digits only; then the length limit.
std::vector<TextInputFormatter> numericFilters(int digits, std::optional<int> maxLength) {
    // With digits 2 and maxLength 10 the chain is the decimal filter followed by the limit; with
    // digits 0 a "." cannot be typed at all. Text set by code skips this chain.
    std::vector<TextInputFormatter> filters;
    filters.push_back(digits > 0 ? DoubleTextInputFormatter(digits).formatter()
                                 : text_input::digitsOnly());
    if (maxLength) filters.push_back(text_input::lengthLimit(*maxLength));
    return filters;
}

// The colours arrive as normal then hover but go to MyIconButton as hover then normal, so keep the
// swap when changing either list.
MyIconButton* stepButton(QWidget* parent, double side, QColor normal, QColor hover,
                         std::function<void()> onTap, MyIconButtonOptions options) {
    auto* button = new MyIconButton(side, side, hover, normal, std::move(onTap), options, parent);
    // A click on a step button leaves the keyboard focus in the text, so the border keeps its
    // focus colour and typing can go on.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void paintBox(QWidget* widget, const QColor& border) {
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    const double margin = UiScale::pxF(1);
    const QRectF box = QRectF(widget->rect()).adjusted(margin, margin, -margin, -margin);
    QPainterPath path;
    // The path is inset by half the border width because a pen is centred on its path: with 0.5
    // the stroke covers 0 to 0.5 inside the box and does not spill into the margin.
    path.addRoundedRect(box.adjusted(kBorder / 2, kBorder / 2, -kBorder / 2, -kBorder / 2), kRadius,
                        kRadius);
    painter.fillPath(path, SkinMgr::InputBg());
    painter.setPen(QPen(border, kBorder));
    painter.drawPath(path);
}

}  // namespace

StepperInputField::StepperInputField(QWidget* parent, std::function<void(const QString&)> onChanged)
    : QWidget(parent), onChanged_(std::move(onChanged)) {
    field_ = new FilteredLineEdit(this);
    field_->setObjectName(QStringLiteral("stepperText"));
    // The lambda reads onChanged_ when the edit happens, so a callback replaced later takes effect
    // without a new connection.
    connect(field_, &FilteredLineEdit::edited, this, [this](const QString& text) {
        if (onChanged_) onChanged_(text);
    });
    connect(field_, &FilteredLineEdit::focusChanged, this, [this] { resetBoxColor(); });
}

// Leaves the text alone, so it can run again on a live field. The colours are read from SkinMgr
// before resetBoxColor, which picks one of them; the other order would show the old skin's border.
void StepperInputField::configure(const QString& hintText, int digits, double step,
                                  std::optional<int> maxLength) {
    field_->setPlaceholderText(hintText);
    // A negative count is treated as 0, which selects the digits-only filter and is also what the
    // step functions receive.
    digits_ = std::max(0, digits);
    step_ = step;
    field_->setFormatters(numericFilters(digits_, maxLength));
    normalBoxColor_ = SkinMgr::OutLine();
    focusBoxColor_ = SkinMgr::LightFont();
    resetBoxColor();
}

// The change callback gets the raw text instead, so emptying the field by hand reports "" while
// this returns "0".
QString StepperInputField::getText() const {
    const QString text = field_->text();
    return text.isEmpty() ? QStringLiteral("0") : text;
}

// The callback runs last, so an owner that calls getText inside it sees the new value. A callback
// that answers with another notifying update would recurse.
void StepperInputField::apply(const QString& text, bool notify) {
    field_->setProgramText(text);
    update();
    if (notify && onChanged_) onChanged_(text);
}

// Steps from the current text and reports the result through apply. When stepUp gives no result,
// or one longer than stepLimit, the field keeps its text and nothing is reported: with a limit of
// 10, an 11-character result is dropped, not cut.
void StepperInputField::plusCallback() {
    // The fallback is empty until an initial text supplies one; the "0" stored here stays for
    // later steps.
    if (fallback_.isEmpty()) fallback_ = QStringLiteral("0");
    const std::optional<QString> next = stepper::stepUp(field_->text(), fallback_, step_, digits_);
    if (!next) return;
    if (const std::optional<int> limit = stepLimit(); limit && next->size() > *limit) return;
    apply(*next, true);
}

void StepperInputField::lessCallback() {
    if (fallback_.isEmpty()) fallback_ = QStringLiteral("0");
    const std::optional<QString> next =
        stepper::stepDown(field_->text(), fallback_, step_, digits_);
    if (!next) return;
    apply(*next, true);
}

// Asks the input for its focus state instead of relying on a signal argument, so configure can
// call it at any time too.
void StepperInputField::resetBoxColor() {
    boxColor_ = field_->hasFocus() ? focusBoxColor_ : normalBoxColor_;
    update();
}

void StepperInputField::paintEvent(QPaintEvent*) {
    paintBox(this, boxColor_);
}

void StepperInputField::resizeEvent(QResizeEvent*) {
    layoutParts();
}

BoxRBtnInputField::BoxRBtnInputField(Options options, QWidget* parent)
    : StepperInputField(parent, options.onChanged) {
    styleText(field_, defaultHint());
    field_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    btnNormalColor_ = SkinMgr::PrimaryBg();
    // Hovering keeps the same colour and only lowers its alpha to 200 of 255.
    btnFocusColor_ = SkinMgr::PrimaryBg();
    btnFocusColor_.setAlpha(200);
    // Both arrows sit in one container, so a single setVisible shows or hides them together.
    buttons_ = new QWidget(this);
    buttons_->setObjectName(QStringLiteral("stepperButtons"));
    const MyIconButtonOptions arrow{.iconSize = 14,
                                    .iconNomalColor = SkinMgr::iconDefault(),
                                    .iconHoverColor = SkinMgr::iconDefault()};
    MyIconButtonOptions upIcon = arrow;
    upIcon.iconD = kArrowUp;
    MyIconButtonOptions downIcon = arrow;
    downIcon.iconD = kArrowDown;
    up_ = stepButton(
        buttons_, 14, btnNormalColor_, btnFocusColor_, [this] { plusCallback(); }, upIcon);
    up_->setObjectName(QStringLiteral("stepUp"));
    down_ = stepButton(
        buttons_, 14, btnNormalColor_, btnFocusColor_, [this] { lessCallback(); }, downIcon);
    down_->setObjectName(QStringLiteral("stepDown"));
    connect(field_, &FilteredLineEdit::tapped, this, [this] {
        // Reads options_ at the time of the tap, so a handler given later through setOptions is
        // the one called.
        if (options_.onTapPosition) options_.onTapPosition(mapTo(window(), QPoint(0, 0)));
    });
    // Copied first because the next line moves options away. The text is set last and directly on
    // the field, so creating the control reports nothing to the owner.
    const QString initText = options.initText.value_or(QString());
    setOptions(std::move(options));
    field_->setProgramText(initText);
}

void BoxRBtnInputField::setOptions(Options options) {
    options_ = std::move(options);
    // Replaced even when the new callback is empty, which silences the field.
    onChanged_ = options_.onChanged;
    if (!options_.key.isEmpty()) setObjectName(options_.key);
    // Without a new initial text the arrows keep the fallback they had, just as an empty key keeps
    // the object name.
    if (options_.initText) fallback_ = *options_.initText;
    configure(options_.hintText, options_.digits, options_.step, kMaxLength);
    buttons_->setVisible(options_.showButtons);
    setFixedHeight(UiScale::px(options_.height + 2));
    // Needed even though resizeEvent also lays out: new options may leave the size unchanged, and
    // then no resize arrives.
    layoutParts();
}

void BoxRBtnInputField::updateText(const QString& text) {
    apply(text, true);
}

void BoxRBtnInputField::clearText() {
    // Goes to the field directly and not through apply, which is how the callback stays out of it.
    field_->setProgramText(QString());
}

// With px(n) equal to n and a widget of 100 by 34, the box spans 1 to 98 on x, the text 9 to 76,
// and the 14 by 28 button column starts at x = 81, y = 3. The 22 units at the right stay reserved
// when the buttons are hidden.
void BoxRBtnInputField::layoutParts() {
    const int margin = UiScale::px(1);
    const QRect box = rect().adjusted(margin, margin, -margin, -margin);
    field_->setGeometry(box.adjusted(UiScale::px(8), 0, -UiScale::px(22), 0));
    const int side = UiScale::px(14);
    const int strip = UiScale::px(22);
    // QRect::right() is the last pixel inside the box, so 1 is added to get the true edge before
    // subtracting.
    buttons_->setGeometry(box.right() + 1 - strip + (strip - side) / 2,
                          box.top() + (box.height() - 2 * side) / 2, side, 2 * side);
    up_->setGeometry(0, 0, side, side);
    down_->setGeometry(0, side, side, side);
}

// The change callback is fixed here, since setOptions does not take one. No initial text exists,
// so the field starts empty and shows its hint.
BoxCenterInputField::BoxCenterInputField(int digits, std::function<void(const QString&)> onChanged,
                                         const QString& hintText, Options options, QWidget* parent)
    : StepperInputField(parent, std::move(onChanged)) {
    field_->setAlignment(Qt::AlignCenter);
    btnNormalColor_ = Qt::transparent;
    btnFocusColor_ = Qt::transparent;
    MyIconButtonOptions minusIcon{.icon = new SignGlyph(false, SkinMgr::iconDefault())};
    MyIconButtonOptions plusIcon{.icon = new SignGlyph(true, SkinMgr::iconDefault())};
    minus_ = stepButton(
        this, 16, btnNormalColor_, btnFocusColor_, [this] { lessCallback(); }, minusIcon);
    minus_->setObjectName(QStringLiteral("stepMinus"));
    plus_ = stepButton(
        this, 16, btnNormalColor_, btnFocusColor_, [this] { plusCallback(); }, plusIcon);
    plus_->setObjectName(QStringLiteral("stepPlus"));
    setFixedHeight(UiScale::px(32 + 2));
    setOptions(digits, hintText, std::move(options));
    field_->setProgramText(QString());
}

void BoxCenterInputField::setOptions(int digits, const QString& hintText, Options options) {
    options_ = std::move(options);
    if (!options_.key.isEmpty()) setObjectName(options_.key);
    styleText(field_, options_.hintTextStyle.value_or(defaultHint()));
    if (options_.hintTextStyle) field_->setFont(field_->font());
    // ClickFocus still lets a press start editing but takes the field out of the Tab order.
    field_->setFocusPolicy(options_.skipTraversal ? Qt::ClickFocus : Qt::StrongFocus);
    // iMaxLength limits typing through the filters here, and steps up through stepLimit, which
    // reads options_.
    configure(hintText, digits, options_.iBase, options_.iMaxLength);
    layoutParts();
}

void BoxCenterInputField::updateText(const QString& text, bool notify) {
    apply(text, notify);
}

void BoxCenterInputField::layoutParts() {
    const int margin = UiScale::px(1);
    const QRect box = rect().adjusted(margin, margin, -margin, -margin);
    field_->setGeometry(box.adjusted(24, 0, -24, 0));
    const int side = UiScale::px(16);
    const int strip = 24;
    const int y = box.top() + (box.height() - side) / 2;
    // The max keeps a button that is wider than the 24-pixel strip at the box edge: a side of 32
    // would give an offset of -4, which becomes 0. A side of 16 gives 4.
    minus_->setGeometry(box.left() + std::max(0, (strip - side) / 2), y, side, side);
    plus_->setGeometry(box.right() + 1 - side - std::max(0, (strip - side) / 2), y, side, side);
}

BoxInputField::BoxInputField(Options options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
    if (!options_.key.isEmpty()) setObjectName(options_.key);
    field_ = new FilteredLineEdit(this);
    field_->setObjectName(QStringLiteral("boxInputText"));
    styleText(field_, defaultHint());
    field_->setPlaceholderText(options_.hintText);
    std::vector<TextInputFormatter> filters;
    // Exactly one character filter is installed, and the length limit follows it when there is
    // one.
    filters.push_back(options_.numbersOnly ? text_input::digitsOnly()
                                           : text_input::denyWhitespace());
    if (options_.maxLength) filters.push_back(text_input::lengthLimit(*options_.maxLength));
    field_->setFormatters(std::move(filters));
    setObscureText(options_.obscureText);
    connect(field_, &FilteredLineEdit::edited, this, [this](const QString& text) {
        if (options_.onChanged) options_.onChanged(text);
    });
    // No colour is cached here, unlike in the steppers: a repaint is enough because outlineColor
    // looks at the focus while painting.
    connect(field_, &FilteredLineEdit::focusChanged, this, [this] { update(); });
    setFixedHeight(UiScale::px(32 + 2));
    auto* row = new QHBoxLayout(this);
    const int margin = UiScale::px(1);
    row->setContentsMargins(margin + UiScale::px(8), margin, margin + UiScale::px(8), margin);
    row->setSpacing(UiScale::px(4));
    row->addWidget(field_, 1);
    // The layout makes the icon a child of this widget, so it is destroyed together with the
    // field.
    if (options_.suffixIcon) row->addWidget(options_.suffixIcon, 0, Qt::AlignVCenter);
    setEnabledState(options_.enabled);
    field_->setProgramText(options_.initText.value_or(QString()));
}

void BoxInputField::setEnabledState(bool enabled) {
    options_.enabled = enabled;
    // Only the text input is disabled; this widget and its suffix icon keep their own state, so
    // the icon can still be clicked.
    field_->setEnabled(enabled);
    update();
}

// Echo mode, context menu and style sheet have to switch together. Clearing the sheet when the
// text is shown again lets the palette set by styleText take over.
void BoxInputField::setObscureText(bool obscure) {
    options_.obscureText = obscure;
    field_->setEchoMode(obscure ? QLineEdit::Password : QLineEdit::Normal);
    field_->setObscuredMenu(obscure);
    // "•" whatever the style's own password character is.
    field_->setStyleSheet(obscure ? QStringLiteral("QLineEdit { lineedit-password-character: 8226; "
                                                   "background: transparent; border: none; }")
                                  : QString());
}

void BoxInputField::updateText(const QString& text) {
    field_->setProgramText(text);
    update();
    // setProgramText emits no edited signal, so this call is the only report of the change.
    if (options_.onChanged) options_.onChanged(text);
}

QString BoxInputField::text() const {
    return field_->text();
}

QColor BoxInputField::outlineColor() const {
    // The disabled state is tested first, so a disabled field shows the plain outline whatever its
    // focus.
    if (!options_.enabled) return SkinMgr::OutLine();
    return field_->hasFocus() ? SkinMgr::LightFont() : SkinMgr::OutLine();
}

void BoxInputField::paintEvent(QPaintEvent*) {
    paintBox(this, outlineColor());
}

}  // namespace quillon
