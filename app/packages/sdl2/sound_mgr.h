#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/packages/sdl2/sdl_library.h"
#include "engine/async/future.h"
#include "engine/core/singleton.h"

namespace quillon {

// An audio output device as the sound library lists it.
struct Device {
    std::string id;  // position in the library's list, in decimal
    std::string name;

    bool operator==(const Device&) const = default;
};

// Plays the alert sound of the window on the output device the user picked.
//
// The mixer is process-wide: the windows' managers share one open output, which the last of
// them closes, and the mixer holds one music at a time; a window stops only its own sound. A
// device change moves the output of every window.
class SoundMgr : public engine::Singleton<SoundMgr> {
  public:
    // Opens the sound libraries of the current platform; on iOS, or when they cannot be opened,
    // the manager has no devices and plays nothing.
    SoundMgr();
    // A manager over already opened libraries; none gives the silent manager.
    explicit SoundMgr(std::optional<SdlLibrary> library);
    ~SoundMgr();
    SoundMgr(const SoundMgr&) = delete;
    SoundMgr& operator=(const SoundMgr&) = delete;

    bool canPlay() const { return library_.has_value(); }
    const std::vector<Device>& devices() const { return devices_; }
    const std::optional<Device>& curDevice() const { return curDevice_; }
    void setCurDevice(Device device) { curDevice_ = std::move(device); }
    // The music most recently started; null before the first play.
    MixerMusic* music() const;

    // Starts the sound file at `path` once, fading in; an empty path plays the built-in sound.
    // Completes at once; a sound that cannot be loaded is logged and plays nothing.
    engine::Future<engine::Unit> playWarn(std::string_view path);
    void stopPlay();
    // Makes `device` current and moves the output onto it; while another window's sound plays,
    // the move waits for the next sound.
    void setDevice(const Device& device);
    // The operating system's version text from the native side of channel "sdl2".
    engine::Future<std::optional<std::string>> getPlatformVersion();

    // The format of every open: 22050 Hz, signed 16-bit little-endian, stereo, 1024 frames.
    static constexpr int kFrequency = 22050;
    static constexpr std::uint16_t kFormat = 0x8010;
    static constexpr int kChannels = 2;
    static constexpr int kChunkSize = 1024;
    // FLAC, MP3 and OGG decoders.
    static constexpr int kDecoders = 1 | 8 | 16;
    static constexpr const char* kBuiltInSound = ":/assets/warn.mp3";

  private:
    class LoadedMusic;

    std::unique_ptr<LoadedMusic> loadFile(std::string_view path) const;
    std::unique_ptr<LoadedMusic> loadBuiltIn() const;
    void closeOutput() const;
    // Closes the process's output and opens it on the named device (the default one when that
    // cannot be opened).
    void openDevice(const std::string& name);
    std::string lastError() const;

    std::optional<SdlLibrary> library_;
    std::vector<Device> devices_;
    std::optional<Device> curDevice_;
    std::unique_ptr<LoadedMusic> music_;  // after library_: released while the library is held
};

}  // namespace quillon
