#include "engine/platform/screen_recorder_stand_in.h"

#include "engine/core/engine.h"

namespace quillon::engine {

void registerScreenRecorderStandIn(Engine& /*engine*/) {}

}  // namespace quillon::engine
