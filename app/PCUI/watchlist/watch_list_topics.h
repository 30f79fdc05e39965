#pragma once

#include <string>

#include "app/NetModule/events/notify_center.h"

namespace quillon {

struct SortState;

// The notices the watch-list screens send one another.
namespace watch_topics {

// The watch-list page chose another group (no data).
inline constexpr Topic<void> kSwitchGroup{"switchGroup"};
// The header's sort buttons: the state of the pressed column.
inline constexpr Topic<const SortState*> kSortByPrice{"sortByPrice"};
inline constexpr Topic<const SortState*> kSortByPercent{"sortByPercent"};
// The group manager changed which groups are shown, their names or their order.
inline constexpr Topic<void> kSetShowDefaultGroup{"onSetShowDefaultGroup"};
// The watch-list manager used the group picker.
inline constexpr Topic<void> kUpdateSelectGroup{"updateSelectGroup"};
// The options of one custom group, with its name.
inline constexpr Topic<std::string> kDeleteGroup{"deleteGroup"};
inline constexpr Topic<std::string> kPlaceTop{"placeTop"};
inline constexpr Topic<std::string> kRenameGroup{"renameGroup"};
// The watch-list manager's search box and its pop-up.
inline constexpr Topic<std::string> kFavSearch{"favSearch"};
inline constexpr Topic<void> kFavSearchRemove{"favSearchRemove"};

}  // namespace watch_topics
}  // namespace quillon
