/*
 * Loads the two built plug-in libraries and calls their channels through a real engine. The
 * fixture creates a new engine for each test, registers both plug-ins on it and deletes it at the
 * end. call() goes through the codec and returns a decoded result, while rawCall() keeps the reply
 * bytes, so a test can check the meaning and the wire form separately. Both wait by turning the
 * event loop, as the answers may arrive later.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <QCoreApplication>
#include <string>

#include "engine/channels/method_channel.h"
#include "engine/core/application.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::Bytes;
using engine::ByteSpan;
using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
using engine::Engine;
using engine::MethodChannel;
using engine::testing::pumpUntil;

// Opens a plug-in next to the test executable by file name, as the host does, and finds its
// registration function. The library stays loaded: engines call back into it until they end.
QuillonPluginRegisterFunction loadPlugin(const std::string& file, const char* symbol) {
    const std::string path = QCoreApplication::applicationDirPath().toStdString() + "/" + file;
    // RTLD_NOW makes an unresolved symbol fail here rather than at the first call. RTLD_LOCAL
    // keeps the symbols of one plug-in from serving another.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        ADD_FAILURE() << "dlopen " << path << ": " << dlerror();
        return nullptr;
    }
    auto* function = reinterpret_cast<QuillonPluginRegisterFunction>(dlsym(handle, symbol));
    if (!function) ADD_FAILURE() << "dlsym " << symbol << ": " << dlerror();
    return function;
}

class PluginChannels : public ::testing::Test {
  protected:
    void SetUp() override {
        termprobe_ = loadPlugin("libtermprobe_plugin.so", "TermprobePluginRegisterWithRegistrar");
        starmark_ = loadPlugin("libstarmark_plugin.so", "StarmarkPluginRegisterWithRegistrar");
        // A fatal failure in SetUp skips the test body, so no test runs with a null registration
        // function. TearDown still runs and deletes the engine.
        ASSERT_TRUE(termprobe_ && starmark_);
        engine_->registerPlugin(termprobe_);
        engine_->registerPlugin(starmark_);
    }
    void TearDown() override { delete engine_; }

    engine::Result<EncodableValue> call(const std::string& channel, const std::string& method,
                                        const EncodableValue& arguments = {}) {
        auto answer = MethodChannel(engine_->messenger(), channel).invokeMethod(method, arguments);
        EXPECT_TRUE(pumpUntil([&] { return answer.isReady(); })) << channel << " " << method;
        return answer.result();
    }

    // The raw answer bytes to a raw call, to pin the wire form.
    Bytes rawCall(const std::string& channel, const std::string& method) {
        // Optional, because an empty reply is a valid answer and must differ from no reply yet.
        std::optional<Bytes> reply;
        engine_->messenger().send(
            channel, engine::StandardMethodCodec::encodeMethodCall({method, {}}),
            [&](ByteSpan bytes) { reply.emplace(bytes.begin(), bytes.end()); });
        EXPECT_TRUE(pumpUntil([&] { return reply.has_value(); })) << channel << " " << method;
        // Without a reply a single 0xff byte is returned, so a timeout cannot pass for the empty
        // "not implemented" reply.
        return reply.value_or(Bytes{0xff});
    }

    QuillonPluginRegisterFunction termprobe_ = nullptr;
    QuillonPluginRegisterFunction starmark_ = nullptr;
    // Created with the fixture object, before SetUp registers the plug-ins on it. The fixture owns
    // it.
    Engine* engine_ = &engine::Application::instance()->createEngine({.key = "main"});
};

TEST_F(PluginChannels, PlatformVersionNamesTheRunningSystem) {
    utsname name{};
    ASSERT_EQ(uname(&name), 0);
    auto answer = call("daradedov", "getPlatformVersion");
    ASSERT_TRUE(answer.ok()) << answer.failure().code;
    const auto* text = answer.value().as<std::string>();
    ASSERT_NE(text, nullptr) << "the version is a text";
    // The same form as platformVersion() builds, from a uname call made in this process.
    EXPECT_EQ(*text, std::string(name.sysname) + " " + name.release);
}

TEST_F(PluginChannels, CollectInfoIsAnEmptyByteListOnTheWire) {
    // Success envelope, uint8 list of size zero: nothing is collected here, and that is not
    // an error.
    EXPECT_EQ(rawCall("daradedov", "getCollectInfo"), (Bytes{0x00, 0x08, 0x00}));
    // The arguments are sent on purpose: the method takes none and must answer as it does without
    // them.
    auto answer = call("daradedov", "getCollectInfo", EncodableMap{{"ignored", true}});
    ASSERT_TRUE(answer.ok()) << answer.failure().code;
    EXPECT_EQ(answer.value(), EncodableValue(std::vector<std::uint8_t>{}));
}

TEST_F(PluginChannels, OtherNamesAreNotImplemented) {
    struct Case {
        const char* channel;
        const char* method;
        EncodableValue arguments;
    };
    // Near misses of the real names: a longer one, a cut one, another case and the empty one, so
    // only an exact match may answer. The "favorite" rows vary the argument type as well, since
    // that channel refuses whatever it is given.
    const Case cases[] = {
        {"daradedov", "getPlatformVersionX", {}},
        {"daradedov", "getCollectInfo2", {}},
        {"daradedov", "getCollect", {}},
        {"daradedov", "getcollectinfo", {}},
        {"daradedov", "", {}},
        {"favorite", "syncFavorite", "[{\"code\":\"600000\"}]"},
        {"favorite", "updateQuote", EncodableMap{{"code", "600000"}, {"percent", 1.5}}},
        {"favorite", "hide", {}},
        {"favorite", "show", {}},
        {"favorite", "getPlatformVersion", EncodableList{std::int32_t{1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.channel) + " " + c.method);
        auto answer = call(c.channel, c.method, c.arguments);
        ASSERT_FALSE(answer.ok());
        EXPECT_TRUE(answer.failure().isNotImplemented()) << answer.failure().code;
    }
    // Not implemented is the empty reply, never an error envelope.
    EXPECT_EQ(rawCall("daradedov", "getCollectInfoNow"), Bytes{});
    // Compares raw bytes, since a decoded failure would not show whether the reply was empty.
    EXPECT_EQ(rawCall("favorite", "show"), Bytes{});
}

TEST_F(PluginChannels, EachEngineKeepsItsOwnRegistration) {
    Engine* second = &engine::Application::instance()->createEngine({.key = "chart2"});
    second->registerPlugin(termprobe_);
    second->registerPlugin(starmark_);
    // The first engine ends while the second is registered with the same libraries. The calls
    // below then show that ending one engine takes neither the handlers nor the plug-in objects of
    // the other.
    delete engine_;
    // Hands the second engine to the fixture: call() now uses it and TearDown deletes it, so the
    // first is not deleted twice.
    engine_ = second;
    EXPECT_TRUE(call("daradedov", "getPlatformVersion").ok());
    EXPECT_TRUE(call("daradedov", "getCollectInfo").ok());
    EXPECT_TRUE(call("favorite", "show").failure().isNotImplemented());
}

}  // namespace
}  // namespace quillon
