#pragma once

#include <span>

#include "app/packages/favorite/favorite_record.h"

namespace quillon {

// Keeps the desktop's native favourites window in step with the watch list. Only macOS has such
// a window; elsewhere every call does nothing. Calls are sent and not awaited.
class Favorite {
  public:
    // The whole watch list, in its order.
    static void syncFavorite(std::span<const FavoriteRecord> records);
    // The new quote of one instrument on the watch list.
    static void updateQuote(const FavoriteRecord& record);
    static void hide();
    static void show();
};

}  // namespace quillon
