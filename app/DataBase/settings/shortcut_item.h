#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "app/DataBase/settings/shortcut_key.h"

namespace quillon {

// One keyboard action of the window: its title (also its member name in the stored table), its
// default and current keys, the key being entered in the shortcut editor and what it does.
class ShortcutItem {
  public:
    // What a key released in the editor did to the edit.
    enum class Capture {
        // editKey took the key.
        taken,
        // Enter: the editor commits the edit.
        commit,
        // Tab cannot be a shortcut; the editor shows the refusal.
        refusedTab,
        // A modifier key alone, or the item is not being edited.
        ignored,
    };

    std::string name;
    ShortcutKey defaultKey;
    ShortcutKey key;
    // Set while the item is being edited.
    std::optional<ShortcutKey> editKey;
    std::function<void()> action;
    std::function<void(ShortcutItem&)> onKeyChanged;
    std::function<void(ShortcutItem&)> onKeyDeleted;
    bool editable = false;
    // The editor's input for the number a "?" in the name stands for.
    std::function<void(const std::string&)> onValueInput;
    std::function<std::string()> valueText;
    // The action also runs while the key is held.
    bool repeat = false;

    void setDefault() { key = defaultKey; }
    // Takes the current key from the stored table's member under the name, when there is one.
    // A malformed member is logged and the current key kept.
    void read(const nlohmann::ordered_json& table);
    void write(nlohmann::ordered_json& table) const;

    // Starts an edit with no key yet.
    void beginEdit() { editKey = ShortcutKey{}; }
    void applyEditKey();
    void clearEditKey() { editKey.reset(); }
    // Clears the current key ("delete" is a C++ word).
    void delete_();

    // One key released while the item is being edited. An edited key keeps at most one
    // modifier: control before alt before shift.
    Capture captureKey(int code, bool control, bool shift, bool alt);

    // Label of a key as the editor and the table show it, on the current window's system.
    static std::string keyLabel(const ShortcutKey& key);
    std::string getEditText() const;
};

}  // namespace quillon
