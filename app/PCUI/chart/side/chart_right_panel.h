#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

class QScrollArea;
class QStackedLayout;

namespace quillon {

class ChartQuickOrderPanel;
class KLineParse;
class StockInfo;
class TabStrip;

// The latest ticks of the chart's instrument, newest at the top, under a fixed head; all the
// kept ticks can be scrolled to.
class ChartStockTickPanel : public BasePopupPanel, public BasePageState {
  public:
    static constexpr double kHeadHeight = 24;
    static constexpr double kRowHeight = 20;
    explicit ChartStockTickPanel(KLineParse& chart, QWidget* parent = nullptr);
    ~ChartStockTickPanel() override;
    // The rows drawn at the last paint of the list, and the index of the last of them.
    int rowsDrawn() const { return rowsDrawn_; }
    int lastRowDrawn() const { return lastRowDrawn_; }
    QScrollArea* scrollArea() const { return scroll_; }
    // The list as long as the instrument's ticks.
    void refresh();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    class Rows;
    void paintRows(QWidget& rows, const QRect& dirty);

    KLineParse& chart_;
    Rows* rows_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    int rowsDrawn_ = 0;
    int lastRowDrawn_ = -1;
    // The ticks' texts as laid out, by text: a new tick moves the others down a row.
    struct Texts;
    std::unique_ptr<Texts> texts_;
};

// The order-book levels of the chart's instrument: asks from the deepest down, then bids. It is
// as high as its rows; the box scrolls it.
class ChartLevelPanel : public BasePopupPanel, public BasePageState {
  public:
    static constexpr double kRowHeight = 24;
    explicit ChartLevelPanel(KLineParse& chart, QWidget* parent = nullptr);
    ~ChartLevelPanel() override;
    // The row labels as they would be drawn now ("卖5" … "买5").
    std::vector<QString> rowLabels() const;
    // The height of the rows of the instrument's book.
    void refresh();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    KLineParse& chart_;
    // The rows' texts as last laid out.
    struct Texts;
    std::unique_ptr<Texts> texts_;
};

// The tick-and-depth box of the right column: "明细" and, once the quotes carry depth, "五档"
// or "十档".
class ChartTickLevelPanel : public BasePopupPanel, public BasePageState {
  public:
    static constexpr double kWidth = 148;
    static constexpr double kMargin = 8;
    explicit ChartTickLevelPanel(KLineParse& chart, QWidget* parent = nullptr);

    const std::vector<QString>& titles() const { return titles_; }
    int selected() const;
    void select(int index);
    // A full quote of the instrument: the depth tab joins once.
    void onAdvQuote(StockInfo* stock);
    ChartStockTickPanel* tickPage() const { return ticks_; }
    ChartLevelPanel* levelPage() const { return levels_; }
    QScrollArea* levelScroll() const { return levelScroll_; }
    // The pages' lists as long as the chart's instrument needs.
    void refresh();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // A new language re-titles the tabs; their pages stay.
    void languageCall() override;
    void rebuildTabs();
    // The chart opened another instrument: the box starts again on "明细" alone, so a depth tab
    // is titled and sized for the instrument it shows.
    void follow();

    KLineParse& chart_;
    const StockInfo* served_ = nullptr;
    std::vector<QString> titles_;
    TabStrip* tabs_ = nullptr;
    QStackedLayout* pages_ = nullptr;
    ChartStockTickPanel* ticks_ = nullptr;
    ChartLevelPanel* levels_ = nullptr;
    QScrollArea* levelScroll_ = nullptr;
};

// The narrow column at the right of a chart of a multi-chart layout.
class ChartRightPanel : public QWidget {
  public:
    static double fWidth();
    static double quickOrderHeight();
    static constexpr double kDetailFrom = 270;
    // The quick order takes the column's top while the setting shows it, the instrument trades
    // and the column has room for it.
    static bool IsShowOrder(const KLineParse& chart, double height);
    static bool IsShowDetail(double height);
    static bool IsShow(const KLineParse& chart, double height);

    ChartRightPanel(KLineParse& chart, double height, QWidget* parent = nullptr);
    void setHeight(double height);
    ChartTickLevelPanel* box() const { return box_; }
    ChartQuickOrderPanel* quickOrder() const;

  private:
    KLineParse& chart_;
    ChartTickLevelPanel* box_ = nullptr;
    QPointer<QWidget> quick_;
};

}  // namespace quillon
