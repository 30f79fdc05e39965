#pragma once

#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

namespace quillon::engine {
class Timer;
}

namespace quillon {

class ChartQuckIndicatorPanel;
class ChartViewport;
class KLineBottomTool;
class KLineCandleWidget;
class KLineGestureWidget;
class KLineParse;
class OutIndicatorBaseWidget;
struct KLineGestureCallbacks;
struct MouseScrollEvent;

// The on-screen body of one chart model: the gesture detector around a column of the candle
// canvas, one pane per sub-chart indicator and the time axis; the detector's gestures go to the
// chart's pointer handlers, the wheel zooms or switches charts, and a badge counts down to the
// end of the newest bar. The hosts report the mouse entering and leaving their cell.
class ChartWindow : public BasePopupPanel, public BasePageState {
  public:
    // The chart keeps its viewport (installed by the composition root) beyond this view.
    explicit ChartWindow(KLineParse& chart, QWidget* parent = nullptr);
    ~ChartWindow() override;

    // The canvas takes new colours and the panes follow the chart's indicators again.
    void rebuild() override;
    // (Re)starts the 1-second countdown.
    void startTimer();
    void stopTimer();
    // One tick of the countdown.
    void countdownTick();
    static QString getCountdownString(std::int64_t seconds);

    KLineParse* pKLineParse;
    ChartViewport& viewport() const { return *view_; }
    KLineGestureWidget* gestures() const { return gestures_; }
    KLineCandleWidget* candle() const { return candle_; }
    QWidget* timeAxis() const { return timeAxis_; }
    const std::vector<OutIndicatorBaseWidget*>& panes() const { return panes_; }
    const QString& countdownText() const { return valueListener_; }
    // The long-short bar over the candles, while it is shown.
    QWidget* longShortBar() const { return longShort_; }
    bool countdownRunning() const { return countdownTimer_ != nullptr; }
    // The quick indicator bar under a single chart, and the bottom tool while the pointer is in.
    ChartQuckIndicatorPanel* quickIndicators() const { return quickBar_; }
    KLineBottomTool* bottomTool() const { return bottomTool_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    // A press on the bottom tool's arrows selects this chart, as a tap on the bars does.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    KLineGestureCallbacks callbacks();
    // This chart becomes the window's selected one, and the futures order entry follows it.
    void selectChart();
    void createtIndicatorWidget();
    void layoutColumn();
    void onMouseScroll(const MouseScrollEvent& event);
    void mouseSwiftChart(double delta);
    void resetSection();
    void hideSectionMenu();
    void openChartMenu(QPointF windowPos);
    void updateBadge();
    // Shows the bottom tool while the pointer is in, placed at the bottom of the candles.
    void placeBottomTool();
    // The pointer stands on this chart: its panes, its axis or its bottom tool.
    bool pointerOverChart() const;
    void updateLongShort();

    ChartViewport* view_;
    QWidget* column_ = nullptr;
    KLineGestureWidget* gestures_ = nullptr;
    KLineCandleWidget* candle_ = nullptr;
    QWidget* timeAxis_ = nullptr;
    std::vector<OutIndicatorBaseWidget*> panes_;
    QString valueListener_ = QStringLiteral("00:00:00");
    std::unique_ptr<engine::Timer> countdownTimer_;
    ChartQuckIndicatorPanel* quickBar_ = nullptr;
    KLineBottomTool* bottomTool_ = nullptr;
    bool pointerIn_ = false;
    bool placingTool_ = false;
    engine::Subscription hoverObserver_;
    QPointer<QWidget> longShort_;
};

}  // namespace quillon
