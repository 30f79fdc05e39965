#pragma once

#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "app/UI/Indicator/IndicatorData/indicator_type.h"
#include "engine/core/singleton.h"

namespace quillon {

class IndicatorBase;
class IndicatorSettingBase;

// The last settings confirmed for each indicator type in this window, which start every new
// indicator of that type; kept in the file "indicatorTempEx" as one JSON object from the type's
// position ("3") to its stored line records.
class IndicatorTempData : public engine::Singleton<IndicatorTempData> {
  public:
    static constexpr const char* kFileName = "indicatorTempEx";

    // True, with the record filled through its loadFromTemp, when the store holds the type.
    bool initSetting(IndicatorType type, IndicatorSettingBase& setting) const;
    // Stores the record under its type and writes the file. The file is read first and keeps
    // every entry it holds for other types, so a window that never loaded it, or loaded it
    // before another window confirmed something, replaces nobody's entries. An indicator
    // without a record stores nothing.
    void save(const IndicatorBase& indicator);
    void save(IndicatorType type, const IndicatorSettingBase& setting);
    // The text as the file's whole new content (written atomically); false when it failed.
    static bool saveToFile(const std::string& text);
    // Merges the file's entries into the map: the file's keys replace, the others stay.
    void loadDataFromLocal();

    // Insertion-ordered: the order in which the types were first stored.
    nlohmann::ordered_json mapTemp = nlohmann::ordered_json::object();

  private:
    // Keys confirmed here whose write has not succeeded yet; the next save writes them too.
    std::set<std::string> unwritten_;
};

}  // namespace quillon
