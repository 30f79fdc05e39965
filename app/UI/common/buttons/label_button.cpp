/*
 * Implements two clickable text controls that lay out and paint themselves. In the link, parts()
 * measures the row at its natural size for both the size hint and the painting, which then scales
 * it to the widget; a click or an activation key ends in _click(). In the selector, labelRect()
 * serves painting and hit testing alike, and isLit() drives the colours. A press there is
 * remembered by index, and a release on the same label stores its text and reports the index.
 */
#include "app/UI/common/buttons/label_button.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <utility>

#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/my_controls.h"
#include "app/UI/common/pictures/icon_glyphs.h"

namespace quillon {
namespace {

// The leading glyph's gap follows the UI scale; the trailing one's does not.
constexpr double kFrontGap = 4;
constexpr double kRealGap = 4;
constexpr double kLabelRadius = 4;
constexpr double kFrameWidth = 1;

// Rounds up to whole pixels, but lets floating-point noise pass: 24.0000000001 stays 24, while
// 24.2 becomes 25.
int whole(double v) {
    return static_cast<int>(std::ceil(v - 1e-9));
}

}  // namespace

LabelButton::LabelButton(const QString& text, QColor normalColor, QColor hoverColor,
                         std::function<void()> onTap, Options options, QWidget* parent)
    : QWidget(parent),
      _text(text),
      _normalColor(normalColor),
      _hoverColor(hoverColor),
      _onTap(std::move(onTap)),
      _options(std::move(options)),
      _textColor(normalColor),
      _iconColor(normalColor) {
    // Tab reaches it; a click does not take the focus from the screen's shortcuts.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    // Layouts give it its own size; an owner that sets another one sees the row fitted to it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Measuring in parts() and drawing in paintEvent() both take the font from here, so the text fits
// the rectangle computed for it.
QFont LabelButton::_font() const {
    return MyTextStyle{.fontSize = _options.fontSize.value_or(Font::DEFAULT_FONT_SIZE())}.font();
}

// Lays the row out from left to right, then centres each part vertically. If scaling leaves the
// sizes unchanged, 16-pixel icons around a 50 by 20 text put the text at 20 and the trailing icon
// at 74, for a row of 90 by 20 with the icons 2 down. An absent icon keeps a null rectangle, takes
// no gap and is skipped by the centring.
LabelButton::Parts LabelButton::parts() const {
    const double icon = UiScale::pxF(_options.iconSize);
    const QFontMetricsF metrics(_font());
    const QSizeF text(metrics.horizontalAdvance(_text), metrics.height());
    Parts parts;
    double x = 0;
    double height = text.height();
    if (_options.frontIcon) {
        parts.frontIcon = QRectF(x, 0, icon, icon);
        x += icon + UiScale::pxF(kFrontGap);
        height = std::max(height, icon);
    }
    parts.text = QRectF(QPointF(x, 0), text);
    x += text.width();
    if (_options.realIcon) {
        x += kRealGap;
        parts.realIcon = QRectF(x, 0, icon, icon);
        x += icon;
        height = std::max(height, icon);
    }
    // The row centres its parts on one another.
    for (QRectF* r : {&parts.frontIcon, &parts.text, &parts.realIcon})
        if (!r->isNull()) r->moveTop((height - r->height()) / 2);
    parts.size = QSizeF(x, height);
    return parts;
}

// Rounding up keeps the row from being scaled down when the widget gets exactly this size.
QSize LabelButton::sizeHint() const {
    const QSizeF size = parts().size;
    return {whole(size.width()), whole(size.height())};
}

void LabelButton::paintEvent(QPaintEvent*) {
    const Parts p = parts();
    // An empty text without icons has no width, and the scale below would divide by zero.
    if (p.size.isEmpty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Set before the translation and scaling, so the clip is in widget coordinates.
    painter.setClipRect(rect());
    // Cover: the row keeps its proportions and fills the space, cut where it overflows.
    const double k = std::max(width() / p.size.width(), height() / p.size.height());
    // A 90 by 20 row in a 180 by 30 widget gets a scale of 2 and becomes 180 by 40. The vertical
    // shift is then -5, which cuts 5 pixels at the top and at the bottom.
    painter.translate((width() - p.size.width() * k) / 2, (height() - p.size.height() * k) / 2);
    painter.scale(k, k);
    if (_options.frontIcon)
        IconGlyphs::paint(painter, *_options.frontIcon, p.frontIcon, _iconColor);
    if (_options.realIcon) IconGlyphs::paint(painter, *_options.realIcon, p.realIcon, _iconColor);
    painter.setFont(_font());
    painter.setPen(_textColor);
    painter.drawText(p.text, Qt::AlignCenter | Qt::TextSingleLine, _text);
}

void LabelButton::_Hover() {
    _textColor = _iconColor = _hoverColor;
    update();
}

void LabelButton::_Exit() {
    _textColor = _iconColor = _normalColor;
    update();
}

void LabelButton::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    _Hover();
}

void LabelButton::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    _Exit();
}

void LabelButton::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    _Hover();
}

void LabelButton::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    _Exit();
}

// The position is worked out after the tap callback, so it includes a move of the link made by
// that callback.
void LabelButton::_click() {
    if (_onTap) _onTap();
    if (_options.onPosition) _options.onPosition(mapTo(window(), QPoint(0, 0)));
}

void LabelButton::mousePressEvent(QMouseEvent* event) {
    // A press the tracker does not take gets QWidget's default handling.
    if (!_clicks.press(event)) QWidget::mousePressEvent(event);
}

void LabelButton::mouseReleaseEvent(QMouseEvent* event) {
    if (_clicks.release(event, rect())) _click();
}

void LabelButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Space) {
        event->accept();
        _click();
        return;
    }
    // Other keys go on to the base class, which leaves them unaccepted so that a parent can handle
    // them.
    QWidget::keyPressEvent(event);
}

std::string toString(SelLabStyle style) {
    return style == SelLabStyle::eFrameType ? "SelLabStyle.eFrameType" : "SelLabStyle.eFillType";
}

LabelSelectorBtn::LabelSelectorBtn(QStringList labels, std::function<void(int)> onChanged,
                                   double height, double gap, SelLabStyle style, QWidget* parent)
    : QWidget(parent),
      _labels(std::move(labels)),
      _onChanged(std::move(onChanged)),
      _height(height),
      _gap(gap),
      _style(style) {
    // Without tracking, move events would arrive just while a button is held, and the lit label
    // would not follow the pointer.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(whole(UiScale::pxF(_height)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The hovered index belonged to the old list, so it is cleared. The selected text stays even if no
// new label matches it; nothing is then lit as selected until a list contains it again.
void LabelSelectorBtn::setLabels(QStringList labels) {
    _labels = std::move(labels);
    _hovered = -1;
    updateGeometry();
    update();
}

// Selection is compared by text, so two labels with the same text light up together. An index
// outside the list, such as the -1 for no label, is not lit.
bool LabelSelectorBtn::isLit(int index) const {
    if (index < 0 || index >= _labels.size()) return false;
    return index == _hovered || (_selected && *_selected == _labels[index]);
}

// Three labels with a scaled gap of 8 in a width of 316 are 100 wide each and start at 0, 108 and
// 216. The range check also covers an empty list, which would divide by zero, and the lower bound
// keeps the width from going negative when the gaps alone exceed the space.
QRectF LabelSelectorBtn::labelRect(int index) const {
    const int n = static_cast<int>(_labels.size());
    if (index < 0 || index >= n) return {};
    const double gap = UiScale::pxF(_gap);
    const double w = std::max(0.0, (width() - gap * (n - 1)) / n);
    return {index * (w + gap), 0, w, static_cast<double>(height())};
}

// A frame keeps the same fill whether lit or not; its border and text show the state instead.
QColor LabelSelectorBtn::fillColor(int index) const {
    if (_style == SelLabStyle::eFrameType) return SkinMgr::Bg();
    return isLit(index) ? SkinMgr::Orange() : SkinMgr::BlackColor2();
}

// No value means that paintEvent() leaves the border out of the decoration.
std::optional<QColor> LabelSelectorBtn::borderColor(int index) const {
    if (_style == SelLabStyle::eFillType) return std::nullopt;
    return isLit(index) ? SkinMgr::Orange() : SkinMgr::BlackColor1();
}

QColor LabelSelectorBtn::textColor(int index) const {
    if (!isLit(index)) return SkinMgr::Font();
    // White on the day skin's pale background would not show: a lit frame takes its text in the
    // frame's orange.
    return _style == SelLabStyle::eFrameType ? SkinMgr::Orange() : QColor(Qt::white);
}

// Since the labels share one width, each is given room for the widest plus padding. With unscaled
// sizes, three labels, a widest text of 50 and a gap of 8, that is 3 * 66 + 2 * 8 = 214. The bound
// on the gap count keeps an empty list at width 0.
QSize LabelSelectorBtn::sizeHint() const {
    const QFontMetricsF metrics(Font::Font_DefaultSize_NormalWeight().font());
    double widest = 0;
    for (const QString& label : _labels)
        widest = std::max(widest, metrics.horizontalAdvance(label));
    const int n = static_cast<int>(_labels.size());
    const double w = n * (widest + UiScale::pxF(16)) + std::max(0, n - 1) * UiScale::pxF(_gap);
    return {whole(w), whole(UiScale::pxF(_height))};
}

void LabelSelectorBtn::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    TextStyle style = Font::Font_DefaultSize_NormalWeight();
    painter.setFont(style.font());
    for (int i = 0; i < _labels.size(); ++i) {
        const QRectF box = labelRect(i);
        BoxDecoration decoration{.color = fillColor(i), .borderRadius = kLabelRadius};
        if (auto border = borderColor(i)) decoration.border = BorderSide{*border, kFrameWidth};
        paintBoxDecoration(painter, box, decoration);
        painter.setPen(textColor(i));
        painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, _labels[i]);
    }
}

// Gives -1 over a gap. QRectF counts its edges as inside, so with no gap a shared edge belongs to
// the left label.
int LabelSelectorBtn::_indexAt(QPointF pos) const {
    for (int i = 0; i < _labels.size(); ++i)
        if (labelRect(i).contains(pos)) return i;
    return -1;
}

void LabelSelectorBtn::_setHovered(int index) {
    // Moves within one label come in quickly and would each cause a repaint without this check.
    if (_hovered == index) return;
    _hovered = index;
    update();
}

void LabelSelectorBtn::mouseMoveEvent(QMouseEvent* event) {
    _setHovered(_indexAt(event->position()));
    QWidget::mouseMoveEvent(event);
}

void LabelSelectorBtn::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    // Lights the label at the entry point without waiting for a first move.
    _setHovered(_indexAt(event->position()));
}

void LabelSelectorBtn::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    _setHovered(-1);
}

void LabelSelectorBtn::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    // This is -1 for a press in a gap, which the release then ignores.
    _pressedIndex = _indexAt(event->position());
    event->accept();
}

void LabelSelectorBtn::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    event->accept();
    // Clearing the index while reading it means a press can select at most once.
    const int pressed = std::exchange(_pressedIndex, -1);
    // Pressing one label and releasing over another, or over a gap, selects nothing.
    if (pressed < 0 || pressed != _indexAt(event->position())) return;
    // Stored before the callback, so selectedText() already gives the new label there. Clicking
    // the selected label again still calls back.
    _selected = _labels[pressed];
    update();
    if (_onChanged) _onChanged(pressed);
}

}  // namespace quillon
