#pragma once

#include <QColor>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "app/UI/Indicator/IndicatorData/indicator_type.h"
#include "engine/core/singleton.h"

namespace quillon {

// A line's default colour: a fixed ARGB value, or a colour of the skin read when the type's
// defaults are first used in the window (with its alpha replaced when `alpha` is set).
struct DefaultColor {
    std::uint32_t argb = 0xFFFFFFFF;
    QColor (*skin)() = nullptr;
    int alpha = -1;
};

// One line of a settings class. A null title means none (no style row, no period input);
// a line without bounds has no min and max.
struct LineDefaults {
    const char* lineTitle;
    const char* periodTitle;
    std::int64_t period;
    std::optional<std::int64_t> min;
    std::optional<std::int64_t> max;
    DefaultColor color;
};

// One settings class: its lines and, for PPS, its enumerated option.
struct IndicatorSettingTable {
    IndicatorType type;
    const char* className;
    double width;  // of every default line
    std::vector<LineDefaults> lines;
    std::vector<const char*> enumTitles;
    std::vector<const char*> enumTexts;
};

// The class of a type; none for Tdcmp.
const IndicatorSettingTable* settingTable(IndicatorType type);

// The default colours of each class as first used in this window. Skin colours are read once:
// a class keeps them for the window's lifetime, so a later change of the rise and fall colours
// reaches only windows that had not used the class yet.
class IndicatorDefaultColors : public engine::Singleton<IndicatorDefaultColors> {
  public:
    std::span<const std::uint32_t> colors(const IndicatorSettingTable& table);

  private:
    std::vector<std::optional<std::vector<std::uint32_t>>> byType_ =
        std::vector<std::optional<std::vector<std::uint32_t>>>(kIndicatorTypeCount);
};

}  // namespace quillon
