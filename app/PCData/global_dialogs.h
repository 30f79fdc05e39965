#pragma once

namespace quillon {

// Dialogs, toasts, tips and the loading overlay.
struct GlobalDialogs {};

}  // namespace quillon
