#pragma once

namespace quillon::engine {

class Engine;

void registerFileSelectorStandIn(Engine& engine);

}  // namespace quillon::engine
