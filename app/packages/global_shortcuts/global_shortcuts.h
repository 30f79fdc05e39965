#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/future.h"

namespace quillon {

// One system-wide key combination of the current engine, pressed even while the application
// is in the background. The callback lives in the channel's incoming-call handler, so a new
// registration replaces the previous callback.
class GlobalShortcuts {
  public:
    static constexpr const char* kChannelName = "global_shortcuts";

    // key: the key's display name; modifiers: at most one of "option", "control", "shift".
    // Completes with the plug-in's answer (true when the combination is registered), absent
    // when it answers nothing. ("register" itself is a C++ keyword.)
    static engine::Future<std::optional<bool>> registerShortcut(
        const std::string& key, const std::vector<std::string>& modifiers,
        std::function<void()> callback);
    // Completes when the plug-in has answered.
    static engine::Future<engine::Unit> unregister();

    GlobalShortcuts() = delete;
};

}  // namespace quillon
