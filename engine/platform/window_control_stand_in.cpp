#include "engine/platform/window_control_stand_in.h"

#include "engine/core/engine.h"

namespace quillon::engine {

void registerWindowControlStandIn(Engine& /*engine*/) {}

}  // namespace quillon::engine
