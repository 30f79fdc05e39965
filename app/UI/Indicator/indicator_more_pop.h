#pragma once

#include <string>
#include <vector>

#include "app/UI/Indicator/IndicatorData/indicator_type.h"
#include "app/PCData/live_ref.h"
#include "app/UI/common/popups/base_popup_panel.h"

namespace quillon {

class IndicatorManager;

// The pop-up of the chart's quick indicator bar for the entries of the main-chart or sub-chart
// group that do not fit on the bar: a row per entry after the skipped ones; a tap adds that
// type to the chart, as every other add does, within the pane limit and the chart's admission.
class IndicatorMorePop : public BasePopupPanel {
  public:
    static constexpr double kWidth = 108;
    static constexpr double kRowHeight = 28;
    static constexpr double kMaxHeight = 178;

    IndicatorMorePop(int skip, bool mainChart, IndicatorManager& chart, QWidget* parent = nullptr);

    const std::vector<IndicatorType>& getData() const;
    int itemCount() const;
    IndicatorType itemType(int row) const;
    std::string itemName(int row) const;
    double popHeight() const { return height_; }
    QWidget* row(int i) const { return rows_[static_cast<std::size_t>(i)]; }
    // A tap on a row.
    void onTapRow(int row);

  private:
    int skip_;
    bool main_;
    // The chart may go while the pop-up is open.
    LiveRef<IndicatorManager> chart_;
    double height_ = kMaxHeight;
    std::vector<QWidget*> rows_;
};

}  // namespace quillon
