/*
 * Builds an indicator's settings record from its row of the default table, and loads, resets,
 * saves and hashes its lines. The constructor fills the titles and bounds but leaves vtLine empty
 * until defaultSetting() or load() runs. Stored periods are kept as they are; periodOf() limits
 * them only when a computation asks. The record keeps a pointer to its table row, which must
 * outlive it.
 */
#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_base.h"

#include <fmt/format.h>

#include <algorithm>

#include "app/PCData/log_utils.h"
#include "app/UI/Indicator/IndicatorData/Setting/hash_combine.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_defaults.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

// The titles of the lines up to the last that has one; a line before it without one gets "".
template <class Title>
std::vector<std::string> titles(const std::vector<LineDefaults>& lines, Title title) {
    // Titles "A", none, "B", none give {"A", "", "B"}: the gap is kept so that an index still
    // matches its line, and the untitled tail is dropped.
    std::size_t count = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (title(lines[i])) count = i + 1;
    std::vector<std::string> out;
    for (std::size_t i = 0; i < count; ++i)
        out.emplace_back(title(lines[i]) ? title(lines[i]) : "");
    return out;
}

}  // namespace

std::unique_ptr<IndicatorSettingBase> IndicatorSettingBase::createSettingByType(
    IndicatorType type) {
    const IndicatorSettingTable* table = settingTable(type);
    if (!table) return nullptr;
    return std::make_unique<IndicatorSettingBase>(*table);
}

IndicatorSettingBase::IndicatorSettingBase(const IndicatorSettingTable& table) : table_(&table) {
    vtPeriodTitle = titles(table.lines, [](const LineDefaults& l) { return l.periodTitle; });
    vtLineTitle = titles(table.lines, [](const LineDefaults& l) { return l.lineTitle; });
    const bool hasBounds = std::any_of(table.lines.begin(), table.lines.end(),
                                       [](const LineDefaults& l) { return l.min.has_value(); });
    // The bounds are either both empty or one per line, so they can be indexed by line number. A
    // missing bound is filled with 0.
    if (hasBounds)
        for (const LineDefaults& line : table.lines) {
            vtPeriodMin.push_back(line.min.value_or(0));
            vtPeriodMax.push_back(line.max.value_or(0));
        }
    if (!table.enumTitles.empty())
        vtEnumTitle.emplace(table.enumTitles.begin(), table.enumTitles.end());
}

IndicatorType IndicatorSettingBase::type() const {
    return table_->type;
}
std::string_view IndicatorSettingBase::className() const {
    return table_->className;
}
std::size_t IndicatorSettingBase::lineCount() const {
    return table_->lines.size();
}

std::vector<IndicatorLine> IndicatorSettingBase::defaultLines() const {
    const auto colors = IndicatorDefaultColors::GetInstance().colors(*table_);
    std::vector<IndicatorLine> lines;
    for (std::size_t i = 0; i < table_->lines.size(); ++i) {
        IndicatorLine line;
        line.period = table_->lines[i].period;
        line.color = colors[i];
        line.width = table_->width;
        lines.push_back(line);
    }
    return lines;
}

// Drops the snapshots along with the old lines; recoverSetting() is the variant that keeps them.
void IndicatorSettingBase::defaultSetting() {
    vtLine = defaultLines();
}

void IndicatorSettingBase::recoverSetting() {
    std::vector<IndicatorLine> lines = defaultLines();
    // Carrying the temp fields over lets a cancel after the reset still bring back the values from
    // before the edit.
    for (std::size_t i = 0; i < lines.size() && i < vtLine.size(); ++i) {
        lines[i].tempWidth = vtLine[i].tempWidth;
        lines[i].tempColor = vtLine[i].tempColor;
        lines[i].tempPeriod = vtLine[i].tempPeriod;
        lines[i].tempVisible = vtLine[i].tempVisible;
        lines[i].tempAllvisible = vtLine[i].tempAllvisible;
    }
    vtLine = std::move(lines);
}

std::string IndicatorSettingBase::convertPeriod(std::size_t line, std::int64_t value) const {
    // The options belong to the lines after the period inputs.
    const std::size_t first = vtPeriodTitle.size();
    if (table_->enumTexts.empty() || line < first || line - first >= table_->enumTitles.size())
        return {};
    if (value < 0 || static_cast<std::size_t>(value) >= table_->enumTexts.size()) return {};
    return table_->enumTexts[static_cast<std::size_t>(value)];
}

std::optional<std::vector<IndicatorLine>> IndicatorSettingBase::readLines(const Json& list) const {
    if (!list.is_array() || list.size() != lineCount()) return std::nullopt;
    std::vector<IndicatorLine> lines;
    for (const Json& record : list) {
        IndicatorLine line;
        // One bad record rejects the whole list, so stored and default lines are never mixed.
        if (!line.load(record)) return std::nullopt;
        lines.push_back(line);
    }
    return lines;
}

std::int64_t IndicatorSettingBase::periodOf(std::size_t line) const {
    if (line >= vtLine.size()) return 0;
    const std::int64_t stored = vtLine[line].period;
    // A record without bounds returns the stored value unlimited.
    if (line >= vtPeriodMin.size() || line >= vtPeriodMax.size()) return stored;
    // An option is one of its values.
    if (vtEnumTitle && line >= vtPeriodTitle.size())
        return std::clamp(stored, vtPeriodMin[line], vtPeriodMax[line]);
    // A count of bars is at least one; any input stays far inside an int.
    constexpr std::int64_t kLongest = 1'000'000;
    // Only the sign of the range comes from the line's minimum; its maximum is not applied here.
    // With a minimum of 2, a stored 0 gives 1 and 5,000,000 gives 1,000,000. With a minimum of 0,
    // a stored -3 stays -3.
    return std::clamp(stored, vtPeriodMin[line] >= 1 ? 1 : -kLongest, kLongest);
}

void IndicatorSettingBase::load(const Json& list) {
    // The defaults go in first, so a list that does not fit leaves a complete record. Either way
    // the new lines carry no snapshot, and restoreFromTemp() does nothing until the next
    // copyToTemp().
    defaultSetting();
    if (auto lines = readLines(list)) vtLine = std::move(*lines);
}

void IndicatorSettingBase::loadFromTemp(const Json& list) {
    load(list);
}

Json IndicatorSettingBase::save() const {
    Json list = Json::array();
    for (const IndicatorLine& line : vtLine)
        list.push_back(line.save());
    return list;
}

std::size_t IndicatorSettingBase::code() const {
    // The indicator type is not part of the code: records of two types with equal lines get the
    // same one.
    std::size_t h = vtLine.size();
    for (const IndicatorLine& line : vtLine)
        hashCombine(h, line.hash());
    return h;
}

}  // namespace quillon
