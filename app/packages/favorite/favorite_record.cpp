#include <nlohmann/json.hpp>

#include "app/packages/favorite/favorite_record.h"

namespace quillon {

nlohmann::ordered_json FavoriteRecord::toJson() const {
    return {{"code", code},      {"codeMarket", codeMarket}, {"name", name},
            {"price", price},    {"strPercent", strPercent}, {"percent", percent},
            {"inverse", inverse}};
}

}  // namespace quillon
