#pragma once

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quillon::engine {

// The JSON window descriptor {"key": text, "index": integer, ...} an engine window starts with.
struct WindowDescriptor {
    std::string key;
    int index = 0;
};

// Absent unless the text is an object with a text "key" and an int-sized integer "index".
inline std::optional<WindowDescriptor> parseWindowDescriptor(std::string_view text) {
    const auto json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) return std::nullopt;
    const auto key = json.find("key");
    const auto index = json.find("index");
    if (key == json.end() || !key->is_string()) return std::nullopt;
    if (index == json.end() || !index->is_number_integer()) return std::nullopt;
    if (index->is_number_unsigned()) {
        if (index->get<std::uint64_t>() > static_cast<std::uint64_t>(INT_MAX)) return std::nullopt;
    } else {
        const auto i = index->get<std::int64_t>();
        if (i < INT_MIN || i > INT_MAX) return std::nullopt;
    }
    return WindowDescriptor{key->get<std::string>(), index->get<int>()};
}

}  // namespace quillon::engine
