#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace quillon {

// One instrument of the watch list as the native favourites window shows it.
struct FavoriteRecord {
    std::string code;
    std::string codeMarket;  // "code.market"
    std::string name;
    std::string price;       // as displayed
    std::string strPercent;  // as displayed
    double percent = 0.0;
    bool inverse = false;  // the colour-inversion setting "inverColor"

    nlohmann::ordered_json toJson() const;
};

}  // namespace quillon
