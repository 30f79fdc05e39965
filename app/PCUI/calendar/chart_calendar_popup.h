#pragma once

#include <QPointF>
#include <memory>
#include <span>

#include "app/UI/ChartWindow/Painter/chart_canvas_ports.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

namespace quillon {

// The releases behind the chart marks that were tapped, as the calendar's release cells.
class ChartCalendarPopup : public BasePopupPanel, public BasePageState {
  public:
    static constexpr double kWidth = 340;
    ChartCalendarPopup(std::span<const CalendarPos> marks, QWidget* parent = nullptr);
};

// The chart's way to its calendar marks' pop-up.
std::shared_ptr<ChartCalendarBook> makeChartCalendarBook();

}  // namespace quillon
