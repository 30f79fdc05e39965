#pragma once

namespace quillon::engine {

class Engine;

void registerGlobalShortcutsStandIn(Engine& engine);

}  // namespace quillon::engine
