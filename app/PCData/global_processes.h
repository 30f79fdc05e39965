#pragma once

namespace quillon {

// Processes, screen capture and image upload.
struct GlobalProcesses {};

}  // namespace quillon
