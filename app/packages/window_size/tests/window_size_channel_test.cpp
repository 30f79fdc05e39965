/*
 * Tests the calling side of the "window_size" channel: the method and arguments that go out, and
 * how answers become results. A NativeFake on the engine's platform messenger records the calls
 * and answers them, or holds the replies back. Two kinds of call are told apart. Starting calls
 * complete at once and send later failures to the application's handler of uncaught errors, while
 * waiting calls hand the failure to their caller. Calls travel through the engine loop, so a test
 * pumps until the fake has seen them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/packages/window_size/tests/native_fake.h"
#include "app/packages/window_size/window_size_channel.h"
#include "app/packages/window_size/window_size_utils.h"
#include "engine/core/application.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::Application;
using engine::Bytes;
using engine::ByteSpan;
using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
using engine::Engine;
using engine::Future;
using engine::MethodCall;
using engine::MethodReply;
using engine::StandardMethodCodec;
using engine::Unit;
using engine::testing::pumpUntil;
using testing::await;
using testing::NativeFake;

class WindowSizeChannelTest : public ::testing::Test {
  protected:
    void TearDown() override {
        // The handler set by collectUncaught() captures this fixture, so it is removed before the
        // engine and the fixture go away.
        Application::instance()->setUncaughtErrorHandler({});
        delete &engine_;
    }

    // Failures that reached the application's handler of uncaught errors.
    std::vector<std::string>& collectUncaught() {
        // An exception_ptr cannot be read directly; it is thrown again to get at the text. Tests
        // then search that text for method names and codes.
        Application::instance()->setUncaughtErrorHandler([this](std::exception_ptr p) {
            try {
                std::rethrow_exception(p);
            } catch (const std::exception& e) {
                uncaught_.push_back(e.what());
            }
        });
        // Returns the member that the handler keeps filling. Callers must bind it by reference, as
        // a copy would stay empty.
        return uncaught_;
    }

    Engine& engine_ = Application::instance()->createEngine({.key = "main"});
    Engine::Scope scope_{engine_};
    std::vector<std::string> uncaught_;
};

TEST_F(WindowSizeChannelTest, SetWindowFrameSendsLeftTopWidthHeightAsFloats) {
    Bytes received;
    // Listens below the method codec, so the raw bytes of the message can be compared and not just
    // the decoded values.
    engine_.platformMessenger().setMessageHandler(
        "window_size", [&](ByteSpan message, engine::BinaryReply reply) {
            // The bytes are copied out, so they can still be compared after the handler has
            // returned.
            received.assign(message.begin(), message.end());
            reply(StandardMethodCodec::encodeSuccess({}));
        });

    // The last two numbers are right and bottom. What is sent is the width, 900 - 100 = 800, and
    // the height, 650 - 50 = 600.
    window_size::setWindowFrame(Rect{100, 50, 900, 650});
    ASSERT_TRUE(pumpUntil([&] { return !received.empty(); }));

    // "setWindowFrame", then a list of four float64, each aligned to 8 from the message start.
    Bytes expected{7, 14};
    for (char c : std::string("setWindowFrame"))
        expected.push_back(static_cast<std::uint8_t>(c));
    expected.insert(expected.end(), {12, 4});
    const std::vector<std::vector<std::uint8_t>> floats{
        {0, 0, 0, 0, 0, 0, 0x59, 0x40},    // 100.0
        {0, 0, 0, 0, 0, 0, 0x49, 0x40},    // 50.0
        {0, 0, 0, 0, 0, 0, 0x89, 0x40},    // 800.0
        {0, 0, 0, 0, 0, 0xc0, 0x82, 0x40}  // 600.0
    };
    // 18 bytes are in place before the loop. The first float adds one lead byte, five zeros up to
    // 24 and its value up to 32. The later ones take one byte, seven zeros and eight bytes of
    // value, ending at 48, 64 and 80.
    for (const auto& f : floats) {
        expected.push_back(6);
        while (expected.size() % 8 != 0)
            expected.push_back(0);
        expected.insert(expected.end(), f.begin(), f.end());
    }
    EXPECT_EQ(received, expected);
}

TEST_F(WindowSizeChannelTest, WindowRectAnswersReadAsLeftTopRightBottom) {
    struct Case {
        const char* name;
        EncodableValue answer;
        bool ok;
    };
    // Whole numbers of either width may be mixed with floats. A typed float list is refused
    // although it holds four numbers, because the reader takes nothing but an EncodableList.
    const std::vector<Case> cases{
        {"integers", EncodableList{100, 50, 800, 600}, true},
        {"floats", EncodableList{100.0, 50.0, 800.0, 600.0}, true},
        {"wide integers", EncodableList{std::int64_t{100}, 50, 800.0, std::int64_t{600}}, true},
        {"a text element", EncodableList{100.0, "50", 800.0, 600.0}, false},
        {"a null element", EncodableList{100.0, 50.0, EncodableValue(), 600.0}, false},
        {"three elements", EncodableList{100.0, 50.0, 800.0}, false},
        {"a typed float list", std::vector<double>{100, 50, 800, 600}, false},
        {"null", EncodableValue(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fake per case takes over the channel and starts with an empty record, so methods()
        // shows this case's calls alone.
        NativeFake native(engine_, "window_size",
                          [&](const MethodCall&, MethodReply& reply) { reply.success(c.answer); });
        auto rect = await(window_size::getWindownRect());
        EXPECT_EQ(native.methods(), std::vector<std::string>{"getWindowRect"});
        ASSERT_EQ(rect.ok(), c.ok);
        if (c.ok) {
            // The answer is left, top, width, height, so 100 + 800 gives the right edge 900 and 50
            // + 600 the bottom edge 650.
            EXPECT_EQ(rect.value(), (Rect{100, 50, 900, 650}));
        } else {
            EXPECT_EQ(rect.failure().code, "invalidAnswer");
            // The rectangle reader does not know which method was asked, so the call has to add
            // the name to the failure message.
            EXPECT_NE(rect.failure().message.find("getWindowRect"), std::string::npos);
        }
    }
}

TEST_F(WindowSizeChannelTest, ZoomAndFullScreenAreTrueOnlyForTheIntegerOne) {
    struct Case {
        EncodableValue answer;
        bool expected;
    };
    // A bool true and a float 1.0 count as false here, and so does null. These are successful
    // answers, not failures.
    const std::vector<Case> cases{
        {std::int32_t{1}, true},   {std::int64_t{1}, true}, {std::int32_t{0}, false},
        {std::int32_t{2}, false},  {true, false},           {1.0, false},
        {EncodableValue(), false},
    };
    for (const char* method : {"isZoomed", "isFullScreen"}) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(std::string(method) + " case " + std::to_string(i));
            NativeFake native(engine_, "window_size", [&](const MethodCall&, MethodReply& reply) {
                reply.success(cases[i].answer);
            });
            auto answer = await(std::string(method) == "isZoomed" ? window_size::isWindowZoom()
                                                                  : window_size::isFullScreen());
            ASSERT_TRUE(answer.ok());
            EXPECT_EQ(answer.value(), cases[i].expected);
            EXPECT_EQ(native.methods(), std::vector<std::string>{method});
        }
    }
}

TEST_F(WindowSizeChannelTest, ZoomToggleRestoresAZoomedWindowAndMaximisesAnyOther) {
    struct Case {
        EncodableValue zoomed;
        const char* then;
    };
    // The third case follows from the rule for isZoomed: a bool true is not the integer one, so
    // the window counts as not zoomed and is maximised.
    const std::vector<Case> cases{
        {std::int32_t{1}, "setWindowRestore"},
        {std::int32_t{0}, "setWindowMaximum"},
        {true, "setWindowMaximum"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.then);
        NativeFake native(engine_, "window_size", [&](const MethodCall& call, MethodReply& reply) {
            // The question gets the case's answer; the restore or maximise that follows gets an
            // empty success.
            reply.success(call.method == "isZoomed" ? c.zoomed : EncodableValue());
        });
        auto toggle = window_size::setWindowZoom();
        std::size_t callsWhenDone = 0;
        // Records how many calls the fake had seen when the toggle completed. One means the
        // question alone had arrived.
        toggle.then([&](const auto&) { callsWhenDone = native.calls.size(); });
        ASSERT_TRUE(await(toggle).ok());
        EXPECT_EQ(callsWhenDone, 1u) << "done before the restore or maximise is even delivered";
        // The second call is still on its way when the toggle is done, so it has to be pumped for
        // before the record is compared.
        ASSERT_TRUE(pumpUntil([&] { return native.calls.size() == 2; }));
        EXPECT_EQ(native.methods(), (std::vector<std::string>{"isZoomed", c.then}));
    }
}

TEST_F(WindowSizeChannelTest, ZoomToggleFailsWhenTheZoomQuestionFails) {
    NativeFake native(engine_, "window_size", [](const MethodCall&, MethodReply& reply) {
        reply.error("E_ZOOM", "no window");
    });
    auto toggled = await(window_size::setWindowZoom());
    ASSERT_FALSE(toggled.ok());
    EXPECT_EQ(toggled.failure().code, "E_ZOOM");
    // Gives a wrongly sent restore or maximise the time to arrive, so the single recorded call
    // proves that the toggle stopped after the failed question.
    engine::testing::drainEvents();
    EXPECT_EQ(native.methods(), std::vector<std::string>{"isZoomed"});
}

TEST_F(WindowSizeChannelTest, StartingCallsCompleteBeforeTheNativeSideAnswers) {
    struct Case {
        std::function<Future<Unit>()> call;
        MethodCall sent;
    };
    const std::vector<Case> cases{
        {[] {
             // Right 4 and bottom 6 become width 3 and height 4 in the arguments expected below.
             return window_size::setWindowFrame(Rect{1, 2, 4, 6});
         },
         {"setWindowFrame", EncodableList{1.0, 2.0, 3.0, 4.0}}},
        {[] { return window_size::setWindowTitle("报价"); }, {"setWindowTitle", "报价"}},
        {[] { return window_size::setWindowVisibility(false); }, {"setWindowVisibility", false}},
        {[] { return window_size::setWindowMin(); }, {"setWindowMinimum", {}}},
        {[] { return window_size::setWindowMax(); }, {"setWindowMaximum", {}}},
        {[] { return window_size::setWindowRestore(); }, {"setWindowRestore", {}}},
        {[] { return window_size::setPlaceTop(); }, {"setPlaceTop", {}}},
        {[] { return window_size::setCancelPlaceTop(); }, {"setCancelPlaceTop", {}}},
        {[] { return window_size::setBringToTop(); }, {"setBringToTop", {}}},
    };
    // With no answer function the fake keeps the replies in `held`, so a future that is ready
    // cannot owe it to an answer.
    NativeFake native(engine_, "window_size");  // holds every reply
    for (const auto& c : cases) {
        auto done = c.call();
        // Checked straight after the call, before the loop has run. The && keeps result() from
        // being read on a future that is not ready.
        EXPECT_TRUE(done.isReady() && done.result().ok()) << c.sent.method;
    }
    ASSERT_TRUE(pumpUntil([&] { return native.calls.size() == cases.size(); }));
    // Compares by index, so the calls must also arrive in the order in which they were made.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(native.calls[i].method, cases[i].sent.method);
        EXPECT_EQ(native.calls[i].arguments, cases[i].sent.arguments) << cases[i].sent.method;
    }
    // The replies are all still held, which shows that the futures above completed without one.
    EXPECT_EQ(native.held.size(), cases.size()) << "nothing was answered";
}

TEST_F(WindowSizeChannelTest, UnwaitedFailuresGoToTheUncaughtErrorHandler) {
    auto& uncaught = collectUncaught();
    NativeFake native(engine_, "window_size", [](const MethodCall& call, MethodReply& reply) {
        // Two ways to fail are covered: the title call gets a success of the wrong kind, the
        // others get an error.
        if (call.method == "setWindowTitle") {
            reply.success("not a map");
        } else {
            reply.error("E_NATIVE", "refused");
        }
    });
    // The future is ready although the call will fail: the caller has its result by then, so the
    // failure must go elsewhere.
    EXPECT_TRUE(window_size::setPlaceTop().isReady());
    EXPECT_TRUE(window_size::setWindowTitle("t").isReady());
    window_size::setWindowClose();
    window_size::registerHotKey(2, 'B');
    window_size::unregisterHotKey();
    window_size::setEnglishInputLanguage();

    ASSERT_TRUE(pumpUntil([&] { return uncaught.size() == 6; }));
    // The names are those on the channel, not those of the functions: setWindowClose sends "close"
    // and setEnglishInputLanguage sends "engLang". They are matched by index, so the failures must
    // arrive in call order.
    const std::vector<std::string> names{"setPlaceTop",    "setWindowTitle",   "close",
                                         "registerHotKey", "unregisterHotKey", "engLang"};
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_NE(uncaught[i].find(names[i]), std::string::npos) << uncaught[i];
    EXPECT_NE(uncaught[0].find("E_NATIVE"), std::string::npos);
    EXPECT_NE(uncaught[1].find("invalidAnswer"), std::string::npos);
}

TEST_F(WindowSizeChannelTest, SetWindowTitleAcceptsNoAnswerOrAMap) {
    auto& uncaught = collectUncaught();
    int answered = 0;
    NativeFake native(engine_, "window_size", [&](const MethodCall&, MethodReply& reply) {
        // The first call is answered with null and the second with a map. The counter also tells
        // the test when both were answered.
        reply.success(answered++ == 0 ? EncodableValue() : EncodableValue(EncodableMap{{"a", 1}}));
    });
    window_size::setWindowTitle("one");
    window_size::setWindowTitle("two");
    ASSERT_TRUE(pumpUntil([&] { return answered == 2; }));
    // The counter rises when the fake answers, before the caller's side has read the answer.
    // Draining lets a complaint about it arrive before the check.
    engine::testing::drainEvents();
    EXPECT_TRUE(uncaught.empty());
}

TEST_F(WindowSizeChannelTest, WaitingCallsPassTheFailureToTheCaller) {
    NativeFake native(engine_, "window_size", [](const MethodCall&, MethodReply& reply) {
        reply.error("E_NATIVE", "refused");
    });
    auto& uncaught = collectUncaught();
    // Generic because the futures below carry different types; the failure code is the same for
    // all of them.
    auto failed = [](const auto& future) {
        auto r = await(future);
        return !r.ok() && r.failure().code == "E_NATIVE";
    };
    EXPECT_TRUE(failed(window_size::getWindownRect()));
    EXPECT_TRUE(failed(window_size::getWindowInfo()));
    EXPECT_TRUE(failed(window_size::getCurrentScreen()));
    EXPECT_TRUE(failed(window_size::getScaleFactorByPoint(1, 2)));
    EXPECT_TRUE(failed(window_size::isWindowZoom()));
    EXPECT_TRUE(failed(window_size::isFullScreen()));
    EXPECT_TRUE(failed(window_size::sendCopyData("x")));
    EXPECT_TRUE(failed(window_size::readRegBool()));
    EXPECT_TRUE(failed(window_size::writeRegBool(true)));
    EXPECT_TRUE(failed(window_size::closeBrowser()));
    engine::testing::drainEvents();
    EXPECT_TRUE(uncaught.empty()) << "the caller saw the failure; nothing else should";
}

TEST_F(WindowSizeChannelTest, WaitingCallsFailAsNotImplementedWithoutANativeSide) {
    // An empty handler takes the native side off the channel, so nobody is there to answer.
    engine_.platformMessenger().setMessageHandler("window_size", {});
    auto rect = await(window_size::getWindownRect());
    ASSERT_FALSE(rect.ok());
    EXPECT_TRUE(rect.failure().isNotImplemented());
}

TEST_F(WindowSizeChannelTest, CallsSendTheirArgumentLayouts) {
    NativeFake native(engine_, "window_size", [](const MethodCall& call, MethodReply& reply) {
        // These two are answered with a bool, the kind that the other tests give them; the rest
        // get an empty success.
        if (call.method == "copyData" || call.method == "writeRegBool") return reply.success(true);
        reply.success();
    });
    // A negative coordinate is used because it must arrive with its sign as a 32-bit integer.
    window_size::getScaleFactorByPoint(-20, 1080);
    window_size::registerHotKey(1, 0x70);
    window_size::sendCopyData("{\"url\":1}");
    window_size::readRegBool();
    window_size::writeRegBool(false);
    // Reading and writing split the same place differently: the read puts the path in rootKey and
    // the value's name in key, the write spreads them over rootKey, key and name.
    const std::vector<MethodCall> expected{
        {"getScaleFactorByPoint", EncodableList{std::int32_t{-20}, std::int32_t{1080}}},
        {"registerHotKey", EncodableList{std::int32_t{1}, std::int32_t{0x70}}},
        {"copyData", EncodableList{"{\"url\":1}", "QuillonStyle"}},
        {"readRegBool", EncodableMap{{"rootKey", "Software\\Quillon"}, {"key", "accelerate"}}},
        {"writeRegBool", EncodableMap{{"rootKey", "Software"},
                                      {"key", "Quillon"},
                                      {"name", "accelerate"},
                                      {"value", false}}},
    };
    ASSERT_TRUE(pumpUntil([&] { return native.calls.size() == expected.size(); }));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(native.calls[i].method, expected[i].method);
        // Map equality keeps the order of the entries.
        EXPECT_EQ(native.calls[i].arguments, expected[i].arguments) << expected[i].method;
    }
}

TEST_F(WindowSizeChannelTest, AnswersConvertToTheirTypes) {
    // The two rectangles mix floats and integers on purpose; both must read as the same kind of
    // Rect.
    const EncodableValue screen = EncodableMap{{"frame", EncodableList{0.0, 0.0, 2560.0, 1440.0}},
                                               {"visibleFrame", EncodableList{0, 0, 2560, 1400}},
                                               {"scaleFactor", 2.0}};
    EncodableValue info = EncodableMap{{"frame", EncodableList{10.0, 20.0, 300.0, 200.0}},
                                       {"scaleFactor", 2.0},
                                       {"screen", screen}};
    EncodableValue regValue;
    // `info` and `regValue` are captured by reference, so assigning to them between calls changes
    // what the fake answers next.
    NativeFake native(engine_, "window_size", [&](const MethodCall& call, MethodReply& reply) {
        if (call.method == "getWindowInfo") return reply.success(info);
        if (call.method == "getScaleFactorByPoint") return reply.success(1.25);
        if (call.method == "copyData") return reply.success(false);
        if (call.method == "readRegBool") return reply.success(regValue);
        if (call.method == "writeRegBool") return reply.success(true);
        reply.success();
    });

    // The frame [10, 20, 300, 200] reads as right 10 + 300 = 310 and bottom 20 + 200 = 220.
    const PlatformWindow expected{Rect{10, 20, 310, 220}, 2.0,
                                  Screen{Rect{0, 0, 2560, 1440}, Rect{0, 0, 2560, 1400}, 2.0}};
    EXPECT_EQ(await(window_size::getWindowInfo()).value(), expected);
    // The current screen is taken from the answer to getWindowInfo, so changing `info` below
    // changes this call as well.
    EXPECT_EQ(await(window_size::getCurrentScreen()).value(), expected.screen);
    EXPECT_EQ(await(window_size::getScaleFactorByPoint(5, 5)).value(), 1.25);
    EXPECT_FALSE(await(window_size::sendCopyData("x")).value());
    EXPECT_TRUE(await(window_size::writeRegBool(true)).value());
    EXPECT_TRUE(await(window_size::closeBrowser()).ok());

    regValue = true;
    EXPECT_EQ(await(window_size::readRegBool()).value(), std::optional<bool>(true));
    regValue = EncodableValue();
    EXPECT_EQ(await(window_size::readRegBool()).value(), std::nullopt) << "absent, not false";
    // An integer one is a failure here, unlike for isZoomed and isFullScreen, where it is the one
    // answer that means true.
    regValue = std::int32_t{1};
    EXPECT_FALSE(await(window_size::readRegBool()).ok());

    // No screen: the window still reads, the current screen is absent.
    info = EncodableMap{{"frame", EncodableList{10.0, 20.0, 300.0, 200.0}}, {"scaleFactor", 1.0}};
    EXPECT_FALSE(await(window_size::getWindowInfo()).value().screen.has_value());
    EXPECT_EQ(await(window_size::getCurrentScreen()).value(), std::nullopt);
    // A screen without its visible frame is a broken answer.
    info = EncodableMap{
        {"frame", EncodableList{10.0, 20.0, 300.0, 200.0}},
        {"scaleFactor", 1.0},
        {"screen", EncodableMap{{"frame", EncodableList{0, 0, 1, 1}}, {"scaleFactor", 1.0}}}};
    auto broken = await(window_size::getCurrentScreen());
    ASSERT_FALSE(broken.ok());
    // The reader's message names the missing member, and that name must still be in the failure
    // that reaches the caller.
    EXPECT_NE(broken.failure().message.find("visibleFrame"), std::string::npos);
}

TEST_F(WindowSizeChannelTest, EachEngineTalksToItsOwnNativeSide) {
    // Both engines use the same channel name, so a message that went to the wrong engine would
    // show in the wrong fake.
    Engine& other = Application::instance()->createEngine({.key = "chart2", .index = 1});
    NativeFake mine(engine_, "window_size", [](const MethodCall&, MethodReply& r) { r.success(); });
    NativeFake theirs(other, "window_size", [](const MethodCall&, MethodReply& r) { r.success(); });
    window_size::setWindowTitle("main");
    {
        Engine::Scope scope(other);
        window_size::setWindowTitle("chart2");
        // instance() answers for the engine in scope, here `other`, while findSingleton looks in
        // engine_; the two must not share a channel object.
        EXPECT_NE(&WindowSizeChannel::instance(), engine_.findSingleton<WindowSizeChannel>());
    }
    // Exactly one call on either side is waited for; two on one side would never satisfy this.
    ASSERT_TRUE(pumpUntil([&] { return mine.calls.size() == 1 && theirs.calls.size() == 1; }));
    EXPECT_EQ(mine.calls[0].arguments, EncodableValue("main"));
    EXPECT_EQ(theirs.calls[0].arguments, EncodableValue("chart2"));
    delete &other;
}

}  // namespace
}  // namespace quillon
