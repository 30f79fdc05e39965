#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DataBase/kline/chart_info.h"
#include "engine/async/future.h"
#include "engine/core/singleton.h"

namespace quillon {

// The chart types, by the index that settings and chart styles store.
enum class KLineType { candle, candle_hollow, line, area, bar };

// The user's named chart styles of this window, kept in the file "chartStyle" (a JSON array,
// one object per style in list order). A style is a chart record with a name: its chart type,
// period, bar width, candle scale and indicator layout. Every change rewrites the whole file.
class ChartStyleData : public engine::Singleton<ChartStyleData> {
  public:
    // Empties the list, then reads it back from the file (an absent, empty or damaged file
    // gives an empty list; damage is logged).
    engine::Future<engine::Unit> loadStyle();
    // `chart` is the chart's current style; it is stored under the name.
    void addStyle(const std::string& name, ChartInfo chart);
    // False, with nothing changed, when i is not below the number of styles.
    bool deleteStyle(std::size_t i);
    void deleteAllStyle();
    void saveStyle() const;

    // The file's text for the current list.
    std::string encode() const;

    std::vector<ChartInfo> vtStyle;
};

}  // namespace quillon
