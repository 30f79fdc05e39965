#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/UI/Indicator/IndicatorData/Setting/indicator_line.h"
#include "app/UI/Indicator/IndicatorData/indicator_type.h"

namespace quillon {

struct IndicatorSettingTable;

// The settings record of one indicator: a fixed-length list of lines with the tables the
// settings page edits them by. Each type's record is built from that type's row of the default
// tables (its class in the system's terms: `MASetting`, `TradeVolSetting`, ...).
class IndicatorSettingBase {
  public:
    // A new record of the type's class with its tables filled and no lines; none for Tdcmp.
    static std::unique_ptr<IndicatorSettingBase> createSettingByType(IndicatorType type);

    IndicatorType type() const;
    // "MASetting", "TradeVolSetting", ...
    std::string_view className() const;
    // The number of lines the class has.
    std::size_t lineCount() const;

    // The class's default lines replace the lines.
    void defaultSetting();
    // The default lines, each keeping the snapshot of the current line at its position.
    void recoverSetting();
    // The text of option `value` of line `line`; empty for lines without options and values
    // outside the list.
    std::string convertPeriod(std::size_t line, std::int64_t value) const;

    // From a chart layout or another record's save: the stored lines replace the defaults when
    // every element is a valid line record and their number is the class's; otherwise the
    // record holds the class defaults. Periods are kept as stored, also outside their input's
    // bounds (a hand-edited file, bounds narrowed since), so that a save writes them back.
    void load(const nlohmann::ordered_json& list);
    // From the last-used store: the same, with the class defaults for a list that does not fit.
    void loadFromTemp(const nlohmann::ordered_json& list);
    nlohmann::ordered_json save() const;

    // The period the computations take: the line's, with a stored count of bars below 1 taken
    // as 1 (a 0 or −5 never sizes a window), an option inside its values and any input within
    // a million of 0; 0 without such a line.
    std::int64_t periodOf(std::size_t line) const;

    // Over every line in order; records with equal lines have equal codes.
    std::size_t code() const;

    std::vector<IndicatorLine> vtLine;
    std::vector<std::string> vtPeriodTitle;
    std::vector<std::string> vtLineTitle;
    std::vector<std::int64_t> vtPeriodMax;
    std::vector<std::int64_t> vtPeriodMin;
    // Only PPS has enumerated options: entry j belongs to line vtPeriodTitle.size() + j.
    std::optional<std::vector<std::string>> vtEnumTitle;

    explicit IndicatorSettingBase(const IndicatorSettingTable& table);

  private:
    std::vector<IndicatorLine> defaultLines() const;
    // The lines of a stored list, or none when it does not fit the class.
    std::optional<std::vector<IndicatorLine>> readLines(const nlohmann::ordered_json& list) const;

    const IndicatorSettingTable* table_;
};

}  // namespace quillon
