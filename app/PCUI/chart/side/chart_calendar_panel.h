#pragma once

#include <QPointF>
#include <QString>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "app/UI/ChartWindow/Painter/chart_canvas_ports.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

namespace quillon {

struct CalendarDateModel;

// The releases behind the chart's calendar marks that were tapped: a header with their
// publish time (or the earliest and latest, joined by "~") over the release cells.
class ChartCalendarPanel : public BasePopupPanel, public BasePageState {
  public:
    static constexpr int kShownRows = 5;

    explicit ChartCalendarPanel(std::span<const CalendarPos> marks, QWidget* parent = nullptr);

    // The width of the news and calendar side panels.
    static double getWidth();
    // The content's height for a number of releases; more than five scroll.
    static double heightFor(std::size_t releases);
    // Times "yyyy-MM-dd HH:mm:ss" in the display time zone, the earliest first.
    static QString headerText(std::span<const std::int64_t> sortedTimes);

    const std::vector<std::shared_ptr<CalendarDateModel>>& releases() const { return releases_; }
    const std::vector<std::int64_t>& times() const { return times_; }

  private:
    std::vector<std::shared_ptr<CalendarDateModel>> releases_;
    std::vector<std::int64_t> times_;
};

// The chart's way to its calendar marks' panel.
std::shared_ptr<ChartCalendarBook> makeChartCalendarBook();

}  // namespace quillon
