#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

namespace quillon {

// One line of a settings record: a parameter value and a drawing style. The temp fields are the
// snapshot taken when the settings page opens, which a cancel puts back.
class IndicatorLine {
  public:
    double width = 1.0;
    std::uint32_t color = 0xFFFFFFFF;  // ARGB
    std::int64_t period = 0;
    bool visible = true;
    // Read on the first line only: the whole indicator is drawn.
    bool allvisible = true;

    double tempWidth = 0.0;
    std::optional<std::uint32_t> tempColor;
    std::int64_t tempPeriod = 0;
    bool tempVisible = true;
    bool tempAllvisible = true;

    // The stored line record {"width", "color", "period", "visible", "allvisible"}: false, with
    // the line unchanged, when "width", "color" or "period" is missing or of another kind.
    bool load(const nlohmann::ordered_json& record);
    nlohmann::ordered_json save() const;

    void copyToTemp();
    // Without a snapshot the line stays as it is.
    void restoreFromTemp();

    // Over the five stored values; equal values give equal hashes.
    std::size_t hash() const;
};

}  // namespace quillon
