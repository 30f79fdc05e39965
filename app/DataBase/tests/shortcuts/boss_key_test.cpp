/*
 * Checks how the boss key, a row of the shortcut table, is registered with the operating system.
 * Each test opens a Window for one platform, puts fakes on the native channels and then changes
 * the row by editing, deleting, restoring defaults or loading a store. The table answers with
 * channel messages, which arrive only once the event loop has run, so settle() has to come between
 * the change and the checks on the recorded calls. Windows and Linux use the window_size channel,
 * macOS uses global_shortcuts and multi_window_macos, and Android registers nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DataBase/settings/shortcut_data.h"
#include "app/DataBase/tests/shortcuts/shortcut_test_support.h"
#include "app/packages/window_size/tests/native_fake.h"
#include "engine/channels/method_channel.h"

namespace quillon {
namespace {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
using engine::MethodCall;
using engine::MethodReply;
using shortcut_test::Window;
using testing::NativeFake;
using Kind = TargetPlatform::Kind;

// Plug-ins the boss key may talk to, answered the way the real ones answer.
struct Plugins {
    explicit Plugins(engine::Engine& e)
        : windowControl(e, "window_size", [](const MethodCall&, MethodReply& r) { r.success(); }),
          globalShortcuts(e, "global_shortcuts",
                          [](const MethodCall& call, MethodReply& r) {
                              if (call.method == "register")
                                  r.success(true);
                              else
                                  r.success();
                          }),
          macWindows(e, "multi_window_macos",
                     [](const MethodCall&, MethodReply& r) { r.success(); }) {}

    // Lets every queued channel message arrive.
    void settle() {
        // The predicate never holds, so this runs the loop for the full 50 ms. Waiting for a first
        // call instead would end too early to notice a second or an unwanted one.
        engine::testing::pumpUntil([] { return false; }, std::chrono::milliseconds(50));
    }

    // Tests declare Plugins after the Window, so the fakes are destroyed before the engine they
    // were given.
    NativeFake windowControl;
    NativeFake globalShortcuts;
    NativeFake macWindows;
};

// The row is looked up afresh on each call, so the helper also works after setDefault() and
// init(). The row must exist, since the pointer is dereferenced.
ShortcutItem& bossKey() {
    return *ShortcutData::GetInstance().getShortcutItemByName("老板键");
}

void enterBossKey(int code, bool control, bool shift, bool alt) {
    ShortcutItem& boss = bossKey();
    boss.beginEdit();
    // Writes editKey directly instead of going through captureKey(), which keeps a single
    // modifier. This lets a test enter combinations such as Ctrl+Shift+Alt+66 and see how
    // registration reduces them.
    boss.editKey = ShortcutKey{.key = code, .control = control, .shift = shift, .alt = alt};
    ShortcutData::GetInstance().commitEdit(boss, {});
}

TEST(BossKey, WindowsRegistersAHotKeyWithTheFirstModifierOnly) {
    struct Case {
        ShortcutKey key;
        // Expected first argument of registerHotKey. Alt wins over control and control over shift:
        // 66 with all three gives 1, with control and shift 2, 116 with shift alone 4 and without
        // a modifier 0.
        int flag;
    };
    const std::vector<Case> cases = {
        {{.key = 66, .control = true, .shift = true, .alt = true}, 1},
        {{.key = 66, .control = true, .shift = true}, 2},
        {{.key = 116, .shift = true}, 4},
        {{.key = 116}, 0},
    };
    for (const Case& c : cases) {
        Window w(Kind::windows);
        Plugins plugins(w.engine());
        enterBossKey(static_cast<int>(c.key.key), c.key.control, c.key.shift, c.key.alt);
        plugins.settle();
        // Stops unless there is exactly one call, because calls[0] is read next.
        ASSERT_EQ(plugins.windowControl.calls.size(), 1u) << c.flag;
        EXPECT_EQ(plugins.windowControl.calls[0].method, "registerHotKey");
        EXPECT_EQ(plugins.windowControl.calls[0].arguments,
                  EncodableValue(EncodableList{c.flag, static_cast<int>(c.key.key)}));
        EXPECT_TRUE(plugins.globalShortcuts.calls.empty());
    }
}

TEST(BossKey, DeletingOrRestoringDefaultsUnregistersIt) {
    for (Kind kind : {Kind::windows, Kind::macos}) {
        Window w(kind);
        Plugins plugins(w.engine());
        NativeFake& plugin =
            kind == Kind::windows ? plugins.windowControl : plugins.globalShortcuts;
        const char* unregister = kind == Kind::windows ? "unregisterHotKey" : "unregister";

        enterBossKey(116, false, false, true);
        bossKey().delete_();
        plugins.settle();
        EXPECT_EQ(plugin.methods().back(), unregister);
        EXPECT_EQ(ShortcutItem::keyLabel(bossKey().key), "未设置");

        // The editor's restore-defaults: the boss key has no default, so it is unregistered.
        enterBossKey(116, false, false, true);
        ShortcutData::GetInstance().setDefault();
        ShortcutData::GetInstance().init();
        plugins.settle();
        const auto methods = plugin.methods();
        // Entry, deletion, second entry and restore give one call each: register, unregister,
        // register, unregister. setDefault() and init() together must add a single one, so index 3
        // is the last.
        ASSERT_EQ(methods.size(), 4u) << ::testing::PrintToString(methods);
        EXPECT_EQ(methods[3], unregister);
        // Restoring must leave the usual fifty rows, not a second set added to the first.
        EXPECT_EQ(ShortcutData::GetInstance().items.size(), 50u);
    }
}

TEST(BossKey, TakingItsKeyForAnotherActionUnregistersIt) {
    Window w(Kind::windows);
    Plugins plugins(w.engine());
    enterBossKey(66, false, false, true);
    ShortcutItem& ray = *ShortcutData::GetInstance().getShortcutItemByName("添加射线");
    ray.beginEdit();
    ray.captureKey(66, false, false, true);
    // ray asks for Alt+66, which the boss key holds, so commitEdit() calls back with the
    // conflicting row. Answering true takes the key from the boss key, and that loss alone must
    // trigger the unregister.
    ShortcutData::GetInstance().commitEdit(
        ray, [](ShortcutItem&, std::function<void(bool)> answer) { answer(true); });
    plugins.settle();
    // Exactly two calls: the new owner of Alt+66 is an action inside the application and is not
    // registered with the system.
    EXPECT_EQ(plugins.windowControl.methods(),
              (std::vector<std::string>{"registerHotKey", "unregisterHotKey"}));
    EXPECT_EQ(bossKey().key, ShortcutKey{});
    EXPECT_EQ(ray.key, (ShortcutKey{.key = 66, .alt = true}));
}

TEST(BossKey, MacOSRegistersAGlobalShortcutThatTogglesTheWindows) {
    struct Case {
        ShortcutKey key;
        const char* name;
        EncodableList modifiers;
    };
    // One modifier at most is passed on here too, in the same order: Ctrl+Alt+116 becomes F5 with
    // option, Ctrl+Shift+72 becomes H with control. A key without a name is still registered, with
    // an empty string.
    const std::vector<Case> cases = {
        {{.key = 116, .control = true, .alt = true}, "F5", {"option"}},
        {{.key = 72, .control = true, .shift = true}, "H", {"control"}},
        {{.key = 32, .shift = true}, "空格", {"shift"}},
        {{.key = 45}, "", {}},  // no name in the label table
    };
    for (const Case& c : cases) {
        Window w(Kind::macos);
        Plugins plugins(w.engine());
        enterBossKey(static_cast<int>(c.key.key), c.key.control, c.key.shift, c.key.alt);
        plugins.settle();
        ASSERT_EQ(plugins.globalShortcuts.calls.size(), 1u) << c.name;
        EXPECT_EQ(plugins.globalShortcuts.calls[0].method, "register");
        EXPECT_EQ(plugins.globalShortcuts.calls[0].arguments,
                  EncodableValue(EncodableMap{{"key", c.name}, {"modifiers", c.modifiers}}));
        EXPECT_TRUE(plugins.windowControl.calls.empty());
    }

    // A press of the combination asks the window bridge to toggle the windows.
    Window w(Kind::macos);
    Plugins plugins(w.engine());
    enterBossKey(116, false, false, true);
    plugins.settle();
    // Plays the native side: the call goes to the application's handler for global_shortcuts, and
    // await() waits for its reply.
    const auto pressed =
        testing::await(engine::MethodChannel(w.engine().platformMessenger(), "global_shortcuts")
                           .invokeMethod("onKeyCombo"));
    ASSERT_TRUE(pressed.ok()) << pressed.failure().code << " " << pressed.failure().message;
    // The toggle is a message of its own on another channel, so the loop must run again before it
    // is recorded.
    plugins.settle();
    EXPECT_EQ(plugins.macWindows.methods(), std::vector<std::string>{"switchVisible"});
}

TEST(BossKey, StoredKeyIsAppliedOnlyWhereTheSystemRegistersIt) {
    struct Case {
        Kind kind;
        const char* window;
        std::vector<std::string> windowControl;
        std::vector<std::string> globalShortcuts;
    };
    const std::vector<Case> cases = {
        {Kind::windows, "main", {"registerHotKey"}, {}},
        {Kind::windows, "chart2", {}, {}},
        {Kind::macos, "main", {}, {"register"}},
        {Kind::macos, "chart3", {}, {"register"}},
        // Linux takes the Windows hot key, in the main window only.
        {Kind::linux, "main", {"registerHotKey"}, {}},
        {Kind::linux, "chart2", {}, {}},
        {Kind::android, "main", {}, {}},
    };
    for (const Case& c : cases) {
        // Declared before the windows so that the folder outlives both. It is removed after the
        // case, which keeps the stored key from reaching the next one.
        QTemporaryDir folder;
        const std::string path = folder.path().toStdString();
        {
            // Only the main window writes the store; the other windows read the file.
            Window main(c.kind, "main", 0, path);
            UserDefault::SetStringForKey(
                "shortcut8", R"({"老板键":{"key":66,"control":true,"shift":false,"alt":false}})");
        }
        // Compared as a string, since == on two char pointers would compare addresses.
        const bool isMain = c.window == std::string("main");
        Window w(c.kind, c.window, isMain ? 0 : 2, path);
        // The fakes have to be in place before the load, which sends the register message.
        Plugins plugins(w.engine());
        ShortcutData::GetInstance().loadDataFromLocal();
        plugins.settle();
        SCOPED_TRACE(std::string(c.window) + " " + std::to_string(static_cast<int>(c.kind)));
        // The key is loaded in every case, also where nothing is registered, as in a chart window
        // on Windows or on Android.
        EXPECT_EQ(bossKey().key, (ShortcutKey{.key = 66, .control = true}));
        EXPECT_EQ(plugins.windowControl.methods(), c.windowControl);
        EXPECT_EQ(plugins.globalShortcuts.methods(), c.globalShortcuts);
    }
}

TEST(BossKey, NothingStoredRegistersNothing) {
    for (Kind kind : {Kind::windows, Kind::macos}) {
        Window w(kind);
        Plugins plugins(w.engine());
        ShortcutData::GetInstance().loadDataFromLocal();
        plugins.settle();
        // Loading a row without a key must cause no message at all, not even an unregister.
        EXPECT_EQ(bossKey().key, ShortcutKey{});
        EXPECT_TRUE(plugins.windowControl.calls.empty());
        EXPECT_TRUE(plugins.globalShortcuts.calls.empty());
    }
}

}  // namespace
}  // namespace quillon
