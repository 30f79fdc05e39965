#include "engine/platform/stand_ins.h"

#include "engine/core/engine.h"
#include "engine/platform/file_selector_stand_in.h"
#include "engine/platform/global_shortcuts_stand_in.h"
#include "engine/platform/multi_window_stand_in.h"
#include "engine/platform/screen_recorder_stand_in.h"
#include "engine/platform/sdl2_stand_in.h"
#include "engine/platform/window_control_stand_in.h"

namespace quillon::engine {

void registerStandIns(Engine& engine) {
    registerMultiWindowStandIn(engine);
    registerWindowControlStandIn(engine);
    registerGlobalShortcutsStandIn(engine);
    registerScreenRecorderStandIn(engine);
    registerFileSelectorStandIn(engine);
    registerSdl2StandIn(engine);
}

}  // namespace quillon::engine
