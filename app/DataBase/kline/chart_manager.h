#pragma once

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DataBase/kline/chart_info.h"
#include "app/DataBase/kline/kline.h"
#include "engine/core/singleton.h"

namespace quillon::engine {
class Timer;
}

namespace quillon {

class KLineParse;
class StockInfo;
struct CalendarDateModel;

// The window's chart registry: the nine chart models of the chart cells, the quote-wall tiles'
// charts, which chart is selected, in use and maximised, the routing of the gateway's K-line
// replies to them, their subscription items and the saved chart list.
class ChartManager : public engine::Singleton<ChartManager> {
  public:
    using Key = std::pair<std::string, int>;
    using Json = nlohmann::ordered_json;
    static constexpr int kChartCount = 9;
    // Every quote-wall chart has this index.
    static constexpr int kQuoteWallIndex = 101;

    ChartManager();
    ~ChartManager();
    ChartManager(const ChartManager&) = delete;
    ChartManager& operator=(const ChartManager&) = delete;

    // The nine models in list order (the saved list's and the routing's); never more or fewer.
    const std::vector<KLineParse*>& charts() const { return vtChart; }
    // The model with that chart index (0..8), null otherwise.
    KLineParse* chartAt(int iChartIndex) const;

    // Cells.
    KLineParse* getSelectChart() const;
    KLineParse* getMaxChart() const;
    int getOpenChartCount() const;
    int getUsingOpenChartCount() const;
    void setSelect(KLineParse* chart);
    void setMax(KLineParse* chart);
    void maxChart(KLineParse* chart);
    void minChart(KLineParse* chart);
    // Swaps the chart with the last one of the list.
    void setLast(KLineParse* chart);
    // A tab dropped at `slot`: the charts holding an instrument go first (both groups keep
    // their order), then the chart takes that place among them; the list is saved.
    void moveShownChart(KLineParse* chart, int slot);
    void pushBack(KLineParse* chart);
    bool setStockInfo(KLineParse* chart, StockInfo* stock);
    // False, with nothing done, without a selected chart or when it shows the instrument.
    bool setSelectStockInfo(StockInfo* stock);
    // Into the first empty chart, or the last one when none is empty; in the time-share.
    KLineParse* openWithNew(StockInfo* stock);
    // Refused with a toast while only one chart shows an instrument.
    void closeChart(KLineParse* chart);

    // Quote-wall charts stay registered until removed; their tiles own them.
    void addQuoteWallChart(KLineParse* chart);
    void removeQuoteWallChart(KLineParse* chart);
    const std::vector<KLineParse*>& quoteWallCharts() const { return vtQuoteWallChart; }

    // Routing of the gateway's replies.
    void addFirstKLine(const FirstKLine& first);
    void updateKline(const std::string& strCodeMarket, const KLine& bar, int iQuoteType);
    void getHistoryFileName(const HistoryFileResult& result);
    // After the gateway came back: reloads every loaded chart and its overlays.
    void onReconnect();
    // The bar-time tables have the futures sessions now.
    void onKLineTimesReady();

    // Zoom linkage: every other chart in use with an instrument takes the source's zoom.
    void setAllKLineScale(const KLineParse& source);

    // Enter without modifiers: the selected chart finishes a drawing in progress, or else hands
    // its instrument to the quote list and opens the left bar's quote-list panel.
    void onKeyEnterCall();

    // The wheel in chart-switch mode: deltas add up and a 100 ms tick posts their sum as
    // "onChartSwitchMouse"; the tick runs until endChartMouse.
    void changeMouse(double delta);
    void startChartMouse();
    void endChartMouse();
    // One tick of the switch timer.
    void onChartMouseTick();
    bool chartMouseRunning() const;

    // Files a published calendar release under its publication second for the charts' calendar
    // marks; unpublished releases and one already filed under that second are left out.
    void addCalendarData(const std::shared_ptr<CalendarDateModel>& item);
    // Publication second to the releases filed under it, in filing order.
    const std::map<std::int64_t, std::vector<std::shared_ptr<CalendarDateModel>>>& calendarMarks()
        const {
        return mapCalendar;
    }

    // "code.market:period" of every chart with an instrument and of its overlays.
    void getKlineQuote(std::set<std::string>& codes) const;
    static void addSingleKLineQuote(const KLineParse& chart, std::set<std::string>& codes);

    // The saved chart list.
    Json encodeChart() const;
    bool saveDataToLocal() const;
    bool saveWithString(const std::string& text) const;
    // Refills vtChartInfo from the store; seeded from "DefaultCode" when nothing is stored.
    void loadDataFromLocal();
    // "chart" in the main window, the window's own key in a chart window.
    static std::string chartListKey();

    std::vector<ChartInfo> vtChartInfo;

    // The last reply of each kind as routed, by instrument and base period or chart index.
    const std::map<Key, FirstKLine>& firstKLines() const { return mapFirstKLine_; }
    const std::map<Key, KLine>& lastKLines() const { return mapLastKLine_; }
    const std::map<int, HistoryFileResult>& historyResults() const { return mapHistory_; }

    // Logs the start's timing mark once every chart shown has its history and the quote
    // feed's current bar; charts call it as their history comes.
    void noteLiveCharts();

  private:
    std::array<std::unique_ptr<KLineParse>, kChartCount> owned_;
    std::vector<KLineParse*> vtChart;
    std::vector<KLineParse*> vtQuoteWallChart;
    std::map<Key, FirstKLine> mapFirstKLine_;
    std::map<Key, KLine> mapLastKLine_;
    std::map<int, HistoryFileResult> mapHistory_;
    std::map<std::int64_t, std::vector<std::shared_ptr<CalendarDateModel>>> mapCalendar;
    double mouse_lastDelta = 0;
    std::unique_ptr<engine::Timer> mouse_Timer;
    // The charts a pushed bar reached, until the mark.
    std::set<int> liveBarCharts_;
    bool liveChartsMarked_ = false;
};

}  // namespace quillon
