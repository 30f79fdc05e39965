/*
 * Stacks full-window child widgets above a window's content and keeps that order as the window
 * changes. Entries are borrowed, not owned: inserting or removing one updates its back-pointer,
 * and whichever of entry and overlay dies first clears the link. _restack turns the order of
 * _entries into sibling z-order, then puts the _onTop widgets over them. The window's event filter
 * resizes the layers and queues a restack when children arrive.
 */
#include "app/UI/common/overlay.h"

#include <QChildEvent>
#include <QEvent>
#include <algorithm>

#include "app/UI/common/navigator.h"
#include "engine/core/bound.h"

namespace quillon {

OverlayEntry::OverlayEntry(QWidget* widget, std::function<void()> build)
    : _widget(widget), _build(std::move(build)) {}

OverlayEntry::~OverlayEntry() {
    // Its owner may outlive the overlay's interest in it, or die first: never leave a dangling
    // entry behind.
    if (_mounted && _overlay) std::erase(_overlay->_entries, this);
    // Entries are often removed from inside their own widget's input handler.
    if (_widget) {
        _widget->hide();
        _widget->deleteLater();
    }
}

void OverlayEntry::markNeedsBuild() {
    if (_build) _build();
}

Overlay::Overlay(QWidget* window) : QObject(window), _window(window) {
    window->installEventFilter(this);
}

Overlay::~Overlay() {
    // Entries can outlive the overlay, so they must stop pointing here before it goes.
    for (OverlayEntry* e : _entries) {
        e->_mounted = false;
        e->_overlay = nullptr;
    }
}

Overlay* Overlay::of(QWidget* widget) {
    Navigator* navigator = Navigator::of(widget);
    return navigator ? &navigator->overlay() : nullptr;
}

QRect Overlay::rect() const {
    return _window ? _window->rect() : QRect();
}

void Overlay::insert(OverlayEntry* entry, OverlayEntry* above) {
    insertAll({entry}, above);
}

void Overlay::insertAll(const std::vector<OverlayEntry*>& entries, OverlayEntry* above) {
    auto at = _entries.end();
    if (above) {
        auto it = std::find(_entries.begin(), _entries.end(), above);
        // An `above` that isn't in the list leaves `at` at the end, so the entries go on top.
        if (it != _entries.end()) at = it + 1;
    }
    _entries.insert(at, entries.begin(), entries.end());
    for (OverlayEntry* e : entries) {
        e->_mounted = true;
        e->_overlay = this;
        if (QWidget* w = e->widget()) {
            w->setParent(_window);
            w->setGeometry(rect());
            w->show();
        }
        e->markNeedsBuild();
    }
    _restack();
}

void Overlay::remove(OverlayEntry* entry) {
    auto it = std::find(_entries.begin(), _entries.end(), entry);
    if (it == _entries.end()) return;
    _entries.erase(it);
    entry->_mounted = false;
    entry->_overlay = nullptr;
    // The widget is only hidden and stays a child of the window, so the entry can be inserted
    // again.
    if (QWidget* w = entry->widget()) w->hide();
}

void Overlay::keepOnTop(QWidget* widget) {
    if (!widget) return;
    // Asking again for a listed widget moves it to the end, above the others.
    std::erase_if(_onTop, [widget](const QPointer<QWidget>& w) { return !w || w == widget; });
    _onTop.emplace_back(widget);
    widget->raise();
}

void Overlay::_restack() {
    _restackQueued = false;
    // Raising from bottom to top leaves the last entry highest.
    for (OverlayEntry* e : _entries) {
        if (QWidget* w = e->widget()) w->raise();
    }
    std::erase_if(_onTop, [](const QPointer<QWidget>& w) { return !w; });
    for (const QPointer<QWidget>& w : _onTop)
        w->raise();
}

bool Overlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _window) {
        if (event->type() == QEvent::Resize) {
            for (OverlayEntry* e : _entries) {
                if (QWidget* w = e->widget()) w->setGeometry(rect());
            }
        } else if (event->type() == QEvent::ChildAdded && !_restackQueued) {
            // Content added to the window later would otherwise stack above the overlay.
            _restackQueued = true;
            // The flag folds a burst of added children into one restack.
            engine::singleShot(0, this, [this] { _restack(); });
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace quillon
