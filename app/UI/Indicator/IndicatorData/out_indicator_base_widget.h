#pragma once

#include <QWidget>
#include <memory>

#include "app/PCData/live_ref.h"
#include "app/UI/Indicator/IndicatorData/out_indicator_paint_utils.h"
#include "app/UI/common/popups/base_popup_panel.h"
#include "engine/async/stream.h"

namespace quillon {

class BasePageState;
class IndicatorBase;
class IndicatorManager;

// The pane of one sub-chart indicator below the candles: the indicator's painter over the
// pane's full size and, over it at the top left, the close (not in trend view) and settings
// buttons. Each build makes a new painter: every event of the manager's refresh stream and
// every "changeColor". The pane owns nothing of the indicator: once the manager removed or
// rebuilt it, or the chart went, the pane paints nothing until the chart lays its panes out
// again.
class OutIndicatorBaseWidget : public BasePopupPanel {
  public:
    static constexpr char16_t kCloseGlyph = 0xE539;
    static constexpr char16_t kSettingGlyph = 0xE551;

    // The indicator must be one of the manager's sub-chart indicators.
    OutIndicatorBaseWidget(IndicatorManager& manager, IndicatorBase& indicator,
                           QWidget* parent = nullptr);
    ~OutIndicatorBaseWidget() override;

    // Null once the close button removed it or the manager ended it.
    IndicatorBase* indicator() const { return indicator_.get(); }
    // Makes the next paint use a new painter and lays the buttons out again.
    void rebuild();
    // The painter of the current build, made on first use; only while indicator() is there.
    OutIndicatorPaintUtils& painter();
    QWidget* closeButton() const { return closeButton_; }
    QWidget* settingButton() const { return settingButton_; }
    // The right edge of the buttons at the top left of a pane (the close button only outside the
    // trend view): the legend title of a trend pane starts after it.
    static int buttonsRight(bool trend);
    int builds() const { return builds_; }

    QSize sizeHint() const override;

  protected:
    // The painter of the pane's indicator; the sub-chart indicators' panes give their own.
    virtual std::unique_ptr<OutIndicatorPaintUtils> createPainter();
    void paintEvent(QPaintEvent* event) override;

  private:
    void onPressClose();
    void layoutButtons();

    LiveRef<IndicatorManager> manager_;
    LiveRef<IndicatorBase> indicator_;
    std::unique_ptr<BasePageState> state_;
    std::unique_ptr<OutIndicatorPaintUtils> painter_;
    engine::Subscription refresh_;
    QWidget* closeButton_ = nullptr;
    QWidget* settingButton_ = nullptr;
    int builds_ = 0;
};

}  // namespace quillon
