/*
 * Drives the sound manager against the real SDL2 and SDL2_mixer and reads the mixer's state back
 * through separate function pointers. The fixture creates an engine and enters its scope, and
 * GetInstance then answers with that engine's manager; tests about two windows create a second
 * engine and enter its scope to reach the other one. The mixer belongs to the process, so the
 * probe sees the combined effect of all managers. Most tests run on SDL's dummy driver, while the
 * last one switches to the disk driver and reads the samples that were written.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "app/packages/platform/target_platform.h"
#include "app/packages/sdl2/sdl2.h"
#include "app/packages/sdl2/sound_mgr.h"
#include "engine/core/application.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::testing::pumpUntil;

// Mixer state the manager itself never asks for, read from the same loaded libraries.
struct MixerProbe {
    // Opening a library that is already mapped gives the same copy, so these pointers see the very
    // mixer the manager drives. If either file does not open, the pointers stay null and SetUp
    // fails the test before a body can call them.
    MixerProbe() {
        void* mixer = ::dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_NODELETE);
        void* sdl = ::dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NODELETE);
        if (!mixer || !sdl) return;
        playing = reinterpret_cast<int (*)()>(::dlsym(mixer, "Mix_PlayingMusic"));
        paused = reinterpret_cast<int (*)()>(::dlsym(mixer, "Mix_PausedMusic"));
        querySpec =
            reinterpret_cast<int (*)(int*, std::uint16_t*, int*)>(::dlsym(mixer, "Mix_QuerySpec"));
        closeAudio = reinterpret_cast<void (*)()>(::dlsym(mixer, "Mix_CloseAudio"));
        quitSubSystem =
            reinterpret_cast<void (*)(std::uint32_t)>(::dlsym(sdl, "SDL_QuitSubSystem"));
    }
    int openCount() const {
        int frequency = 0, channels = 0;
        std::uint16_t format = 0;
        return querySpec(&frequency, &format, &channels);
    }
    // Closes the output and the audio subsystem, so the next open picks the driver anew.
    void resetAudio() const {
        // Each open of an open output adds one to the count, and only the close that brings it to
        // 0 shuts the device, so a single call may not be enough.
        while (openCount() > 0)
            closeAudio();
        quitSubSystem(0x10);
    }

    int (*playing)() = nullptr;
    int (*paused)() = nullptr;
    int (*querySpec)(int*, std::uint16_t*, int*) = nullptr;
    void (*closeAudio)() = nullptr;
    void (*quitSubSystem)(std::uint32_t) = nullptr;
};

// A short mono tone as a RIFF WAVE file, which the mixer loads as music.
void writeToneWav(const QString& path, double seconds) {
    // For 2.0 seconds this gives 44100 frames and 88200 bytes of samples, at two bytes a frame.
    const std::uint32_t rate = 22050;
    const auto frames = static_cast<std::uint32_t>(rate * seconds);
    const std::uint32_t dataSize = frames * 2;
    std::ofstream out(path.toStdString(), std::ios::binary);
    // Both helpers write the number as it lies in memory. WAVE numbers are little-endian, so the
    // host has to be as well.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size counts what follows this field: 4 bytes for "WAVE", 24 for the format chunk, 8
    // for the data chunk's header, then the samples.
    u32(36 + dataSize);
    out.write("WAVEfmt ", 8);
    // Length of the format fields below: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    // Bytes per second, then bytes per frame, then bits per sample; the three must agree with the
    // mono 16-bit samples written below.
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataSize);
    // The peak of 12000 stays well inside the 16-bit range. The value passes through the signed
    // type because converting a negative double straight to an unsigned one is undefined; -12000
    // is stored as 53536.
    for (std::uint32_t i = 0; i < frames; ++i)
        u16(static_cast<std::uint16_t>(
            static_cast<std::int16_t>(12000 * std::sin(2 * M_PI * 440.0 * i / rate))));
}

class SoundMgrTest : public ::testing::Test {
  protected:
    // The driver has to be set before a test body first calls GetInstance, because the manager's
    // constructor opens the output.
    void SetUp() override {
        // Chosen when the audio subsystem starts; the expectations below are the dummy's.
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_NE(probe_.playing, nullptr) << "the sound libraries are not loaded";
        ASSERT_TRUE(dir_.isValid());
        tone_ = dir_.filePath("tone.wav");
        writeToneWav(tone_, 2.0);
    }
    void TearDown() override { delete engine_; }

    // Members are built in the order written, and scope_ needs the engine to exist.
    engine::Engine* engine_ = &engine::Application::instance()->createEngine({.key = "main"});
    engine::Engine::Scope scope_{*engine_};
    MixerProbe probe_;
    QTemporaryDir dir_;
    QString tone_;
};

// With one device at index 0 the constructor's loop runs once and stores the index as the text
// "0". Listing devices chooses none, so curDevice stays empty until someone sets it.
TEST_F(SoundMgrTest, DummyDriverListsOneDefaultDevice) {
    auto& sound = SoundMgr::GetInstance();
    ASSERT_TRUE(sound.canPlay());
    ASSERT_EQ(sound.devices().size(), 1u);
    EXPECT_EQ(sound.devices()[0].id, "0");
    EXPECT_EQ(sound.devices()[0].name, "System audio output device");
    EXPECT_FALSE(sound.curDevice().has_value());
    EXPECT_GT(probe_.openCount(), 0) << "construction opens the default output";
}

// playWarn loads the new sound before it touches the old one, and returns early when loading
// fails. The test tries a missing file twice: with nothing playing, and over a sound that must go
// on.
TEST_F(SoundMgrTest, EmptyPathPlaysTheBuiltInSoundAndMissingFilePlaysNothing) {
    auto& sound = SoundMgr::GetInstance();
    auto missing = sound.playWarn(dir_.filePath("no-such-sound.mp3").toStdString());
    ASSERT_TRUE(missing.isReady());
    EXPECT_TRUE(missing.result().ok()) << "a sound that cannot be loaded is no error";
    EXPECT_EQ(sound.music(), nullptr);
    EXPECT_EQ(probe_.playing(), 0);

    auto builtIn = sound.playWarn("");
    ASSERT_TRUE(builtIn.isReady()) << "the result completes at once";
    EXPECT_TRUE(builtIn.result().ok());
    EXPECT_NE(sound.music(), nullptr);
    EXPECT_EQ(probe_.playing(), 1);

    // A later sound that cannot be loaded leaves the playing one alone.
    MixerMusic* playing = sound.music();
    sound.playWarn(dir_.filePath("no-such-sound.mp3").toStdString());
    // The same pointer shows that the manager neither released nor reloaded its music.
    EXPECT_EQ(sound.music(), playing);
    EXPECT_EQ(probe_.playing(), 1);
}

TEST_F(SoundMgrTest, StopPlayPausesUntilTheNextPlay) {
    auto& sound = SoundMgr::GetInstance();
    sound.playWarn("");
    ASSERT_EQ(probe_.playing(), 1);
    sound.stopPlay();
    // The mixer still counts a paused music as playing, so only the paused state shows that the
    // stop took effect.
    EXPECT_EQ(probe_.paused(), 1);

    sound.playWarn(tone_.toStdString());
    // The manager makes no resume call; starting a new music is what ends the pause.
    EXPECT_EQ(probe_.paused(), 0);
    EXPECT_EQ(probe_.playing(), 1);
}

// Counts the releases the manager makes through its function table.
struct ReleaseCounter {
    // The table holds plain function pointers, which carry no object with them, so the counts and
    // the real functions have to be static.
    static inline SdlFunctions real;
    static inline int musicFreed = 0;
    static inline int streamsClosed = 0;
    static void freeMusic(MixerMusic* music) {
        ++musicFreed;
        real.Mix_FreeMusic(music);
    }
    static int closeStream(SdlStream* stream) {
        ++streamsClosed;
        return real.SDL_RWclose(stream);
    }
};

// Plays built-in, file, built-in, then destroys the manager. Musics freed go 0, 1, 2, 3 and
// streams closed 0, 1, 1, 2, since only the built-in sound is read from a memory stream.
TEST_F(SoundMgrTest, SecondPlayReplacesTheFirstAndReleasesIt) {
    auto library = SdlLibrary::open("libSDL2-2.0.so.0", "libSDL2_mixer-2.0.so.0");
    ASSERT_TRUE(library.ok());
    SdlLibrary counted = library.value();
    // Saved before the two entries are replaced; taken afterwards, the counters would forward to
    // themselves without end.
    ReleaseCounter::real = counted.fn;
    ReleaseCounter::musicFreed = ReleaseCounter::streamsClosed = 0;
    counted.fn.Mix_FreeMusic = &ReleaseCounter::freeMusic;
    counted.fn.SDL_RWclose = &ReleaseCounter::closeStream;
    {
        // The inner block ends the manager's life before the last checks, so they see what its
        // destructor released.
        SoundMgr sound(counted);
        sound.playWarn("");
        MixerMusic* first = sound.music();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(ReleaseCounter::musicFreed, 0);

        sound.playWarn(tone_.toStdString());
        // The second music is loaded while the first still exists, so the two addresses cannot
        // coincide.
        EXPECT_NE(sound.music(), first);
        EXPECT_EQ(probe_.playing(), 1) << "the second sound plays";
        EXPECT_EQ(ReleaseCounter::musicFreed, 1) << "the first music is released";
        EXPECT_EQ(ReleaseCounter::streamsClosed, 1) << "with the memory stream it read";

        sound.playWarn("");
        EXPECT_EQ(ReleaseCounter::musicFreed, 2);
        EXPECT_EQ(ReleaseCounter::streamsClosed, 1) << "a file sound has no stream of ours";
    }
    EXPECT_EQ(ReleaseCounter::musicFreed, 3) << "the manager releases its last music";
    EXPECT_EQ(ReleaseCounter::streamsClosed, 2);
    EXPECT_EQ(probe_.playing(), 0);
}

TEST_F(SoundMgrTest, SetDeviceClosesTheOldOutputBeforeOpeningTheNew) {
    // Another window's manager holds the output too.
    SoundMgr other(SdlLibrary::open("libSDL2-2.0.so.0", "libSDL2_mixer-2.0.so.0").value());
    auto& sound = SoundMgr::GetInstance();
    EXPECT_EQ(probe_.openCount(), 1) << "one output for the process";
    const Device device = sound.devices().at(0);
    // Opening on top of an open output would only raise the count, to 2, 3 and 4 over these
    // rounds, and leave the old device in use. A steady 1 shows that each change closes first.
    for (int i = 0; i < 3; ++i) {
        sound.setDevice(device);
        EXPECT_EQ(probe_.openCount(), 1) << "change " << i;
    }
    EXPECT_EQ(sound.curDevice(), device);

    sound.playWarn("");
    ASSERT_EQ(probe_.playing(), 1);
    sound.setDevice(device);
    EXPECT_EQ(sound.music(), nullptr) << "music decoded for the old output is released";
    EXPECT_EQ(probe_.playing(), 0);

    // A device that is gone falls back to the default output rather than to silence.
    const Device gone{"7", "Headphones that were unplugged"};
    sound.setDevice(gone);
    // setDevice records the choice before it tries the output, and the fallback does not undo it.
    EXPECT_EQ(sound.curDevice(), gone);
    EXPECT_EQ(probe_.openCount(), 1);
    sound.playWarn("");
    EXPECT_EQ(probe_.playing(), 1);
}

// Windows share the output: one window's manager neither stops another's sound nor closes
// the output under it.
TEST_F(SoundMgrTest, AWindowsManagerLeavesTheOtherWindowsSoundAlone) {
    auto& sound = SoundMgr::GetInstance();
    engine::Engine* chart =
        &engine::Application::instance()->createEngine({.key = "chart2", .index = 2});
    SoundMgr* other = nullptr;
    {
        engine::Engine::Scope scope(*chart);
        // Asked for inside the chart's scope, GetInstance gives a second manager. Its constructor
        // finds the output open and only adds itself to the users.
        other = &SoundMgr::GetInstance();
    }
    EXPECT_EQ(probe_.openCount(), 1) << "the second window opens nothing more";
    {
        engine::Engine::Scope scope(*chart);
        other->playWarn(tone_.toStdString());
    }
    ASSERT_EQ(probe_.playing(), 1);
    // The chart started the last sound, so this call returns without touching the mixer.
    sound.stopPlay();
    EXPECT_EQ(probe_.paused(), 0) << "the chart's sound is the chart's to stop";

    // Now the main window owns what plays, and the roles are swapped: the chart still holds its
    // tone, but its stop must have no effect.
    sound.playWarn("");
    {
        engine::Engine::Scope scope(*chart);
        other->stopPlay();
    }
    EXPECT_EQ(probe_.paused(), 0);
    EXPECT_EQ(probe_.playing(), 1);

    // Destroying the chart's manager frees a tone the mixer is no longer playing, and the users
    // drop from 2 to 1, so the output is not closed.
    delete chart;
    EXPECT_EQ(probe_.openCount(), 1) << "the output stays while a window uses it";
    EXPECT_EQ(probe_.playing(), 1);
    sound.stopPlay();
    EXPECT_EQ(probe_.paused(), 1);
}

TEST_F(SoundMgrTest, ADeviceChosenInOneWindowLeavesAnotherWindowsSoundPlaying) {
    auto& sound = SoundMgr::GetInstance();
    engine::Engine* chart =
        &engine::Application::instance()->createEngine({.key = "chart2", .index = 2});
    SoundMgr* other = nullptr;
    {
        engine::Engine::Scope scope(*chart);
        other = &SoundMgr::GetInstance();
        other->playWarn(tone_.toStdString());
    }
    ASSERT_EQ(probe_.playing(), 1);
    const Device device = sound.devices().at(0);
    // The chart's tone holds the mixer, so only the device's name is put aside. The choice is
    // already visible in curDevice.
    sound.setDevice(device);
    EXPECT_EQ(sound.curDevice(), device);
    EXPECT_EQ(probe_.playing(), 1) << "the chart's alert plays on";
    {
        engine::Engine::Scope scope(*chart);
        EXPECT_NE(other->music(), nullptr);
    }
    // The next sound takes the new output; the output stays one.
    sound.playWarn("");
    // playWarn first moved the output to the waiting device, which closed it and ended the chart's
    // tone, and then started its own sound. The open count went from 1 to 0 and back to 1.
    EXPECT_EQ(probe_.playing(), 1);
    EXPECT_EQ(probe_.openCount(), 1);
    delete chart;
    EXPECT_EQ(probe_.playing(), 1);
}

// Reaches the silent manager in two ways: the default constructor, which on iOS gives up before
// opening a file, and a manager built with no library.
TEST_F(SoundMgrTest, SilentManagersDoNothing) {
    struct Case {
        const char* what;
        bool ios;
    } const cases[] = {{"on iOS", true}, {"without the sound libraries", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* engine = &engine::Application::instance()->createEngine({.key = "chart2"});
        {
            engine::Engine::Scope scope(*engine);
            // The constructor reads the platform kind once, so it must be set before GetInstance
            // creates the manager.
            if (c.ios) TargetPlatform::GetInstance().setKind(TargetPlatform::Kind::ios);
            SoundMgr& sound = c.ios ? SoundMgr::GetInstance()
                                    : engine->install(std::make_unique<SoundMgr>(std::nullopt));
            EXPECT_FALSE(sound.canPlay());
            EXPECT_TRUE(sound.devices().empty());
            auto played = sound.playWarn("");
            // Even a silent manager completes the result, so a caller that waits for it is not
            // left hanging.
            ASSERT_TRUE(played.isReady());
            EXPECT_TRUE(played.result().ok());
            EXPECT_EQ(sound.music(), nullptr);
            sound.stopPlay();
            sound.setDevice({"0", "System audio output device"});
            // The choice is stored even when there is no output to move. The parentheses keep the
            // comma inside the braces from splitting the macro's arguments.
            EXPECT_EQ(sound.curDevice(), (Device{"0", "System audio output device"}));
        }
        delete engine;
    }
}

TEST_F(SoundMgrTest, PlatformVersionComesFromTheNativeSide) {
    auto version = SoundMgr::GetInstance().getPlatformVersion();
    // The answer arrives through the message loop, which has to be pumped until it does.
    ASSERT_TRUE(pumpUntil([&] { return version.isReady(); }));
    ASSERT_TRUE(version.result().ok());
    ASSERT_TRUE(version.result().value().has_value());
    EXPECT_NE(version.result().value()->find(QSysInfo::kernelVersion().toStdString()),
              std::string::npos)
        << *version.result().value();

    // Sounds are played by SoundMgr itself, not over the channel, so the native side answers this
    // method as not implemented.
    auto other = engine::MethodChannel(engine_->messenger(), "sdl2").invokeMethod("playWarn");
    ASSERT_TRUE(pumpUntil([&] { return other.isReady(); }));
    EXPECT_TRUE(other.result().failure().isNotImplemented());

    // Without a native side the caller's result fails.
    engine_->platformMessenger().setMessageHandler("sdl2", {});
    // With no handler on the channel the call must still finish, with a failure, instead of
    // staying open.
    auto unanswered = Sdl2::getPlatformVersion();
    ASSERT_TRUE(pumpUntil([&] { return unanswered.isReady(); }));
    EXPECT_FALSE(unanswered.result().ok());
}

// The loudest sample SDL's disk driver has written so far (signed 16-bit samples).
int loudestSample(const QString& file) {
    QFile f(file);
    // A file that cannot be opened yet counts as silence, so the function can be polled before the
    // driver has created it.
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray bytes = f.readAll();
    int loudest = 0;
    // Stops before an odd last byte, which a read in the middle of a write may leave: 5 bytes give
    // the samples at 0 and 2.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        std::int16_t sample = 0;
        std::memcpy(&sample, bytes.constData() + i, 2);
        // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
        loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    }
    return loudest;
}

TEST_F(SoundMgrTest, BuiltInSoundReachesTheOutputDevice) {
    const QString output = dir_.filePath("output.raw");
    // The driver left running by earlier tests is shut down first; otherwise the two variables set
    // next would not be read.
    probe_.resetAudio();
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", output.toLocal8Bit().constData(), 1);
    auto* engine = &engine::Application::instance()->createEngine({.key = "chart3"});
    {
        engine::Engine::Scope scope(*engine);
        auto& sound = SoundMgr::GetInstance();
        sound.playWarn("");
        // The sound fades in over a second and so starts near zero. The wait ends once a sample
        // passes 1000, about 3% of full scale, or fails after five seconds.
        EXPECT_TRUE(pumpUntil([&] { return loudestSample(output) > 1000; },
                              std::chrono::milliseconds(5000)))
            << "loudest sample " << loudestSample(output);
    }
    // The engine goes before the reset, so its manager releases the music while the output is
    // still open. The reset then drops the disk driver, and the next start reads the restored
    // "dummy" setting.
    delete engine;
    probe_.resetAudio();
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::unsetenv("SDL_DISKAUDIOFILE");
}

}  // namespace
}  // namespace quillon
