/*
 * Swaps colours as the pointer enters and leaves, for a filled box, a glyph, a glyph with a label,
 * a tinted picture and an icon button. The box, the picture and the button keep a hovering flag
 * and pick the colour while painting, so a change needs just a repaint. The glyph controls store a
 * current colour and push it into their child widgets instead. Taps go either through an ink
 * surface wrapped around the content or through a click tracker fed by the press and release
 * handlers.
 */
#include "app/UI/common/buttons/hover_light.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/my_ink_well.h"
#include "app/UI/common/pictures/icon_glyphs.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/UI/common/pictures/my_icon.h"
#include "app/UI/common/pictures/my_image.h"

namespace quillon {
namespace {

constexpr double kContainerRadius = 4;
constexpr double kIconTextGap = 6;

// Adding the child to the layout also makes host its parent, so children created without a parent
// are owned from here on.
void fill(QWidget* host, QWidget* child) {
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(child);
}

// The picture's shape in one colour.
QPixmap tinted(QPixmap picture, const QColor& color) {
    // SourceIn keeps the alpha of the pixels already there and takes the colour from the fill, so
    // transparent parts stay transparent. The picture came in by value, so the caller's pixmap
    // keeps its own colours.
    QPainter tint(&picture);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(picture.rect(), color);
    return picture;
}

// Works on a copy of the label's palette, so its other colour roles stay as they were.
void setTextColor(QLabel* label, const QColor& color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

}  // namespace

// The decorated box of a HoverLightContainer: its fill is the container's current colour.
class HoverLightContainer::Box : public MyContainer {
  public:
    // The owner is kept as a plain pointer. The box sits in the owner's widget tree and asks it
    // for the colour at paint time, so it stores no colour that could go stale.
    Box(const HoverLightContainer* owner, Options options, QWidget* child)
        : MyContainer(std::move(options), child), _owner(owner) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintBoxDecoration(painter, boxRect(),
                           {.color = _owner->currentColor(), .borderRadius = kContainerRadius});
    }

  private:
    const HoverLightContainer* _owner;
};

HoverLightContainer::HoverLightContainer(QWidget* child, QColor hoverColor, QColor normalColor,
                                         Options options, QWidget* parent)
    : QWidget(parent), _hoverColor(hoverColor), _normalColor(normalColor) {
    if (!options.key.isEmpty()) setObjectName(options.key);
    _box = new Box(this,
                   {.alignment = options.alignment,
                    .padding = options.padding,
                    .width = options.width,
                    .height = options.height},
                   child);
    // One callback is enough to make the box pressable: with just onHover the ink surface is still
    // built, with an empty onTap. The box then becomes the child of the ink surface, which fills
    // this widget in its place. Both callbacks are moved out of options here, so nothing below may
    // read them.
    if (options.onTap || options.onHover) {
        _ink = new MyInkWell(
            _box, {.onTap = std::move(options.onTap), .onHover = std::move(options.onHover)});
        fill(this, _ink);
    } else {
        fill(this, _box);
    }
}

void HoverLightContainer::setColors(QColor hoverColor, QColor normalColor) {
    _hoverColor = hoverColor;
    _normalColor = normalColor;
    // The box does the painting, so the repaint is asked of it and not of this widget.
    _box->update();
}

void HoverLightContainer::_setHovering(bool value) {
    // Repeated enters or leaves cause no extra repaint.
    if (_hovering == value) return;
    _hovering = value;
    _box->update();
}

void HoverLightContainer::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    _setHovering(true);
}

void HoverLightContainer::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    _setHovering(false);
}

HoverLightIcon::HoverLightIcon(QColor hoverColor, QColor normalColor, char32_t glyph, double size,
                               std::function<void()> onTap, QWidget* parent)
    : QWidget(parent),
      _hoverColor(hoverColor),
      _normalColor(normalColor),
      _curColor(normalColor),
      _onTap(std::move(onTap)),
      _icon(new MyIcon(glyph, normalColor, size)) {
    // The icon was made without a parent; the layout hands it to this widget and keeps it at the
    // widget's full size.
    fill(this, _icon);
}

void HoverLightIcon::setColors(QColor hoverColor, QColor normalColor) {
    _hoverColor = hoverColor;
    _normalColor = normalColor;
}

// The stored colour and the icon's own colour change together, so curColor() matches what the icon
// was last told to draw.
void HoverLightIcon::_setColor(QColor color) {
    _curColor = color;
    _icon->setColor(color);
}

void HoverLightIcon::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    _setColor(_hoverColor);
}

void HoverLightIcon::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    _setColor(_normalColor);
}

// A press the tracker turns down also goes to the base handler, which ignores it, and Qt then
// offers it to the parent widget.
void HoverLightIcon::mousePressEvent(QMouseEvent* event) {
    // Without a tap callback the icon lets clicks through to what lies below.
    if (!_onTap || !_click.press(event)) QWidget::mousePressEvent(event);
}

void HoverLightIcon::mouseReleaseEvent(QMouseEvent* event) {
    if (!_onTap) return QWidget::mouseReleaseEvent(event);
    // The tracker gets the widget's rectangle along with the event, and its answer decides whether
    // the tap runs.
    if (_click.release(event, rect())) _onTap();
}

// Glyph and label start in the normal colour, the same value _curColor begins with. Both go into a
// plain row widget, so that the row as a whole can be wrapped in an ink surface when there is a
// tap callback.
HoverLightIconText::HoverLightIconText(QColor hoverColor, QColor normalColor, char32_t glyph,
                                       const QString& text, double fontSize, double iconSize,
                                       std::function<void()> onTap, QWidget* parent)
    : QWidget(parent),
      _hoverColor(hoverColor),
      _normalColor(normalColor),
      _curColor(normalColor),
      _icon(new MyIcon(glyph, normalColor, iconSize)),
      _label(new QLabel(text)) {
    // The font size comes from the pre-scaled font set and is used as it is.
    _label->setFont(MyTextStyle{.fontSize = fontSize}.font());
    setTextColor(_label, normalColor);
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_icon, 0, Qt::AlignVCenter);
    layout->addSpacing(static_cast<int>(kIconTextGap));
    layout->addWidget(_label, 0, Qt::AlignVCenter);
    // Without a callback _ink stays null and the row is placed directly, so inkWell() also tells
    // whether the row can be pressed.
    if (onTap) {
        _ink = new MyInkWell(row, {.onTap = std::move(onTap)});
        fill(this, _ink);
    } else {
        fill(this, row);
    }
}

// Neither the glyph nor the label is touched here: the new colours show at the next enter or
// leave, when _setColor runs.
void HoverLightIconText::setColors(QColor hoverColor, QColor normalColor) {
    _hoverColor = hoverColor;
    _normalColor = normalColor;
}

void HoverLightIconText::_setColor(QColor color) {
    _curColor = color;
    _icon->setColor(color);
    setTextColor(_label, color);
}

void HoverLightIconText::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    _setColor(_hoverColor);
}

void HoverLightIconText::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    _setColor(_normalColor);
}

// The container gets no child because paintEvent draws the picture itself, inside the padding
// handed to the base class.
HoverLightImage::HoverLightImage(QColor hoverColor, QColor color, std::string path, double width,
                                 double height, double padding, QWidget* parent)
    : MyContainer({.padding = QMarginsF(padding, padding, padding, padding),
                   .width = width,
                   .height = height},
                  nullptr, parent),
      _hoverColor(hoverColor),
      _color(color),
      _path(std::move(path)) {}

// Looks the picture up and tints it again on each paint, so a hover change needs no cached second
// copy. If the lookup gives a null pixmap, nothing is drawn at all.
void HoverLightImage::paintEvent(QPaintEvent*) {
    const QPixmap source = ImageMgr::pixmap(_path);
    if (source.isNull()) return;
    const QPixmap picture = tinted(source, currentColor());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = boxRect().marginsRemoved(padding());
    // The target is fitted from the logical size, while the source rectangle is in the pixmap's
    // own pixels. A 64 x 64 pixmap with a device pixel ratio of 2 is fitted as 32 x 32, yet its
    // full 64 x 64 pixels are drawn.
    painter.drawPixmap(
        fittedImageRect(picture.deviceIndependentSize(), box, std::nullopt, Qt::AlignCenter),
        picture, QRectF(picture.rect()));
}

void HoverLightImage::enterEvent(QEnterEvent* event) {
    MyContainer::enterEvent(event);
    _hovering = true;
    update();
}

void HoverLightImage::leaveEvent(QEvent* event) {
    MyContainer::leaveEvent(event);
    _hovering = false;
    update();
}

// Height comes before width in the parameters, so swapped arguments would still compile. The
// scaled sizes are kept as fractions and rounded where whole pixels are needed: 23.5 becomes 24.
MyIconButton::MyIconButton(double height, double width, QColor hoverColor, QColor nomalColor,
                           std::function<void()> onTap, Options options, QWidget* parent)
    : QWidget(parent),
      _width(UiScale::pxF(width)),
      _height(UiScale::pxF(height)),
      _hoverColor(hoverColor),
      _nomalColor(nomalColor),
      _onTap(std::move(onTap)),
      _options(std::move(options)) {
    if (!_options.key.isEmpty()) setObjectName(_options.key);
    setFixedSize(static_cast<int>(std::lround(_width)), static_cast<int>(std::lround(_height)));
    // With tracking on, moves arrive without a button held, which mouseMoveEvent relies on to set
    // the hover state.
    setMouseTracking(true);
    if (_options.icon) {
        _iconControl = _options.icon;
        _iconControl->setParent(this);
        // Clicks on the ready control belong to the button.
        _iconControl->setAttribute(Qt::WA_TransparentForMouseEvents);
        _placeIconControl();
    }
    // From here on the control is reached through the QPointer alone, which turns null if the
    // control is destroyed elsewhere. A raw copy left in the options would dangle then.
    _options.icon = nullptr;
}

QSize MyIconButton::sizeHint() const {
    return {static_cast<int>(std::lround(_width)), static_cast<int>(std::lround(_height))};
}

QColor MyIconButton::backgroundColor() const {
    return _hovering ? _hoverColor : _nomalColor;
}

// The hover colour wins while hovering, if there is one; otherwise the normal colour is used. With
// just a hover colour set, the button shows the missing-icon colour at rest and the hover colour
// under the pointer.
QColor MyIconButton::iconColor() const {
    std::optional<QColor> color = _options.iconNomalColor;
    if (_hovering && _options.iconHoverColor) color = _options.iconHoverColor;
    return color.value_or(QColor::fromRgba(kMissingIconColor));
}

QRectF MyIconButton::iconRect() const {
    const QRectF box = rect();
    const std::optional<double> size =
        _options.iconSize ? std::optional(UiScale::pxF(*_options.iconSize)) : std::nullopt;
    // Without a size the icon covers the button; with one it only shrinks to fit.
    const BoxFit fit = size ? BoxFit::scaleDown : BoxFit::cover;
    // A glyph is fitted as a square, with the theme size as its side when no size was given.
    if (_options.iconD) {
        const double side = size.value_or(MyIcon::kThemeSize);
        return fittedImageRect(QSizeF(side, side), box, fit, Qt::AlignCenter);
    }
    const QPixmap picture = ImageMgr::pixmap(ImageMgr::kFallbackName);
    QSizeF natural = picture.isNull() ? QSizeF(MyIcon::kThemeSize, MyIcon::kThemeSize)
                                      : picture.deviceIndependentSize();
    // The size sets the width and the height follows in proportion: a 48 x 24 picture with a
    // scaled size of 16 becomes 16 x 8. The width check avoids a division by zero.
    if (size && natural.width() > 0) natural = natural * (*size / natural.width());
    return fittedImageRect(natural, box, fit, Qt::AlignCenter);
}

void MyIconButton::setColors(QColor hoverColor, QColor nomalColor) {
    _hoverColor = hoverColor;
    _nomalColor = nomalColor;
    update();
}

void MyIconButton::_placeIconControl() {
    if (!_iconControl) return;
    // Without an icon size the control fills the button. With one, the control takes its own size
    // hint, cut down to the button and centred; the number itself is not used here.
    if (!_options.iconSize) {
        _iconControl->setGeometry(rect());
        return;
    }
    const QSize wanted = _iconControl->sizeHint().boundedTo(size());
    _iconControl->setGeometry(
        QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, wanted, rect()));
}

// Paints the background first, then the glyph or picture over it. A ready control is a child
// widget that Qt paints afterwards, so the method stops after the background for it.
void MyIconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintBoxDecoration(
        painter, rect(),
        {.color = backgroundColor(), .borderRadius = _options.borderRadius.value_or(0)});
    if (_iconControl) return;
    // An icon that covers the button can be larger than it in one direction, and the clip cuts off
    // what sticks out.
    painter.setClipRect(rect());
    const QRectF target = iconRect();
    if (_options.iconD) {
        IconGlyphs::paint(painter, *_options.iconD, target, iconColor());
        return;
    }
    const QPixmap source = ImageMgr::pixmap(ImageMgr::kFallbackName);
    if (source.isNull()) return;
    const QPixmap picture = tinted(source, iconColor());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, picture, QRectF(picture.rect()));
}

void MyIconButton::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The control is not in a layout, so it has to be placed again whenever the button changes
    // size.
    _placeIconControl();
}

void MyIconButton::_setHovering(bool value) {
    if (_hovering == value) return;
    _hovering = value;
    update();
}

void MyIconButton::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    _setHovering(true);
}

void MyIconButton::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    _setHovering(false);
}

void MyIconButton::mouseMoveEvent(QMouseEvent* event) {
    // Also turns the hover state on when a move arrives without an enter before it; _setHovering
    // drops the repeats.
    _setHovering(true);
    QWidget::mouseMoveEvent(event);
}

void MyIconButton::mousePressEvent(QMouseEvent* event) {
    if (!_click.press(event)) QWidget::mousePressEvent(event);
}

void MyIconButton::mouseReleaseEvent(QMouseEvent* event) {
    // The tracker is asked first, so it sees the release even when no tap callback is set.
    if (_click.release(event, rect()) && _onTap) _onTap();
}

}  // namespace quillon
