#pragma once

namespace quillon::engine {

class Engine;

void registerSdl2StandIn(Engine& engine);

}  // namespace quillon::engine
