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
    // Completes once the recording file is finished; callers that only stop may leave it.
    static engine::Future<engine::Unit> stopRecord();

    ScreenRecorder() = delete;
};

}  // namespace quillon
