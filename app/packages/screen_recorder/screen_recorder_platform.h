#pragma once

#include <optional>
#include <string>

#include "engine/async/future.h"
#include "engine/channels/method_channel.h"
#include "engine/core/singleton.h"

namespace quillon {

// Where the screen recorder's calls go, one per engine.
class ScreenRecorderPlatform {
  public:
    virtual ~ScreenRecorderPlatform() = default;

    // The current engine's platform.
    static ScreenRecorderPlatform& instance();

    // True when recording into path has started; absent when the plug-in answers nothing.
    virtual engine::Future<std::optional<bool>> startRecord(const std::string& path) = 0;
    // The plug-in answers once the file is finished; a failure also goes to the handler of
    // uncaught errors, so a caller may leave it unawaited.
    virtual engine::Future<engine::Unit> stopRecord() = 0;
};

// The screen recorder over the channel "screen_recorder".
class MethodChannelScreenRecorder final : public ScreenRecorderPlatform,
                                          public engine::Singleton<MethodChannelScreenRecorder> {
  public:
    static constexpr const char* kChannelName = "screen_recorder";

    MethodChannelScreenRecorder();

    engine::Future<std::optional<bool>> startRecord(const std::string& path) override;
    engine::Future<engine::Unit> stopRecord() override;

  private:
    engine::MethodChannel channel_;
};

}  // namespace quillon
