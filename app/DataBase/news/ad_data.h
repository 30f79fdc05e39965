#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/core/singleton.h"

namespace quillon {

// The advert places; each value's name is also its place name on the wire.
enum class DisplayType { ql_home_tr, ql_banner, opening, alert, unknow };

// "DisplayType." followed by the value's name.
std::string toString(DisplayType type);

// One advert of a place: its picture and where a click leads.
struct AdItem {
    DisplayType place = DisplayType::unknow;
    // Set while the advert is valid.
    bool bShow = false;
    std::string image;
    // An address, or the id of a notice.
    std::string url;
};

// The window's advert store. For now it answers place names and counts how often each place was
// asked for; the advert service request, the held adverts and their expiry come with the news
// and advert subsystem.
class AdData : public engine::Singleton<AdData> {
  public:
    // The place whose name equals the text, or unknow.
    static DisplayType getDisplayTypeByString(std::string_view name);

    // Asks for the current advert of the place.
    void getSingleAdUnread(DisplayType place);

    int requestCount(DisplayType place) const {
        const auto it = requests_.find(place);
        return it == requests_.end() ? 0 : it->second;
    }

    // A click on the place's advert, for the advert service's statistics.
    void clickAd(DisplayType place) { ++clicks_[place]; }
    int clickCount(DisplayType place) const {
        const auto it = clicks_.find(place);
        return it == clicks_.end() ? 0 : it->second;
    }

  private:
    std::map<DisplayType, int> requests_;
    std::map<DisplayType, int> clicks_;
};

}  // namespace quillon
