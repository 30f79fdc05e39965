/*
 * Reports a list's scrolling as start, update and end, and moves the other registered lists to
 * match. Each controller watches its view's wheel events and scroll bar. The manager has two
 * routes: processNotification follows the leader's updates through jumpTo, while mirror copies an
 * offset through follow, which reports nothing. The manager holds plain pointers, so a controller
 * must be unregistered before it is destroyed.
 */
#include "app/UI/common/basics/sync_scroll_controller_manager.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include "engine/core/bound.h"

namespace quillon {

TableScrollController::TableScrollController(double initialScrollOffset, QObject* parent)
    : QObject(parent), _initial(initialScrollOffset) {
    // Wheel events have no release, so a scroll counts as over when this timer runs out.
    _idle.setSingleShot(true);
    _idle.setInterval(150);
    connect(&_idle, &engine::Timer::timeout, this, [this] {
        _active = false;
        _notify(ScrollNotification::end);
    });
}

void TableScrollController::attach(QAbstractScrollArea* view) {
    _view = view;
    QScrollBar* bar = view->verticalScrollBar();
    // Set before the signals are connected, so restoring the initial offset is not reported as a
    // scroll.
    bar->setValue(static_cast<int>(std::lround(_initial)));
    view->viewport()->installEventFilter(this);
    connect(bar, &QScrollBar::sliderPressed, this, [this] { _begin(); });
    // The end goes through the timer as for the wheel, so _active is cleared in one place.
    connect(bar, &QScrollBar::sliderReleased, this, [this] { _idle.start(0); });
    connect(bar, &QScrollBar::valueChanged, this, [this](int v) {
        // A followed move sends no notification, but offsetChanged goes out for every change of
        // value.
        if ((_active || _jumping) && !_following) _notify(ScrollNotification::update);
        Q_EMIT offsetChanged(v);
    });
}

double TableScrollController::offset() const {
    return _view ? _view->verticalScrollBar()->value() : _initial;
}

void TableScrollController::jumpTo(double value) {
    if (!_view) return;
    // The flag must be up before setValue, which emits valueChanged before it returns. If the
    // value does not change, only start and end are reported.
    _jumping = true;
    _notify(ScrollNotification::start);
    _view->verticalScrollBar()->setValue(static_cast<int>(std::lround(value)));
    _notify(ScrollNotification::end);
    _jumping = false;
}

void TableScrollController::follow(double value) {
    if (!_view) return;
    _following = true;
    _view->verticalScrollBar()->setValue(static_cast<int>(std::lround(value)));
    _following = false;
}

void TableScrollController::_begin() {
    if (!_active) {
        _active = true;
        _notify(ScrollNotification::start);
    }
    // An end still pending from a wheel step must not fire while the bar is held.
    _idle.stop();
}

bool TableScrollController::eventFilter(QObject* watched, QEvent* event) {
    // The type first: while the view is being destroyed its events still pass here, and the
    // view is no longer a scroll area to ask for its viewport.
    if (event->type() == QEvent::Wheel && _view && watched == _view->viewport()) {
        // The filter runs before the view handles the wheel, so start precedes the updates that
        // the event causes.
        _begin();
        _idle.start();
    }
    return QObject::eventFilter(watched, event);
}

void TableScrollController::_notify(ScrollNotification n) {
    if (onNotification) onNotification(n);
}

void SyncScrollControllerManager::registerScrollController(TableScrollController* controller) {
    _registered.push_back(controller);
}

void SyncScrollControllerManager::unregisterScrollController(TableScrollController* controller) {
    std::erase(_registered, controller);
    // A leader that left without an end would keep _scrolling set, and no other list could start.
    if (_leader == controller) {
        _leader = nullptr;
        _scrolling = false;
    }
}

void SyncScrollControllerManager::mirror(TableScrollController* from) {
    if (_mirroring || !from) return;
    _mirroring = true;
    const double offset = from->offset();
    // Works on a copy, so a handler that registers or unregisters a controller does not invalidate
    // the loop.
    for (TableScrollController* c : std::vector(_registered)) {
        if (c != from && c->hasClients() && c->offset() != offset) c->follow(offset);
    }
    _mirroring = false;
}

void SyncScrollControllerManager::processNotification(ScrollNotification notification,
                                                      TableScrollController* controller,
                                                      const std::string& tag) {
    (void)tag;  // only the refresh mode tells the sides apart; no table runs it
    if (notification == ScrollNotification::start && !_scrolling) {
        _leader = controller;
        _scrolling = true;
        return;
    }
    // While A leads, the jumpTo below makes B report a start, update and end of its own. B is not
    // the leader, so they stop here and neither move A nor end its scroll.
    if (!_scrolling || controller != _leader) return;
    if (notification == ScrollNotification::end) {
        _leader = nullptr;
        _scrolling = false;
        return;
    }
    if (notification != ScrollNotification::update) return;
    for (TableScrollController* c : std::vector(_registered)) {
        if (c == _leader || !c->hasClients()) continue;
        c->jumpTo(_leader->offset());
    }
}

}  // namespace quillon
