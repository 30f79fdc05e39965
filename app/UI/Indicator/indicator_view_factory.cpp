/*
 * Picks the pane constructor for an indicator from a table indexed by the position of its type,
 * which is filled once and then just read.
 */
#include <QWidget>

#include "app/UI/Indicator/IndicatorData/indicator_base.h"
#include "app/UI/Indicator/IndicatorData/out_indicator_base_widget.h"
#include "app/UI/Indicator/indicator_view_rows.h"

namespace quillon {
namespace {

std::unique_ptr<OutIndicatorBaseWidget> plainPane(IndicatorManager& manager,
                                                  IndicatorBase& indicator, QWidget* parent) {
    return std::make_unique<OutIndicatorBaseWidget>(manager, indicator, parent);
}

IndicatorViewRows makeRows() {
    IndicatorViewRows rows{};
    // The plain pane must go in first; filling afterwards would overwrite the rows that the
    // sub-chart classes set.
    rows.fill(&plainPane);
    addSubChartViews(rows);
    return rows;
}

}  // namespace

std::unique_ptr<OutIndicatorBaseWidget> createIndicatorView(IndicatorManager& manager,
                                                            IndicatorBase& indicator,
                                                            QWidget* parent) {
    // Built on the first call and shared by later ones. The lookup is unchecked, so the position
    // must be below the table's size.
    static const IndicatorViewRows rows = makeRows();
    return rows[static_cast<std::size_t>(position(indicator.type))](manager, indicator, parent);
}

}  // namespace quillon
