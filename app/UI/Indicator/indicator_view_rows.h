#pragma once

#include <array>
#include <memory>

#include "app/UI/Indicator/IndicatorData/indicator_type.h"

class QWidget;

namespace quillon {

class IndicatorBase;
class IndicatorManager;
class OutIndicatorBaseWidget;

// One pane constructor per indicator type, by the type's position.
using IndicatorViewMake = std::unique_ptr<OutIndicatorBaseWidget> (*)(IndicatorManager&,
                                                                      IndicatorBase&, QWidget*);
using IndicatorViewRows = std::array<IndicatorViewMake, kIndicatorTypeCount>;

// The sub-chart indicator classes fill the rows of their own panes; a row left alone keeps the
// plain pane.
void addSubChartViews(IndicatorViewRows& rows);

// The pane of one sub-chart indicator of the manager, of the class its type names.
std::unique_ptr<OutIndicatorBaseWidget> createIndicatorView(IndicatorManager& manager,
                                                            IndicatorBase& indicator,
                                                            QWidget* parent = nullptr);

}  // namespace quillon
