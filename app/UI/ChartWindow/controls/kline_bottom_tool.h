#pragma once

#include <QWidget>

namespace quillon {

class ChartImageButton;
class KLineParse;

// Two buttons floating at the bottom centre of the chart while the pointer is over it: to the
// oldest loaded bars and to the newest bar. Both do nothing while the chart's scrolling is
// locked.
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

  private:
    KLineParse& chart_;
    ChartImageButton* left_;
    ChartImageButton* right_;
};

}  // namespace quillon
