/*
 * Keeps a window's extra layers as raised child widgets, held in two ordered lists of raw
 * pointers. Inserting puts an entry in a list, mounts it and restacks; list order is stacking
 * order, with the upper band raised last. An event filter on the window resizes the layers that
 * follow it and queues a restack when it gains a child. Entry and overlay can die in either order,
 * so each clears the other's reference.
 */
#include "app/UI/common/routes/overlay.h"

#include <QChildEvent>
#include <QEvent>
#include <algorithm>

#include "app/UI/common/routes/navigator.h"
#include "engine/core/bound.h"

namespace quillon {

OverlayEntry::OverlayEntry(QWidget* widget, std::function<void()> build)
    : _widget(widget), _build(std::move(build)) {}

OverlayEntry::~OverlayEntry() {
    // Its owner may outlive the overlay's interest in it, or die first: never leave a dangling
    // entry behind.
    if (_mounted && _overlay) {
        std::erase(_overlay->_entries, this);
        std::erase(_overlay->_topEntries, this);
    }
    // Entries are often removed from inside their own widget's input handler.
    if (_widget && _ownsWidget) {
        // Hiding takes effect now, while deletion waits for the event loop.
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
    // Entries can outlive the overlay; once unmounted here, their destructors leave the lists
    // alone.
    for (auto* band : {&_entries, &_topEntries}) {
        for (OverlayEntry* e : *band) {
            e->_mounted = false;
            e->_overlay = nullptr;
        }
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

// With the band [a, b, c] and above = a, inserting {x, y} gives [a, x, y, b, c]. An `above` that
// is not in the lower band puts the group at the top.
void Overlay::insertAll(const std::vector<OverlayEntry*>& entries, OverlayEntry* above) {
    auto at = _entries.end();
    if (above) {
        auto it = std::find(_entries.begin(), _entries.end(), above);
        if (it != _entries.end()) at = it + 1;
    }
    _entries.insert(at, entries.begin(), entries.end());
    for (OverlayEntry* e : entries)
        _mount(e);
    _restack();
}

void Overlay::insertOnTop(OverlayEntry* entry) {
    _topEntries.push_back(entry);
    _mount(entry);
    _restack();
}

OverlayEntry* Overlay::insertOnTop(QWidget* widget) {
    if (!widget) return nullptr;
    auto owned = std::make_unique<OverlayEntry>(widget);
    // Both flags must be set before mounting, which would otherwise reparent and resize the
    // widget.
    owned->_ownsWidget = false;
    owned->_followsWindow = false;
    OverlayEntry* entry = owned.get();
    _ownedTop.push_back(std::move(owned));
    // Erasing the owner runs the entry's destructor, which also takes it out of the upper band.
    connect(widget, &QObject::destroyed, this, [this, entry] {
        std::erase_if(_ownedTop, [entry](const auto& e) { return e.get() == entry; });
    });
    insertOnTop(entry);
    return entry;
}

void Overlay::_mount(OverlayEntry* e) {
    e->_mounted = true;
    e->_overlay = this;
    // A layer that places itself also shows and hides itself.
    if (QWidget* w = e->widget(); w && e->_followsWindow) {
        // Changing the parent hides a widget, so show has to come after it.
        w->setParent(_window);
        w->setGeometry(rect());
        w->show();
    }
    e->markNeedsBuild();
}

void Overlay::remove(OverlayEntry* entry) {
    const std::size_t erased = std::erase(_entries, entry) + std::erase(_topEntries, entry);
    if (erased == 0) return;
    entry->_mounted = false;
    entry->_overlay = nullptr;
    if (QWidget* w = entry->widget()) w->hide();
}

// Each raise puts a widget above its siblings, so the last one raised ends up on top.
void Overlay::_restack() {
    _restackQueued = false;
    for (auto* band : {&_entries, &_topEntries}) {
        for (OverlayEntry* e : *band) {
            if (QWidget* w = e->widget()) w->raise();
        }
    }
}

bool Overlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _window) {
        if (event->type() == QEvent::Resize) {
            // Layers that place themselves are skipped and keep their own geometry.
            for (auto* band : {&_entries, &_topEntries}) {
                for (OverlayEntry* e : *band) {
                    if (QWidget* w = e->widget(); w && e->_followsWindow) w->setGeometry(rect());
                }
            }
        } else if (event->type() == QEvent::ChildAdded && !_restackQueued) {
            // Content added to the window later would otherwise stack above the overlay.
            _restackQueued = true;
            // Children added before the queued call runs share a single restack.
            engine::singleShot(0, this, [this] { _restack(); });
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace quillon
