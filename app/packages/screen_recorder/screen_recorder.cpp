#include "app/packages/screen_recorder/screen_recorder.h"

#include "app/packages/screen_recorder/screen_recorder_platform.h"

namespace quillon {

engine::Future<std::optional<bool>> ScreenRecorder::startRecord(const std::string& path) {
    return ScreenRecorderPlatform::instance().startRecord(path);
}

void ScreenRecorder::stopRecord() {
    ScreenRecorderPlatform::instance().stopRecord();
}

}  // namespace quillon
