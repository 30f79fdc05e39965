#include "engine/platform/global_shortcuts_stand_in.h"

#include "engine/core/engine.h"

namespace quillon::engine {

void registerGlobalShortcutsStandIn(Engine& /*engine*/) {}

}  // namespace quillon::engine
