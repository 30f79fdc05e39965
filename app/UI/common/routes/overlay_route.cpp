/*
 * Ties a route's layers to the navigator's overlay: install creates and inserts them as one
 * ordered group, and dispose removes them before destroying the entries that own them.
 */
#include "app/UI/common/routes/overlay_route.h"

namespace quillon {

void OverlayRoute::install() {
    _overlayEntries = createOverlayEntries();
    _entryView.clear();
    for (auto& e : _overlayEntries)
        _entryView.push_back(e.get());
    if (navigator()) navigator()->overlay().insertAll(_entryView);
}

void OverlayRoute::dispose() {
    if (navigator()) {
        for (OverlayEntry* e : _entryView)
            navigator()->overlay().remove(e);
    }
    _entryView.clear();
    _overlayEntries.clear();
}

}  // namespace quillon
