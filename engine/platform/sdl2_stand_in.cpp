#include "engine/platform/sdl2_stand_in.h"

#include "engine/core/engine.h"

namespace quillon::engine {

void registerSdl2StandIn(Engine& /*engine*/) {}

}  // namespace quillon::engine
