#pragma once

#include <QWidget>
#include <vector>

#include "app/UI/Indicator/IndicatorData/indicator_type.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

class QHBoxLayout;

namespace quillon {

class IndicatorManager;
class KLineParse;

// The strip of indicator buttons under a single chart: one press adds an indicator. The third
// catalogue group, then the first main-chart and sub-chart entries, each list followed by a
// More button for the rest.
class ChartQuckIndicatorPanel : public BasePopupPanel, public BasePageState {
  public:
    static constexpr double kHeight = 28;
    static constexpr double kWideChart = 1300;

    // How many entries of each list the bar shows for a chart of that width.
    static int shownCount(double chartWidth);

    explicit ChartQuckIndicatorPanel(KLineParse& chart, QWidget* parent = nullptr);
    ~ChartQuckIndicatorPanel() override;

    // The types on the bar, left to right.
    const std::vector<IndicatorType>& shownTypes() const { return shown_; }
    QWidget* button(IndicatorType type) const;
    QWidget* moreButton(bool mainChart) const { return mainChart ? moreMain_ : moreSub_; }
    // The texts of the strip, left to right, More buttons included.
    QStringList texts() const;

    void onPress(IndicatorType type);
    void onMore(bool mainChart);
    void rebuild() override;
    void languageCall() override;
    // How many entries of each list the strip shows now.
    int shownPerList() const { return builtFor_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    class Button;
    IndicatorManager* manager() const;
    // The most entries per list, up to `most`, whose strip fits `room` pixels.
    int fittingCount(int most, int room) const;

    KLineParse& chart_;
    QWidget* row_ = nullptr;
    QHBoxLayout* line_ = nullptr;
    std::vector<IndicatorType> shown_;
    std::vector<QWidget*> buttons_;
    QWidget* moreMain_ = nullptr;
    QWidget* moreSub_ = nullptr;
    int builtFor_ = -1;
};

}  // namespace quillon
