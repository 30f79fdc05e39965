#pragma once

#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/DataBase/settings/shortcut_item.h"
#include "engine/core/singleton.h"

class QKeyEvent;

namespace quillon {

// The charts' side of the Enter key; the window's root installs it.
class ChartEnterKey {
  public:
    static constexpr const char* kPortName = "ChartEnterKey";
    virtual ~ChartEnterKey() = default;
    // Enter released without modifiers: the selected chart finishes a drawing in progress, or
    // else hands its instrument to the quote list.
    virtual void onKeyEnterCall() = 0;
};

// The window's keyboard-shortcut table: the 50 actions in table order, their keys, storage
// under the preference "shortcut8", the editor's operations, the boss key (a system-wide key
// that hides and shows the application) and the dispatch of the window's key events.
class ShortcutData : public engine::Singleton<ShortcutData> {
  public:
    static constexpr const char* kStoreKey = "shortcut8";
    static constexpr const char* kBossKeyName = "老板键";

    ShortcutData();
    ShortcutData(const ShortcutData&) = delete;
    ShortcutData& operator=(const ShortcutData&) = delete;

    // Rebuilds the table with every item on its default key.
    void setDefault();
    ShortcutItem* getShortcutItemByName(std::string_view name);
    // The name of the item called `name` as the editor shows it in the window's language.
    static QString shownName(std::string_view name);
    // The label of a key as the window's language writes it (the stored labels name a few keys
    // and a missing key in Chinese).
    static QString shownKeyLabel(const ShortcutKey& key);

    // The stored table: one member per item, in table order.
    nlohmann::ordered_json toJson() const;
    void saveToLocal() const;
    // Reads "shortcut8" and applies it; nothing changes when it is absent or unreadable.
    void loadDataFromLocal();
    // Applies the boss key where this system registers it.
    void init();

    // False (with a toast) when the edited key is a plain digit 1 to 9, which belongs to the
    // quote switch; false when the item is not being edited.
    bool isCanEditKey(const ShortcutItem& item) const;
    // The first other item whose current key equals the item's edited key.
    ShortcutItem* getSameKeyItem(const ShortcutItem& item);

    // The editor's Enter on an item being edited. When another item has the key, askTakeOver
    // is called with it and answers through its callback whether to move the key.
    using TakeOverQuestion =
        std::function<void(ShortcutItem& other, std::function<void(bool takeOver)> answer)>;
    void commitEdit(ShortcutItem& item, const TakeOverQuestion& askTakeOver);

    // The shortcut code of a raw key event on the current window's system (key_code.h).
    static int GetKeyCode(const QKeyEvent& event);
    // The code of a macOS virtual key code; -100 when it has none.
    static int translateKey(int macKeyCode);
    // Runs the action a key event stands for, if any.
    void onKeyEvent(const QKeyEvent& event);
    // Whether the release of this key, with the modifiers the event holds, runs an action: such
    // a key is a shortcut and no typed text.
    bool bindsKey(const QKeyEvent& event) const;
    // The macOS boss key: toggles the visibility of the application's windows.
    static void onMacKeyCombo();

    std::vector<ShortcutItem> items;

  private:
    static bool isChartSwitch(int code, bool control, bool shift, bool alt);
    const ShortcutItem* releasedItem(int code, bool control, bool shift, bool alt) const;
    void onKeyReleased(int code, bool control, bool shift, bool alt);
    void onKeyRepeated(int code, bool control, bool shift, bool alt);
};

}  // namespace quillon
