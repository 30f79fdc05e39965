/*
 * Remembers the last confirmed settings of each indicator type in memory and in a JSON file, so
 * that a new indicator can start from them. loadDataFromLocal() brings the file into mapTemp, and
 * initSetting() answers from that map without touching the file. save() updates the map first and
 * then rereads, merges and rewrites the file.
 */
#include "app/UI/Indicator/IndicatorData/Setting/indicator_temp_data.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>

#include "app/PCData/global_files.h"
#include "app/PCData/log_utils.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_base.h"
#include "app/UI/Indicator/IndicatorData/indicator_base.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

// The position doubles as the key in the file, so renumbering the types would attach stored
// entries to other types.
std::string keyOf(IndicatorType type) {
    return std::to_string(position(type));
}

// An empty array passes too, since all_of is true when there is nothing to test.
bool isListOfObjects(const Json& value) {
    return value.is_array() &&
           std::all_of(value.begin(), value.end(), [](const Json& e) { return e.is_object(); });
}

// The file's object, or none when it is missing, empty or damaged (logged).
std::optional<Json> readStore() {
    const std::string text = GlobalFiles::GetFileString(IndicatorTempData::kFileName);
    if (text.empty()) return std::nullopt;
    // The false turns parse exceptions off. Damaged text then gives a discarded value, for which
    // is_object() is false, so it takes the same path as valid JSON of another kind.
    Json stored = Json::parse(text, nullptr, false);
    if (!stored.is_object()) {
        LogUtils::e(fmt::format("indicator settings: \"{}\" is not a JSON object; not loaded",
                                IndicatorTempData::kFileName));
        return std::nullopt;
    }
    return stored;
}

}  // namespace

bool IndicatorTempData::initSetting(IndicatorType type, IndicatorSettingBase& setting) const {
    const auto it = mapTemp.find(keyOf(type));
    if (it == mapTemp.end()) return false;
    setting.loadFromTemp(*it);
    return true;
}

void IndicatorTempData::save(const IndicatorBase& indicator) {
    if (const IndicatorSettingBase* setting = indicator.setting.get())
        save(indicator.type, *setting);
}

void IndicatorTempData::save(IndicatorType type, const IndicatorSettingBase& setting) {
    const std::string key = keyOf(type);
    // The map changes before the file is written, so initSetting() finds the new record even when
    // the write fails.
    mapTemp[key] = setting.save();
    unwritten_.insert(key);
    // What the file holds now (another window may have written since this one read it), with
    // this window's confirmed entries over it.
    Json merged = readStore().value_or(Json::object());
    // Only the unwritten keys go over the file's content. Laying the whole map over it could put
    // back entries loaded earlier that another window has since replaced.
    for (const std::string& k : unwritten_)
        merged[k] = mapTemp[k];
    if (saveToFile(merged.dump()))
        unwritten_.clear();
    else
        LogUtils::e(fmt::format("indicator settings: cannot write \"{}\"; kept for the next save",
                                kFileName));
}

bool IndicatorTempData::saveToFile(const std::string& text) {
    return GlobalFiles::SaveToFile(
        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), kFileName);
}

void IndicatorTempData::loadDataFromLocal() {
    const std::optional<Json> stored = readStore();
    if (!stored) return;
    for (const auto& [key, value] : stored->items()) {
        // A bad entry is skipped by itself; the others still load, and what the map held under
        // that key stays.
        if (!isListOfObjects(value)) {
            LogUtils::e(
                fmt::format("indicator settings: entry \"{}\" is not a list of line "
                            "records; skipped",
                            key));
            continue;
        }
        mapTemp[key] = value;
    }
}

}  // namespace quillon
