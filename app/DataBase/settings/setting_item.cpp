#include "app/DataBase/settings/setting_item.h"

#include <fmt/format.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "app/DataBase/settings/setting_data.h"
#include "app/PCData/log_utils.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/engine.h"

namespace quillon {

SettingKind kindOf(const SettingValue& value) {
    return static_cast<SettingKind>(value.index());
}

const char* kindName(SettingKind kind) {
    switch (kind) {
        case SettingKind::Bool:
            return "a boolean";
        case SettingKind::Int:
            return "an integer";
        case SettingKind::Real:
            return "a real";
        case SettingKind::Text:
            return "a text";
    }
    return "a value";
}

std::optional<SettingValue> settingValueFromJson(SettingKind kind,
                                                 const nlohmann::ordered_json& json) {
    switch (kind) {
        case SettingKind::Bool:
            if (json.is_boolean()) return SettingValue(json.get<bool>());
            break;
        case SettingKind::Int:
            if (json.is_number_unsigned()) {
                const auto v = json.get<std::uint64_t>();
                if (v <= static_cast<std::uint64_t>(INT64_MAX))
                    return SettingValue(static_cast<std::int64_t>(v));
            } else if (json.is_number_integer()) {
                return SettingValue(json.get<std::int64_t>());
            }
            break;
        case SettingKind::Real:
            if (json.is_number()) return SettingValue(json.get<double>());
            break;
        case SettingKind::Text:
            if (json.is_string()) return SettingValue(json.get<std::string>());
            break;
    }
    return std::nullopt;
}

nlohmann::ordered_json settingValueToJson(const SettingValue& value) {
    return std::visit([](const auto& v) { return nlohmann::ordered_json(v); }, value);
}

SettingItem::SettingItem(SettingRegistry& registry, std::string key, SettingValue initial)
    : key_(std::move(key)), value_(initial), default_(std::move(initial)) {
    call = [] {};
    registry.push_back(this);
}

void SettingItem::setDefault(SettingValue value, Callback callback) {
    value_ = value;
    default_ = std::move(value);
    call = callback ? std::move(callback) : Callback([] {});
}

bool SettingItem::accepts(const SettingValue& value, const char* what) const {
    if (kindOf(value) == kind()) return true;
    LogUtils::e(fmt::format("setting: {} of \"{}\" is {}, not {}; the value stays", what, key_,
                            kindName(kindOf(value)), kindName(kind())));
    return false;
}

void SettingItem::setValue(SettingValue newValue, bool notify) {
    // An integer where a real belongs is the same number.
    if (kind() == SettingKind::Real && kindOf(newValue) == SettingKind::Int)
        newValue = static_cast<double>(std::get<std::int64_t>(newValue));
    if (!accepts(newValue, "a change")) return;
    if (notify) {
        store(std::move(newValue));
        queueCallback();
        return;
    }
    value(std::move(newValue));
    if (!MultiWindow::IsMainWindow()) return;
    queueCallback();
    SettingData::GetInstance().saveToLocal();
}

void SettingItem::value(SettingValue newValue) {
    if (!accepts(newValue, "a value")) return;
    store(std::move(newValue));
    SettingNotify::notifyAll(*this);
}

void SettingItem::store(SettingValue newValue) {
    value_ = std::move(newValue);
}

void SettingItem::contrary() {
    if (const bool* b = std::get_if<bool>(&value_)) setValue(!*b);
}

void SettingItem::read(const nlohmann::ordered_json& map) {
    if (!map.is_object()) return;
    const auto it = map.find(key_);
    if (it == map.end() || it->is_null()) return;
    if (auto v = settingValueFromJson(kind(), *it)) {
        value_ = std::move(*v);
        return;
    }
    LogUtils::e(fmt::format("setting: stored \"{}\" holds {} ({}), not {}; the default is used",
                            key_, it->type_name(), it->dump(), kindName(kind())));
    value_ = default_;
}

void SettingItem::write(nlohmann::ordered_json& map) const {
    map[key_] = settingValueToJson(value_);
}

void SettingItem::queueCallback() const {
    engine::Engine* engine = engine::Engine::current();
    if (!engine) {
        LogUtils::e(fmt::format("setting: \"{}\" changed outside a window; no callback", key_));
        return;
    }
    // Runs after the current task, so several changes in a row are all stored first.
    engine->post([callback = call] {
        if (callback) callback();
    });
}

const SettingRegistry& SettingItem::sAllItem() {
    return SettingData::GetInstance().sAllItem;
}

SettingItem* SettingItem::getSettingItemByKey(std::string_view key) {
    const SettingRegistry& all = sAllItem();
    const auto it =
        std::find_if(all.begin(), all.end(), [&](const SettingItem* i) { return i->key() == key; });
    return it == all.end() ? nullptr : *it;
}

}  // namespace quillon
