#pragma once

// `Global`: the shared helpers of every window, reached as Global::Name. Each area keeps its
// statics in its own class; Global gathers them, so a caller never needs to know which area a
// helper belongs to. Every "static" here is per engine window (state lives in engine
// singletons).

#include "app/PCData/global_cipher.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_files.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/global_startup.h"

namespace quillon {

struct Global : GlobalStartup, GlobalFiles, GlobalDialogs, GlobalProcesses, GlobalCipher {};

}  // namespace quillon
