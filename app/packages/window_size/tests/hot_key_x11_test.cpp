/*
 * Registers hot keys through window_size and presses them with xdotool on a private X server, then
 * watches two engine windows hide and show. SetUp starts the server, which sets DISPLAY, before a
 * test registers a key. Registration goes through the engine loop, so events are drained before a
 * key is pressed.
 */
#include <gtest/gtest.h>

#include "app/packages/window_size/tests/native_fake.h"
#include "app/packages/window_size/tests/virtual_display.h"
#include "app/packages/window_size/window_size_utils.h"
#include "engine/core/application.h"
#include "engine/core/engine_window.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::Application;
using engine::Engine;
using engine::testing::pumpUntil;
using testing::VirtualDisplay;

// The window control's hot key on a private X server, pressed with xdotool.
class HotKeyOnX11Test : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!VirtualDisplay::installed({"Xvfb", "xdotool"}))
            GTEST_SKIP() << "needs Xvfb and xdotool";
        ASSERT_TRUE(display_.start());
    }
    // GoogleTest runs this after a skipped or failed SetUp too, so unregistering must cope with no
    // key registered. The drain lets the call go out while main_ still exists.
    void TearDown() override {
        {
            Engine::Scope scope(main_);
            window_size::unregisterHotKey();
            engine::testing::drainEvents();
        }
        delete &chart_;
        delete &main_;
    }

    VirtualDisplay display_;
    Engine& main_ = Application::instance()->createEngine({.key = "main"});
    Engine& chart_ = Application::instance()->createEngine({.key = "chart2", .index = 1});
};

TEST_F(HotKeyOnX11Test, TheHotKeyHidesAndShowsEveryEngineWindow) {
    main_.window().show();
    chart_.window().show();
    {
        Engine::Scope scope(main_);
        window_size::registerHotKey(2, 'B');  // Control + B
    }
    engine::testing::drainEvents();

    ASSERT_TRUE(display_.press("ctrl+b"));
    ASSERT_TRUE(
        pumpUntil([&] { return !main_.window().isVisible() && !chart_.window().isVisible(); }));
    ASSERT_TRUE(display_.press("ctrl+b"));
    ASSERT_TRUE(
        pumpUntil([&] { return main_.window().isVisible() && chart_.window().isVisible(); }));

    {
        // A new hot key replaces the old one.
        Engine::Scope scope(chart_);
        // Called for chart_ although main_ registered the first key: the hot key is shared by the
        // engines, not held per engine.
        window_size::registerHotKey(1 | 4, 0x71);  // Alt + Shift + F2
    }
    engine::testing::drainEvents();
    ASSERT_TRUE(display_.press("ctrl+b"));
    // That nothing happens cannot be waited for. The condition is always false, so the loop runs
    // for the full 300 ms and a wrong toggle has time to show.
    pumpUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_TRUE(main_.window().isVisible()) << "the old key is released";
    ASSERT_TRUE(display_.press("alt+shift+F2"));
    ASSERT_TRUE(pumpUntil([&] { return !main_.window().isVisible(); }));
    ASSERT_TRUE(display_.press("alt+shift+F2"));
    ASSERT_TRUE(pumpUntil([&] { return main_.window().isVisible(); }));
}

}  // namespace
}  // namespace quillon
