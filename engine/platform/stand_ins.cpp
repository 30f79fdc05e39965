#include "engine/platform/stand_ins.h"

#include "engine/core/engine.h"

namespace quillon::engine {

void registerStandIns(Engine& /*engine*/) {}

}  // namespace quillon::engine
