/*
 * Checks the file name rule of each platform kind, then the failures and the success of opening
 * real libraries. The second test needs SDL2, SDL2_mixer and zlib installed under their Linux file
 * names.
 */
#include <gtest/gtest.h>

#include "app/packages/sdl2/sdl_library.h"

namespace quillon {
namespace {

using Kind = TargetPlatform::Kind;

// fileName works from its arguments alone and touches no file, so the rules of all platforms can
// be checked on one host.
TEST(SdlLibraryFiles, FollowEachPlatformsNamingRule) {
    const std::filesystem::path exeDir = "/Apps/Quillon.app/Contents/MacOS";
    struct Case {
        Kind platform;
        const char* name;
        std::string file;
    } const cases[] = {
        {Kind::windows, "SDL2", "SDL2.dll"},
        {Kind::windows, "SDL2_mixer", "SDL2_mixer.dll"},
        {Kind::linux, "SDL2", "libSDL2-2.0.so.0"},
        {Kind::linux, "SDL2_mixer", "libSDL2_mixer-2.0.so.0"},
        {Kind::android, "SDL2_mixer", "libSDL2_mixer.so"},
        {Kind::macos, "SDL2",
         "/Apps/Quillon.app/Contents/Frameworks/sdl2.framework/Resources/SDL2.framework/SDL2"},
        {Kind::ios, "SDL2_mixer",
         "/Apps/Quillon.app/Contents/Frameworks/sdl2.framework/Resources/"
         "SDL2_mixer.framework/SDL2_mixer"},
        {Kind::other, "SDL2", "SDL2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SdlLibrary::fileName(c.platform, c.name, exeDir), c.file)
            << c.name << " on kind " << static_cast<int>(c.platform);
    }
}

// libz opens but has none of the functions, so it reaches the lookup step, where the first name
// asked for is the one reported.
TEST(SdlLibraryFiles, OpeningFailsWithTheFileOrFunctionItLacks) {
    struct Case {
        const char* sdl;
        const char* mixer;
        const char* mentions;
    } const cases[] = {
        {"libSDL2-nowhere.so.0", "libSDL2_mixer-2.0.so.0", "libSDL2-nowhere.so.0"},
        {"libSDL2-2.0.so.0", "libSDL2_mixer-nowhere.so.0", "libSDL2_mixer-nowhere.so.0"},
        {"libz.so.1", "libSDL2_mixer-2.0.so.0", "libz.so.1 lacks SDL_GetNumAudioDevices"},
        {"libSDL2-2.0.so.0", "libz.so.1", "libz.so.1 lacks Mix_Init"},
    };
    for (const auto& c : cases) {
        auto library = SdlLibrary::open(c.sdl, c.mixer);
        ASSERT_FALSE(library.ok()) << c.sdl << " + " << c.mixer;
        // The message also carries the loader's own text, which varies, so only the part that
        // matters is searched for.
        EXPECT_NE(library.failure().message.find(c.mentions), std::string::npos)
            << library.failure().message;
    }
    // Opening the proper pair shows that the failures above come from the swapped file.
    EXPECT_TRUE(SdlLibrary::open("libSDL2-2.0.so.0", "libSDL2_mixer-2.0.so.0").ok());
}

}  // namespace
}  // namespace quillon
