#pragma once

#include <QPointF>
#include <QRectF>
#include <Qt>
#include <memory>

class QColor;
class QPainter;
class QSizeF;

namespace quillon {

class KLineParse;
enum class KLineLongShortAreaType;
class KLineCrossPainter;
class KLineCrossTimePainter;
class SectionManager;
class GroundBands;
struct CandlePaintLayers;

// Where the highest or lowest mark was drawn in the last paint.
struct MinMaxMark {
    QPointF anchor;
    double endX = 0;
    double value = 0;
    bool rightAligned = false;
    // Where the value was written, inside the canvas.
    QRectF textRect;
};

// Paints the price pane of one chart: the bars, the layers over and under them, the price axis
// and the crosshair. The canvas makes a new one on every rebuild; the chart must outlive it.
class CandlePainter {
  public:
    explicit CandlePainter(KLineParse& chart);
    ~CandlePainter();
    CandlePainter(const CandlePainter&) = delete;
    CandlePainter& operator=(const CandlePainter&) = delete;

    // Over what the canvas holds.
    void paint(QPainter& painter, const QSizeF& size);
    // The canvas's ground first, in the colour: held back where it can be, to be put down with
    // what is drawn on it.
    void paint(QPainter& painter, const QSizeF& size, const QColor& ground);
    bool shouldRepaint() const;
    void onTap(QPointF local, QPointF global);
    void onTapUp(QPointF local);
    void onMoveUpdate(QPointF local);

    // The interval selection the section layer draws; none draws nothing.
    void setSectionManager(SectionManager* section);
    // The long/short band while the pointer rests on a buy or sell button.
    void showLongShortArea(KLineLongShortAreaType type);
    // The mouse cursor the last paint chose for the chart cell.
    Qt::CursorShape cursor() const { return cursor_; }
    bool isVisible() const { return visible_; }

    // What the last paint drew, for the chart's own checks.
    const MinMaxMark& maxMark() const { return maxMark_; }
    const MinMaxMark& minMark() const { return minMark_; }
    KLineCrossPainter& crossPainter();
    CandlePaintLayers& layers() { return *layers_; }

  private:
    void paintLayers(QPainter& painter, const QSizeF& size, GroundBands* ground);
    void drawCandleView(QPainter& painter, GroundBands* ground);
    void drawLineView(QPainter& painter, bool area);
    void drawBarView(QPainter& painter);
    void drawMinMax(QPainter& painter, const QSizeF& size, GroundBands* ground);
    void drawTimeShareOpenLine(QPainter& painter, const QSizeF& size);
    void drawNullBg(QPainter& painter, const QSizeF& size, GroundBands* ground);
    void drawOverlay(QPainter& painter, const QSizeF& size, GroundBands* ground);
    void onHitTest();

    KLineParse& chart_;
    std::unique_ptr<CandlePaintLayers> layers_;
    bool visible_ = true;
    Qt::CursorShape cursor_ = Qt::ArrowCursor;
    MinMaxMark maxMark_;
    MinMaxMark minMark_;
};

// The time labels under a chart, and the crosshair's time box; drawn downwards from the top
// edge of the strip below the panes.
class KLineGridTimePainter {
  public:
    explicit KLineGridTimePainter(KLineParse& chart);
    ~KLineGridTimePainter();
    void paint(QPainter& painter, const QSizeF& size);
    bool shouldRepaint() const;

    KLineCrossTimePainter& crossTimePainter() { return *crossTime_; }

  private:
    struct Labels;
    KLineParse& chart_;
    std::unique_ptr<KLineCrossTimePainter> crossTime_;
    std::unique_ptr<Labels> labels_;
};

}  // namespace quillon
