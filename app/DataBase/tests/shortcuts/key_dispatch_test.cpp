/*
 * Feeds simulated Qt key events to an engine window and checks which actions the shortcut table
 * runs for them. KeyWindow sends the events, its KeyRouter hands them to
 * ShortcutData::onKeyEvent(), and the resulting notifications collect in the window's posts, where
 * the tests compare names, counts and data. An ordinary action runs when its key is released,
 * while a repeating one also runs as the key is held. The remaining tests check the step before
 * matching, in which a Qt key or a macOS key code becomes the code that rows store; for Qt keys
 * the result depends on the platform of the open window.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/DataBase/settings/key_code.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/settings/shortcut_data.h"
#include "app/DataBase/tests/shortcuts/shortcut_test_support.h"
#include "app/NetModule/events/chart_key_topics.h"
#include "engine/core/engine_window.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

using shortcut_test::Window;
using Kind = TargetPlatform::Kind;

// Takes the place of the charts behind the ChartEnterKey port and passes each Enter call to a
// callback given by the test, so the test can look at its own state at that moment.
struct EnterCounter final : ChartEnterKey {
    explicit EnterCounter(std::function<void()> onEnter) : onEnter(std::move(onEnter)) {}
    void onKeyEnterCall() override { onEnter(); }
    std::function<void()> onEnter;
};

// Given to watch() by each KeyWindow. An action with a topic outside this list needs an entry here
// before a test can count on seeing it in posts.
const std::vector<TopicName> kActions = {
    topics::kClosePanel,        topics::kChartSwitch,      topics::kDeleteSelectTool,
    topics::kRecoverSelectTool, topics::kTempVisIndicator, topics::kChartMax,
    topics::kChartZoomOut,      topics::kChartZoomIn,      topics::kChartMoveLeft,
    topics::kChartMoveRight,    topics::kCopyChartInfo,    topics::kCreateDrawTool,
    topics::kChartJumpFirst,    topics::kChartJumpLast,
};

// Hands the engine window's key events to the shortcut table, as the chart windows do.
class KeyRouter : public QObject {
  public:
    // The window becomes the parent, so Qt deletes the router together with it. That is why
    // KeyWindow can create one with new and keep no pointer.
    explicit KeyRouter(QWidget* window) : QObject(window) { window->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        // The type check must come first: for these two types the event is known to be a
        // QKeyEvent, which the cast relies on.
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
            ShortcutData::GetInstance().onKeyEvent(*static_cast<QKeyEvent*>(event));
        // Returning false passes the event on to the window, so the router listens without
        // swallowing keys.
        return false;
    }
};

// An engine window with its key events routed and the actions' notifications recorded.
class KeyWindow : public Window {
  public:
    explicit KeyWindow(Kind kind = Kind::linux) : Window(kind) {
        watch(kActions);
        new KeyRouter(&engine().window());
    }
    QWidget* widget() { return &engine().window(); }

    // Delivers the event before returning, so tests can check posts at once without running the
    // loop. Modifiers are only flags on the event; no press of Ctrl or Shift itself is sent.
    void press(int key, Qt::KeyboardModifiers mods = {}, bool repeat = false) {
        QTest::simulateEvent(widget(), true, key, mods, {}, repeat);
    }
    void release(int key, Qt::KeyboardModifiers mods = {}, bool repeat = false) {
        QTest::simulateEvent(widget(), false, key, mods, {}, repeat);
    }
    void tap(int key, Qt::KeyboardModifiers mods = {}) {
        press(key, mods);
        release(key, mods);
    }
    // A key held for `repeats` auto-repeats. X11 sends a release before every repeated press;
    // Windows and macOS send the repeated presses alone.
    void hold(int key, int repeats, bool x11, Qt::KeyboardModifiers mods = {}) {
        // With repeats = 3 this sends eight events on X11 (a press, three pairs of release and
        // press, a release) and five elsewhere. Of the releases only the last lacks the repeat
        // flag, which is how a real release can be told from a repeated one.
        press(key, mods);
        for (int i = 0; i < repeats; ++i) {
            if (x11) release(key, mods, true);
            press(key, mods, true);
        }
        release(key, mods);
    }
};

// Gives direct access to a row, so tests can set a key past the conflict and digit checks of the
// editor. Call it after creating the window whose table is meant.
ShortcutItem& item(const char* name) {
    return *ShortcutData::GetInstance().getShortcutItemByName(name);
}

TEST(KeyDispatch, HeldArrowsRepeatOnlyWhereTheActionRepeats) {
    struct Case {
        Qt::Key key;
        bool x11;
        TopicName action;
        // Expected posts for a key held through three auto-repeats: four for the zoom actions and
        // one for the moves. The X11 variant must give the same number although it sends three
        // more releases.
        int runs;
    };
    const std::vector<Case> cases = {
        {Qt::Key_Down, true, topics::kChartZoomOut, 4},
        {Qt::Key_Down, false, topics::kChartZoomOut, 4},
        {Qt::Key_Up, true, topics::kChartZoomIn, 4},
        {Qt::Key_Left, true, topics::kChartMoveLeft, 1},
        {Qt::Key_Left, false, topics::kChartMoveLeft, 1},
        {Qt::Key_Right, true, topics::kChartMoveRight, 1},
    };
    for (const Case& c : cases) {
        KeyWindow w;
        w.hold(c.key, 3, c.x11);
        EXPECT_EQ(w.count(c.action), c.runs) << c.action.name << " x11 " << c.x11;
        // The total equals the count of the expected action, so no other recorded action may have
        // run.
        EXPECT_EQ(w.posts.size(), static_cast<size_t>(c.runs)) << c.action.name;
    }
}

// Home and End jump, "+" and "-" of the main row and of the keypad zoom (also while held), as
// the list shows them; such keys are no typed text, while a key the list lacks still is.
TEST(KeyDispatch, HomeEndPlusAndMinusActAsListedAndAreNoText) {
    struct Case {
        const char* what;
        int key;
        Qt::KeyboardModifiers mods;
        // Names expected after the hold, in order; empty when the key runs nothing.
        std::vector<std::string> held;
        // Name shown in the list, or nullptr when the table does not bind the key as pressed.
        const char* label;
    };
    // Four entries, as a hold with three auto-repeats runs a zoom action four times.
    const std::vector<std::string> zoomIn(4, "onChartZoomIn"), zoomOut(4, "onChartZoomOut");
    const std::vector<Case> cases = {
        {"home", Qt::Key_Home, {}, {"onChartJumpFirst"}, "Home"},
        {"end", Qt::Key_End, {}, {"onChartJumpLast"}, "End"},
        {"+ of the main row, shifted", Qt::Key_Plus, Qt::ShiftModifier, zoomIn, "+"},
        {"+ of a layout that needs no shift", Qt::Key_Plus, {}, zoomIn, "+"},
        {"= is the same key", Qt::Key_Equal, {}, zoomIn, "+"},
        {"shift and - is no listed key", Qt::Key_Underscore, Qt::ShiftModifier, {}, nullptr},
        {"+ of the keypad", Qt::Key_Plus, Qt::KeypadModifier, zoomIn, "Numpad Add"},
        {"- of the main row", Qt::Key_Minus, {}, zoomOut, "-"},
        {"- of the keypad", Qt::Key_Minus, Qt::KeypadModifier, zoomOut, "Numpad Subtract"},
        {"a letter is not listed", Qt::Key_C, {}, {}, nullptr},
    };
    for (const bool x11 : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (x11 ? " on X11" : ""));
            KeyWindow w;
            w.hold(c.key, 3, x11, c.mods);
            EXPECT_EQ(w.names(), c.held);
            // bindsKey() is asked about the same key and modifiers as were held. The modifiers
            // count: rows use C with Ctrl and with Alt, yet a plain C is not bound and so remains
            // text.
            const QKeyEvent typed(QEvent::KeyPress, c.key, c.mods);
            EXPECT_EQ(ShortcutData::GetInstance().bindsKey(typed), c.label != nullptr);
            if (!c.label) continue;
            // The editor shows the listed key by this name.
            const ShortcutKey shown{.key = ShortcutData::GetKeyCode(typed)};
            // The label is reached through GetKeyCode(), so Plus and Equal of the main row both
            // show as +, while the plus of the keypad has a code and a name of its own.
            EXPECT_EQ(ShortcutItem::keyLabel(shown), c.label);
        }
    }
}

TEST(KeyDispatch, ReleasedKeysRunTheFirstMatchingAction) {
    struct Case {
        const char* what;
        Kind kind;
        int key;
        Qt::KeyboardModifiers mods;
        // Changes the table before the key is tapped; empty when the defaults will do.
        std::function<void()> setUp;
        std::vector<std::string> posts;
    };
    // Returns a step to be run later, as the row can be looked up only once the case's window
    // exists. The key is stored without a conflict check, so two rows may hold the same one.
    const auto rebind = [](const char* name, ShortcutKey key) {
        return [name, key] { item(name).key = key; };
    };
    // Ctrl+3 belongs to the quote switch even if another row is bound to it. With Ctrl+Shift+A
    // only a row with shift can match, and the Ctrl+A row must stay quiet. Digit 5 is 53 in the
    // main row and 101 on the keypad, so a row with 101 reacts to the keypad alone. On Android the
    // key code is 0, the same value a row without a key holds, and that must not count as a match.
    const std::vector<Case> cases = {
        {"escape", Kind::linux, Qt::Key_Escape, {}, {}, {"closePanel"}},
        {"ctrl+3 switches the quote even when bound",
         Kind::linux,
         Qt::Key_3,
         Qt::ControlModifier,
         rebind("添加射线", {.key = 51, .control = true}),
         {"onChartSwitch"}},
        {"ctrl+a draws", Kind::linux, Qt::Key_A, Qt::ControlModifier, {}, {"onCreateDrawTool"}},
        {"ctrl+shift+a goes to the shift item",
         Kind::linux,
         Qt::Key_A,
         Qt::ControlModifier | Qt::ShiftModifier,
         rebind("选中绘图撤销更改", {.key = 65, .shift = true}),
         {"onRecoverSelectTool"}},
        {"ctrl+shift+a without a shift item",
         Kind::linux,
         Qt::Key_A,
         Qt::ControlModifier | Qt::ShiftModifier,
         {},
         {}},
        {"shift+1 arrives as '!'",
         Kind::linux,
         Qt::Key_Exclam,
         Qt::ShiftModifier,
         rebind("选中绘图撤销更改", {.key = 49, .shift = true}),
         {"onRecoverSelectTool"}},
        {"keypad 5",
         Kind::linux,
         Qt::Key_5,
         Qt::KeypadModifier,
         rebind("临时隐藏主图指标", {.key = 101}),
         {"tempVisIndicator"}},
        {"digit 5 is not keypad 5",
         Kind::linux,
         Qt::Key_5,
         {},
         rebind("临时隐藏主图指标", {.key = 101}),
         {}},
        {"alt+c", Kind::windows, Qt::Key_C, Qt::AltModifier, {}, {"onCopyChartInfo"}},
        {"backspace does nothing on the Windows keys", Kind::linux, Qt::Key_Backspace, {}, {}, {}},
        {"delete deletes on Windows",
         Kind::windows,
         Qt::Key_Delete,
         {},
         {},
         {"onDeleteSelectTool"}},
        {"delete deletes on Linux too",
         Kind::linux,
         Qt::Key_Delete,
         {},
         {},
         {"onDeleteSelectTool"}},
        {"delete does nothing on macOS", Kind::macos, Qt::Key_Delete, {}, {}, {}},
        {"macOS backspace", Kind::macos, Qt::Key_Backspace, {}, {}, {"onDeleteSelectTool"}},
        {"macOS key outside its table",
         Kind::macos,
         Qt::Key_Semicolon,
         {},
         rebind("临时隐藏主图指标", {.key = 186}),
         {}},
        {"the same key elsewhere",
         Kind::linux,
         Qt::Key_Semicolon,
         {},
         rebind("临时隐藏主图指标", {.key = 186}),
         {"tempVisIndicator"}},
        {"a deleted key",
         Kind::linux,
         Qt::Key_Escape,
         {},
         [] { item("关闭弹窗/退出全屏").delete_(); },
         {}},
        {"no key codes on this system",
         Kind::android,
         Qt::Key_Escape,
         {},
         [] { item("选中绘图撤销更改").key = {}; },
         {}},
    };
    for (const Case& c : cases) {
        KeyWindow w(c.kind);
        // Calling an empty std::function throws, so cases without a setup step are skipped here.
        if (c.setUp) c.setUp();
        w.tap(c.key, c.mods);
        EXPECT_EQ(w.names(), c.posts) << c.what;
    }
}

TEST(KeyDispatch, ActionsCarryTheirData) {
    KeyWindow w;
    // The slot is the digit minus one, so Ctrl+3 gives 2 and Ctrl+1 gives 0. For the two letters
    // tapped the drawing kind is the key code minus 64: A is 65 - 64 = 1 and Z is 90 - 64 = 26.
    w.tap(Qt::Key_3, Qt::ControlModifier);
    w.tap(Qt::Key_9, Qt::ControlModifier);
    w.tap(Qt::Key_1, Qt::ControlModifier);
    w.tap(Qt::Key_A, Qt::ControlModifier);
    w.tap(Qt::Key_Z, Qt::ControlModifier);
    w.tap(Qt::Key_Escape);
    // Must stop on a wrong count, as posts are read by index below, in the order of the taps.
    ASSERT_EQ(w.posts.size(), 6u);
    std::vector<int> data;
    // The first five posts carry an int and the last a bool. any_cast throws when the type asked
    // for is not exactly the one stored, so the last is read separately.
    for (size_t i = 0; i < 5; ++i)
        data.push_back(std::any_cast<int>(w.posts[i].data));
    // Quote slots 2, 8 and 0; drawing kinds horizontal line (1) and long position (26).
    EXPECT_EQ(data, (std::vector<int>{2, 8, 0, 1, 26}));
    EXPECT_FALSE(std::any_cast<bool>(w.posts[5].data));
}

TEST(KeyDispatch, PressWithoutReleaseRunsNothing) {
    KeyWindow w;
    w.press(Qt::Key_Space);
    w.press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(w.posts.empty());
    // A release flagged as a repeat belongs to a key that is still held, as X11 sends it, and must
    // not run the action. The plain release below does.
    w.release(Qt::Key_Space, {}, /*repeat=*/true);
    EXPECT_TRUE(w.posts.empty());
    w.release(Qt::Key_Space);
    EXPECT_EQ(w.names(), std::vector<std::string>{"tempVisIndicator"});
}

TEST(KeyDispatch, EnterAlwaysReachesTheCharts) {
    for (bool bound : {false, true}) {
        KeyWindow w;
        int enterCalls = 0;
        engine::PortRegistry::current().install<ChartEnterKey>(std::make_shared<EnterCounter>([&] {
            ++enterCalls;
            EXPECT_TRUE(w.posts.empty());  // before the item's action
        }));
        // Set directly, because captureKey() takes 13 as the confirming Enter and does not store
        // it.
        if (bound) item("临时隐藏主图指标").key = {.key = 13};
        w.tap(Qt::Key_Return);
        // Return with Shift reaches neither the charts nor the row bound to plain 13, so it adds
        // to neither count.
        w.tap(Qt::Key_Return, Qt::ShiftModifier);
        EXPECT_EQ(enterCalls, 1);
        EXPECT_EQ(w.count(topics::kTempVisIndicator), bound ? 1 : 0);
    }
}

TEST(KeyDispatch, FullScreenKeys) {
    KeyWindow w;
    SettingData& settings = SettingData::GetInstance();
    // F11 toggles full screen and Escape leaves it. The state is carried from step to step, so the
    // order of the taps matters.
    w.tap(Qt::Key_F11);
    EXPECT_TRUE(settings.fullScreen.get());
    w.tap(Qt::Key_Escape);
    EXPECT_FALSE(settings.fullScreen.get());
    w.tap(Qt::Key_F11);
    w.tap(Qt::Key_F11);
    EXPECT_FALSE(settings.fullScreen.get());
}

TEST(KeyCodes, QtKeysBecomeTheStoredCodes) {
    struct Case {
        Kind kind;
        int qtKey;
        Qt::KeyboardModifiers mods;
        // Code as the table stores it. A key without one gives 0 on Linux, and on the phone
        // systems letters and Escape give 0 too, while macOS gives -100.
        int code;
    };
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    // Shift changes the Qt key but not the code: ) is the 0 key, 48, and @ is the 2 key, 50. Where
    // one Qt value covers two physical keys the keypad flag decides, so an asterisk is 106 on the
    // keypad and 56, the 8 key, with Shift. Enter on the keypad is 13 on Windows and Linux but 108
    // on macOS.
    const std::vector<Case> cases = {
        {Kind::linux, Qt::Key_A, {}, 65},
        {Kind::linux, Qt::Key_Z, Qt::ShiftModifier, 90},
        {Kind::linux, Qt::Key_0, {}, 48},
        {Kind::linux, Qt::Key_ParenRight, Qt::ShiftModifier, 48},
        {Kind::linux, Qt::Key_At, Qt::ShiftModifier, 50},
        {Kind::linux, Qt::Key_0, keypad, 96},
        {Kind::linux, Qt::Key_9, keypad, 105},
        {Kind::linux, Qt::Key_Asterisk, keypad, 106},
        {Kind::linux, Qt::Key_Asterisk, Qt::ShiftModifier, 56},
        {Kind::linux, Qt::Key_Plus, keypad, 107},
        {Kind::linux, Qt::Key_Minus, keypad, 109},
        {Kind::linux, Qt::Key_Slash, keypad, 111},
        {Kind::linux, Qt::Key_Slash, {}, 191},
        {Kind::linux, Qt::Key_Enter, keypad, 13},
        {Kind::windows, Qt::Key_Enter, keypad, 13},
        {Kind::linux, Qt::Key_Return, {}, 13},
        {Kind::linux, Qt::Key_Backspace, {}, 8},
        {Kind::windows, Qt::Key_Backspace, {}, 8},
        {Kind::macos, Qt::Key_Backspace, {}, 259},
        {Kind::linux, Qt::Key_Delete, {}, 46},
        {Kind::linux, Qt::Key_Tab, {}, 9},
        {Kind::linux, Qt::Key_Backtab, Qt::ShiftModifier, 9},
        {Kind::linux, Qt::Key_Escape, {}, 27},
        {Kind::linux, Qt::Key_Space, {}, 32},
        {Kind::linux, Qt::Key_Left, {}, 37},
        {Kind::linux, Qt::Key_Down, {}, 40},
        {Kind::linux, Qt::Key_F1, {}, 112},
        {Kind::linux, Qt::Key_F12, {}, 123},
        {Kind::linux, Qt::Key_Shift, Qt::ShiftModifier, 160},
        {Kind::linux, Qt::Key_Control, Qt::ControlModifier, 162},
        {Kind::linux, Qt::Key_Alt, Qt::AltModifier, 164},
        {Kind::linux, Qt::Key_AltGr, {}, 165},
        {Kind::macos, Qt::Key_AltGr, {}, 346},
        {Kind::linux, Qt::Key_Semicolon, {}, 186},
        {Kind::linux, Qt::Key_Apostrophe, {}, 222},
        {Kind::linux, Qt::Key_Comma, {}, 188},
        {Kind::linux, Qt::Key_unknown, {}, 0},
        {Kind::macos, Qt::Key_A, Qt::ControlModifier, 65},
        {Kind::macos, Qt::Key_Enter, keypad, 108},
        {Kind::macos, Qt::Key_F12, {}, 123},
        {Kind::macos, Qt::Key_F13, {}, -100},
        {Kind::macos, Qt::Key_Semicolon, {}, -100},
        {Kind::macos, Qt::Key_Home, {}, -100},
        {Kind::android, Qt::Key_A, {}, 0},
        {Kind::ios, Qt::Key_Escape, {}, 0},
    };
    for (const Case& c : cases) {
        // GetKeyCode() takes only the event and learns the platform from the open window, so each
        // case needs its own.
        Window w(c.kind);
        const QKeyEvent event(QEvent::KeyRelease, c.qtKey, c.mods);
        EXPECT_EQ(ShortcutData::GetInstance().GetKeyCode(event), c.code)
            << "qt key 0x" << std::hex << c.qtKey << " kind " << static_cast<int>(c.kind);
    }
}

TEST(KeyCodes, MacKeyCodesTranslateOneToOne) {
    struct Case {
        int macKeyCode;
        int code;
    };
    // The input is the key code macOS reports, not a Qt key. Keypad 0 to 9 run from 0x52 to 0x5C
    // and become 96 to 105; a code without an entry gives -100.
    const std::vector<Case> cases = {
        {0x00, 65},  {0x06, 90},  {0x1D, 48},  {0x19, 57},   {0x24, 13},   {0x30, 9},
        {0x31, 32},  {0x7A, 112}, {0x6F, 123}, {0x7B, 37},   {0x7E, 38},   {0x52, 96},
        {0x5C, 105}, {0x4B, 111}, {0x43, 106}, {0x4E, 109},  {0x45, 107},  {0x4C, 108},
        {0x3B, 162}, {0x3E, 163}, {0x38, 160}, {0x3C, 161},  {0x3A, 164},  {0x3D, 346},
        {0x33, 259}, {0x75, 46},  {0x35, 27},  {0x29, -100}, {0x37, -100}, {0x7F, -100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortcutData::translateKey(c.macKeyCode), c.code) << c.macKeyCode;

    // Every macOS code of the table names exactly one key, and back.
    std::set<int> codes;
    int entries = 0;
    // Walks all 128 values from 0x00 to 0x7F, so an entry added or dropped by mistake shows up in
    // the count below.
    for (int mac = 0; mac < 0x80; ++mac) {
        const int code = ShortcutData::translateKey(mac);
        if (code == key_code::kUnknownMac) continue;
        ++entries;
        // insert() reports false for a code already seen. Two macOS keys would then share it, and
        // toMacKeyCode() could not give both back.
        EXPECT_TRUE(codes.insert(code).second) << "code " << code << " listed twice";
        EXPECT_EQ(key_code::toMacKeyCode(code), mac) << code;
    }
    // Letters, digits, Enter, Tab, Space, F1-F12, arrows, keypad 0-9, four keypad operators,
    // keypad Enter, five modifiers, right Option, Backspace, Delete and Escape.
    EXPECT_EQ(entries, 26 + 10 + 3 + 12 + 4 + 10 + 4 + 1 + 5 + 1 + 3);
}

}  // namespace
}  // namespace quillon
