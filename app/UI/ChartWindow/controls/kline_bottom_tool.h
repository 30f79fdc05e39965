#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <span>

namespace quillon {

class ChartImageButton;
class KLineCandleWidget;
class KLineParse;

// Two buttons floating at the bottom centre of the chart while the pointer is over it: to the
// oldest loaded bars and to the newest bar. Both do nothing while the chart's scrolling is
// locked. The tool steps aside from the candles' high and low labels, which it would cover.
class KLineBottomTool : public QWidget {
  public:
    static constexpr double kButton = 32;
    // Above the canvas's bottom edge, and left of its centre.
    static constexpr double kBottom = 16;
    static constexpr double kHalfWidth = 30;

    explicit KLineBottomTool(KLineParse& chart, QWidget* parent = nullptr);

    ChartImageButton* leftButton() const { return left_; }
    ChartImageButton* rightButton() const { return right_; }
    void toOldest();
    void toNewest();

    // Stands at `preferred` (the parent's coordinates) unless that covers a label of the
    // candles, whose every frame it follows; `area` is the bars' area it keeps to.
    void placeAt(QPoint preferred, QRect area, KLineCandleWidget* candles);
    // Where a box of the tool's size stands: at `preferred` when that is clear of every label,
    // else beside the label it met on the nearer side that stays in `area`, else above it.
    QPoint clearOf(QPoint preferred, QRect area, std::span<const QRect> labels) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Moves clear of the labels of the candles' last frame.
    void standClear();

    KLineParse& chart_;
    ChartImageButton* left_;
    ChartImageButton* right_;
    QPointer<KLineCandleWidget> candles_;
    QPoint preferred_;
    QRect area_;
    bool clearing_ = false;
};

}  // namespace quillon
