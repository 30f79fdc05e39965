/*
 * Keeps the search and the single running key capture of the shortcut editor over a table it does
 * not own. A capture starts at a row, takes key releases until one commits, and ends once the
 * table has settled the edit, possibly after a question answered later. The edited item and the
 * search results are held as names and looked up at each use, so they survive a rebuilt table.
 */
#include "app/PCUI/settings/shortcut_editor_state.h"

#include "app/DataBase/settings/key_code.h"

namespace quillon {

namespace {

// Returns a view into the caller's text, so it must not outlive it; text of blanks alone gives an
// empty view.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace

// Only a reference to the table is kept, so the table must outlive this object.
ShortcutEditorState::ShortcutEditorState(ShortcutData& table, std::function<void()> refuseTab,
                                         TakeOverQuestion askTakeOver)
    : table_(table), refuseTab_(std::move(refuseTab)), askTakeOver_(std::move(askTakeOver)) {}

// Ends the capture first, since the edited row may drop out of the new list. Blank text brings
// back the whole table.
void ShortcutEditorState::onSearchText(std::string_view text) {
    endCapture();
    searchText_ = std::string(trimmed(text));
    filtered_.clear();
    if (!searchText_.empty()) {
        // The user types what the list shows: the name in the window's language.
        const QString wanted = QString::fromStdString(searchText_);
        for (const ShortcutItem& item : table_.items)
            if (item.name.find(searchText_) != std::string::npos ||
                ShortcutData::shownName(item.name).contains(wanted, Qt::CaseInsensitive))
                filtered_.push_back(item.name);
    }
    ++listIdentity_;
}

std::vector<ShortcutItem*> ShortcutEditorState::getList() {
    std::vector<ShortcutItem*> list;
    if (searchText_.empty()) {
        for (ShortcutItem& item : table_.items)
            list.push_back(&item);
        return list;
    }
    // Names that the table no longer has are skipped.
    for (const std::string& name : filtered_)
        if (ShortcutItem* item = table_.getShortcutItemByName(name)) list.push_back(item);
    return list;
}

ShortcutItem* ShortcutEditorState::editingItem() {
    return editing_ ? table_.getShortcutItemByName(*editing_) : nullptr;
}

void ShortcutEditorState::beginCapture(std::string_view name) {
    ShortcutItem* item = table_.getShortcutItemByName(name);
    // Returning here leaves a capture on another row running.
    if (!item || !item->editable) return;
    // A capture moved to another row leaves the first row's key as it was.
    if (ShortcutItem* previous = editingItem(); previous && previous != item)
        previous->clearEditKey();
    item->beginEdit();
    editing_ = item->name;
}

void ShortcutEditorState::onSearchTapped() {
    endCapture();
}

void ShortcutEditorState::endCapture() {
    // Must come before the reset, as editingItem finds the item through editing_.
    if (ShortcutItem* item = editingItem()) item->clearEditKey();
    editing_.reset();
}

// Without a capture only Tab has an effect, and only when a refusal callback is set. During one,
// the item decides what the key means.
ShortcutEditorState::KeyOutcome ShortcutEditorState::onKeyUp(int code, bool control, bool shift,
                                                             bool alt) {
    ShortcutItem* item = editingItem();
    if (!item) {
        if (code == key_code::kTab && refuseTab_) {
            refuseTab_();
            return KeyOutcome::refusedTab;
        }
        return KeyOutcome::ignored;
    }
    switch (item->captureKey(code, control, shift, alt)) {
        case ShortcutItem::Capture::refusedTab:
            if (refuseTab_) refuseTab_();
            return KeyOutcome::refusedTab;
        case ShortcutItem::Capture::ignored:
            return KeyOutcome::ignored;
        case ShortcutItem::Capture::taken:
            return KeyOutcome::edited;
        case ShortcutItem::Capture::commit:
            break;
    }
    // The capture ends when the question is answered; until then the row shows the edit.
    const std::string name = item->name;
    table_.commitEdit(*item, [this, name](ShortcutItem& other, std::function<void(bool)> answer) {
        if (!askTakeOver_) {
            // With nobody to ask, the other item keeps its key.
            answer(false);
            return;
        }
        // The editor may close while the question is open; the table still takes the answer.
        askTakeOver_(other, [self = token_.ref(), name, answer = std::move(answer)](bool takeOver) {
            answer(takeOver);
            // A late answer ends only its own capture: if the user has moved from row A to row B
            // meanwhile, the answer for A leaves B's capture alone.
            if (ShortcutEditorState* state = self.get(); state && state->editing_ == name)
                state->editing_.reset();
        });
    });
    // Without a conflict question the edit is settled at once.
    if (ShortcutItem* still = table_.getShortcutItemByName(name); !still || !still->editKey)
        editing_.reset();
    return KeyOutcome::confirmed;
}

void ShortcutEditorState::clearKey(std::string_view name) {
    ShortcutItem* item = table_.getShortcutItemByName(name);
    if (!item || !item->editable) return;
    item->delete_();
}

// Pointers from an earlier getList must not be used after this. A running search is filtered again
// over the restored items.
void ShortcutEditorState::restoreDefaults() {
    editing_.reset();
    table_.setDefault();
    table_.init();
    if (!searchText_.empty()) {
        const std::string text = searchText_;
        onSearchText(text);
    }
}

void ShortcutEditorState::close() {
    // Dropped before the save, so no unconfirmed edit is pending when the table is written.
    endCapture();
    table_.saveToLocal();
}

}  // namespace quillon
