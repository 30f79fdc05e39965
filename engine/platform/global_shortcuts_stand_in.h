#pragma once

// The native side of the channel "global_shortcuts":
//   "register" {"key": display name, "modifiers": ["option" | "control" | "shift"]}
//       grabs the combination system-wide for the calling engine (replacing its previous one)
//       and answers true; false when it cannot be grabbed (no X display, unknown key, taken).
//       Each press calls "onKeyCombo" (no argument) on the application side of that engine.
//   "unregister" releases the engine's combination; answers null.

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace quillon::engine {

class Engine;

void registerGlobalShortcutsStandIn(Engine& engine);

// System-wide key combinations grabbed on the X display through one connection of the process
// (Application::service). The window control's hot key uses it too.
class GlobalKeyGrabber {
  public:
    // Windows' hot-key modifier flags, which the callers already speak.
    enum Modifier : unsigned { kAlt = 1, kControl = 2, kShift = 4 };

    GlobalKeyGrabber();
    ~GlobalKeyGrabber();
    GlobalKeyGrabber(const GlobalKeyGrabber&) = delete;
    GlobalKeyGrabber& operator=(const GlobalKeyGrabber&) = delete;

    // keysymName is an X keysym name ("a", "F5", "KP_Add"); modifiers are Modifier flags.
    // pressed runs once per press. Absent, with a log line saying why, when the combination
    // cannot be grabbed.
    std::optional<int> grab(std::string_view keysymName, unsigned modifiers,
                            std::function<void()> pressed);
    void release(int id);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace quillon::engine
