#pragma once

#include <QPointF>

class QPainter;
class QSizeF;

namespace quillon {

class KLineParse;

// Paints the price pane of one chart: the bars, the layers over and under them, the price axis
// and the crosshair. The canvas makes a new one on every rebuild; the chart must outlive it.
class CandlePainter {
  public:
    explicit CandlePainter(KLineParse& chart);
    ~CandlePainter();
    CandlePainter(const CandlePainter&) = delete;
    CandlePainter& operator=(const CandlePainter&) = delete;

    void paint(QPainter& painter, const QSizeF& size);
    bool shouldRepaint() const;
    void onTap(QPointF local, QPointF global);
    void onTapUp(QPointF local);
    void onMoveUpdate(QPointF local);

  private:
    KLineParse& chart_;
};

// The time labels under a chart, and the crosshair's time box; drawn downwards from the top
// edge of the strip below the panes.
class KLineGridTimePainter {
  public:
    explicit KLineGridTimePainter(KLineParse& chart);
    void paint(QPainter& painter, const QSizeF& size);

  private:
    KLineParse& chart_;
};

}  // namespace quillon
