/*
 * Turns mouse, keyboard and focus events on a wrapped child into taps, double taps, highlights and
 * splashes. A left press starts a splash and the pressed highlight; the release, a drag or a
 * second click then decides whether they are confirmed or cancelled. Each highlight owns a fade
 * animation and is dropped once it has faded out, while splashes are removed on a later event loop
 * turn after disposing themselves. Nested surfaces report their pressed state upwards, so an outer
 * one starts no splash of its own while an inner one is pressed. Hiding or destroying the surface
 * clears this state at once.
 */
#include "app/UI/common/buttons/ink_response.h"

#include <QFocusEvent>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "app/PCData/skin_mgr.h"
#include "engine/core/bound.h"

namespace quillon {
namespace {

constexpr int kPressedFadeMs = 200;
constexpr int kHoverFocusFadeMs = 50;
// A mouse that moves this far while pressed starts a pan, which ends the press as a cancel.
constexpr double kMousePanSlop = 2.0;

// The enum value is the index into _highlights, and paintEvent casts the index back, so the values
// must stay contiguous from zero. Their order is also the order in which the highlights are
// painted.
std::size_t slot(InkResponse::HighlightType type) {
    return static_cast<std::size_t>(type);
}

}  // namespace

// Tab focus alone means a click does not move the focus here. With mouse tracking off, moves
// arrive just while a button is held, which suits the drag check in mouseMoveEvent.
InkResponse::InkResponse(QWidget* child, Config config, QWidget* parent)
    : QWidget(parent), _config(std::move(config)) {
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover, false);
    setMouseTracking(false);
    _pendingTap.setSingleShot(true);
    _pendingTap.setInterval(QApplication::doubleClickInterval());
    connect(&_pendingTap, &engine::Timer::timeout, this, [this] { _handleTap(); });
    // Focus on a widget inside counts as focus of this surface. Such a widget receives the
    // focus-in event itself, so a filter is put on it to read the reason, while focus on this
    // surface is handled by focusInEvent.
    _focusWatch = engine::onFocusChanged(this, [this](QWidget*, QWidget* now) {
        const bool inside = now != nullptr && (now == this || isAncestorOf(now));
        // The focus-in event that follows tells how the focus came.
        if (inside && now != this) now->installEventFilter(this);
        if (inside != _hasFocus) _handleFocusUpdate(inside);
    });
    setChild(child);
    _updateCursor();
}

// The focus watch is cancelled first, so no focus change can call into a surface that is being
// taken apart.
InkResponse::~InkResponse() {
    _focusWatch.cancel();
    // Surfaces inside are destroyed after this one's members: they must not report back.
    for (InkResponse* inner : findChildren<InkResponse*>())
        inner->_reportedParent = nullptr;
    _deactivate();
}

// Takes ownership of the child. The old one is deleted later, so it may still be running one of
// its own handlers when it is replaced. The show() call is needed because Qt does not show a child
// added to an already visible parent.
void InkResponse::setChild(QWidget* child) {
    if (_child == child) return;
    if (_child) _child->deleteLater();
    _child = child;
    if (child) {
        child->setParent(this);
        child->setGeometry(rect());
        child->show();
    }
    updateGeometry();
}

void InkResponse::setConfig(Config config) {
    const bool wasEnabled = enabled();
    _config = std::move(config);
    if (wasEnabled != enabled()) {
        // A pointer already resting on the surface sent its enter event earlier, so the hover
        // highlight is brought up here. The false keeps onHover from being called for it.
        if (enabled()) updateHighlight(HighlightType::hover, _hovering, false);
        _updateFocusHighlights();
    }
    for (auto& highlight : _highlights) {
        if (highlight) highlight->color = QColor();
    }
    _updateCursor();
    update();
}

// A secondary tap callback alone does not enable the surface, so presses are then passed on to the
// parent.
bool InkResponse::enabled() const {
    return static_cast<bool>(_config.onTap) || static_cast<bool>(_config.onDoubleTap);
}

// Active means switched on, not visible: a highlight that is fading out is inactive but still
// exists and has an opacity above zero.
bool InkResponse::highlightActive(HighlightType type) const {
    const auto& highlight = _highlights[slot(type)];
    return highlight.has_value() && highlight->active;
}

double InkResponse::highlightOpacity(HighlightType type) const {
    const auto& highlight = _highlights[slot(type)];
    return highlight ? highlight->fade->currentValue().toDouble() : 0.0;
}

bool InkResponse::highlightsExist() const {
    return std::any_of(_highlights.begin(), _highlights.end(),
                       [](const auto& h) { return h.has_value(); });
}

QColor InkResponse::getHighlightColorForType(HighlightType type) const {
    switch (type) {
        case HighlightType::pressed:
            return _config.highlightColor.value_or(SkinMgr::MinorBg());
        case HighlightType::focus:
            return _config.focusColor.value_or(SkinMgr::highlight());
        case HighlightType::hover:
            return _config.hoverColor.value_or(SkinMgr::highlight());
    }
    return {};
}

// The 0.6 alpha applies to the skin's default colour; a configured colour is used with the alpha
// it came with.
QColor InkResponse::splashColor() const {
    if (_config.splashColor) return *_config.splashColor;
    QColor color = SkinMgr::MinorBg();
    color.setAlphaF(0.6f);
    return color;
}

// Finds the nearest enclosing surface, however many plain widgets lie between.
InkResponse* InkResponse::_parentState() const {
    for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (auto* ink = qobject_cast<InkResponse*>(w)) return ink;
    }
    return nullptr;
}

int InkResponse::_fadeDurationFor(HighlightType type) const {
    return type == HighlightType::pressed ? kPressedFadeMs : kHoverFocusFadeMs;
}

// Switches one highlight on or off, creates its fade on first use and then calls the matching
// callback. A pressed change is told to the enclosing surface before the early return, so the
// parent hears of it even when the highlight here already has that value.
void InkResponse::updateHighlight(HighlightType type, bool value, bool callOnHover) {
    if (type == HighlightType::pressed) {
        if (InkResponse* parent = _parentState()) {
            // Remembered so that _deactivate can withdraw the report from the same surface that
            // received it.
            _reportedParent = parent;
            parent->markChildInkResponsePressed(this, value);
        }
    }
    if (value == highlightActive(type)) return;
    auto& highlight = _highlights[slot(type)];
    if (value) {
        if (!highlight) {
            highlight.emplace(Highlight{});
            highlight->fade = std::make_unique<QVariantAnimation>();
            QVariantAnimation* fade = highlight->fade.get();
            fade->setStartValue(0.0);
            fade->setEndValue(1.0);
            fade->setDuration(_fadeDurationFor(type));
            engine::connectBound(fade, &QVariantAnimation::valueChanged, this,
                                 [this] { update(); });
            engine::connectBound(fade, &QAbstractAnimation::finished, this, [this, type] {
                auto& h = _highlights[slot(type)];
                // Faded out after a deactivation: the surface drops it.
                if (h && !h->active) {
                    // This runs inside the animation's own finished signal, so deleting it
                    // directly would destroy the object that is still emitting. Releasing it first
                    // lets the highlight be reset without that.
                    h->fade.release()->deleteLater();
                    h.reset();
                    update();
                }
            });
        }
        highlight->active = true;
        // Turning a running fade around continues from its present value. A press fade of 200 ms
        // released after 50 ms stands at 0.25 and takes 50 ms to go back to 0.
        highlight->fade->setDirection(QAbstractAnimation::Forward);
        if (highlight->fade->state() != QAbstractAnimation::Running) highlight->fade->start();
    } else {
        // The highlight exists here: the early return let through only a change, and switching off
        // is a change only if it was active.
        highlight->active = false;
        highlight->fade->setDirection(QAbstractAnimation::Backward);
        if (highlight->fade->state() != QAbstractAnimation::Running) highlight->fade->start();
    }
    update();
    switch (type) {
        case HighlightType::pressed:
            if (_config.onHighlightChanged) _config.onHighlightChanged(value);
            break;
        case HighlightType::hover:
            if (callOnHover && _config.onHover) _config.onHover(value);
            break;
        case HighlightType::focus:
            break;
    }
}

// Keeps each pressed child once and reports upwards only when the answer to whether any is pressed
// changes. With two children pressed, the first press reports true, the second reports nothing,
// and false goes up only after both are released.
void InkResponse::markChildInkResponsePressed(InkResponse* child, bool value) {
    const bool before = _anyChildInkResponsePressed();
    auto found = std::find(_pressedChildren.begin(), _pressedChildren.end(), child);
    if (value && found == _pressedChildren.end()) _pressedChildren.push_back(child);
    if (!value && found != _pressedChildren.end()) _pressedChildren.erase(found);
    const bool now = _anyChildInkResponsePressed();
    if (now != before) {
        if (InkResponse* parent = _parentState()) parent->markChildInkResponsePressed(this, now);
    }
}

// Creates the splash, makes it the current one and lights the pressed highlight. The tap handlers
// later confirm or cancel whatever _currentSplash points to.
void InkResponse::_startSplash(QPointF localPos) {
    const auto factory = SplashTheme::splashFactoryOf(this);
    QPointer<InkResponse> self(this);
    // A splash disposes itself from its own animation signal: the set drops it on the next turn.
    auto removed = [self] {
        if (self)
            QMetaObject::invokeMethod(
                self,
                [self] {
                    if (self) self->_sweepSplashes();
                },
                Qt::QueuedConnection);
    };
    auto splash = factory->create(this, QRectF(rect()), localPos, splashColor(),
                                  _config.customBorder, std::move(removed));
    // The plain pointer is taken before the owning one is moved into the set.
    InkSplashFeature* feature = splash.get();
    if (!_splashes) _splashes.emplace();
    _splashes->push_back(std::move(splash));
    _splashView.push_back(feature);
    _currentSplash = feature;
    updateHighlight(HighlightType::pressed, true);
}

void InkResponse::_sweepSplashes() {
    if (!_splashes) return;
    auto& list = *_splashes;
    for (auto it = list.begin(); it != list.end();) {
        if ((*it)->disposed()) {
            // The view and the current splash hold plain pointers, so they are cleared before the
            // erase below destroys the splash.
            _splashView.erase(std::find(_splashView.begin(), _splashView.end(), it->get()));
            if (_currentSplash == it->get()) _currentSplash = nullptr;
            it = list.erase(it);
        } else {
            ++it;
        }
    }
}

void InkResponse::_handleTapDown(QPointF localPos) {
    // Just the splash and the highlight are held back here. The press position is already stored,
    // so the release can still end in a tap.
    if (_anyChildInkResponsePressed()) return;
    _startSplash(localPos);
}

// Reached from a release, from the pending timer and from simulateTap. The splash and the
// highlight are settled before the callback runs, so the callback sees the surface at rest.
void InkResponse::_handleTap() {
    if (_currentSplash) _currentSplash->confirm();
    _currentSplash = nullptr;
    updateHighlight(HighlightType::pressed, false);
    if (_config.onTap) {
        // Desktop platforms give no tap feedback; enableFeedback has nothing to do there.
        auto onTap = _config.onTap;
        onTap();
    }
}

void InkResponse::_handleTapCancel() {
    if (_currentSplash) _currentSplash->cancel();
    _currentSplash = nullptr;
    updateHighlight(HighlightType::pressed, false);
}

// Clearing the current splash after confirming it matters: the cancel that follows in
// mouseReleaseEvent then finds no splash and just ends the pressed highlight.
void InkResponse::_handleDoubleTap() {
    if (_currentSplash) _currentSplash->confirm();
    _currentSplash = nullptr;
    if (_config.onDoubleTap) {
        auto onDoubleTap = _config.onDoubleTap;
        onDoubleTap();
    }
}

// Starts the splash at the centre, as a key press has no position, and taps at once without
// waiting for a possible double tap.
void InkResponse::simulateTap() {
    _startSplash(QRectF(rect()).center());
    _handleTap();
}

void InkResponse::_handleMouseEnter() {
    _hovering = true;
    // The hover flag is set even on a disabled surface, so setConfig can light the highlight if it
    // becomes enabled under the pointer. Leaving has no such check, so a highlight still lit after
    // disabling fades out too.
    if (enabled()) _handleHoverChange();
}

void InkResponse::_handleMouseExit() {
    _hovering = false;
    _handleHoverChange();
}

void InkResponse::_handleHoverChange() {
    updateHighlight(HighlightType::hover, _hovering);
}

void InkResponse::_handleFocusUpdate(bool hasFocus) {
    _hasFocus = hasFocus;
    // The next focus has to prove again that it came from the keyboard.
    if (!hasFocus) _keyboardFocus = false;
    _updateFocusHighlights();
    _updateCursor();
    if (_config.onFocusChange) _config.onFocusChange(hasFocus);
}

void InkResponse::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Refuses the focus Qt hands out when the window is activated, unless the surface has held
    // focus before. After a first accepted focus, returning to the window keeps it.
    if (!_config.takesInitialFocus && !_focusedBefore &&
        event->reason() == Qt::ActiveWindowFocusReason) {
        clearFocus();
        return;
    }
    _takeFocusReason(event->reason());
}

bool InkResponse::event(QEvent* event) {
    // The child is placed by hand and not by a layout, so a change of its size hint is passed on
    // to the layout around this surface here.
    if (event->type() == QEvent::LayoutRequest) updateGeometry();
    return QWidget::event(event);
}

bool InkResponse::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        // The filter serves one focus-in event and is then removed; the next time focus enters
        // that widget, the focus watch installs it again.
        watched->removeEventFilter(this);
        _takeFocusReason(static_cast<QFocusEvent*>(event)->reason());
    }
    return QWidget::eventFilter(watched, event);
}

void InkResponse::_takeFocusReason(Qt::FocusReason reason) {
    _focusedBefore = true;
    // Only keyboard navigation shows where the focus is; a click or code does not.
    _keyboardFocus = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
    _updateFocusHighlights();
}

bool InkResponse::_shouldShowFocus() const {
    return enabled() && _hasFocus && _keyboardFocus;
}

void InkResponse::_updateFocusHighlights() {
    // Desktop input is mouse and keyboard: the focus highlight follows the focus.
    updateHighlight(HighlightType::focus, _shouldShowFocus());
}

// Depends on the hover, focus and enabled states, so it must run after these have been updated. A
// configured cursor function replaces the default shape entirely.
void InkResponse::_updateCursor() {
    const InkCursorStates states{!enabled(), _hovering && enabled(), _hasFocus};
    Qt::CursorShape shape = enabled() ? Qt::PointingHandCursor : Qt::ArrowCursor;
    if (_config.mouseCursor) shape = _config.mouseCursor(states);
    setCursor(shape);
}

// Drops splashes, highlights and any unfinished press at once, with no fades and no highlight
// callbacks. It also serves hideEvent, so it has to leave the surface ready for use when shown
// again.
void InkResponse::_deactivate() {
    // Taking the set away first makes the removal callbacks do nothing.
    auto splashes = std::move(_splashes);
    // A moved-from optional still counts as holding a value, so it is emptied explicitly;
    // _sweepSplashes then returns at its first check.
    _splashes.reset();
    _splashView.clear();
    _currentSplash = nullptr;
    if (splashes) {
        for (auto& splash : *splashes)
            splash->dispose();
    }
    for (auto& highlight : _highlights)
        highlight.reset();
    // A first tap still waiting for its double tap is lost here, so onTap does not run on a hidden
    // surface.
    _pendingTap.stop();
    _pressPos.reset();
    // Without this the enclosing surface would go on counting this one as pressed and start no
    // more splashes.
    if (_reportedParent) _reportedParent->markChildInkResponsePressed(this, false);
    _reportedParent = nullptr;
}

// Draws the highlights first and the splashes over them. Qt paints the child widget afterwards, so
// the ink lies beneath the content.
void InkResponse::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const QPainterPath outline = [&] {
        if (_config.customBorder) return _config.customBorder(box);
        QPainterPath path;
        path.addRect(box);
        return path;
    }();
    for (std::size_t i = 0; i < _highlights.size(); ++i) {
        const auto& highlight = _highlights[i];
        if (!highlight) continue;
        QColor color = getHighlightColorForType(static_cast<HighlightType>(i));
        // The fade scales the colour's own alpha: a colour with alpha 0.6 halfway through its fade
        // is drawn at 0.3.
        color.setAlphaF(
            static_cast<float>(color.alphaF() * highlight->fade->currentValue().toDouble()));
        painter.fillPath(outline, color);
    }
    if (_splashes) {
        for (const auto& splash : *_splashes) {
            // A disposed splash stays in the set until the queued sweep runs, so it is skipped
            // here.
            if (!splash->disposed()) splash->paint(painter);
        }
    }
}

void InkResponse::resizeEvent(QResizeEvent*) {
    if (_child) _child->setGeometry(rect());
}

QSize InkResponse::sizeHint() const {
    return _child ? _child->sizeHint() : QSize(0, 0);
}

QSize InkResponse::minimumSizeHint() const {
    return _child ? _child->minimumSizeHint() : QSize(0, 0);
}

void InkResponse::mousePressEvent(QMouseEvent* event) {
    if (!enabled()) {
        // Ignoring the event lets Qt offer the press to the parent widget.
        event->ignore();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        // A stored position marks a left press in progress; a release or a drag too far clears it.
        _pressPos = event->position();
        _handleTapDown(event->position());
    } else if (event->button() == Qt::RightButton) {
        _secondaryDown = true;
    }
    event->accept();
}

// Qt sends this event in place of the second press. If no first tap is pending, for example
// because there is no double tap callback, it counts as an ordinary press and two quick clicks
// give two taps.
void InkResponse::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!enabled()) {
        event->ignore();
        return;
    }
    if (event->button() == Qt::LeftButton && _config.onDoubleTap && _pendingTap.isActive()) {
        // The first tap loses to the double tap: it ends as a cancel.
        _pendingTap.stop();
        _handleTapCancel();
        _pressPos = event->position();
        _secondTap = true;
        _handleTapDown(event->position());
        event->accept();
        return;
    }
    mousePressEvent(event);
}

void InkResponse::mouseMoveEvent(QMouseEvent* event) {
    // The distance is the sum of both axes: 1.5 across and 1 down make 2.5 and cancel the press,
    // while exactly 2 does not. Clearing the position makes the later release do nothing.
    if (_pressPos && (event->position() - *_pressPos).manhattanLength() > kMousePanSlop) {
        _pressPos.reset();
        _secondTap = false;
        _handleTapCancel();
    }
    event->accept();
}

void InkResponse::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        const bool wasDown = std::exchange(_secondaryDown, false);
        // A secondary tap needs the press and the release on this surface, and it starts neither a
        // splash nor a highlight.
        if (wasDown && enabled() && rect().contains(event->position().toPoint()) &&
            _config.onSecondaryTap) {
            auto onSecondaryTap = _config.onSecondaryTap;
            onSecondaryTap();
        }
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton || !_pressPos) {
        event->accept();
        return;
    }
    _pressPos.reset();
    const bool inside = rect().contains(event->position().toPoint());
    // Cleared whatever the outcome, so a second click released outside does not turn the next
    // click into a double tap.
    const bool secondTap = std::exchange(_secondTap, false);
    if (!inside) {
        _handleTapCancel();
    } else if (secondTap) {
        _handleDoubleTap();
        _handleTapCancel();
    } else if (_config.onDoubleTap) {
        // With a double tap callback, a single tap waits for the double click interval. The splash
        // and the pressed highlight stay until the timer fires or a second click cancels them.
        _pendingTap.start();
    } else {
        _handleTap();
    }
    event->accept();
}

void InkResponse::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Asks for onTap itself, as a surface enabled by a double tap alone has nothing for a key to
    // run. Auto-repeat is left out, so holding the key down gives one tap.
    if (_config.onTap && !event->isAutoRepeat() &&
        (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter ||
         key == Qt::Key_Select)) {
        simulateTap();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void InkResponse::enterEvent(QEnterEvent* event) {
    // Comes before the cursor update, which reads the hover flag set here.
    _handleMouseEnter();
    _updateCursor();
    QWidget::enterEvent(event);
}

void InkResponse::leaveEvent(QEvent* event) {
    _handleMouseExit();
    _updateCursor();
    QWidget::leaveEvent(event);
}

void InkResponse::hideEvent(QHideEvent* event) {
    // A hidden surface may get no release for a press in progress, so the press is ended here.
    _deactivate();
    QWidget::hideEvent(event);
}

}  // namespace quillon
