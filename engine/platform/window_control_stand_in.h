#pragma once

namespace quillon::engine {

class Engine;

void registerWindowControlStandIn(Engine& engine);

}  // namespace quillon::engine
