#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace quillon {

// The cloud layout: the application version, the system settings (key → value), the chart list
// and the last-used indicator settings. Any group may be left empty.
struct CloudLayout {
    std::int64_t version = 0;
    nlohmann::ordered_json setting = nlohmann::ordered_json::object();
    nlohmann::ordered_json chart = nlohmann::ordered_json::array();
    nlohmann::ordered_json indicator = nlohmann::ordered_json::object();

    // {"version", "setting", "chart", "indicator"} in this order.
    nlohmann::ordered_json toJson() const;
};

// Why an archive was refused.
enum class CloudLayoutFault {
    NotZip,       // not a zip archive, an entry cannot be inflated, or "data" is too large
    NoDataEntry,  // no file entry "data"
    BadJson,      // "data" is not a UTF-8 JSON object
    WrongMember,  // "setting", "chart" or "indicator" missing or of the wrong type
};

struct CloudLayoutRead {
    std::optional<CloudLayout> layout;
    CloudLayoutFault fault = CloudLayoutFault::NotZip;
};

// The largest "data" entry read; a larger one is refused as unreadable.
inline constexpr std::uint64_t kCloudLayoutMaxData = 4u * 1024 * 1024;

// A zip archive with the one deflated entry "data" holding the layout's JSON text (UTF-8, no
// indentation); none when the archive cannot be written.
std::optional<std::vector<std::uint8_t>> encodeCloudLayout(const CloudLayout& layout);
// Reads the whole archive before anything is used: every member is checked here.
CloudLayoutRead decodeCloudLayout(std::span<const std::uint8_t> archive);

}  // namespace quillon
