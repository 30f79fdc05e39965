#pragma once

#include <QDateTime>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/DataBase/news/news_records.h"
#include "engine/async/stream.h"
#include "engine/core/singleton.h"

namespace quillon {

// The window's news flash: the channel tabs with their items, newest first, filled from the
// history pages of the news-flash service and, in the main window, from live items. Holders keep
// a tab's id or position, never a pointer into the list.
class NewsDataManager : public engine::Singleton<NewsDataManager> {
  public:
    // The configuration key of the service's base address, and its built-in value.
    static constexpr const char* kServiceKey = "NewsFlashService";
    static constexpr const char* kDefaultService = "https://flash.quillon.example/";
    static constexpr std::int64_t kDay = 24 * 3600;

    NewsDataManager();

    std::vector<NewsNavBarModel> navBarList;
    // Per tab id, how far back from the server clock its history may reach, in seconds.
    std::map<int, std::int64_t> limitDurations{{2, 3 * kDay}};
    double fontSize = 14;
    std::optional<std::vector<int>> titleOrder;

    void updateLocalSetting();
    // Loads the channel list while there are no tabs.
    void requestNewsNavBar();
    // One history page of the tab older than `maxTime` (or the newest, `atTop`).
    void requestNewData(const QDateTime& maxTime, int tabId, bool atTop, bool isReconnect = false);
    // One live item (message 1000).
    void receiveMsg(const std::string& text);
    // Reloads the loaded tabs one by one after the gateway came back.
    void onReconnect();
    void reChangeTiemZone();

    // Whether a tab of these channels shows the item as received.
    static bool mbIsAdd(const nlohmann::ordered_json& item, const std::vector<int>& channels);
    void resetTitle();
    void setLimtTime();

    NewsNavBarModel* tabById(int id);
    int indexOfTab(int id) const;
    // The oldest moment the tab may show: the server clock moved back by its limit.
    QDateTime limitOf(int tabId) const;

    // The replies as the service gives them; false when nothing was applied.
    bool takeNavBarReply(std::span<const std::uint8_t> body);
    bool takePageReply(int tabId, bool atTop, bool isReconnect, std::span<const std::uint8_t> body);
    // "get_flash_list?max_time=...&channel=..." below the service.
    static std::string pagePath(const QDateTime& maxTime, int tabId);

  private:
    engine::Subscription settingsLoaded_;
};

}  // namespace quillon
