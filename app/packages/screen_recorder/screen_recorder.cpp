#include "app/packages/screen_recorder/screen_recorder.h"

#include "app/packages/screen_recorder/screen_recorder_platform.h"

namespace quillon {

engine::Future<std::optional<bool>> ScreenRecorder::startRecord(const std::string& path) {
    return ScreenRecorderPlatform::instance().startRecord(path);
}

engine::Future<engine::Unit> ScreenRecorder::stopRecord() {
    return ScreenRecorderPlatform::instance().stopRecord();
}

}  // namespace quillon
