/*
 * Gathers the device and installation identifiers into one PlatformState, which the str accessors
 * read back, and maps the current system to its names and number through a table.
 * PlatformData::Init fills the state along one of three paths: mobile systems ask a
 * DeviceInfoSource, Windows and Linux load a generated identifier and then ask Sdl2 for the
 * version text, and other systems finish at once. Fields are empty strings until their path has
 * set them, so code that depends on them has to wait for the future. AnyBaseConverter shortens the
 * generated UUID.
 */
#include "app/PCData/platform_data.h"

#include <QDateTime>
#include <QUuid>
#include <vector>

#include "app/PCData/log_utils.h"
#include "app/PCData/user_default.h"
#include "app/PCData/utils.h"
#include "app/packages/platform/target_platform.h"
#include "app/packages/sdl2/sdl2.h"
#include "engine/core/ports.h"
#include "engine/core/singleton.h"

namespace quillon {
namespace {

// Desktop paths leave strModel and strBrand empty, since just the mobile reply carries them.
struct PlatformState : engine::Singleton<PlatformState> {
    std::string strModel;
    std::string strBrand;
    std::string strOSVersion;
    std::string strUUID;
    std::string strLocalUUID;
};

struct PlatformNames {
    TargetPlatform::Kind kind;
    int type;
    const char* name;
    const char* logName;
};

// The log name can differ from the general one: macOS is "macOS" in one column and "mac" in the
// other.
constexpr PlatformNames kPlatformNames[] = {
    {TargetPlatform::Kind::windows, 0, "windows", "win"},
    {TargetPlatform::Kind::android, 1, "android", "android"},
    {TargetPlatform::Kind::ios, 2, "ios", "ios"},
    {TargetPlatform::Kind::macos, 3, "macOS", "mac"},
    {TargetPlatform::Kind::linux, 7, "linux", "linux"},
};
// Shares type 7 with Linux, so the two can be told apart by name but not by number.
constexpr PlatformNames kOtherPlatform{TargetPlatform::Kind::other, 7, "unknow", "unknow"};

// The returned reference points at a constant with static lifetime, so callers may keep it.
const PlatformNames& namesOfCurrent() {
    const TargetPlatform::Kind kind = TargetPlatform::GetInstance().kind();
    for (const PlatformNames& names : kPlatformNames)
        if (names.kind == kind) return names;
    return kOtherPlatform;
}

// Step shared by every system: the installation identifier, made once per installation.
void loadLocalUuid(PlatformState& s) {
    std::string uuid = UserDefault::GetStringForKey("app_uuid");
    if (uuid.empty()) {
        uuid = Utils::MD5(std::to_string(QDateTime::currentMSecsSinceEpoch()));
        // Stored as soon as it is made, so that the next start reads this value back instead of
        // making another.
        UserDefault::SetStringForKey("app_uuid", uuid);
    }
    s.strLocalUUID = uuid;
}

// Loads or creates the identifier as loadLocalUuid does, but fills strUUID, the field that mobile
// systems take from the device reply.
void loadWebUuid(PlatformState& s) {
    std::string uuid = UserDefault::GetStringForKey("web_uuid");
    if (uuid.empty()) {
        uuid = ShortUuid::shortv4();
        UserDefault::SetStringForKey("web_uuid", uuid);
    }
    s.strUUID = uuid;
}

}  // namespace

AnyBaseConverter::AnyBaseConverter(std::string srcAlphabet, std::string dstAlphabet)
    : srcAlphabet_(std::move(srcAlphabet)), dstAlphabet_(std::move(dstAlphabet)) {}

// An empty number counts as valid, because it has no character outside the alphabet.
bool AnyBaseConverter::isValid(std::string_view number) const {
    return number.find_first_not_of(srcAlphabet_) == std::string_view::npos;
}

// Each pass of the outer loop divides the whole number by the target base and yields one digit,
// the remainder. For hexadecimal "ff" to base 58, the first pass reaches 15 * 16 + 15 = 255 and
// leaves quotient 4, remainder 23; the second leaves remainder 4 and no quotient. Digits 4 and 23
// of the Flickr alphabet give "5p".
engine::Result<std::string> AnyBaseConverter::convert(std::string_view number) const {
    if (!isValid(number)) {
        return engine::Failure{"formatError",
                               "Number \"" + std::string(number) +
                                   "\" contains of non-alphabetic digits (" + srcAlphabet_ + ")",
                               {}};
    }
    const std::size_t fromBase = srcAlphabet_.size();
    const std::size_t toBase = dstAlphabet_.size();
    std::vector<std::size_t> digits;
    digits.reserve(number.size());
    for (char c : number)
        digits.push_back(srcAlphabet_.find(c));
    // Counts the digits of the current dividend; the vector itself never shrinks.
    std::size_t length = digits.size();
    std::string result;
    std::size_t newLength = 0;
    do {
        std::size_t divide = 0;
        newLength = 0;
        for (std::size_t i = 0; i < length; ++i) {
            divide = divide * fromBase + digits[i];
            if (divide >= toBase) {
                // The quotient overwrites the dividend in place. This works because newLength
                // never exceeds i, so no unread digit is lost.
                digits[newLength++] = divide / toBase;
                divide %= toBase;
            } else if (newLength > 0) {
                // Leading zeros of the quotient are dropped, but a zero after its first digit must
                // stay. Dividing "3a0" by 58 gives 1 at the second digit and 0 at the third: the
                // quotient is hexadecimal 10, and without this branch it would become 1.
                digits[newLength++] = 0;
            }
        }
        length = newLength;
        // Remainders come out least significant first, hence the insertion at the front. The loop
        // body runs at least once, so both "" and "0" give the single zero digit of the target
        // alphabet.
        result.insert(result.begin(), dstAlphabet_[divide]);
    } while (newLength != 0);
    return result;
}

std::string ShortUuid::shortv4() {
    std::string hex = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString();
    // Leaves 32 hexadecimal digits; a dash would make the conversion fail. Leading zeros add
    // nothing to the result, so its length varies.
    std::erase(hex, '-');
    // The hexadecimal text of a UUID always lies in the source alphabet.
    return AnyBaseConverter(kHexAlphabet, kFlickrBase58).convert(hex).value();
}

// On each path the local identifier is loaded last, just before the future completes. A failed
// path skips it, so strLocalUUID then stays as it was.
engine::Future<engine::Unit> PlatformData::Init() {
    PlatformState& s = PlatformState::GetInstance();
    const TargetPlatform& platform = TargetPlatform::GetInstance();
    engine::Promise<engine::Unit> done;

    if (platform.isAndroid() || platform.isIOS()) {
        DeviceInfoSource* source = engine::PortRegistry::current().find<DeviceInfoSource>();
        if (!source) {
            LogUtils::e("PlatformData: no device-information service");
            return engine::Future<engine::Unit>::failed(
                {"unavailable", "no device-information service", {}});
        }
        // The promise is captured by value, because the reply may arrive after this function has
        // returned.
        source->deviceInfo().then([done](const engine::Result<DeviceInfo>& info) {
            if (!info.ok()) {
                done.complete(info.failure());
                return;
            }
            PlatformState& state = PlatformState::GetInstance();
            state.strModel = info->model;
            state.strBrand = info->brand;
            state.strOSVersion = info->osVersion;
            state.strUUID = info->uuid;
            loadLocalUuid(state);
            done.complete(engine::Unit{});
        });
        return done.future();
    }

    // Desktop systems keep a generated device identifier ("web_uuid"); Windows and Linux also
    // ask the sound plug-in for the system's version text.
    loadWebUuid(s);
    if (platform.isWindows() || platform.isLinux()) {
        Sdl2::getPlatformVersion().then(
            [done](const engine::Result<std::optional<std::string>>& version) {
                PlatformState& state = PlatformState::GetInstance();
                // A failure here still leaves strUUID set, since loadWebUuid has already run.
                if (!version.ok()) {
                    done.complete(version.failure());
                    return;
                }
                // A successful reply may carry no text; the version then reads "unknow".
                state.strOSVersion = version->value_or("unknow");
                loadLocalUuid(state);
                done.complete(engine::Unit{});
            });
        return done.future();
    }
    // Reached by the systems that need no reply, such as macOS; their strOSVersion stays empty.
    loadLocalUuid(s);
    return engine::Future<engine::Unit>::ready(engine::Unit{});
}

int PlatformData::GetPlatformType() {
    return namesOfCurrent().type;
}

std::string PlatformData::GetPlatformString() {
    return namesOfCurrent().name;
}

std::string PlatformData::GetLogPlatformString() {
    return namesOfCurrent().logName;
}

bool PlatformData::isPC() {
    return TargetPlatform::GetInstance().isDesktop();
}

bool PlatformData::isApp() {
    const TargetPlatform& platform = TargetPlatform::GetInstance();
    return platform.isAndroid() || platform.isIOS();
}

// This and the accessors below return references into the shared state, so a reference taken
// before Init completes shows the value once it is set.
const std::string& PlatformData::strModel() {
    return PlatformState::GetInstance().strModel;
}
const std::string& PlatformData::strBrand() {
    return PlatformState::GetInstance().strBrand;
}
const std::string& PlatformData::strOSVersion() {
    return PlatformState::GetInstance().strOSVersion;
}
const std::string& PlatformData::strUUID() {
    return PlatformState::GetInstance().strUUID;
}
const std::string& PlatformData::strLocalUUID() {
    return PlatformState::GetInstance().strLocalUUID;
}

}  // namespace quillon
