#pragma once

namespace quillon::engine {

class Engine;

// The native side of channel "sdl2": answers "getPlatformVersion" with the operating system's
// name and kernel version; every other method is not implemented.
void registerSdl2StandIn(Engine& engine);

}  // namespace quillon::engine
