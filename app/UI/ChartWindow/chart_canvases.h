#pragma once

#include <map>
#include <memory>

#include "app/UI/ChartWindow/engine_gesture_clock.h"
#include "engine/core/singleton.h"

namespace quillon {

class ChartViewport;
class KLineParse;

// What makes a window's chart models showable on a canvas: a main chart's overlay manager and
// every chart's viewport, on the window's gesture clock. The composition root installs them on
// each chart it makes; they live until the chart is uninstalled or the window ends.
class ChartCanvases : public engine::Singleton<ChartCanvases> {
  public:
    ChartCanvases();
    ~ChartCanvases();
    ChartCanvases(const ChartCanvases&) = delete;
    ChartCanvases& operator=(const ChartCanvases&) = delete;

    // Gives the chart its viewport and, without a parent, its overlay manager; a second call for
    // the same chart changes nothing.
    void install(KLineParse& chart);
    // Before a chart is destroyed: its overlays go and its viewport is detached.
    void uninstall(KLineParse& chart);
    bool installed(const KLineParse& chart) const;

    GestureClock& clock() { return clock_; }

  private:
    EngineGestureClock clock_;
    std::map<const KLineParse*, std::unique_ptr<ChartViewport>> viewports_;
};

}  // namespace quillon
