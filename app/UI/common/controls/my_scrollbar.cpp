#include "app/UI/common/controls/my_scrollbar.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <algorithm>
#include <utility>

#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/packages/platform/target_platform.h"
#include "engine/core/bound.h"

namespace quillon {
namespace {

bool onAndroid() {
    return engine::Engine::current() != nullptr && TargetPlatform::GetInstance().isAndroid();
}

}  // namespace

_MaterialScrollbar::_MaterialScrollbar(Qt::Orientation orientation, QScrollBar* controller,
                                       ScrollbarOptions options, QWidget* parent)
    : QScrollBar(orientation, parent),
      _controller(controller),
      _options(std::move(options)),
      _useAndroidScrollbar(onAndroid()) {
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    _fade.setDuration(kFadeMs);
    _fade.setStartValue(0.0);
    _fade.setEndValue(showScrollbar() ? 1.0 : 0.0);
    engine::connectBound(&_fade, &QVariantAnimation::valueChanged, this, [this] { update(); });
    _fadeTimer.setSingleShot(true);
    _fadeTimer.setInterval(kTimeToFadeMs);
    connect(&_fadeTimer, &engine::Timer::timeout, this, [this] {
        if (!showScrollbar() && !_dragged) _fadeTo(0);
    });
    if (_controller) {
        setRange(_controller->minimum(), _controller->maximum());
        setPageStep(_controller->pageStep());
        setSingleStep(_controller->singleStep());
        setValue(_controller->value());
        connect(_controller, &QScrollBar::rangeChanged, this, [this](int min, int max) {
            setRange(min, max);
            setPageStep(_controller->pageStep());
            update();
        });
        connect(_controller, &QScrollBar::valueChanged, this, [this](int value) {
            setValue(value);
            _onScrolled();
        });
        connect(this, &QScrollBar::valueChanged, _controller, [this](int value) {
            if (_controller && _controller->value() != value) _controller->setValue(value);
        });
    } else {
        connect(this, &QScrollBar::valueChanged, this, [this] { _onScrolled(); });
    }
}

void _MaterialScrollbar::_fadeTo(double opacity) {
    const double now = thumbOpacity();
    if (_fade.state() == QAbstractAnimation::Running && _fade.endValue().toDouble() == opacity)
        return;
    _fade.stop();
    _fade.setStartValue(now);
    _fade.setEndValue(opacity);
    _fade.start();
}

void _MaterialScrollbar::_onScrolled() {
    if (_controller) setPageStep(_controller->pageStep());
    if (maximum() > minimum()) _fadeTo(1);
    _fadeTimer.start();
    update();
}

double _MaterialScrollbar::thumbOpacity() const {
    if (showScrollbar()) return 1.0;
    return _fade.currentValue().toDouble();
}

double _MaterialScrollbar::_thickness() const {
    if (_options.thickness) return UiScale::pxF(*_options.thickness);
    return UiScale::pxF(kDefaultThickness / (_useAndroidScrollbar ? 2 : 1));
}

QColor _MaterialScrollbar::_thumbColor() const {
    // The same in every state; read at each paint so a skin change shows at once.
    return SkinMgr::OutLine();
}

int _MaterialScrollbar::crossExtent() const {
    const double margin = _useAndroidScrollbar ? 0 : UiScale::pxF(kCrossAxisMargin);
    return static_cast<int>(std::ceil(_thickness() + 2 * margin));
}

double _MaterialScrollbar::_trackLength() const {
    return orientation() == Qt::Vertical ? height() : width();
}

double _MaterialScrollbar::_thumbLength() const {
    const double track = _trackLength();
    const double content = static_cast<double>(maximum() - minimum()) + pageStep();
    const double fraction = content > 0 ? pageStep() / content : 1.0;
    return std::min(track, std::max(UiScale::pxF(kMinThumbLength), track * fraction));
}

QRectF _MaterialScrollbar::thumbRect() const {
    if (maximum() <= minimum()) return {};
    const double track = _trackLength();
    const double length = _thumbLength();
    const double fraction = static_cast<double>(value() - minimum()) / (maximum() - minimum());
    const double start = (track - length) * fraction;
    const double margin = _useAndroidScrollbar ? 0 : UiScale::pxF(kCrossAxisMargin);
    const double thickness = _thickness();
    if (orientation() == Qt::Vertical) {
        return QRectF(width() - thickness - margin, start, thickness, length);
    }
    return QRectF(start, height() - thickness - margin, length, thickness);
}

double _MaterialScrollbar::_mainOf(QPointF point) const {
    return orientation() == Qt::Vertical ? point.y() : point.x();
}

void _MaterialScrollbar::paintEvent(QPaintEvent*) {
    const QRectF thumb = thumbRect();
    const double opacity = thumbOpacity();
    if (thumb.isEmpty() || opacity <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_thumbColor());
    const double radius =
        _useAndroidScrollbar ? 0 : std::min(UiScale::pxF(kRadius), _thickness() / 2);
    painter.drawRoundedRect(thumb, radius, radius);
}

void _MaterialScrollbar::handleThumbPressStart(QPointF local) {
    _dragGrab = _mainOf(local) - _mainOf(thumbRect().topLeft());
    _dragged = true;
    _fadeTimer.stop();
    update();
}

void _MaterialScrollbar::handleThumbPressEnd() {
    _dragged = false;
    _fadeTimer.start();
    update();
}

QWidget* _MaterialScrollbar::_underneath(QPointF local) {
    QWidget* parent = parentWidget();
    if (!parent) return nullptr;
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    QWidget* target = parent->childAt(mapToParent(local.toPoint()));
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    return target;
}

bool _MaterialScrollbar::_forward(QWidget* target, QMouseEvent* event) {
    if (!target) return false;
    // The target lies beside the bar, not inside it: mapped through the screen.
    QMouseEvent copy(event->type(), target->mapFromGlobal(mapToGlobal(event->position())),
                     event->scenePosition(), event->globalPosition(), event->button(),
                     event->buttons(), event->modifiers(), event->pointingDevice());
    QCoreApplication::sendEvent(target, &copy);
    event->accept();
    return true;
}

bool _MaterialScrollbar::_takesPress(const QMouseEvent* event) const {
    return enableGestures() && event->button() == Qt::LeftButton && !thumbRect().isEmpty() &&
           thumbOpacity() > 0;
}

void _MaterialScrollbar::mousePressEvent(QMouseEvent* event) {
    const QRectF thumb = thumbRect();
    if (!_takesPress(event)) {
        // The strip lies over the content's edge: what the bar does not take is the content's.
        _forwarded = _underneath(event->position());
        if (!_forward(_forwarded, event)) event->ignore();
        return;
    }
    if (thumb.contains(event->position())) {
        handleThumbPressStart(event->position());
    } else {
        // A click on the track moves the content a page towards the click.
        const bool before = _mainOf(event->position()) < _mainOf(thumb.topLeft());
        triggerAction(before ? QAbstractSlider::SliderPageStepSub
                             : QAbstractSlider::SliderPageStepAdd);
    }
    event->accept();
}

void _MaterialScrollbar::mouseMoveEvent(QMouseEvent* event) {
    if (_forwarded && event->buttons() != Qt::NoButton) {
        _forward(_forwarded, event);
        return;
    }
    if (_dragged) {
        const double travel = _trackLength() - _thumbLength();
        if (travel > 0) {
            const double start = std::clamp(_mainOf(event->position()) - _dragGrab, 0.0, travel);
            setValue(minimum() +
                     static_cast<int>(std::lround(start / travel * (maximum() - minimum()))));
        }
    } else {
        handleHover(event->position());
    }
    event->accept();
}

void _MaterialScrollbar::mouseReleaseEvent(QMouseEvent* event) {
    if (QPointer<QWidget> target = std::exchange(_forwarded, nullptr)) {
        _forward(target, event);
        return;
    }
    if (_dragged) handleThumbPressEnd();
    event->accept();
}

void _MaterialScrollbar::mouseDoubleClickEvent(QMouseEvent* event) {
    // A press as far as the bar goes; the content gets it as the double click it is.
    if (_takesPress(event)) return mousePressEvent(event);
    _forwarded = _underneath(event->position());
    if (!_forward(_forwarded, event)) event->ignore();
}

void _MaterialScrollbar::handleHover(QPointF local) {
    const bool over = !thumbRect().isEmpty() && rect().contains(local.toPoint());
    if (over) {
        _hovered = true;
    } else if (_hovered) {
        _hovered = false;
    }
}

void _MaterialScrollbar::handleHoverExit() {
    _hovered = false;
}

void _MaterialScrollbar::enterEvent(QEnterEvent* event) {
    handleHover(event->position());
    QScrollBar::enterEvent(event);
}

void _MaterialScrollbar::leaveEvent(QEvent* event) {
    handleHoverExit();
    QScrollBar::leaveEvent(event);
}

void _MaterialScrollbar::wheelEvent(QWheelEvent* event) {
    // The wheel belongs to the content under the bar.
    if (_controller) {
        QCoreApplication::sendEvent(_controller, event);
        return;
    }
    QScrollBar::wheelEvent(event);
}

QScrollArea* transparentScrollArea(QWidget* rows, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setAttribute(Qt::WA_NoSystemBackground);
    scroll->setWidget(rows);
    // setWidget turns the fill on; the panel's colour is to show through.
    scroll->viewport()->setAutoFillBackground(false);
    rows->setAutoFillBackground(false);
    return scroll;
}

MyScrollbar::MyScrollbar(QAbstractScrollArea* child, ScrollbarOptions options, QWidget* parent)
    : QWidget(parent), _child(child) {
    const Qt::Orientation orientation = options.orientation;
    QScrollBar* controller = options.controller;
    if (controller == nullptr && child != nullptr) {
        controller =
            orientation == Qt::Vertical ? child->verticalScrollBar() : child->horizontalScrollBar();
    }
    if (child) {
        child->setParent(this);
        // The thumb lies over the content instead of taking room beside it.
        if (orientation == Qt::Vertical) {
            child->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        } else {
            child->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        }
    }
    _bar = new _MaterialScrollbar(orientation, controller, std::move(options), this);
    _bar->raise();
}

QSize MyScrollbar::sizeHint() const {
    return _child ? _child->sizeHint() : QSize();
}

void MyScrollbar::resizeEvent(QResizeEvent*) {
    if (_child) _child->setGeometry(rect());
    const int extent = _bar->crossExtent();
    if (_bar->orientation() == Qt::Vertical) {
        _bar->setGeometry(width() - extent, 0, extent, height());
    } else {
        _bar->setGeometry(0, height() - extent, width(), extent);
    }
    _bar->raise();
}

}  // namespace quillon
