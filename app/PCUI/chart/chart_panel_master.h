#pragma once

#include <QSizeF>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "app/PCUI/chart/chart_layouts.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

namespace quillon {

class ChartPanel;
class KLineParse;
class StockInfo;
enum class KLineType;
struct IndicatorAddToAll;
struct IndicatorDelToAll;

// The multi-chart grid of a window: which of the window's nine chart models are open, in
// which cell of the window's layout each sits, and the notifications that open instruments in
// them, change the layout and act on the selected chart or on all of them.
class ChartPanelMaster : public BasePopupPanel, public BasePageState {
  public:
    // Fill charts that a layout change opens once the watch list has no more instruments.
    static constexpr std::array<const char*, 9> kDefaultCodes = {
        "XAUUSD.GOODS", "XAGUSD.GOODS", "USOIL.GOODS",   "EURUSD.FXCM", "UKOIL.GOODS",
        "BTCUSD.RCT",   "DXY.NYF",      "Au(T+D).ICBCM", "000001.SH"};
    static constexpr int kUpdateChartsDelayMs = 1000;
    static constexpr double kMinWindowHeight = 100;

    explicit ChartPanelMaster(QWidget* parent = nullptr);
    ~ChartPanelMaster() override;

    // Plain rebuild: every open chart keeps its cell, at its new size.
    void rebuild() override;

    int layoutType() const { return layoutType_; }
    const std::vector<LayoutInfo>& cellList() const { return vtLayoutInfo_; }
    const std::vector<KLineParse*>& openCharts() const { return vtOpenChart_; }
    // The cell showing a chart model, none when it is not shown.
    ChartPanel* cellOf(const KLineParse* chart) const;
    std::vector<ChartPanel*> cells() const;
    int gridKey() const { return gridKey_; }
    // The grid area the cells share.
    QSizeF area() const;

    // The operations of the notifications, callable directly.
    void initLayout();
    void enterLayout();
    void changeLayout();
    void onOpenStockInfo(StockInfo* stock);
    void onOpenStockInfoInSelect(StockInfo* stock);
    void onOpenStockInfoInExist(StockInfo* stock);
    void onOpenStock(KLineParse* chart);
    void onOpenStockByTop(KLineParse* chart);
    void onChangeUsingChart(KLineParse* chart);
    void onChartMax();
    void onChartZoom(double delta);
    // Home and End: the selected chart to its oldest loaded bar or to its newest.
    static void onChartJump(bool newest);
    void onChartMove(int direction);
    void onCopyChartInfo();
    void onChartTypeChange(KLineType type);
    void onIndicatorAddAll(const IndicatorAddToAll& add);
    void onIndicatorDelAll(const IndicatorDelToAll& removed);
    void onTempVisiIndicator();
    void onRepaintChart();

    bool isOpenTopByCodeMarket(const std::string& codeMarket) const;
    bool isOpenChartByKLineParse(const KLineParse* chart) const;
    // Takes keys off the front until one names an instrument of the catalogue.
    static StockInfo* popStockInfo(std::vector<std::string>& candidates);
    // The copied description of a chart: {"code", "time", "start", "end"} on one line.
    static std::string chartInfoText(const KLineParse& chart);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void newGridKey();
    void setUsingFlags();
    void fillFromCandidates(std::vector<KLineParse*>& empty, std::vector<std::string>& candidates,
                            std::size_t cells);
    std::vector<std::string> candidateCodes() const;
    void onFinishSymbolList();

    int layoutType_ = 8;
    int gridKey_ = 0;
    std::vector<LayoutInfo> vtLayoutInfo_;
    std::vector<KLineParse*> vtOpenChart_;
    std::map<const KLineParse*, ChartPanel*> cells_;
    int cellsKey_ = -1;
};

}  // namespace quillon
