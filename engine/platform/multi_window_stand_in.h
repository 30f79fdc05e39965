#pragma once

namespace quillon::engine {

class Engine;

void registerMultiWindowStandIn(Engine& engine);

}  // namespace quillon::engine
