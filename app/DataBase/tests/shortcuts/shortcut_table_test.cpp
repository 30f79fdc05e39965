/*
 * Checks the shortcut table apart from key events: its default rows, how keys are named, how the
 * table is stored and read back, and how the editor changes a row. An edit runs from beginEdit()
 * through captureKey(), which fills editKey, to commitEdit(), which moves editKey into key or
 * drops it. Storage uses the text kept under "shortcut8", in which rows are found by their
 * Simplified Chinese names, so those names are data and must not follow the language. The last
 * tests cover the two slide rows, which also hold a count.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/settings/shortcut_data.h"
#include "app/DataBase/tests/shortcuts/shortcut_test_support.h"
#include "app/PCData/remind_data.h"
#include "app/generated/l10n/language_switch.h"
#include "app/generated/tests/l10n/screen_language_check.h"

namespace quillon {
namespace {

using shortcut_test::Window;
using Kind = TargetPlatform::Kind;
using Json = nlohmann::ordered_json;

// One expected default row. It has no shift field because no default uses shift;
// expectedStoredText() writes that field as false.
struct StoredRow {
    const char* name;
    int key;
    bool control;
    bool alt;
};

// The default keys on Windows, written out independently of the table in the code.
const std::vector<StoredRow> kWindowsDefaults = {
    {"关闭弹窗/退出全屏", 27, false, false},
    {"切换顶部报价", 99999, false, false},
    {"选中绘图删除", 46, false, false},
    {"选中绘图撤销更改", 0, false, false},
    {"老板键", 0, false, false},
    {"切换全屏", 122, false, false},
    {"临时隐藏主图指标", 32, false, false},
    {"切换选中图表全屏", 48, true, false},
    {"缩小图表比例", 40, false, false},
    {"放大图表比例", 38, false, false},
    {"向左滑动K线?根", 37, false, false},
    {"向右滑动K线?根", 39, false, false},
    {"拷贝图表信息到粘贴板", 67, false, true},
    {"截图", 65, false, true},
    {"添加水平线", 65, true, false},
    {"添加竖直线", 66, true, false},
    {"添加射线", 67, true, false},
    {"添加趋势线", 68, true, false},
    {"添加折线", 69, true, false},
    {"添加平行通道", 70, true, false},
    {"添加多边形", 71, true, false},
    {"添加圆形", 72, true, false},
    {"添加矩形", 73, true, false},
    {"添加无边矩形", 74, true, false},
    {"添加日期范围", 75, true, false},
    {"添加价格范围", 76, true, false},
    {"添加日期和价格范围", 77, true, false},
    {"添加黄金分割线", 78, true, false},
    {"添加甘氏扇形", 79, true, false},
    {"添加左箭头", 80, true, false},
    {"添加上箭头", 81, true, false},
    {"添加右箭头", 82, true, false},
    {"添加下箭头", 83, true, false},
    {"添加标记", 84, true, false},
    {"添加文本", 85, true, false},
    {"添加固定文本", 86, true, false},
    {"添加笔记", 87, true, false},
    {"添加固定笔记", 88, true, false},
    {"添加价格标签", 89, true, false},
    {"添加多头", 90, true, false},
    {"添加空头", 0, false, false},
    {"添加行情预测", 0, false, false},
    {"添加荧光画笔", 0, false, false},
    {"添加百分比线", 0, false, false},
    {"跳到第一根K线", 36, false, false},
    {"跳到最后一根K线", 35, false, false},
    {"放大图表比例(+)", 187, false, false},
    {"放大图表比例(小键盘+)", 107, false, false},
    {"缩小图表比例(-)", 189, false, false},
    {"缩小图表比例(小键盘-)", 109, false, false},
};

// Builds the JSON by hand instead of calling toJson(), so an error there cannot hide in the
// expectation. The row 截图 becomes "截图":{"key":65,"control":false,"shift":false,"alt":true}. Rows
// and fields must come in the order of the stored text, as the comparison is character by
// character.
std::string expectedStoredText(const std::vector<StoredRow>& rows) {
    std::string text = "{";
    for (const StoredRow& r : rows) {
        // The text starts as a lone brace, so a size above 1 means a row is already there and a
        // comma is due. Without rows the result is {}.
        if (text.size() > 1) text += ",";
        text += std::string("\"") + r.name + "\":{\"key\":" + std::to_string(r.key) +
                ",\"control\":" + (r.control ? "true" : "false") +
                ",\"shift\":false,\"alt\":" + (r.alt ? "true" : "false") + "}";
    }
    return text + "}";
}

TEST(ShortcutTable, DefaultStoredTableIsExactOnWindows) {
    Window w(Kind::windows);
    ShortcutData& data = ShortcutData::GetInstance();
    ASSERT_EQ(data.items.size(), 50u);
    data.saveToLocal();
    // Fails on any change to a default key, a name, the order of the rows or the format. Names and
    // format need special care, since loadDataFromLocal() finds stored keys by them.
    EXPECT_EQ(UserDefault::GetStringForKey("shortcut8"), expectedStoredText(kWindowsDefaults));
}

TEST(ShortcutTable, DefaultsThatDependOnTheSystem) {
    struct Case {
        Kind kind;
        const char* deleteLabel;
        const char* fullScreenLabel;
        const char* captureLabel;
    };
    // macOS deletes with Backspace and has no default for full screen or capture. The labels of
    // the quote switch and the boss key, checked at the end of the loop, are the same on all three
    // systems.
    const std::vector<Case> cases = {
        {Kind::windows, "Delete", "F11", "Alt + A"},
        {Kind::macos, "Backspace", "未设置", "未设置"},
        // Linux desktops take the Windows keys.
        {Kind::linux, "Delete", "F11", "Alt + A"},
    };
    for (const Case& c : cases) {
        Window w(c.kind);
        ShortcutData& data = ShortcutData::GetInstance();
        auto label = [&](const char* name) {
            return ShortcutItem::keyLabel(data.getShortcutItemByName(name)->key);
        };
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_EQ(label("选中绘图删除"), c.deleteLabel);
        EXPECT_EQ(label("切换全屏"), c.fullScreenLabel);
        EXPECT_EQ(label("截图"), c.captureLabel);
        // The row covers nine keys at once, so it holds 99999 instead of a real key code, and the
        // label table shows that as a range.
        EXPECT_EQ(label("切换顶部报价"), "Ctrl + 1~9");
        EXPECT_EQ(label("老板键"), "未设置");
    }
}

TEST(ShortcutTable, OnlyTheFixedRowsAreNotEditableAndOnlyZoomRepeats) {
    Window w;
    // Names are gathered in table order and compared as whole lists, so a missing, additional or
    // moved row fails.
    std::vector<std::string> fixed, repeating;
    for (const ShortcutItem& item : ShortcutData::GetInstance().items) {
        if (!item.editable) fixed.push_back(item.name);
        if (item.repeat) repeating.push_back(item.name);
    }
    EXPECT_EQ(fixed,
              (std::vector<std::string>{"关闭弹窗/退出全屏", "切换顶部报价", "选中绘图删除"}));
    // The plus and minus rows need repeat as much as the arrows do: without it, holding such a key
    // would zoom only once.
    EXPECT_EQ(repeating, (std::vector<std::string>{"缩小图表比例", "放大图表比例",
                                                   "放大图表比例(+)", "放大图表比例(小键盘+)",
                                                   "缩小图表比例(-)", "缩小图表比例(小键盘-)"}));
}

TEST(ShortcutLabels, TheHideIndicatorsNameFollowsTheLanguageAndStaysStoredInChinese) {
    Window w;
    const struct {
        // 0 is English, 1 Simplified Chinese and 2 Traditional Chinese.
        int language;
        const char* shown;
    } cases[] = {{0, "Hide main chart indicators for now"},
                 {2, "臨時隱藏主圖指標"},
                 {1, "临时隐藏主图指标"}};
    for (const auto& c : cases) {
        intl::applyLanguage(c.language);
        EXPECT_EQ(ShortcutData::shownName("临时隐藏主图指标").toStdString(), c.shown) << c.language;
        // A name the table does not know shows as it is written.
        EXPECT_EQ(ShortcutData::shownName("不在表中").toStdString(), "不在表中");
    }
    // Switches to English again, so the stored name is checked while the shown one differs from
    // it.
    intl::applyLanguage(0);
    EXPECT_TRUE(ShortcutData::GetInstance().toJson().contains("临时隐藏主图指标"));
    // Leaves Simplified Chinese set, the language in which other tests expect labels such as 未设置.
    intl::applyLanguage(1);
}

// Every row's name reads in the window's language; the Simplified text is the stored name.
TEST(ShortcutLabels, EveryNameReadsInTheWindowsLanguage) {
    Window w;
    for (const int language : {0, 1, 2}) {
        SCOPED_TRACE(language);
        intl::applyLanguage(language);
        const intl::ScreenLanguageCheck check(language);
        ASSERT_TRUE(check.ready());
        for (const ShortcutItem& item : ShortcutData::GetInstance().items) {
            const QString shown = ShortcutData::shownName(item.name);
            // An empty result from foreign() means that nothing in the shown name falls outside
            // the language. It is asked only after ready() has held for this language.
            EXPECT_EQ(check.foreign(shown), "") << item.name;
            if (language == 1) {
                EXPECT_EQ(shown.toStdString(), item.name);
            }
            // The slide rows' count field stands at the name's "?".
            if (item.valueText) {
                // A translation without the question mark would leave the count field no place to
                // stand, and one with two would make the place ambiguous.
                EXPECT_EQ(shown.count(QLatin1Char('?')), 1) << item.name;
            }
        }
    }
    intl::applyLanguage(1);
}

// The editor's label of a key names the space and arrow keys and a missing key in the window's
// language, after any modifier.
TEST(ShortcutLabels, TheShownLabelNamesTheKeyInTheWindowsLanguage) {
    Window w;
    struct Case {
        int language;
        ShortcutKey key;
        const char* shown;
    };
    // Only the key's name is translated; the prefixes Ctrl, Alt and Shift stay as they are. A
    // letter reads the same in any case, so 65 stays A.
    const Case cases[] = {
        {0, {.key = 32}, "Space"},
        {0, {.key = 37, .control = true}, "Ctrl + Left arrow"},
        {0, {.key = 40, .alt = true}, "Alt + Down arrow"},
        {0, {}, "Not set"},
        {0, {.key = 65, .control = true}, "Ctrl + A"},
        {2, {.key = 38}, "方向鍵上"},
        {2, {.key = 39, .shift = true}, "Shift + 方向鍵右"},
        {1, {.key = 32}, "空格"},
        {1, {}, "未设置"},
    };
    for (const Case& c : cases) {
        intl::applyLanguage(c.language);
        EXPECT_EQ(ShortcutData::shownKeyLabel(c.key).toStdString(), c.shown) << c.language;
    }
    intl::applyLanguage(1);
}

TEST(ShortcutLabels, PrefixAndNameFromTheLabelTable) {
    struct Case {
        ShortcutKey key;
        bool macOS;
        const char* label;
    };
    // At most one prefix is shown: control comes ahead of shift and shift ahead of alt, so 90 with
    // shift and alt reads Shift + Z. A key of 0 means no key, whatever its modifiers. A code
    // without a name, such as 45 or 124, gives an empty name, which leaves only the prefix if
    // there is one. The macOS flag turns Alt into Option.
    const std::vector<Case> cases = {
        {{}, false, "未设置"},
        {{.key = 0, .control = true}, false, "未设置"},
        {{.key = 65, .control = true}, false, "Ctrl + A"},
        {{.key = 65, .control = true, .shift = true}, false, "Ctrl + A"},
        {{.key = 90, .shift = true, .alt = true}, false, "Shift + Z"},
        {{.key = 67, .alt = true}, true, "Option + C"},
        {{.key = 67, .alt = true}, false, "Alt + C"},
        {{.key = 45, .alt = true}, false, "Alt + "},
        {{.key = 40}, false, "方向键下"},
        {{.key = 32}, false, "空格"},
        {{.key = 48}, false, "0"},
        {{.key = 57}, false, "9"},
        {{.key = 112}, false, "F1"},
        {{.key = 123}, false, "F12"},
        {{.key = 124}, false, ""},
        {{.key = 96}, false, "Numpad 0"},
        {{.key = 105}, false, "Numpad 9"},
        {{.key = 108}, false, "Numpad Enter"},
        {{.key = 106}, false, "Numpad Multiply"},
        {{.key = 186}, false, ";"},
        {{.key = 222}, false, "'"},
        {{.key = 259, .control = true}, true, "Ctrl + Backspace"},
        {{.key = 8}, false, "Backspace"},
        {{.key = 8, .shift = true}, false, "Shift + Backspace"},
        {{.key = 99999}, false, "Ctrl + 1~9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyLabel(c.key, c.macOS), c.label) << c.key.toJson().dump() << " mac " << c.macOS;
}

TEST(ShortcutLabels, EditTextAsksForAKeyUntilOneIsEntered) {
    Window w;
    ShortcutItem& item = *ShortcutData::GetInstance().getShortcutItemByName("添加射线");
    // Leaves editKey present but empty, which getEditText() shows as a prompt. Once captureKey()
    // has stored 70 with shift, the same call names the key instead.
    item.beginEdit();
    EXPECT_EQ(item.getEditText(), "请按下快捷键，Enter确认");
    item.captureKey(70, false, true, false);
    EXPECT_EQ(item.getEditText(), "Shift + F");
}

TEST(ShortcutStorage, StoredKeysAreReadByNameAndTheRestIsKept) {
    QTemporaryDir folder;
    // Only a main window writes the store, so the text is planted from here. The folder path is
    // kept explicit so that a second window can open the same store.
    Window w(Kind::linux, "main", 0, folder.path().toStdString());
    // Five entries for five situations: a valid new key, a name with no row, a key given as text,
    // missing shift and alt fields, and an explicit 0. The 0 is a valid value and clears the
    // default Ctrl+90, unlike an absent entry, which leaves the row alone.
    UserDefault::SetStringForKey(
        "shortcut8", R"({"添加射线":{"key":70,"control":false,"shift":true,"alt":false},)"
                     R"("没有这一项":{"key":1,"control":false,"shift":false,"alt":false},)"
                     R"("添加圆形":{"key":"72","control":true,"shift":false,"alt":false},)"
                     R"("添加矩形":{"key":73,"control":true},)"
                     R"("添加多头":{"key":0,"control":false,"shift":false,"alt":false}})");
    ShortcutData& data = ShortcutData::GetInstance();
    data.loadDataFromLocal();
    auto key = [&](const char* name) { return data.getShortcutItemByName(name)->key; };
    EXPECT_EQ(key("添加射线"), (ShortcutKey{.key = 70, .shift = true}));
    EXPECT_EQ(key("添加圆形"), (ShortcutKey{.key = 72, .control = true}));  // malformed: kept
    EXPECT_EQ(key("添加矩形"), (ShortcutKey{.key = 73, .control = true}));  // incomplete: kept
    EXPECT_EQ(key("添加多头"), ShortcutKey{});
    EXPECT_EQ(key("添加水平线"), (ShortcutKey{.key = 65, .control = true}));  // absent: kept
    // The unknown name in the store must not have created a row.
    EXPECT_EQ(data.items.size(), 50u);

    // What is saved reads back to the same table in another window.
    data.saveToLocal();
    const std::string saved = UserDefault::GetStringForKey("shortcut8");
    Window other(Kind::linux, "chart2", 1, folder.path().toStdString());
    // GetInstance() is called again because data still refers to the first window's table.
    ShortcutData::GetInstance().loadDataFromLocal();
    // Rows keep a fixed order when written, so equal text means equal tables, order included.
    EXPECT_TRUE(ShortcutData::GetInstance().toJson().dump() == saved);
    EXPECT_EQ(ShortcutData::GetInstance().getShortcutItemByName("添加射线")->key,
              (ShortcutKey{.key = 70, .shift = true}));
}

TEST(ShortcutStorage, UnreadableOrEmptyStoreChangesNothing) {
    // The last two are valid JSON but not objects, so a loader that handled nothing but parse
    // errors would still go wrong on them.
    for (const char* stored : {"", "not json", "[1,2]", "\"text\""}) {
        Window w;
        UserDefault::SetStringForKey("shortcut8", stored);
        ShortcutData& data = ShortcutData::GetInstance();
        // Taken before the load as a full picture of the table, against which even a single
        // changed row shows.
        const std::string before = data.toJson().dump();
        data.loadDataFromLocal();
        EXPECT_EQ(data.toJson().dump(), before) << stored;
    }
}

TEST(ShortcutEditing, KeyCaptureKeepsOneModifierAndRefusesTab) {
    using Capture = ShortcutItem::Capture;
    struct Case {
        int code;
        bool control, shift, alt;
        Capture result;
        ShortcutKey editKey;
    };
    // Control wins over shift and alt wins over shift, so a captured key has one modifier at most.
    // Tab is refused and leaves editKey empty. 13 and 108, the two Enter codes, ask the caller to
    // commit and are not stored themselves. 160, 162, 164, 165 and 346 are modifier keys on their
    // own and are ignored, so a user can hold Ctrl first and then press the letter. 165, AltGr, is
    // ignored with control set as well, since Windows reports it as Ctrl plus Alt.
    const std::vector<Case> cases = {
        {88, true, true, false, Capture::taken, {.key = 88, .control = true}},
        {88, false, true, true, Capture::taken, {.key = 88, .alt = true}},
        {88, false, true, false, Capture::taken, {.key = 88, .shift = true}},
        {112, false, false, false, Capture::taken, {.key = 112}},
        {9, false, false, false, Capture::refusedTab, {}},
        {13, false, false, false, Capture::commit, {}},
        {108, false, false, false, Capture::commit, {}},
        {160, false, true, false, Capture::ignored, {}},
        {162, true, false, false, Capture::ignored, {}},
        {164, false, false, true, Capture::ignored, {}},
        {346, false, false, true, Capture::ignored, {}},
        {165, false, false, true, Capture::ignored, {}},
        {165, true, false, true, Capture::ignored, {}},
    };
    Window w;
    // A copy, so that capturing does not touch the row in the table.
    ShortcutItem item = *ShortcutData::GetInstance().getShortcutItemByName("添加射线");
    // Before beginEdit() there is no editKey to fill, and the key must be passed over.
    EXPECT_EQ(item.captureKey(88, false, false, false), Capture::ignored);  // not editing
    EXPECT_FALSE(item.editKey);
    for (const Case& c : cases) {
        // Starts again for each case, otherwise editKey would still hold the last key captured.
        item.beginEdit();
        EXPECT_EQ(item.captureKey(c.code, c.control, c.shift, c.alt), c.result) << c.code;
        EXPECT_EQ(*item.editKey, c.editKey) << c.code;
    }
    // captureKey() changes only editKey; the row's real key waits for the commit.
    EXPECT_EQ(item.key, (ShortcutKey{.key = 67, .control = true}));
}

TEST(ShortcutEditing, PlainAndControlDigitsAreRefusedWithTheQuoteSwitchMessage) {
    struct Case {
        ShortcutKey editKey;
        bool accepted;
    };
    // The digits 1 to 9 are codes 49 to 57. Alone or with Ctrl they are kept for the quote switch,
    // whose row shows Ctrl + 1~9. 0 is 48 and lies just outside that range, Shift or Alt makes a
    // digit available, and keypad 5 is 101, a different key.
    const std::vector<Case> cases = {
        {{.key = 49}, false},
        {{.key = 57}, false},
        {{.key = 49, .control = true}, false},
        {{.key = 57, .control = true}, false},
        {{.key = 48, .control = true}, true},
        {{.key = 48}, true},
        {{.key = 49, .shift = true}, true},
        {{.key = 53, .alt = true}, true},
        {{.key = 101}, true},
    };
    Window w;
    ShortcutData& data = ShortcutData::GetInstance();
    ShortcutItem& item = *data.getShortcutItemByName("添加射线");
    int refusals = 0;
    for (const Case& c : cases) {
        item.editKey = c.editKey;
        EXPECT_EQ(data.isCanEditKey(item), c.accepted) << c.editKey.toJson().dump();
        // Adds 1 for a refused case and 0 for an accepted one, which gives 4 at the end.
        refusals += !c.accepted;
        // A refused key is dropped by the commit and the old key stays.
        data.commitEdit(item, {});
        if (!c.accepted) {
            EXPECT_EQ(item.key, (ShortcutKey{.key = 67, .control = true}));
        }
        // Puts the default back, since an accepted commit may have changed it and a refusal is
        // checked against Ctrl+67.
        item.key = {.key = 67, .control = true};
    }
    // Each refusal is announced twice, once by the direct call of isCanEditKey() and once by
    // commitEdit(), so four refusals make eight toasts.
    ASSERT_EQ(w.toasts->toasts.size(), static_cast<size_t>(2 * refusals));
    EXPECT_EQ(w.toasts->toasts.front(), "当前快捷键已被“切换顶部报价”占用，请重新设置！");
}

TEST(ShortcutEditing, ConflictingKeyMovesOnlyWithConsent) {
    for (bool consent : {true, false}) {
        Window w;
        ShortcutData& data = ShortcutData::GetInstance();
        ShortcutItem& ray = *data.getShortcutItemByName("添加射线");
        int deletedCalls = 0;
        ShortcutItem& line = *data.getShortcutItemByName("添加水平线");
        // Counts how often the row is told that its key is gone: once with consent, not at all
        // without.
        line.onKeyDeleted = [&](ShortcutItem&) { ++deletedCalls; };

        ray.beginEdit();
        ray.captureKey(65, true, false, false);
        // The search compares ray's editKey, Ctrl+65, with the keys of the other rows; ray's own
        // key is still Ctrl+67 here.
        ASSERT_EQ(data.getSameKeyItem(ray), &line);
        std::string asked;
        // The callback gets the row that would lose its key and decides by calling answer. It does
        // so here before returning, so the result is settled when commitEdit() comes back.
        data.commitEdit(ray, [&](ShortcutItem& other, std::function<void(bool)> answer) {
            asked = other.name;
            answer(consent);
        });
        EXPECT_EQ(asked, "添加水平线");
        // The edit is over with either answer; a refusal does not leave the row waiting for
        // another key.
        EXPECT_FALSE(ray.editKey);
        if (consent) {
            EXPECT_EQ(ray.key, (ShortcutKey{.key = 65, .control = true}));
            EXPECT_EQ(line.key, ShortcutKey{});
            EXPECT_EQ(ShortcutItem::keyLabel(line.key), "未设置");
            EXPECT_EQ(deletedCalls, 1);
        } else {
            EXPECT_EQ(ray.key, (ShortcutKey{.key = 67, .control = true}));
            EXPECT_EQ(line.key, (ShortcutKey{.key = 65, .control = true}));
            EXPECT_EQ(deletedCalls, 0);
        }
    }
}

TEST(ShortcutEditing, CommitWithoutKeyOrConflict) {
    Window w;
    ShortcutData& data = ShortcutData::GetInstance();
    ShortcutItem& ray = *data.getShortcutItemByName("添加射线");
    ray.beginEdit();
    // Nothing was captured, so the commit must keep the old key. Storing the empty editKey would
    // delete the shortcut.
    data.commitEdit(ray, {});
    EXPECT_FALSE(ray.editKey);
    EXPECT_EQ(ray.key, (ShortcutKey{.key = 67, .control = true}));

    ray.beginEdit();
    // Code 67 is in use with Ctrl by this row and with Alt by another, yet Shift+67 is free: the
    // same code with a different modifier is no conflict, so nobody is asked.
    ray.captureKey(67, false, true, false);
    bool asked = false;
    data.commitEdit(ray, [&](ShortcutItem&, std::function<void(bool)>) { asked = true; });
    EXPECT_FALSE(asked);
    EXPECT_EQ(ray.key, (ShortcutKey{.key = 67, .shift = true}));
}

TEST(ShortcutScrollCount, InputWithinOneToFiftySetsTheCount) {
    struct Case {
        const char* row;
        const char* text;
        bool reminder;
        std::int64_t left, right;
        bool scroll;
    };
    // Both counts start at 10, and a row changes its own side only. Spaces around the number are
    // accepted. A number outside 1 to 50 raises the reminder, and so does one too long for 64
    // bits, whereas text that is not a whole number, 12x included, is dropped silently.
    // scrollKLine is switched on only by an accepted count.
    const std::vector<Case> cases = {
        {"向左滑动K线?根", "1", false, 1, 10, true},
        {"向右滑动K线?根", "50", false, 10, 50, true},
        {"向左滑动K线?根", " 7 ", false, 7, 10, true},
        {"向左滑动K线?根", "0", true, 10, 10, false},
        {"向右滑动K线?根", "51", true, 10, 10, false},
        {"向右滑动K线?根", "-3", true, 10, 10, false},
        {"向左滑动K线?根", "99999999999999999999999", true, 10, 10, false},
        {"向左滑动K线?根", "abc", false, 10, 10, false},
        {"向左滑动K线?根", "12x", false, 10, 10, false},
        {"向右滑动K线?根", "", false, 10, 10, false},
    };
    for (const Case& c : cases) {
        Window w;
        w.watch({topics::kAddRemindInfo});
        SettingData& settings = SettingData::GetInstance();
        ShortcutItem& item = *ShortcutData::GetInstance().getShortcutItemByName(c.row);
        // Both members are empty in rows without a count, and calling an empty std::function would
        // throw.
        ASSERT_TRUE(item.onValueInput && item.valueText);
        item.onValueInput(c.text);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(settings.leftCount.get(), c.left);
        EXPECT_EQ(settings.rightCount.get(), c.right);
        EXPECT_EQ(settings.scrollKLine.get(), c.scroll);
        ASSERT_EQ(w.count(topics::kAddRemindInfo), c.reminder ? 1 : 0);
        if (c.reminder) {
            // Index 0 exists, as a count of 1 was asserted just above. The cast must name the
            // exact shared pointer type that was posted, or it throws.
            const auto remind = std::any_cast<std::shared_ptr<RemindData>>(w.posts[0].data);
            EXPECT_EQ(remind->strMsg, "滚动条数范围1~50");
            EXPECT_EQ(remind->type, RemindType::error);
        }
    }
}

TEST(ShortcutScrollCount, ValueTextIsTheCurrentCount) {
    Window w;
    // Only the left count is set, so the results 23 and 10 also show that the two rows read
    // separate settings.
    SettingData::GetInstance().leftCount.setValue(std::int64_t{23});
    ShortcutData& data = ShortcutData::GetInstance();
    EXPECT_EQ(data.getShortcutItemByName("向左滑动K线?根")->valueText(), "23");
    EXPECT_EQ(data.getShortcutItemByName("向右滑动K线?根")->valueText(), "10");
    for (const ShortcutItem& item : data.items) {
        // The question mark in the stored name marks a row with a count, and the two value
        // callbacks must be present in exactly those rows. onKeyChanged belongs to the boss key
        // alone, as its key has to be passed on to the system.
        const bool counted = item.name.find('?') != std::string::npos;
        EXPECT_EQ(static_cast<bool>(item.valueText), counted) << item.name;
        EXPECT_EQ(static_cast<bool>(item.onValueInput), counted) << item.name;
        EXPECT_EQ(static_cast<bool>(item.onKeyChanged), item.name == "老板键") << item.name;
    }
}

}  // namespace
}  // namespace quillon
