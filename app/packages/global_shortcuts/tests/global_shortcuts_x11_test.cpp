/*
 * Checks global shortcuts end to end, from a key pressed on an X server to the callback given at
 * registration. Each test gets its own display and engine from the fixture, registers a
 * combination, and where it presses keys it then pumps until the callback's counter reaches the
 * expected value. A result carries true for a granted combination and false for a refused one, so
 * the tests compare the value and not just success.
 */
#include <gtest/gtest.h>

#include "app/packages/global_shortcuts/global_shortcuts.h"
#include "app/packages/window_size/tests/native_fake.h"
#include "app/packages/window_size/tests/virtual_display.h"
#include "engine/core/application.h"
#include "engine/platform/global_shortcuts_stand_in.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::Application;
using engine::Engine;
using engine::GlobalKeyGrabber;
using engine::testing::pumpUntil;
using testing::await;
using testing::VirtualDisplay;

// The real stand-in grabbing keys on a private X server, pressed with xdotool.
class GlobalShortcutsOnX11Test : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!VirtualDisplay::installed({"Xvfb", "xdotool"}))
            GTEST_SKIP() << "needs Xvfb and xdotool";
        ASSERT_TRUE(display_.start());
    }
    // Runs after a skipped or failed SetUp as well. The inner scope ends before the delete, so the
    // shortcuts are released while their engine still exists.
    void TearDown() override {
        {
            Engine::Scope scope(engine_);
            await(GlobalShortcuts::unregister());
        }
        delete &engine_;
    }

    // Nothing more arrives within a short while.
    void settle() {
        // The condition never holds, so this pumps for the full 300 ms.
        pumpUntil([] { return false; }, std::chrono::milliseconds(300));
    }

    VirtualDisplay display_;
    Engine& engine_ = Application::instance()->createEngine({.key = "main"});
    Engine::Scope scope_{engine_};
};

TEST_F(GlobalShortcutsOnX11Test, EachPressOfTheCombinationRunsTheCallbackOnce) {
    int pressed = 0;
    ASSERT_EQ(
        await(GlobalShortcuts::registerShortcut("F5", {"control"}, [&] { ++pressed; })).value(),
        std::optional<bool>(true));
    ASSERT_TRUE(display_.press("ctrl+F5"));
    ASSERT_TRUE(pumpUntil([&] { return pressed == 1; }));
    ASSERT_TRUE(display_.press("shift+F5"));  // another combination
    ASSERT_TRUE(display_.press("ctrl+F5"));
    ASSERT_TRUE(pumpUntil([&] { return pressed == 2; }));
    // The wait above ends as soon as the count is 2; a surplus callback would only show up after
    // it.
    settle();
    EXPECT_EQ(pressed, 2);

    EXPECT_TRUE(await(GlobalShortcuts::unregister()).ok());
    ASSERT_TRUE(display_.press("ctrl+F5"));
    settle();
    EXPECT_EQ(pressed, 2) << "released";
}

TEST_F(GlobalShortcutsOnX11Test, KeyNamesOfTheSettingsReachTheirKeys) {
    // Each pair is the name given to registerShortcut and the X keysym that xdotool presses, so
    // "Numpad 4" must answer to alt+KP_4.
    const std::vector<std::pair<std::string, QString>> cases{
        {"A", "a"},           {"7", "7"},         {"空格", "space"},        {"方向键下", "Down"},
        {"Numpad 4", "KP_4"}, {";", "semicolon"}, {"Numpad Add", "KP_Add"}, {"F12", "F12"},
    };
    for (const auto& [name, keysym] : cases) {
        SCOPED_TRACE(name);
        int pressed = 0;
        ASSERT_EQ(
            await(GlobalShortcuts::registerShortcut(name, {"option"}, [&] { ++pressed; })).value(),
            std::optional<bool>(true));
        ASSERT_TRUE(display_.press("alt+" + keysym));
        EXPECT_TRUE(pumpUntil([&] { return pressed == 1; }));
    }
}

TEST_F(GlobalShortcutsOnX11Test, ACombinationHeldByAnotherProgramIsRefused) {
    GlobalKeyGrabber otherProgram;  // its own connection to the server
    auto held = otherProgram.grab("F6", GlobalKeyGrabber::kShift, [] {});
    ASSERT_TRUE(held.has_value());
    // X lets one client at a time grab a key with given modifiers. The refusal is a successful
    // result holding false.
    EXPECT_EQ(await(GlobalShortcuts::registerShortcut("F6", {"shift"}, [] {})).value(),
              std::optional<bool>(false));
    otherProgram.release(*held);
    EXPECT_EQ(await(GlobalShortcuts::registerShortcut("F6", {"shift"}, [] {})).value(),
              std::optional<bool>(true));
}

}  // namespace
}  // namespace quillon
