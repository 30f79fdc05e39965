#include "app/DataBase/settings/shortcut_key.h"

#include <algorithm>
#include <array>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quillon {

namespace {

struct KeyNameRow {
    std::int64_t code;
    std::string_view name;
};

// Codes whose names are not simply a run of letters, digits, F-keys or keypad digits.
constexpr std::array kKeyNames{
    KeyNameRow{13, "Enter"},
    KeyNameRow{46, "Delete"},
    KeyNameRow{27, "Escape"},
    KeyNameRow{259, "Backspace"},
    // Windows' own code of the same key.
    KeyNameRow{8, "Backspace"},
    KeyNameRow{9, "Tab"},
    KeyNameRow{32, "空格"},
    KeyNameRow{186, ";"},
    KeyNameRow{222, "'"},
    KeyNameRow{188, ","},
    KeyNameRow{191, "/"},
    // The main row's "=" and "+" key, and its "-" key.
    KeyNameRow{187, "+"},
    KeyNameRow{189, "-"},
    KeyNameRow{36, "Home"},
    KeyNameRow{35, "End"},
    KeyNameRow{39, "方向键右"},
    KeyNameRow{37, "方向键左"},
    KeyNameRow{40, "方向键下"},
    KeyNameRow{38, "方向键上"},
    KeyNameRow{111, "Numpad Divide"},
    KeyNameRow{106, "Numpad Multiply"},
    KeyNameRow{109, "Numpad Subtract"},
    KeyNameRow{107, "Numpad Add"},
    KeyNameRow{108, "Numpad Enter"},
    KeyNameRow{99999, "Ctrl + 1~9"},
};

// Runs of consecutive codes named by a prefix and a running character or number.
struct KeyNameRun {
    std::int64_t first;
    std::int64_t last;
    std::string_view prefix;
    // The name of the first code: a character ('A', '0') or, when 0, the number 1 / 0 below.
    char firstChar;
    int firstNumber;
};

constexpr std::array kKeyNameRuns{
    KeyNameRun{65, 90, "", 'A', 0},
    KeyNameRun{48, 57, "", '0', 0},
    KeyNameRun{112, 123, "F", 0, 1},
    KeyNameRun{96, 105, "Numpad ", 0, 0},
};

}  // namespace

nlohmann::ordered_json ShortcutKey::toJson() const {
    return {{"key", key}, {"control", control}, {"shift", shift}, {"alt", alt}};
}

std::optional<ShortcutKey> ShortcutKey::fromJson(const nlohmann::ordered_json& json) {
    if (!json.is_object()) return std::nullopt;
    const auto code = json.find("key");
    if (code == json.end() || !code->is_number_integer()) return std::nullopt;
    ShortcutKey result;
    result.key = code->get<std::int64_t>();
    for (auto [name, field] : {std::pair{"control", &result.control},
                               std::pair{"shift", &result.shift}, std::pair{"alt", &result.alt}}) {
        const auto it = json.find(name);
        if (it == json.end() || !it->is_boolean()) return std::nullopt;
        *field = it->get<bool>();
    }
    return result;
}

std::optional<std::string> keyName(std::int64_t code) {
    const auto row = std::find_if(kKeyNames.begin(), kKeyNames.end(),
                                  [&](const KeyNameRow& r) { return r.code == code; });
    if (row != kKeyNames.end()) return std::string(row->name);
    for (const KeyNameRun& run : kKeyNameRuns) {
        if (code < run.first || code > run.last) continue;
        const auto offset = code - run.first;
        if (run.firstChar != 0)
            return std::string(run.prefix) + static_cast<char>(run.firstChar + offset);
        return std::string(run.prefix) + std::to_string(run.firstNumber + offset);
    }
    return std::nullopt;
}

std::string keyLabel(const ShortcutKey& key, bool macOS) {
    if (key.key == 0) return "未设置";
    std::string label;
    if (key.control) {
        label = "Ctrl + ";
    } else if (key.shift) {
        label = "Shift + ";
    } else if (key.alt) {
        label = macOS ? "Option + " : "Alt + ";
    }
    if (const auto name = keyName(key.key)) label += *name;
    return label;
}

}  // namespace quillon
