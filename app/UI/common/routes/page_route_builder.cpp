/*
 * Shows a page as one full-window overlay layer driven by its own animation controller. install
 * builds the page and connects controller ticks to the entry's build step, which applies the
 * transition. It must run before didPush, didAdd or didPop, which use the controller unchecked.
 * Pushing animates in, adding jumps to the end and popping runs in reverse.
 */
#include "app/UI/common/routes/page_route_builder.h"

#include <QVBoxLayout>

namespace quillon {

PageRouteBuilder::PageRouteBuilder(PageBuilder pageBuilder, TransitionBuilder transitionBuilder,
                                   int durationMs, bool opaque)
    : _pageBuilder(std::move(pageBuilder)),
      _transitionBuilder(std::move(transitionBuilder)),
      _duration(durationMs),
      _opaque(opaque) {}

PageRouteBuilder::~PageRouteBuilder() = default;

void PageRouteBuilder::install() {
    _controller = std::make_shared<AnimationController>(_duration);
    auto* host = new QWidget;
    host->setAttribute(Qt::WA_NoSystemBackground, !_opaque);
    _page = _pageBuilder ? _pageBuilder(host, _controller) : nullptr;
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    if (_page) layout->addWidget(_page);
    _entry = std::make_unique<OverlayEntry>(host, [this] {
        if (_page && _transitionBuilder) _transitionBuilder(_page, *_controller);
    });
    _entryView = {_entry.get()};
    _controller->addListener([this] { _entry->markNeedsBuild(); });
    _controller->addStatusListener([this](AnimationStatus s) {
        // The route is finalized only once it has faded out and is no longer active, so the page
        // stays visible during the reverse run.
        if (s == AnimationStatus::dismissed && !isActive() && navigator()) {
            navigator()->finalizeRoute(this);
        }
    });
    if (navigator()) navigator()->overlay().insert(_entry.get());
}

void PageRouteBuilder::didPush() {
    _controller->forward();
}

void PageRouteBuilder::didAdd() {
    _controller->setValue(1.0);
}

bool PageRouteBuilder::didPop(const QVariant& result) {
    _controller->reverse();
    return Route::didPop(result);
}

bool PageRouteBuilder::finishedWhenPopped() const {
    return _controller && _controller->isDismissed();
}

void PageRouteBuilder::dispose() {
    // Ticks must end before the entry is reset, because the value listener dereferences it.
    if (_controller) _controller->stop();
    if (navigator() && _entry) navigator()->overlay().remove(_entry.get());
    _entryView.clear();
    _entry.reset();
}

}  // namespace quillon
