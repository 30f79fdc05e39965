/*
 * Exercises the helpers behind identifiers (padding, MD5, base conversion, short ids) and then
 * PlatformData, which builds on a platform kind and stored preferences. The helper tests compare
 * with fixed values and need no window. The PlatformData tests run in an engine window with a
 * temporary folder, set the kind first and then call Init, which returns a future. Running Init
 * again in the same window shows which identifiers are read back and which are made anew.
 */
#include <gtest/gtest.h>
#include <QDateTime>

#include <QTemporaryDir>
#include <string>
#include <vector>

#include "app/PCData/global_startup.h"
#include "app/PCData/platform_data.h"
#include "app/PCData/user_default.h"
#include "app/PCData/utils.h"
#include "app/packages/multi_window/multi_window.h"
#include "app/packages/platform/target_platform.h"
#include "engine/core/application.h"
#include "engine/core/ports.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::testing::pumpUntil;

TEST(Utils, ToTwoDigitsPadsOnlySingleDigits) {
    // Padding adds a zero below ten and cuts nothing off, so 123 keeps its three digits.
    const std::vector<std::pair<std::int64_t, std::string>> cases = {
        {0, "00"}, {7, "07"}, {9, "09"}, {10, "10"}, {12, "12"}, {123, "123"}};
    for (const auto& [number, text] : cases)
        EXPECT_EQ(Utils::ToTwoDigits(number), text) << number;
}

TEST(Utils, Md5IsLowercaseHexOfUtf8Bytes) {
    // Computed independently (md5sum).
    EXPECT_EQ(Utils::MD5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Utils::MD5("1700000000000"), "faa48af05e71e97fade8497f01a2bddf");
    // The digest depends on the encoding: these two characters are six bytes in UTF-8, and any
    // other encoding would give a different value.
    EXPECT_EQ(Utils::MD5("中文"), "a7bac2239fcdcb3a067903d8077c4a07");
}

TEST(Utils, TimeStampIsWholeSeconds) {
    // The clock is read before and after the call, so the test also passes when a second ends in
    // between.
    const auto before = QDateTime::currentSecsSinceEpoch();
    const auto stamp = Utils::GetTimeStamp();
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, QDateTime::currentSecsSinceEpoch());
}

TEST(AnyBaseConverter, ConvertsHexToFlickrBase58) {
    const AnyBaseConverter converter(ShortUuid::kHexAlphabet, ShortUuid::kFlickrBase58);
    // Leading zeros carry no weight and zero itself is "1", the first digit. For example, ff is
    // 255 = 4 * 58 + 23, giving "5p"; 39 is 57, the last digit "Z"; and 3a is 58, which needs a
    // second digit, "21".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "1"}, {"0", "1"}, {"ff", "5p"}, {"00ff", "5p"}, {"39", "Z"}, {"3a", "21"}};
    for (const auto& [input, output] : cases) {
        const auto result = converter.convert(input);
        ASSERT_TRUE(result.ok()) << input;
        EXPECT_EQ(result.value(), output) << input;
    }
    // Thirty-two hex digits are 128 bits, the size of a UUID. As 58^21 is below 2^128 and 58^22
    // above it, 22 digits are the most such a number can need.
    const auto widest = converter.convert(std::string(32, 'f'));
    ASSERT_TRUE(widest.ok());
    EXPECT_EQ(widest->size(), 22u);
    // 2^128 - 1 in base 58, computed independently.
    EXPECT_EQ(widest.value(), "xBuEXKpA6iqZQK5Kf2TnkV");
}

TEST(AnyBaseConverter, RefusesCharactersOutsideTheSourceAlphabet) {
    const AnyBaseConverter converter(ShortUuid::kHexAlphabet, ShortUuid::kFlickrBase58);
    // A single foreign character, the x, is enough to refuse the whole input. The failure message
    // quotes that input and the source alphabet.
    EXPECT_FALSE(converter.isValid("12x4"));
    const auto result = converter.convert("12x4");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.failure().message,
              "Number \"12x4\" contains of non-alphabetic digits (0123456789abcdef)");
}

TEST(ShortUuid, IsShortAndInTheTargetAlphabet) {
    const std::string alphabet = ShortUuid::kFlickrBase58;
    const std::string a = ShortUuid::shortv4();
    const std::string b = ShortUuid::shortv4();
    EXPECT_NE(a, b);
    for (const std::string& id : {a, b}) {
        // A smaller number needs fewer digits, so the length is checked as a range and not as
        // exactly 22.
        EXPECT_GE(id.size(), 1u);
        EXPECT_LE(id.size(), 22u);
        EXPECT_EQ(id.find_first_not_of(alphabet), std::string::npos) << id;
    }
}

// Unlike a fixture that holds its scope open, this one enters the window only during SetUp. Each
// test opens its own scope before it uses PlatformData or UserDefault, and that scope has ended by
// the time TearDown deletes the engine.
class PlatformDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        engine_ = &engine::Application::instance()->createEngine({.key = "main"});
        engine::Engine::Scope scope(*engine_);
        MultiWindow::init(std::vector<std::string>{});
        GlobalStartup::setWritablePath(dir_.path().toStdString());
        UserDefault::Init();
    }
    void TearDown() override { delete engine_; }

    // Runs Init for a platform and waits for it.
    void runInit(TargetPlatform::Kind kind) {
        // The helper enters the window itself, so it can be called before the test has opened a
        // scope as well as inside one.
        engine::Engine::Scope scope(*engine_);
        TargetPlatform::GetInstance().setKind(kind);
        auto done = PlatformData::Init();
        // Init may finish later, so the event loop has to run until the future is ready; result is
        // read only after that.
        ASSERT_TRUE(pumpUntil([&] { return done.isReady(); }));
        ASSERT_TRUE(done.result().ok()) << done.result().failure().message;
    }

    QTemporaryDir dir_;
    engine::Engine* engine_ = nullptr;
};

TEST_F(PlatformDataTest, CodesAndTextsFollowThePlatform) {
    struct Row {
        TargetPlatform::Kind kind;
        int type;
        const char* name;
        const char* logName;
        bool pc;
        bool app;
    };
    // Code 7 is shared by linux and other, so the number alone does not tell them apart. The kind
    // other counts as neither PC nor app, which means isApp is not simply the opposite of isPC.
    const Row rows[] = {
        {TargetPlatform::Kind::windows, 0, "windows", "win", true, false},
        {TargetPlatform::Kind::android, 1, "android", "android", false, true},
        {TargetPlatform::Kind::ios, 2, "ios", "ios", false, true},
        {TargetPlatform::Kind::macos, 3, "macOS", "mac", true, false},
        {TargetPlatform::Kind::linux, 7, "linux", "linux", true, false},
        {TargetPlatform::Kind::other, 7, "unknow", "unknow", false, false},
    };
    engine::Engine::Scope scope(*engine_);
    for (const Row& row : rows) {
        // No Init runs in this test: the answers follow the kind set here at once.
        TargetPlatform::GetInstance().setKind(row.kind);
        EXPECT_EQ(PlatformData::GetPlatformType(), row.type) << row.name;
        EXPECT_EQ(PlatformData::GetPlatformString(), row.name);
        EXPECT_EQ(PlatformData::GetLogPlatformString(), row.logName);
        EXPECT_EQ(PlatformData::isPC(), row.pc) << row.name;
        EXPECT_EQ(PlatformData::isApp(), row.app) << row.name;
    }
}

TEST_F(PlatformDataTest, DesktopIdentifiersAreMadeOnceAndKept) {
    runInit(TargetPlatform::Kind::macos);
    engine::Engine::Scope scope(*engine_);
    const std::string web = PlatformData::strUUID();
    const std::string app = PlatformData::strLocalUUID();
    EXPECT_FALSE(web.empty());
    EXPECT_EQ(app.size(), 32u);
    // Both identifiers are stored as preferences, and this is what the next Init reads back.
    EXPECT_EQ(UserDefault::GetStringForKey("web_uuid"), web);
    EXPECT_EQ(UserDefault::GetStringForKey("app_uuid"), app);

    // A second start reuses both; dropping the preference makes a new device identifier.
    runInit(TargetPlatform::Kind::macos);
    EXPECT_EQ(PlatformData::strUUID(), web);
    EXPECT_EQ(PlatformData::strLocalUUID(), app);
    // Only one of the two keys is dropped. The other identifier must stay, which shows that they
    // are made independently.
    UserDefault::removeKey("web_uuid");
    runInit(TargetPlatform::Kind::macos);
    EXPECT_NE(PlatformData::strUUID(), web);
    EXPECT_EQ(PlatformData::strLocalUUID(), app);
}

TEST_F(PlatformDataTest, LinuxAsksTheSoundPluginForTheSystemVersion) {
    runInit(TargetPlatform::Kind::linux);
    engine::Engine::Scope scope(*engine_);
    // The actual version depends on the machine, so the test only rules out an empty text and the
    // placeholder "unknow".
    EXPECT_FALSE(PlatformData::strOSVersion().empty());
    EXPECT_NE(PlatformData::strOSVersion(), "unknow");
    EXPECT_FALSE(PlatformData::strUUID().empty());
}

TEST_F(PlatformDataTest, MobileWithoutDeviceServiceFailsAndKeepsStartValues) {
    engine::Engine::Scope scope(*engine_);
    TargetPlatform::GetInstance().setKind(TargetPlatform::Kind::android);
    auto done = PlatformData::Init();
    // Without a device service there is nothing to wait for: the future is already ready, and it
    // carries a failure.
    ASSERT_TRUE(done.isReady());
    EXPECT_FALSE(done.result().ok());
    EXPECT_TRUE(PlatformData::strUUID().empty());

    // Stands in for the device service and answers at once. The four values are model, brand,
    // system version and device identifier, as the checks below show.
    struct Device final : DeviceInfoSource {
        engine::Future<PlatformData::DeviceInfo> deviceInfo() override {
            return engine::Future<PlatformData::DeviceInfo>::ready(
                {"Pixel", "Google", "14", "dev-1"});
        }
    };
    // The service is looked up on each Init, so installing it now lets a second call succeed in
    // the same window.
    engine::PortRegistry::current().install<DeviceInfoSource>(std::make_shared<Device>());
    auto second = PlatformData::Init();
    ASSERT_TRUE(second.isReady());
    EXPECT_TRUE(second.result().ok());
    EXPECT_EQ(PlatformData::strModel(), "Pixel");
    EXPECT_EQ(PlatformData::strBrand(), "Google");
    EXPECT_EQ(PlatformData::strOSVersion(), "14");
    EXPECT_EQ(PlatformData::strUUID(), "dev-1");
    // The device supplies no local identifier, so this one is made by the program in the same
    // 32-character form as on the desktop.
    EXPECT_EQ(PlatformData::strLocalUUID().size(), 32u);
}

}  // namespace
}  // namespace quillon
