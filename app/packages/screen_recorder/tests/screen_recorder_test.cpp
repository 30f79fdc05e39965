#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>
#include <vector>

#include "app/packages/screen_recorder/screen_recorder.h"
#include "app/packages/window_size/tests/native_fake.h"
#include "engine/channels/method_channel.h"
#include "engine/core/application.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::Application;
using engine::EncodableMap;
using engine::EncodableValue;
using engine::Engine;
using engine::MethodCall;
using engine::MethodChannel;
using engine::MethodReply;
using engine::testing::pumpUntil;
using testing::await;
using testing::NativeFake;

class ScreenRecorderTest : public ::testing::Test {
  protected:
    void SetUp() override { qunsetenv("DISPLAY"); }
    void TearDown() override {
        Application::instance()->setUncaughtErrorHandler({});
        delete &engine_;
    }

    Engine& engine_ = Application::instance()->createEngine({.key = "main"});
    Engine::Scope scope_{engine_};
};

TEST_F(ScreenRecorderTest, StartRecordSendsThePathAndCompletesWithTheAnswer) {
    struct Case {
        const char* name;
        std::function<void(MethodReply&)> answer;
        std::optional<std::optional<bool>> expected;  // outer absent: the call fails
    };
    const std::vector<Case> cases{
        {"true", [](MethodReply& r) { r.success(true); }, std::optional<bool>(true)},
        {"false", [](MethodReply& r) { r.success(false); }, std::optional<bool>(false)},
        {"nothing", [](MethodReply& r) { r.success(); }, std::optional<bool>()},
        {"an error", [](MethodReply& r) { r.error("E_REC"); }, std::nullopt},
        {"not implemented", [](MethodReply& r) { r.notImplemented(); }, std::nullopt},
        {"a number", [](MethodReply& r) { r.success(1); }, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NativeFake native(engine_, "screen_recorder",
                          [&](const MethodCall&, MethodReply& reply) { c.answer(reply); });
        auto result = await(ScreenRecorder::startRecord("/data/cap.mp4"));
        ASSERT_EQ(result.ok(), c.expected.has_value());
        if (c.expected) {
            EXPECT_EQ(result.value(), *c.expected);
        }
        ASSERT_EQ(native.calls.size(), 1u);
        EXPECT_EQ(native.calls[0].method, "start");
        EXPECT_EQ(native.calls[0].arguments,
                  EncodableValue(EncodableMap{{"path", "/data/cap.mp4"}}));
    }
}

TEST_F(ScreenRecorderTest, StopRecordIsNotAwaitedAndItsFailureIsUncaught) {
    std::vector<std::string> uncaught;
    Application::instance()->setUncaughtErrorHandler([&](std::exception_ptr p) {
        try {
            std::rethrow_exception(p);
        } catch (const std::exception& e) {
            uncaught.push_back(e.what());
        }
    });
    NativeFake native(engine_, "screen_recorder",
                      [](const MethodCall&, MethodReply& reply) { reply.error("E_STOP", "busy"); });
    ScreenRecorder::stopRecord();
    EXPECT_TRUE(native.calls.empty()) << "sent as a message, answered later";
    ASSERT_TRUE(pumpUntil([&] { return uncaught.size() == 1; }));
    EXPECT_EQ(native.methods(), std::vector<std::string>{"stop"});
    EXPECT_NE(uncaught[0].find("E_STOP"), std::string::npos);
}

TEST_F(ScreenRecorderTest, StandInRefusesToRecordWithoutADisplay) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("cap.mp4").toStdString();
    EXPECT_EQ(await(ScreenRecorder::startRecord(path)).value(), std::optional<bool>(false));
    EXPECT_EQ(await(ScreenRecorder::startRecord("")).value(), std::optional<bool>(false));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));

    // Stopping with nothing recorded answers null.
    auto stop = await(MethodChannel(engine_.messenger(), "screen_recorder").invokeMethod("stop"));
    ASSERT_TRUE(stop.ok());
    EXPECT_TRUE(stop.value().isNull());
}

}  // namespace
}  // namespace quillon
