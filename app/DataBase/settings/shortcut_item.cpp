#include "app/DataBase/settings/shortcut_item.h"

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include "app/DataBase/settings/key_code.h"
#include "app/PCData/log_utils.h"
#include "app/packages/platform/target_platform.h"

namespace quillon {

void ShortcutItem::read(const nlohmann::ordered_json& table) {
    const auto member = table.find(name);
    if (member == table.end()) return;
    if (const auto stored = ShortcutKey::fromJson(*member)) {
        key = *stored;
    } else {
        LogUtils::e(fmt::format("shortcuts: stored key of \"{}\" is malformed ({}); kept {}", name,
                                member->dump(), key.toJson().dump()));
    }
}

void ShortcutItem::write(nlohmann::ordered_json& table) const {
    table[name] = key.toJson();
}

void ShortcutItem::applyEditKey() {
    if (!editKey) return;
    key = *editKey;
    editKey.reset();
    if (onKeyChanged) onKeyChanged(*this);
}

void ShortcutItem::delete_() {
    key.clear();
    if (onKeyDeleted) onKeyDeleted(*this);
}

ShortcutItem::Capture ShortcutItem::captureKey(int code, bool control, bool shift, bool alt) {
    if (!editKey) return Capture::ignored;
    if (code == key_code::kTab) return Capture::refusedTab;
    if (code == key_code::kEnter || code == key_code::kKeypadEnter) return Capture::commit;
    if (key_code::isModifierKey(code)) return Capture::ignored;
    ShortcutKey edited;
    edited.key = code;
    if (control) {
        edited.control = true;
    } else if (alt) {
        edited.alt = true;
    } else if (shift) {
        edited.shift = true;
    }
    editKey = edited;
    return Capture::taken;
}

std::string ShortcutItem::keyLabel(const ShortcutKey& key) {
    return quillon::keyLabel(key, TargetPlatform::GetInstance().isMacOS());
}

std::string ShortcutItem::getEditText() const {
    if (!editKey || editKey->key == 0) return "请按下快捷键，Enter确认";
    return keyLabel(*editKey);
}

}  // namespace quillon
