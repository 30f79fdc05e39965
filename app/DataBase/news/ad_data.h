#pragma once

#include <QDateTime>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/singleton.h"

namespace quillon {

namespace engine {
class Timer;
}

// The advert places; each value's name is also its place name on the wire.
enum class DisplayType { ql_home_tr, ql_banner, opening, alert, unknow };

// "DisplayType." followed by the value's name.
std::string toString(DisplayType type);

// One advert of a place: its picture and where a click leads.
struct AdItem {
    DisplayType place = DisplayType::unknow;
    // Set while the advert is valid; the expiry check clears it.
    bool bShow = false;
    std::string image;
    // An address, or the id of a notice.
    std::string url;
    // The advert's id at the service, sent back with a click.
    std::int64_t id = 0;
    QDateTime endTime = QDateTime(QDate(0, 1, 1), QTime(0, 0));
};

// The window's advert store: per place the advert service's last answer. Screens hear of a new
// advert through "getAd" and of its end through "expireAd".
class AdData : public engine::Singleton<AdData> {
  public:
    static constexpr int kExpiryCheckMs = 5000;

    AdData();
    ~AdData();

    // The place whose name equals the text, or unknow.
    static DisplayType getDisplayTypeByString(std::string_view name);
    // The advert service's headers.
    static std::vector<std::pair<std::string, std::string>> getHeader();
    // The address that asks for the place's current advert.
    static std::string requestUrl(DisplayType place);

    // Asks for the current advert of the place; the answer comes as "getAd".
    void getSingleAdUnread(DisplayType place);
    // The place's last answer, or null when it was never answered.
    const AdItem* getAdItem(DisplayType place) const;
    // Reports a click on the place's advert.
    void clickAd(DisplayType place);
    // Withdraws the adverts whose end has passed.
    void checkExpiry(const QDateTime& now = QDateTime::currentDateTime());

    // One reply of the service for the place; false when it changed nothing.
    bool takeReply(DisplayType place, int httpStatus, std::span<const std::uint8_t> body);
    // The user's answers go (the shown adverts are withdrawn) and replies still out are
    // dropped: the adverts depend on the user's token.
    void clear();

    // Set once the home page asked for the alert advert of this run.
    bool bAlertRequested = false;

    int requestCount(DisplayType place) const {
        const auto it = requests_.find(place);
        return it == requests_.end() ? 0 : it->second;
    }
    // Clicks the screens reported, whether or not the place held an advert to send.
    int clickCount(DisplayType place) const {
        const auto it = clicks_.find(place);
        return it == clicks_.end() ? 0 : it->second;
    }

  private:
    std::map<DisplayType, AdItem> adverts_;
    std::map<DisplayType, int> requests_;
    std::map<DisplayType, int> clicks_;
    std::unique_ptr<engine::Timer> expiry_;
};

}  // namespace quillon
