#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DataBase/kline/chart_model_managers.h"

namespace quillon {

// One saved chart of the chart list, or one saved chart style.
struct ChartInfo {
    using Json = nlohmann::ordered_json;

    // Reads one element of a stored chart list. Members missing or of another type take their
    // defaults; each is named in `problems`.
    static ChartInfo fromJson(const Json& entry, std::vector<std::string>& problems);

    // The indicator layout, entries {"type", "height", "setting"}.
    Json indicatorEx = Json::array();
    // Empty for an empty chart.
    std::string strCodeMarket;
    // Position in KLineType, 0..4.
    int klineType = 0;
    // Position in QuoteType, 0..22.
    int timeType = 0;
    double scaleX = 3.0;
    double candleScaleX = 3.0;
    bool bUsing = false;
    // Only saved styles have one.
    std::string name;
    bool max = false;
    double height = 0.0;
    int layout = 0;
    bool lockAll = false;
    bool visibleAll = true;
    // Lists written before overlays were kept have none.
    std::vector<StoredOverlay> overlays;
};

}  // namespace quillon
