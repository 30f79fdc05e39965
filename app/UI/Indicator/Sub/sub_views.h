/*
 * Declares factories that each build the pane for one sub-chart indicator from its manager, the
 * indicator and a parent widget, and hand the new pane to the caller through a unique_ptr.
 */
#pragma once

#include <memory>

#include "app/UI/Indicator/indicator_view_rows.h"

// The pane makers of the sub-chart indicators whose painters are their own.

namespace quillon {

std::unique_ptr<OutIndicatorBaseWidget> makeMACDView(IndicatorManager&, IndicatorBase&, QWidget*);
std::unique_ptr<OutIndicatorBaseWidget> makeOSMAView(IndicatorManager&, IndicatorBase&, QWidget*);
std::unique_ptr<OutIndicatorBaseWidget> makeRZMAView(IndicatorManager&, IndicatorBase&, QWidget*);
// The indicator must really be an IndicatorTradeVolume, as the view casts to it unchecked.
std::unique_ptr<OutIndicatorBaseWidget> makeTradeVolumeView(IndicatorManager&, IndicatorBase&,
                                                            QWidget*);
std::unique_ptr<OutIndicatorBaseWidget> makeWTCView(IndicatorManager&, IndicatorBase&, QWidget*);
std::unique_ptr<OutIndicatorBaseWidget> makeCMWView(IndicatorManager&, IndicatorBase&, QWidget*);
std::unique_ptr<OutIndicatorBaseWidget> makeTdcmpView(IndicatorManager&, IndicatorBase&, QWidget*);

}  // namespace quillon
