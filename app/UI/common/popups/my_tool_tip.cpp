/*
 * Shows a short message box for a control and takes it away again. Pointer events on MyToolTip
 * start or stop three timers; the wait timer and the long press both end in
 * ensureTooltipVisible(), which creates a _TooltipOverlay in the control's window or reuses the
 * one on show. One animation drives the box's opacity, and a fade that ends at 0 removes the box.
 * While a box exists, an application-wide event filter watches for pointer events that end it.
 * _removeEntry() is the single place that drops box and filter, so both go together.
 */
#include "app/UI/common/popups/my_tool_tip.h"

#include "app/UI/common/routes/overlay.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

#include "app/UI/common/basics/ui_curves.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/packages/platform/target_platform.h"
#include "engine/core/bound.h"

namespace quillon {
namespace {

constexpr double kDesktopHeight = 24;
constexpr double kTouchHeight = 32;
constexpr double kDesktopPadding = 8;
constexpr double kTouchPadding = 16;

// Without a current engine the answer is desktop, and TargetPlatform is not asked at all.
bool isDesktop() {
    return engine::Engine::current() == nullptr || TargetPlatform::GetInstance().isDesktop();
}

}  // namespace

// The floating box: ignores the pointer, fades with the tip's animation.
class _TooltipOverlay : public QWidget {
  public:
    _TooltipOverlay(QWidget* overlay, QString message, const ToolTipOptions& options, int height,
                    QMargins padding)
        : QWidget(overlay),
          _message(std::move(message)),
          _decoration(options.decoration),
          _style(options.textStyle),
          _height(height),
          _padding(padding) {
        // A box lying over its control would otherwise take the pointer from it, and the resulting
        // leave event would hide the tip.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

    // The text plus its padding, with _height as a minimum and no minimum for the width. A text of
    // 60 by 14 with 8 at each side and a height of 24 gives 76 by 24.
    QSize boxSize() const {
        const QFontMetrics metrics(_style.font());
        const QSize text = metrics.size(Qt::TextSingleLine, _message);
        const QSize box(text.width() + _padding.left() + _padding.right(),
                        text.height() + _padding.top() + _padding.bottom());
        return box.expandedTo(QSize(0, _height));
    }

    void setOpacity(double opacity) {
        _opacity = opacity;
        update();
    }
    double opacity() const { return _opacity; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(_opacity);
        painter.setPen(Qt::NoPen);
        painter.setBrush(_decoration.color);
        painter.drawRoundedRect(QRectF(rect()), _decoration.radius, _decoration.radius);
        painter.setFont(_style.font());
        painter.setPen(_style.color);
        painter.drawText(rect().marginsRemoved(_padding), Qt::AlignCenter, _message);
    }

  private:
    QString _message;
    TooltipDecoration _decoration;
    TextStyle _style;
    int _height;
    QMargins _padding;
    double _opacity = 0;
};

MyToolTip::MyToolTip(QString message, QWidget* child, ToolTipOptions options, QWidget* parent)
    : QWidget(parent),
      _message(std::move(message)),
      _child(child),
      _options(std::move(options)),
      _mouseIsConnected(isDesktop()) {
    // The control becomes a child filling this widget, so enter and leave events here cover the
    // control's whole area.
    if (_child) {
        _child->setParent(this);
        _child->show();
    }
    setAccessibleName(_message);
    _showTimer.setSingleShot(true);
    _hideTimer.setSingleShot(true);
    _longPressTimer.setSingleShot(true);
    _longPressTimer.setInterval(kLongPressMs);
    connect(&_showTimer, &engine::Timer::timeout, this, [this] { ensureTooltipVisible(); });
    connect(&_hideTimer, &engine::Timer::timeout, this, [this] { _fadeReverse(); });
    connect(&_longPressTimer, &engine::Timer::timeout, this, [this] { _handleLongPress(); });
    _controller.setStartValue(0.0);
    _controller.setEndValue(0.0);
    // The animation itself runs linearly from 0 to 1 and the curve is applied only here. The fades
    // can therefore read the raw value and turn round midway. Values that arrive without a box are
    // dropped.
    engine::connectBound(
        &_controller, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            if (_entry)
                static_cast<_TooltipOverlay*>(_entry.data())
                    ->setOpacity(fastOutSlowInCurve().valueForProgress(v.toDouble()));
        });
    // Qt emits finished only when an animation runs to its end, not on stop(). A fade-out that is
    // turned round therefore keeps its box, and the end value tells a fade-out from a fade-in.
    engine::connectBound(&_controller, &QAbstractAnimation::finished, this, [this] {
        if (_controller.endValue().toDouble() == 0.0) _handleStatusChanged();
    });
}

// The box is a child of the window, not of this widget, so it would outlive the tip if it were not
// removed here.
MyToolTip::~MyToolTip() {
    if (_filtering) qApp->removeEventFilter(this);
    _removeEntry();
}

QSize MyToolTip::sizeHint() const {
    return _child ? _child->sizeHint() : QSize();
}

void MyToolTip::resizeEvent(QResizeEvent*) {
    if (_child) _child->setGeometry(rect());
}

// Only the flag changes: a tip already on show stays, and the next enter or leave event follows
// the new state.
void MyToolTip::handleMouseTrackerChange(bool connected) {
    if (connected == _mouseIsConnected) return;
    _mouseIsConnected = connected;
}

void MyToolTip::_showTooltip() {
    _hideTimer.stop();
    // A wait already running keeps its first deadline; entering again does not prolong it.
    if (_showTimer.isActive()) return;
    _showTimer.start(_options.waitDurationMs);
}

bool MyToolTip::ensureTooltipVisible() {
    _showTimer.stop();
    if (_entry) {
        // The box may be waiting to hide or already fading out: it is kept and brightens again
        // from its present opacity.
        _hideTimer.stop();
        _fadeForward();
        return false;
    }
    _createNewEntry();
    _fadeForward();
    return true;
}

// Immediate hiding skips the fade. After a long press the first call only starts the hide timer,
// 1500 ms unless the options say otherwise, and clears the flag, so a further call fades the box
// at once.
void MyToolTip::_hideTooltip(bool immediately) {
    _showTimer.stop();
    if (immediately) {
        _removeEntry();
        return;
    }
    if (_longPressActivated) {
        if (!_hideTimer.isActive())
            _hideTimer.start(_options.showDurationMs.value_or(kDefaultShowMs));
    } else {
        _fadeReverse();
    }
    _longPressActivated = false;
}

void MyToolTip::_removeEntry() {
    _hideTimer.stop();
    _showTimer.stop();
    _controller.stop();
    // Removal may happen while the window hides its children: the box goes on the next turn.
    if (_entry) {
        _entry->hide();
        _entry->deleteLater();
    }
    // Cleared now rather than when the deletion happens, so isShown() is false at once and a new
    // box can be created in the meantime.
    _entry = nullptr;
    if (_filtering) {
        qApp->removeEventFilter(this);
        _filtering = false;
    }
}

void MyToolTip::_handleStatusChanged() {
    _hideTooltip(true);
}

void MyToolTip::_handleLongPress() {
    // Set before the box appears, so that the release ending this press starts the hide timer
    // instead of a fade.
    _longPressActivated = true;
    if (ensureTooltipVisible()) Q_EMIT longPressFeedback();
}

void MyToolTip::_fadeForward() {
    // Read before the ends are changed, since new start and end values can alter what
    // currentValue() gives.
    const double now = _controller.currentValue().toDouble();
    _controller.stop();
    _controller.setStartValue(now);
    _controller.setEndValue(1.0);
    // The time shrinks with the distance left: from 0.5 the fade-in takes 75 ms of its 150. The
    // minimum of 1 ms covers a fade with nothing left to do.
    _controller.setDuration(std::max(1, static_cast<int>(kFadeInMs * (1.0 - now))));
    _controller.start();
}

void MyToolTip::_fadeReverse() {
    if (!_entry) return;
    const double now = _controller.currentValue().toDouble();
    _controller.stop();
    _controller.setStartValue(now);
    _controller.setEndValue(0.0);
    _controller.setDuration(std::max(1, static_cast<int>(kFadeOutMs * now)));
    _controller.start();
}

void MyToolTip::_createNewEntry() {
    QWidget* overlay = window();
    const bool desktop = isDesktop();
    const double height = _options.height.value_or(desktop ? kDesktopHeight : kTouchHeight);
    const double side = desktop ? kDesktopPadding : kTouchPadding;
    const QMargins base =
        _options.padding.value_or(QMargins(static_cast<int>(side), 0, static_cast<int>(side), 0));
    const QMargins padding = UiScale::margins(base.left(), base.top(), base.right(), base.bottom());
    auto* entry = new _TooltipOverlay(overlay, _message, _options, UiScale::px(height), padding);
    const QPointF target = QRectF(mapTo(overlay, QPointF(0, 0)), QSizeF(size())).center();
    const QSize box = entry->boxSize();
    const double w = box.width();
    const double h = box.height();
    const double ax = _options.alignment.x();
    const double ay = _options.alignment.y();
    const double v = UiScale::pxF(_options.verticalOffset);
    // The alignment shifts the box by half its size and then by the offset. With a centre of (100,
    // 200), a box of 76 by 24, alignment (0, -1) and a scaled offset of 20, left is 62 and top is
    // 200 - 12 - 12 - 20 = 156, so the bottom edge lies 20 above the centre.
    const double left = target.x() - w / 2 + ax * w / 2 + ax * _options.horizontalOffset;
    const double top = target.y() - h / 2 + ay * h / 2 + ay * v;
    entry->setGeometry(QRect(
        QPoint(static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top))), box));
    entry->show();
    if (Overlay* layers = Overlay::of(overlay))
        layers->insertOnTop(entry);
    else
        entry->raise();
    _entry = entry;
    // Every pointer event of the window may end the tip.
    if (!_filtering) {
        qApp->installEventFilter(this);
        _filtering = true;
    }
}

QRect MyToolTip::tooltipGeometry() const {
    return _entry ? _entry->geometry() : QRect();
}

double MyToolTip::opacity() const {
    return _entry ? static_cast<const _TooltipOverlay*>(_entry.data())->opacity() : 0.0;
}

// A press or double click removes the box at once, while a release or touch cancel takes the
// ordinary way out, which respects a long press. The event itself is not consumed and still
// reaches its target.
bool MyToolTip::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    const bool pointer = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
                         type == QEvent::MouseButtonRelease || type == QEvent::TouchCancel;
    // The filter sees every window's events; only this window's pointer ends the tip, and it
    // runs with this window's engine current (Application::notify made the receiver's current).
    if (_entry && pointer && watched->isWidgetType() &&
        engine::Engine::current() == engine::Engine::of(this)) {
        // An event the target ignores is sent again to each ancestor: act on it once.
        const auto stamp = static_cast<QInputEvent*>(event)->timestamp();
        // The type is compared too, because a press and its release may carry the same timestamp.
        const bool seen =
            _lastPointer && _lastPointer->first == type && _lastPointer->second == stamp;
        _lastPointer = std::pair(type, stamp);
        if (!seen) {
            if (type == QEvent::MouseButtonRelease || type == QEvent::TouchCancel) {
                _hideTooltip();
            } else {
                _hideTooltip(true);
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MyToolTip::enterEvent(QEnterEvent* event) {
    if (_mouseIsConnected) _showTooltip();
    QWidget::enterEvent(event);
}

void MyToolTip::leaveEvent(QEvent* event) {
    if (_mouseIsConnected) _hideTooltip();
    QWidget::leaveEvent(event);
}

void MyToolTip::mousePressEvent(QMouseEvent* event) {
    _pressPos = event->position();
    _longPressTimer.start();
    // Accepting makes this widget the receiver of the moves and the release that follow, which the
    // long press depends on.
    event->accept();
}

void MyToolTip::mouseMoveEvent(QMouseEvent* event) {
    // A pointer that wanders is no long press. With a drag distance of 10, a move of 7 right and 4
    // down counts as 11 and cancels it; forgetting the press position ends the check for this
    // press.
    if (_pressPos &&
        (event->position() - *_pressPos).manhattanLength() > QApplication::startDragDistance()) {
        _longPressTimer.stop();
        _pressPos.reset();
    }
    event->accept();
}

void MyToolTip::mouseReleaseEvent(QMouseEvent* event) {
    // A release before kLongPressMs cancels the long press. Hiding a box on release is left to the
    // event filter.
    _longPressTimer.stop();
    _pressPos.reset();
    event->accept();
}

void MyToolTip::hideEvent(QHideEvent* event) {
    // The box belongs to the window and would stay visible when only the control is hidden.
    _removeEntry();
    QWidget::hideEvent(event);
}

}  // namespace quillon
