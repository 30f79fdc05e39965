#pragma once

#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DataBase/kline/kline.h"
#include "engine/async/stream.h"
#include "engine/core/singleton.h"

namespace quillon {

class KLineParse;
class StockInfo;
namespace engine {
class Timer;
}

// Gives a chart made after the window started the managers of the layers above (the export
// charts' indicators report their levels). The window's composition root installs it.
class ChartManagerInstaller {
  public:
    static constexpr const char* kPortName = "ChartManagerInstaller";
    virtual ~ChartManagerInstaller() = default;
    virtual void installManagers(KLineParse& chart) = 0;
};

// The support and resistance export of in-house builds: six off-screen charts of the
// instrument in six periods, whose volume-profile and pivot indicators report their levels;
// with the uploaded image's address, a summary of the levels goes on the clipboard as JSON.
class ChartDataManager : public engine::Singleton<ChartDataManager> {
  public:
    using Key = std::pair<std::string, int>;
    using Json = nlohmann::ordered_json;
    static constexpr std::size_t kChartCount = 6;
    // Chart i has number kFirstChartIndex + i: clear of the cells (0..8), the quote wall (101)
    // and the overlays (10000 and up), so that their history replies cannot cross.
    static constexpr int kFirstChartIndex = 200;
    static constexpr std::size_t kMaxLevels = 6;
    // The key under which "onIndicatorCallback" posts name the chart (its index) they came from.
    static constexpr const char* kChartKey = "chart";

    ChartDataManager();
    ~ChartDataManager();
    ChartDataManager(const ChartDataManager&) = delete;
    ChartDataManager& operator=(const ChartDataManager&) = delete;

    // Starts an export of the instrument.
    void updateKline(StockInfo* stock);
    void addFirstKLine(const FirstKLine& first);
    void getHistoryFileName(const HistoryFileResult& result);
    void getKlineQuote(std::set<std::string>& codes) const;
    // One "onIndicatorCallback" post.
    void addData(const std::map<std::string, std::string>& data);
    // Puts the summary on the clipboard once the levels and the address are in, else looks
    // again shortly; gives up at the export's time limit.
    void copyData();
    // Ends the export: the charts go and the results are no longer observed.
    void clear();
    // The smallest distance between two kept levels of the instrument.
    double getSpace() const;
    void createKLine();
    void addIndicator();

    // Supports (below the price, highest first) and resistances (lowest first), at most
    // kMaxLevels each, thinned by the spacing when there are more.
    static std::pair<std::vector<double>, std::vector<double>> splitLevels(
        std::vector<double> levels, double price, double space);

    StockInfo* pStockInfo = nullptr;
    std::vector<std::unique_ptr<KLineParse>> vtKLineParse;
    static const std::array<QuoteType, kChartCount> vtQuoteType;
    Json mapData = Json::object();
    // How long an export waits for its levels and image address.
    std::chrono::milliseconds exportTimeout{std::chrono::seconds(60)};

    // The replies handed here, as last routed.
    const std::map<Key, FirstKLine>& firstKLines() const { return mapFirstKLine_; }
    const std::map<int, HistoryFileResult>& historyResults() const { return mapHistory_; }

  private:
    void copyLater(std::chrono::milliseconds delay);
    void onTimeout();
    void summarise(double price);
    std::optional<double> currentPrice() const;

    engine::Subscription indicatorObserver_;
    std::unique_ptr<engine::Timer> copyTimer_;
    std::unique_ptr<engine::Timer> timeoutTimer_;
    std::map<Key, FirstKLine> mapFirstKLine_;
    std::map<int, HistoryFileResult> mapHistory_;
    // The newest channel levels of each chart: a chart's new post replaces its own.
    std::map<std::string, std::vector<double>> vpcByChart_;
};

}  // namespace quillon
