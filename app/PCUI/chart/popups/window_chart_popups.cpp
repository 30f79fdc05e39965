/*
 * Routes the chart canvas's pop-up requests to the panels that serve them. The range menu is
 * handled through static calls, while a chart menu is created anew for each request.
 */
#include "app/PCUI/chart/popups/window_chart_popups.h"

#include <memory>

#include "app/DataBase/kline/kline_parse.h"
#include "app/PCUI/chart/popups/chart_menu_panel.h"
#include "app/PCUI/chart/popups/chart_section_menu_panel.h"
#include "app/PCUI/settings/operation_sel_panel.h"
#include "app/UI/ChartWindow/Section/section_manager.h"
#include "app/UI/ChartWindow/chart_viewport.h"

namespace quillon {

void WindowChartPopups::openChartMenu(KLineParse& chart, QPointF windowPos, QWidget* context) {
    ChartSectionMenuPanel::hideP();
    auto* menu = new ChartMenuPanel(chart, windowPos, context);
    menu->show(context, QPointF(0, 0));
    // When show() leaves the menu not floating, nothing will close it later, so it is deleted
    // here.
    if (!menu->isFloating()) delete menu;
}

void WindowChartPopups::popSectionMenu(KLineParse& chart, QPointF windowPos, QWidget* context) {
    ChartViewport* view = ChartViewport::of(chart);
    std::weak_ptr<const void> alive = view ? view->lifetime() : std::weak_ptr<const void>();
    ChartSectionMenuPanel::pop(context, chart, windowPos, [view, alive] {
        // The token guards the raw view pointer; without a view it is empty and counts as expired.
        if (alive.expired()) return;
        view->klineSectionManager().resetRightRect(std::nullopt, std::nullopt);
        view->repaint(true);
    });
}

void WindowChartPopups::hideSectionMenu() {
    ChartSectionMenuPanel::hideP();
}

void WindowChartPopups::openMouseOperationChoice(QWidget* context) {
    OperationSelPanel::open(context);
}

}  // namespace quillon
