#include "app/packages/screen_recorder/screen_recorder_platform.h"

#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/unawaited.h"

namespace quillon {

using engine::EncodableMap;
using engine::EncodableValue;
using engine::Future;
using engine::Promise;
using engine::Result;

ScreenRecorderPlatform& ScreenRecorderPlatform::instance() {
    return MethodChannelScreenRecorder::GetInstance();
}

MethodChannelScreenRecorder::MethodChannelScreenRecorder()
    : channel_(engine::Engine::requireCurrent().messenger(), kChannelName) {}

Future<std::optional<bool>> MethodChannelScreenRecorder::startRecord(const std::string& path) {
    return engine::optionalAnswer<bool>(
        channel_.invokeMethod("start", EncodableMap{{"path", path}}), "start");
}

Future<engine::Unit> MethodChannelScreenRecorder::stopRecord() {
    Future<EncodableValue> answer = channel_.invokeMethod("stop");
    engine::leaveUnawaited(answer, "screen_recorder stop");
    return answer.map([](const EncodableValue&) { return engine::Unit{}; });
}

}  // namespace quillon
