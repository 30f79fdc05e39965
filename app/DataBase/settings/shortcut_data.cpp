#include "app/DataBase/settings/shortcut_data.h"

#include <QKeyEvent>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include "app/DataBase/settings/key_code.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/chart_key_topics.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/user_default.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/text_format.h"
#include "app/generated/own_texts.h"
#include "app/packages/global_shortcuts/global_shortcuts.h"
#include "app/packages/multi_window/multi_window.h"
#include "app/packages/platform/target_platform.h"
#include "app/packages/window_size/window_size_utils.h"
#include "engine/core/ports.h"

namespace quillon {

namespace {

namespace kc = key_code;

// What a row does when its key is pressed.
enum class Effect {
    // Nothing here (the quote switch row documents keys the dispatcher handles itself; the
    // boss key acts through its system-wide registration).
    none,
    post,
    closePanel,
    toggleFullScreen,
    capture,
    // Posts "onCreateDrawTool" with the drawing kind's type byte.
    drawTool,
    scrollLeft,
    scrollRight,
    bossKey,
};

struct Row {
    std::string_view name;
    ShortcutKey key;
    Effect effect;
    const Topic<void>* notification = nullptr;
    // The drawing kind's position in the drawing enumeration (its record type byte).
    int drawingType = 0;
    bool editable = true;
    bool repeat = false;
    // Defaults that differ by system: macOS first, then every system but Windows.
    std::optional<ShortcutKey> macKey = std::nullopt;
    std::optional<ShortcutKey> nonWindowsKey = std::nullopt;
    // The name as the window's language writes it, where the tables hold one; the stored table
    // keeps `name`.
    QString (*shown)() = nullptr;
};

constexpr ShortcutKey plain(int code) {
    return {.key = code};
}
constexpr ShortcutKey ctrl(int code) {
    return {.key = code, .control = true};
}
constexpr ShortcutKey alt(int code) {
    return {.key = code, .alt = true};
}
constexpr ShortcutKey none{};

constexpr Row drawTool(std::string_view name, ShortcutKey key, int type, QString (*shown)()) {
    return {
        .name = name, .key = key, .effect = Effect::drawTool, .drawingType = type, .shown = shown};
}

constexpr std::array kTable{
    Row{.name = "关闭弹窗/退出全屏",
        .key = plain(kc::kEscape),
        .effect = Effect::closePanel,
        .editable = false,
        .shown = [] { return Own().shortcutClosePopup(); }},
    Row{.name = "切换顶部报价",
        .key = plain(kc::kCtrlDigits),
        .effect = Effect::none,
        .editable = false,
        .shown = [] { return S().shortcut1(); }},
    Row{.name = "选中绘图删除",
        .key = plain(kc::kDelete),
        .effect = Effect::post,
        .notification = &topics::kDeleteSelectTool,
        .editable = false,
        .nonWindowsKey = plain(kc::kBackspace),
        .shown = [] { return Own().shortcutDeleteDrawing(); }},
    Row{.name = "选中绘图撤销更改",
        .key = none,
        .effect = Effect::post,
        .notification = &topics::kRecoverSelectTool,
        .shown = [] { return Own().shortcutUndoDrawing(); }},
    Row{.name = ShortcutData::kBossKeyName,
        .key = none,
        .effect = Effect::bossKey,
        .shown = [] { return Own().shortcutBossKey(); }},
    Row{.name = "切换全屏",
        .key = plain(kc::kF11),
        .effect = Effect::toggleFullScreen,
        .macKey = none,
        .shown = [] { return S().toggleFullScreen(); }},
    Row{.name = "临时隐藏主图指标",
        .key = plain(kc::kSpace),
        .effect = Effect::post,
        .notification = &topics::kTempVisIndicator,
        .shown = [] { return Own().shortcutHideMainIndicators(); }},
    Row{.name = "切换选中图表全屏",
        .key = ctrl(kc::kDigit0),
        .effect = Effect::post,
        .notification = &topics::kChartMax,
        .shown = [] { return Own().shortcutChartFullScreen(); }},
    Row{.name = "缩小图表比例",
        .key = plain(kc::kDown),
        .effect = Effect::post,
        .notification = &topics::kChartZoomOut,
        .repeat = true,
        .shown = [] { return Own().shortcutZoomOut(); }},
    Row{.name = "放大图表比例",
        .key = plain(kc::kUp),
        .effect = Effect::post,
        .notification = &topics::kChartZoomIn,
        .repeat = true,
        .shown = [] { return Own().shortcutZoomIn(); }},
    Row{.name = "向左滑动K线?根",
        .key = plain(kc::kLeft),
        .effect = Effect::scrollLeft,
        .notification = &topics::kChartMoveLeft,
        .shown = [] { return Own().shortcutScrollLeft(); }},
    Row{.name = "向右滑动K线?根",
        .key = plain(kc::kRight),
        .effect = Effect::scrollRight,
        .notification = &topics::kChartMoveRight,
        .shown = [] { return Own().shortcutScrollRight(); }},
    Row{.name = "拷贝图表信息到粘贴板",
        .key = alt(67),
        .effect = Effect::post,
        .notification = &topics::kCopyChartInfo,
        .shown = [] { return Own().shortcutCopyChartInfo(); }},
    Row{.name = "截图",
        .key = alt(65),
        .effect = Effect::capture,
        .macKey = none,
        .shown = [] { return S().captureScreen(); }},
    drawTool("添加水平线", ctrl(65), 1, [] { return S().shortcut11(); }),
    drawTool("添加竖直线", ctrl(66), 2, [] { return S().shortcut12(); }),
    drawTool("添加射线", ctrl(67), 3, [] { return S().shortcut13(); }),
    drawTool("添加趋势线", ctrl(68), 4, [] { return S().shortcut14(); }),
    drawTool("添加折线", ctrl(69), 5, [] { return S().shortcut15(); }),
    drawTool("添加平行通道", ctrl(70), 6, [] { return S().shortcut16(); }),
    drawTool("添加多边形", ctrl(71), 7, [] { return S().shortcut17(); }),
    drawTool("添加圆形", ctrl(72), 8, [] { return S().shortcut18(); }),
    drawTool("添加矩形", ctrl(73), 9, [] { return S().shortcut19(); }),
    drawTool("添加无边矩形", ctrl(74), 10, [] { return S().shortcut20(); }),
    drawTool("添加日期范围", ctrl(75), 11, [] { return S().shortcut21(); }),
    drawTool("添加价格范围", ctrl(76), 12, [] { return S().shortcut22(); }),
    drawTool("添加日期和价格范围", ctrl(77), 13, [] { return S().shortcut23(); }),
    drawTool("添加黄金分割线", ctrl(78), 14, [] { return S().shortcut24(); }),
    drawTool("添加甘氏扇形", ctrl(79), 15, [] { return S().shortcut25(); }),
    drawTool("添加左箭头", ctrl(80), 16, [] { return S().shortcut26(); }),
    drawTool("添加上箭头", ctrl(81), 17, [] { return S().shortcut27(); }),
    drawTool("添加右箭头", ctrl(82), 18, [] { return S().shortcut28(); }),
    drawTool("添加下箭头", ctrl(83), 19, [] { return S().shortcut29(); }),
    drawTool("添加标记", ctrl(84), 20, [] { return S().shortcut30(); }),
    drawTool("添加文本", ctrl(85), 21, [] { return S().shortcut31(); }),
    drawTool("添加固定文本", ctrl(86), 22, [] { return S().shortcut32(); }),
    drawTool("添加笔记", ctrl(87), 23, [] { return S().shortcut33(); }),
    drawTool("添加固定笔记", ctrl(88), 24, [] { return S().shortcut34(); }),
    drawTool("添加价格标签", ctrl(89), 25, [] { return S().shortcut35(); }),
    drawTool("添加多头", ctrl(90), 26, [] { return S().shortcut36(); }),
    drawTool("添加空头", none, 27, [] { return S().shortcut37(); }),
    drawTool("添加行情预测", none, 29, [] { return S().shortcut39(); }),
    drawTool("添加荧光画笔", none, 30, [] { return S().shortcut40(); }),
    drawTool("添加百分比线", none, 31, [] { return Own().shortcutAddPercentLine(); }),
    // The chart keys beyond the first table come last, so that stored tables keep their order.
    Row{.name = "跳到第一根K线",
        .key = plain(kc::kHome),
        .effect = Effect::post,
        .notification = &topics::kChartJumpFirst,
        .shown = [] { return Own().shortcutJumpFirst(); }},
    Row{.name = "跳到最后一根K线",
        .key = plain(kc::kEnd),
        .effect = Effect::post,
        .notification = &topics::kChartJumpLast,
        .shown = [] { return Own().shortcutJumpLast(); }},
    // The main row's "+" key, shifted or not (layouts differ).
    Row{.name = "放大图表比例(+)",
        .key = plain(kc::kEqualPlus),
        .effect = Effect::post,
        .notification = &topics::kChartZoomIn,
        .repeat = true,
        .shown = [] { return Own().shortcutZoomInPlus(); }},
    Row{.name = "放大图表比例(小键盘+)",
        .key = plain(kc::kKeypadAdd),
        .effect = Effect::post,
        .notification = &topics::kChartZoomIn,
        .repeat = true,
        .shown = [] { return Own().shortcutZoomInKeypad(); }},
    Row{.name = "缩小图表比例(-)",
        .key = plain(kc::kMinus),
        .effect = Effect::post,
        .notification = &topics::kChartZoomOut,
        .repeat = true,
        .shown = [] { return Own().shortcutZoomOutMinus(); }},
    Row{.name = "缩小图表比例(小键盘-)",
        .key = plain(kc::kKeypadSubtract),
        .effect = Effect::post,
        .notification = &topics::kChartZoomOut,
        .repeat = true,
        .shown = [] { return Own().shortcutZoomOutKeypad(); }},
};
static_assert(kTable.size() == 50);

// Linux desktops take the Windows keys and the Windows hot key.
bool windowsBranch(const TargetPlatform& platform) {
    return platform.isWindows() || platform.isLinux();
}

ShortcutKey defaultKeyOf(const Row& row) {
    const TargetPlatform& platform = TargetPlatform::GetInstance();
    if (platform.isMacOS() && row.macKey) return *row.macKey;
    if (!windowsBranch(platform) && row.nonWindowsKey) return *row.nonWindowsKey;
    return row.key;
}

// The bar count of the arrow-scroll rows: an integer from 1 to 50; anything else that is an
// integer gets the range reminder, and a text that is not one changes nothing.
void setScrollCount(IntSetting& count, const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    if (first == std::string::npos) return;
    const std::string_view digits(text.data() + first, last - first + 1);
    long long number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (end != digits.data() + digits.size()) return;
    if (error == std::errc::result_out_of_range ||
        (error == std::errc{} && (number < 1 || number > 50))) {
        GlobalDialogs::ShowError(Own().shortcutScrollRange().toStdString());
        return;
    }
    if (error != std::errc{}) return;
    SettingData& settings = SettingData::GetInstance();
    settings.scrollKLine.setValue(true);
    count.setValue(static_cast<std::int64_t>(number));
}

// The Windows hot-key flag: only the first set modifier counts, alt before control before shift.
int hotKeyModifier(const ShortcutKey& key) {
    if (key.alt) return 1;
    if (key.control) return 2;
    if (key.shift) return 4;
    return 0;
}

std::vector<std::string> globalShortcutModifiers(const ShortcutKey& key) {
    if (key.alt) return {"option"};
    if (key.control) return {"control"};
    if (key.shift) return {"shift"};
    return {};
}

void unregisterBossKey() {
    const TargetPlatform& platform = TargetPlatform::GetInstance();
    if (windowsBranch(platform)) {
        window_size::unregisterHotKey();
    } else if (platform.isMacOS()) {
        GlobalShortcuts::unregister();
    }
}

void applyBossKey(ShortcutItem& item) {
    const TargetPlatform& platform = TargetPlatform::GetInstance();
    if (!windowsBranch(platform) && !platform.isMacOS()) return;
    if (item.key.key == 0) {
        unregisterBossKey();
        return;
    }
    if (windowsBranch(platform)) {
        window_size::registerHotKey(hotKeyModifier(item.key), static_cast<int>(item.key.key));
        return;
    }
    const std::string name = keyName(item.key.key).value_or("");
    GlobalShortcuts::registerShortcut(name, globalShortcutModifiers(item.key),
                                      &ShortcutData::onMacKeyCombo)
        .then([name](const engine::Result<std::optional<bool>>& answer) {
            if (!answer.ok() || answer.value() != std::optional<bool>(true))
                LogUtils::e(fmt::format("shortcuts: the boss key \"{}\" was not registered", name));
        });
}

ShortcutItem makeItem(const Row& row) {
    ShortcutItem item;
    item.name = std::string(row.name);
    item.defaultKey = defaultKeyOf(row);
    item.editable = row.editable;
    item.repeat = row.repeat;
    const Topic<void>* notification = row.notification;
    switch (row.effect) {
        case Effect::none:
            item.action = [] {};
            break;
        case Effect::post:
            item.action = [notification] {
                if (notification) post(*notification);
            };
            break;
        case Effect::closePanel:
            item.action = [] {
                post(topics::kClosePanel, false);
                SettingData::GetInstance().fullScreen.setValue(false);
            };
            break;
        case Effect::toggleFullScreen:
            item.action = [] { SettingData::GetInstance().fullScreen.contrary(); };
            break;
        case Effect::capture:
            item.action = [] { GlobalProcesses::capture(); };
            break;
        case Effect::drawTool:
            item.action = [type = row.drawingType] { post(topics::kCreateDrawTool, type); };
            break;
        case Effect::scrollLeft:
        case Effect::scrollRight: {
            const bool left = row.effect == Effect::scrollLeft;
            item.action = [notification] {
                if (notification) post(*notification);
            };
            const auto count = [left]() -> IntSetting& {
                SettingData& settings = SettingData::GetInstance();
                return left ? settings.leftCount : settings.rightCount;
            };
            item.valueText = [count] { return std::to_string(count().get()); };
            item.onValueInput = [count](const std::string& text) { setScrollCount(count(), text); };
            break;
        }
        case Effect::bossKey:
            item.action = [] {};
            item.onKeyChanged = applyBossKey;
            item.onKeyDeleted = [](ShortcutItem&) { unregisterBossKey(); };
            break;
    }
    return item;
}

// "+" is one key whether a layout gives it with Shift (the shifted "=") or without: the Shift
// that makes it is no modifier of the shortcut.
Qt::KeyboardModifiers heldModifiers(const QKeyEvent& event) {
    Qt::KeyboardModifiers mods = event.modifiers();
    if (event.key() == Qt::Key_Plus) mods &= ~Qt::ShiftModifier;
    return mods;
}

// X11 keysyms and Windows virtual keys of the right-hand Shift, Control and Alt keys.
bool isRightModifier(const QKeyEvent& event) {
    constexpr std::array<quint32, 7> kRight{0xffe2, 0xffe4, 0xffea, 0xfe03, 161, 163, 165};
    return std::find(kRight.begin(), kRight.end(), event.nativeVirtualKey()) != kRight.end();
}

}  // namespace

ShortcutData::ShortcutData() {
    setDefault();
}

void ShortcutData::setDefault() {
    items.clear();
    items.reserve(kTable.size());
    for (const Row& row : kTable)
        items.push_back(makeItem(row));
    for (ShortcutItem& item : items)
        item.setDefault();
}

ShortcutItem* ShortcutData::getShortcutItemByName(std::string_view name) {
    const auto it = std::find_if(items.begin(), items.end(),
                                 [&](const ShortcutItem& item) { return item.name == name; });
    return it == items.end() ? nullptr : &*it;
}

QString ShortcutData::shownName(std::string_view name) {
    const auto row =
        std::find_if(kTable.begin(), kTable.end(), [&](const Row& r) { return r.name == name; });
    if (row != kTable.end() && row->shown) return row->shown();
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

QString ShortcutData::shownKeyLabel(const ShortcutKey& key) {
    if (key.key == 0) return S().businessModify_title_7();
    QString label = QString::fromStdString(ShortcutItem::keyLabel(key));
    static constexpr std::pair<int, QString (*)()> kShownKeys[] = {
        {kc::kSpace, [] { return Own().keySpace(); }}, {kc::kLeft, [] { return Own().keyLeft(); }},
        {kc::kRight, [] { return Own().keyRight(); }}, {kc::kUp, [] { return Own().keyUp(); }},
        {kc::kDown, [] { return Own().keyDown(); }},
    };
    for (const auto& [code, shown] : kShownKeys) {
        const std::optional<std::string> stored = keyName(code);
        if (key.key != code || !stored) continue;
        // The key's name ends the label, after any modifier.
        label.chop(QString::fromStdString(*stored).size());
        label += shown();
    }
    return label;
}

nlohmann::ordered_json ShortcutData::toJson() const {
    nlohmann::ordered_json table = nlohmann::ordered_json::object();
    for (const ShortcutItem& item : items)
        item.write(table);
    return table;
}

void ShortcutData::saveToLocal() const {
    UserDefault::SetStringForKey(kStoreKey, toJson().dump());
}

void ShortcutData::loadDataFromLocal() {
    const std::string text = UserDefault::GetStringForKey(kStoreKey);
    if (text.empty()) return;
    const auto table = nlohmann::ordered_json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!table.is_object()) {
        LogUtils::e(fmt::format("shortcuts: \"{}\" is not a JSON object; the keys stay as they are",
                                kStoreKey));
        return;
    }
    for (ShortcutItem& item : items)
        item.read(table);
    init();
}

void ShortcutData::init() {
    const TargetPlatform& platform = TargetPlatform::GetInstance();
    const bool registers =
        platform.isMacOS() || (windowsBranch(platform) && MultiWindow::IsMainWindow());
    if (!registers) return;
    if (ShortcutItem* boss = getShortcutItemByName(kBossKeyName); boss && boss->onKeyChanged)
        boss->onKeyChanged(*boss);
}

bool ShortcutData::isCanEditKey(const ShortcutItem& item) const {
    if (!item.editKey) return false;
    const ShortcutKey& edit = *item.editKey;
    const bool digit = edit.key >= kc::kDigit1 && edit.key <= kc::kDigit9;
    // The dispatcher turns Ctrl+1..9 into a chart switch before any item sees it.
    const bool chartSwitch = edit.control && !edit.shift && !edit.alt;
    if (digit && (!edit.hasModifier() || chartSwitch)) {
        GlobalDialogs::ShowInfo(
            intl::formatText(Own().shortcutDigitsTaken(), {S().shortcut1()}).toStdString(),
            /*bRemind=*/false);
        return false;
    }
    return true;
}

ShortcutItem* ShortcutData::getSameKeyItem(const ShortcutItem& item) {
    if (!item.editKey || item.editKey->key == 0) return nullptr;
    const ShortcutKey& wanted = *item.editKey;
    const auto it = std::find_if(items.begin(), items.end(), [&](const ShortcutItem& other) {
        return &other != &item && other.key == wanted;
    });
    return it == items.end() ? nullptr : &*it;
}

void ShortcutData::commitEdit(ShortcutItem& item, const TakeOverQuestion& askTakeOver) {
    if (!item.editKey) return;
    if (item.editKey->key == 0 || !isCanEditKey(item)) {
        item.clearEditKey();
        return;
    }
    ShortcutItem* other = getSameKeyItem(item);
    if (!other) {
        item.applyEditKey();
        return;
    }
    if (!askTakeOver) {
        item.clearEditKey();
        return;
    }
    // The answer may come after the table was rebuilt: find both items again by name.
    askTakeOver(*other, [this, name = item.name, otherName = other->name](bool takeOver) {
        ShortcutItem* editing = getShortcutItemByName(name);
        if (!editing || !editing->editKey) return;
        if (!takeOver) {
            editing->clearEditKey();
            return;
        }
        editing->applyEditKey();
        if (ShortcutItem* previous = getShortcutItemByName(otherName)) previous->delete_();
    });
}

int ShortcutData::GetKeyCode(const QKeyEvent& event) {
    const TargetPlatform& platform = TargetPlatform::GetInstance();
    if (!platform.isDesktop()) return kc::kNone;
    const int code = kc::fromQtKey(event.key(), event.modifiers(), windowsBranch(platform),
                                   isRightModifier(event));
    // macOS knows only the keys of its translation table.
    if (platform.isMacOS() && kc::toMacKeyCode(code) < 0) return kc::kUnknownMac;
    return code;
}

int ShortcutData::translateKey(int macKeyCode) {
    return kc::fromMacKeyCode(macKeyCode);
}

void ShortcutData::onKeyEvent(const QKeyEvent& event) {
    const int code = GetKeyCode(event);
    const Qt::KeyboardModifiers mods = heldModifiers(event);
    const bool control = mods.testFlag(Qt::ControlModifier);
    const bool shift = mods.testFlag(Qt::ShiftModifier);
    const bool alt = mods.testFlag(Qt::AltModifier);
    if (event.type() == QEvent::KeyRelease) {
        // X11 sends a release before every auto-repeated press; only the last one is real.
        if (event.isAutoRepeat()) return;
        onKeyReleased(code, control, shift, alt);
    } else if (event.type() == QEvent::KeyPress && event.isAutoRepeat()) {
        onKeyRepeated(code, control, shift, alt);
    }
}

bool ShortcutData::isChartSwitch(int code, bool control, bool shift, bool alt) {
    return control && !alt && !shift && code >= kc::kDigit1 && code <= kc::kDigit9;
}

const ShortcutItem* ShortcutData::releasedItem(int code, bool control, bool shift, bool alt) const {
    if (code <= 0) return nullptr;
    std::function<bool(const ShortcutKey&)> matches;
    if (control && !alt && !shift) {
        matches = [](const ShortcutKey& k) { return k.control; };
    } else if (shift) {
        matches = [](const ShortcutKey& k) { return k.shift; };
    } else if (alt) {
        matches = [](const ShortcutKey& k) { return k.alt; };
    } else {
        matches = [](const ShortcutKey& k) { return !k.hasModifier(); };
    }
    const auto it = std::find_if(items.begin(), items.end(), [&](const ShortcutItem& item) {
        return item.key.key == code && matches(item.key);
    });
    return it == items.end() ? nullptr : &*it;
}

bool ShortcutData::bindsKey(const QKeyEvent& event) const {
    const int code = GetKeyCode(event);
    const Qt::KeyboardModifiers mods = heldModifiers(event);
    const bool control = mods.testFlag(Qt::ControlModifier);
    const bool shift = mods.testFlag(Qt::ShiftModifier);
    const bool alt = mods.testFlag(Qt::AltModifier);
    return isChartSwitch(code, control, shift, alt) || releasedItem(code, control, shift, alt);
}

void ShortcutData::onKeyReleased(int code, bool control, bool shift, bool alt) {
    if (isChartSwitch(code, control, shift, alt)) {
        post(topics::kChartSwitch, code - kc::kDigit1);
        return;
    }
    if (!control && !shift && !alt && code == kc::kEnter) {
        if (auto* charts = engine::PortRegistry::current().require<ChartEnterKey>())
            charts->onKeyEnterCall();
    }
    const ShortcutItem* item = releasedItem(code, control, shift, alt);
    if (item && item->action) item->action();
}

void ShortcutData::onKeyRepeated(int code, bool control, bool shift, bool alt) {
    if (code <= 0) return;
    const auto it = std::find_if(items.begin(), items.end(), [&](const ShortcutItem& item) {
        return item.repeat && item.key.key == code && item.key.sameModifiers(control, shift, alt);
    });
    if (it != items.end() && it->action) it->action();
}

void ShortcutData::onMacKeyCombo() {
    const auto result = MultiWindow::switchVisible();
    if (!result.ok())
        LogUtils::e(fmt::format("shortcuts: the windows could not be toggled: {}",
                                result.failure().message));
}

}  // namespace quillon
