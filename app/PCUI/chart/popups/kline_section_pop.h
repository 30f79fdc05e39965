#pragma once

#include <QPointF>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/DataBase/quotes/quote_subscribe.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

namespace quillon {

class ChartViewport;
class KLineParse;
struct KLineNode;

// The figures of a range of bars s..e (indices outside the bar list are skipped). The rise is
// measured from the first bar's open to the last bar's close, as the start and end prices show
// it, not summed bar by bar.
struct SectionFigures {
    int count = 0;
    double startPrice = 0;
    double startPercent = 0;
    double endPrice = 0;
    double endPercent = 0;
    double percent = 0;
    double change = 0;
    double lowest = 0;
    double highest = 0;
    double average = 0;
    std::int64_t volume = 0;
    int rising = 0;
    int falling = 0;
    int flat = 0;

    static SectionFigures compute(const std::vector<KLineNode>& bars, int s, int e, int decimals);
};

// The statistics view of a chart's selected range: time span, bar count, prices, rise, extremes,
// average, volume and the rising, falling and flat bars, kept current while it is open.
class KlineSectionPopShow : public BasePopupPanel,
                            public BasePageState,
                            public BaseAdvQuoteSubscribe {
  public:
    static constexpr double kWidth = 480;

    KlineSectionPopShow(KLineParse& chart, QPointF ptStart, QPointF ptEnd,
                        std::function<void()> close, QWidget* parent = nullptr);
    ~KlineSectionPopShow() override;

    void getAdvQuote(CodeSet& codes) override;
    void rebuild() override;

    int iStartIndex() const { return iStartIndex_; }
    int iEndIndex() const { return iEndIndex_; }
    const SectionFigures& figures() const { return figures_; }
    // The value text of a figure named by its Simplified label ("周期：", "涨幅：", ...), whatever
    // the window's language; empty for an unknown label.
    QString valueOf(const QString& label) const;
    QColor colorOf(const QString& label) const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void findRange();
    void build();

    KLineParse& chart_;
    ChartViewport* view_ = nullptr;
    std::weak_ptr<const void> viewAlive_;
    QPointF ptStart_;
    QPointF ptEnd_;
    std::function<void()> close_;
    int iStartIndex_ = -1;
    int iEndIndex_ = -1;
    SectionFigures figures_;
    struct Figure {
        QString key;    // the Simplified label
        QString label;  // the label in the window's language
        QString text;
        QColor color;
    };
    std::vector<Figure> values_;
};

// Opens the statistics pop-up of the chart's fixed selection over the window that holds
// `context`; `completed` runs when its route goes.
void openKlineSectionPop(KLineParse& chart, QPointF ptStart, QPointF ptEnd, QWidget* context,
                         std::function<void()> completed);

}  // namespace quillon
