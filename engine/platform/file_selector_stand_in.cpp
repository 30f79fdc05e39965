#include "engine/platform/file_selector_stand_in.h"

#include "engine/core/engine.h"

namespace quillon::engine {

void registerFileSelectorStandIn(Engine& /*engine*/) {}

}  // namespace quillon::engine
