#include "app/DataBase/news/ad_data.h"

#include <array>
#include <utility>

namespace quillon {
namespace {

constexpr std::array<std::pair<DisplayType, std::string_view>, 4> kPlaceNames = {{
    {DisplayType::ql_home_tr, "ql_home_tr"},
    {DisplayType::ql_banner, "ql_banner"},
    {DisplayType::opening, "opening"},
    {DisplayType::alert, "alert"},
}};

}  // namespace

std::string toString(DisplayType type) {
    for (const auto& [place, name] : kPlaceNames) {
        if (place == type) return "DisplayType." + std::string(name);
    }
    return "DisplayType.unknow";
}

DisplayType AdData::getDisplayTypeByString(std::string_view name) {
    for (const auto& [place, placeName] : kPlaceNames) {
        if (placeName == name) return place;
    }
    return DisplayType::unknow;
}

void AdData::getSingleAdUnread(DisplayType place) {
    if (place == DisplayType::unknow) return;
    ++requests_[place];
}

}  // namespace quillon
