#pragma once

#include <QWidget>

#include "app/DataBase/quotes/quote_subscribe.h"

namespace quillon {

class KLineParse;
class KLineToolBar;
class KLineVerticalSetTime;

// The chart's quote header: the instrument's name and code, the period strip and the chart
// toolbar. The quote figures of the full header come with the chart side panels; until then
// the header holds the name line and the two controls.
// Every chart cell has one, so the header asks for its instrument's quotes: short ones for the
// name line, full ones for the chart itself (a time-share chart loads its history with the
// first full quote, and the price samplers of the sub-charts take them).
class KLineQuote : public QWidget, public BaseShortSubscribe, public BaseAdvQuoteSubscribe {
  public:
    // Heights of the header (times the UI scale): full from a chart width of 625 on.
    static constexpr double kFullHeight = 55;
    static constexpr double kSmallHeight = 32;
    static constexpr double kFullFromWidth = 625;
    static double fHeight();
    static double fSmallHeight();

    KLineQuote(KLineParse& chart, QWidget* parent = nullptr);

    KLineParse& chart() const { return chart_; }
    KLineVerticalSetTime* periodStrip() const { return periods_; }
    KLineToolBar* toolBar() const { return toolBar_; }
    void getShortQuote(CodeSet& codes) override;
    void getAdvQuote(CodeSet& codes) override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    KLineParse& chart_;
    KLineVerticalSetTime* periods_;
    KLineToolBar* toolBar_;
};

}  // namespace quillon
