#include "app/packages/sdl2/sound_mgr.h"

#include <QFile>
#include <QLoggingCategory>
#include <cstring>

#include "app/packages/sdl2/sdl2.h"
#include "engine/core/application.h"

namespace quillon {
namespace {

Q_LOGGING_CATEGORY(lcSound, "quillon.sound")

std::optional<SdlLibrary> openForCurrentPlatform() {
    const auto& platform = TargetPlatform::GetInstance();
    if (platform.isIOS()) return std::nullopt;
    auto library = SdlLibrary::openFor(platform.kind());
    if (!library) {
        qCWarning(lcSound, "sound: alert sounds are off: %s", library.failure().message.c_str());
        return std::nullopt;
    }
    return library.value();
}

// The mixer and its output belong to the process: the managers of all windows share one open
// output, the last one to go closes it, and the mixer holds one music at a time.
struct SoundOutput {
    int users = 0;
    // The manager whose music the mixer holds.
    const SoundMgr* playing = nullptr;
    // A device chosen while another window's sound held the mixer: taken at the next sound.
    std::optional<std::string> pendingDevice;
};

SoundOutput& output() {
    return engine::Application::instance()->service<SoundOutput>();
}

int openCount(const SdlFunctions& fn) {
    int frequency = 0;
    std::uint16_t format = 0;
    int channels = 0;
    return fn.Mix_QuerySpec(&frequency, &format, &channels);
}

}  // namespace

// The mixer's music and, for a sound played from memory, the stream and the bytes it reads
// while the music plays. Released in that order.
class SoundMgr::LoadedMusic {
  public:
    LoadedMusic(const SdlFunctions& fn, MixerMusic* music, SdlStream* stream,
                std::unique_ptr<std::uint8_t[]> bytes)
        : fn_(fn), music_(music), stream_(stream), bytes_(std::move(bytes)) {}
    ~LoadedMusic() {
        // Freeing halts the music first when it is the one playing.
        fn_.Mix_FreeMusic(music_);
        if (stream_) fn_.SDL_RWclose(stream_);
    }
    LoadedMusic(const LoadedMusic&) = delete;
    LoadedMusic& operator=(const LoadedMusic&) = delete;

    MixerMusic* music() const { return music_; }

  private:
    const SdlFunctions& fn_;
    MixerMusic* music_;
    SdlStream* stream_;
    std::unique_ptr<std::uint8_t[]> bytes_;
};

SoundMgr::SoundMgr() : SoundMgr(openForCurrentPlatform()) {}

SoundMgr::SoundMgr(std::optional<SdlLibrary> library) : library_(std::move(library)) {
    if (!library_) return;
    const SdlFunctions& fn = library_->fn;
    if (const int ready = fn.Mix_Init(kDecoders); (ready & kDecoders) != kDecoders) {
        qCWarning(lcSound, "sound: some decoders are unavailable (have 0x%x): %s", ready,
                  lastError().c_str());
    }
    ++output().users;
    // Another window may have opened the output already, on the device chosen there.
    if (openCount(fn) == 0 && fn.Mix_OpenAudio(kFrequency, kFormat, kChannels, kChunkSize) != 0)
        qCWarning(lcSound, "sound: cannot open the default output: %s", lastError().c_str());
    const int count = fn.SDL_GetNumAudioDevices(0);
    for (int i = 0; i < count; ++i) {
        const char* name = fn.SDL_GetAudioDeviceName(i, 0);
        if (!name) continue;
        devices_.push_back({std::to_string(i), name});
    }
}

SoundMgr::~SoundMgr() {
    if (!library_) return;
    // Freeing halts the music only when it is this window's.
    music_.reset();
    SoundOutput& out = output();
    if (out.playing == this) out.playing = nullptr;
    if (--out.users == 0) closeOutput();
}

MixerMusic* SoundMgr::music() const {
    return music_ ? music_->music() : nullptr;
}

engine::Future<engine::Unit> SoundMgr::playWarn(std::string_view path) {
    if (!library_) return engine::Future<engine::Unit>::ready({});
    // This sound replaces whatever plays, so the output can change under it now.
    if (const auto pending = output().pendingDevice) openDevice(*pending);
    auto next = path.empty() ? loadBuiltIn() : loadFile(path);
    if (!next) return engine::Future<engine::Unit>::ready({});
    if (library_->fn.Mix_FadeInMusic(next->music(), 0, 1000) != 0)
        qCWarning(lcSound, "sound: cannot start the alert sound: %s", lastError().c_str());
    // Starting the new music halted the previous one, which can go now.
    music_ = std::move(next);
    output().playing = this;
    return engine::Future<engine::Unit>::ready({});
}

void SoundMgr::stopPlay() {
    // Another window's sound is that window's to stop.
    if (library_ && output().playing == this) library_->fn.Mix_PauseMusic();
}

void SoundMgr::setDevice(const Device& device) {
    setCurDevice(device);
    if (!library_) return;
    // The output is the process's, and closing it stops what plays: another window's alert is
    // left to play, and the output changes with the next sound.
    SoundOutput& out = output();
    if (out.playing && out.playing != this) {
        out.pendingDevice = device.name;
        return;
    }
    openDevice(device.name);
}

void SoundMgr::openDevice(const std::string& name) {
    const SdlFunctions& fn = library_->fn;
    // The music was decoded for the old output's format; it does not survive the change.
    music_.reset();
    SoundOutput& out = output();
    out.playing = nullptr;
    out.pendingDevice.reset();
    // Opening an output that is already open only counts one more user of the old device.
    closeOutput();
    if (fn.Mix_OpenAudioDevice(kFrequency, kFormat, kChannels, kChunkSize, name.c_str(), 1) == 0)
        return;
    qCWarning(lcSound, "sound: cannot open output device \"%s\": %s; using the default output",
              name.c_str(), lastError().c_str());
    if (fn.Mix_OpenAudio(kFrequency, kFormat, kChannels, kChunkSize) != 0)
        qCWarning(lcSound, "sound: cannot open the default output: %s", lastError().c_str());
}

engine::Future<std::optional<std::string>> SoundMgr::getPlatformVersion() {
    return Sdl2::getPlatformVersion();
}

std::unique_ptr<SoundMgr::LoadedMusic> SoundMgr::loadFile(std::string_view path) const {
    const SdlFunctions& fn = library_->fn;
    const std::string file(path);
    MixerMusic* music = fn.Mix_LoadMUS(file.c_str());
    if (!music) {
        qCWarning(lcSound, "sound: cannot load %s: %s", file.c_str(), lastError().c_str());
        return nullptr;
    }
    return std::make_unique<LoadedMusic>(fn, music, nullptr, nullptr);
}

std::unique_ptr<SoundMgr::LoadedMusic> SoundMgr::loadBuiltIn() const {
    const SdlFunctions& fn = library_->fn;
    QFile asset(QString::fromLatin1(kBuiltInSound));
    if (!asset.open(QIODevice::ReadOnly)) {
        qCWarning(lcSound, "sound: the built-in sound %s is missing", kBuiltInSound);
        return nullptr;
    }
    const QByteArray data = asset.readAll();
    // The mixer reads the stream while the music plays, so the bytes live with the music.
    auto bytes = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(data.size()));
    std::memcpy(bytes.get(), data.constData(), static_cast<std::size_t>(data.size()));
    SdlStream* stream = fn.SDL_RWFromMem(bytes.get(), static_cast<int>(data.size()));
    if (!stream) {
        qCWarning(lcSound, "sound: cannot wrap the built-in sound: %s", lastError().c_str());
        return nullptr;
    }
    MixerMusic* music = fn.Mix_LoadMUS_RW(stream, 0);
    if (!music) {
        qCWarning(lcSound, "sound: cannot decode the built-in sound: %s", lastError().c_str());
        fn.SDL_RWclose(stream);
        return nullptr;
    }
    return std::make_unique<LoadedMusic>(fn, music, stream, std::move(bytes));
}

void SoundMgr::closeOutput() const {
    const SdlFunctions& fn = library_->fn;
    for (int opened = openCount(fn); opened > 0; --opened)
        fn.Mix_CloseAudio();
}

std::string SoundMgr::lastError() const {
    const char* error = library_->fn.SDL_GetError();
    return error && *error ? error : "no detail";
}

}  // namespace quillon
