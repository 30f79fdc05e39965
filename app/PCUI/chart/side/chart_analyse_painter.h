#pragma once

#include <QSizeF>

#include "app/PCUI/chart/side/analyse_chart_maths.h"

class QPainter;

namespace quillon {

// The picture of one analysis chart: the five-line grid with its scales, the units, the visible
// series as lines or grouped bars over the window, the window's first and last time and the
// cursor marker. Made anew for each paint from the chart it is given.
class ChartAnalysePainter {
  public:
    ChartAnalysePainter(const ChartAnalyseData& chart, QSizeF size);

    void paint(QPainter& painter);
    const AnalyseLayout& layout() const { return layout_; }
    const AnalyseWindow& window() const { return window_; }

  private:
    void paintGrid(QPainter& p);
    void paintSeries(QPainter& p);

    const ChartAnalyseData& chart_;
    QSizeF size_;
    AnalyseWindow window_;
    AnalyseLayout layout_;
};

}  // namespace quillon
