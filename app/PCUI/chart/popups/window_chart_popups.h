#pragma once

#include "app/UI/ChartWindow/chart_popups.h"

namespace quillon {

// The window's chart pop-ups as the chart canvas opens them: the chart menu, the range menu and
// the wheel's first-use choice.
class WindowChartPopups final : public ChartPopups {
  public:
    void openChartMenu(KLineParse& chart, QPointF windowPos, QWidget* context) override;
    void popSectionMenu(KLineParse& chart, QPointF windowPos, QWidget* context) override;
    void hideSectionMenu() override;
    void openMouseOperationChoice(QWidget* context) override;
};

}  // namespace quillon
