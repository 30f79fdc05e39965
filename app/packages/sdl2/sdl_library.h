#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/packages/platform/target_platform.h"
#include "engine/async/result.h"

namespace quillon {

// Handles the libraries give out; their insides are the libraries' own.
struct SdlStream;
struct MixerMusic;

// The functions of SDL2 and SDL2_mixer that alert sounds use, with the signatures the
// libraries export them under.
struct SdlFunctions {
    int (*SDL_GetNumAudioDevices)(int isCapture) = nullptr;
    const char* (*SDL_GetAudioDeviceName)(int index, int isCapture) = nullptr;
    SdlStream* (*SDL_RWFromMem)(void* memory, int size) = nullptr;
    int (*SDL_RWclose)(SdlStream* stream) = nullptr;
    const char* (*SDL_GetError)() = nullptr;

    int (*Mix_Init)(int flags) = nullptr;
    int (*Mix_OpenAudio)(int frequency, std::uint16_t format, int channels,
                         int chunkSize) = nullptr;
    int (*Mix_OpenAudioDevice)(int frequency, std::uint16_t format, int channels, int chunkSize,
                               const char* device, int allowedChanges) = nullptr;
    // Answers how many times the output is open (0 when closed).
    int (*Mix_QuerySpec)(int* frequency, std::uint16_t* format, int* channels) = nullptr;
    void (*Mix_CloseAudio)() = nullptr;
    MixerMusic* (*Mix_LoadMUS)(const char* file) = nullptr;
    MixerMusic* (*Mix_LoadMUS_RW)(SdlStream* source, int freeSource) = nullptr;
    void (*Mix_FreeMusic)(MixerMusic* music) = nullptr;
    int (*Mix_FadeInMusic)(MixerMusic* music, int loops, int fadeMs) = nullptr;
    void (*Mix_PauseMusic)() = nullptr;
};

// SDL2 and SDL2_mixer opened by file name. Copies share the open libraries; the libraries
// stay mapped until the process ends, since the mixer's audio thread may outlive any holder.
class SdlLibrary {
  public:
    // The file that holds the library `name` ("SDL2" or "SDL2_mixer") on a platform; macOS and
    // iOS look inside the application bundle next to the executable's folder.
    static std::string fileName(TargetPlatform::Kind platform, std::string_view name,
                                const std::filesystem::path& executableDir);

    // Opens both files and looks up every function; a failure names the file or function.
    static engine::Result<SdlLibrary> open(const std::string& sdlFile,
                                           const std::string& mixerFile);
    // The libraries of the platform the application runs on.
    static engine::Result<SdlLibrary> openFor(TargetPlatform::Kind platform);

    SdlFunctions fn;

  private:
    std::shared_ptr<void> sdl_;
    std::shared_ptr<void> mixer_;
};

}  // namespace quillon
