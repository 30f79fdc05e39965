/*
 * Joins the watch list and the window messages through two small adapters. A chart window's add or
 * remove request, once MultiWindowManager has dispatched it, ends in FavoritesData through
 * ListRelay, and the list's own messages leave through WindowMessages as JSON.
 */
#include "app/DataBase/windows/favorites_window_bridge.h"

#include "app/DataBase/favorites/favorites_data.h"
#include "app/DataBase/favorites/favorites_window_link.h"
#include "app/DataBase/windows/multi_window_manager.h"
#include "app/DataBase/windows/multi_window_operate.h"

namespace quillon {

namespace {

using Json = nlohmann::ordered_json;

class ListRelay final : public FavoritesRelay {
  public:
    void addFavorites(StockInfo& stock) override {
        FavoritesData::GetInstance().addFavorites(stock, true);
    }
    void removeFavorites(StockInfo& stock) override {
        FavoritesData::GetInstance().removeFavorites(stock);
    }
};

class WindowMessages final : public FavoritesWindowLink {
  public:
    void sendToMainWindow(const std::string& op, const std::string& strCodeMarket) override {
        // Wrapped as {"data": code}, the code arrives as a plain string member, the form
        // onOperation requires before it looks a stock up.
        MultiWindowOperate::EmitToMainWindow(op, Json{{"data", strCodeMarket}});
    }
    void broadcastChange(const std::string& strCodeMarket) override {
        // Goes to the windows listed in this process's manager, so nothing is sent where that list
        // is empty.
        MultiWindowManager::GetInstance().Broadcase("FavoritesChange",
                                                    Json{{"data", strCodeMarket}});
    }
};

}  // namespace

std::shared_ptr<FavoritesRelay> favoritesRelay() {
    return std::make_shared<ListRelay>();
}

std::shared_ptr<FavoritesWindowLink> favoritesWindowLink() {
    return std::make_shared<WindowMessages>();
}

}  // namespace quillon
