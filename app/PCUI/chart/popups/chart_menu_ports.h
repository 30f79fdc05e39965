#pragma once

class QWidget;

namespace quillon {

class KLineParse;
class StockInfo;

// What the chart menu asks of the trading side: whether order buttons apply to an instrument
// (visitors and charts without an instrument never reach it), whether the futures account is on
// a simulated broker, and the quick order. The trading screens install it; without it the menu
// offers no order rows.
class ChartTradeActions {
  public:
    static constexpr const char* kPortName = "ChartTradeActions";
    virtual ~ChartTradeActions() = default;
    virtual bool judgeTransaction(const StockInfo& stock) = 0;
    virtual bool isSimulatedFutures() = 0;
    virtual void fastOrder2(StockInfo& stock, QWidget* context) = 0;
};

// The chart menu's dialogs that other screens own: the alert form, the contract information
// and the custom K-line colours. Each opens as a modal dialog (or, for the colours, a floating
// panel) over the window that holds `context`.
class ChartMenuDialogs {
  public:
    static constexpr const char* kPortName = "ChartMenuDialogs";
    virtual ~ChartMenuDialogs() = default;
    virtual void openAddWarn(StockInfo& stock, QWidget* context) = 0;
    virtual void openContractInfo(StockInfo& stock, QWidget* context) = 0;
    virtual void openKLineColorPanel(QWidget* context) = 0;
};

// The dialogs that save a chart's style under a name and apply a saved one, each modal over the
// window that holds `context`. Every window's root installs it.
class ChartStyleDialogs {
  public:
    static constexpr const char* kPortName = "ChartStyleDialogs";
    virtual ~ChartStyleDialogs() = default;
    virtual void openSaveStyle(KLineParse& chart, QWidget* context) = 0;
    virtual void openApplyStyle(KLineParse& chart, QWidget* context) = 0;
};

}  // namespace quillon
