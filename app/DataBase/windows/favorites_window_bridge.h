#pragma once

#include <memory>

namespace quillon {

class FavoritesRelay;
class FavoritesWindowLink;

// The watch list and the chart windows meet here, so neither reaches into the other: the
// composition root installs both ends.
// A chart window's additions and removals, carried out in the main window's list.
std::shared_ptr<FavoritesRelay> favoritesRelay();
// The list's messages, sent as window messages.
std::shared_ptr<FavoritesWindowLink> favoritesWindowLink();

}  // namespace quillon
