#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "app/UI/Indicator/IndicatorData/indicator_type.h"

namespace quillon {

// One entry of a chart's indicator layout ("indicatorEx"): {"type", "height", "setting"}, as
// IndicatorBase::save writes it.
struct IndicatorLayoutEntry {
    IndicatorType type;
    // The pane's share; 0.5 when the entry has none.
    double height = 0.5;
    // The settings record's stored lines; empty for a type without a record.
    nlohmann::ordered_json setting = nlohmann::ordered_json::array();
};

// The entries of a stored layout in order. An entry that is not an object, whose "type" is not
// a position 0 to 42, or whose "setting" is missing or not a list is skipped (logged); a list
// that is not an array gives no entries.
std::vector<IndicatorLayoutEntry> readIndicatorLayout(const nlohmann::ordered_json& list);

}  // namespace quillon
