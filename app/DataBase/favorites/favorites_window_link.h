#pragma once

#include <string>

namespace quillon {

// The watch list's messages to the other windows; the composition root installs it over the
// window messages. Without it the list stays this window's own.
class FavoritesWindowLink {
  public:
    static constexpr const char* kPortName = "FavoritesWindowLink";
    virtual ~FavoritesWindowLink() = default;
    // A chart window's "addFavorites" or "removeFavorites" to the main window.
    virtual void sendToMainWindow(const std::string& op, const std::string& strCodeMarket) = 0;
    // The main window's "FavoritesChange" to every open chart window.
    virtual void broadcastChange(const std::string& strCodeMarket) = 0;
};

}  // namespace quillon
