#include "app/UI/ChartWindow/chart_canvases.h"

#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/UI/ChartWindow/chart_viewport.h"
#include "app/UI/ChartWindow/overlay_manager.h"

namespace quillon {

ChartCanvases::ChartCanvases() {
    // The registry's charts are made first, so that they outlive what hangs on them here.
    (void)ChartManager::GetInstance();
}

ChartCanvases::~ChartCanvases() {
    // The window is going: the overlays go without a word to the chart views, which may
    // outlive the catalogue their charts point into.
    for (const auto& entry : viewports_) {
        auto& chart = const_cast<KLineParse&>(*entry.first);
        if (dynamic_cast<OverlayManager*>(chart.managers.overlay.get()))
            chart.managers.overlay = std::make_unique<OverlayManagerBase>();
    }
    viewports_.clear();
}

void ChartCanvases::install(KLineParse& chart) {
    if (installed(chart)) return;
    const bool overlays =
        !chart.pParent && !dynamic_cast<OverlayManager*>(chart.managers.overlay.get());
    if (overlays) chart.managers.overlay = std::make_unique<OverlayManager>(chart, clock_);
    viewports_[&chart] = std::make_unique<ChartViewport>(chart, clock_);
    // The overlays line up under the main chart's viewport.
    if (overlays) chart.managers.overlay->restoreStored();
}

void ChartCanvases::uninstall(KLineParse& chart) {
    const auto it = viewports_.find(&chart);
    if (it == viewports_.end()) return;
    // The overlay manager runs on this clock: it goes first.
    if (dynamic_cast<OverlayManager*>(chart.managers.overlay.get())) {
        chart.managers.overlay->removeAll();
        chart.managers.overlay = std::make_unique<OverlayManagerBase>();
    }
    viewports_.erase(it);
}

bool ChartCanvases::installed(const KLineParse& chart) const {
    return viewports_.count(&chart) != 0;
}

}  // namespace quillon
