#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/async/future.h"
#include "engine/channels/binary_messenger.h"
#include "engine/channels/method_channel.h"
#include "engine/core/singleton.h"

namespace quillon {

// What the native side of the sound plug-in answers.
class Sdl2Platform {
  public:
    virtual ~Sdl2Platform() = default;
    // The operating system's version text; absent when the native side sends none.
    virtual engine::Future<std::optional<std::string>> getPlatformVersion() = 0;
};

// The native side reached over channel "sdl2".
class MethodChannelSdl2 final : public Sdl2Platform {
  public:
    explicit MethodChannelSdl2(engine::BinaryMessenger& messenger);
    engine::Future<std::optional<std::string>> getPlatformVersion() override;

    static constexpr const char* kChannel = "sdl2";

  private:
    engine::MethodChannel channel_;
};

// The sound plug-in of the current window.
class Sdl2 : public engine::Singleton<Sdl2> {
  public:
    Sdl2();

    Sdl2Platform& platform() { return *platform_; }
    static engine::Future<std::optional<std::string>> getPlatformVersion();

  private:
    std::unique_ptr<Sdl2Platform> platform_;
};

}  // namespace quillon
