#pragma once

#include <nlohmann/json.hpp>

#include "engine/core/singleton.h"

namespace quillon {

// The window's watch list. For now it keeps the three members of the downloaded user data as
// they came; groups, order and local storage come with the watch-list subsystem.
class FavoritesData : public engine::Singleton<FavoritesData> {
  public:
    using Json = nlohmann::ordered_json;

    void onDownloadFavorite(const Json& data) { favorite_ = data; }
    void onDownloadFavoriteGroup(const Json& data) { group_ = data; }
    void onDownloadFavoriteGroupStock(const Json& data) { groupStock_ = data; }

    const Json& favorite() const { return favorite_; }
    const Json& group() const { return group_; }
    const Json& groupStock() const { return groupStock_; }

  private:
    Json favorite_;
    Json group_;
    Json groupStock_;
};

}  // namespace quillon
