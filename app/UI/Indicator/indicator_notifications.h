#pragma once

#include <cstddef>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/UI/Indicator/IndicatorData/indicator_type.h"

namespace quillon {

class IndicatorBase;

// "onIndicatorSettingChange": an indicator's settings changed; its code before the change.
struct IndicatorSettingChange {
    IndicatorBase* indicator = nullptr;
    std::size_t previousCode = 0;
};

// "indicatorAddToAll": a type to add to every open chart, with the stored lines of the
// settings to start from (each chart builds a record of its own from them); an empty list
// means the last-used settings or the defaults.
struct IndicatorAddToAll {
    IndicatorType type = IndicatorType::MA;
    nlohmann::ordered_json setting = nlohmann::ordered_json::array();
};

// "indicatorDelToAll": the type to remove from every open chart, none for all. `identity` names
// the removed indicator for its own chart only: the first chart frees it, so it is compared,
// never read.
struct IndicatorDelToAll {
    std::optional<IndicatorType> type;
    const IndicatorBase* identity = nullptr;
};

}  // namespace quillon
