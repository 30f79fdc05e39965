/*
 * Provides the alert panels' scroll list, labels, buttons and divider, most of them painted
 * directly from the skin. The three button types share one rule for what counts as a tap and run
 * the function they were given, if there is one. Colours of the painted controls are read from the
 * skin at each paint, while the labels and the scroll list take theirs into a palette when set.
 */
#include "app/PCUI/chart/alerts/alert_controls.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/pictures/icon_glyphs.h"

namespace quillon {
namespace {

// The release must be of the left button and inside the widget, so dragging out before letting go
// cancels the tap.
bool tapped(QWidget* w, QMouseEvent* event) {
    return event->button() == Qt::LeftButton && w->rect().contains(event->pos());
}

}  // namespace

// The scroll area becomes the owner of `content`; the caller has to place the returned area, which
// has no parent.
QScrollArea* sideScroll(QWidget* content) {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the viewport's width, which matters as there is no horizontal bar to
    // reach a cut-off part.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->verticalScrollBar()->setFixedWidth(UiScale::px(4));
    scroll->setWidget(content);
    // The viewport is coloured as well as the content, since it is what shows wherever the content
    // does not reach.
    for (QWidget* w : {content, scroll->viewport()}) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, SkinMgr::Panel());
        w->setPalette(palette);
        w->setAutoFillBackground(true);
    }
    return scroll;
}

AlertLabel::AlertLabel(const QString& text, double width, const TextStyle* style, QWidget* parent)
    : QLabel(text, parent) {
    // Names and codes of instruments: text, never markup.
    setTextFormat(Qt::PlainText);
    const TextStyle& s = style ? *style : Font::Font_DefaultSize_NormalWeight();
    setFont(s.font());
    setColor(s.color);
    // A width of zero or less leaves the label at its natural size; a positive one is a base size
    // and is scaled.
    if (width > 0) setFixedWidth(UiScale::px(width));
}

// Changes only the text colour and may be called again at any time; setPalette brings the repaint.
void AlertLabel::setColor(const QColor& color) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, color);
    setPalette(palette);
}

// `size` is a base size; it is scaled once here and then fixed, whatever the length of the text.
AlertButton::AlertButton(const QString& text, bool accent, QSizeF size, std::function<void()> onTap,
                         QWidget* parent)
    : QWidget(parent), text_(text), accent_(accent), onTap_(std::move(onTap)) {
    setFixedSize(UiScale::size(size.width(), size.height()));
    setCursor(Qt::PointingHandCursor);
}

void AlertButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the one-pixel border on whole pixels.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // An accent button is a filled shape without a border; the plain one needs the outline, as it
    // is filled with the panel's own colour.
    p.setPen(accent_ ? Qt::NoPen : QPen(SkinMgr::OutLine(), 1));
    p.setBrush(accent_ ? SkinMgr::Orange() : SkinMgr::Panel());
    p.drawRoundedRect(box, 4, 4);
    p.setFont(Font::Font_DefaultSize_NormalWeight().font());
    p.setPen(accent_ ? QColor(Qt::white) : SkinMgr::Font());
    p.drawText(rect(), Qt::AlignCenter, text_);
}

void AlertButton::mouseReleaseEvent(QMouseEvent* event) {
    if (tapped(this, event) && onTap_) onTap_();
}

AlertStepButton::AlertStepButton(bool plus, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), plus_(plus), onTap_(std::move(onTap)) {
    setFixedSize(UiScale::size(32, 32));
    setCursor(Qt::PointingHandCursor);
}

void AlertStepButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), SkinMgr::PrimaryBg());
    p.setPen(QPen(SkinMgr::Font(), 1.5));
    const QPointF c = QRectF(rect()).center();
    // Half the length of a stroke. At scale 1 the square is 32 wide with its centre at 16, so the
    // stroke runs from 11 to 21.
    const double h = UiScale::px(5);
    p.drawLine(QPointF(c.x() - h, c.y()), QPointF(c.x() + h, c.y()));
    // The horizontal stroke is the minus; the plus only adds this upright one.
    if (plus_) p.drawLine(QPointF(c.x(), c.y() - h), QPointF(c.x(), c.y() + h));
}

void AlertStepButton::mouseReleaseEvent(QMouseEvent* event) {
    if (tapped(this, event) && onTap_) onTap_();
}

AlertIconButton::AlertIconButton(char32_t glyph, double size, std::function<void()> onTap,
                                 const QString& tip, QWidget* parent)
    : QWidget(parent), glyph_(glyph), onTap_(std::move(onTap)) {
    setFixedSize(UiScale::size(size, size));
    setCursor(Qt::PointingHandCursor);
    if (!tip.isEmpty()) setToolTip(tip);
}

// An empty value returns the glyph to the skin's light text colour. The colour is a plain member,
// so the repaint must be asked for.
void AlertIconButton::setColor(std::optional<QColor> color) {
    color_ = color;
    update();
}

void AlertIconButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    IconGlyphs::paint(p, glyph_, QRectF(rect()), color_.value_or(SkinMgr::LightFont()));
}

void AlertIconButton::mouseReleaseEvent(QMouseEvent* event) {
    if (tapped(this, event) && onTap_) onTap_();
}

AlertDivider::AlertDivider(QWidget* parent) : QWidget(parent) {
    // One pixel at any scale; the width is left to the layout.
    setFixedHeight(1);
}

void AlertDivider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), SkinMgr::Line());
}

}  // namespace quillon
