#pragma once

namespace quillon::engine {

class Engine;

void registerScreenRecorderStandIn(Engine& engine);

}  // namespace quillon::engine
