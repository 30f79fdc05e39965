#pragma once

namespace quillon::engine {

class Engine;

// Registers, in a new engine, the native sides of the plug-ins that are not ours to deliver:
// multi-window, window control, global shortcuts, screen recorder, file selector.
void registerStandIns(Engine& engine);

}  // namespace quillon::engine
