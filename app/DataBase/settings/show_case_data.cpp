#include "app/DataBase/settings/show_case_data.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include <algorithm>

#include "app/PCData/log_utils.h"
#include "app/PCData/user_default.h"
#include "engine/core/singleton.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kPreferenceKey = "showCase2";
constexpr ShowCaseType kSteps[] = {ShowCaseType::FutuOption, ShowCaseType::FutuSimulated,
                                   ShowCaseType::Unknow};

struct ShowCaseState : engine::Singleton<ShowCaseState> {
    std::map<ShowCaseType, bool> mapStep;
    std::map<ShowCaseType, AnchorKey> mapKey;
};

ShowCaseState& state() {
    return ShowCaseState::GetInstance();
}

}  // namespace

std::string toString(ShowCaseType type) {
    switch (type) {
        case ShowCaseType::FutuOption:
            return "ShowCaseType.FutuOption";
        case ShowCaseType::FutuSimulated:
            return "ShowCaseType.FutuSimulated";
        case ShowCaseType::Unknow:
            return "ShowCaseType.Unknow";
    }
    return "ShowCaseType.Unknow";
}

void ShowCaseData::Init() {
    auto& steps = state().mapStep;
    steps.clear();
    for (ShowCaseType t : kSteps)
        steps[t] = false;
    const std::string text = UserDefault::GetStringForKey(kPreferenceKey, "");
    if (text.empty()) return;
    const Json stored = Json::parse(text, nullptr, false);
    if (!stored.is_object()) {
        LogUtils::e(
            fmt::format("tour: \"{}\" is not a JSON object; no step is completed", kPreferenceKey));
        return;
    }
    for (ShowCaseType t : kSteps) {
        const auto it = stored.find(std::to_string(static_cast<int>(t)));
        if (it == stored.end()) continue;
        if (!it->is_boolean()) {
            LogUtils::e(
                fmt::format("tour: step {} holds {}, not a boolean", toString(t), it->dump()));
            continue;
        }
        steps[t] = it->get<bool>();
    }
}

AnchorKey ShowCaseData::getKeyByType() {
    AnchorKey key;
    state().mapKey.insert_or_assign(ShowCaseType::FutuOption, key);
    return key;
}

std::vector<AnchorKey> ShowCaseData::getUncompleteKeyByType(
    const std::vector<ShowCaseType>& types) {
    const auto& s = state();
    std::vector<AnchorKey> keys;
    for (ShowCaseType t : types) {
        const auto step = s.mapStep.find(t);
        const auto key = s.mapKey.find(t);
        if (step == s.mapStep.end() || step->second || key == s.mapKey.end()) continue;
        keys.push_back(key->second);
    }
    return keys;
}

void ShowCaseData::complete(const AnchorKey& key) {
    auto& s = state();
    const auto found = std::find_if(s.mapKey.begin(), s.mapKey.end(),
                                    [&](const auto& entry) { return entry.second == key; });
    if (found == s.mapKey.end()) return;
    s.mapStep[found->first] = true;
    Json flags = Json::object();
    for (const auto& [type, done] : s.mapStep)
        flags[std::to_string(static_cast<int>(type))] = done;
    UserDefault::SetStringForKey(kPreferenceKey, flags.dump());
}

QString ShowCaseData::keyName(const AnchorKey& key) {
    return QString::number(key.id());
}

void ShowCaseData::completeByName(const QString& name) {
    const auto& keys = state().mapKey;
    const auto found = std::find_if(
        keys.begin(), keys.end(), [&](const auto& entry) { return keyName(entry.second) == name; });
    if (found == keys.end()) return;
    const AnchorKey key = found->second;
    complete(key);
}

const std::map<ShowCaseType, bool>& ShowCaseData::mapStep() {
    return state().mapStep;
}

const std::map<ShowCaseType, AnchorKey>& ShowCaseData::mapKey() {
    return state().mapKey;
}

}  // namespace quillon
