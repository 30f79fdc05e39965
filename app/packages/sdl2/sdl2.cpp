#include "app/packages/sdl2/sdl2.h"

namespace quillon {

MethodChannelSdl2::MethodChannelSdl2(engine::BinaryMessenger& messenger)
    : channel_(messenger, kChannel) {}

engine::Future<std::optional<std::string>> MethodChannelSdl2::getPlatformVersion() {
    return channel_.invokeMethod("getPlatformVersion")
        .map([](const engine::EncodableValue& answer) -> std::optional<std::string> {
            if (const auto* text = answer.as<std::string>()) return *text;
            return std::nullopt;
        });
}

Sdl2::Sdl2()
    : platform_(std::make_unique<MethodChannelSdl2>(engine::Engine::requireCurrent().messenger())) {
}

engine::Future<std::optional<std::string>> Sdl2::getPlatformVersion() {
    return GetInstance().platform().getPlatformVersion();
}

}  // namespace quillon
