#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/UI/ChartWindow/Painter/chart_paint_kit.h"

class QPainter;
class QSizeF;

namespace quillon {

class KLineParse;
class ChartViewport;
class KLineCrossPainter;
enum class QuoteType;
class IndicatorManager;
class SectionManager;
struct KLineNode;

// A time-axis label: the date and time of a bar by the shown period.
QString gridTimeText(QuoteType type, std::int64_t seconds);

// The manager layers reach the chart's managers through these; a chart built without the real
// ones has none.
IndicatorManager* indicatorManagerOf(const KLineParse& chart);
// The number of main-chart indicators, whose legend rows stand above the price pane.
int mainIndicatorCount(const KLineParse& chart);

// The tag of a price on the price axis (the last price's, an alert's, a condition line's): as wide
// as the axis, one price label high, centred on y.
QRectF priceAxisTag(const QSizeF& canvas, double axisWidth, double y);

// The grid lines behind the bars.
class KlineGridPainter {
  public:
    explicit KlineGridPainter(KLineParse& chart) : chart_(chart) {}
    void paint(QPainter& painter, const QSizeF& size, GroundBands* ground = nullptr);
    // The y of each horizontal line drawn by the last paint.
    const std::vector<double>& rows() const { return rows_; }
    int columns() const { return columns_; }

  private:
    KLineParse& chart_;
    std::vector<double> rows_;
    int columns_ = 0;
    std::vector<QLineF> lines_;  // kept between frames
    PixelLines pixels_;
};

// The price labels at the right edge, the time-share reference line and the last-price line.
class KLineGridPricePainter {
  public:
    struct Label {
        double value = 0;
        double top = 0;
        QColor color;
        // False when a price tag (the last price's, an alert's, a condition order's), the detail
        // tab or the label above would cover it.
        bool drawn = true;
        QRectF box;
    };

    explicit KLineGridPricePainter(KLineParse& chart);
    // The crosshair layer draws the alert tags over this one, each at the price it shows (a
    // dragged line's where the pointer holds it).
    void paint(QPainter& painter, const QSizeF& size, const KLineCrossPainter& alerts);

    const std::vector<Label>& labels() const { return labels_; }
    std::optional<double> referenceY() const { return referenceY_; }
    std::optional<double> lastPriceY() const { return lastPriceY_; }
    QColor lastPriceColor() const { return lastColor_; }
    // The tag of the last price, when it shows.
    std::optional<QRectF> lastPriceTag() const { return lastTag_; }

  private:
    KLineParse& chart_;
    std::vector<Label> labels_;
    std::vector<QRectF> covers_;  // kept between frames
    QColor lastColor_;
    std::optional<QRectF> lastTag_;
    std::optional<double> referenceY_;
    std::optional<double> lastPriceY_;
    TextCache text_;
    DashedLine referenceDash_{5, 2.5, DashedLine::Strip::keep};
    DashedLine lastDash_{3, 3, DashedLine::Strip::keep};
    PixelLines edge_;
};

// The crosshair's time box on the time axis.
class KLineCrossTimePainter {
  public:
    explicit KLineCrossTimePainter(KLineParse& chart);
    void paint(QPainter& painter, const QSizeF& size);
    // Where the box was drawn in the last paint; none when it was not.
    const std::optional<QRectF>& box() const { return box_; }
    const std::string& text() const { return text_; }

  private:
    KLineParse& chart_;
    TextCache cache_;
    std::optional<QRectF> box_;
    std::string text_;
    std::int64_t lastTime_ = 0;
    bool lastDaily_ = false;
};

// The information box of the bar under the crosshair.
class KLineCandleInfoPainter {
  public:
    struct Row {
        std::string title;
        std::string value;
        QColor color;
    };

    explicit KLineCandleInfoPainter(KLineParse& chart);
    void paint(QPainter& painter, const QSizeF& size);
    double getStartY() const;
    QColor singleColor(double price) const;

    bool onRight() const { return bRight_; }
    const std::vector<Row>& rows() const { return rows_; }
    const std::optional<QRectF>& box() const { return box_; }

  private:
    // The row titles, looked up once in the current language.
    enum Title { kTime, kHigh, kLow, kOpen, kClose, kChange, kRange, kVolume, kAsk, kBid, kTitles };

    bool fillRows(const KLineNode* node);
    void addRow(Title title, std::string value, QColor color);
    // The box's panel, outline and soft shadow.
    void paintBackdrop(QPainter& painter, const QRectF& box);

    KLineParse& chart_;
    int iDecimal;
    std::array<std::string, kTitles> titles_;
    bool bRight_ = false;
    std::vector<Row> rows_;
    std::optional<QRectF> box_;
    TextCache text_;
    // The backdrop drawn once for a box of this size and place within a pixel, in these colours
    // (shadow, panel, outline).
    QImage backdrop_;
    QRectF backdropBox_;
    std::array<QRgb, 3> backdropColors_{};
};

// The legend lines of the superimposed instruments.
class KLineOverlayPainter {
  public:
    explicit KLineOverlayPainter(KLineParse& chart);
    void paint(QPainter& painter, const QSizeF& size);
    // The texts drawn by the last paint, in overlay order.
    const std::vector<std::string>& texts() const { return texts_; }

  private:
    KLineParse& chart_;
    std::vector<std::string> texts_;
    TextCache text_;
};

// The pulsing ring at the newest close.
class KLineFlashPointPainter {
  public:
    explicit KLineFlashPointPainter(KLineParse& chart, double alpha = 0, double step = 4)
        : chart_(chart), alpha_(alpha), step_(step) {}
    void paint(QPainter& painter);
    double alpha() const { return alpha_; }
    bool drawn() const { return drawn_; }

  private:
    KLineParse& chart_;
    double alpha_;
    double step_;
    bool drawn_ = false;
};

// The price region above the ask or below the bid while the pointer rests on a buy or sell
// button: the chart's area kind (`KLineParse::eLongShortArea`).
class KLineLongShortAreaPainter {
  public:
    explicit KLineLongShortAreaPainter(KLineParse& chart) : chart_(chart) {}
    void paint(QPainter& painter, const QSizeF& size);
    const std::optional<QRectF>& band() const { return band_; }

  private:
    KLineParse& chart_;
    std::optional<QRectF> band_;
};

// One drawn calendar mark.
struct CalendarPos {
    QPointF point;
    std::int64_t time = 0;
};

// The economic-calendar marks along the bottom of the price pane.
class KLineCalendarPainter {
  public:
    explicit KLineCalendarPainter(KLineParse& chart) : chart_(chart) { marks_.reserve(16); }
    void paint(QPainter& painter, const QSizeF& size);
    bool onHitTest() const;
    void onTap(QPointF local, QPointF global);
    const std::vector<CalendarPos>& marks() const { return marks_; }

  private:
    KLineParse& chart_;
    std::vector<CalendarPos> marks_;
};

// The indicators under and over the bars.
class KLineIndicatorPainter {
  public:
    explicit KLineIndicatorPainter(KLineParse& chart) : chart_(chart) {}
    // A held ground is put down before an indicator draws under the bars.
    void beforePaint(QPainter& painter, const QSizeF& size, GroundBands* ground = nullptr);
    void paint(QPainter& painter, const QSizeF& size, GroundBands* ground = nullptr);

  private:
    KLineParse& chart_;
};

// The drawings, the order markers and the interval section: the managers paint themselves.
class KLineDrawToolPainter {
  public:
    explicit KLineDrawToolPainter(KLineParse& chart) : chart_(chart) {}
    void paint(QPainter& painter, const QSizeF& size);

  private:
    KLineParse& chart_;
};

class KLineDrawOrderPainter {
  public:
    explicit KLineDrawOrderPainter(KLineParse& chart) : chart_(chart) {}
    void paint(QPainter& painter, const QSizeF& size);

  private:
    KLineParse& chart_;
};

class KLineSectionPainter {
  public:
    void paint(QPainter& painter);
    SectionManager* section = nullptr;
};

}  // namespace quillon
