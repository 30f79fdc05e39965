#pragma once

#include <QPointF>

class QWidget;

namespace quillon {

class KLineParse;

// The pop-ups a chart body opens from its gestures: the chart menu, the interval menu over a
// right-button range and the one-time choice of what the wheel does. The chart window host
// installs them; without them a right click opens nothing and the wheel zooms.
class ChartPopups {
  public:
    static constexpr const char* kPortName = "ChartPopups";
    virtual ~ChartPopups() = default;

    // The chart menu of the chart at a window position.
    virtual void openChartMenu(KLineParse& chart, QPointF windowPos, QWidget* context) = 0;
    // The interval menu of the band from..to; its closing resets the band.
    virtual void popSectionMenu(KLineParse& chart, QPointF windowPos, QWidget* context) = 0;
    virtual void hideSectionMenu() = 0;
    // The wheel's first use: asks whether it zooms or switches charts ("scaleType").
    virtual void openMouseOperationChoice(QWidget* context) = 0;
};

}  // namespace quillon
