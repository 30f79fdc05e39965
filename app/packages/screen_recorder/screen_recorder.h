#pragma once

#include <optional>
#include <string>

#include "engine/async/future.h"

namespace quillon {

// Records the screen into a video file through the current engine's recorder platform.
class ScreenRecorder {
  public:
    // True when recording into path has started; absent when the plug-in answers nothing.
    static engine::Future<std::optional<bool>> startRecord(const std::string& path);
    // Sent and not awaited; the recording is complete before later calls are answered.
    static void stopRecord();

    ScreenRecorder() = delete;
};

}  // namespace quillon
