/*
 * Turns a stored JSON layout into typed entries, passing over each malformed element so that one
 * bad entry does not lose the others.
 */
#include "app/UI/Indicator/IndicatorData/indicator_layout.h"

#include <fmt/format.h>

#include "app/PCData/log_utils.h"

namespace quillon {

std::vector<IndicatorLayoutEntry> readIndicatorLayout(const nlohmann::ordered_json& list) {
    std::vector<IndicatorLayoutEntry> entries;
    if (!list.is_array()) return entries;
    for (const auto& element : list) {
        // For a non-object, end() stands in for "not found", so the test below rejects it without
        // a lookup by key.
        const auto type = element.is_object() ? element.find("type") : element.end();
        const auto setting = element.is_object() ? element.find("setting") : element.end();
        // A type stored as 3.0 is refused, as the number must be a JSON integer; indicatorTypeAt
        // then checks its range.
        const std::optional<IndicatorType> known =
            type != element.end() && type->is_number_integer()
                ? indicatorTypeAt(type->get<long long>())
                : std::nullopt;
        if (!known || setting == element.end() || !setting->is_array()) {
            LogUtils::i(fmt::format("indicator layout: skipped the entry {}", element.dump()));
            continue;
        }
        IndicatorLayoutEntry entry{*known};
        const auto height = element.find("height");
        if (height != element.end() && height->is_number()) entry.height = height->get<double>();
        entry.setting = *setting;
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace quillon
