#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace quillon {

// A key combination of the shortcut table: a key code (key_code.h) and the three modifiers.
// Code 0 is no key.
struct ShortcutKey {
    std::int64_t key = 0;
    bool control = false;
    bool shift = false;
    bool alt = false;

    void clear() { *this = ShortcutKey{}; }
    bool hasModifier() const { return control || shift || alt; }
    bool sameModifiers(bool c, bool s, bool a) const {
        return control == c && shift == s && alt == a;
    }
    bool operator==(const ShortcutKey&) const = default;

    // The stored member {"key", "control", "shift", "alt"}.
    nlohmann::ordered_json toJson() const;
    // None when a field is missing or of another type.
    static std::optional<ShortcutKey> fromJson(const nlohmann::ordered_json& json);
};

// The name of a key code in labels and in the macOS boss key; none for codes without one.
std::optional<std::string> keyName(std::int64_t code);

// The label of a key: "未设置" for no key, else the modifier prefix and the key's name (the
// prefix alone when the code has no name). macOS names Alt "Option".
std::string keyLabel(const ShortcutKey& key, bool macOS);

}  // namespace quillon
