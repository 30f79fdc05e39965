#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/DataBase/settings/shortcut_data.h"
#include "app/PCData/live_ref.h"

namespace quillon {

// What the shortcut editor does with the table, apart from its widgets: the search, the capture
// of a new key for one item, its confirmation with the conflict question, clearing, restoring the
// defaults and the save at close. The editing item is held by name, since restoring the defaults
// rebuilds the table.
class ShortcutEditorState {
  public:
    // What a key released at the listener did.
    enum class KeyOutcome { ignored, refusedTab, edited, confirmed };

    // Asks whether the key may move from `other` to the edited item; `answer` may come later.
    using TakeOverQuestion = ShortcutData::TakeOverQuestion;

    ShortcutEditorState(ShortcutData& table, std::function<void()> refuseTab,
                        TakeOverQuestion askTakeOver);

    void onSearchText(std::string_view text);
    const std::string& searchText() const { return searchText_; }
    // The filtered items while searching, else the whole table; valid until the next change.
    std::vector<ShortcutItem*> getList();
    // Changes whenever the search changes, so the view starts again at its top.
    int listIdentity() const { return listIdentity_; }

    // A tap on an item's key box; nothing for an item that is not editable.
    void beginCapture(std::string_view name);
    // A tap on the search field drops the capture.
    void onSearchTapped();
    ShortcutItem* editingItem();
    bool capturing() { return editingItem() != nullptr; }
    // A key-up at the listener with its shortcut code and modifiers.
    KeyOutcome onKeyUp(int code, bool control, bool shift, bool alt);
    // The clear icon of an editable item.
    void clearKey(std::string_view name);
    void restoreDefaults();
    // The editor goes: drops a capture and writes the table.
    void close();

  private:
    void endCapture();

    ShortcutData& table_;
    std::function<void()> refuseTab_;
    TakeOverQuestion askTakeOver_;
    std::string searchText_;
    std::vector<std::string> filtered_;
    std::optional<std::string> editing_;
    int listIdentity_ = 0;
    LiveToken<ShortcutEditorState> token_{this};
};

}  // namespace quillon
