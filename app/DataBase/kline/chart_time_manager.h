#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/DataBase/kline/kline.h"
#include "engine/core/singleton.h"

namespace quillon {

// The two user-ordered period lists of the chart period menu: one for a chart shown alone
// ("SetTime"), one for a chart in a multi-chart layout ("SetTimeMG"), with their chart periods
// kept in step. Names missing from the period table are dropped (logged).
class ChartTimeManager : public engine::Singleton<ChartTimeManager> {
  public:
    ChartTimeManager();

    static ChartTimeManager& getInstance() { return GetInstance(); }

    // Every period name with its chart period, in table order.
    struct Period {
        std::string_view name;
        QuoteType type;
    };
    static const std::vector<Period>& periods();
    static const std::vector<std::string>& defaultSingleTime();
    static const std::vector<std::string>& defaultMultiTime();

    // None for a name the table does not have.
    static std::optional<QuoteType> getQuoteTypeByTitle(std::string_view name);
    // Stores the order chosen in the menu's edit mode and posts "sortTime".
    void updateTime(const std::vector<std::string>& names, bool single);

    std::vector<std::string> vtSingleTime;
    std::vector<std::string> vtMultiTime;
    std::vector<QuoteType> vtSingleType;
    std::vector<QuoteType> vtMultiType;

  private:
    // Keeps the known names and fills their periods.
    static void assign(const std::vector<std::string>& names, std::vector<std::string>& outNames,
                       std::vector<QuoteType>& outTypes);
};

}  // namespace quillon
