/*
 * Stacks a painted surface, an ink layer and a padded content widget, and keeps them in step with
 * the button's state. The ink reports highlight, hover and focus to the handlers, which store a
 * flag and call _rebuild. _rebuild pushes the config and flags into the surface, shadow, ink,
 * margins and text colour, and sends the elevation animation to its new target. Each animation
 * step then reshapes the shadow. Mouse events in the tap area around the surface are replayed on
 * the ink, so it sees them as its own.
 */
#include "app/UI/common/buttons/my_raw_material_button.h"

#include <QCoreApplication>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_scale.h"
#include "engine/core/bound.h"

namespace quillon {
namespace {

constexpr double kTapTarget = 48;

// The material surface: the fill in the button's shape, with the elevation's shadow.
class MaterialSurface : public QWidget {
  public:
    explicit MaterialSurface(QWidget* parent) : QWidget(parent) {}
    std::optional<QColor> fill;
    InkShape shape;

  protected:
    void paintEvent(QPaintEvent*) override {
        // With no fill nothing is painted, and what lies behind the button shows through.
        if (!fill) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        QPainterPath path;
        if (shape) {
            path = shape(box);
        } else {
            path.addRect(box);
        }
        painter.fillPath(path, *fill);
    }
};

}  // namespace

MyRawMaterialButton::MyRawMaterialButton(QWidget* child, Config config, QWidget* parent)
    : QWidget(parent), _config(std::move(config)), _child(child) {
    _surface = new MaterialSurface(this);
    _content = new QWidget;
    auto* layout = new QHBoxLayout(_content);
    layout->setContentsMargins(0, 0, 0, 0);
    if (_child) layout->addWidget(_child, 0, Qt::AlignCenter);
    // The ink sits inside the surface and is given the content widget, so the ink is placed
    // relative to the surface and not to the whole tap area.
    _ink = new MyInkWell(_content, {}, _surface);
    _elevation.setDuration(_config.animationMs);
    _elevation.setStartValue(0.0);
    _elevation.setEndValue(0.0);
    engine::connectBound(
        &_elevation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            // The effect is looked up at each step and not kept, because _rebuild creates and
            // removes it as the fill comes and goes. At 100 % an elevation of 8 gives a blur of 16
            // and an offset of 4.
            auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(_surface->graphicsEffect());
            if (!shadow) return;
            const double elevation = value.toDouble();
            shadow->setEnabled(elevation > 0);
            shadow->setBlurRadius(UiScale::pxF(elevation * 2));
            shadow->setOffset(0, UiScale::pxF(elevation / 2));
        });
    _disabled = !_config.onPressed;
    _rebuild();
    // _rebuild has just aimed the animation from 0 at the first target. With both ends equal, a
    // new button shows its elevation at once.
    _elevation.setStartValue(effectiveElevation());
    _elevation.setEndValue(effectiveElevation());
}

void MyRawMaterialButton::setConfig(Config config) {
    _config = std::move(config);
    _disabled = !_config.onPressed;
    // Clearing the flag matters for later: a pressed state left over here would give the pressed
    // elevation again once the button is enabled.
    if (_disabled && _pressed) _handleHighlightChanged(false);
    _rebuild();
}

// The first matching state wins, so a button that is both hovered and pressed takes the pressed
// elevation: 8, not 4, with the default config.
double MyRawMaterialButton::effectiveElevation() const {
    if (_disabled) return 0;
    if (_pressed) return _config.highlightElevation;
    if (_hovered) return _config.hoverElevation;
    if (_focused) return _config.focusElevation;
    return _config.elevation;
}

void MyRawMaterialButton::_handleHighlightChanged(bool value) {
    if (_pressed == value) return;
    _pressed = value;
    _rebuild();
}

void MyRawMaterialButton::_handleHoveredChanged(bool value) {
    if (_hovered == value) return;
    // The callback runs before the flag changes, so hovered() still gives the old value inside it.
    if (_config.onHover) _config.onHover(value);
    _hovered = value;
    _rebuild();
}

void MyRawMaterialButton::_handleFocusedChanged(bool value) {
    if (_focused == value) return;
    _focused = value;
    _rebuild();
}

void MyRawMaterialButton::_rebuild() {
    auto* surface = static_cast<MaterialSurface*>(_surface);
    surface->fill = _config.fillColor;
    surface->shape = _config.shape;
    // A transparent surface casts no shadow.
    if (_config.fillColor && !_surface->graphicsEffect()) {
        // The shadow starts disabled; the animation's steps switch it on when the elevation rises
        // above 0.
        auto* shadow = new QGraphicsDropShadowEffect;
        shadow->setColor(SkinMgr::shadowS());
        shadow->setEnabled(false);
        _surface->setGraphicsEffect(shadow);
    } else if (!_config.fillColor && _surface->graphicsEffect()) {
        _surface->setGraphicsEffect(nullptr);
    }
    const double target = effectiveElevation();
    // Rebuilds for other reasons, such as a new text colour, leave a running animation alone.
    if (_elevation.endValue().toDouble() != target) {
        // Starting from the value reached so far avoids a jump: if hover ends when the rise to 4
        // has got to 2, the fall runs from 2 to 0.
        const double now = _elevation.currentValue().toDouble();
        _elevation.stop();
        _elevation.setStartValue(now);
        _elevation.setEndValue(target);
        _elevation.start();
    }

    MyInkWell::Config ink;
    if (_config.onPressed) ink.onTap = _config.onPressed;
    // The secondary tap is passed on even when there is no onPressed, so it does not depend on the
    // button being enabled.
    ink.onSecondaryTap = _config.onSecondaryTap;
    ink.onHighlightChanged = [this](bool value) { _handleHighlightChanged(value); };
    ink.onHover = [this](bool value) { _handleHoveredChanged(value); };
    ink.onFocusChange = [this](bool value) { _handleFocusedChanged(value); };
    ink.mouseCursor = _config.mouseCursor;
    ink.customBorder = _config.shape;
    // On a filled button an opaque highlight would hide the accent and its text: darken it.
    const bool filled = _config.fillColor && _config.fillColor->alpha() > 0;
    ink.focusColor =
        filled ? _config.focusColor.value_or(QColor(0, 0, 0, 0x1F)) : _config.focusColor;
    ink.hoverColor =
        filled ? _config.hoverColor.value_or(QColor(0, 0, 0, 0x1F)) : _config.hoverColor;
    // The default press overlay is black at 0x33 of 0xFF, or 20 %; hover and focus use 0x1F, about
    // 12 %. Without a visible fill, unset colours are passed on unset.
    ink.highlightColor =
        filled ? _config.highlightColor.value_or(QColor(0, 0, 0, 0x33)) : _config.highlightColor;
    ink.splashColor = _config.splashColor;
    ink.enableFeedback = _config.enableFeedback;
    _ink->setConfig(std::move(ink));

    const QMargins& p = _config.padding;
    const QPoint d = _config.densityAdjustment;
    // A negative density adjustment can shrink a margin only to 0: a top padding of 2 with a dy of
    // -4 gives 0, not -2.
    _content->layout()->setContentsMargins(
        std::max(0, p.left() + d.x()), std::max(0, p.top() + d.y()), std::max(0, p.right() + d.x()),
        std::max(0, p.bottom() + d.y()));
    if (_child) {
        // Only the three text roles are replaced in the child's palette. This overrides a text
        // colour the child set for itself, which is how a label turns to the disabled colour.
        QPalette palette = _child->palette();
        const QColor text = resolvedTextColor();
        for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
            palette.setColor(role, text);
        }
        _child->setPalette(palette);
    }
    _surface->update();
    updateGeometry();
    // The hint may have changed while the outer size has not, and then no resize event would
    // arrive. The handler ignores its argument, so null is fine here.
    resizeEvent(nullptr);
}

QSize MyRawMaterialButton::_surfaceSize() const {
    const QSize content = _content->sizeHint();
    const QPoint d = _config.densityAdjustment;
    const QSize minimum(std::max(0, _config.minSize.width() + d.x()),
                        std::max(0, _config.minSize.height() + d.y()));
    return content.expandedTo(minimum);
}

// The tap target only enlarges the hint, not the surface: at 100 % an 88 x 36 surface asks for 88
// x 48.
QSize MyRawMaterialButton::sizeHint() const {
    QSize size = _surfaceSize();
    if (_config.paddedTapTarget) {
        const QPoint d = _config.densityAdjustment;
        size = size.expandedTo(
            QSize(UiScale::px(kTapTarget) + d.x(), UiScale::px(kTapTarget) + d.y()));
    }
    return size;
}

void MyRawMaterialButton::resizeEvent(QResizeEvent*) {
    const QSize surface = _surfaceSize().boundedTo(size().expandedTo(QSize(1, 1)));
    const QSize outer = size();
    // The surface takes the whole width and height it is given, and is centred in the tap area.
    const QSize placed(
        std::max(surface.width(), outer.width() - (sizeHint().width() - _surfaceSize().width())),
        std::max(surface.height(),
                 outer.height() - (sizeHint().height() - _surfaceSize().height())));
    _surface->setGeometry(
        QRect(QPoint((outer.width() - placed.width()) / 2, (outer.height() - placed.height()) / 2),
              placed));
    _ink->setGeometry(_surface->rect());
}

// Replays the event as if the press had hit the ink's centre: later positions keep their distance
// from the press, so a move 3 to the right arrives 3 right of the centre.
void MyRawMaterialButton::_forwardToInk(QMouseEvent* event) {
    if (!_forwardedPress) return;
    const QPointF centre = QRectF(_ink->rect()).center();
    const QPointF local = centre + (event->position() - *_forwardedPress);
    QMouseEvent copy(event->type(), local, _ink->mapToGlobal(local), event->button(),
                     event->buttons(), event->modifiers());
    QCoreApplication::sendEvent(_ink, &copy);
}

void MyRawMaterialButton::mousePressEvent(QMouseEvent* event) {
    // Presses the surface did not take (a disabled button) go on to the parent.
    if (_disabled || _surface->geometry().contains(event->position().toPoint())) {
        event->ignore();
        return;
    }
    // Must be stored before forwarding, since _forwardToInk does nothing without it.
    _forwardedPress = event->position();
    _forwardToInk(event);
}

void MyRawMaterialButton::mouseMoveEvent(QMouseEvent* event) {
    if (!_forwardedPress) {
        event->ignore();
        return;
    }
    _forwardToInk(event);
}

void MyRawMaterialButton::mouseReleaseEvent(QMouseEvent* event) {
    if (!_forwardedPress) {
        event->ignore();
        return;
    }
    // Released anywhere in the tap area still counts as released on the button.
    if (_forwardedPress && rect().contains(event->position().toPoint())) {
        // The release is sent to the centre because the shifted position could miss the ink. On an
        // 88 x 48 button with a 36 high ink, a press at y 2 released at y 40 would land at 18 + 38
        // = 56, below the ink.
        const QPointF centre = QRectF(_ink->rect()).center();
        QMouseEvent copy(event->type(), centre, _ink->mapToGlobal(centre), event->button(),
                         event->buttons(), event->modifiers());
        QCoreApplication::sendEvent(_ink, &copy);
    } else {
        _forwardToInk(event);
    }
    _forwardedPress.reset();
}

}  // namespace quillon
