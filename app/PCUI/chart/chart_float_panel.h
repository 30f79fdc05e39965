#pragma once

#include <QPointer>
#include <memory>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "app/DataBase/quotes/quote_subscribe.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"
#include "engine/core/singleton.h"

namespace quillon::engine {
class Timer;
}

namespace quillon {

class ChartKlineSources;
struct DataEvent;
struct Rect;

// What a chart window keeps for its whole life: its start argument and the subscription sets
// it last reported to the main window.
class ChartFloatData : public engine::Singleton<ChartFloatData> {
  public:
    nlohmann::ordered_json mapLaunchData = nlohmann::ordered_json::object();
    CodeSet vtLastKlineQuote;
    CodeSet vtLastShortQuote;
    CodeSet vtLastAdvQuote;
    CodeSet vtLastLongShort;
};

// The root view of a chart window ("chart2" to "chart4"): it prepares the window's services,
// shows the caption bar, then the top bar and the chart grid once the catalogue is ready,
// reports the window's subscription sets to the main window every second and carries out what
// the main window asks of it.
class ChartFloatPanel : public BasePopupPanel, public BasePageState {
  public:
    static constexpr int kReportIntervalMs = 1000;
    static constexpr int kCloseDelayMs = 50;
    static constexpr int kLoadingTimeoutS = 10;
    // The share of its screen's visible area the main window opens a chart window with when
    // the window has no saved size.
    static constexpr double kOpeningShare = 0.8;

    // From the entry routine, before the first view: takes the stored UI scale and reads the
    // start argument.
    static void init(std::span<const std::string> args);
    // One report each: sent when the joined set differs from the one reported last.
    static void setKlineSubscribe();
    static void setShortSubscribe();
    static void setAdvQuoteSubscribe();
    static void setLongShortSubscribe();
    // The frame the window takes at its first view, device pixels in and out: above 100 % at
    // least its opening share of the visible area times the scale (the room it has at 100 %),
    // grown about its centre and kept within the visible area.
    static Rect openingFrame(const Rect& frame, const Rect& visible, double scale);

    explicit ChartFloatPanel(QWidget* parent = nullptr);
    ~ChartFloatPanel() override;

    bool isLoaded() const { return loaded_; }
    int contentKey() const { return contentKey_; }
    QWidget* content() const { return content_; }
    void rebuild() override;

    // A message of the window's stream; public for the tests of the operations.
    void onWindowEvent(const DataEvent& event);
    void onOperation(const nlohmann::ordered_json& message);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void onFinishSymbolList();
    void loadFinish();
    static void onLoginSuccess(const nlohmann::ordered_json& data);
    void tick();
    void growToScale();

    bool loaded_ = false;
    bool shown_ = false;
    int contentKey_ = 0;
    QPointer<QWidget> content_;
    std::unique_ptr<engine::Timer> timer_;
    std::unique_ptr<ChartKlineSources> klineSources_;
    engine::Subscription events_;
    engine::Subscription finishObserver_;
    int queueIndex_ = -1;
};

}  // namespace quillon
