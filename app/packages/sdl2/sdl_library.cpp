/*
 * Loads SDL2 and SDL2_mixer at run time and fills a table of function pointers from them. openFor
 * turns the platform into two file names; open maps both files, looks the functions up by name and
 * returns the table together with the handles that hold the files open. A file that does not open
 * or a name that is not found ends the attempt with a failure, so a caller gets a full table or
 * none.
 */
#include "app/packages/sdl2/sdl_library.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <array>

namespace quillon {
namespace {

using Kind = TargetPlatform::Kind;

// Debian names the files after the library's ABI version, not just "lib<name>.so".
constexpr std::array<std::pair<std::string_view, std::string_view>, 2> kLinuxFiles{{
    {"SDL2", "libSDL2-2.0.so.0"},
    {"SDL2_mixer", "libSDL2_mixer-2.0.so.0"},
}};

engine::Failure openFailure(std::string message) {
    return {"soundLibrary", std::move(message), {}};
}

engine::Result<std::shared_ptr<void>> openFile(const std::string& file) {
    // Never unmapped: the audio thread of the mixer runs code of these libraries until exit.
    void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        // dlerror clears its text once read, so it is called once and kept. It may answer null,
        // which must not be appended to a string.
        const char* why = ::dlerror();
        return openFailure("cannot open " + file + ": " + (why ? why : "unknown error"));
    }
    return std::shared_ptr<void>(handle, [](void* h) { ::dlclose(h); });
}

// Notes only the first name not found, so a run of calls needs one check at its end: with Mix_Init
// and Mix_LoadMUS both absent, missing ends as "Mix_Init". The cast takes its type from the slot,
// and dlsym cannot check it, so the signatures declared in SdlFunctions must match the library's.
template <class F>
bool lookUp(void* handle, const char* name, F& slot, std::string& missing) {
    slot = reinterpret_cast<F>(::dlsym(handle, name));
    if (!slot && missing.empty()) missing = name;
    return slot != nullptr;
}

}  // namespace

std::string SdlLibrary::fileName(Kind platform, std::string_view name,
                                 const std::filesystem::path& executableDir) {
    const std::string base(name);
    switch (platform) {
        case Kind::windows:
            return base + ".dll";
        case Kind::linux:
            // A name outside the table falls through to the plain rule: "foo" gives "libfoo.so".
            for (const auto& [library, file] : kLinuxFiles)
                if (library == name) return std::string(file);
            return "lib" + base + ".so";
        case Kind::android:
            return "lib" + base + ".so";
        case Kind::macos:
        case Kind::ios:
            // parent_path drops the last folder: /A.app/Contents/MacOS leads to
            // /A.app/Contents/Frameworks. With a trailing slash it would drop only the slash and
            // keep MacOS.
            return (executableDir.parent_path() / "Frameworks" / "sdl2.framework" / "Resources" /
                    (base + ".framework") / base)
                .string();
        case Kind::other:
            break;
    }
    return base;
}

engine::Result<SdlLibrary> SdlLibrary::open(const std::string& sdlFile,
                                            const std::string& mixerFile) {
    auto sdl = openFile(sdlFile);
    if (!sdl) return sdl.failure();
    auto mixer = openFile(mixerFile);
    // Returning here drops the only pointer to the SDL2 handle, which closes it.
    if (!mixer) return mixer.failure();

    SdlLibrary library;
    library.sdl_ = *sdl;
    library.mixer_ = *mixer;
    SdlFunctions& f = library.fn;
    void* s = sdl->get();
    void* m = mixer->get();
    std::string missing;
    lookUp(s, "SDL_GetNumAudioDevices", f.SDL_GetNumAudioDevices, missing);
    lookUp(s, "SDL_GetAudioDeviceName", f.SDL_GetAudioDeviceName, missing);
    lookUp(s, "SDL_RWFromMem", f.SDL_RWFromMem, missing);
    lookUp(s, "SDL_RWclose", f.SDL_RWclose, missing);
    lookUp(s, "SDL_GetError", f.SDL_GetError, missing);
    // The SDL2 names are judged before the mixer's are looked up, so the message pairs the missing
    // function with the right file.
    const std::string sdlMissing = std::exchange(missing, {});
    if (!sdlMissing.empty()) return openFailure(sdlFile + " lacks " + sdlMissing);

    lookUp(m, "Mix_Init", f.Mix_Init, missing);
    lookUp(m, "Mix_OpenAudio", f.Mix_OpenAudio, missing);
    lookUp(m, "Mix_OpenAudioDevice", f.Mix_OpenAudioDevice, missing);
    lookUp(m, "Mix_QuerySpec", f.Mix_QuerySpec, missing);
    lookUp(m, "Mix_CloseAudio", f.Mix_CloseAudio, missing);
    lookUp(m, "Mix_LoadMUS", f.Mix_LoadMUS, missing);
    lookUp(m, "Mix_LoadMUS_RW", f.Mix_LoadMUS_RW, missing);
    lookUp(m, "Mix_FreeMusic", f.Mix_FreeMusic, missing);
    lookUp(m, "Mix_FadeInMusic", f.Mix_FadeInMusic, missing);
    lookUp(m, "Mix_PauseMusic", f.Mix_PauseMusic, missing);
    if (!missing.empty()) return openFailure(mixerFile + " lacks " + missing);
    return library;
}

engine::Result<SdlLibrary> SdlLibrary::openFor(Kind platform) {
    // Qt knows this folder only once the application object exists, so that must be built first.
    const std::filesystem::path exeDir = QCoreApplication::applicationDirPath().toStdString();
    return open(fileName(platform, "SDL2", exeDir), fileName(platform, "SDL2_mixer", exeDir));
}

}  // namespace quillon
