/*
 * Adds the K-line codes of both chart managers to the caller's items; the set in between merges
 * codes both ask for, and a manager that is not found adds nothing.
 */
#include "app/DataBase/kline/chart_kline_sources.h"

#include <set>
#include <string>

#include "app/DataBase/kline/chart_data_manager.h"
#include "app/DataBase/kline/chart_manager.h"
#include "engine/core/engine.h"

namespace quillon {

void ChartKlineSources::getKlineQuote(CodeSet& items) {
    std::set<std::string> codes;
    engine::Engine& engine = engine::Engine::requireCurrent();
    if (const ChartManager* charts = engine.findSingleton<ChartManager>())
        charts->getKlineQuote(codes);
    if (const ChartDataManager* data = engine.findSingleton<ChartDataManager>())
        data->getKlineQuote(codes);
    for (const std::string& code : codes)
        items.insert(code);
}

}  // namespace quillon
