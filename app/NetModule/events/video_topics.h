#pragma once

// The teaching videos' notices and the video panel's stream, beside the window's topic table:
// only the video screens, the video window and the catalogue include them.

#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/NetModule/events/event_dispatch.h"
#include "app/NetModule/events/topics.h"

namespace quillon {

namespace topics {
// The whole video catalogue has loaded.
inline constexpr Topic<void> kUpateVideo{"upateVideo"};
// The video window's player: {"play": false} stops, a "restore" message shows a video.
inline constexpr Topic<nlohmann::json> kPlayVideo{"playVideo"};
}  // namespace topics

namespace events {
// The video panel shows the videos of the second-level category with this id, or (none) goes
// back to the category list.
inline constexpr CodedEvent<std::optional<std::int64_t>> kShowVideoList{EventCode::showVideoList};
}  // namespace events

}  // namespace quillon
