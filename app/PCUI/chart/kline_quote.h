#pragma once

#include <QColor>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>
#include "app/DataBase/quotes/quote_subscribe.h"

#include "engine/async/stream.h"

namespace quillon {

class KLineParse;
class KLineToolBar;
class KLineVerticalSetTime;

// The chart's quote header: the instrument's badges, name and code (a click picks another
// instrument for the chart), its price line and, in wide charts, the high, open, low and previous
// close; the period strip and the chart toolbar.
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
    bool isWide() const;
    // The texts of the price line: price, change and percent, then in wide mode the four pairs.
    QStringList priceLine() const;
    // How many times the price line alone was redrawn for a full quote.
    int priceLineUpdates() const { return priceUpdates_; }
    QRect nameRect() const { return nameRect_; }
    // Where the price line may paint; the period strip and the toolbar stay out of it.
    QRect priceRect() const { return priceRect_; }
    // The figures of the price line shown: price, change, percent, the last ones left out
    // first when the cell is too narrow.
    QStringList shownFigures() const { return priceLine().mid(0, figures_); }
    void onPressName();
    // Lays the header out again; a change of any place repaints the whole header, so no part
    // of an earlier price line stays on screen.
    void place();
    // The badges ahead of the name, by picture, as last placed.
    std::vector<std::string> badges() const;
    // The hover text at a point of the header: a badge's, or the name's category and market.
    QString toolTipAt(QPoint at) const;
    // Lays the header out and repaints it whole: the cell calls it when it rebuilds, the header
    // itself on the notices that change more than the price line.
    void relayout();

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    struct Badge {
        std::string image;
        QRect box;
        QString tip;
        std::optional<QColor> tint;
    };
    void layBadges(int lineH);
    int badgesRight() const;
    int nameLineRight() const;
    // The width of the first `figures` texts of the price line.
    int priceLineWidth(int figures) const;

    KLineParse& chart_;
    KLineVerticalSetTime* periods_;
    KLineToolBar* toolBar_;
    std::vector<engine::Subscription> observers_;
    QRect nameRect_;
    QRect priceRect_;
    std::vector<Badge> badges_;
    int priceUpdates_ = 0;
    // How many of price, change and percent fit.
    int figures_ = 3;
};

}  // namespace quillon
