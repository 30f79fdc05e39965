#pragma once

#include <map>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "app/UI/Indicator/IndicatorData/indicator_type.h"
#include "app/PCData/live_ref.h"
#include "engine/async/stream.h"
#include "engine/core/singleton.h"

namespace quillon {

class IndicatorManager;

// The window-wide values of the indicator pages: the chart they work on, the explanation
// documents downloaded so far, and what the catalogue remembers between openings.
class IndicatorDef : public engine::Singleton<IndicatorDef> {
  public:
    // The indicator manager of the chart the panel works on; set by the panel's opener, kept
    // after the panel closes. Null while no chart was recorded and once that chart went.
    LiveRef<IndicatorManager> kLineParse;
    std::map<IndicatorType, nlohmann::ordered_json> mExplainConfig;
    // The types whose document is being downloaded; one request at a time per type.
    std::set<IndicatorType> explainInFlight;
    // The type of each document that arrived.
    engine::StreamController<IndicatorType> explainArrived{true};

    std::optional<IndicatorType> lastType;
    IndicatorUIType lastUIType = IndicatorUIType::IndicatorUIType_Main;
    double rightScrollPos = 0;
};

}  // namespace quillon
