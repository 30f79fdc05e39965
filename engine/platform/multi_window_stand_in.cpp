#include "engine/platform/multi_window_stand_in.h"

#include "engine/core/engine.h"

namespace quillon::engine {

void registerMultiWindowStandIn(Engine& /*engine*/) {}

}  // namespace quillon::engine
