#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace quillon {

// A member of a JSON object of the reward or feedback service; null when `object` is no object
// or has no such member.
inline const nlohmann::ordered_json* serviceMember(const nlohmann::ordered_json& object,
                                                   std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

}  // namespace quillon
