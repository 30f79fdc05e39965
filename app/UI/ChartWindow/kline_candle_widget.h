#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "engine/async/stream.h"

namespace quillon {

class CandlePainter;
class ChartViewport;
class KLineParse;
class MyCustomPaint;
class ChartCountdownBadge;
class ChartDetailToggle;

// The candle canvas of one chart: the painter control with the candle painter, and the
// countdown badge over it. The painter is made anew on every build (new colours); the pointer
// notifications of its own chart go to it.
class KLineCandleWidget : public QWidget {
  public:
    KLineCandleWidget(KLineParse& chart, ChartViewport& viewport, QWidget* parent = nullptr);
    ~KLineCandleWidget() override;

    // A new painter from the current colours, then a forced repaint.
    void rebuild();

    KLineParse* pKLineParse;
    CandlePainter* candlePainter() const { return candlePainter_.get(); }
    MyCustomPaint* customPaint() const { return customPaint_; }
    ChartCountdownBadge* countdownBadge() const { return badge_; }
    ChartDetailToggle* detailToggle() const { return detail_; }
    // The detail toggle shows on a single chart only.
    void updateDetailToggle();
    int builds() const { return builds_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    class Canvas;
    void placeBadge();
    void placeDetailToggle();

    ChartViewport& viewport_;
    std::weak_ptr<const void> viewportAlive_;
    std::unique_ptr<CandlePainter> candlePainter_;
    std::unique_ptr<Canvas> canvas_;
    MyCustomPaint* customPaint_ = nullptr;
    ChartCountdownBadge* badge_ = nullptr;
    ChartDetailToggle* detail_ = nullptr;
    std::vector<engine::Subscription> observers_;
    int builds_ = 0;
};

// The time left in the chart's newest bar, in an orange box left of the price axis.
class ChartCountdownBadge : public QWidget {
  public:
    explicit ChartCountdownBadge(QWidget* parent = nullptr);
    const QString& text() const { return text_; }
    // Repaints only when the text changed.
    void setText(const QString& text);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_ = QStringLiteral("00:00:00");
};

// The tab at the canvas's right edge that opens and closes the detail panel beside a single
// chart ("showChartDetail"); its chevron points the way the panel goes.
class ChartDetailToggle : public QWidget {
  public:
    explicit ChartDetailToggle(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    // The tooltip follows the setting.
    void updateTip();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace quillon
