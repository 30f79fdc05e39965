#pragma once

namespace quillon::engine {

class Engine;

// The native side of "multi_window_linux" in one engine: opening engine windows, routing window
// messages between engines and raising the windows' system events. The routing state is
// process-wide, as the native plug-in's is.
void registerMultiWindowStandIn(Engine& engine);

}  // namespace quillon::engine
