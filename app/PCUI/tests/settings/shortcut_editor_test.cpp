// The shortcut editor's capture of a key, as a table: which key-ups lead to which key, which are
// refused, and how a key already in use moves only when the user agrees.
#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/DataBase/settings/key_code.h"
#include "app/DataBase/tests/shortcuts/shortcut_test_support.h"
#include "app/PCUI/settings/direction_key_setting_panel.h"
#include "app/PCUI/settings/shortcut_editor_state.h"
#include "app/PCUI/settings/shortcut_panel.h"
#include "app/generated/l10n/language_switch.h"
#include "engine/core/engine_window.h"

namespace quillon {
namespace {

using Outcome = ShortcutEditorState::KeyOutcome;
namespace kc = key_code;

constexpr const char* kHorizontal = "添加水平线";    // Ctrl+A by default
constexpr const char* kUndo = "选中绘图撤销更改";    // no key by default
constexpr const char* kClose = "关闭弹窗/退出全屏";  // Escape, not editable
constexpr int kF2 = 113;  // free with every modifier in the default table

struct KeyUp {
    int code;
    bool control = false;
    bool shift = false;
    bool alt = false;
};

struct CaptureCase {
    const char* what;
    const char* item;
    std::vector<KeyUp> keys;
    // The answer to the question about a key in use; none when no question may come.
    std::optional<bool> takeOver;
    ShortcutKey expected;
    std::vector<Outcome> outcomes;
    // The other item that must have lost its key (or kept it when takeOver is false).
    const char* other = nullptr;
    ShortcutKey otherExpected{};
    int tabRefusals = 0;
};

const KeyUp kEnter{kc::kEnter};

const std::vector<CaptureCase> kCases = {
    {"Ctrl+Alt+A keeps only Ctrl, and moves the key of 添加水平线 away on agreement",
     kUndo,
     {{65, true, false, true}, kEnter},
     true,
     {.key = 65, .control = true},
     {Outcome::edited, Outcome::confirmed},
     kHorizontal,
     {}},
    {"the same key refused by the user: both keep theirs",
     kUndo,
     {{65, true}, kEnter},
     false,
     {},
     {Outcome::edited, Outcome::confirmed},
     kHorizontal,
     {.key = 65, .control = true}},
    {"Alt+Shift+Q keeps only Alt",
     kUndo,
     {{81, false, true, true}, kEnter},
     std::nullopt,
     {.key = 81, .alt = true},
     {Outcome::edited, Outcome::confirmed}},
    {"a later key replaces the first",
     kUndo,
     {{kF2, true}, {87, false, true}, kEnter},
     std::nullopt,
     {.key = 87, .shift = true},
     {Outcome::edited, Outcome::edited, Outcome::confirmed}},
    {"modifiers released alone record nothing",
     kUndo,
     {{160}, {161}, {162}, {163}, {164}, {346}, kEnter},
     std::nullopt,
     {},
     {Outcome::ignored, Outcome::ignored, Outcome::ignored, Outcome::ignored, Outcome::ignored,
      Outcome::ignored, Outcome::confirmed}},
    {"Enter before any key keeps the key",
     kHorizontal,
     {kEnter},
     std::nullopt,
     {.key = 65, .control = true},
     {Outcome::confirmed}},
    {"numeric-pad Enter confirms too",
     kUndo,
     {{kF2, true}, {kc::kKeypadEnter}},
     std::nullopt,
     {.key = kF2, .control = true},
     {Outcome::edited, Outcome::confirmed}},
    {"Tab is refused and the capture goes on",
     kUndo,
     {{kc::kTab}, {kF2, true}, kEnter},
     std::nullopt,
     {.key = kF2, .control = true},
     {Outcome::refusedTab, Outcome::edited, Outcome::confirmed},
     nullptr,
     {},
     1},
    {"a plain digit belongs to the quote switch",
     kUndo,
     {{49}, kEnter},
     std::nullopt,
     {},
     {Outcome::edited, Outcome::confirmed}},
    {"a digit with Alt is accepted",
     kUndo,
     {{49, false, false, true}, kEnter},
     std::nullopt,
     {.key = 49, .alt = true},
     {Outcome::edited, Outcome::confirmed}},
    {"Escape is in use by the close action, which is not editable but still gives it up",
     kUndo,
     {{kc::kEscape}, kEnter},
     true,
     {.key = kc::kEscape},
     {Outcome::edited, Outcome::confirmed},
     kClose,
     {}},
};

TEST(ShortcutEditorCapture, KeyUpsGiveTheTableOfKeys) {
    for (const CaptureCase& c : kCases) {
        SCOPED_TRACE(c.what);
        shortcut_test::Window window;
        ShortcutData& table = ShortcutData::GetInstance();
        int refusals = 0;
        int questions = 0;
        ShortcutEditorState state(
            table, [&] { ++refusals; },
            [&](ShortcutItem&, std::function<void(bool)> answer) {
                ++questions;
                ASSERT_TRUE(c.takeOver.has_value()) << "no question was expected";
                answer(*c.takeOver);
            });
        state.beginCapture(c.item);
        ASSERT_TRUE(state.capturing());
        std::vector<Outcome> outcomes;
        for (const KeyUp& k : c.keys)
            outcomes.push_back(state.onKeyUp(k.code, k.control, k.shift, k.alt));
        EXPECT_EQ(outcomes, c.outcomes);
        EXPECT_EQ(table.getShortcutItemByName(c.item)->key, c.expected);
        EXPECT_FALSE(state.capturing()) << "Enter ends the capture";
        EXPECT_FALSE(table.getShortcutItemByName(c.item)->editKey.has_value());
        EXPECT_EQ(questions, c.takeOver.has_value() ? 1 : 0);
        EXPECT_EQ(refusals, c.tabRefusals);
        if (c.other) {
            EXPECT_EQ(table.getShortcutItemByName(c.other)->key, c.otherExpected);
        }
    }
}

TEST(ShortcutEditorCapture, TheCaptureEndsOnlyWhereTheEditorSays) {
    shortcut_test::Window window;
    ShortcutData& table = ShortcutData::GetInstance();
    int refusals = 0;
    std::function<void(bool)> pending;
    ShortcutEditorState state(
        table, [&] { ++refusals; },
        [&](ShortcutItem&, std::function<void(bool)> answer) { pending = std::move(answer); });

    // Tab is refused even without a capture; other keys are ignored then.
    EXPECT_EQ(state.onKeyUp(kc::kTab, false, false, false), Outcome::refusedTab);
    EXPECT_EQ(state.onKeyUp(81, true, false, false), Outcome::ignored);
    EXPECT_EQ(refusals, 1);

    // Items that are not editable start no capture.
    state.beginCapture(kClose);
    EXPECT_FALSE(state.capturing());

    // A tap on another row moves the capture; the first row keeps its key.
    state.beginCapture(kHorizontal);
    state.onKeyUp(82, true, false, false);
    state.beginCapture(kUndo);
    EXPECT_EQ(state.editingItem()->name, kUndo);
    EXPECT_FALSE(table.getShortcutItemByName(kHorizontal)->editKey.has_value());
    EXPECT_EQ(table.getShortcutItemByName(kHorizontal)->key,
              (ShortcutKey{.key = 65, .control = true}));

    // The search field and a new search end it without a change.
    state.onKeyUp(81, true, false, false);
    state.onSearchTapped();
    EXPECT_FALSE(state.capturing());
    EXPECT_EQ(table.getShortcutItemByName(kUndo)->key, ShortcutKey{});

    // While the question about a key in use is open the row stays in capture.
    state.beginCapture(kUndo);
    state.onKeyUp(65, true, false, false);
    EXPECT_EQ(state.onKeyUp(kc::kEnter, false, false, false), Outcome::confirmed);
    ASSERT_TRUE(pending);
    EXPECT_TRUE(state.capturing());
    pending(true);
    EXPECT_FALSE(state.capturing());
    EXPECT_EQ(table.getShortcutItemByName(kUndo)->key, (ShortcutKey{.key = 65, .control = true}));
    EXPECT_EQ(table.getShortcutItemByName(kHorizontal)->key, ShortcutKey{});
}

TEST(ShortcutEditorCapture, AnAnswerAfterTheEditorWentStillSettlesTheTable) {
    shortcut_test::Window window;
    ShortcutData& table = ShortcutData::GetInstance();
    std::function<void(bool)> pending;
    auto state = std::make_unique<ShortcutEditorState>(
        table, [] {},
        [&](ShortcutItem&, std::function<void(bool)> answer) { pending = std::move(answer); });
    state->beginCapture(kUndo);
    state->onKeyUp(65, true, false, false);
    ASSERT_EQ(state->onKeyUp(kc::kEnter, false, false, false), Outcome::confirmed);
    ASSERT_TRUE(pending);
    // The settings close while the question is open.
    state.reset();
    pending(true);
    EXPECT_EQ(table.getShortcutItemByName(kUndo)->key, (ShortcutKey{.key = 65, .control = true}));
    EXPECT_EQ(table.getShortcutItemByName(kHorizontal)->key, ShortcutKey{});
}

TEST(ShortcutEditorPanel, ATappedKeyBoxLivesToTheEndOfItsTap) {
    shortcut_test::Window window;
    auto* panel = new ShortcutPanel(&window.engine().window());
    panel->resize(600, 500);
    panel->show();
    QPointer<QWidget> box = panel->keyBoxOf(kUndo);
    ASSERT_TRUE(box);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(20, box->height() / 2));
    EXPECT_TRUE(panel->state().capturing());
    EXPECT_TRUE(box) << "the rows the tap redrew go after it";
    QWidget* capturing = panel->keyBoxOf(kUndo);
    ASSERT_NE(capturing, nullptr);
    EXPECT_NE(capturing, box.data());
    engine::testing::drainEvents();
    EXPECT_FALSE(box);
    panel->release();
    delete panel;
}

TEST(ShortcutEditorCapture, SearchClearAndDefaults) {
    shortcut_test::Window window;
    ShortcutData& table = ShortcutData::GetInstance();
    ShortcutEditorState state(table, {}, {});
    EXPECT_EQ(state.getList().size(), 50u);

    const int identity = state.listIdentity();
    state.onSearchText("  箭头 ");
    EXPECT_EQ(state.searchText(), "箭头");
    EXPECT_EQ(state.getList().size(), 4u);
    EXPECT_NE(state.listIdentity(), identity);
    state.onSearchText("   ");
    EXPECT_EQ(state.getList().size(), 50u) << "white space only shows the whole table";

    state.onSearchText("水平");
    state.clearKey(kHorizontal);
    EXPECT_EQ(table.getShortcutItemByName(kHorizontal)->key, ShortcutKey{});
    state.clearKey(kClose);
    EXPECT_EQ(table.getShortcutItemByName(kClose)->key.key, kc::kEscape) << "not editable";

    // The defaults come back and the filter stays on the rebuilt table.
    state.restoreDefaults();
    ASSERT_EQ(state.getList().size(), 1u);
    EXPECT_EQ(state.getList()[0]->key, (ShortcutKey{.key = 65, .control = true}));

    // Leaving the editor writes the table, also when nothing changed.
    state.close();
    EXPECT_FALSE(UserDefault::GetStringForKey(ShortcutData::kStoreKey).empty());
}

// The search finds what the list shows in the window's language, in any case, and still the
// Simplified names the table keeps.
TEST(ShortcutEditorCapture, TheSearchFindsTheShownNames) {
    shortcut_test::Window window;
    ShortcutEditorState state(ShortcutData::GetInstance(), {}, {});
    const struct {
        int language;
        const char* typed;
        std::size_t found;
    } cases[] = {
        {0, "zoom in", 3},  // the arrow, the main row's "+" and the keypad's
        {0, "ARROW", 4},   {0, "箭头", 4}, {2, "箭頭", 4},
        {2, "箭头", 4},    {1, "箭头", 4}, {1, "縮小", 0},
    };
    for (const auto& c : cases) {
        intl::applyLanguage(c.language);
        state.onSearchText(c.typed);
        EXPECT_EQ(state.getList().size(), c.found) << c.language << " " << c.typed;
    }
    intl::applyLanguage(1);
}

// What the slide question stores for a typed count.
TEST(SlideCounts, TypedTextBecomesACountFrom1To50) {
    const std::pair<const char*, int> cases[] = {
        {"", 10},
        {"abc", 10},
        {"7x", 10},
        {"0", 1},
        {"-3", 1},
        {"1", 1},
        {"50", 50},
        {"99", 50},
        {"12", 12},
        // Past the 64-bit range: still too large or too small, never "not a number".
        {"99999999999999999999", 50},
        {"-99999999999999999999", 1},
        {"99999999999999999999x", 10},
    };
    for (const auto& [text, count] : cases)
        EXPECT_EQ(DirectionKeySettingPanel::countOf(text), count) << '"' << text << '"';
}

}  // namespace
}  // namespace quillon
